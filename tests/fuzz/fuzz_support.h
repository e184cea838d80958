#pragma once
// Shared by the fuzz targets: values compared by meaning (numbers by value,
// objects by key whatever the order), and an abort that names the target.

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core_framework/json/json_value.h"

namespace fuzz {

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline bool SameMeaning(const BRCore::JsonValue& a, const BRCore::JsonValue& b) {
    if (a.IsNumber() && b.IsNumber()) {
        const double x = a.AsDouble(NAN), y = b.AsDouble(NAN);
        if (std::isnan(x) || std::isnan(y)) return std::isnan(x) && std::isnan(y);
        if (x == y) return true;
        // Doubles may print in fewer digits than they hold when written as
        // floats; the value must still be the nearest float or better.
        return std::fabs(x - y) <= 1e-6 * std::fmax(std::fabs(x), std::fabs(y));
    }
    if (a.GetType() != b.GetType()) return false;
    if (const auto* arrayA = a.GetArray()) {
        const auto* arrayB = b.GetArray();
        if (arrayA->size() != arrayB->size()) return false;
        for (size_t i = 0; i < arrayA->size(); ++i)
            if (!SameMeaning((*arrayA)[i], (*arrayB)[i])) return false;
        return true;
    }
    if (const auto* objectA = a.GetObject()) {
        const auto* objectB = b.GetObject();
        if (objectA->Members().size() != objectB->Members().size()) return false;
        for (const auto& member : objectA->Members()) {
            const BRCore::JsonValue* other = b.Find(member.key);
            if (!other || !SameMeaning(member.value, *other)) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace fuzz
