#pragma once
// Object is the base of everything the engine hands out weak handles to
// (scene objects and components). Ref<T> is that weak handle: it reads as
// empty once its target is destroyed, so no code outside the owner ever
// holds a pointer that can dangle.

#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { m_life.reset(); }

    // The token that every Ref to this object watches. It expires when the
    // object is really destroyed (at the end of the frame for Destroy).
    std::weak_ptr<const void> LifeToken() const { return m_life; }

    // True from the moment Destroy was asked until the object is gone.
    bool IsBeingDestroyed() const { return m_beingDestroyed; }

protected:
    void MarkBeingDestroyed() { m_beingDestroyed = true; }

private:
    friend class Engine;
    std::shared_ptr<const void> m_life = std::make_shared<char>(0);
    bool m_beingDestroyed = false;
};

// A weak handle to an Object, or to an interface implemented by one.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}

    // From an Object-derived pointer.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U>>>
    Ref(U* target) : m_ptr(target), m_life(target ? target->LifeToken() : std::weak_ptr<const void>{}) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && std::is_base_of_v<Object, U>>>
    Ref(U& target) : Ref(&target) {}

    // For an interface pointer whose lifetime is that of `owner`.
    Ref(T* target, const Object& owner) : m_ptr(target), m_life(target ? owner.LifeToken() : std::weak_ptr<const void>{}) {}

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_ptr(other.m_ptr), m_life(other.m_life) {}

    T* Get() const { return (m_ptr && !m_life.expired()) ? m_ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() { m_ptr = nullptr; m_life.reset(); }

    // Try to view the target as another type (dynamic_cast), keeping the token.
    template <class U>
    Ref<U> As() const {
        Ref<U> out;
        if (T* p = Get()) {
            if (U* u = dynamic_cast<U*>(p)) {
                out.m_ptr = u;
                out.m_life = m_life;
            }
        }
        return out;
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    template <class> friend class Ref;
    T* m_ptr = nullptr;
    std::weak_ptr<const void> m_life;
};

}  // namespace engine
