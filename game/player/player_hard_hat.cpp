/*
 * Rebuilds the worn model from scratch through one method, run on the first frame and again at
 * each equip event.
 */
#include "game/player/player_hard_hat.h"

#include <string>

#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "gameplay_toolkit/cosmetics/cosmetic_manager.h"
#include "gameplay_toolkit/cosmetics/unlock_manager.h"

namespace OilField {

void PlayerHardHat::Reflect(engine::Fields& f) { f("m_defaultCap", m_defaultCap); }

void PlayerHardHat::OnCreated() {
    // The event's string is ignored: Wear asks the manager again, so both callers take the same
    // path.
    m_equippedToken = BRGameplay::UnlockManager::CosmeticEquipped.Add([this](std::string) { Wear(); }, *this);
}

void PlayerHardHat::OnDestroyed() {
    BRGameplay::UnlockManager::CosmeticEquipped.Remove(m_equippedToken);
    BaseBehaviour::OnDestroyed();
}

void PlayerHardHat::OnFirstFrame() { Wear(); }

void PlayerHardHat::Wear() {
    // The old model goes first, or it would stay in the scene beside the new one.
    if (engine::SceneObject* old = m_model.Get()) GetEngine().Destroy(*old);
    m_model = {};
    // Only the main scene's manager: the player never makes one.
    std::shared_ptr<const engine::Template> model;
    if (BRGameplay::CosmeticManager::Exist()) model = BRGameplay::CosmeticManager::Instance()->GetEquipped();
    if (model)
        if (engine::SceneObject* worn = engine::Instantiate(*model, &GetTransform()))
            m_model = engine::Ref<engine::SceneObject>(worn);
    // m_model is still empty if the manager, the template or the instance was absent, so the cap
    // returns in each case.
    if (engine::SceneObject* cap = m_defaultCap.Get()) cap->SetActive(!m_model);
}

}  // namespace OilField
