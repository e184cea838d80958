#pragma once
// ParticleSystem: a burst or stream of short-lived particles (the build
// puff of a construction site, the player's despawn effect). It simulates
// positions, ages and counts every frame on scaled time; the renderer draws
// what is alive, and headless nothing is drawn.
//
//   Play(withChildren)   starts emitting from time 0 (the burst first);
//                        child systems play too unless told otherwise
//   Stop(behaviour)      STOP_EMITTING lets the living particles finish;
//                        STOP_EMITTING_AND_CLEAR removes them at once
//   IsPlaying            emitting, or particles still alive
//   m_stopAction         what happens once it has stopped playing by
//                        itself or through Stop: nothing, switch the object
//                        off, or destroy the object
//
// A system that is not looping stops emitting after m_duration seconds. The
// same seed gives the same particles, run after run.

#include <cstdint>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/math/colour.h"
#include "engine/math/vector.h"
#include "engine/platform/random.h"

namespace engine {

enum class ParticleStopBehaviour { STOP_EMITTING, STOP_EMITTING_AND_CLEAR };
enum class ParticleStopAction { NONE = 0, DISABLE = 1, DESTROY = 2 };

class ParticleSystem : public Component {
public:
    struct Particle {
        Vector3 position;  // world space
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
    };

    void Play(bool withChildren = true);
    void Stop(ParticleStopBehaviour behaviour = ParticleStopBehaviour::STOP_EMITTING, bool withChildren = true);
    bool IsPlaying() const { return m_playing; }
    bool IsEmitting() const { return m_emitting; }
    size_t ParticleCount() const { return m_particles.size(); }
    const std::vector<Particle>& Particles() const { return m_particles; }

    ParticleStopAction StopAction() const { return m_stopAction; }
    void SetStopAction(ParticleStopAction action) { m_stopAction = action; }
    float Duration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds > 0 ? seconds : 0; }
    void SetLooping(bool looping) { m_looping = looping; }
    void SetEmissionRate(float perSecond) { m_emissionRate = perSecond > 0 ? perSecond : 0; }
    void SetBurstCount(int count) { m_burstCount = count > 0 ? count : 0; }
    void SetStartLifetime(float seconds) { m_startLifetime = seconds > 0 ? seconds : 0; }
    void SetMaxParticles(int count) { m_maxParticles = count > 0 ? count : 0; }
    const Colour& StartColour() const { return m_startColour; }

    void Reflect(Fields& fields) override;
    void OnEnabled() override;
    void OnUpdate() override;

private:
    void Emit(int count);
    void Finished();

    float m_duration = 1.0f;
    bool m_looping = false;
    bool m_playOnAwake = false;
    float m_startLifetime = 1.0f;
    float m_startSpeed = 2.0f;
    float m_startSize = 0.2f;
    Colour m_startColour{1, 1, 1, 1};
    float m_gravityModifier = 0.0f;
    float m_emissionRate = 10.0f;
    int m_burstCount = 0;
    int m_maxParticles = 1000;
    ParticleStopAction m_stopAction = ParticleStopAction::NONE;
    uint32_t m_randomSeed = 1;

    std::vector<Particle> m_particles;
    Random m_random;
    float m_time = 0;
    float m_emitDebt = 0;
    bool m_playing = false;
    bool m_emitting = false;
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::ParticleStopAction> {
    static constexpr std::pair<engine::ParticleStopAction, std::string_view> VALUES[] = {
        {engine::ParticleStopAction::NONE, "NONE"},
        {engine::ParticleStopAction::DISABLE, "DISABLE"},
        {engine::ParticleStopAction::DESTROY, "DESTROY"},
    };
};
