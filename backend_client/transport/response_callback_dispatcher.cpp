/*
 * Finished requests come in through Enqueue, which may run on another thread, and OnUpdate later
 * drains them and runs their callbacks on the thread that steps the engine. m_mutex is held only
 * while the queue itself is touched, not during a callback. A callback may therefore call Enqueue
 * or Pending without deadlock, and a request it adds is taken in the same drain.
 */
#include "backend_client/transport/response_callback_dispatcher.h"

#include "backend_client/transport/http_request.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"

namespace HTTP {

ResponseCallbackDispatcher& ResponseCallbackDispatcher::Singleton(engine::Engine& engine) {
    // An object of this name without the component does not count, and a new object is made.
    if (engine::SceneObject* existing = engine.FindObject(OBJECT_NAME))
        if (auto* dispatcher = existing->GetComponent<ResponseCallbackDispatcher>()) return *dispatcher;
    engine::SceneObject& object = engine.CreateObject(OBJECT_NAME);
    engine.KeepAcrossSceneLoads(object);
    return object.AddComponent<ResponseCallbackDispatcher>();
}

void ResponseCallbackDispatcher::Enqueue(std::shared_ptr<Request> request) {
    std::lock_guard lock(m_mutex);
    m_requests.push_back(std::move(request));
}

size_t ResponseCallbackDispatcher::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

void ResponseCallbackDispatcher::OnUpdate() {
    for (;;) {
        std::shared_ptr<Request> request;
        {
            std::lock_guard lock(m_mutex);
            if (m_requests.empty()) return;
            request = std::move(m_requests.front());
            m_requests.pop_front();
        }
        if (request->completedCallback) {
            // Moved out so that what the callback captures goes with the call.
            Request::Callback callback = std::move(request->completedCallback);
            callback(*request);
        }
    }
}

}  // namespace HTTP
