// Scores and rankings: the best score kept across runs in the saved data
// (taking over a record an earlier build left in a plain preference), the
// game-over widget, the ranking's order over ties and its boards, and the
// rivals' names.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core_framework/facades/brelvo.h"
#include "core_framework/save_data/core_buckets.h"
#include "engine/core/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_label.h"
#include "gameplay_toolkit/progression/random_ai_name_manager.h"
#include "gameplay_toolkit/progression/ranked_player.h"
#include "gameplay_toolkit/progression/ranking.h"
#include "gameplay_toolkit/progression/ranking_cell.h"
#include "gameplay_toolkit/progression/ranking_widget.h"
#include "gameplay_toolkit/progression/real_time_ranking_widget.h"
#include "gameplay_toolkit/progression/score_manager.h"
#include "gameplay_toolkit/progression/score_widget.h"
#include "gameplay_toolkit/support/file_boot_fixture.h"

namespace {

using namespace BRGameplay;
using Keys = BRCore::BucketGameplaySubmodule;
using Names = std::vector<std::string>;

// The event lists and the ranking are static and outlive a test. Handlers have to be removed
// because some capture a test's local counters by reference, and a later event would write through
// a dead reference. The ranking is cleared last, once the base teardown has destroyed the engine
// and its players, so the next test starts from an empty one.
struct ScoreTest : toolkit_test::FileBootTest {
    void TearDown() override {
        ScoreManager::ScoreChanged.RemoveAll();
        ScoreManager::PlacementChanged.RemoveAll();
        Ranking::RankingChanged.RemoveAll();
        FileBootTest::TearDown();
        Ranking::Clear();
    }
    // One round: the score reached, then counted.
    static void Round(int score) {
        // SetScore alone leaves the records as they are; UpdateScores holds the score against them
        // and then puts it back to 0.
        ScoreManager::Instance()->SetScore(score);
        ScoreManager::Instance()->UpdateScores();
    }
};

TEST_F(ScoreTest, TheBestScoreIsKeptAcrossRuns) {
    // One start of the app. The runs share a data folder and build on each other in this order:
    // the best ends at 0, 30, 30, 45, 45, while the session's best starts from 0 each time.
    struct Run {
        std::vector<int> rounds;
        int bestAtStart, bestAtEnd, sessionAtEnd;
    };
    const Run runs[] = {
        {{0, 0}, 0, 0, 0},  // 0 never beats 0
        {{30, 20}, 0, 30, 30},
        {{10, 25}, 30, 30, 25},  // the run's best is this run's own
        {{45}, 30, 45, 45},
        {{}, 45, 45, 0},
    };
    int n = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(n++);
        // Boot rebuilds the stores and the engine on the same folder, so what this run sees of the
        // last one came through the file. The manager is fetched after it, not kept from the run
        // before.
        Boot();
        ScoreManager* scores = ScoreManager::Instance();
        // The placement's name is part of the stored keys, so this exact spelling has to stay for
        // saved records to be found.
        EXPECT_EQ(scores->Placement(), "Detaulf");
        EXPECT_EQ(scores->BestScore(), run.bestAtStart);
        for (int score : run.rounds) Round(score);
        EXPECT_EQ(scores->BestScore(), run.bestAtEnd);
        EXPECT_EQ(scores->BestSessionScore(), run.sessionAtEnd);
        EXPECT_EQ(scores->Score(), 0);
    }
    // Records live in the saved data only; no plain preference is written.
    EXPECT_EQ(Brelvo::GetInt(Keys::BEST_SCORE, -1, "Detaulf"), 45);
    EXPECT_FALSE(prefs->HasKey("bestScoreDetaulf"));
}

TEST_F(ScoreTest, ARecordLeftInTheOldPreferenceIsTakenOverOnceAndPlacementsKeepTheirOwn) {
    prefs->SetInt("bestScoreDetaulf", 40);
    prefs->SetInt("bestScorearena", 70);
    // The values have to reach the disk here, because Boot drops this store and reads the folder
    // with a new one.
    ASSERT_TRUE(prefs->Save());
    Boot();
    ScoreManager* scores = ScoreManager::Instance();
    EXPECT_EQ(scores->BestScore(), 40);
    // 55 beats the 40 taken over for the current placement and must leave arena's 70 alone.
    // GetBestScore reads another placement's record without switching to it.
    Round(55);
    EXPECT_EQ(scores->GetBestScore("arena"), 70);
    int placementChanges = 0;
    ScoreManager::PlacementChanged.Add([&] { ++placementChanges; });
    scores->ChangePlacement("arena");
    scores->ChangePlacement("arena");  // the same: nothing
    EXPECT_EQ(placementChanges, 1);
    EXPECT_EQ(scores->BestScore(), 70);
    // The 55 reached in this run belongs to the other placement, so the session's best reads 0
    // here.
    EXPECT_EQ(scores->BestSessionScore(), 0);
    EXPECT_EQ(scores->GetBestScore("Detaulf"), 55);
    EXPECT_EQ(scores->GetBestScore("desert"), 0);

    // The next start reads the saved data, not the old preference (left as it was).
    Boot();
    // A start goes back to the first placement, whose record is now the 55 from the round. Taking
    // the old preference over a second time would bring back 40.
    EXPECT_EQ(ScoreManager::Instance()->BestScore(), 55);
    EXPECT_EQ(prefs->GetInt("bestScoreDetaulf"), 40);
}

TEST_F(ScoreTest, TheInGameWidgetFollowsTheScoreAndStartsAgainOnAPlacementChange) {
    Round(30);
    engine::SceneObject& object = engine->CreateObject("InGame");
    // The object stays inactive while the widget gets its mode and labels, so that it first
    // becomes active with all of them in place.
    object.SetActive(false);
    auto& widget = object.AddComponent<ScoreWidget>();
    auto& score = engine->CreateObject("Score").AddComponent<engine::TextLabel>();
    auto& best = engine->CreateObject("Best").AddComponent<engine::TextLabel>();
    widget.SetWhere(ScoreWidget::TYPE::GAME);
    widget.SetLabels(&score, &best, nullptr);
    object.SetActive(true);
    engine->Step();
    auto shown = [&] { return Names{score.Text(), best.Text()}; };
    EXPECT_EQ(shown(), (Names{"0", "30"}));
    // No Step follows these calls: the labels change inside the calls, not on the next frame. 7 +
    // 5 gives 12, and the best stays at 30.
    ScoreManager::Instance()->AddScore(7);
    ScoreManager::Instance()->AddScore(5);
    EXPECT_EQ(shown(), (Names{"12", "30"}));
    ScoreManager::Instance()->ChangePlacement("night");
    EXPECT_EQ(shown(), (Names{"0", "0"}));
}

TEST_F(ScoreTest, TheGameOverWidgetShowsTheRoundAgainstTheRecordsReadBeforeIt) {
    // The cases depend on their order. The first leaves a best of 50; the second restarts and
    // counts a 10 before its 20; the third stays in that run, whose best is then 20.
    struct Case {
        const char* what;
        int score;
        bool useUpdated;
        bool bestTag, dailyTag;
        Names labels;  // score, best, run's best
    };
    // 50 beats both records of 30 but lights bestTag alone; 20 beats the run's 10 but not the 50,
    // which lights dailyTag. The labels show the records from before the round even with
    // useUpdated set: the second case shows 10, not 20.
    const Case cases[] = {
        {"a new best", 50, false, true, false, {"50 pts", "30 pts", "30 pts"}},
        {"beats the run only", 20, true, false, true, {"20 pts", "50 pts", "10 pts"}},
        {"beats nothing", 5, false, false, false, {"5 pts", "50 pts", "20 pts"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.score == 50) Round(30);  // an earlier round of the run
        // The restart keeps the saved 50 but clears the run's best. Without it the run's best
        // would be 50 too, and 20 would beat nothing.
        if (c.score == 20) {
            Boot();
            Round(10);
        }
        // The round is left uncounted because the widget counts it. Calling UpdateScores here
        // would leave the widget a score of 0 to show.
        ScoreManager::Instance()->SetScore(c.score);
        engine::SceneObject& object = engine->CreateObject("GameOver");
        object.SetActive(false);
        auto& widget = object.AddComponent<ScoreWidget>();
        auto& score = engine->CreateObject("Score").AddComponent<engine::TextLabel>();
        auto& best = engine->CreateObject("Best").AddComponent<engine::TextLabel>();
        auto& session = engine->CreateObject("Session").AddComponent<engine::TextLabel>();
        engine::SceneObject& bestTag = engine->CreateObject("BestTag");
        engine::SceneObject& dailyTag = engine->CreateObject("DailyTag");
        widget.SetWhere(ScoreWidget::TYPE::GAMEOVER);
        widget.SetLabels(&score, &best, &session);
        widget.SetTags(&bestTag, &dailyTag);
        widget.SetSuffix(" pts");
        widget.SetUseUpdatedRecords(c.useUpdated);
        object.SetActive(true);
        engine->Step();
        EXPECT_EQ(bestTag.ActiveSelf(), c.bestTag);
        EXPECT_EQ(dailyTag.ActiveSelf(), c.dailyTag);
        EXPECT_EQ((Names{score.Text(), best.Text(), session.Text()}), c.labels);
        EXPECT_EQ(ScoreManager::Instance()->Score(), 0);  // the round was counted
        engine->Destroy(object);
    }
}

struct RankingTest : ScoreTest {
    // The engine owns the player, so the reference is good until the engine is torn down or
    // rebuilt. The tests call Step after making players and before they read the ranking or a
    // board.
    RankedPlayer& Player(const std::string& name, int points, bool local = false) {
        auto& p = engine->CreateObject(name).AddComponent<RankedPlayer>();
        p.Init(name, local);
        p.SetPoints(points);
        return p;
    }
    static Names Order() {
        Names out;
        for (RankedPlayer* p : Ranking::RankedPlayers()) out.push_back(p->Name() + (p->IsLocalPlayer() ? "*" : ""));
        return out;
    }
};

TEST_F(RankingTest, CompareIsAStrictWeakOrderingAndTheSortOverTiesIsFixed) {
    // Ties on points, two players marked local, equal names and case.
    std::vector<RankedPlayer*> players = {
        &Player("Amy", 10), &Player("me", 10, true), &Player("Zed", 10),    &Player("bob", 10),
        &Player("Bob", 10), &Player("you", 10, true), &Player("Kai", 20), &Player("amy", 5),
        &Player("amy", 5),  &Player("Lia", 0),
    };
    // A negative result ranks a before b. std::sort has undefined behaviour without a strict weak
    // ordering, so the loops check one over all ten players: nothing precedes itself, no pair goes
    // both ways, and both relations carry over in all 1000 triples.
    auto less = [](const RankedPlayer* a, const RankedPlayer* b) { return Ranking::Compare(*a, *b) < 0; };
    auto equivalent = [&](const RankedPlayer* a, const RankedPlayer* b) { return !less(a, b) && !less(b, a); };
    for (auto* a : players) {
        EXPECT_FALSE(less(a, a));
        EXPECT_EQ(Ranking::Compare(*a, *a), 0);
        for (auto* b : players) {
            EXPECT_FALSE(less(a, b) && less(b, a)) << a->Name() << " / " << b->Name();
            // The two results must be exact negatives, not merely of opposite sign.
            EXPECT_EQ(Ranking::Compare(*a, *b), -Ranking::Compare(*b, *a));
            for (auto* c : players) {
                if (less(a, b) && less(b, c)) EXPECT_TRUE(less(a, c));
                if (equivalent(a, b) && equivalent(b, c)) EXPECT_TRUE(equivalent(a, c));
            }
        }
    }
    // Points decide first, highest on top. At 10 points the local players lead, then names run
    // backwards through the alphabet ignoring case, so Zed precedes bob. Names that differ just in
    // case put the lower-case one first: bob, then Bob.
    const Names want = {"Kai", "you*", "me*", "Zed", "bob", "Bob", "Amy", "amy", "amy", "Lia"};
    for (int round = 0; round < 3; ++round) {
        // Reversing the input changes the order in which ties arrive, so a comparison that left
        // them open could give another result. The two players named amy do compare equal, but
        // swapping them does not show in the names.
        std::reverse(players.begin(), players.end());
        std::vector<RankedPlayer*> sorted = players;
        std::sort(sorted.begin(), sorted.end(), less);
        Names got;
        for (auto* p : sorted) got.push_back(p->Name() + (p->IsLocalPlayer() ? "*" : ""));
        EXPECT_EQ(got, want);
    }
    // The handler is added once the ten players exist. The Step then raises the event once for all
    // of them, not once per player.
    int changes = 0;
    Ranking::RankingChanged.Add([&] { ++changes; });
    engine->Step();
    EXPECT_EQ(Order(), want);
    EXPECT_EQ(changes, 1);
}

TEST_F(RankingTest, TheLiveBoardPlacesTheLocalPlayerOnce) {
    auto cell = [&](const std::string& name) {
        engine::SceneObject& o = engine->CreateObject(name);
        auto& c = o.AddComponent<RankingCell>();
        c.SetParts(nullptr, &engine->CreateObject(name + "Icon").AddComponent<engine::Image>(),
                   &engine->CreateObject(name + "Name").AddComponent<engine::TextLabel>(),
                   &engine->CreateObject(name + "Points").AddComponent<engine::TextLabel>(),
                   &engine->CreateObject(name + "Position").AddComponent<engine::TextLabel>());
        return &c;
    };
    std::vector<RankingCell*> top = {cell("First"), cell("Second"), cell("Third")};
    RankingCell* extra = cell("Extra");
    engine::SceneObject& board = engine->CreateObject("Board");
    board.SetActive(false);
    board.AddComponent<RealTimeRankingWidget>().SetParts(top, extra);
    board.SetActive(true);

    // A row that is switched off reads as "-". The extra row is read without its points, so "5 Me"
    // is a position and a name.
    auto shown = [&] {
        Names out;
        for (RankingCell* c : top)
            out.push_back(c->GetObject().ActiveSelf() ? c->PositionText()->Text() + " " + c->NameText()->Text() + " " +
                                                            c->PointsText()->Text()
                                                      : "-");
        out.push_back(extra->GetObject().ActiveSelf() ? extra->PositionText()->Text() + " " + extra->NameText()->Text()
                                                      : "-");
        return out;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        Names board;
    };
    RankedPlayer* me = nullptr;
    // Each step keeps the players of those before it, and the fourth uses the pointer set by the
    // third. In the third, Ben is fourth with 8 points and gets no row, while the local player is
    // fifth and takes the extra one. In the fourth, 1 + 24 = 25 points make it second, so the
    // extra row goes off and Ann, now fourth, leaves the board.
    const Step steps[] = {
        {"rivals only, fewer than the cells: no extra row (there is no local player)",
         [&] {
             Player("Ann", 12);
             Player("Ben", 8);
         },
         {"1 Ann 12pts", "2 Ben 8pts", "-", "-"}},
        {"rivals fill the board", [&] {
             Player("Cid", 30);
             Player("Dov", 20);
         },
         {"1 Cid 30pts", "2 Dov 20pts", "3 Ann 12pts", "-"}},
        {"the local player below the board", [&] { me = &Player("Me", 1, true); },
         {"1 Cid 30pts", "2 Dov 20pts", "3 Ann 12pts", "5 Me"}},
        {"the local player climbs onto the board", [&] { me->AddPoints(24); },
         {"1 Cid 30pts", "2 Me 25pts", "3 Dov 20pts", "-"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        engine->Step();
        EXPECT_EQ(shown(), s.board);
    }

    // A board made once: one copy of the model per player, in ranking order.
    engine::SceneObject& modelObject = engine->CreateObject("Model");
    modelObject.SetActive(false);
    auto label = [&](const char* name) {
        engine::SceneObject& o = engine->CreateObject(name);
        // The labels hang under the model so that a copy brings its own set; the rows could not
        // show different texts through shared labels.
        o.GetTransform().SetParent(&modelObject.GetTransform());
        return &o.AddComponent<engine::TextLabel>();
    };
    auto& model = modelObject.AddComponent<RankingCell>();
    model.SetParts(nullptr, nullptr, label("Name"), label("Points"), label("Position"));
    engine::SceneObject& layout = engine->CreateObject("Layout");
    engine::SceneObject& once = engine->CreateObject("Once");
    once.SetActive(false);
    once.AddComponent<RankingWidget>().SetParts(&model, &layout.GetTransform());
    once.SetActive(true);
    engine->Step();
    Names made;
    // The model is not a child of the layout, so this search finds the copies alone. The five
    // players left by the steps above give five rows.
    for (RankingCell* c : layout.GetComponentsInChildren<RankingCell>())
        made.push_back(c->PositionText()->Text() + " " + c->NameText()->Text());
    EXPECT_EQ(made, (Names{"1 Cid", "2 Me", "3 Dov", "4 Ann", "5 Ben"}));
}

TEST(RandomAINames, TablesWrapAndTheSharedIndexStaysInsideTheListItReads) {
    // The tables and the index are static, so the test resets them before and after. It also keeps
    // copies of the lists, because ShuffleList reorders the shared one later.
    RandomAINameManager::ResetForTesting();
    const Names all = RandomAINameManager::NameList();
    const Names latin = RandomAINameManager::NameListRestricted();
    ASSERT_EQ(all.size(), 255u);
    ASSERT_EQ(latin.size(), 271u);
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 255u);
    EXPECT_EQ(std::set<std::string>(latin.begin(), latin.end()).size(), 271u);
    EXPECT_TRUE(std::all_of(latin.begin(), latin.end(), [](const std::string& n) {
        // Plain char may be signed, and bytes from 0x80 up would then be negative and pass the
        // test; unsigned char rules that out.
        return std::all_of(n.begin(), n.end(), [](unsigned char ch) { return ch < 0x80; });
    }));
    EXPECT_TRUE(std::any_of(all.begin(), all.end(), [](const std::string& n) { return n == "민준"; }));

    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(RandomAINameManager::GetRandomName(), all[i]);
    EXPECT_EQ(RandomAINameManager::GetRandomName(), all[0]);  // after 255 names, the first again

    RandomAINameManager::ResetForTesting();
    // Both lists advance one index. 260 fits the 271 restricted names but not the 255 others, and
    // the next draw there starts again at 0 rather than at 260 - 255 = 5.
    for (int i = 0; i < 260; ++i) RandomAINameManager::GetRandomNameRestricted();
    EXPECT_EQ(RandomAINameManager::GetRandomName(), all[0]);  // index 260 is past the 255 names
    EXPECT_EQ(RandomAINameManager::GetRandomName(), all[1]);

    RandomAINameManager::ShuffleList(42);
    const Names once = RandomAINameManager::NameList();
    // The list has to be back in its first order before the second shuffle, since a seed repeats a
    // result just from the same starting order.
    RandomAINameManager::ResetForTesting();
    RandomAINameManager::ShuffleList(42);
    EXPECT_EQ(RandomAINameManager::NameList(), once);
    EXPECT_NE(once, all);
    RandomAINameManager::ResetForTesting();
}

}  // namespace
