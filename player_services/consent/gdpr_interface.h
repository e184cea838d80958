/*
 * Exposes two scene-configured resources through GDPRManager::IDelegate, so the manager can ask
 * for them without knowing this component; they are filled either by Reflect from content or by
 * Set from code.
 */
#pragma once
// GDPRInterface: the boot scene's component that hands the consent manager
// its data asset and pop-up template (set in the scene).

#include <memory>

#include "engine/content/fields.h"
#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "player_services/consent/gdpr_data.h"
#include "player_services/consent/gdpr_manager.h"

namespace BRGDPR {

class GDPRInterface : public engine::Component, public GDPRManager::IDelegate {
public:
    std::shared_ptr<const GDPRData> GetGDPRData() const override { return m_gdprData.Get(); }
    std::shared_ptr<const engine::Template> GetGDPRPopUpTemplate() const override { return m_gdprPopUpTemplate.Get(); }

    // Replaces both references together with objects the caller already holds; passing null for
    // one does not keep its earlier value.
    void Set(std::shared_ptr<GDPRData> data, std::shared_ptr<const engine::Template> popUp) {
        m_gdprData = engine::ResourceRef<GDPRData>(std::move(data));
        m_gdprPopUpTemplate = engine::ResourceRef<engine::Template>(std::move(popUp));
    }

    void Reflect(engine::Fields& f) override {
        // These strings are the keys in scene content, so renaming one also means changing the
        // scenes that use it.
        f("m_gdprData", m_gdprData);
        f("m_gdprPopUpTemplate", m_gdprPopUpTemplate);
    }

private:
    engine::ResourceRef<GDPRData> m_gdprData;
    engine::ResourceRef<engine::Template> m_gdprPopUpTemplate;
};

}  // namespace BRGDPR
