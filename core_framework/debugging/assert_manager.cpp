/*
 * Queues reported errors and shows them one by one, with time stopped while the dialog is up.
 * HandleError adds to the queue and CheckForNextAssert takes from it; ShowAssert opens the dialog,
 * whose callbacks hide it and check the queue again. m_showing ties these steps together: it
 * guards the saved time scale and keeps a second error from replacing the first.
 */
#include "core_framework/debugging/assert_manager.h"

#include "core_framework/debugging/assert_dialog.h"
#include "core_framework/utilities/encryption.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"

namespace BRCore::Debugging {

void AssertManager::HandleError(std::string_view system, std::string_view message) {
    AssertContainer container;
    container.m_text.reserve(system.size() + 1 + message.size());
    container.m_text.append(system).append("\n").append(message);
    // The system name is part of the hashed text, so the same message from two systems has two
    // keys and is ignored separately.
    container.m_hash = Encryption::CalculateMD5Hash(container.m_text);
    if (m_ignoredHashes.contains(container.m_hash)) return;
    m_asserts.push_back(std::move(container));
    CheckForNextAssert();
}

void AssertManager::CheckForNextAssert() {
    // Goes round again only past ignored entries, since ShowAssert sets m_showing and so ends the
    // loop.
    while (CanShowNextAssert() && !m_asserts.empty()) {
        AssertContainer next = std::move(m_asserts.front());
        m_asserts.pop_front();
        // Checked again here because the key may have been ignored while the entry waited: if an
        // error is queued twice, IGNORE on the first also drops the second.
        if (m_ignoredHashes.contains(next.m_hash)) continue;
        ShowAssert(next);
    }
}

void AssertManager::ShowAssert(const AssertContainer& container) {
    if (m_showing) {
        m_asserts.push_front(container);
        return;
    }
    engine::SceneObject* object = m_assertObject.Get();
    if (!object) {
        // In the manager's own scene, so that the dialog lasts as long as
        // the manager does (a kept-across-loads manager keeps its dialog).
        object = &GetEngine().CreateObject(std::string(DIALOG_OBJECT_NAME), nullptr, GetObject().GetScene());
        object->AddComponent<engine::Canvas>();
        object->AddComponent<AssertDialog>();
        m_assertObject = object;
    } else {
        object->SetActive(true);
    }
    AssertDialog* dialog = object->GetComponent<AssertDialog>();
    // The callbacks live in the dialog and could outlast the manager; through the Ref they then do
    // nothing.
    engine::Ref<AssertManager> self(this);
    dialog->Initialise(
        container,
        [self] {
            if (AssertManager* manager = self.Get()) manager->AssertClosedCallback();
        },
        [self](const std::string& hash) {
            if (AssertManager* manager = self.Get()) manager->AssertIgnoreCallback(hash);
        });
    engine::FrameTime& time = GetEngine().GetTime();
    // Saved before the scale is set to 0. The early return above keeps this from running while a
    // dialog is up, when it would save 0 and leave play frozen after closing.
    m_previousTimeScale = time.Scale();
    time.SetScale(0.0f);
    m_showing = true;
}

void AssertManager::AssertClosedCallback() {
    if (!m_showing) return;
    HideDialog();
    CheckForNextAssert();
}

void AssertManager::AssertIgnoreCallback(const std::string& hash) {
    if (!m_showing) return;
    m_ignoredHashes.insert(hash);
    // Must come before the next check: it clears m_showing, and it restores the scale that the
    // next ShowAssert will save.
    HideDialog();
    CheckForNextAssert();
}

AssertDialog* AssertManager::Dialog() const {
    engine::SceneObject* object = m_assertObject.Get();
    return object ? object->GetComponent<AssertDialog>() : nullptr;
}

void AssertManager::HideDialog() {
    GetEngine().GetTime().SetScale(m_previousTimeScale);
    m_showing = false;
    if (engine::SceneObject* object = m_assertObject.Get()) object->SetActive(false);
}

void AssertManager::OnDestroyed() {
    // With no dialog up, the remembered scale may be stale, so the current one is left alone.
    if (m_showing) {
        GetEngine().GetTime().SetScale(m_previousTimeScale);
        m_showing = false;
    }
    if (engine::SceneObject* object = m_assertObject.Get()) GetEngine().Destroy(*object);
    m_asserts.clear();
}

}  // namespace BRCore::Debugging
