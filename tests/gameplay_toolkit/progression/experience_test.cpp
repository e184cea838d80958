// The experience track: level-ups one per call, the last row of the table,
// a table read only inside its rows, the manager's events and saved values
// across a restart, and the widget's labels and bar.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/progression/exp_data.h"
#include "gameplay_toolkit/progression/experience.h"
#include "gameplay_toolkit/progression/experience_manager.h"
#include "gameplay_toolkit/progression/experience_widget.h"
#include "gameplay_toolkit/support/file_boot_fixture.h"

namespace {

using namespace BRGameplay;
using Keys = BRCore::BucketGameplaySubmodule;

// Checks the experience track in three layers: the component that counts, the manager that
// announces and saves, and the widget that draws. Tables are built from targets alone, with
// rewards rising by 10 from 20, so a reward in an expectation tells which row was read. Components
// are put on an inactive object that is activated last, so whatever starts then finds the table
// and the save flag in place. Levels count from 0: three rows give levels 0 to 2 and a MaxLevel of
// 3.
std::shared_ptr<ExpData> Table(std::vector<int> targets) {
    auto data = std::make_shared<ExpData>();
    int reward = 10;
    for (int t : targets) data->levelData.push_back({t, reward += 10});  // rewards 20, 30, 40, ...
    return data;
}

struct ExperienceTest : toolkit_test::FileBootTest {
    std::vector<std::string> events;
    void SetUp() override {
        FileBootTest::SetUp();
        ExperienceManager::LevelUp.Add([this](int level, int reward) {
            events.push_back("level " + std::to_string(level) + " reward " + std::to_string(reward));
        });
        // to_string writes six decimals and substr keeps five characters, which cuts instead of
        // rounding: 20 / 150 becomes 0.133333 and then 0.133.
        ExperienceManager::XPChanged.Add([this](float v) { events.push_back("xp " + std::to_string(v).substr(0, 5)); });
    }
    void TearDown() override {
        // The handlers capture the fixture, so they must be off these static events before it
        // goes. RemoveAll needs no stored tokens.
        ExperienceManager::LevelUp.RemoveAll();
        ExperienceManager::XPChanged.RemoveAll();
        FileBootTest::TearDown();
    }
    Experience& Make(std::vector<int> targets, bool accumulative, bool withManager = false) {
        engine::SceneObject& object = engine->CreateObject("Experience");
        object.SetActive(false);
        object.AddComponent<Experience>().SetData(Table(std::move(targets)), accumulative);
        if (withManager) object.AddComponent<ExperienceManager>().SetSaveBetweenBoots(true);
        object.SetActive(true);
        return *object.GetComponent<Experience>();
    }
};

// Accumulative targets are totals, and the bar measures from the last target to the next: 120
// gives (120 - 100) / (250 - 100). Otherwise a level-up takes the target off: 120 - 100 leaves 20
// of 250, then 20 + 600 - 250 = 370 of 500, then 370 + 200 - 500 = 70. In the last row the level
// cannot rise, yet reaching its target still returns true.
TEST_F(ExperienceTest, LevelsRiseOnePerCallAndTheLastRowRepeats) {
    struct Step {
        int give;
        bool levelled;
        int level, xp;
        float normalised;
    };
    struct Case {
        const char* what;
        bool accumulative;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"accumulative",
         true,
         {{120, true, 1, 120, 20.f / 150},
          {10, false, 1, 130, 30.f / 150},
          {600, true, 2, 730, 480.f / 250},  // one level per call, even past the next target
          {0, true, 2, 730, 1},              // the last row: no span left, full (was 0 / 0)
          {5, true, 2, 735, 1}}},
        {"restarting",
         false,
         {{120, true, 1, 20, 20.f / 250},
          {600, true, 2, 370, 370.f / 500},
          {200, true, 2, 70, 70.f / 500},  // crossing the last target again counts again
          {10, false, 2, 80, 80.f / 500}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Experience& xp = Make({100, 250, 500}, c.accumulative);
        ASSERT_TRUE(xp.IsInitialised());
        EXPECT_EQ(xp.MaxLevel(), 3);
        int n = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE(n++);
            EXPECT_EQ(xp.GiveXP(s.give), s.levelled);
            EXPECT_EQ(xp.Level(), s.level);
            EXPECT_EQ(xp.CurrentXP(), s.xp);
            // Checked on its own because the span after the last accumulative target is 500 - 500
            // = 0, and a plain division by it gives infinity or NaN. Values above 1 are allowed:
            // 480 / 250 is 1.92.
            EXPECT_TRUE(std::isfinite(xp.CurrentXPNormalized()));
            EXPECT_NEAR(xp.CurrentXPNormalized(), s.normalised, 1e-5);
        }
    }
}

// Init brings the level into the table, -3 to 0 and 7 to 2, and leaves the XP alone, so 300 gives
// (300 - 250) / (500 - 250) = 0.2. An empty table has no row to read: level, bar and reward are 0
// and no XP levels it up. A zero target has no span and counts as full.
TEST_F(ExperienceTest, TheTableIsReadOnlyInsideItsRows) {
    struct Case {
        const char* what;
        std::vector<int> targets;
        int initLevel, initXP;
        int level;
        float normalised;
        int reward;
        bool gives;  // GiveXP(1000) levels up
    };
    const Case cases[] = {
        {"negative level", {100, 250, 500}, -3, 50, 0, 0.5f, 20, true},
        {"level past the table (a saved level of a longer table)", {100, 250, 500}, 7, 300, 2, 50.f / 250, 40, true},
        {"the last row exactly", {100, 250, 500}, 2, 500, 2, 1, 40, true},
        {"an empty table", {}, 4, 10, 0, 0, 0, false},
        {"a zero target", {0}, 0, 0, 0, 1, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Experience& xp = Make(c.targets, true);
        xp.Init(c.initLevel, c.initXP);
        EXPECT_EQ(xp.Level(), c.level);
        EXPECT_NEAR(xp.CurrentXPNormalized(), c.normalised, 1e-5);
        EXPECT_EQ(xp.GetReward(99), c.reward);  // the current level's, whatever is asked
        EXPECT_EQ(xp.GiveXP(1000), c.gives);
        // The lower bound of 1 serves the empty table, where MaxLevel is 0 and the level is 0 too.
        // With rows, even 1000 XP must leave the level below their count.
        EXPECT_LT(xp.Level(), std::max(1, xp.MaxLevel()));
    }
}

TEST_F(ExperienceTest, TheManagerAnnouncesAndSavesAndAFreshStartRestores) {
    ExperienceManager* manager = Make({100, 250, 500}, true, true).GetComponent<ExperienceManager>();
    ASSERT_EQ(ExperienceManager::Instance(), manager);
    // The totals run 60, 120, 520, 521, so the bar reads 60 / 100, 20 / 150, 270 / 250 and then 1.
    // A level-up is announced before the bar value of the same call, and the last two calls both
    // announce level 2 because the total stays past 500.
    manager->GiveXP(60);
    manager->GiveXP(60);
    manager->GiveXP(400);
    manager->GiveXP(1);
    EXPECT_EQ(events, (std::vector<std::string>{"xp 0.600", "level 1 reward 30", "xp 0.133", "level 2 reward 40",
                                                "xp 1.080", "level 2 reward 40", "xp 1.000"}));
    // The fallback of -1 tells a value that was not written from a stored 0.
    EXPECT_EQ(Brelvo::GetInt(Keys::CURRENT_LEVEL, -1), 2);
    EXPECT_EQ(Brelvo::GetInt(Keys::CURRENT_XP, -1), 521);
    ASSERT_TRUE(store->Save());

    // A new track starts at level 0, so level 2 and 521 XP can only come from the save made before
    // this boot. The manager is fetched again from the new object.
    Boot();
    manager = Make({100, 250, 500}, true, true).GetComponent<ExperienceManager>();
    EXPECT_EQ(manager->Level(), 2);
    EXPECT_EQ(manager->CurrentXP(), 521);
    EXPECT_EQ(manager->MaxLevel(), 3);
}

TEST_F(ExperienceTest, TheWidgetShowsTheLevelsAndFillsTheBarInSteps) {
    // The manager has to exist before the widget is activated, because the labels are read
    // straight after that, without a frame. Levels are shown from 1, so level 0 reads as 1 with 2
    // next.
    Make({100, 200}, false, true);
    engine::SceneObject& ui = engine->CreateObject("XPBar");
    ui.SetActive(false);
    auto& level = engine->CreateObject("Level").AddComponent<engine::TextLabel>();
    auto& next = engine->CreateObject("Next").AddComponent<engine::TextLabel>();
    auto& bar = engine->CreateObject("Bar").AddComponent<engine::Image>();
    auto& widget = ui.AddComponent<ExperienceWidget>();
    widget.SetParts(&level, &next, &bar);
    ui.SetActive(true);
    EXPECT_EQ(level.Text(), " 1 ");
    EXPECT_EQ(next.Text(), " 2 ");

    ExperienceManager::Instance()->GiveXP(50);  // half way, animated
    std::vector<float> fills;
    for (int frame = 0; frame < 40; ++frame) {
        engine->Step();
        // Only changes are kept, so frames in which the bar stands still add nothing, and the
        // first two entries lie one step apart: 0.5 / 4 = 0.125.
        if (fills.empty() || fills.back() != bar.FillAmount()) fills.push_back(bar.FillAmount());
    }
    ASSERT_GE(fills.size(), 4u);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
    EXPECT_FLOAT_EQ(fills.back(), 0.5f);
    EXPECT_FLOAT_EQ(fills[1] - fills[0], 0.5f / 4);  // a quarter of the gap per step

    // 50 + 60 = 110 passes 100 and leaves 10 of the next target, 200. No frame runs before the
    // checks, so the redraw happens within this call. The next label counts on to 3 although the
    // table has two rows.
    ExperienceManager::Instance()->GiveXP(60);  // a level-up redraws at once
    EXPECT_EQ(level.Text(), " 2 ");
    EXPECT_EQ(next.Text(), " 3 ");
    EXPECT_FLOAT_EQ(bar.FillAmount(), 10.f / 200);
}

}  // namespace
