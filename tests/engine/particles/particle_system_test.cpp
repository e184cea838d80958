/*
 * Runs particle systems frame by frame inside a real engine and checks how many particles are
 * alive and when playing ends. A system goes from idle through Play to emitting, then to not
 * emitting but still playing while particles remain, and finally to stopped, where its stop action
 * takes effect.
 */
#include "engine/particles/particle_system.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace {

struct ParticleSystemTest : ::testing::Test {
    engine::Engine engine;
    // Each call makes a fresh object and leaves the system idle until Play. Emission of 60 per
    // second is one particle per 1/60 s frame, and a lifetime of 0.25 s is 15 frames.
    engine::ParticleSystem& Make() {
        auto& p = engine.CreateObject("puff").AddComponent<engine::ParticleSystem>();
        p.SetDuration(0.5f);
        p.SetEmissionRate(60);
        p.SetBurstCount(5);
        p.SetStartLifetime(0.25f);
        return p;
    }
};

TEST_F(ParticleSystemTest, EmitsForItsDurationThenFinishesWhenTheLastParticleDies) {
    auto& p = Make();
    EXPECT_FALSE(p.IsPlaying());
    p.Play();
    EXPECT_EQ(p.ParticleCount(), 5u) << "the burst comes first";
    engine.Step(30);  // 0.5 s: 30 more emitted, the older ones already gone
    EXPECT_FALSE(p.IsEmitting());
    EXPECT_TRUE(p.IsPlaying());
    EXPECT_GT(p.ParticleCount(), 5u);
    EXPECT_LT(p.ParticleCount(), 20u) << "lifetimes of a quarter second keep about 15 alive";
    // 20 frames are a third of a second, longer than the lifetime, so even the last particle
    // emitted is gone.
    engine.Step(20);
    EXPECT_FALSE(p.IsPlaying());
    EXPECT_EQ(p.ParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, StoppingLetsFinishOrClearsAndTheStopActionRuns) {
    struct Case {
        engine::ParticleStopBehaviour behaviour;
        engine::ParticleStopAction action;
        // A particle emitted just before Stop lives 15 more frames, and one frame is allowed on
        // top. Clearing must end playback within the Stop call itself, hence 0.
        int framesToStop;  // after Stop, until IsPlaying is false
    };
    const Case cases[] = {
        {engine::ParticleStopBehaviour::STOP_EMITTING, engine::ParticleStopAction::DESTROY, 16},
        {engine::ParticleStopBehaviour::STOP_EMITTING_AND_CLEAR, engine::ParticleStopAction::DESTROY, 0},
        {engine::ParticleStopBehaviour::STOP_EMITTING_AND_CLEAR, engine::ParticleStopAction::DISABLE, 0},
    };
    for (const Case& c : cases) {
        auto& p = Make();
        // The plain reference may dangle once the object is destroyed, so everything after Stop
        // goes through this handle, which turns false.
        engine::Ref<engine::ParticleSystem> alive(&p);
        p.SetLooping(true);
        p.SetStopAction(c.action);
        p.Play();
        // 60 frames are 1 s, two full durations, so a system that did not loop would have stopped
        // emitting by now.
        engine.Step(60);
        EXPECT_TRUE(p.IsEmitting()) << "a looping system keeps emitting";
        p.Stop(c.behaviour);
        int frames = 0;
        while (alive && alive->IsPlaying() && frames < 100) engine.Step(), ++frames;
        EXPECT_LE(frames, c.framesToStop);
        engine.Step();
        if (c.action == engine::ParticleStopAction::DESTROY) {
            EXPECT_FALSE(alive) << "destroyed once stopped";
        } else {
            ASSERT_TRUE(alive);
            EXPECT_EQ(alive->ParticleCount(), 0u);
            EXPECT_FALSE(alive->GetObject().ActiveSelf());
        }
    }
}

}  // namespace
