#pragma once
// CanvasGroup fades and gates a whole branch of UI elements at once: its
// alpha multiplies into every graphic below it (and into nested groups),
// `interactable` off disables every control below it, and `blocksRaycasts`
// off lets pointers pass through the branch. `ignoreParentGroups` starts a
// fresh chain at this group.

#include "engine/animation/animated_property_target.h"
#include "engine/core/component.h"

namespace engine {

class CanvasGroup : public Component, public AnimatedPropertyTarget {
public:
    float Alpha() const { return m_alpha; }
    // Clamped to [0, 1].
    void SetAlpha(float alpha) { m_alpha = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }
    bool IgnoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool on) { m_ignoreParentGroups = on; }

    // What the chain of enabled groups at and above `object` allows.
    static float AlphaAt(const SceneObject& object);
    static bool InteractableAt(const SceneObject& object);
    static bool BlocksRaycastsAt(const SceneObject& object);

    // Clips drive "alpha".
    bool SetAnimatedProperty(std::string_view property, float value) override {
        if (property != "alpha") return false;
        SetAlpha(value);
        return true;
    }

    void Reflect(Fields& fields) override;

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine
