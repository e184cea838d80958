#pragma once
// ListExtensions: list operations shared by the toolkit and the game
// (shuffles, random picks, index checks, stack-like helpers).
//
// Lists are std::vector. An operation that answers an item answers T{}
// (nullptr, an empty Ref, 0) when there is none. Random draws come from
// engine::Random::Shared() unless a generator is passed, which tests and
// replays do. Index arguments outside the list never read or write past it.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core_framework/debugging/debugger.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"
#include "engine/platform/random.h"

namespace BRGameplay {

class ListExtensions {
public:
    // Retry limit factor of the excluding random picks.
    static constexpr int MAX_ITERATION_MULT = 100;

    // Non-deduced in the operations below, so a plain lambda can be passed.
    template <class T>
    using Predicate = std::type_identity_t<std::function<bool(const T&)>>;

    // In place, Fisher-Yates from the end.
    template <class T>
    static void Shuffle(std::vector<T>& list, engine::Random& random = engine::Random::Shared()) {
        for (int n = Count(list); n >= 2; --n) {
            const int k = random.Range(0, n);
            if (k != n - 1) std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n - 1)]);
        }
    }

    template <class T>
    static T GetRandom(const std::vector<T>& list, engine::Random& random = engine::Random::Shared()) {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(random.Range(0, Count(list)))];
    }

    // A random item at another index than the first occurrence of `exclude`.
    // For lists of ints the index form below is chosen, as an int argument
    // names an index there.
    template <class T>
        requires(!std::is_same_v<T, int>)
    static T GetRandomExcluding(const std::vector<T>& list, const std::type_identity_t<T>& exclude,
                                engine::Random& random = engine::Random::Shared()) {
        if (list.size() < 2) return T{};
        const auto found = std::find(list.begin(), list.end(), exclude);
        const int excludedIndex = found == list.end() ? -1 : static_cast<int>(found - list.begin());
        return DrawUntil(list, random, [&](int index) { return index != excludedIndex; });
    }

    // A random item that is not in `exclude`.
    template <class T>
    static T GetRandomExcluding(const std::vector<T>& list, const std::vector<T>& exclude,
                                engine::Random& random = engine::Random::Shared()) {
        if (list.size() < 2) return T{};
        return DrawUntil(list, random, [&](int index) {
            return std::find(exclude.begin(), exclude.end(), list[static_cast<size_t>(index)]) == exclude.end();
        });
    }

    // A random item at another index than `excludeIndex`; the first item when
    // `excludeIndex` is not below the count.
    template <class T>
    static T GetRandomExcluding(const std::vector<T>& list, int excludeIndex,
                                engine::Random& random = engine::Random::Shared()) {
        if (list.size() < 2) return T{};
        if (excludeIndex >= Count(list)) return list[0];
        return DrawUntil(list, random, [&](int index) { return index != excludeIndex; });
    }

    // A random item among those `match` accepts.
    template <class T>
    static T GetRandomExcluding(const std::vector<T>& list, const Predicate<T>& match,
                                engine::Random& random = engine::Random::Shared()) {
        if (list.empty() || !match) return T{};
        return GetRandom(BRWhere(list, match), random);
    }

    // Draws r in [0, sum of weights] and answers the first item at which the
    // running sum reaches r; the first item when none does. Items without a
    // weight (a shorter weight list) are never picked.
    template <class T>
    static T GetRandomWithWeights(const std::vector<T>& list, const std::vector<float>& weights,
                                  engine::Random& random = engine::Random::Shared()) {
        if (list.empty()) return T{};
        const size_t n = std::min(list.size(), weights.size());
        float sum = 0.0f;
        for (size_t i = 0; i < n; ++i) sum += weights[i];
        const float r = random.Range(0.0f, sum);
        float running = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            running += weights[i];
            if (running >= r) return list[i];
        }
        return list[0];
    }

    template <class T>
    static bool CheckList(const std::vector<T>* list) {
        return list && !list->empty();
    }
    template <class T>
    static bool CheckList(const std::vector<T>& list) {
        return !list.empty();
    }

    template <class T>
    static T BRFindFirstOrDefault(const std::vector<T>& list, const Predicate<T>& match) {
        if (!match) return T{};
        for (const T& item : list)
            if (match(item)) return item;
        return T{};
    }

    template <class T>
    static std::vector<T> BRWhere(const std::vector<T>& list, const Predicate<T>& match) {
        std::vector<T> out;
        if (!match) return out;
        for (const T& item : list)
            if (match(item)) out.push_back(item);
        return out;
    }

    template <class T>
    static T LastItem(const std::vector<T>& list) {
        return list.empty() ? T{} : list.back();
    }

    // Removes and answers the last element (T{} on an empty list).
    template <class T>
    static T Pop(std::vector<T>& list) {
        if (list.empty()) return T{};
        T last = std::move(list.back());
        list.pop_back();
        return last;
    }

    template <class T>
    static int Push(std::vector<T>& list, T itemToPush) {
        list.push_back(std::move(itemToPush));
        return Count(list);
    }

    template <class T>
    static int Unshift(std::vector<T>& list, T itemToUnshift) {
        list.insert(list.begin(), std::move(itemToUnshift));
        return Count(list);
    }

    template <class T>
    static std::vector<T>& Concatenate(std::vector<T>& list, const std::vector<T>& listToAdd) {
        if (&list == &listToAdd) {
            const std::vector<T> copy = listToAdd;
            list.insert(list.end(), copy.begin(), copy.end());
        } else {
            list.insert(list.end(), listToAdd.begin(), listToAdd.end());
        }
        return list;
    }

    template <class T>
    static void ConcatAndClear(std::vector<T>& list, std::vector<T>& listToAdd) {
        if (&list == &listToAdd) return;  // clearing would lose the caller's items
        list.insert(list.end(), std::make_move_iterator(listToAdd.begin()), std::make_move_iterator(listToAdd.end()));
        listToAdd.clear();
    }

    template <class T>
    static void Fill(std::vector<T>& list, const T& itemToFill) {
        std::fill(list.begin(), list.end(), itemToFill);
    }

    // Sets the elements with index in [start, end], both inclusive; nothing
    // unless 0 <= start and end < count.
    template <class T>
    static void Fill(std::vector<T>& list, const T& itemToFill, int start, int end) {
        if (start < 0 || end >= Count(list)) return;
        for (int i = start; i <= end; ++i) list[static_cast<size_t>(i)] = itemToFill;
    }

    // Keeps the first occurrence of each value, in order.
    template <class T>
    static void RemoveDuplicates(std::vector<T>& list) {
        std::vector<T> kept;
        kept.reserve(list.size());
        for (auto& item : list)
            if (std::find(kept.begin(), kept.end(), item) == kept.end()) kept.push_back(std::move(item));
        list = std::move(kept);
    }

    // The items with index in [start, end); empty unless
    // 0 <= start <= end <= count.
    template <class T>
    static std::vector<T> Split(const std::vector<T>& list, int start, int end) {
        if (start < 0 || start > end || end > Count(list)) return {};
        return std::vector<T>(list.begin() + start, list.begin() + end);
    }

    // `index` when it is a valid index, else 0.
    template <class T>
    static int WrapIndex(const std::vector<T>& list, int index) {
        return IsValidIndex(list, index) ? index : 0;
    }

    // `index` limited to [0, count - 1]; -1 for an empty list, which has no
    // index to give.
    template <class T>
    static int ClampIndex(const std::vector<T>& list, int index) {
        if (list.empty()) return -1;
        return std::clamp(index, 0, Count(list) - 1);
    }

    template <class T>
    static bool IsValidIndex(const std::vector<T>& list, int index) {
        return index >= 0 && index < Count(list);
    }

    template <class T>
    static bool AddIfUnique(std::vector<T>& list, const T& element) {
        if (Contains(list, element)) return false;
        list.push_back(element);
        return true;
    }

    template <class T>
    static bool Contains(const std::vector<T>& list, const T& element) {
        return std::find(list.begin(), list.end(), element) != list.end();
    }

    // Every element is a live scene object or component (true when empty).
    template <class T>
    static bool AreAllItemsValid(const std::vector<engine::Ref<T>>& list) {
        return std::all_of(list.begin(), list.end(), [](const engine::Ref<T>& r) { return static_cast<bool>(r); });
    }
    template <class T>
    static bool AreAllItemsValid(const std::vector<engine::Ref<T>>* list) {
        return list && AreAllItemsValid(*list);
    }

    // Destroys (deferred, as every Destroy) the scene object of every live
    // element, last to first, then clears the list.
    template <class T>
    static void DestroyAllAndClear(std::vector<engine::Ref<T>>& list) {
        for (size_t i = list.size(); i-- > 0;) {
            if (T* item = list[i].Get()) {
                if constexpr (std::is_base_of_v<engine::SceneObject, T>) {
                    item->GetEngine().Destroy(*item);
                } else {
                    item->GetEngine().Destroy(item->GetObject());
                }
            }
        }
        list.clear();
    }

    // Writes each element to the framework's debug log (silent in this
    // build, like every debug log).
    template <class T>
    static void DebugLog(const std::vector<T>& list, int system = -1, int colour = 0) {
        using BRCore::Debugging::Debugger;
        for (const T& item : list) {
            std::ostringstream text;
            if constexpr (requires(std::ostream& os, const T& v) { os << v; }) {
                text << item;
            } else {
                text << "item at " << static_cast<const void*>(&item);
            }
            Debugger::Log(text.str(), static_cast<BRCore::Debugging::SharedSystems::Systems>(system),
                          static_cast<Debugger::Colour>(colour));
        }
    }

private:
    template <class T>
    static int Count(const std::vector<T>& list) {
        return static_cast<int>(std::min<size_t>(list.size(), 0x7fffffff));
    }

    // Draws indices until `accept` takes one, at most count x 100 draws;
    // answers the last drawn item either way.
    template <class T, class Accept>
    static T DrawUntil(const std::vector<T>& list, engine::Random& random, Accept accept) {
        const int count = Count(list);
        const long long limit = static_cast<long long>(count) * MAX_ITERATION_MULT;
        int index = 0;
        for (long long i = 0; i < limit; ++i) {
            index = random.Range(0, count);
            if (accept(index)) break;
        }
        return list[static_cast<size_t>(index)];
    }
};

}  // namespace BRGameplay
