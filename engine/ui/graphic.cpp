/*
 * Builds vertex lists for plain and partly filled elements, folds canvas-group settings up the
 * hierarchy, applies animated values and strips markup from label text. The three CanvasGroup
 * queries share one upward walk and differ only in how they combine what it finds. Setters change
 * a field and mark the vertices dirty; geometry is computed only when PopulateMesh is called,
 * which appends to the caller's vector without clearing it. Vertices carry the element's own
 * colour, so the alpha of the groups has to be taken from EffectiveAlpha.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace engine {

namespace {
// Visits enabled groups from the object itself up to the root. A disabled group neither
// contributes nor ends the walk.
template <class F>
void ForEachGroup(const SceneObject& object, F&& f) {
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->GetObject().GetComponents<CanvasGroup>()) {
            if (!g->Enabled()) continue;
            f(*g);
            stop = stop || g->IgnoreParentGroups();
        }
        // Tested after the inner loop, so a group that ignores its parents still lets the other
        // groups on the same object count.
        if (stop) return;
    }
}

// UVs are measured against the full rectangle r, not the quad, so a partial fill crops the picture
// instead of squeezing it: the left 30% of r gets u from 0 to 0.3. A zero-sized side yields 0
// rather than a division by zero.
void PushQuad(std::vector<UIVertex>& out, float x0, float y0, float x1, float y1, const Colour& c, const Rect& r) {
    auto uv = [&](float x, float y) {
        return Vector2{r.width != 0 ? (x - r.x) / r.width : 0, r.height != 0 ? (y - r.y) / r.height : 0};
    };
    out.push_back({{x0, y0}, c, uv(x0, y0)});
    out.push_back({{x0, y1}, c, uv(x0, y1)});
    out.push_back({{x1, y1}, c, uv(x1, y1)});
    out.push_back({{x1, y0}, c, uv(x1, y0)});
}
}  // namespace

// Alphas multiply, so nested groups of 0.5 and 0.5 give 0.25; with no group the result is 1.
float CanvasGroup::AlphaAt(const SceneObject& object) {
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.Alpha(); });
    return a;
}

// One enabled group that says no is enough to switch off everything below it, up to where the walk
// stops.
bool CanvasGroup::InteractableAt(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.Interactable(); });
    return on;
}

bool CanvasGroup::BlocksRaycastsAt(const SceneObject& object) {
    bool on = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { on = on && g.BlocksRaycasts(); });
    return on;
}

// ---- Graphic ----

void Graphic::OnCreated() {
    // Added on creation because the mesh code takes its rectangle from this component and draws
    // nothing without it.
    if (!GetObject().GetComponent<RectTransform>()) GetObject().AddComponent<RectTransform>();
}

bool Graphic::SetAnimatedProperty(std::string_view property, float value) {
    float* channel = property == "colour.r"   ? &m_colour.r
                     : property == "colour.g" ? &m_colour.g
                     : property == "colour.b" ? &m_colour.b
                     : property == "colour.a" ? &m_colour.a
                                              : nullptr;
    // False means the name is unknown here; an unchanged value below still returns true, as the
    // property was recognised.
    if (!channel) return false;
    if (*channel == value) return true;  // spares a mesh rebuild
    *channel = value;
    SetVerticesDirty();
    return true;
}

bool Image::SetAnimatedProperty(std::string_view property, float value) {
    // Names other than the fill fall through to the base, so colour channels stay animatable on
    // images.
    if (property != "fillAmount") return Graphic::SetAnimatedProperty(property, value);
    SetFillAmount(value);
    return true;
}

float Graphic::EffectiveAlpha() const { return m_colour.a * CanvasGroup::AlphaAt(GetObject()); }

RectTransform* Graphic::GetRectTransform() const { return GetObject().GetComponent<RectTransform>(); }
Canvas* Graphic::GetCanvas() const { return GetObject().GetComponentInParent<Canvas>(true); }

void Graphic::PopulateMesh(std::vector<UIVertex>& out) const {
    const RectTransform* rt = GetRectTransform();
    if (!rt) return;
    const Rect r = rt->LocalRect();
    PushQuad(out, r.XMin(), r.YMin(), r.XMax(), r.YMax(), m_colour, r);
}

// ---- Image ----

void Image::SetFillAmount(float amount) {
    // NaN is caught first because std::clamp would let it through, and the radial fill later
    // converts a value derived from it to int.
    m_fillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    SetVerticesDirty();
}

void Image::PopulateMesh(std::vector<UIVertex>& out) const {
    if (m_type == ImageType::Simple) {
        Graphic::PopulateMesh(out);
        return;
    }
    const RectTransform* rt = GetRectTransform();
    // An empty fill adds no vertices, which also guarantees the radial case at least one step.
    if (!rt || m_fillAmount <= 0.0f) return;
    const Rect r = rt->LocalRect();
    switch (m_fillMethod) {
    case FillMethod::Horizontal: {
        const float w = r.width * m_fillAmount;
        if (m_fillFromEnd) PushQuad(out, r.XMax() - w, r.YMin(), r.XMax(), r.YMax(), m_colour, r);
        else PushQuad(out, r.XMin(), r.YMin(), r.XMin() + w, r.YMax(), m_colour, r);
        break;
    }
    case FillMethod::Vertical: {
        const float h = r.height * m_fillAmount;
        if (m_fillFromEnd) PushQuad(out, r.XMin(), r.YMax() - h, r.XMax(), r.YMax(), m_colour, r);
        else PushQuad(out, r.XMin(), r.YMin(), r.XMax(), r.YMin() + h, m_colour, r);
        break;
    }
    case FillMethod::Radial360: {
        // Clockwise from the top, as a fan of degenerate quads from the centre.
        const Vector2 c = r.Centre();
        const float total = m_fillAmount * 2.0f * Mathf::PI;
        // An amount of 0.3 gives ceil(2.4) = 3 steps, and its 108 degrees are split evenly into 36
        // each; a full circle gives 8 steps of 45.
        const int steps = static_cast<int>(std::ceil(m_fillAmount * 8.0f));
        auto edge = [&](float angle) {
            // Point on the rectangle's border in direction `angle` (0 = up, clockwise).
            const float dx = std::sin(angle), dy = std::cos(angle);
            // Distance along the ray to the vertical sides, then to the horizontal ones; the
            // nearer is the border. A ray parallel to a pair of sides gets a huge distance so that
            // the other pair decides: in a 100 by 50 rectangle, angle 0 gives min(1e30, 25), a
            // point 25 above the centre.
            const float sx = dx != 0 ? (r.width * 0.5f) / std::abs(dx) : 1e30f;
            const float sy = dy != 0 ? (r.height * 0.5f) / std::abs(dy) : 1e30f;
            const float s = std::min(sx, sy);
            return Vector2{c.x + dx * s, c.y + dy * s};
        };
        for (int i = 0; i < steps; ++i) {
            const float a0 = total * i / steps, a1 = total * (i + 1) / steps;
            const Vector2 p0 = edge(a0), p1 = edge(a1);
            auto uv = [&](Vector2 p) {
                return Vector2{r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0};
            };
            out.push_back({c, m_colour, uv(c)});
            out.push_back({p0, m_colour, uv(p0)});
            out.push_back({p1, m_colour, uv(p1)});
            // The centre is repeated to keep four vertices per quad, as the mesh format expects;
            // the visible shape is a triangle.
            out.push_back({c, m_colour, uv(c)});
        }
        break;
    }
    }
}

// ---- TextLabel ----

std::string TextLabel::PlainText() const {
    // Removes recognised tags only. Unknown tags and a '<' that is never closed stay as literal
    // text, and names are matched case-sensitively.
    if (!m_richText) return m_text;
    std::string out;
    out.reserve(m_text.size());
    for (size_t i = 0; i < m_text.size(); ++i) {
        if (m_text[i] == '<') {
            const size_t close = m_text.find('>', i);
            if (close != std::string::npos) {
                const std::string_view tag(m_text.data() + i + 1, close - i - 1);
                std::string_view name = tag;
                // Reduces the tag to its bare name, so "/b" becomes "b" and "color=red" becomes
                // "color".
                if (!name.empty() && name[0] == '/') name.remove_prefix(1);
                const size_t cut = name.find_first_of("= ");
                if (cut != std::string_view::npos) name = name.substr(0, cut);
                static constexpr std::string_view KNOWN[] = {"b", "i", "u", "s", "color", "size", "material", "quad"};
                bool known = false;
                for (auto k : KNOWN) known = known || name == k;
                if (known) {
                    // Jumps to the '>' and lets the loop's increment step past it.
                    i = close;
                    continue;
                }
            }
        }
        // For an unknown tag only the '<' is copied and scanning resumes right behind it, so
        // "<x<b>hi" becomes "<xhi".
        out.push_back(m_text[i]);
    }
    return out;
}

}  // namespace engine
