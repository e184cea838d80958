/*
 * Stores the line's points and derives its width and bounding box from them. LocalBounds asks
 * WidthAt for the width at each point and pads the box by the largest.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/transform.h"

namespace engine {

// A negative count is taken as 0 and empties the line.
void LineRenderer::SetPositionCount(int count) { m_positions.resize(static_cast<size_t>(std::max(0, count))); }

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index < 0 || index >= PositionCount()) return;
    m_positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= PositionCount()) return {};
    return m_positions[static_cast<size_t>(index)];
}

float LineRenderer::WidthAt(float share) const {
    const float shape = m_widthCurve.Length() == 0 ? 1.0f : m_widthCurve.Evaluate(std::clamp(share, 0.0f, 1.0f));
    return m_widthMultiplier * shape;
}

Bounds LineRenderer::LocalBounds() const {
    if (m_positions.empty()) return Bounds::FromCentreSize({}, {});
    const Transform& t = GetTransform();
    auto local = [&](const Vector3& p) { return m_useWorldSpace ? t.InverseTransformPoint(p) : p; };
    // Starting at the first point, not the origin, keeps a distant line's box from stretching back
    // to zero.
    Bounds box = Bounds::FromCentreSize(local(m_positions.front()), {});
    float widest = 0;
    for (size_t i = 0; i < m_positions.size(); ++i) {
        box.Encapsulate(local(m_positions[i]));
        // Three points get shares 0, 0.5 and 1; a lone point gets 0, which avoids dividing by
        // zero.
        const float share = m_positions.size() > 1 ? static_cast<float>(i) / static_cast<float>(m_positions.size() - 1) : 0.0f;
        widest = std::max(widest, WidthAt(share));
    }
    // Half the width goes on each side: a widest value of 0.1 moves every face out by 0.05.
    const Vector3 pad{widest, widest, widest};
    return Bounds::FromMinMax(box.Min() - pad * 0.5f, box.Max() + pad * 0.5f);
}

void LineRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("m_positions", m_positions);
    f("m_widthMultiplier", m_widthMultiplier);
    f("m_widthCurve", m_widthCurve);
    f("m_useWorldSpace", m_useWorldSpace);
    f("m_loop", m_loop);
}

}  // namespace engine
