/*
 * Builds the line object in one of two ways, depending on whether a template is set, and gives
 * back its renderer or null.
 */
#include "gameplay_toolkit/paths/line_drawing.h"

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/line_renderer.h"

namespace BRGameplay {

engine::LineRenderer* MakeLine(engine::Component& owner, const engine::ResourceRef<engine::Template>& lineTemplate,
                               const engine::ResourceRef<engine::Material>& material,
                               const engine::AnimationCurve& widthCurve) {
    if (lineTemplate) {
        auto source = lineTemplate.Get();
        // A template that is set but gives no object ends in null; there is no fallback to a plain
        // line.
        if (!source) return nullptr;
        engine::SceneObject* copy = engine::Instantiate(*source, &owner.GetTransform());
        // The copy keeps its own look: material and width curve are not applied on this path.
        // Callers must check for null.
        return copy ? copy->GetComponent<engine::LineRenderer>() : nullptr;
    }
    engine::SceneObject& object = owner.GetEngine().CreateObject("LineRender", &owner.GetTransform());
    auto& line = object.AddComponent<engine::LineRenderer>();
    if (material) {
        if (auto m = material.Get()) line.SetSharedMaterial(m);
    }
    line.SetWidthCurve(widthCurve);
    return &line;
}

}  // namespace BRGameplay
