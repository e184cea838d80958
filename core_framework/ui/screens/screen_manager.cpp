/*
 * Keeps the stack of full-screen views, with the last entry as the current one. Make builds a
 * screen on the root canvas, then Push, Replace or ReplaceAtLevel changes the stack, and
 * DoScreenSwap hides the old screen, shows the new one and destroys what was queued in
 * m_screensToDestory. SetRootCanvas has to come first, since Make fails without a canvas. A failed
 * Make gives null, and the stack is then left untouched, so the current screen stays. Entries are
 * references that can go dead, so Compact runs before each change.
 */
#include "core_framework/ui/screens/screen_manager.h"

#include "core_framework/ui/pop_up_base.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/content/resources.h"
#include "engine/platform/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace BRUserInterface {

namespace {

// A screen made while pop-ups are open on its canvas goes in under the
// lowest of them: a pop-up stays over every screen, and takes the taps,
// until it closes.
void PlaceUnderOpenPopUps(engine::Transform& screen) {
    const engine::Transform* parent = screen.Parent();
    if (!parent) return;
    // Children are walked from the lowest up, so the first pop-up met is the lowest. With children
    // A, P1, P2 and the new screen last, the screen takes index 1 and the order becomes A, screen,
    // P1, P2.
    for (const engine::Transform* sibling : parent->Children()) {
        if (sibling == &screen) return;  // nothing open below it
        if (sibling->GetObject().GetComponent<BRCore::UI::PopUpBase>()) {
            screen.SetSiblingIndex(sibling->SiblingIndex());
            return;
        }
    }
}

}  // namespace

void Screen::OnBackPressed() {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->PopScreen();
}

void Screen::OnBlackClicked() {
    if (ScreenManager* manager = ScreenManager::Instance()) manager->PopScreen();
}

void Screen::OnCreated() {
    // The lambdas call virtual methods, so a derived screen's override runs without binding again.
    if (engine::Button* back = m_backButton.Get()) back->onClick.Add([this] { OnBackPressed(); }, *this);
    if (engine::Button* black = m_blackButton.Get()) black->onClick.Add([this] { OnBlackClicked(); }, *this);
}

void Screen::Reflect(engine::Fields& f) {
    f("m_backButton", m_backButton);
    f("m_blackButton", m_blackButton);
}

void ScreenManager::SetRootCanvas(engine::Canvas* canvas) { m_canvas = engine::Ref<engine::Canvas>(canvas); }

engine::Vector2 ScreenManager::GetCanvasRefResolution() const {
    engine::Canvas* c = m_canvas.Get();
    // This is the canvas's reference resolution, while GetCanvasResolution gives the present size
    // of its rectangle. Both give a default vector when no canvas is set.
    return c ? c->ReferenceResolution() : engine::Vector2{};
}

engine::Vector2 ScreenManager::GetCanvasResolution() const {
    engine::Canvas* c = m_canvas.Get();
    return c ? c->GetRectTransform().Size() : engine::Vector2{};
}

const Screen* ScreenManager::GetScreenModel(std::string_view templatePath) {
    // A model is made once per path and shared, so callers asking for the same path get the same
    // object. An entry whose model has been destroyed does not match, and the template is loaded
    // again.
    for (const auto& [path, model] : m_models)
        if (path == templatePath && model) return model.Get();
    std::shared_ptr<const engine::Template> loaded = engine::Resources::LoadTemplate(templatePath);
    if (!loaded) return nullptr;  // the loader logged why
    if (!m_modelHolder) {
        // Inactive before anything goes under it: what is built there stays
        // inactive in the hierarchy, so its creation hooks never run.
        engine::SceneObject& holder = GetEngine().CreateObject("ScreenModels", &GetTransform());
        holder.SetActive(false);
        m_modelHolder = engine::Ref<engine::SceneObject>(&holder);
    }
    engine::SceneObject* object = engine::Instantiate(*loaded, &m_modelHolder->GetTransform(), false);
    if (!object) return nullptr;
    Screen* screen = object->GetComponent<Screen>();
    if (!screen) {
        engine::Log::Warning("Screen model \"" + loaded->Path() + "\" not made: its template has no Screen");
        // Without this the useless object would stay under the holder, and each further call would
        // add another.
        GetEngine().Destroy(*object);
        return nullptr;
    }
    // Dead entries go before the new one is added, so a path whose model died and was made again
    // is listed once.
    std::erase_if(m_models, [](const auto& entry) { return !entry.second; });
    m_models.emplace_back(std::string(templatePath), engine::Ref<Screen>(screen));
    return screen;
}

void ScreenManager::Compact() {
    // A screen can be destroyed without going through this class. The second test catches one
    // whose destruction has begun while its reference still resolves.
    std::erase_if(m_screenStack, [](const engine::Ref<Screen>& s) { return !s || s->IsBeingDestroyed(); });
}

std::vector<Screen*> ScreenManager::GetScreenStack() const {
    std::vector<Screen*> out;
    for (const auto& s : m_screenStack)
        if (s && !s->IsBeingDestroyed()) out.push_back(s.Get());
    return out;
}

Screen* ScreenManager::GetCurrentScreen() const {
    // Searched from the top down, so a dead top entry uncovers the nearest live screen below it.
    for (auto it = m_screenStack.rbegin(); it != m_screenStack.rend(); ++it)
        if (*it && !(*it)->IsBeingDestroyed()) return it->Get();
    return nullptr;
}

Screen* ScreenManager::Make(const engine::Template* screenTemplate, std::string_view path) {
    engine::Canvas* canvas = m_canvas.Get();
    if (!canvas) {
        engine::Log::Warning("Screen \"" + std::string(path) + "\" not shown: no root canvas set");
        return nullptr;
    }
    // Declared outside the block so that a loaded template stays alive until Instantiate has used
    // it; screenTemplate is only a plain pointer into it.
    std::shared_ptr<const engine::Template> loaded;
    if (!screenTemplate) {
        loaded = engine::Resources::LoadTemplate(path);
        screenTemplate = loaded.get();
        if (!screenTemplate) return nullptr;  // the loader logged why
    }
    engine::SceneObject* object = engine::Instantiate(*screenTemplate, &canvas->GetTransform(), false);
    if (!object) return nullptr;
    Screen* screen = object->GetComponent<Screen>();
    if (!screen) {
        engine::Log::Warning("Screen \"" + screenTemplate->Path() + "\" not shown: its template has no Screen");
        // The object is already on the canvas, so it must be destroyed or it would stay there
        // outside the stack.
        GetEngine().Destroy(*object);
        return nullptr;
    }
    PlaceUnderOpenPopUps(object->GetTransform());
    return screen;
}

void ScreenManager::DoScreenSwap(Screen* previous, Screen* next) {
    // The old screen is hidden before the new one is shown, so the two are not active together.
    // Either may be null: the first push has no previous screen, and popping the last one has no
    // next.
    if (previous) previous->GetObject().SetActive(false);
    if (next) next->GetObject().SetActive(true);
    // The queue is moved to a local first, so a screen queued while these are destroyed goes into
    // the member and does not disturb the loop. The clear makes the moved-from vector surely
    // empty.
    std::vector<engine::Ref<Screen>> doomed = std::move(m_screensToDestory);
    m_screensToDestory.clear();
    for (auto& s : doomed)
        if (Screen* screen = s.Get()) GetEngine().Destroy(screen->GetObject());
}

Screen* ScreenManager::Push(Screen* screen, bool pushBehind) {
    if (!screen) return nullptr;
    Compact();
    // Read before the new entry is added, or it would be the new screen itself. It stays in the
    // stack, hidden, for a later pop to show again.
    Screen* previous = GetCurrentScreen();
    m_screenStack.emplace_back(screen);
    // Taking the previous screen's index puts the new one just beneath it: A, new becomes new, A.
    // Only the drawing order changes; the new screen is still the top of the stack.
    if (pushBehind && previous) screen->GetTransform().SetSiblingIndex(previous->GetTransform().SiblingIndex());
    DoScreenSwap(previous, screen);
    return screen;
}

Screen* ScreenManager::Replace(Screen* screen, bool pushBehind) {
    if (!screen) return nullptr;
    Compact();
    Screen* previous = PopTop();
    if (pushBehind && previous) screen->GetTransform().SetSiblingIndex(previous->GetTransform().SiblingIndex());
    // Unlike in Push, the old screen has left the stack, so it is queued to be destroyed by the
    // swap below.
    if (previous) m_screensToDestory.emplace_back(previous);
    m_screenStack.emplace_back(screen);
    DoScreenSwap(previous, screen);
    return screen;
}

Screen* ScreenManager::ReplaceAtLevel(Screen* screen, int stackLevel) {
    if (!screen) return nullptr;
    Compact();
    Screen* previous = GetCurrentScreen();
    // A negative level counts as 0. With A, B, C on the stack and level 1, C and then B are
    // popped, leaving A and the new screen. A level at or above the stack's size pops nothing, and
    // this then works as a push.
    const size_t level = stackLevel < 0 ? 0 : static_cast<size_t>(stackLevel);
    while (m_screenStack.size() > level) {
        if (Screen* popped = PopTop()) m_screensToDestory.emplace_back(popped);
    }
    m_screenStack.emplace_back(screen);
    DoScreenSwap(previous, screen);
    return screen;
}

Screen* ScreenManager::PopTop() {
    if (m_screenStack.empty()) return nullptr;
    // Gives whatever the top reference holds, even null, so callers run Compact first to be sure
    // of a live screen.
    Screen* top = m_screenStack.back().Get();
    m_screenStack.pop_back();
    return top;
}

Screen* ScreenManager::PopScreen() {
    Compact();
    Screen* popped = PopTop();
    if (!popped) return nullptr;
    // Read after the pop, so this is the screen underneath, or null when the last screen has gone;
    // the canvas then shows no screen. It is also the return value, not the popped screen.
    Screen* next = GetCurrentScreen();
    // Queued before the swap, because DoScreenSwap is what empties the queue.
    m_screensToDestory.emplace_back(popped);
    DoScreenSwap(popped, next);
    return next;
}

Screen* ScreenManager::PushScreen(std::string_view templatePath, bool pushBehind) {
    // Here and below, the null template makes Make load by path; the overloads that take a
    // template pass its path only for the log.
    return Push(Make(nullptr, templatePath), pushBehind);
}
Screen* ScreenManager::PushScreen(const engine::Template& screenTemplate, bool pushBehind) {
    return Push(Make(&screenTemplate, screenTemplate.Path()), pushBehind);
}
Screen* ScreenManager::ReplaceScreen(std::string_view templatePath, bool pushBehind) {
    return Replace(Make(nullptr, templatePath), pushBehind);
}
Screen* ScreenManager::ReplaceScreen(const engine::Template& screenTemplate, bool pushBehind) {
    return Replace(Make(&screenTemplate, screenTemplate.Path()), pushBehind);
}
void ScreenManager::ReplaceScreenAtStackLevel(std::string_view templatePath, int stackLevel) {
    ReplaceAtLevel(Make(nullptr, templatePath), stackLevel);
}
Screen* ScreenManager::ReplaceScreenAtStackLevel(const engine::Template& screenTemplate, int stackLevel) {
    return ReplaceAtLevel(Make(&screenTemplate, screenTemplate.Path()), stackLevel);
}
Screen* ScreenManager::ReplaceAllScreens(std::string_view templatePath) {
    // Level 0 empties the whole stack before the new screen goes in.
    return ReplaceAtLevel(Make(nullptr, templatePath), 0);
}
Screen* ScreenManager::ReplaceAllScreens(const engine::Template& screenTemplate) {
    return ReplaceAtLevel(Make(&screenTemplate, screenTemplate.Path()), 0);
}

}  // namespace BRUserInterface
