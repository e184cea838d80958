// Subsystems run by their declared slot in every phase, whatever order they
// were made in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation_system.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/display.h"
#include "engine/ui/event_system.h"

using engine::Engine;
using engine::Subsystem;
using engine::SubsystemSlot;

namespace {

// Probes are constructed from the engine alone, so they reach the log through this global. It must
// be set before an engine with probes steps.
std::vector<std::string>* g_log = nullptr;

// Each slot value makes a distinct type, so one engine can hold a probe for every slot. Each hook
// writes "phase:slot".
template <SubsystemSlot S>
struct Probe : Subsystem {
    explicit Probe(Engine&) {}
    SubsystemSlot Slot() const override { return S; }
    void OnInput(Engine&) override { Write("input"); }
    void OnPhysics(Engine&, float) override { Write("physics"); }
    void OnAnimate(Engine&, float) override { Write("animate"); }
    void OnRender(Engine&) override { Write("render"); }
    void OnFrameEnd(Engine&) override { Write("end"); }
    void Write(const char* phase) {
        static const char* names[] = {"input", "physics", "animation", "ui", "render", "scenes", "service"};
        const int slot = static_cast<int>(S);
        // Slots are taken to be spaced by hundreds: 200 gives index 1, "physics". 1000 would give
        // index 9, past the end of the array, so it is mapped separately.
        const char* name = slot == 1000 ? names[6] : names[slot / 100 - 1];
        g_log->push_back(std::string(phase) + ":" + name);
    }
};

TEST(SubsystemOrder, EachPhaseRunsTheSlotsInFrameOrder) {
    std::vector<std::string> log;
    g_log = &log;
    {
        Engine engine;
        // Gives one physics pass in the step; a second pass or none would change the number of
        // physics lines.
        engine.GetTime().SetFixedDelta(1.0f / 60.0f);
        // Made backwards on purpose.
        engine.GetSubsystem<Probe<SubsystemSlot::SERVICE>>();
        engine.GetSubsystem<Probe<SubsystemSlot::SCENES>>();
        engine.GetSubsystem<Probe<SubsystemSlot::RENDER>>();
        engine.GetSubsystem<Probe<SubsystemSlot::UI>>();
        engine.GetSubsystem<Probe<SubsystemSlot::ANIMATION>>();
        engine.GetSubsystem<Probe<SubsystemSlot::PHYSICS>>();
        engine.GetSubsystem<Probe<SubsystemSlot::INPUT>>();
        engine.Step();
    }
    // Reset after the block, when the engine and its probes are gone and none of them can write
    // through it.
    g_log = nullptr;
    std::vector<std::string> expected;
    // Phase is the outer loop and slot the inner one, so all seven slots finish a phase before the
    // next begins: 35 lines, from "input:input" to "end:service".
    for (const char* phase : {"input", "physics", "animate", "render", "end"})
        for (const char* slot : {"input", "physics", "animation", "ui", "render", "scenes", "service"})
            expected.push_back(std::string(phase) + ":" + slot);
    EXPECT_EQ(log, expected);
}

TEST(SubsystemOrder, TheEngineSubsystemsDeclareTheirSlots) {
    Engine engine;
    // Made in the order least like the frame's.
    engine.GetSubsystem<engine::SceneManager>();
    engine.GetSubsystem<engine::EventSystem>();  // makes the pointer input too
    engine.GetSubsystem<engine::AnimationSystem>();
    engine.GetSubsystem<engine::PhysicsWorld>();
    // Display and event system share the UI slot, so the order within one slot is checked as well.
    const std::vector<std::pair<std::string, SubsystemSlot>> expected = {
        {"pointer input", SubsystemSlot::INPUT}, {"physics", SubsystemSlot::PHYSICS},
        {"animation", SubsystemSlot::ANIMATION},
        {"display", SubsystemSlot::UI},          {"event system", SubsystemSlot::UI},
        {"scenes", SubsystemSlot::SCENES},
    };
    std::vector<std::pair<std::string, SubsystemSlot>> actual;
    // The casts turn each subsystem into a readable name. One that matches none becomes "other"
    // and fails the comparison, so an engine that makes a further subsystem here needs a new entry
    // in both lists.
    for (Subsystem* s : engine.SubsystemsInFrameOrder()) {
        std::string name = dynamic_cast<engine::PointerInput*>(s)    ? "pointer input"
                           : dynamic_cast<engine::PhysicsWorld*>(s)    ? "physics"
                           : dynamic_cast<engine::AnimationSystem*>(s) ? "animation"
                           : dynamic_cast<engine::Display*>(s)         ? "display"
                           : dynamic_cast<engine::EventSystem*>(s)     ? "event system"
                           : dynamic_cast<engine::SceneManager*>(s)    ? "scenes"
                                                                        : "other";
        actual.emplace_back(name, s->Slot());
    }
    EXPECT_EQ(actual, expected);
}

// Maker creates the probe in the middle of the input phase. The probe gets no input call for that
// frame, hence no "input:physics" line, but takes part from physics to the end of the same frame.
TEST(SubsystemOrder, ASubsystemMadeDuringAPhaseJoinsFromTheNextPhase) {
    std::vector<std::string> log;
    g_log = &log;
    struct Maker : Subsystem {
        explicit Maker(Engine&) {}
        SubsystemSlot Slot() const override { return SubsystemSlot::INPUT; }
        void OnInput(Engine& e) override { e.GetSubsystem<Probe<SubsystemSlot::PHYSICS>>(); }
    };
    {
        Engine engine;
        engine.GetTime().SetFixedDelta(1.0f / 60.0f);
        engine.GetSubsystem<Maker>();
        engine.Step();
    }
    g_log = nullptr;
    EXPECT_EQ(log, (std::vector<std::string>{"physics:physics", "animate:physics", "render:physics", "end:physics"}));
}

}  // namespace
