#pragma once
// Pool: a queue of switched-off copies of a template component, handed out
// and taken back instead of instantiating and destroying them each time
// (resource items, effects). With dynamicSize on, an empty pool makes a new
// copy when asked; otherwise it answers null.
//
// The pool holds weak handles: an element destroyed by someone else while
// queued is skipped, never handed out.

#include <deque>
#include <string>

#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace BRGameplay {

template <class T>
class Pool {
public:
    Pool(bool dynamicSize, T* templateComponent, int initialSize, engine::Transform* defaultParent)
        : m_template(templateComponent), m_dynamicSize(dynamicSize),
          m_defaultParent(defaultParent ? &defaultParent->GetObject() : nullptr) {
        for (int i = 0; i < initialSize; ++i) {
            T* element = MakeCopy();
            if (!element) break;
            element->GetObject().SetActive(false);
            m_elements.push_back(element);
        }
    }

    // A queued element (or, dynamically, a new one) under newParent and
    // switched on; null when the pool is empty and not dynamic.
    T* GetElement(engine::Transform* newParent, bool worldPositionStays = true) {
        T* element = nullptr;
        while (!m_elements.empty() && !element) {
            element = m_elements.front().Get();
            m_elements.pop_front();
        }
        if (!element && m_dynamicSize) element = MakeCopy();
        if (!element) return nullptr;
        element->GetTransform().SetParent(newParent, worldPositionStays);
        element->GetObject().SetActive(true);
        return element;
    }
    T* GetElement() { return GetElement(DefaultParent(), true); }

    // Back under the default parent (world placement kept), queued, off.
    void ReturnElement(T* element) {
        if (!element) return;
        element->GetTransform().SetParent(DefaultParent(), true);
        m_elements.push_back(element);
        element->GetObject().SetActive(false);
    }

    // Destroys every queued element; handed-out ones are not affected.
    void Clear() {
        for (auto& ref : m_elements)
            if (T* element = ref.Get()) element->GetEngine().Destroy(element->GetObject());
        m_elements.clear();
    }

    size_t QueuedCount() const {
        size_t n = 0;
        for (const auto& ref : m_elements) n += ref ? 1 : 0;
        return n;
    }

private:
    engine::Transform* DefaultParent() const {
        return m_defaultParent ? &m_defaultParent->GetTransform() : nullptr;
    }

    T* MakeCopy() {
        T* source = m_template.Get();
        if (!source) return nullptr;
        T* copy = engine::Instantiate(*source, DefaultParent(), false);
        if (copy) copy->GetObject().SetName(source->GetObject().Name());
        return copy;
    }

    std::deque<engine::Ref<T>> m_elements;
    engine::Ref<T> m_template;
    bool m_dynamicSize = false;
    // The default parent's object, watched so that a destroyed parent reads
    // as "scene root" rather than dangling.
    engine::Ref<engine::SceneObject> m_defaultParent;
};

}  // namespace BRGameplay
