/*
 * Builds pop-ups from templates under the core canvas, counts them while they live and closes
 * them. ShowPopup goes through MakeInstance, PlaceOnCanvas and InitialiseBase in turn; Close ends
 * in FinishClose, at once or after the outro, and the destruction it asks for leads to
 * OnDestroyed. The live count is static and shared by all pop-ups, so the step up in
 * InitialiseBase and the step down in OnDestroyed are paired through m_counted. The analytics
 * record is optional and is fetched again by its key at each use.
 */
#include "core_framework/ui/pop_up_base.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "core_framework/events/ui_events.h"
#include "core_framework/facades/umbrella.h"
#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/core/engine.h"
#include "engine/content/fields.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"

namespace BRCore::UI {

namespace {
PopupSchemaFactory& SchemaFactory() {
    // Built on first use, so the factory can be set whatever order the static objects of other
    // files start in.
    static PopupSchemaFactory factory;
    return factory;
}

engine::Canvas* CoreCanvas() {
    Umbrella::CoreAccess* core = Umbrella::Core();
    return core ? core->GetCanvas() : nullptr;
}

IAnalyticsManager* Analytics() {
    Umbrella::AnalyticsAccess* access = Umbrella::Analytics();
    return access ? access->Manager() : nullptr;
}
}  // namespace

void PopUpBase::SetSchemaFactory(PopupSchemaFactory factory) { SchemaFactory() = std::move(factory); }

engine::SceneObject* PopUpBase::MakeInstance(std::string_view templateName) {
    engine::Canvas* canvas = CoreCanvas();
    if (!canvas) {
        engine::Log::Warning("Pop-up \"" + std::string(templateName) + "\" not shown: there is no core canvas");
        return nullptr;
    }
    std::shared_ptr<const engine::Template> t = engine::Resources::LoadTemplate(templateName);
    if (!t) return nullptr;  // the loader has logged why
    return engine::Instantiate(*t, &canvas->GetTransform(), false);
}

engine::SceneObject* PopUpBase::MakeInstance(const engine::Template& templateObject) {
    engine::Canvas* canvas = CoreCanvas();
    if (!canvas) {
        engine::Log::Warning("Pop-up \"" + templateObject.Path() + "\" not shown: there is no core canvas");
        return nullptr;
    }
    return engine::Instantiate(templateObject, &canvas->GetTransform(), false);
}

void PopUpBase::Discard(engine::SceneObject& instance, const char* why) {
    engine::Log::Warning("Pop-up \"" + instance.Name() + "\" not shown: it " + why);
    instance.GetEngine().Destroy(instance);
}

bool PopUpBase::PlaceOnCanvas(engine::SceneObject* instance) {
    if (!instance) return false;
    engine::Canvas* canvas = CoreCanvas();
    if (!canvas) {
        Discard(*instance, "has no core canvas to go on");
        return false;
    }
    engine::Transform& t = instance->GetTransform();
    // An instance from MakeInstance already sits under the canvas; this moves one that a caller
    // handed straight to InitialisePopup. It then goes last in either case, to be drawn on top.
    if (t.Parent() != &canvas->GetTransform()) t.SetParent(&canvas->GetTransform(), false);
    t.SetAsLastSibling();
    return true;
}

void PopUpBase::InitialiseBase(Callback closedCallback) {
    m_closedcallback = std::move(closedCallback);
    m_counted = true;
    // The count rises before the event goes out, so the number sent includes this pop-up: the
    // first one sends 1.
    ++s_popupsActive;
    m_uiAnimator = engine::Ref<UIAnimator>(GetComponent<UIAnimator>());
    UIEvents::SendPopUpShownEvent(s_popupsActive);
    m_backToken = CoreEvents::SystemBackPressed.Add([this] { HandleBackPressed(); }, *this);
}

void PopUpBase::PlaySharedSound(const char* sound) {
    if (Umbrella::AudioAccess* audio = Umbrella::Audio())
        audio->PlaySFX(sound, 0.0f, true, false, {}, CHANNEL_SFX, 1.0f);
}

void PopUpBase::Close() {
    if (m_closing) return;
    m_closing = true;
    PlaySharedSound(SOUND_BUTTON_NEGATIVE);

    bool waitingForOutro = false;
    if (UIAnimator* animator = m_uiAnimator.Get(); animator && animator->HasAnimationStateWithName(ANIM_OUTRO)) {
        // The outro may outlast the pop-up, for instance when its scene goes away, so the callback
        // holds a Ref and checks it instead of capturing this.
        engine::Ref<PopUpBase> self(this);
        waitingForOutro = animator->PlayAnimation(ANIM_OUTRO, [self] {
            if (PopUpBase* popup = self.Get()) popup->FinishClose();
        });
    }
    if (!waitingForOutro) FinishClose();

    if (m_analyticSchemaKey >= 0 && GetSchema()) {
        if (IAnalyticsManager* analytics = Analytics()) analytics->CloseEvent(SchemaFactory().type, m_analyticSchemaKey);
    }
}

void PopUpBase::FinishClose() {
    // Both the outro's callback and Close itself can arrive here; the flag lets only the first one
    // through, so the closed callback cannot run twice.
    if (m_closeFinished) return;
    m_closeFinished = true;
    // The callback is moved to a local before it runs, so the member is already empty if the
    // callback comes back to this pop-up. It runs before Destroy is asked for.
    Callback callback = std::move(m_closedcallback);
    m_closedcallback = nullptr;
    if (callback) callback();
    GetEngine().Destroy(GetObject());
}

void PopUpBase::OnClosedPopUpPressed() {
    // The close type has to be set before Close, which closes the analytics event. A type that was
    // already recorded is kept.
    if (IPopupSchema* schema = GetSchema(); schema && !schema->HasCloseType()) schema->SetCloseType("Close");
    Close();
}

void PopUpBase::HandleBackPressed() {
    // With two pop-ups up the count is 2, so neither reacts and one press cannot close both.
    if (s_popupsActive == 1 && AllowHardBackButtonPress()) Close();
}

std::string PopUpBase::PopupTypeName() const {
    // typeid on a polymorphic object gives the derived class, so a settings pop-up yields
    // BRUserInterface::PopUpSettings. If demangling fails the raw name is used.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : mangled;
    // The demangler allocates its result with malloc, so it is freed here once copied; freeing
    // null does nothing.
    std::free(demangled);
    return name;
}

void PopUpBase::CreateSchema() {
    // A key of 0 or more means a record exists, so repeated calls add no second one.
    if (m_analyticSchemaKey >= 0) return;
    const PopupSchemaFactory& factory = SchemaFactory();
    IAnalyticsManager* analytics = Analytics();
    if (!factory || !analytics) return;
    std::shared_ptr<IPopupSchema> record = factory.make();
    if (!record) return;
    record->SetPopupType(PopupTypeName());
    m_analyticSchemaKey = analytics->AddEventWithKey(record);
}

IPopupSchema* PopUpBase::GetSchema() {
    if (m_analyticSchemaKey < 0) return nullptr;
    const PopupSchemaFactory& factory = SchemaFactory();
    IAnalyticsManager* analytics = Analytics();
    if (!factory || !analytics) return nullptr;
    // The maker is copied into the lambda, which therefore does not depend on the shared factory
    // staying the same.
    auto make = factory.make;
    IAnalyticsEvent* e = analytics->GetOrJoinEvent(factory.type, m_analyticSchemaKey,
                                                   [make]() -> std::shared_ptr<IAnalyticsEvent> { return make(); });
    auto* schema = dynamic_cast<IPopupSchema*>(e);
    // A record made by the lambda has no type yet, as only CreateSchema sets one, so the type is
    // written at each fetch.
    if (schema) schema->SetPopupType(PopupTypeName());
    return schema;
}

void PopUpBase::OnCreated() {
    if (engine::Button* button = m_closeButton.Get())
        button->onClick.Add([this] { OnClosedPopUpPressed(); }, *this);
}

void PopUpBase::Reflect(engine::Fields& f) { f("m_closeButton", m_closeButton); }

void PopUpBase::OnDestroyed() {
    BaseBehaviour::OnDestroyed();  // cancels the image requests first
    // An instance discarded before InitialiseBase was never counted, so it sends no closed events
    // and leaves the count alone.
    if (m_counted) {
        m_counted = false;
        // This event goes out before the count drops, so its listeners still see this pop-up in
        // NumPopupsActive; the UI event below carries the lowered number, 0 for the last one.
        CoreEvents::SendPopupClosedEvent(*this);
        --s_popupsActive;
        UIEvents::SendPopUpClosedEvent(s_popupsActive);
    }
    CoreEvents::SystemBackPressed.Remove(m_backToken);
}

}  // namespace BRCore::UI
