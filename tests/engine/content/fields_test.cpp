// Reading and writing members through Fields, without a scene.

#include <gtest/gtest.h>

#include "engine/content/fields.h"

namespace engine {

// The jump from 1 to 31 means a name has to be looked up by value and not by position in the
// table.
enum class Ease : int32_t { LINEAR = 0, IN_QUAD = 1, NONE = 31 };

// Specialises a template of namespace engine, so it stands outside the unnamed namespace, and it
// has to come before the first use of Ease with Fields.
template <>
struct EnumNames<Ease> {
    static constexpr std::pair<Ease, std::string_view> VALUES[] = {
        {Ease::LINEAR, "LINEAR"}, {Ease::IN_QUAD, "IN_QUAD"}, {Ease::NONE, "NONE"}};
};

namespace {

struct Inner {
    std::string m_key;
    int m_amount = 0;
    void Reflect(Fields& f) {
        f("m_key", m_key);
        f("m_amount", m_amount);
    }
    // Lets whole vectors of Inner be compared in the tests.
    bool operator==(const Inner&) const = default;
};

struct Everything {
    bool m_flag = false;
    int64_t m_big = 0;
    uint16_t m_port = 0;
    double m_precise = 0;
    float m_ratio = 0.25f;  // stays when absent
    Ease m_ease = Ease::LINEAR;
    std::string m_text = "default";
    Vector2 m_v2{};
    Vector4 m_v4{};
    Quaternion m_turn{};
    Colour m_tint{};
    Rect m_area{};
    std::vector<bool> m_switches;
    std::vector<Inner> m_items;
    std::map<std::string, std::vector<int>> m_groups;

    void Reflect(Fields& f) {
        f("m_flag", m_flag);
        f("m_big", m_big);
        f("m_port", m_port);
        f("m_precise", m_precise);
        f("m_ratio", m_ratio);
        f("m_ease", m_ease);
        f("m_text", m_text);
        f("m_v2", m_v2);
        f("m_v4", m_v4);
        f("m_turn", m_turn);
        f("m_tint", m_tint);
        f("m_area", m_area);
        f("m_switches", m_switches);
        f("m_items", m_items);
        f("m_groups", m_groups);
    }
};

// Leaves out m_ratio, m_text and the second item's m_amount to test defaults. m_big needs more
// than 32 bits, 65535 is the largest uint16_t, and m_turn is given as three Euler angles in
// degrees.
const char* SAMPLE = R"({
    "m_flag": true, "m_big": -9000000000, "m_port": 65535, "m_precise": 0.1,
    "m_ease": "IN_QUAD", "m_v2": [1, 2], "m_v4": [1, 2, 3, 4], "m_turn": [0, 90, 0],
    "m_tint": "#FF000080", "m_area": [1, 2, 30, 40], "m_switches": [true, false, true],
    "m_items": [{"m_key": "a", "m_amount": 2}, {"m_key": "b"}],
    "m_groups": {"x": [1, 2], "y": []}
})";

TEST(Fields, ReadsEveryKindAndKeepsDefaultsOfAbsentKeys) {
    std::vector<std::string> errors;
    Everything e;
    const auto source = nlohmann::json::parse(SAMPLE);
    Fields reader = Fields::Reader(source, errors);
    e.Reflect(reader);
    // Called after Reflect, once every field has been asked for; it returns false if a value was
    // refused.
    EXPECT_TRUE(reader.Finish());
    ASSERT_TRUE(errors.empty()) << errors[0];

    EXPECT_TRUE(e.m_flag);
    EXPECT_EQ(e.m_big, -9000000000LL);
    EXPECT_EQ(e.m_port, 65535);
    EXPECT_DOUBLE_EQ(e.m_precise, 0.1);
    EXPECT_FLOAT_EQ(e.m_ratio, 0.25f);
    EXPECT_EQ(e.m_text, "default");
    EXPECT_EQ(e.m_ease, Ease::IN_QUAD);
    EXPECT_FLOAT_EQ(e.m_v4.w, 4);
    // Compared by angle and not by component, since q and -q are the same rotation and the
    // conversion from Euler angles rounds.
    EXPECT_NEAR(Quaternion::Angle(e.m_turn, Quaternion::Euler(0, 90, 0)), 0, 1e-3);
    EXPECT_FLOAT_EQ(e.m_tint.r, 1);
    // The last two hex digits are alpha: 0x80 is 128, about 0.502 of 255.
    EXPECT_NEAR(e.m_tint.a, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(e.m_area.height, 40);
    EXPECT_EQ(e.m_switches, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(e.m_items.size(), 2u);
    EXPECT_EQ(e.m_items[1], (Inner{"b", 0}));
    EXPECT_EQ(e.m_groups.at("x"), (std::vector<int>{1, 2}));
}

// Reads the sample, writes it out and reads that into a second object. One Reflect serves both
// directions, so a member missing from it would be lost in each.
TEST(Fields, WrittenValuesReadBackTheSame) {
    std::vector<std::string> errors;
    Everything original;
    {
        const auto source = nlohmann::json::parse(SAMPLE);
        Fields reader = Fields::Reader(source, errors);
        original.Reflect(reader);
    }
    nlohmann::json written;
    Fields writer = Fields::Writer(written, errors);
    original.Reflect(writer);
    EXPECT_EQ(written["m_ease"], "IN_QUAD") << "named enums are written by name";

    Everything copy;
    // SAMPLE has no m_text, so the original still holds "default". Starting the copy with another
    // text shows that the writer put the default into the output; otherwise the check below would
    // pass even if the key were absent.
    copy.m_text = "other";
    Fields reader = Fields::Reader(written, errors);
    copy.Reflect(reader);
    EXPECT_TRUE(reader.Finish());
    ASSERT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(copy.m_text, "default");
    EXPECT_EQ(copy.m_big, original.m_big);
    EXPECT_EQ(copy.m_items, original.m_items);
    EXPECT_EQ(copy.m_groups, original.m_groups);
    EXPECT_EQ(copy.m_switches, original.m_switches);
    EXPECT_NEAR(Quaternion::Angle(copy.m_turn, original.m_turn), 0, 1e-3);
    EXPECT_EQ(copy.m_tint, original.m_tint);
}

TEST(Fields, RefusedValuesLeaveTheMemberAndSayWhy) {
    struct Case {
        const char* json;
        const char* message;
    };
    // The port cases sit just outside 0 to 65535. Nothing is converted: 1 is no boolean and "0.5"
    // is no number. Paths join map keys with dots and list positions with brackets, so the first
    // entry of group "g" is "m_groups.g[0]".
    const Case cases[] = {
        {R"({"m_port": 65536})", R"(x.json, field "m_port": integer out of range)"},
        {R"({"m_port": -1})", R"(x.json, field "m_port": integer out of range)"},
        {R"({"m_ease": "OUT_QUAD"})", R"(x.json, field "m_ease": unknown name "OUT_QUAD")"},
        {R"({"m_flag": 1})", R"(x.json, field "m_flag": expected true or false)"},
        {R"({"m_tint": "#GG0000"})", R"(x.json, field "m_tint": expected a colour "#RRGGBB" or "#RRGGBBAA", not "#GG0000")"},
        {R"({"m_precise": "0.5"})", R"(x.json, field "m_precise": expected a number)"},
        {R"({"m_items": [{"m_key": 3}]})", R"(x.json, field "m_items[0].m_key": expected a text)"},
        {R"({"m_groups": {"g": [true]}})", R"(x.json, field "m_groups.g[0]": expected an integer)"},
        {R"({"m_area": {"x": 1}})", R"(x.json, field "m_area": expected an array [x, y, width, height])"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        Everything e;
        // Differs from the default of 0, so a refused port that reset the member would be noticed
        // as well as one that stored a wrapped value.
        e.m_port = 5;
        const auto source = nlohmann::json::parse(c.json);
        Fields reader = Fields::Reader(source, errors, nullptr, "x.json");
        e.Reflect(reader);
        EXPECT_FALSE(reader.Finish()) << c.json;
        // Exactly one, so a bad value deep inside a list or map is not reported again by the
        // fields around it.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_EQ(errors[0], c.message);
        EXPECT_EQ(e.m_port, 5) << "a refused value leaves the member as it was";
    }
}

TEST(Fields, ReferencesNeedATable) {
    struct WithRef {
        Ref<SceneObject> m_target;
        void Reflect(Fields& f) { f("m_target", m_target); }
    } holder;
    std::vector<std::string> errors;
    const auto source = nlohmann::json::parse(R"({"m_target": "#a"})");
    // The null argument means there is no table to look "#a" up in, as when a config file is read
    // outside a scene.
    Fields reader = Fields::Reader(source, errors, nullptr, "Configs/Game.json");
    holder.Reflect(reader);
    // The error is already there after Reflect, without a call to Finish.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], R"(Configs/Game.json, field "m_target": object references ("#a") cannot be used here)");
}

}  // namespace
}  // namespace engine
