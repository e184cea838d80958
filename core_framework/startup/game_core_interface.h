#pragma once
// GameCoreInterface: hands the loading-screen template, set in the boot
// scene, to the load manager at start-up.

#include "engine/content/fields.h"
#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "engine/core/component.h"

namespace BRCore {

class GameCoreInterface : public engine::Component {
public:
    const engine::ResourceRef<engine::Template>& GetLoadingScreenTemplate() const { return m_loadingScreenTemplate; }
    void Reflect(engine::Fields& f) override { f("m_loadingScreenTemplate", m_loadingScreenTemplate); }

private:
    engine::ResourceRef<engine::Template> m_loadingScreenTemplate;
};

}  // namespace BRCore
