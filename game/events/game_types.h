#pragma once
// The small enumerations the game's event hub carries. They live here, below
// every component that raises or hears them, so that the hub does not need
// the camera rig, the back-pack or the machines to be declared first; each
// owner re-exports its enumeration under its own class
// (`using MachineType = OilField::MachineType;` inside MachineBase), and the
// two spellings name one type.

#include <cstdint>
#include <string_view>

namespace OilField {

// The camera rig's virtual cameras.
enum class VirtualCameraType : int32_t { START = 0, FOLLOW = 1, END = 2, FOCUS = 3, DRILL = 4 };

// What a resource item is. Its name is part of saved keys and analytics.
enum class ResourceType : int32_t { OIL_BARREL = 0, JERRY_CAN = 1, COUNT = 2 };

// The kinds of machine. NULL_MACHINE is "no machine" (the name NULL is taken
// by the C library).
enum class MachineType : int32_t {
    CENTRAL_OIL_STATION = 0,
    DISTILLATION_PLANT = 1,
    WIND_MILL = 2,
    OIL_PUMP = 3,
    NULL_MACHINE = 4,
};

// Which connection zones a hose fits.
enum class PipelineConnectorType : int32_t { OIL = 0, WIND_MILL = 1 };

// "OIL_BARREL", "JERRY_CAN", "COUNT"; "" for a value outside the list.
constexpr std::string_view ResourceTypeName(ResourceType type) {
    switch (type) {
        case ResourceType::OIL_BARREL: return "OIL_BARREL";
        case ResourceType::JERRY_CAN: return "JERRY_CAN";
        case ResourceType::COUNT: return "COUNT";
    }
    return "";
}

}  // namespace OilField
