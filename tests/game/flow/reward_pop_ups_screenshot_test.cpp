// The end-of-level reward pop-ups drawn on a virtual display (Mesa's
// software renderer) over the shipped game's start screen: the prize box
// with two chests open, and the progress reward's bar half filled. Pixels
// are sampled where the canvas puts each part; nothing is compared with a
// stored picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core_framework/facades/brelvo.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/startup/startup_modules.h"
#include "engine/core/engine.h"
#include "engine/core/frame_clock.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/window.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"
#include "game/flow/screens/start_screen.h"
#include "game/register_types.h"
#include "game_settings/register_types.h"
#include "player_services/register_types.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/prize_box/pop_up_prize_box.h"
#include "gameplay_toolkit/prize_box/prize_box_cell.h"
#include "gameplay_toolkit/prize_box/prize_box_key_cell.h"
#include "gameplay_toolkit/prize_box/prize_manager.h"
#include "gameplay_toolkit/progress_reward/pop_up_progress_reward.h"
#include "gameplay_toolkit/progress_reward/progress_reward_item.h"
#include "gameplay_toolkit/progress_reward/progress_reward_manager.h"
#include "tests/game/support/shipped_game.h"
#include "tests/game/support/windowed_game.h"
#include "tests/support/virtual_display.h"

namespace {

constexpr int WIDTH = 270, HEIGHT = 480;

// Splits 0xRRGGBB into its three bytes at full opacity and hands back byte channels, so the checks
// below compare whole numbers from 0 to 255. 0xF08A3C comes out as 240, 138, 60.
engine::Colour32 Hex(unsigned rgb) {
    return engine::Colour32::FromColour({((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f});
}

// The object must carry a RectTransform: the pointer is dereferenced without a check, so pass
// elements of the canvas only.
engine::Rect ScreenRect(const engine::SceneObject& object) {
    return test_game::ScreenRect(*object.GetComponent<engine::RectTransform>());
}

// The pixel at a fraction (fx, fy) of an element's screen rectangle is
// within `tolerance` of `want`.
void ExpectColourAt(const engine::PixelImage& image, const engine::SceneObject& object, float fx, float fy,
                    engine::Colour32 want, int tolerance, const char* what) {
    const engine::Rect r = ScreenRect(object);
    // Fractions run from the rectangle's x and y towards its far sides. A bar at x 50 that is 100
    // wide, sampled at fx 0.1, is read at x 60.
    const int x = static_cast<int>(std::lround(r.x + r.width * fx)), y = static_cast<int>(std::lround(r.y + r.height * fy));
    const engine::Colour32 got = image.At(x, y);
    EXPECT_TRUE(std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
                std::abs(got.b - want.b) <= tolerance)
        << what << " at (" << x << ", " << y << "): got " << int(got.r) << "," << int(got.g) << "," << int(got.b)
        << " want " << int(want.r) << "," << int(want.g) << "," << int(want.b);
}

// A label with a text, drawn.
void ExpectLabelDrawn(const engine::PixelImage& image, const engine::TextLabel& label) {
    // An assertion in a void helper leaves only the helper, so after an empty label the test still
    // goes on to its other checks.
    ASSERT_FALSE(label.Text().empty());
    test_game::ExpectLabelDrawn(image, label);
}

// Walks down one level for each name between slashes, looking at direct children only.
// "Ribbon/Title" takes characters 0 to 6 as "Ribbon", restarts at 7 for "Title", and ends when
// start reaches 13, past the length of 12. If siblings share a name, the last one wins. A missing
// name throws, which ends the test with the whole path in the message instead of a null pointer
// further on.
engine::SceneObject& Child(const engine::SceneObject& parent, const std::string& path) {
    const engine::SceneObject* at = &parent;
    size_t start = 0;
    while (start <= path.size()) {
        // The last name has no slash after it, so find returns npos. Capping that at the length
        // ends the walk; npos + 1 would wrap to 0 and start the path again.
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        const engine::SceneObject* next = nullptr;
        for (engine::Transform* child : at->GetTransform().Children())
            if (child->GetObject().Name() == name) next = &child->GetObject();
        if (!next) throw std::runtime_error("no child " + path);
        at = next;
        start = end + 1;
    }
    return const_cast<engine::SceneObject&>(*at);
}

class RewardPopUpsScreenshot : public test_game::WindowedShippedGame {
protected:
    // The shipped game booted to its start screen, with its settings (the
    // embedded copy, which turns the rewards on).
    bool BootToStartScreen() {
        const bool booted = OpenAndBoot(WIDTH, HEIGHT, [](engine::Engine& engine) {
            BRServices::RegisterServiceModules(engine.GetSubsystem<BRCore::StartupModules>());
            BRGameSettings::RegisterGameSettingsModules(engine.GetSubsystem<BRCore::StartupModules>());
        });
        if (!booted) return false;
        // Both are awaited because the test takes PrizeManager's instance straight after booting.
        // If either is still absent after 3000 steps, the boot counts as failed.
        if (!Step([&] { return m_engine->FindFirst<OilField::StartScreen>() && BRGameplay::PrizeManager::Exist(); }, 3000))
            return false;
        Frames(2);  // the reward managers' first frame: the default hat is unlocked and worn
        return true;
    }
    bool Step(const std::function<bool()>& done, int limit) { return StepUntil(done, limit); }
    // The condition is never true, so the stepping always runs to its limit of n; the false result
    // is expected and dropped.
    void Frames(int n) {
        Step([] { return false; }, n);
    }
    // Attaches the renderer for a single step and detaches it once the pixels are read, so the
    // long waits between pictures run undrawn. That step also advances the game, so the picture is
    // one frame later than the state the caller last checked. A failed attach is an EXPECT, since
    // an ASSERT cannot return from a function that yields an image.
    engine::PixelImage Draw(const char* name) {
        std::string error;
        EXPECT_TRUE(m_renderer->AttachContext(&engine::Window::GetProcAddress, error)) << error;
        m_engine->Step();
        engine::PixelImage image = m_renderer->ReadPixels();
        m_renderer->DetachContext();
        Keep(image, name);
        return image;
    }
};

// The two pop-ups are shown one after the other, and the first has to be gone before the second
// opens, or their panels could cover each other's sample points.
TEST_F(RewardPopUpsScreenshot, ThePrizeBoxAndTheProgressBarAreDrawnOnTheirPanels) {
    WELLDRIVER_ON_VIRTUAL_DISPLAY();
    ASSERT_TRUE(BootToStartScreen()) << "the start screen did not come up";

    // The progress reward of the first level: 50 % towards the orange hat.
    ProgressRewardManager::Instance()->TryDoUnlockFlow(0);
    auto* progress = m_engine->FindFirst<BRGameplay::PopUpProgressReward>();
    ASSERT_NE(progress, nullptr);
    ASSERT_EQ(progress->Item()->Item()->clientID, "hardhat_orange");
    Frames(110);  // the wait and the fill
    // Compared exactly, so the fill must have come to rest on its final value before the picture
    // is taken.
    ASSERT_EQ(progress->Item()->CurrentProgress(), 50.0f);
    {
        const engine::PixelImage image = Draw("progress_reward.png");
        const engine::SceneObject& panel = Child(progress->GetObject(), "Panel");
        ExpectLabelDrawn(image, *Child(panel, "Ribbon/Title").GetComponent<engine::TextLabel>());
        ExpectLabelDrawn(image, *Child(panel, "Reward/BarBack/Percent").GetComponent<engine::TextLabel>());
        // The fill should end at 0.5 of the bar's width. Sampling at 0.1 and 0.9 stays well away
        // from that edge, so a pixel of rounding cannot flip either check.
        const engine::SceneObject& bar = Child(panel, "Reward/BarBack");
        ExpectColourAt(image, bar, 0.1f, 0.5f, Hex(0xF08A3C), 12, "the filled half of the bar");
        ExpectColourAt(image, bar, 0.9f, 0.5f, Hex(0x333A40), 12, "the empty half of the bar");
        ExpectColourAt(image, panel, 0.03f, 0.5f, Hex(0xF4EBDA), 8, "the panel");
    }
    // The progress pointer belongs to the pop-up that closes during these frames; don't use it
    // below this line.
    Frames(200);  // it closes by itself: still locked
    ASSERT_EQ(m_engine->FindFirst<BRGameplay::PopUpProgressReward>(), nullptr);

    // The keys go in before the unlock flow is tried, and the count at the end depends on this
    // number: 3 keys less 2 opened chests leaves 1.
    Brelvo::SetInt(BRCore::BucketGameplaySubmodule::PRIZE_BOX_KEYS, 3);
    ASSERT_TRUE(BRGameplay::PrizeManager::Instance()->TryDoUnlockFlow());
    auto* box = m_engine->FindFirst<BRGameplay::PopUpPrizeBox>();
    ASSERT_NE(box, nullptr);
    Frames(30);
    // Chests are opened through their own buttons, as a tap would do, and both are pressed with no
    // frame between them. The 40 frames that follow let them finish opening before the picture.
    box->Cells()[0]->GetComponent<engine::Button>()->Press();
    box->Cells()[4]->GetComponent<engine::Button>()->Press();
    Frames(40);
    {
        const engine::PixelImage image = Draw("prize_box.png");
        const engine::SceneObject& panel = Child(box->GetObject(), "Panel");
        ExpectLabelDrawn(image, *Child(panel, "Ribbon/Title").GetComponent<engine::TextLabel>());
        // What a chest holds is not checked, only that its amount has text and is drawn. The
        // backing is sampled close to its left edge.
        for (int opened : {0, 4}) {
            const engine::SceneObject& cell = box->Cells()[static_cast<size_t>(opened)]->GetObject();
            ExpectLabelDrawn(image, *Child(cell, "Open/Amount").GetComponent<engine::TextLabel>());
            ExpectColourAt(image, Child(cell, "Open/Back"), 0.08f, 0.5f, Hex(0xFFF4E0), 10, "an open chest");
        }
        // Neither of these was pressed: 1 sits next to an opened cell in the list, and 8 requires
        // the box to have at least nine cells.
        for (int closed : {1, 8}) {
            const engine::SceneObject& cell = box->Cells()[static_cast<size_t>(closed)]->GetObject();
            ExpectColourAt(image, Child(cell, "Closed/Lid"), 0.1f, 0.5f, Hex(0xF08A3C), 12, "a closed chest's lid");
        }
        // One key of three left.
        int keysShown = 0;
        // Counts the key cells that are active along with all their parents, so a spent key may
        // stay in the list as long as it is hidden.
        for (const auto& key : box->Keys()) keysShown += key->GetObject().ActiveInHierarchy() ? 1 : 0;
        EXPECT_EQ(keysShown, 1);
    }
}

}  // namespace
