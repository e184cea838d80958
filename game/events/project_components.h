#pragma once
// Marker components of the project's scenes, with no behaviour of their own.

#include "engine/core/component.h"

namespace OilField {

class ProjectSceneRoot : public engine::Component {};
class ProjectDebugPageCreator : public engine::Component {};

}  // namespace OilField
