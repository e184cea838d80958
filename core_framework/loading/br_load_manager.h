#pragma once
// BRLoadManager: keeps a loading screen over everything while any
// registered object still holds it.
//
// Initialise instantiates the loading-screen template of the game-core
// interface under the core canvas's object, adds the load gate to it and
// keeps it across scene loads. Without template or canvas there is no
// screen (the tracking prompt is asked for instead), but registration works
// the same and LoadScreenClosedEvent is still raised when the last holder
// leaves. An object registered twice is held once.

#include <vector>

#include "core_framework/facades/service_modules.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace BRCore {
class GameCoreInterface;
}

namespace BRGameCore {

class BRLoadManager : public BRCore::ILoadManager {
public:
    void Initialise(BRCore::GameCoreInterface* gameCoreInterface, engine::SceneObject* canvasObject);

    void AddObject(const engine::Object& object) override;
    void UnregisterObject(const engine::Object& object) override;
    void CheckIfAllObjectsDone();

    engine::SceneObject* LoadScreen() const { return m_loadScreen.Get(); }
    size_t RegisteredCount() const { return m_objectsRegistered.size(); }

private:
    std::vector<const engine::Object*> m_objectsRegistered;
    engine::Ref<engine::SceneObject> m_loadScreen;
};

}  // namespace BRGameCore
