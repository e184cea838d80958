#pragma once
// CharacterBase: what every character of the oil field shares (the player
// derives from it): its back-pack, the hose it may carry, its animation
// states, the drilling sequence at an oil deposit and the pick-up of
// resource items it touches.
//
// Movement is blocked for separate reasons that do not release each other:
// until play starts (the intro), during the drilling sequence, and during
// each camera focus (several may overlap). The character may move only when
// no reason holds.
//
// Pick-up: a trigger contact with an object on the "ResourceItem" layer
// carrying a ResourceItem that can be picked up goes into the back-pack
// unless it is full; the bag bubble warns when that pick-up filled it.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/math/vector.h"
#include "game/player/pipeline_handle.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

namespace OilField {

class CharacterAnimator;
class CharacterBag;
class TextBubbleAnimator;

// An oil deposit the character drills: where to stand, and what to tell it.
class IDrillSite {
public:
    virtual ~IDrillSite() = default;
    virtual engine::Vector3 DrillPosition() const = 0;
    virtual void FinishedDrilling() = 0;
};

class CharacterBase : public engine::Component {
public:
    static constexpr float DRILL_LERP_TIME = 0.2f;
    static constexpr float DRILL_PUSH_BACK_DIST = 6.0f;
    static constexpr float DRILL_PUSH_BACK_DELAY = 0.3f;
    static constexpr float DRILL_PUSH_BACK_TIME = 0.5f;

    enum MoveBlock : unsigned { BLOCK_GAME_START = 1u, BLOCK_DRILLING = 2u, BLOCK_FOCUS = 4u };

    CharacterBag* GetBag() const;
    bool IsDrilling() const { return m_isDrilling; }
    bool HasPipeline() const { return m_pipeline.Get() != nullptr; }
    IPipelineHandle* Pipeline() const { return m_pipeline.Get(); }
    void TogglePipelineHolder(bool hasPipe);
    void StartDrilling(IDrillSite& drillingPoint);

    bool CanMove() const { return m_moveBlocks == 0 && m_focusCount == 0; }
    void BlockMovement(MoveBlock reason) { m_moveBlocks |= reason; }
    void AllowMovement(MoveBlock reason) { m_moveBlocks &= ~static_cast<unsigned>(reason); }
    engine::Rigidbody* Body() const { return m_rigidbody; }
    CharacterAnimator* Animator() const { return m_characterAnimator; }
    engine::Transform* Model() const { return m_model.Get(); }

    void Reflect(engine::Fields& fields) override;
    void OnCreated() override;
    void OnTriggerEnter(engine::Collider& other) override;

    virtual void StartOnEnter();
    virtual void IdleOnEnter();
    virtual void IdleOnUpdate() = 0;
    virtual void MovementOnEnter();
    virtual void MovementOnUpdate() = 0;
    virtual void MovementOnFixedUpdate() = 0;

protected:
    void BeginFocus() { ++m_focusCount; }
    void EndFocus() {
        if (m_focusCount > 0) --m_focusCount;
    }
    engine::Routine DrillSequence(IDrillSite* site, engine::Ref<engine::Component> siteOwner);

    engine::Ref<engine::Transform> m_model;
    engine::Ref<CharacterBag> m_bag;
    std::string m_playerSavingID;
    engine::Ref<engine::Transform> m_pipelinePoint;
    engine::Ref<engine::SceneObject> m_pipelineOil;
    engine::Ref<engine::SceneObject> m_pipelineElectric;
    engine::Ref<IPipelineHandle> m_pipeline;
    CharacterAnimator* m_characterAnimator = nullptr;
    engine::Rigidbody* m_rigidbody = nullptr;
    engine::Ref<TextBubbleAnimator> m_textBubbleBag;
    bool m_isDrilling = false;
    unsigned m_moveBlocks = BLOCK_GAME_START;
    int m_focusCount = 0;
};

}  // namespace OilField
