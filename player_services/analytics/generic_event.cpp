/*
 * Fills an open record whose name and parameters the caller chooses. Macros generate the indexed
 * setters, which turn a run-time index into one of five parameter types, because SetDictValue
 * takes its parameter as a template argument.
 */
#include "player_services/analytics/generic_event.h"

namespace BRAnalytics {

using P = AnalyticParameterTypes;

// The join key is filled only while it is empty. Naming the event "dig" and then "dig_end" leaves
// "dig_end" as the name and "dig" as the join key; a key set beforehand is kept.
void GenericEvent::SetEventName(std::string name) {
    m_eventName = std::move(name);
    if (m_uniqueKeyForJoin.empty()) m_uniqueKeyForJoin = m_eventName;
}

// Index and value type together select the parameter: SetIntParam(2, 7) stores 7 under
// GenericParameter2<int32_t>, apart from the bool at index 2.
#define BR_GENERIC_SETTER(Method, T)                                                   \
    void GenericEvent::Method(int index, const T& value) {                             \
        switch (index) {                                                               \
            case 0: SetDictValue<P::GenericParameter0<T>>(value); break;               \
            case 1: SetDictValue<P::GenericParameter1<T>>(value); break;               \
            case 2: SetDictValue<P::GenericParameter2<T>>(value); break;               \
            case 3: SetDictValue<P::GenericParameter3<T>>(value); break;               \
            case 4: SetDictValue<P::GenericParameter4<T>>(value); break;               \
            default: break;                                                            \
        }                                                                              \
    }
// Texts are taken by const reference; the macro is then defined again to take numbers and bools by
// value, matching the declarations.
BR_GENERIC_SETTER(SetStringParam, std::string)
#undef BR_GENERIC_SETTER

#define BR_GENERIC_SETTER(Method, T)                                                   \
    void GenericEvent::Method(int index, T value) {                                    \
        switch (index) {                                                               \
            case 0: SetDictValue<P::GenericParameter0<T>>(value); break;               \
            case 1: SetDictValue<P::GenericParameter1<T>>(value); break;               \
            case 2: SetDictValue<P::GenericParameter2<T>>(value); break;               \
            case 3: SetDictValue<P::GenericParameter3<T>>(value); break;               \
            case 4: SetDictValue<P::GenericParameter4<T>>(value); break;               \
            default: break;                                                            \
        }                                                                              \
    }
BR_GENERIC_SETTER(SetIntParam, int32_t)
BR_GENERIC_SETTER(SetFloatParam, float)
BR_GENERIC_SETTER(SetBoolParam, bool)
#undef BR_GENERIC_SETTER

}  // namespace BRAnalytics
