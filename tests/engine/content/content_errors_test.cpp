// Load errors name the file, the object path, the component and the field,
// and a scene with an error leaves nothing behind.

#include "content_fixture.h"
#include "engine/content/content_builder.h"

namespace engine::test {
namespace {

// The name turns into the test's suffix, so it has to stay unique once its punctuation is
// replaced.
struct ErrorCase {
    const char* name;
    const char* objects;   // the scene's "objects" array
    const char* expected;  // one whole error message
};

// Each message is compared whole, so changing the loader's wording means changing this table.
// Objects are named by their path from the root, as in "Root/Child", and nested fields by dots and
// indices, as in "m_tuning.m_weights[1]". Errors in an object's own keys, such as its id or
// position, name no component. An id is declared bare and referred to with a leading "#". The
// value 300 is out of range because m_small is a uint8_t, which ends at 255.
const ErrorCase ERROR_CASES[] = {
    {"unknown component type",
     R"([{"name": "Root", "components": [{"type": "Nope"}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Nope": unknown component type)"},
    {"unknown field",
     R"([{"name": "Root", "children": [{"name": "Child", "components": [{"type": "Probe", "fields": {"m_sped": 2}}]}]}])",
     R"(content/Scenes/Bad.json: object "Root/Child", component "Probe", field "m_sped": unknown field)"},
    {"bad value",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_speed": "fast"}}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_speed": expected a number)"},
    {"dangling id",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_target": "#missing"}}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_target": "#missing" names no object or component in this file)"},
    {"bad value inside a nested struct and list",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_tuning": {"m_weights": [1, "x"]}}}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_tuning.m_weights[1]": expected a number)"},
    {"unknown field inside a nested struct",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_tuning": {"m_gian": 1}}}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_tuning.m_gian": unknown field)"},
    {"integer out of range",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_small": 300}}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_small": integer out of range)"},
    {"fraction for an integer",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_count": 1.5}}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_count": expected an integer, not a fraction)"},
    {"reference to an object without a component of the field's type",
     R"([{"name": "Root", "id": "root", "components": [{"type": "Probe", "fields": {"m_peer": "#plain"}}]},
         {"name": "Plain", "id": "plain"}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_peer": "#plain" has no component of the field's type)"},
    {"reference to a component of another type",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_peer": "#ping"}}, {"type": "Pinger", "id": "ping"}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_peer": "#ping" is a component of another type)"},
    {"id used twice",
     R"([{"name": "A", "id": "x"}, {"name": "B", "id": "x"}])",
     R"(content/Scenes/Bad.json: object "B": the id "x" is used twice in this file)"},
    {"unknown object key",
     R"([{"name": "Root", "postion": [0, 1, 0]}])",
     R"(content/Scenes/Bad.json: object "Root", field "postion": unknown field)"},
    {"bad pose",
     R"([{"name": "Root", "position": [0, 1]}])",
     R"(content/Scenes/Bad.json: object "Root", field "position": expected an array of 3 numbers)"},
    {"missing resource",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_popup": "Prefabs/Nowhere"}}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_popup": no resource "Prefabs/Nowhere")"},
    {"resource path leaving the root",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_popup": "../Scenes/Bad"}}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_popup": refused resource path "../Scenes/Bad")"},
    {"unknown enum name (the enum has no name table)",
     R"([{"name": "Root", "components": [{"type": "Probe", "fields": {"m_mode": "Run"}}]}])",
     R"(content/Scenes/Bad.json: object "Root", component "Probe", field "m_mode": expected an integer)"},
};

// Each row runs on a fixture of its own, with a new engine and content root, so one failed load
// cannot affect the next.
class ContentErrors : public ContentTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ContentErrors, NameFileObjectAndFieldAndLoadNothing) {
    const ErrorCase& c = GetParam();
    WriteScene("Bad", std::string(R"({"objects": )") + c.objects + "}");
    // Taken before the load so that the later check shows every object built before the error was
    // found is gone again.
    const size_t objectsBefore = m_engine.ObjectCount();

    EXPECT_FALSE(Scenes().LoadScene("Bad", LoadMode::Additive));

    const auto& errors = Scenes().LastErrors();
    // Searches the list instead of comparing all of it, so a row still passes if the loader
    // reports further errors beside the expected one.
    EXPECT_NE(std::find(errors.begin(), errors.end(), c.expected), errors.end())
        << "expected: " << c.expected << "\ngot:\n"
        << ::testing::PrintToString(errors);
    // The same text has to reach the log as an error, not just the list returned by LastErrors.
    EXPECT_TRUE(m_log.Contains(LogLevel::Error, c.expected));
    EXPECT_EQ(m_engine.ObjectCount(), objectsBefore);
    EXPECT_EQ(Scenes().GetSceneByName("Bad"), nullptr);
    EXPECT_TRUE(HookLog().empty()) << "no hook may run for a scene that failed";
}

INSTANTIATE_TEST_SUITE_P(Cases, ContentErrors, ::testing::ValuesIn(ERROR_CASES),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so "bad
                             // value" becomes "bad_value". The cast is needed because isalnum is
                             // undefined for negative char values.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(ContentTest, FileLevelErrorsNameTheFile) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The faults lie at three depths: text that does not parse, valid JSON whose root is an array,
    // and a proper root with a key the format does not have. No object is involved, so the
    // messages carry only the file name.
    const Case cases[] = {
        {R"({"objects": [)", "content/Scenes/Broken.json: not valid JSON"},
        {R"([1, 2])", "content/Scenes/Broken.json: a scene file is an object with an \"objects\" array"},
        {R"({"objects": [], "extra": 1})", "content/Scenes/Broken.json: unknown key \"extra\""},
    };
    for (const auto& c : cases) {
        // Every round overwrites the same file and expects a different message, so the loader has
        // to read the file again on each call.
        WriteScene("Broken", c.text);
        EXPECT_FALSE(Scenes().LoadScene("Broken"));
        // Stops the test before front() is called on an empty list, which would be undefined.
        ASSERT_FALSE(Scenes().LastErrors().empty()) << c.text;
        EXPECT_NE(Scenes().LastErrors().front().find(c.fragment), std::string::npos)
            << Scenes().LastErrors().front();
    }
}

TEST_F(ContentTest, ErrorsInsideATemplateNameTheTemplateAndItsUse) {
    // The scene itself is valid; the fault is the text "x" for the integer m_count inside the
    // template.
    WriteResource("Prefabs/Broken", R"({"name": "Broken", "components": [{"type": "Probe", "fields": {"m_count": "x"}}]})");
    WriteScene("UsesBroken", R"({"objects": [{"name": "Holder", "children": [{"template": "Prefabs/Broken"}]}]})");

    EXPECT_FALSE(Scenes().LoadScene("UsesBroken"));
    ASSERT_EQ(Scenes().LastErrors().size(), 1u);
    // The message gives two places: the object path within the template, and in brackets the scene
    // object that uses it. The child entry has no name of its own, so the path "Holder/Broken"
    // ends in the template's name.
    EXPECT_EQ(Scenes().LastErrors()[0],
              "content/Resources/Prefabs/Broken.json (used by content/Scenes/UsesBroken.json: object "
              "\"Holder/Broken\"): object \"Broken\", component \"Probe\", field \"m_count\": expected an integer");
}

TEST_F(ContentTest, TemplateThatContainsItselfIsRefused) {
    WriteResource("Prefabs/Loop", R"({"name": "Loop", "children": [{"template": "Prefabs/Loop"}]})");
    // Loading succeeds because the cycle only matters once the template is expanded. The assertion
    // also guards the dereference on the next call.
    ASSERT_NE(Resources::LoadTemplate("Prefabs/Loop"), nullptr);

    // Called directly, without a scene, so errors arrive in m_errors through Options and not in
    // LastErrors.
    EXPECT_EQ(InstantiateWith(*Resources::LoadTemplate("Prefabs/Loop"), Options()), nullptr);
    ASSERT_FALSE(m_errors.empty());
    EXPECT_NE(m_errors[0].find("template \"Prefabs/Loop\" contains itself"), std::string::npos) << m_errors[0];
    // Nothing was in the engine before, so a count of zero shows that the partly built copy was
    // removed.
    EXPECT_EQ(m_engine.ObjectCount(), 0u);
}

// 14,000 nested children once overflowed the loader's stack; depth is capped
// and reported like any other content error. A tree at the cap still loads.
TEST_F(ContentTest, NestingPastTheDepthCapIsALoadError) {
    // Opens depth objects and then closes as many, the innermost with an empty children list.
    // nested(1) gives {"objects": [{"name": "n", "children": []}]}, so depth is exactly the number
    // of objects on the path.
    auto nested = [](int depth) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
        for (int i = 0; i < depth; ++i) text += "]}";
        return text + "]}";
    };
    WriteScene("Deep", nested(14000));
    EXPECT_FALSE(Scenes().LoadScene("Deep", LoadMode::Additive));
    ASSERT_FALSE(Scenes().LastErrors().empty());
    // The 64 is spelled out here while the load below uses MAX_DEPTH, so a change of the cap has
    // to be made in this text too.
    EXPECT_NE(Scenes().LastErrors().front().find("children nested deeper than 64 levels"), std::string::npos)
        << Scenes().LastErrors().front();

    // Exactly at the cap, which pins the limit as inclusive: an off-by-one in the depth check
    // would fail here.
    WriteScene("AtTheCap", nested(ContentBuilder::MAX_DEPTH));
    EXPECT_TRUE(Scenes().LoadScene("AtTheCap", LoadMode::Additive));
}


}  // namespace
}  // namespace engine::test
