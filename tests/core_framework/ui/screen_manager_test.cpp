/*
 * Drives the screen manager through pushes, pops and replacements and compares its stack, the
 * active screens and the drawing order under the root canvas. Most sequences are written as short
 * text operations that the fixture turns into calls. The stack changes at once, while removed
 * screens are destroyed in the next step, so the tests check the stack first, step, and then look
 * for what is gone. Pop-ups share the canvas, and screens must stay below them.
 */
#include "core_framework/ui/screens/screen_manager.h"

#include "core_framework/ui/pop_up_info.h"

#include <fstream>
#include <sstream>

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/ui/button.h"
#include "tests/support/temp_folder.h"
#include "ui_test_scene.h"

using BRUserInterface::Screen;
using BRUserInterface::ScreenManager;

namespace {

// The name becomes the object's name and is what the stack texts are built from. In the sequence
// table it must be one character long, because the last character of the expected stack is taken
// as the current screen.
std::shared_ptr<const engine::Template> ScreenTemplate(const std::string& name) {
    return engine::Template::FromJson(
        {{"name", name}, {"components", {{{"type", "RectTransform"}}, {{"type", "Screen"}}}}}, "Screens/" + name);
}

struct ScreenStack : test::UIScene {
    ScreenManager* manager = nullptr;
    // The manager comes from a shared accessor, so it is pointed at this fixture's canvas before
    // any screen is made.
    ScreenStack() {
        manager = ScreenManager::Instance();
        manager->SetRootCanvas(canvas);
    }

    // One operation: "push A", "behind A" (push behind), "replace A",
    // "replaceBehind A", "level<n> A", "all A", "pop". Answers the name of
    // the screen the operation returned ("-" for none).
    std::string Run(const std::string& op) {
        std::istringstream in(op);
        std::string verb, name;
        in >> verb >> name;
        Screen* result = nullptr;
        // Without a name there is no template, which only "pop" can do without; the other verbs
        // dereference it.
        const auto t = name.empty() ? nullptr : ScreenTemplate(name);
        // Whole words are compared first, and "level" is matched as a prefix whose digits follow
        // from position 5: "level5" gives 5. An unknown verb does nothing and answers "-".
        if (verb == "push") result = manager->PushScreen(*t);
        else if (verb == "behind") result = manager->PushScreen(*t, true);
        else if (verb == "replace") result = manager->ReplaceScreen(*t);
        else if (verb == "replaceBehind") result = manager->ReplaceScreen(*t, true);
        else if (verb.rfind("level", 0) == 0) result = manager->ReplaceScreenAtStackLevel(*t, std::stoi(verb.substr(5)));
        else if (verb == "all") result = manager->ReplaceAllScreens(*t);
        else if (verb == "pop") result = manager->PopScreen();
        // A pop returns the screen it uncovers, which was recorded when it was made, so recording
        // it again would only add an entry without a name.
        if (result && verb != "pop") made[name] = engine::Ref<engine::SceneObject>(&result->GetObject());
        return result ? result->GetObject().Name() : "-";
    }

    // Each reference turns false when its screen is destroyed. The map is sorted by name, so the
    // destroyed screens are listed alphabetically, and a repeated name within one sequence would
    // hide the earlier screen.
    std::map<std::string, engine::Ref<engine::SceneObject>> made;

    std::string Stack() const {
        std::string out;
        for (Screen* s : manager->GetScreenStack()) out += s->GetObject().Name();
        return out;
    }
    std::string Active() const {
        std::string out;
        for (Screen* s : manager->GetScreenStack())
            if (s->GetObject().ActiveSelf()) out += s->GetObject().Name();
        return out;
    }
};

// A level counts from the bottom, starting at 0. "level1 D" on A, B, C keeps A, removes B and C
// and gives AD. "level5 C" on A, B lies beyond the top, so it acts as a push and destroys nothing.
// Only the top screen is active, and popping the last one answers "-".
TEST_F(ScreenStack, OperationSequences) {
    struct Case {
        std::vector<std::string> ops;
        std::string lastResult;
        std::string stack;      // bottom to top
        std::string active;
        std::string destroyed;  // screens made by the sequence that are gone
    } cases[] = {
        {{"push A", "push B", "pop"}, "A", "A", "A", "B"},
        {{"push A", "pop"}, "-", "", "", "A"},
        {{"pop"}, "-", "", "", ""},
        {{"push A", "push B", "push C", "all D"}, "D", "D", "D", "ABC"},
        {{"push A", "push B", "level5 C"}, "C", "ABC", "C", ""},
        {{"push A", "push B", "push C", "level1 D"}, "D", "AD", "D", "BC"},
        {{"push A", "replace B"}, "B", "B", "B", "A"},
        {{"replace A"}, "A", "A", "A", ""},
        {{"push A", "push B", "pop", "pop", "push C"}, "C", "C", "C", "AB"},
        {{"push A", "behind B"}, "B", "AB", "B", ""},
        {{"push A", "push B", "replaceBehind C"}, "C", "AC", "C", "B"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& op : c.ops) label += op + "; ";
        manager->ReplaceAllScreens(*ScreenTemplate("Z"));  // a known start, then empty it
        manager->PopScreen();
        // Lets the start screen be destroyed before the sequence begins, so each row starts with
        // nothing waiting for removal.
        engine.Step();
        // References from the row before now point to destroyed screens and would be listed as
        // this row's losses.
        made.clear();
        std::string result;
        for (const auto& op : c.ops) result = Run(op);
        EXPECT_EQ(result, c.lastResult) << label;
        EXPECT_EQ(Stack(), c.stack) << label;
        EXPECT_EQ(Active(), c.active) << label;
        // The screens taken off the stack above are still alive until this step; checking earlier
        // would report none destroyed.
        engine.Step();
        std::string destroyed;
        for (const auto& [name, ref] : made)
            if (!ref) destroyed += name;
        EXPECT_EQ(destroyed, c.destroyed) << label;
        EXPECT_EQ(manager->GetCurrentScreen() ? manager->GetCurrentScreen()->GetObject().Name() : "",
                  c.stack.empty() ? "" : c.stack.substr(c.stack.size() - 1))
            << label;
    }
}

// Stack order and drawing order part here: B is the newest entry on the stack, yet it sits below A
// among the canvas children, so A covers it.
TEST_F(ScreenStack, PushBehindDrawsTheNewScreenUnderThePreviousOne) {
    Screen* a = manager->PushScreen(*ScreenTemplate("A"));
    Screen* b = manager->PushScreen(*ScreenTemplate("B"), true);
    ASSERT_TRUE(a && b);
    EXPECT_LT(b->GetTransform().SiblingIndex(), a->GetTransform().SiblingIndex());
    EXPECT_EQ(b->GetTransform().Parent(), &canvas->GetTransform());
}

// The consent pop-up comes up before the game's first screen: the screen
// must not cover it (nor take its taps).
TEST_F(ScreenStack, AScreenMadeWhilePopUpsAreOpenGoesUnderThem) {
    Screen* a = manager->PushScreen(*ScreenTemplate("A"));
    auto* first = BRCore::UI::PopUpBase::ShowPopup<BRCore::UI::PopUpInfo>("Prefabs/Popups/PopUpInfo");
    auto* second = BRCore::UI::PopUpBase::ShowPopup<BRCore::UI::PopUpInfo>("Prefabs/Popups/PopUpInfo");
    ASSERT_TRUE(a && first && second);
    Screen* b = manager->ReplaceScreen(*ScreenTemplate("B"));
    Screen* c = manager->PushScreen(*ScreenTemplate("C"), true);
    ASSERT_TRUE(b && c);
    // The sibling index decides what is drawn on top, and comparing indices holds even while the
    // replaced screen A may still be a child awaiting destruction.
    const auto index = [](auto* o) { return o->GetTransform().SiblingIndex(); };
    EXPECT_LT(index(b), index(first));
    EXPECT_LT(index(c), index(b)) << "pushed behind B";
    EXPECT_LT(index(first), index(second)) << "the pop-ups keep their order";

    // Destroys the pop-ups directly, without Close and its outro, so one step is enough to remove
    // them before D is pushed.
    first->GetEngine().Destroy(first->GetObject());
    second->GetEngine().Destroy(second->GetObject());
    engine.Step();
    Screen* d = manager->PushScreen(*ScreenTemplate("D"));
    EXPECT_EQ(index(d), static_cast<int>(canvas->GetTransform().ChildCount()) - 1) << "none open: on top";
}

// Covers a template with no Screen component and a path that loads nothing. A replacement that
// removed A before knowing whether the new screen could be made would leave an empty stack here.
TEST_F(ScreenStack, AScreenThatCannotBeMadeChangesNothing) {
    manager->PushScreen(*ScreenTemplate("A"));
    const auto noScreen = engine::Template::FromJson({{"name", "N"}, {"components", {{{"type", "RectTransform"}}}}}, "N");
    EXPECT_EQ(manager->PushScreen(*noScreen), nullptr);
    EXPECT_EQ(manager->ReplaceScreen("Prefabs/Screens/NoSuchScreen"), nullptr);
    EXPECT_EQ(manager->ReplaceAllScreens(*noScreen), nullptr);
    EXPECT_EQ(Stack(), "A");
    EXPECT_EQ(Active(), "A");
    // The object made from the unusable template is discarded with the frame, so the search for it
    // waits for a step.
    engine.Step();
    EXPECT_EQ(engine.FindObject("N"), nullptr);
}

// The back control and the backdrop each take off just the top screen, so A is left both times.
TEST_F(ScreenStack, BackAndBackdropPop) {
    manager->PushScreen(*ScreenTemplate("A"));
    Screen* b = manager->PushScreen(*ScreenTemplate("B"));
    b->OnBackPressed();
    EXPECT_EQ(Stack(), "A");
    manager->PushScreen(*ScreenTemplate("C"))->OnBlackClicked();
    EXPECT_EQ(Stack(), "A");
    EXPECT_EQ(manager->GetCanvasResolution(), canvas->Size());
}

// A screen's model is the template's Screen as content made it: fields
// set, but inert (inactive, no hooks: its back control pops nothing), out
// of the stack and the canvas, and made once per path.
TEST_F(ScreenStack, ModelsAreTheTemplatesScreenMadeOnceAndInert) {
    test_support::TempFolder folder;
    // The paths given to the manager are relative to the Resources folder and have no extension:
    // "Screens/M" loads Resources/Screens/M.json under the root set below.
    std::filesystem::create_directories(folder.Path() / "Resources" / "Screens");
    std::ofstream(folder.Path() / "Resources" / "Screens" / "M.json")
        << R"({"name": "M", "components": [{"type": "RectTransform"}, {"type": "Screen", "fields": {"m_backButton": "#back"}}],
              "children": [{"id": "back", "name": "Back", "components": [{"type": "RectTransform"}, {"type": "Button"}]}]})";
    std::ofstream(folder.Path() / "Resources" / "Screens" / "NoScreen.json")
        << R"({"name": "N", "components": [{"type": "RectTransform"}]})";
    engine::Resources::SetRoot(folder.Path());  // this engine's root only

    manager->PushScreen(*ScreenTemplate("A"));
    const Screen* model = manager->GetScreenModel("Screens/M");
    ASSERT_NE(model, nullptr);
    // The same pointer must come back, since a model is built on the first request and kept for
    // its path.
    EXPECT_EQ(manager->GetScreenModel("Screens/M"), model);
    EXPECT_EQ(model->GetObject().Name(), "M");
    EXPECT_FALSE(model->GetObject().ActiveInHierarchy());
    EXPECT_FALSE(model->GetTransform().IsChildOf(canvas->GetTransform()));
    engine::Button* back = model->GetObject().GetTransform().Find("Back")->GetObject().GetComponent<engine::Button>();
    ASSERT_NE(back, nullptr);
    // Were the button bound, this click would pop A, the only screen on the stack, and leave it
    // empty.
    back->onClick.Send();  // bound only when a screen's creation hook runs
    engine.Step();
    EXPECT_EQ(Stack(), "A");
    EXPECT_EQ(Active(), "A");

    // A file without a Screen component and a missing file both give null, and the half-usable
    // object made from the first must not stay in the scene.
    EXPECT_EQ(manager->GetScreenModel("Screens/NoScreen"), nullptr);
    EXPECT_EQ(manager->GetScreenModel("Screens/Missing"), nullptr);
    engine.Step();
    EXPECT_EQ(engine.FindObject("N"), nullptr);
    // Clears the root while the temporary folder still exists, so the engine is not left pointing
    // at a path that is about to go.
    engine::Resources::SetRoot({});
}

}  // namespace
