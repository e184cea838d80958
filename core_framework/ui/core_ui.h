#pragma once
// CoreUI: the core UI service. It reaches the core canvas (the one pop-ups
// go on) and the core pop-up templates through the scene component that
// start-up hands it (CoreUIInterface), and shows the information pop-up.
// Without a delegate the canvas reads as none and everything else does
// nothing.

#include <memory>
#include <string>
#include <vector>

#include "core_framework/facades/service_modules.h"
#include "engine/content/template.h"

namespace engine {
class Canvas;
}

namespace BRCore::UI {

class CoreUI : public BRCore::ICoreUI {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual std::shared_ptr<const engine::Template> GetInfoPopUp() const = 0;
        virtual std::shared_ptr<const engine::Template> GetForceConnectionPopUp() const = 0;
        virtual engine::Canvas* GetCanvas() const = 0;
        virtual void SetCanvas(engine::Canvas* canvas) = 0;
        virtual void SetCanvasToDontDestroy() = 0;
        virtual std::shared_ptr<const engine::Template> GetIDFAPopUp() const = 0;
        virtual std::shared_ptr<const engine::Template> GetBrelvoIDFAPopUp() const = 0;
    };

    void Initialise(IDelegate* delegate) { m_delegate = delegate; }
    IDelegate* Delegate() const { return m_delegate; }

    void ShowPopUpInfo(Callback closedCallback, const std::string& overrideBodyText) override;
    void ShowInfoPopUp(Callback closedCallback, const std::string& overrideBodyText = {}) {
        ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
    }
    engine::Canvas* GetCanvas() const override;
    void SetCanvas(engine::Canvas* canvas) override;
    void SetCanvasDontDestroy() override;

private:
    IDelegate* m_delegate = nullptr;
    std::vector<std::string> m_buckets;  // kept for the record layout; unused
};

}  // namespace BRCore::UI
