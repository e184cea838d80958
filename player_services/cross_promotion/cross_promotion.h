#pragma once
// The cross-promotion module without a promotion back end. The shells hold
// the templates and fields the scenes refer to and do nothing; the facade's
// cross-promotion calls answer at once. What stays live is the display's
// driver (finishes at once) and its small timer and button controllers,
// which work wherever a scene places them (BRXPromo).

#include <functional>
#include <string>

#include "core_framework/events/hub_event.h"
#include "core_framework/ui/pop_up_base.h"
#include "core_framework/utilities/base_behaviour.h"
#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Button;
class Image;
class TextLabel;
}  // namespace engine

namespace BRCrossPromotion {

class CrossPromotionInterface : public engine::Component {
public:
    void Reflect(engine::Fields& f) override;
    engine::ResourceRef<engine::Template> m_ambientTemplate;
    engine::ResourceRef<engine::Template> m_interstitialTemplate;
    engine::ResourceRef<engine::Template> m_bannerTemplate;
};

class CrossPromotion : public BRCore::BaseBehaviour {
public:
    struct VisualDependency {
        VisualDependency(bool show, engine::SceneObject* object) : show(show), object(object) {}
        bool show;
        engine::Ref<engine::SceneObject> object;
    };
    void Reflect(engine::Fields& f) override;
    engine::Ref<engine::Image> m_image;
    engine::Ref<engine::SceneObject> m_visualContainer;
    engine::Ref<engine::SceneObject> m_loadingSpinner;
};

class CrossPromotionAmbient : public CrossPromotion {};

class CrossPromotionBanner : public engine::Component {
public:
    void Reflect(engine::Fields& f) override;
    engine::Ref<CrossPromotion> m_crossPromotion;
    std::function<void()> m_playedCallback;
    std::function<void()> m_failCallback;
    static inline std::string s_bannerLocation;
};

class CrossPromotionInterstitialPopup : public BRCore::UI::PopUpBase {
public:
    void Reflect(engine::Fields& f) override;
    engine::Ref<engine::TextLabel> m_closeButtonTimerText;
    engine::Ref<engine::SceneObject> m_closeButtonIconObject;
    engine::Ref<engine::SceneObject> m_closeButtonTimerObject;
};

class CrossPromotionDisplay {};

}  // namespace BRCrossPromotion

namespace BRXPromo {

class XPromoEvents {
public:
    static inline BRCore::HubEvent<XPromoEvents> OnInterstitialAdStartedEvent;
    static inline BRCore::HubEvent<XPromoEvents> OnInterstitialAdFinishedEvent;
    static inline BRCore::HubEvent<XPromoEvents> OnInterstitialAdClickedEvent;
    static inline BRCore::HubEvent<XPromoEvents, std::string> OnInterstitialAdShowFailedEvent;
    static inline BRCore::HubEvent<XPromoEvents> OnRewardAdStartedEvent;
    static inline BRCore::HubEvent<XPromoEvents> OnRewardAdRewardedEvent;
    static inline BRCore::HubEvent<XPromoEvents, std::string, std::string> OnRewardAdShowFailedEvent;
    static inline BRCore::HubEvent<XPromoEvents> OnRewardAdSkippedEvent;
    static inline BRCore::HubEvent<XPromoEvents> OnRewardAdClickedEvent;
};

class XPromoDisplayDriverEvents {
public:
    static inline BRCore::HubEvent<XPromoDisplayDriverEvents> OnSkipButtonPressedEvent;
    static inline BRCore::HubEvent<XPromoDisplayDriverEvents> OnDurationTimerEndedEvent;
    static inline BRCore::HubEvent<XPromoDisplayDriverEvents> OnExitButtonPressedEvent;
    static inline BRCore::HubEvent<XPromoDisplayDriverEvents, bool> OnAudioButtonClickedEvent;
    static inline BRCore::HubEvent<XPromoDisplayDriverEvents> OnDebugShowIDsClickedEvent;
    static inline BRCore::HubEvent<XPromoDisplayDriverEvents> OnWebViewDestroyedEvent;
    static void SendSkipButtonPressedEvent() { OnSkipButtonPressedEvent.Send(); }
    static void SendDurationTimerEndedEvent() { OnDurationTimerEndedEvent.Send(); }
    static void SendExitButtonPressedEvent() { OnExitButtonPressedEvent.Send(); }
    static void SendAudioButtonClickedEvent(bool enabled) { OnAudioButtonClickedEvent.Send(enabled); }
};

// The display driver: with nothing to show, a display finishes at once.
class DisplayDriverManager {
public:
    using Callback = std::function<void()>;
    void InitializeCrossPromo() {}
    void DisplayCrossPromo(const std::string& adUniqueId, Callback failed, Callback skipped, Callback finished,
                           Callback clicked);
    bool IsReady() const { return true; }

private:
    Callback m_failed, m_clicked, m_skipped, m_finished;
};

// A countdown shown as whole seconds and a fill: while running, each frame
// takes the unscaled frame time off; the label shows floor((remaining + 1)
// mod 60) and the image's fill is remaining / full time. When the time is
// used up it stops, and (when both exist) the label goes and the button
// shows.
class BaseTimerCount : public engine::Component {
public:
    void StartTimer();
    void SetTotalTime(int seconds) { m_fullTime = static_cast<float>(seconds); }
    void EnableTimer(bool running) { m_startTime = running; }
    bool IsRunning() const { return m_startTime; }
    float TimeRemaining() const { return m_timeRemaining; }

    void OnFirstFrame() override;
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;

    engine::Ref<engine::SceneObject> m_timerSprite;
    engine::Ref<engine::SceneObject> m_timerText;
    engine::Ref<engine::SceneObject> m_button;
    float m_fullTime = 10;

protected:
    engine::Ref<engine::TextLabel> m_textComponent;
    engine::Ref<engine::Image> m_imageComponent;
    engine::Ref<engine::Button> m_buttonComponent;
    bool m_startTime = false;
    float m_timeRemaining = 0;
};

// The close button's countdown; the button raises OnExitButtonPressedEvent.
class CloseCounterController : public BaseTimerCount {
public:
    void OnFirstFrame() override;
    void OnClickExit() { XPromoDisplayDriverEvents::SendExitButtonPressedEvent(); }
};

// The skip button's countdown; the button raises OnSkipButtonPressedEvent.
class SkipCounterController : public BaseTimerCount {
public:
    void OnFirstFrame() override;
    void OnClickExit() { XPromoDisplayDriverEvents::SendSkipButtonPressedEvent(); }
};

// Runs down on unscaled time and raises OnDurationTimerEndedEvent at 0.
class DurationTimer : public engine::Component {
public:
    void StartTimer() {
        m_startTime = true;
        m_timeRemaining = m_fullTime;
    }
    void SetTotalTime(int seconds) { m_fullTime = static_cast<float>(seconds); }
    void EnableTimer(bool running) { m_startTime = running; }
    void OnUpdate() override;
    void Reflect(engine::Fields& f) override;
    float m_timeRemaining = 0;
    bool m_startTime = false;
    float m_fullTime = 10;
};

class InfoButtonController : public engine::Component {
public:
    // Flips the policy switch and shows the policy object exactly while it is on.
    void OpenPolicy();
    engine::SceneObject* GetPolicyClickButton() const { return m_policyClickButton.Get(); }
    void Reflect(engine::Fields& f) override;
    engine::Ref<engine::SceneObject> m_policyObject;
    engine::Ref<engine::SceneObject> m_policyClickButton;
    bool m_policyIsEnabled = false;
};

class AdAudioController : public engine::Component {
public:
    // Flips the sound switch, shows the matching icon and raises OnAudioButtonClickedEvent.
    void ToggleAudio();
    void Reflect(engine::Fields& f) override;
    engine::Ref<engine::SceneObject> m_AudioOnGB;
    engine::Ref<engine::SceneObject> m_AudioOffGB;
    bool m_isAudioEnabled = true;
};

}  // namespace BRXPromo
