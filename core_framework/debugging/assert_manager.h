#pragma once
// AssertManager: a scene component that shows reported errors one at a
// time in the assert dialog (a root object named "Assert", made once and
// re-activated later), with play paused while one is up.
//
//   HandleError(system, message)  text = system + "\n" + message, keyed by
//                                 the MD5 of the text; an ignored key is
//                                 dropped, anything else is queued and the
//                                 next error shown when the dialog is free.
//   IGNORE / CLOSE                both restore the time scale remembered
//                                 when the dialog came up, hide it and show
//                                 the next queued error; IGNORE also
//                                 ignores that error's key for good.
//
// Nothing in the shipped game creates one; a developer build adds it to a
// scene. While the dialog is up the time scale is 0; a manager destroyed
// then puts the remembered scale back and takes its dialog with it, so play
// never stays frozen behind a dialog nobody can answer.

#include <deque>
#include <set>
#include <string>
#include <string_view>

#include "core_framework/debugging/shared_systems.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SceneObject;
}

namespace BRCore::Debugging {

class AssertDialog;

// One reported error: its text and the MD5 key it is ignored by.
struct AssertContainer {
    std::string m_text;
    std::string m_hash;
};

class AssertManager : public engine::Component {
public:
    static constexpr std::string_view DIALOG_OBJECT_NAME = "Assert";

    void HandleError(std::string_view system, std::string_view message);
    void HandleError(SharedSystems::Systems system, std::string_view message) {
        HandleError(SharedSystems::Name(system), message);
    }
    // Shows the next queued error that is not ignored, unless one is up.
    void CheckForNextAssert();
    // True while no dialog is up.
    bool CanShowNextAssert() const { return !m_showing; }
    // Brings the dialog up with `container` and pauses play. While another
    // error is up this one is queued to come next instead (the one on
    // screen stays, and so does the time scale it paused).
    void ShowAssert(const AssertContainer& container);
    void AssertClosedCallback();
    void AssertIgnoreCallback(const std::string& hash);

    bool IsShowing() const { return m_showing; }
    size_t QueuedCount() const { return m_asserts.size(); }
    const std::set<std::string, std::less<>>& IgnoredHashes() const { return m_ignoredHashes; }
    // The dialog (null before the first error was shown, or once its
    // object is gone).
    AssertDialog* Dialog() const;

    void OnDestroyed() override;

private:
    void HideDialog();

    std::deque<AssertContainer> m_asserts;
    std::set<std::string, std::less<>> m_ignoredHashes;
    engine::Ref<engine::SceneObject> m_assertObject;
    float m_previousTimeScale = 1.0f;
    bool m_showing = false;
};

}  // namespace BRCore::Debugging
