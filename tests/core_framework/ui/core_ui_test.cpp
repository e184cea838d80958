// The connection check before play, and the safe-area fit of the core canvas.

#include "core_framework/ui/brelvo_canvas.h"
#include "core_framework/ui/network_settings_manager.h"
#include "core_framework/ui/pop_up_force_connection.h"
#include "engine/ui/display.h"
#include "engine/ui/rect_transform.h"
#include "ui_test_scene.h"

using BRCore::UI::ForceConnectionSettings;
using BRCore::UI::PopUpBase;

namespace {

// Serves both roles at once: the manager hands it out as the settings base, and the
// force-connection record comes through the second interface. An empty record stands for settings
// that carry no force-connection part.
struct Settings : BRCore::GameSettingsBase, BRCore::UI::IForceConnectionSettingsSource {
    std::optional<ForceConnectionSettings> record;
    std::optional<ForceConnectionSettings> GetForceConnectionSettings() const override { return record; }
};

struct SettingsManager : BRCore::IGameSettingsManager {
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    bool present = true;
    int reads = 0;
    // Counts the request even when the answer is null, so a case without settings still shows that
    // the check got as far as asking for them.
    std::shared_ptr<const BRCore::GameSettingsBase> GetGameSettings() override {
        ++reads;
        return present ? settings : nullptr;
    }
    void OnApplicationPause(bool) override {}
};

// The manager is a member and is registered by address, so every test in this fixture changes what
// the check sees by editing the fields in place.
struct ConnectionCheck : test::UIScene {
    SettingsManager settingsManager;
    ConnectionCheck() { BRCore::Umbrella::InitialiseGameSettingsUmbrella(&settingsManager); }
};

// Rows follow the order of the checks: connection, template, settings, record, its switch, then
// the play and boot thresholds. Each row before the last has one reason to let play go on. The
// first two expect no settings read, which pins those checks ahead of the settings. A play
// threshold of 1 or a boot threshold of 5 is unmet here, while zeros are met at once.
TEST_F(ConnectionCheck, PlayGoesOnAtTheFirstReasonNotToBlockIt) {
    const ForceConnectionSettings showAlways{true, 0, 0, 0};
    struct Case {
        const char* name;
        bool online;
        bool withTemplate;
        bool settingsPresent;
        std::optional<ForceConnectionSettings> record;
        bool canPlay;
        bool settingsRead;
    } cases[] = {
        {"online", true, true, true, showAlways, true, false},
        {"offline, no force-connection template", false, false, true, showAlways, true, false},
        {"offline, no settings yet", false, true, false, showAlways, true, true},
        {"offline, settings without the record", false, true, true, std::nullopt, true, true},
        {"offline, record switched off", false, true, true, ForceConnectionSettings{false, 0, 0, 0}, true, true},
        {"offline, not enough plays yet", false, true, true, ForceConnectionSettings{true, 1, 0, 0}, true, true},
        {"offline, not enough boots yet", false, true, true, ForceConnectionSettings{true, 0, 5, 0}, true, true},
        {"offline, every threshold met", false, true, true, showAlways, false, true},
    };
    // The scene is shared by all rows and nothing removes a pop-up between them. The blocking row
    // therefore has to stay last, or its pop-up would still be found by the rows after it.
    for (const Case& c : cases) {
        online = c.online;
        settingsManager.present = c.settingsPresent;
        settingsManager.settings->record = c.record;
        settingsManager.reads = 0;
        coreInterface->SetTemplates(engine::ResourceRef<engine::Template>("Prefabs/Popups/PopUpInfo"),
                                    c.withTemplate
                                        ? engine::ResourceRef<engine::Template>("Prefabs/Popups/PopUpForceConnection")
                                        : engine::ResourceRef<engine::Template>());
        EXPECT_EQ(network.CheckCanPlay({}), c.canPlay) << c.name;
        EXPECT_EQ(settingsManager.reads > 0, c.settingsRead) << c.name;
        EXPECT_EQ(engine.FindFirst<BRCore::UI::PopUpForceConnection>() != nullptr, !c.canPlay) << c.name;
    }
}

// Keeps one fitter for the whole test, so offsets left by one fit are still there at the next. The
// row that switches the top off depends on this.
struct SafeArea : test::UIScene {
    BRCore::UI::BrelvoCanvas* fitter = nullptr;
    void Fit(engine::DisplayProfile profile, bool top = true, bool bottom = true) {
        if (!fitter) {
            fitter = &canvas->GetObject().AddComponent<BRCore::UI::BrelvoCanvas>();
            fitter->SetCanvas(canvas);
            fitter->SetOverrideCanvas(true);
        }
        // The switches go in before the profile, because a profile change refits by itself. In the
        // other order the notch row with its top switched off would first be fitted with the old
        // switches, and its top would land on -66 instead of staying at -60.
        fitter->SetUseSafeAreas(top, bottom);
        engine.GetSubsystem<engine::Display>().SetProfile(profile);
        engine.Step();
        fitter->UpdateSafeArea();
    }
};

// With 2 pixels per unit, the notch row gives 102 / 2 = 51 at the bottom. Its safe area ends at
// 102 + 1686 = 1788, which leaves 132 pixels above, so the top offset is -66. In the second row
// (1800 / 1920 - 1) x 960 = -60.
TEST_F(SafeArea, OffsetsFollowTheSafeAreaInCanvasUnits) {
    canvas->SetReferenceResolution({540, 960});  // 2 pixels per canvas unit on a 1080 x 1920 phone
    engine::RectTransform& rect = canvas->GetRectTransform();
    struct Case {
        const char* name;
        engine::Rect safe;
        bool top, bottom;
        float offsetMinY, offsetMaxY;
    } cases[] = {
        {"notch and home bar", {0, 102, 1080, 1686}, true, true, 51, -66},
        {"lower edge 0: the top moves by (top/H - 1) x height, the bottom sits on the edge", {0, 0, 1080, 1800}, true, true, 0, -60},
        {"top fitting switched off", {0, 102, 1080, 1686}, false, true, 51, -60},  // the top keeps its last offset
        {"whole screen safe: no insets left from the last device", {0, 0, 1080, 1920}, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        engine::DisplayProfile p = engine::DisplayProfile::Phone();
        p.safeArea = c.safe;
        Fit(p, c.top, c.bottom);
        EXPECT_NEAR(rect.OffsetMin().y, c.offsetMinY, 1e-3f) << c.name;
        EXPECT_NEAR(rect.OffsetMax().y, c.offsetMaxY, 1e-3f) << c.name;
        // The anchors stay stretched over the whole parent, so the insets live in the offsets
        // alone.
        EXPECT_EQ(rect.AnchorMin(), (engine::Vector2{0, 0})) << c.name;
        EXPECT_EQ(rect.AnchorMax(), (engine::Vector2{1, 1})) << c.name;
        fitter->UpdateSafeArea();  // fitting again changes nothing
        EXPECT_NEAR(rect.OffsetMax().y, c.offsetMaxY, 1e-3f) << c.name << " (refit)";
    }
    EXPECT_EQ(BRCore::Umbrella::Core()->GetCanvas(), canvas) << "registered as the core canvas";
}

TEST_F(SafeArea, RefitsWhenTheDisplayChanges) {
    canvas->SetReferenceResolution({1080, 1920});
    Fit(engine::DisplayProfile::Phone());
    EXPECT_NEAR(canvas->GetRectTransform().OffsetMin().y, 0, 1e-3f);
    // Neither a step nor UpdateSafeArea follows: the fitter has to react to the profile change
    // itself.
    engine.GetSubsystem<engine::Display>().SetProfile(engine::DisplayProfile::NotchedPhone());
    EXPECT_NEAR(canvas->GetRectTransform().OffsetMin().y, 102, 1e-3f);
    EXPECT_NEAR(canvas->GetRectTransform().OffsetMax().y, -132, 1e-3f);
}

// Uses no fixture, so there is no scene behind the object. The callback must still run, exactly
// once and before the call returns, or a caller waiting for the pop-up to close would wait
// forever.
TEST(CoreUIWithoutDelegate, ShowPopUpInfoCallsBackAtOnce) {
    BRCore::UI::CoreUI core;  // never initialised: nothing can show the pop-up
    int closed = 0;
    core.ShowPopUpInfo([&] { ++closed; }, "body");
    core.ShowInfoPopUp({});  // no callback: nothing to call
    EXPECT_EQ(closed, 1);
}

}  // namespace
