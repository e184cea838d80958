#pragma once
// BuildTime: when this build was made, in epoch milliseconds.

#include <cstdint>

namespace BRCore {

struct BuildTime {
    static constexpr int64_t BUILD_TIME = 1642671797306;
};

}  // namespace BRCore
