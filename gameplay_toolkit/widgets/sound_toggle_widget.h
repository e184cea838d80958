#pragma once
// SoundToggleWidget: one button for all sound. It shows m_on while music
// is enabled and m_off otherwise; a press sets music and sound effects both
// to the opposite of the music switch.

#include "core_framework/utilities/base_behaviour.h"
#include "engine/core/object.h"

namespace BRGameplay {

class SoundToggleWidget : public BRCore::BaseBehaviour {
public:
    void OnMusicTooglePressed();
    void SetVisuals(engine::SceneObject* on, engine::SceneObject* off);

    void OnCreated() override;
    void OnFirstFrame() override { Refresh(); }
    void Reflect(engine::Fields& fields) override;

private:
    void Refresh();
    engine::Ref<engine::SceneObject> m_on;
    engine::Ref<engine::SceneObject> m_off;
};

}  // namespace BRGameplay
