/*
 * Advances one engine's clocks and answers the static Time calls. BeginFrame clamps and scales the
 * raw delta, then adds it to game time and to the fixed-step accumulator. The static calls go
 * through CurrentTime to the bound engine and give neutral values when none is bound.
 */
#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

void FrameTime::BeginFrame(double unscaledDelta) {
    if (unscaledDelta < 0) unscaledDelta = 0;
    // Unscaled time takes the delta before the clamp: with the default maximum and scale 0.5, a 2
    // s hitch adds 2 s here but about 0.167 s to game time.
    m_unscaledDelta = static_cast<float>(unscaledDelta);
    m_unscaledTime += unscaledDelta;
    // A long hitch (a breakpoint, a slow load) must not fast-forward the game.
    const double clamped = std::min(unscaledDelta, static_cast<double>(m_maximumDelta));
    const double scaled = clamped * m_scale;
    m_delta = static_cast<float>(scaled);
    m_time += scaled;
    // Fed with scaled time, so at scale 0 it gains nothing.
    m_fixedAccumulator += scaled;
    ++m_frameCount;
}

namespace {
// Time's calls name no engine: the bound one answers (see Engine::Current).
const FrameTime* CurrentTime() {
    Engine* e = Engine::Current();
    return e ? &e->GetTime() : nullptr;
}
}  // namespace

float Time::Delta() { auto* t = CurrentTime(); return t ? t->Delta() : 0.0f; }
float Time::UnscaledDelta() { auto* t = CurrentTime(); return t ? t->UnscaledDelta() : 0.0f; }
float Time::FixedDelta() { auto* t = CurrentTime(); return t ? t->FixedDelta() : 0.02f; }
float Time::Scale() { auto* t = CurrentTime(); return t ? t->Scale() : 1.0f; }
void Time::SetScale(float scale) {
    if (Engine* e = Engine::Current()) e->GetTime().SetScale(scale);
}
double Time::SinceStart() { auto* t = CurrentTime(); return t ? t->SinceStart() : 0.0; }
double Time::UnscaledSinceStart() { auto* t = CurrentTime(); return t ? t->UnscaledSinceStart() : 0.0; }
double Time::SinceSceneLoad() { auto* t = CurrentTime(); return t ? t->SinceSceneLoad() : 0.0; }
int64_t Time::FrameCount() { auto* t = CurrentTime(); return t ? t->FrameCount() : 0; }

}  // namespace engine
