#pragma once
// The build version written into every bucket envelope.

#include <string_view>

namespace BRCore {
inline constexpr std::string_view SAVE_DATA_BUILD_VERSION = "0.0.1.0";
inline std::string_view SaveDataVersion() { return SAVE_DATA_BUILD_VERSION; }
}  // namespace BRCore
