/*
 * Reduces the loaded scene trees and the stored preferences to two 64-bit hashes and prints them
 * on one line. Each digest feeds its own accumulator in a fixed order, since the same data hashed
 * in another order gives another value. Scenes go through a recursive walk, preferences through a
 * sorted key list.
 */
#include "app/world_digest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <variant>

#include "engine/core/engine.h"
#include "engine/platform/preference_store.h"

namespace welldriver {

namespace {

struct Fnv {
    uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    // The length goes in first so that neighbouring texts can't run together: "ab" then "c" hashes
    // differently from "a" then "bc".
    void Text(std::string_view text) {
        const uint64_t size = text.size();
        Bytes(&size, sizeof size);
        Bytes(text.data(), text.size());
    }
    // Hashes the bit pattern, so 0.0 and -0.0 count as different although they compare equal.
    void Float(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Bytes(&bits, sizeof bits);
    }
};

void Walk(const engine::SceneObject& object, Fnv& fnv) {
    const engine::Transform& t = object.GetTransform();
    fnv.Text(object.Name());
    const unsigned char active = object.ActiveSelf() ? 1 : 0;
    fnv.Bytes(&active, 1);
    const engine::Vector3 p = t.LocalPosition();
    const engine::Quaternion r = t.LocalRotation();
    const engine::Vector3 s = t.LocalScale();
    for (float f : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z}) fnv.Float(f);
    // The child count marks where a subtree ends; without it, B as a child of A and B as the
    // sibling after A would feed the same bytes.
    const uint64_t children = t.ChildCount();
    fnv.Bytes(&children, sizeof children);
    for (const engine::Transform* child : t.Children()) Walk(child->GetObject(), fnv);
}

}  // namespace

uint64_t DigestTransforms(const engine::Engine& engine) {
    Fnv fnv;
    for (const engine::Scene* scene : engine.Scenes()) {
        if (!scene->IsLoaded()) continue;
        fnv.Text(scene->Name());
        for (const engine::SceneObject* root : scene->RootObjects()) Walk(*root, fnv);
    }
    return fnv.value;
}

uint64_t DigestPreferences(const engine::PreferenceStore& preferences) {
    Fnv fnv;
    std::vector<std::string> keys = preferences.Keys();
    std::sort(keys.begin(), keys.end());
    for (const std::string& key : keys) {
        fnv.Text(key);
        const auto value = preferences.Find(key);
        // A key without a value still counts by its name.
        if (!value) continue;
        // The variant index keeps an int and a float with the same four bytes apart.
        const unsigned char kind = static_cast<unsigned char>(value->index());
        fnv.Bytes(&kind, 1);
        if (const int* i = std::get_if<int>(&*value)) fnv.Bytes(i, sizeof *i);
        else if (const float* f = std::get_if<float>(&*value)) fnv.Float(*f);
        else if (const std::string* s = std::get_if<std::string>(&*value)) fnv.Text(*s);
    }
    return fnv.value;
}

std::string DigestLine(const engine::Engine& engine, const engine::PreferenceStore& preferences) {
    // The text takes 18 + 16 + 7 + 16 = 57 characters plus the terminator, so it fits.
    char line[96];
    std::snprintf(line, sizeof line, "digest transforms=%016llx saved=%016llx",
                  static_cast<unsigned long long>(DigestTransforms(engine)),
                  static_cast<unsigned long long>(DigestPreferences(preferences)));
    return line;
}

}  // namespace welldriver
