// The offline-earnings pop-up: the payout, the reward buttons' offer and
// ignore count, and one payment whatever is pressed while it closes.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/ui/button.h"
#include "game_settings/gameplay/video_reward_button_settings.h"
#include "gameplay_toolkit/economy/economy_fixture.h"
#include "gameplay_toolkit/economy/offline_earnings/offline_earnings_pop_up.h"
#include "gameplay_toolkit/economy/offline_earnings/video_earnings_buttons.h"

namespace {

using BRGameplay::OfflineEarningsPopUp;
using BRGameplay::SimpleBank;
using Type = VideoEarningsButtons::ButtonTypePressed;
using ButtonSettings = BRGameSettings::GameSettings::VideoRewardButtonSettings;

// Opens the real pop-up on the core canvas and presses its buttons, with the money and the ignore
// count read back from the saved data.
struct OfflinePopUpTest : economy_test::EconomyTest {
    std::shared_ptr<ButtonSettings> settings = [] {
        auto s = std::make_shared<ButtonSettings>();
        // IgnoreCount() reads the count under this same name, so the two must stay equal.
        s->earningsType = "offline";
        // Compared with the saved ignore count: at 0 and 1 the pop-up offers double, at 2 triple.
        s->ignoreDoubleTargetShowTriple = 2;
        s->collectButtonDelayTime = 1500;  // whole seconds: 1
        s->doubleTripleButtonDelayTime = 500;  // whole seconds: 0
        return s;
    }();

    // Configures the pop-up before any frame runs. Null means that it could not be shown, so
    // callers check before use.
    OfflineEarningsPopUp* Show(int64_t seconds, float perMinute) {
        auto* popup = BRCore::UI::PopUpBase::ShowPopup<OfflineEarningsPopUp>(OfflineEarningsPopUp::TEMPLATE_NAME);
        if (popup) popup->Configure(seconds, perMinute, settings);
        return popup;
    }
    engine::Button* ButtonOf(VideoEarningsButtons::ButtonConfig& config) { return config.m_button.Get(); }
    int IgnoreCount() {
        return Brelvo::GetInt(BRCore::BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, 0, "offline");
    }
};

}  // namespace

TEST(OfflinePayout, WholeMinutesTimesTheRoundedRateIn64Bits) {
    struct Case {
        int64_t seconds;
        float perMinute;
        int64_t amount;
    };
    // 3725 seconds are 62 whole minutes. A rate ending in one half rounds to the even number: 12.5
    // gives 12 and 62 * 12 = 744, 13.5 gives 14 and 62 * 14 = 868. Under a minute pays 0, and a
    // product too big for 64 bits stops at INT64_MAX.
    const Case cases[] = {
        {3725, 12.5f, 744}, {3725, 12.49f, 744}, {3725, 13.5f, 868}, {59, 100, 0},
        {7200, 3e9f, int64_t{120} * 3'000'000'000}, {7200, 1e30f, INT64_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OfflineEarningsPopUp::Payout(c.seconds, c.perMinute), c.amount) << c.seconds << " " << c.perMinute;
}

TEST_F(OfflinePopUpTest, PaysOnceWhateverIsPressedDuringTheOutro) {
    struct Case {
        Type first;
        int64_t paid;
        int ignoreCountAfter;
    };
    // The base payout is 744, times 2 or 3 for the other buttons. Only collecting raises the
    // ignore count.
    const Case cases[] = {{Type::COLLECT, 744, 1}, {Type::DOUBLE, 1488, 0}, {Type::TRIPLE, 2232, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.first));
        // The cases share one store, so both values are set back; otherwise the second case would
        // start with 744 coins and a count of 1.
        SimpleBank::Instance()->OverrideMoney(0);
        Brelvo::SetInt(BRCore::BucketGameplaySubmodule::DOUBLE_BUTTON_IGNORE_COUNT, 0, "offline");
        OfflineEarningsPopUp* popup = Show(3725, 12.5f);
        ASSERT_NE(popup, nullptr);
        // Turns false once the pop-up is destroyed, which the raw pointers can't show.
        engine::Ref<OfflineEarningsPopUp> ref(popup);
        auto* buttons = popup->GetComponentInChildren<VideoEarningsButtons>();
        ASSERT_NE(buttons, nullptr);
        // 90 frames of 1/60 s are 1.5 s, and the longer delay is 1 s.
        for (int i = 0; i < 90; ++i) engine->Step();  // both delays over
        EXPECT_EQ(buttons->Offered(), Type::DOUBLE);
        if (c.first == Type::TRIPLE) {
            // Double is on offer here, so triple is sent to the handler directly.
            buttons->OnButtonPressed(Type::TRIPLE);
        } else {
            engine::Button* first = ButtonOf(c.first == Type::COLLECT ? buttons->CollectButton() : buttons->DoubleButton());
            ASSERT_TRUE(first && first->Press());
        }
        EXPECT_FALSE(OfflineEarningsPopUp::IsShowing());
        // Everything the player may press while the outro plays.
        for (int frame = 0; frame < 120 && ref; ++frame) {
            buttons->OnButtonPressed(Type::COLLECT);
            buttons->OnButtonPressed(Type::TRIPLE);
            popup->OnContinueButtonPressed();
            popup->OnButtonSelection(Type::DOUBLE);
            engine->Step();
        }
        EXPECT_FALSE(ref) << "closed after its outro";
        EXPECT_EQ(SimpleBank::Instance()->Money(), c.paid);
        // The extra collect presses in the loop must not count: one collect stays at 1, and a
        // double or triple stays at 0.
        EXPECT_EQ(IgnoreCount(), c.ignoreCountAfter);
    }
}

// The rounds share the saved count, which each collect raises by one: 0, 1, then 2, where the
// target is met.
TEST_F(OfflinePopUpTest, TripleIsOfferedOnceCollectHasBeenChosenOftenEnough) {
    std::vector<Type> offered;
    for (int round = 0; round < 3; ++round) {
        OfflineEarningsPopUp* popup = Show(120, 10);
        ASSERT_NE(popup, nullptr);
        auto* buttons = popup->GetComponentInChildren<VideoEarningsButtons>();
        for (int i = 0; i < 90; ++i) engine->Step();
        offered.push_back(buttons->Offered());
        ASSERT_TRUE(ButtonOf(buttons->CollectButton())->Press());
        // Two seconds for the outro, so the next round opens a new pop-up.
        for (int i = 0; i < 120; ++i) engine->Step();
    }
    EXPECT_EQ(offered, (std::vector<Type>{Type::DOUBLE, Type::DOUBLE, Type::TRIPLE}));
}
