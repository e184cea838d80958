#pragma once
// ResponseCallbackDispatcher: the scene component that calls the callbacks
// of finished transfers, once per frame in its update, in the order the
// transfers finished. It lives on the object "HTTPResponseCallbackDispatcher",
// kept across scene loads, made on first use.

#include <deque>
#include <memory>
#include <mutex>

#include "engine/core/component.h"

namespace engine {
class Engine;
}

namespace HTTP {

class Request;

class ResponseCallbackDispatcher final : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "HTTPResponseCallbackDispatcher";

    // The engine's dispatcher, made on first access.
    static ResponseCallbackDispatcher& Singleton(engine::Engine& engine);

    // Synchronised; called by the transport.
    void Enqueue(std::shared_ptr<Request> request);
    size_t Pending() const;

    void OnUpdate() override;

private:
    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<Request>> m_requests;
};

}  // namespace HTTP
