#pragma once
// ScreenManager: the stack of full screens under one root canvas. Every
// operation makes the new screen from its template under the root canvas,
// then swaps: the screen that was showing is switched off, the new one on,
// and every screen that left the stack in this operation is destroyed.
// Only the top screen is active; covered screens stay made and inactive.
// A screen made while pop-ups are open on the canvas goes in under them.
//
// An operation whose new screen cannot be made (no root canvas, a template
// that does not load or has no Screen component) changes nothing and
// answers none, so a missing template never leaves the player without a
// screen. Popping or replacing on an empty stack is safe: popping answers
// none, replacing pushes.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core_framework/ui/screens/screen.h"
#include "core_framework/utilities/scene_singleton.h"
#include "engine/content/template.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace engine {
class Canvas;
}

namespace BRUserInterface {

class ScreenManager : public BRCore::SceneSingleton<ScreenManager> {
public:
    void Init() override {}

    Screen* PushScreen(std::string_view templatePath, bool pushBehind = false);
    Screen* PushScreen(const engine::Template& screenTemplate, bool pushBehind = false);
    Screen* ReplaceScreen(std::string_view templatePath, bool pushBehind = false);
    Screen* ReplaceScreen(const engine::Template& screenTemplate, bool pushBehind = false);
    // Pops down to `stackLevel` screens, then pushes the new one.
    void ReplaceScreenAtStackLevel(std::string_view templatePath, int stackLevel);
    Screen* ReplaceScreenAtStackLevel(const engine::Template& screenTemplate, int stackLevel);
    Screen* ReplaceAllScreens(std::string_view templatePath);
    Screen* ReplaceAllScreens(const engine::Template& screenTemplate);
    // The screen now on top, or none.
    Screen* PopScreen();

    // The Screen component of the template at that path, as its content
    // makes it, for reading what a screen is before showing it. The template
    // is built once per path under an inactive holder of the manager, so the
    // model never runs a hook, never shows and never joins the stack; later
    // calls answer the same model. None when the template does not load or
    // has no Screen. To show the screen, push its path.
    const Screen* GetScreenModel(std::string_view templatePath);
    // Bottom first; screens destroyed meanwhile are skipped.
    std::vector<Screen*> GetScreenStack() const;
    int GetScreenStackCount() const { return static_cast<int>(GetScreenStack().size()); }
    Screen* GetCurrentScreen() const;

    void SetRootCanvas(engine::Canvas* canvas);
    engine::Canvas* GetCanvas() const { return m_canvas.Get(); }
    engine::Vector2 GetCanvasRefResolution() const;
    engine::Vector2 GetCanvasResolution() const;

private:
    Screen* Make(const engine::Template* screenTemplate, std::string_view path);
    Screen* Push(Screen* screen, bool pushBehind);
    Screen* Replace(Screen* screen, bool pushBehind);
    Screen* ReplaceAtLevel(Screen* screen, int stackLevel);
    Screen* PopTop();
    void DoScreenSwap(Screen* previous, Screen* next);
    void Compact();

    engine::Ref<engine::Canvas> m_canvas;
    std::vector<engine::Ref<Screen>> m_screenStack;        // back = top
    std::vector<engine::Ref<Screen>> m_screensToDestory;
    engine::Ref<engine::SceneObject> m_modelHolder;  // inactive parent of the models
    std::vector<std::pair<std::string, engine::Ref<Screen>>> m_models;
};

}  // namespace BRUserInterface
