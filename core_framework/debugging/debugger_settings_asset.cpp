/*
 * Builds the default list of debugger switches from the enum's name table and registers the
 * debugging types under the strings that content uses. The name table drives both the constructor
 * and the name lookup, so a system added there gets a switch and a name without a change here.
 */
#include "core_framework/debugging/debugger_settings_asset.h"

#include <algorithm>

#include "core_framework/debugging/assert_dialog.h"
#include "core_framework/debugging/assert_manager.h"
#include "core_framework/debugging/touch_counter_recorder.h"
#include "engine/content/type_registry.h"

namespace BRCore::Debugging {

// Linear search; the view returned points at static table text, so it stays valid after the call.
std::string_view SharedSystems::Name(Systems system) {
    for (const auto& [value, name] : engine::EnumNames<Systems>::VALUES)
        if (value == system) return name;
    return {};
}

DebuggerSettingsAsset::DebuggerSettingsAsset() {
    for (const auto& [value, name] : engine::EnumNames<SharedSystems::Systems>::VALUES)
        m_debuggerSettings.push_back(DebuggerSetting{value, false});
    // Sorting breaks the link between index and enum value: ADS (19) comes before ANALYTICS (6).
    // Find an entry by m_debugSystem, not by position.
    std::sort(m_debuggerSettings.begin(), m_debuggerSettings.end(),
              [](const DebuggerSetting& a, const DebuggerSetting& b) { return a.SystemName() < b.SystemName(); });
}

// Changes the per-system entries only; m_debugConsoleEnabled keeps its value.
void DebuggerSettingsAsset::SetAllEnabled(bool enabled) {
    for (DebuggerSetting& s : m_debuggerSettings) s.m_isEnabled = enabled;
}

void RegisterDebuggingTypes(engine::TypeRegistry& registry) {
    registry.RegisterAsset<DebuggerSettingsAsset>(std::string(DebuggerSettingsAsset::TYPE_NAME));
    registry.RegisterComponent<AssertManager>("AssertManager");
    registry.RegisterComponent<AssertDialog>("AssertDialog");
    registry.RegisterComponent<TouchCounterRecorder>("TouchCounterRecorder");
}

}  // namespace BRCore::Debugging
