/*
 * Presses buttons and checks which object hears the message that follows. A message component
 * takes its target, function name and argument from JSON fields, and a press then delivers them to
 * the target, or to the button's own object when no target is given. The objects stay inactive
 * until their fields are read.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/fields.h"
#include "engine/content/reference_table.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/button_message.h"

namespace {

using namespace engine;

struct Heard : Component {
    std::string seen;
    void OnAnimationEvent(std::string_view name, std::string_view argument) override {
        seen += std::string(name) + "(" + std::string(argument) + ") ";
    }
};

TEST(ButtonMessage, AClickSendsItsEventToTheTargetOrItsOwnObject) {
    Engine engine;
    LogCapture log;
    SceneObject& screen = engine.CreateObject("Screen");
    Heard& screenHeard = screen.AddComponent<Heard>();
    SceneObject& button = engine.CreateObject("Continue", &screen.GetTransform());
    // Kept inactive while components are added, so the message does not start before its target
    // and function have been read.
    button.SetActive(false);
    Button& click = button.AddComponent<Button>();
    Heard& ownHeard = button.AddComponent<Heard>();
    ButtonMessage& message = button.AddComponent<ButtonMessage>();
    ReferenceTable references;
    // The field value "#screen" is looked up in this table, so the name must be bound before
    // Reflect runs.
    references.Bind("screen", screen);
    std::vector<std::string> errors;
    const nlohmann::json fields = {{"m_target", "#screen"}, {"m_function", "PressedContinue"}, {"m_argument", "again"}};
    Fields reader = Fields::Reader(fields, errors, &references);
    message.Reflect(reader);
    ASSERT_TRUE(reader.Finish()) << (errors.empty() ? "" : errors[0]);
    button.SetActive(true);

    ASSERT_TRUE(click.Press());
    EXPECT_EQ(screenHeard.seen, "PressedContinue(again) ");
    // The button's own object has a listener too, and its silence shows that a target replaces the
    // default receiver and is not added to it.
    EXPECT_EQ(ownHeard.seen, "");

    // Without a target it goes to its own object; without a Button it says so.
    SceneObject& lone = engine.CreateObject("Lone");
    lone.SetActive(false);
    Button& loneClick = lone.AddComponent<Button>();
    Heard& loneHeard = lone.AddComponent<Heard>();
    ButtonMessage& own = lone.AddComponent<ButtonMessage>();
    const nlohmann::json ownFields = {{"m_function", "Ping"}};
    Fields ownReader = Fields::Reader(ownFields, errors);
    own.Reflect(ownReader);
    lone.SetActive(true);
    loneClick.Press();
    // No argument was given, so the brackets stay empty.
    EXPECT_EQ(loneHeard.seen, "Ping() ");

    // Created active, so it starts at once, finds no Button and logs that without any press or
    // frame.
    engine.CreateObject("NoButton").AddComponent<ButtonMessage>();
    bool said = false;
    for (const auto& line : log.Lines()) said = said || line.message.find("\"NoButton\": the object has no Button") != std::string::npos;
    EXPECT_TRUE(said);
}

}  // namespace
