/*
 * Tracks holders by address and closes the loading screen when the last one leaves. Initialise
 * builds the screen and puts the gate component on it; the gate registers itself from its own
 * OnFirstFrame, and from then on the list alone decides how long the screen lives.
 */
#include "core_framework/loading/br_load_manager.h"

#include <algorithm>

#include "core_framework/events/br_load_events.h"
#include "core_framework/facades/umbrella.h"
#include "core_framework/loading/br_load_game_settings.h"
#include "core_framework/startup/game_core_interface.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace BRGameCore {

void BRLoadManager::Initialise(BRCore::GameCoreInterface* gameCoreInterface, engine::SceneObject* canvasObject) {
    std::shared_ptr<const engine::Template> screen =
        gameCoreInterface ? gameCoreInterface->GetLoadingScreenTemplate().Get() : nullptr;
    if (screen && canvasObject) {
        engine::SceneObject* instance = engine::Instantiate(*screen, &canvasObject->GetTransform());
        if (instance) {
            m_loadScreen = engine::Ref<engine::SceneObject>(instance);
            instance->AddComponent<LoadGame::BRLoadGameSettings>();
            // Only roots are kept: keep the one the screen hangs under.
            engine::Transform* root = &instance->GetTransform();
            while (root->Parent()) root = root->Parent();
            instance->GetEngine().KeepAcrossSceneLoads(root->GetObject());
            return;
        }
    }
    if (auto* core = BRCore::Umbrella::Core()) core->TryShowIDFAPopUp({});
}

void BRLoadManager::AddObject(const engine::Object& object) {
    // The list owns nothing: an entry is a bare address that stays, and keeps the screen up, until
    // its holder unregisters.
    if (std::find(m_objectsRegistered.begin(), m_objectsRegistered.end(), &object) != m_objectsRegistered.end()) return;
    m_objectsRegistered.push_back(&object);
}

// With gate and splash registered, the first to leave takes the count from 2 to 1 and the screen
// stays; the second takes it to 0 and closes it. An unknown object returns before the check, so a
// repeated call raises no second closed event.
void BRLoadManager::UnregisterObject(const engine::Object& object) {
    auto it = std::find(m_objectsRegistered.begin(), m_objectsRegistered.end(), &object);
    if (it == m_objectsRegistered.end()) return;
    m_objectsRegistered.erase(it);
    CheckIfAllObjectsDone();
}

void BRLoadManager::CheckIfAllObjectsDone() {
    if (!m_objectsRegistered.empty()) return;
    if (engine::SceneObject* screen = m_loadScreen.Get()) screen->GetEngine().Destroy(*screen);
    // Cleared before the event, so a listener that asks for LoadScreen gets null.
    m_loadScreen = {};
    BRLoadEvents::SendLoadScreenClosedEvent();
}

}  // namespace BRGameCore
