// Compiled by the InplaceFunction.* build checks (tests/CMakeLists.txt):
// a capture that fits builds; with TOO_LARGE defined, one that does not
// fit must stop the build with the holder's own message.

#include <array>

#include "engine/core/inplace_function.h"

int main() {
#ifdef TOO_LARGE
    std::array<char, engine::InplaceFunction<int()>::kCapacity + 1> bytes{};
#else
    std::array<char, engine::InplaceFunction<int()>::kCapacity> bytes{};
#endif
    engine::InplaceFunction<int()> f([bytes] { return static_cast<int>(bytes.size()); });
    return f() > 0 ? 0 : 1;
}
