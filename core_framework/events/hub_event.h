#pragma once
// HubEvent: one event of a static hub (CoreEvents, UIEvents, ...). Anyone
// may add and remove listeners; only the hub raises it, through its
// Send...Event operation.
//
// It is an engine::Event underneath, so a send walks a snapshot of the
// listeners: one removed during the send (by itself or by an earlier
// listener) is not called after its removal, one added is first called by
// the next send, and nothing happens without listeners. Components should
// add with themselves as owner: such a listener is skipped once its owner
// is destroyed, even in the middle of a send.

#include <cstddef>
#include <functional>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace BRCore {

template <class Hub, class... Args>
class HubEvent {
public:
    using Handler = std::function<void(Args...)>;

    engine::EventToken Add(Handler handler) { return m_event.Add(std::move(handler)); }
    engine::EventToken Add(Handler handler, const engine::Object& owner) {
        return m_event.Add(std::move(handler), owner);
    }
    // False when the token is unknown (already removed).
    bool Remove(engine::EventToken token) { return m_event.Remove(token); }
    bool HasListeners() const { return m_event.HasListeners(); }
    size_t ListenerCount() const { return m_event.ListenerCount(); }

private:
    friend Hub;
    void Send(Args... args) const { m_event.Send(args...); }
    void RemoveAll() { m_event.RemoveAll(); }

    engine::Event<Args...> m_event;
};

}  // namespace BRCore
