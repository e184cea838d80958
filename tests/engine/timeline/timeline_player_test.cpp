/*
 * Runs timelines read from JSON through a player and checks what reaches the objects it drives:
 * event names, animator states and parameters, and active flags. Each test hands a timeline to the
 * player, starts it, and moves it either directly with Advance or through engine frames, then
 * reads the results from the receiver, the animator or the barrels. Errors are checked in two
 * places, since some show up when the asset is read and others only when its tracks are bound to
 * objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/animation/animator.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/timeline/timeline_asset.h"
#include "engine/timeline/timeline_player.h"

namespace {

using namespace engine;

// What the event markers sent, "<name>" per event, space separated.
struct Receiver : Component {
    // An argument, when there is one, follows its name after a colon, so "Go" with "fast" is kept
    // as "Go:fast".
    std::string seen;
    void OnAnimationEvent(std::string_view name, std::string_view argument) override {
        if (!seen.empty()) seen += ' ';
        seen += std::string(name) + (argument.empty() ? "" : ":" + std::string(argument));
    }
};

// Reads an asset the way content is loaded and gives null if any field is refused. The caller gets
// the first error only, or "?" when reading failed without a message.
std::shared_ptr<TimelineAsset> Read(const nlohmann::json& json, std::string* error = nullptr) {
    auto asset = std::make_shared<TimelineAsset>();
    std::vector<std::string> errors;
    // The path is only a label for messages; no file is opened. The test of unreadable assets
    // looks for it in every error.
    Fields reader = Fields::Reader(json, errors, nullptr, "Timelines/Test.json");
    asset->Reflect(reader);
    if (!reader.Finish()) {
        if (error) *error = errors.empty() ? "?" : errors.front();
        return nullptr;
    }
    return asset;
}

// Event markers named after their time, at 0, 0.5, 1, 1.5 and 2 of a 2 s timeline.
nlohmann::json Ticks(const char* wrap) {
    nlohmann::json markers = nlohmann::json::array();
    // Time and name come from the same text, so the marker at 0.5 sends "0.5" and the received
    // string reads as a list of the times crossed.
    for (const char* t : {"0", "0.5", "1", "1.5", "2"}) markers.push_back({{"time", std::stod(t)}, {"function", t}});
    return {{"duration", 2}, {"wrapMode", wrap}, {"tracks", {{{"kind", "EVENT"}, {"markers", markers}}}}};
}

// Builds a controller with one layer of three looping states. Idle comes first and is also the
// answer the state helper gives when neither Run nor Park is playing.
AnimatorController PumpController() {
    AnimatorController c;
    AnimatorParameter go;
    go.name = "Go";
    go.type = AnimatorParameterType::Trigger;
    AnimatorParameter load;
    load.name = "Load";
    load.type = AnimatorParameterType::Float;
    c.parameters = {go, load};
    AnimatorLayer layer;
    layer.name = "Base";
    for (const char* name : {"Idle", "Run", "Park"}) {
        AnimatorState s;
        s.name = name;
        s.clip.name = name;
        // The length matters for the seek test: half a second into a 2 s clip is a normalised time
        // of 0.25.
        s.clip.length = 2;
        s.clip.loop = true;
        layer.states.push_back(s);
    }
    c.layers.push_back(layer);
    return c;
}

// The members build a small tree, Director over Truck over Barrels, so a track names its target by
// a path such as "Truck/Barrels". Members are initialised in the order they are declared, and each
// reference uses ones above it, so the order must stay.
struct TimelineTest : ::testing::Test {
    Engine engine;
    SceneObject& director = engine.CreateObject("Director");
    TimelinePlayer& player = director.AddComponent<TimelinePlayer>();
    Receiver& receiver = director.AddComponent<Receiver>();
    SceneObject& truck = engine.CreateObject("Truck", &director.GetTransform());
    Animator& animator = truck.AddComponent<Animator>();
    SceneObject& barrels = engine.CreateObject("Barrels", &truck.GetTransform());
    LogCapture log;

    TimelineTest() { animator.SetController(PumpController()); }

    // A failed ASSERT leaves only this helper, not the test that called it. The player then keeps
    // the timeline it had before.
    void Use(const nlohmann::json& json) {
        std::string error;
        auto asset = Read(json, &error);
        ASSERT_TRUE(asset) << error;
        player.SetTimeline(asset);
    }
};

TEST_F(TimelineTest, MarkersFireOncePerPassAlsoWhenAFrameJumpsOverThem) {
    struct Case {
        const char* label;
        const char* wrap;
        std::vector<double> moves;  // timeline seconds per advance; a negative one pauses, a 0 one plays again
        const char* fired;
        double time;
        TimelineState state;
    };
    // In the long loop case 4.25 s is two full passes of 2 s and 0.25 s of a third, so markers 0
    // to 2 fire twice and 0 once more. In the pause case 0.6 s fires 0 and 0.5, the 5 s step while
    // paused is ignored, and another 0.5 s reaches 1.1 and fires 1.
    const Case cases[] = {
        {"small steps reach every marker once", "HOLD", {0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.25, 0.5},
         "0 0.5 1 1.5 2", 2, TimelineState::PLAYING},
        {"one step over everything", "HOLD", {9}, "0 0.5 1 1.5 2", 2, TimelineState::PLAYING},
        {"holding at the end fires nothing more", "HOLD", {2, 1, 1}, "0 0.5 1 1.5 2", 2, TimelineState::PLAYING},
        {"a step ending on a marker fires it, the next does not again", "HOLD", {0.5, 0.25},
         "0 0.5", 0.75, TimelineState::PLAYING},
        {"a loop jump crosses two passes and starts a third", "LOOP", {4.25},
         "0 0.5 1 1.5 2 0 0.5 1 1.5 2 0", 0.25, TimelineState::PLAYING},
        {"loop, frame by frame", "LOOP", {0.75, 0.75, 0.75}, "0 0.5 1 1.5 2 0", 0.25, TimelineState::PLAYING},
        {"none stops at the end", "NONE", {1.5, 1.5}, "0 0.5 1 1.5 2", 0, TimelineState::STOPPED},
        {"paused time fires nothing, resuming goes on", "HOLD", {0.6, -1, 5, 0, 0.5},
         "0 0.5 1", 1.1, TimelineState::PLAYING},
    };
    for (const Case& c : cases) {
        Use(Ticks(c.wrap));
        receiver.seen.clear();
        int stops = 0;
        // The handler refers to a counter local to this loop pass, so it must be removed before
        // the pass ends.
        const EventToken token = player.stopped.Add([&](TimelinePlayer&) { ++stops; });
        player.Play();
        for (double move : c.moves) {
            if (move < 0) player.Pause();
            else if (move == 0) player.Play();
            else player.Advance(move);
        }
        EXPECT_EQ(receiver.seen, c.fired) << c.label;
        EXPECT_NEAR(player.Time(), c.time, 1e-9) << c.label;
        EXPECT_EQ(player.State(), c.state) << c.label;
        // Only the case with wrap mode NONE ends stopped, and it must report that once. Holding at
        // the end still counts as playing.
        EXPECT_EQ(stops, c.state == TimelineState::STOPPED ? 1 : 0) << c.label;
        player.stopped.Remove(token);
        // Comes after the handler is removed, so this stop is not counted, and the next case
        // starts from a stopped player.
        player.Stop();
    }
}

TEST_F(TimelineTest, FollowsTheEngineTimeScaleAndItsOwnSpeed) {
    Use(Ticks("HOLD"));
    engine.Step();  // first frame: plays on awake
    ASSERT_EQ(player.State(), TimelineState::PLAYING);
    // The first frame may already have moved the timeline, so later checks measure from here.
    const double start = player.Time();

    Time::SetScale(0.5f);
    player.SetSpeed(2);
    // 0.5 s of frames times scale 0.5 times speed 2 gives 0.5 s of timeline.
    engine.Step(30);  // half a second of frames at half scale, double speed
    EXPECT_NEAR(player.Time() - start, 0.5, 1e-4);

    Time::SetScale(0);
    engine.Step(60);
    EXPECT_NEAR(player.Time() - start, 0.5, 1e-4);  // a stopped clock holds the timeline
    EXPECT_EQ(receiver.seen, "0 0.5");

    Time::SetScale(1);
    player.SetSpeed(-3);  // refused: no playing backwards
    // A negative speed becomes 0 and does not leave the old one in place, so the speed must be set
    // again before the timeline can move.
    EXPECT_EQ(player.Speed(), 0);
    player.SetSpeed(1);
    // About 0.5 s has been played, so 1.5 s more reaches the end at 2 and fires the last three
    // markers.
    engine.Step(90);  // a second and a half: on to the end
    EXPECT_EQ(receiver.seen, "0 0.5 1 1.5 2");
}

TEST_F(TimelineTest, DrivesAnimatorStatesParametersAndActivation) {
    Use({{"wrapMode", "LOOP"},
         {"tracks",
          {{{"kind", "ANIMATION"},
            {"target", "Truck"},
            {"clips", {{{"start", 0}, {"end", 1}, {"state", "Run"}}, {{"start", 2}, {"end", 3}, {"state", "Park"}}}},
            {"markers", {{{"time", 1.5}, {"parameter", "Load"}, {"value", 0.75}}}}},
           {{"kind", "ACTIVATION"}, {"target", "Truck/Barrels"}, {"clips", {{{"start", 2}, {"end", 3}}}}}}}});
    // The JSON gives no duration, so it is taken from the latest clip end, which is 3.
    EXPECT_DOUBLE_EQ(player.Duration(), 3);
    auto state = [&] {
        // The player only requests a state, and the animator switches in its own update. A zero
        // step applies the request without moving the clip on.
        animator.Update(0);  // applies the pending request
        const AnimatorStateInfo info = animator.GetCurrentStateInfo(0);
        return info.IsName("Run") ? "Run" : info.IsName("Park") ? "Park" : "Idle";
    };
    player.Play();
    EXPECT_STREQ(state(), "Run");
    EXPECT_FALSE(barrels.ActiveSelf());  // outside its clip from the start

    // Passes the end of Run at 1 and the marker at 1.5, and stops in the gap before the clips that
    // start at 2.
    player.Advance(1.6);
    EXPECT_FLOAT_EQ(animator.GetFloat("Load"), 0.75f);
    EXPECT_STREQ(state(), "Run");  // leaving a clip plays nothing
    // Now at 2.1, inside both the Park clip and the clip that shows the barrels.
    player.Advance(0.5);
    EXPECT_STREQ(state(), "Park");
    EXPECT_TRUE(barrels.ActiveSelf());

    // Into the next pass: the first clip plays again, the barrels go.
    animator.SetFloat("Load", 0);
    // From 2.1 to 3.1, which wraps to 0.1 in a timeline of 3 s. That is inside Run again and
    // outside the barrels' clip.
    player.Advance(1.0);
    EXPECT_STREQ(state(), "Run");
    EXPECT_FALSE(barrels.ActiveSelf());

    // Seeking into a clip plays its state from that point, firing nothing.
    player.SetTime(2.5);
    animator.Update(0);
    EXPECT_STREQ(state(), "Park");
    // Time 2.5 is 0.5 s into the clip that starts at 2, and 0.5 of a 2 s length is 0.25.
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalisedTime, 0.25f, 1e-5f);
    EXPECT_TRUE(barrels.ActiveSelf());
    // The jump from 0.1 to 2.5 passes the marker at 1.5, yet Load keeps the 0 set earlier, because
    // seeking does not fire markers.
    EXPECT_FLOAT_EQ(animator.GetFloat("Load"), 0);
}

TEST_F(TimelineTest, BadTracksAreContentErrorsNamingTheFileObjectAndField) {
    struct Case {
        const char* label;
        nlohmann::json track;
        const char* field;
        const char* what;
    };
    // Each case reads without error, because its fault shows only against real objects: a misspelt
    // path, a target without an Animator, or a state or parameter its controller lacks.
    const Case cases[] = {
        {"missing target", {{"kind", "ACTIVATION"}, {"target", "Truck/Barels"}, {"clips", {{{"start", 0}, {"end", 1}}}}},
         "tracks[0].target", "no object \"Truck/Barels\" below \"Director\""},
        {"no animator", {{"kind", "ANIMATION"}, {"target", "Truck/Barrels"}, {"clips", {{{"start", 0}, {"end", 1}, {"state", "Run"}}}}},
         "tracks[0].target", "\"Barrels\" has no Animator"},
        {"unknown state", {{"kind", "ANIMATION"}, {"target", "Truck"}, {"clips", {{{"start", 0}, {"end", 1}, {"state", "Fly"}}}}},
         "tracks[0].clips[0].state", "has no state \"Fly\""},
        {"unknown parameter", {{"kind", "ANIMATION"}, {"target", "Truck"}, {"markers", {{{"time", 0}, {"parameter", "Go!"}}}}},
         "tracks[0].markers[0].parameter", "has no parameter \"Go!\""},
    };
    for (const Case& c : cases) {
        // The bad track first, then a good one that still plays.
        Use({{"tracks", {c.track, {{"kind", "EVENT"}, {"markers", {{{"time", 0}, {"function", "Ok"}}}}}}}});
        receiver.seen.clear();
        player.Play();
        player.Advance(0.1);
        // Exactly one error means the good second track was bound without complaint. The event it
        // sends, checked below, shows that a bad track does not stop the others.
        ASSERT_EQ(player.BindingErrors().size(), 1u) << c.label;
        const std::string& error = player.BindingErrors()[0];
        EXPECT_NE(error.find("object \"Director\", component \"TimelinePlayer\", field \"" + std::string(c.field) + "\""),
                  std::string::npos) << c.label << ": " << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << c.label << ": " << error;
        EXPECT_EQ(receiver.seen, "Ok") << c.label;
        player.Stop();
    }
    EXPECT_FALSE(log.Lines().empty());  // and they are said out loud

    // What the asset alone can tell is refused when it is read.
    const std::pair<nlohmann::json, const char*> unreadable[] = {
        {{{"tracks", {{{"kind", "ACTIVATION"}, {"clips", {{{"start", 2}, {"end", 1}}}}}}}}, "tracks[0], clips[0].end"},
        {{{"tracks", {{{"kind", "ANIMATION"}, {"clips", {{{"start", 0}, {"end", 1}}}}}}}}, "tracks[0], clips[0].state"},
        {{{"tracks", {{{"kind", "EVENT"}, {"markers", {{{"time", 1}}}}}}}}, "tracks[0], markers[0].function"},
        {{{"duration", 1}, {"tracks", {{{"kind", "EVENT"}, {"markers", {{{"time", 3}, {"function", "Late"}}}}}}}}, "shorter"},
        {{{"tracks", {{{"kind", "SOUND"}}}}}, "tracks[0].kind"},
        {{{"wrapMode", "BOUNCE"}}, "wrapMode"},
    };
    // Only a fragment of each message is compared, so its wording may change as long as it still
    // names the place. A clip from 2 to 1 must name clips[0].end, and a marker at 3 in a timeline
    // of duration 1 must say "shorter".
    for (const auto& [json, fragment] : unreadable) {
        std::string error;
        EXPECT_FALSE(Read(json, &error)) << json.dump();
        EXPECT_NE(error.find("Timelines/Test.json"), std::string::npos) << error;
        EXPECT_NE(error.find(fragment), std::string::npos) << json.dump() << " -> " << error;
    }
}

}  // namespace
