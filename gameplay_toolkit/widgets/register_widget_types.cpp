/*
 * Binds a name string to each widget class in the content type registry, so that content can refer
 * to a component by name. It is one straight run of calls on the registry the caller passes in,
 * with no state kept here. A new widget that content must be able to name needs its header above
 * and a call in this function.
 */
#include "gameplay_toolkit/widgets/register_widget_types.h"

#include "engine/content/type_registry.h"
#include "gameplay_toolkit/widgets/camera_auto_fit.h"
#include "gameplay_toolkit/widgets/fade_widget.h"
#include "gameplay_toolkit/widgets/frame_counter_widget.h"
#include "gameplay_toolkit/widgets/in_game_rv_offered_analytics_button.h"
#include "gameplay_toolkit/widgets/on_screen_indicators.h"
#include "gameplay_toolkit/widgets/pop_up_full_screen_fade.h"
#include "gameplay_toolkit/widgets/small_behaviours.h"
#include "gameplay_toolkit/widgets/sound_toggle_widget.h"
#include "gameplay_toolkit/widgets/text_writer.h"
#include "gameplay_toolkit/widgets/timer_widget.h"

namespace BRGameplay {

void RegisterWidgetTypes(engine::TypeRegistry& registry) {
    // The strings are what content knows a type by, separate from the C++ class names they happen
    // to match. When a class is renamed, keep its string, or existing content that uses the old
    // name no longer finds the type.
    registry.RegisterComponent<FadeWidget>("FadeWidget");
    registry.RegisterComponent<PopUpFullScreenFade>("PopUpFullScreenFade");
    registry.RegisterComponent<OnScreenIndicators>("OnScreenIndicators");
    registry.RegisterComponent<TextWriter>("TextWriter");
    registry.RegisterComponent<TimerWidget>("TimerWidget");
    registry.RegisterComponent<FrameCounterWidget>("FrameCounterWidget");
    registry.RegisterComponent<CameraAutoFit>("CameraAutoFit");
    registry.RegisterComponent<SoundToggleWidget>("SoundToggleWidget");
    registry.RegisterComponent<InGameRVOfferedAnalyticsButton>("InGameRVOfferedAnalyticsButton");
    registry.RegisterComponent<KillMePlease>("KillMePlease");
    registry.RegisterComponent<TimeStopper>("TimeStopper");
    registry.RegisterComponent<ExecuteOnTrigger>("ExecuteOnTrigger");
    // This class adds nothing to ExecuteOnTrigger, but it needs its own entry because content can
    // name it separately.
    registry.RegisterComponent<ExecuteOnTrigger2D>("ExecuteOnTrigger2D");
    registry.RegisterComponent<EventPropagator>("EventPropagator");
    registry.RegisterComponent<DesktopApp>("DesktopApp");
    registry.RegisterComponent<HideCursor>("HideCursor");
    // This type, CameraDebugPageCreator and AndroidAdIcon have empty bodies; they are registered
    // so that scene data naming them still resolves.
    registry.RegisterComponent<MatchBoxCollider>("MatchBoxCollider");
    registry.RegisterComponent<CameraDebugPageCreator>("CameraDebugPageCreator");
    registry.RegisterComponent<AndroidAdIcon>("AndroidAdIcon");
}

}  // namespace BRGameplay
