#pragma once
// PatternDrawer shows the straight moves of its object's pattern: on its
// first frame, one two-point line (start, end) per POSITION movement.

#include "engine/animation/animation_curve.h"
#include "engine/content/resource_ref.h"
#include "engine/core/component.h"
#include "engine/render/material.h"

namespace BRGameplay {

class PatternDrawer : public engine::Component {
public:
    void OnFirstFrame() override;
    void Reflect(engine::Fields& fields) override;

private:
    engine::ResourceRef<engine::Template> m_lineRenderTemplate;
    engine::ResourceRef<engine::Material> m_lineMat;
    engine::AnimationCurve m_lineCurve;
};

}  // namespace BRGameplay
