#pragma once
// InterfaceRef: a weak handle on an interface that a game object's
// component implements (a mover, an AI). It empties when that object is
// destroyed. An implementation that is not an engine object is held for as
// long as `holder` (the component that was handed it) lives.

#include "engine/core/object.h"

namespace BRGameplay {

template <class I>
engine::Ref<I> InterfaceRef(I* implementation, const engine::Object& holder) {
    if (!implementation) return {};
    if (auto* object = dynamic_cast<engine::Object*>(implementation)) return engine::Ref<I>(implementation, *object);
    return engine::Ref<I>(implementation, holder);
}

}  // namespace BRGameplay
