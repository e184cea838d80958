/*
 * Holds the storage for the parameter pool and expands the parameter macro into a table of keys
 * and value types, built on the first Catalogue() call and reused afterwards.
 */
#include "player_services/analytics/analytic_parameter_types.h"

namespace BRAnalytics {

std::map<std::type_index, std::unique_ptr<AnalyticParameterTypes::BaseParameterType>> AnalyticParameterTypes::s_typesPool;

const std::vector<AnalyticParameterTypes::Entry>& AnalyticParameterTypes::Catalogue() {
#define BR_ANALYTIC_PARAMETER_ENTRY(ClassName, KeyText, ValueTypeName) {KeyText, ValueTypeOf<ValueTypeName>()},
    static const std::vector<Entry> entries = {BR_ANALYTIC_PARAMETERS(BR_ANALYTIC_PARAMETER_ENTRY)};
#undef BR_ANALYTIC_PARAMETER_ENTRY
    return entries;
}

}  // namespace BRAnalytics
