#pragma once
// CoreUIInterface: the scene component that hands the core UI service its
// canvas and the core pop-up templates (set in the scene data).

#include "core_framework/ui/core_ui.h"
#include "core_framework/utilities/base_behaviour.h"
#include "engine/content/resource_ref.h"
#include "engine/core/object.h"

namespace BRCore::UI {

class CoreUIInterface : public BRCore::BaseBehaviour, public CoreUI::IDelegate {
public:
    std::shared_ptr<const engine::Template> GetInfoPopUp() const override { return m_templateInfoPopUp.Get(); }
    std::shared_ptr<const engine::Template> GetForceConnectionPopUp() const override {
        return m_templateForceConnectionPopUp.Get();
    }
    engine::Canvas* GetCanvas() const override { return m_canvas.Get(); }
    // Stores the canvas, then raises OnCanvasChanged.
    void SetCanvas(engine::Canvas* canvas) override;
    // Keeps the object the canvas hangs under (its root) across scene loads.
    void SetCanvasToDontDestroy() override;
    std::shared_ptr<const engine::Template> GetIDFAPopUp() const override { return m_templateIDFA.Get(); }
    std::shared_ptr<const engine::Template> GetBrelvoIDFAPopUp() const override { return m_templateBrelvoIDFA.Get(); }

    void SetTemplates(engine::ResourceRef<engine::Template> info, engine::ResourceRef<engine::Template> forceConnection) {
        m_templateInfoPopUp = std::move(info);
        m_templateForceConnectionPopUp = std::move(forceConnection);
    }

    void Reflect(engine::Fields& fields) override;

private:
    engine::ResourceRef<engine::Template> m_templateInfoPopUp;
    engine::ResourceRef<engine::Template> m_templateForceConnectionPopUp;
    engine::ResourceRef<engine::Template> m_templateIDFA;
    engine::ResourceRef<engine::Template> m_templateBrelvoIDFA;
    engine::Ref<engine::Canvas> m_canvas;
};

}  // namespace BRCore::UI
