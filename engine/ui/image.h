#pragma once
// Image draws a sprite (a resource path) tinted by its colour. A filled
// image shows only a part of itself, for progress bars and timers: the
// fill amount (0..1) of its width, height or angle.

#include <memory>
#include <string>

#include "engine/render/pixel_image.h"
#include "engine/ui/graphic.h"

namespace engine {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
public:
    const std::string& Sprite() const { return m_sprite; }
    void SetSprite(std::string path) {
        m_sprite = std::move(path);
        SetMaterialDirty();
    }
    bool HasSprite() const { return !m_sprite.empty(); }
    // A picture made at run time (a downloaded banner); drawn in place of
    // the sprite while set.
    const std::shared_ptr<const PixelImage>& Picture() const { return m_picture; }
    void SetPicture(std::shared_ptr<const PixelImage> picture) {
        m_picture = std::move(picture);
        SetMaterialDirty();
    }

    ImageType Type() const { return m_type; }
    void SetType(ImageType t) { m_type = t; SetVerticesDirty(); }
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod m) { m_fillMethod = m; SetVerticesDirty(); }
    float FillAmount() const { return m_fillAmount; }
    // Clamped to [0, 1].
    void SetFillAmount(float amount);
    // Horizontal: false fills from the left; vertical: from the bottom.
    bool FillFromEnd() const { return m_fillFromEnd; }
    void SetFillFromEnd(bool on) { m_fillFromEnd = on; SetVerticesDirty(); }

    // A filled image shows the filled part only; a radial fill is drawn as
    // a fan of quads (one per started eighth), its last one cut at the angle.
    void PopulateMesh(std::vector<UIVertex>& out) const override;
    // Also "fillAmount".
    bool SetAnimatedProperty(std::string_view property, float value) override;
    void Reflect(Fields& fields) override;

private:
    std::string m_sprite;
    std::shared_ptr<const PixelImage> m_picture;
    ImageType m_type = ImageType::Simple;
    FillMethod m_fillMethod = FillMethod::Horizontal;
    float m_fillAmount = 1.0f;
    bool m_fillFromEnd = false;
};

}  // namespace engine
