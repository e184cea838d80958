#pragma once
// Accessor: a scene singleton holding an indexed list (levels, skins,
// scenes in order) and a saved "current index" into it. A subclass names
// where the index is saved by overriding SetIndexSaveKey,
// SetIndexSaveSubKey and UseBuckets: in the preference store under key +
// sub key, or in the saved-data buckets under the bucket key and sub key.
//
// Get(index) maps any index onto the list: with m_loop on the whole list
// repeats (m_loopLastX = -1) or only its last m_loopLastX items do; with
// m_loop off an index past the end is limited to the last item when
// m_clamp is on. An empty list, or an index that stays outside it, gives T{}.
//
//   class LevelOrder : public BRGameplay::Accessor<std::string, LevelOrder> {
//       std::string SetIndexSaveKey() override { return "LEVEL_INDEX"; }
//   };

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core_framework/facades/brelvo.h"
#include "core_framework/utilities/scene_singleton.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"
#include "gameplay_toolkit/helpers/list_extensions.h"

namespace BRGameplay {

template <class T, class TSelf>
class Accessor : public BRCore::SceneSingleton<TSelf> {
public:
    virtual std::string SetIndexSaveKey() { return ""; }
    virtual std::string SetIndexSaveSubKey() { return ""; }
    virtual bool UseBuckets() { return false; }

    // A subclass that overrides Init calls this one first.
    void Init() override {
        m_saveKey = SetIndexSaveKey();
        m_saveSubKey = SetIndexSaveSubKey();
        m_useBuckets = UseBuckets();
    }

    int GetIndex(int defaultValue = 0) const {
        if (m_useBuckets) return ::Brelvo::GetInt(m_saveKey, defaultValue, m_saveSubKey);
        const engine::PreferenceStore* store = Preferences();
        return store ? store->GetInt(m_saveKey + m_saveSubKey, defaultValue) : defaultValue;
    }
    void SetIndex(int value) {
        if (m_useBuckets) {
            ::Brelvo::SetInt(m_saveKey, value, m_saveSubKey);
            return;
        }
        if (engine::PreferenceStore* store = Preferences()) store->SetInt(m_saveKey + m_saveSubKey, value);
    }
    void IncrementIndex(int increment = 0) { SetIndex(GetIndex(0) + increment); }

    T Get(int index) const {
        const int mapped = MapIndex(index);
        return mapped < 0 ? T{} : m_list[static_cast<size_t>(mapped)];
    }
    T GetCurrent() const { return Get(GetIndex(0)); }
    T GetRandom() const { return ListExtensions::GetRandom(m_list); }

    // The list index Get(index) reads, or -1 when it reads nothing.
    int MapIndex(int index) const {
        const int64_t count = static_cast<int64_t>(m_list.size());
        if (count == 0) return -1;
        int64_t i = index;
        if (m_loop) {
            // A loop length of 0 or below -1 never brings the index back
            // (or runs it away); past the list's length it is the whole list.
            const int64_t lastX = (m_loopLastX >= 1 && m_loopLastX < count) ? m_loopLastX : count;
            if (lastX == count) {
                i = i % count;  // negative indices stay negative and are limited below
            } else if (i > count - 1) {
                // Subtract lastX as often as it takes to get back into the list.
                const int64_t over = i - (count - 1);
                i -= lastX * ((over + lastX - 1) / lastX);
            }
            i = i < 0 ? 0 : (i > count - 1 ? count - 1 : i);
        } else if (m_clamp) {
            i = i < 0 ? 0 : (i > count - 1 ? count - 1 : i);
        }
        return (i >= 0 && i < count) ? static_cast<int>(i) : -1;
    }

    void SetList(std::vector<T> list) { m_list = std::move(list); }
    template <size_t N>
    void SetList(const T (&array)[N]) {
        m_list.assign(array, array + N);
    }
    void Add(T item) { m_list.push_back(std::move(item)); }
    void Add(const std::vector<T>& items) { m_list.insert(m_list.end(), items.begin(), items.end()); }
    // Removes the first equal item.
    void Remove(const T& item) {
        auto it = std::find(m_list.begin(), m_list.end(), item);
        if (it != m_list.end()) m_list.erase(it);
    }
    void Remove(const std::vector<T>& items) {
        for (const T& item : items) Remove(item);
    }
    const std::vector<T>& GetList() const { return m_list; }
    std::vector<T>& GetList() { return m_list; }

    void SetClamp(bool on) { m_clamp = on; }
    void SetLoop(bool on) { m_loop = on; }
    void SetLoopLastX(int lastX) { m_loopLastX = lastX; }

    // The list itself is the subclass's to list, as only it knows whether
    // its items can be written to content.
    void Reflect(engine::Fields& f) override {
        f("m_clamp", m_clamp);
        f("m_loop", m_loop);
        f("m_loopLastX", m_loopLastX);
    }

protected:
    std::vector<T> m_list;
    bool m_clamp = false;
    bool m_loop = true;
    int m_loopLastX = -1;
    std::string m_saveKey;
    std::string m_saveSubKey;
    bool m_useBuckets = false;

private:
    engine::PreferenceStore* Preferences() const { return this->GetEngine().Preferences(); }
};

}  // namespace BRGameplay
