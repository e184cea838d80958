/*
 * Keeps a ground arrow under a followed transform and turns it towards the tutorial's next target.
 * The first frame picks the transform to follow and activates the arrow; each update then asks the
 * level's controller for a target and either hides the sprite or moves and turns this component's
 * own transform.
 */
#include "game/tutorial/player_ftue_arrow.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "game/events/hybrid_save_manager.h"
#include "game/tutorial/ftue_controller.h"

namespace OilField {

void PlayerFTUEArrow::OnFirstFrame() {
    if (HybridSaveManager::CurrentLevel() > 0) {
        m_isActive = false;
        GetObject().SetActive(false);
        return;
    }
    engine::Transform& own = GetTransform();
    if (engine::Transform* parent = own.Parent()) {
        // The parent is noted before the move below, which would otherwise lose it. Under the root
        // the arrow no longer follows by itself, so Turn copies the position.
        m_followTransform = engine::Ref<engine::Transform>(parent, parent->GetObject());
        engine::Transform& root = own.Root();
        if (&root != &own) own.SetParent(&root, true);
    }
    StartMovement();
}

void PlayerFTUEArrow::OnUpdate() {
    if (!m_isActive) {
        SetArrowShown(false);
        return;
    }
    // Fetched anew each frame, since the controller can go away with its stage.
    FTUEController* controller = FTUEController::GetLevelController();
    engine::Transform* target = controller ? controller->GetNextFtueItemTransform() : nullptr;
    if (!target) {
        SetArrowShown(false);
        return;
    }
    SetArrowShown(true);
    Turn(target->Position());
}

void PlayerFTUEArrow::Turn(const engine::Vector3& target) {
    engine::Transform& own = GetTransform();
    if (engine::Transform* follow = m_followTransform.Get())
        own.SetPosition(follow->Position() + engine::Vector3{0, GROUND_Y_OFFSET, 0});
    const engine::Vector3 position = own.Position();
    // Giving the target the arrow's height keeps the heading level: from (0, 0.075, 0) to a target
    // at (3, 5, 4) the difference is (3, 0, 4), normalised to (0.6, 0, 0.8).
    const engine::Vector3 direction = (engine::Vector3{target.x, position.y, target.z} - position).Normalised();
    if (direction.SqrLength() == 0) return;  // standing on the target: keep the heading
    const float dt = GetEngine().GetTime().Delta();
    // m_currentRotVel carries the smoothing speed from one frame to the next, so it must not be
    // reset here.
    const engine::Vector3 forward =
        engine::Vector3::SmoothDamp(own.Forward(), direction, m_currentRotVel, m_smoothing, dt);
    // Smoothing between opposite headings can pass close to zero length, which gives no direction;
    // the old heading then stays for that frame.
    if (forward.SqrLength() > 1e-8f) own.SetForward(forward);
}

void PlayerFTUEArrow::SetArrowShown(bool shown) {
    engine::SceneObject* arrow = m_spriteHolder.Get();
    if (arrow && arrow->ActiveSelf() != shown) arrow->SetActive(shown);
}

void PlayerFTUEArrow::Reflect(engine::Fields& f) {
    f("m_spriteHolder", m_spriteHolder);
    f("m_smoothing", m_smoothing);
    f("m_isActive", m_isActive);
    f("m_currentRotVel", m_currentRotVel);
    f("m_followTransform", m_followTransform);
}

}  // namespace OilField
