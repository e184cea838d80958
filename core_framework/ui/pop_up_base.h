#pragma once
// PopUpBase: base of every pop-up. A pop-up is made from a template as the
// last child (drawn on top) of the core canvas, counted while it lives, and
// closed with its "Outro" animator state when it has one: the closed
// callback runs and the object is destroyed once the outro has played, or
// at once without one. The live count and the PopupShown / PopupClosed
// notifications stay balanced: a pop-up is counted from a successful
// InitialisePopup until its destruction, and nothing else touches them. An
// instance that could not be made into a pop-up (no core canvas, no
// component of the asked type) is destroyed, never counted.
//
// Close runs once: later calls (a second tap, the back button during the
// outro) are ignored. When the outro cannot play (animator switched off,
// object inactive) the pop-up closes at once rather than staying up.
//
// The hardware back button closes a pop-up only while it is the one live
// pop-up and it allows it. A close button set in the template
// (m_closeButton) is bound to OnClosedPopUpPressed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core_framework/events/core_events.h"
#include "core_framework/ui/popup_schema.h"
#include "core_framework/ui/ui_animator.h"
#include "core_framework/utilities/base_behaviour.h"
#include "engine/content/template.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace engine {
class Button;
}

namespace BRCore::UI {

class PopUpBase : public BRCore::BaseBehaviour {
public:
    using Callback = std::function<void()>;

    static constexpr const char* ANIM_INTRO = "Intro";
    static constexpr const char* ANIM_OUTRO = "Outro";
    static constexpr const char* SOUND_BUTTON_POSITIVE = "ButtonPositive";
    static constexpr const char* SOUND_BUTTON_NEGATIVE = "ButtonNegative";
    static constexpr int CHANNEL_SFX = 2;

    // From a template loaded by resource path ("Prefabs/Popups/PopUpInfo").
    template <class T>
    static T* ShowPopup(std::string_view templateName, Callback closedCallback = {}) {
        return InitialisePopup<T>(MakeInstance(templateName), std::move(closedCallback));
    }
    // From a template object.
    template <class T>
    static T* ShowPopup(const engine::Template& templateObject, Callback closedCallback = {}) {
        return InitialisePopup<T>(MakeInstance(templateObject), std::move(closedCallback));
    }
    template <class T>
    static T* ShowPopup(const std::shared_ptr<const engine::Template>& templateObject, Callback closedCallback = {}) {
        if (!templateObject) return nullptr;
        return ShowPopup<T>(*templateObject, std::move(closedCallback));
    }

    // Places `instance` on the core canvas and makes it a counted pop-up;
    // none (and the instance destroyed) when that cannot be done.
    template <class T>
    static T* InitialisePopup(engine::SceneObject* instance, Callback closedCallback) {
        if (!PlaceOnCanvas(instance)) return nullptr;
        T* popup = instance->GetComponent<T>();
        if (!popup) {
            Discard(*instance, "has no component of the pop-up's type");
            return nullptr;
        }
        if (popup->IsCounted()) return popup;  // already a live pop-up: count it once
        CoreEvents::SendPopupShownEvent(*popup);
        popup->InitialiseBase(std::move(closedCallback));
        return popup;
    }

    void Close();
    // For the pop-up's own close button: records the close type "Close".
    void OnClosedPopUpPressed();
    void HandleBackPressed();
    void CreateSchema();
    IPopupSchema* GetSchema();

    virtual bool AllowHardBackButtonPress() const { return true; }

    bool IsClosing() const { return m_closing; }
    bool IsCounted() const { return m_counted; }
    UIAnimator* GetUIAnimator() const { return m_uiAnimator.Get(); }
    int AnalyticSchemaKey() const { return m_analyticSchemaKey; }

    static bool IsTherePopupActive() { return s_popupsActive > 0; }
    static int NumPopupsActive() { return s_popupsActive; }

    // Installed by the analytics layer (see popup_schema.h).
    static void SetSchemaFactory(PopupSchemaFactory factory);

    // The pop-up's full class name, used as the analytics pop-up type.
    std::string PopupTypeName() const;

    void OnCreated() override;
    void OnDestroyed() override;
    // Derived pop-ups list their own fields after these.
    void Reflect(engine::Fields& fields) override;

protected:
    void InitialiseBase(Callback closedCallback);
    // Plays one of the shared sounds on the sound-effect channel.
    static void PlaySharedSound(const char* sound);

    Callback m_closedcallback;
    engine::Ref<UIAnimator> m_uiAnimator;
    int m_analyticSchemaKey = -1;
    engine::Ref<engine::Button> m_closeButton;

private:
    static engine::SceneObject* MakeInstance(std::string_view templateName);
    static engine::SceneObject* MakeInstance(const engine::Template& templateObject);
    static bool PlaceOnCanvas(engine::SceneObject* instance);
    static void Discard(engine::SceneObject& instance, const char* why);
    void FinishClose();

    bool m_counted = false;
    bool m_closing = false;
    bool m_closeFinished = false;
    engine::EventToken m_backToken;

    static inline int s_popupsActive = 0;
};

}  // namespace BRCore::UI
