#pragma once
// The line that the spline and pattern drawers show: a copy of the given
// template under the owner when there is one (its line renderer, if it has
// one, is answered), else a new "LineRender" object under the owner with a
// fresh line renderer that takes the given material and width curve.

#include "engine/animation/animation_curve.h"
#include "engine/content/resource_ref.h"
#include "engine/render/material.h"

namespace engine {
class Component;
class LineRenderer;
}  // namespace engine

namespace BRGameplay {

engine::LineRenderer* MakeLine(engine::Component& owner, const engine::ResourceRef<engine::Template>& lineTemplate,
                               const engine::ResourceRef<engine::Material>& material,
                               const engine::AnimationCurve& widthCurve);

}  // namespace BRGameplay
