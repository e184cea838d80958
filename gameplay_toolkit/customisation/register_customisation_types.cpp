/*
 * Ties the shop's two data types and six scene components to the name strings under which the
 * engine's type registry knows them.
 */
#include "gameplay_toolkit/customisation/register_customisation_types.h"

#include "engine/content/type_registry.h"
#include "gameplay_toolkit/customisation/object_customisation_category_data.h"
#include "gameplay_toolkit/customisation/object_customisation_category_ui_item.h"
#include "gameplay_toolkit/customisation/object_customisation_controller.h"
#include "gameplay_toolkit/customisation/object_customisation_item.h"
#include "gameplay_toolkit/customisation/object_customisation_item_data.h"
#include "gameplay_toolkit/customisation/object_customisation_manager.h"
#include "gameplay_toolkit/customisation/object_customisation_screen.h"
#include "gameplay_toolkit/customisation/object_customisation_ui_item.h"

namespace BRGameplay {

void RegisterCustomisationTypes(engine::TypeRegistry& registry) {
    // The category and item data are registered as assets, being shared data that other objects
    // reach through ResourceRef, whereas the types below are components.
    registry.RegisterAsset<ObjectCustomisationCategoryData>("ObjectCustomisationCategoryData");
    registry.RegisterAsset<ObjectCustomisationItemData>("ObjectCustomisationItemData");
    // The name is a literal, separate from the C++ type, so renaming a class does not change its
    // registered name. Content that uses a name depends on it staying the same.
    registry.RegisterComponent<ObjectCustomisationManager>("ObjectCustomisationManager");
    registry.RegisterComponent<ObjectCustomisationScreen>("ObjectCustomisationScreen");
    registry.RegisterComponent<ObjectCustomisationCategoryUIItem>("ObjectCustomisationCategoryUIItem");
    registry.RegisterComponent<ObjectCustomisationUIItem>("ObjectCustomisationUIItem");
    registry.RegisterComponent<ObjectCustomisationController>("ObjectCustomisationController");
    registry.RegisterComponent<ObjectCustomisationItem>("ObjectCustomisationItem");
}

}  // namespace BRGameplay
