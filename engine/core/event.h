#pragma once
// Event<Args...> is the one multicast event every static hub is built from.
//
// - Add returns a token; Remove takes it back. Both swap in a new immutable
//   listener list with a compare-and-swap loop, so they are safe from any
//   thread while a send is running.
// - Send walks a snapshot of the list. A listener removed during a send is
//   not called after its removal (also when an earlier listener of the same
//   send removed it); one added during a send is first called by the next.
// - A listener can be tied to an Object: it is skipped once that object is
//   destroyed, so a hub never calls into a dead component.
// - Nothing happens when nobody listens.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object.h"

namespace engine {

struct EventToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventToken a, EventToken b) { return a.id == b.id; }
};

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventToken Add(Handler handler) { return AddEntry(std::move(handler), {}, false); }

    // The handler is skipped (and dropped at the next change) once `owner` is gone.
    EventToken Add(Handler handler, const Object& owner) { return AddEntry(std::move(handler), owner.LifeToken(), true); }

    // Removes the listener; false when the token is unknown.
    bool Remove(EventToken token) {
        if (!token) return false;
        auto current = m_list.load();
        for (;;) {
            if (!current) return false;
            auto next = std::make_shared<List>();
            next->reserve(current->size());
            std::shared_ptr<Entry> removed;
            for (const auto& e : *current) {
                if (e->id == token.id) removed = e;
                else next->push_back(e);
            }
            if (!removed) return false;
            if (m_list.compare_exchange_weak(current, next->empty() ? nullptr : std::shared_ptr<const List>(next))) {
                removed->alive.store(false, std::memory_order_release);
                return true;
            }
        }
    }

    void RemoveAll() {
        auto old = m_list.exchange(nullptr);
        if (old)
            for (const auto& e : *old) e->alive.store(false, std::memory_order_release);
    }

    bool HasListeners() const { return m_list.load() != nullptr; }
    size_t ListenerCount() const {
        auto l = m_list.load();
        return l ? l->size() : 0;
    }

    void Send(Args... args) const {
        auto snapshot = m_list.load();
        if (!snapshot) return;
        for (const auto& e : *snapshot) {
            if (!e->alive.load(std::memory_order_acquire)) continue;
            if (e->bound && e->owner.expired()) continue;
            e->handler(args...);
        }
    }

private:
    struct Entry {
        uint64_t id;
        Handler handler;
        std::weak_ptr<const void> owner;
        bool bound;
        std::atomic<bool> alive{true};
    };
    using List = std::vector<std::shared_ptr<Entry>>;

    EventToken AddEntry(Handler handler, std::weak_ptr<const void> owner, bool bound) {
        if (!handler) return {};
        auto entry = std::make_shared<Entry>();
        entry->id = s_nextId.fetch_add(1, std::memory_order_relaxed);
        entry->handler = std::move(handler);
        entry->owner = std::move(owner);
        entry->bound = bound;
        auto current = m_list.load();
        for (;;) {
            auto next = std::make_shared<List>();
            if (current) {
                next->reserve(current->size() + 1);
                for (const auto& e : *current)
                    if (!(e->bound && e->owner.expired())) next->push_back(e);
            }
            next->push_back(entry);
            if (m_list.compare_exchange_weak(current, std::shared_ptr<const List>(next))) return EventToken{entry->id};
        }
    }

    std::atomic<std::shared_ptr<const List>> m_list;
    static inline std::atomic<uint64_t> s_nextId{1};
};

}  // namespace engine
