#pragma once
// The inside of a decoded tree, for the decoder and the value types only:
// the arena a decoded tree is built in, and the raw access the decoder uses
// to build values in place.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "core_framework/json/json_value.h"

namespace BRCore {

// Blocks handed out one after another from large chunks and never given
// back one by one: the chunks go at once when the arena is destroyed. The
// arena itself sits at the start of its first chunk.
class JsonArena {
public:
    // An arena whose first chunk holds about `expected` bytes.
    static JsonArena* Create(size_t expected);
    static void Destroy(JsonArena* arena) noexcept;

    // `bytes` rounded up to 8, aligned to 8.
    void* Allocate(size_t bytes) {
        bytes = (bytes + 7) & ~size_t{7};
        if (static_cast<size_t>(m_limit - m_cursor) < bytes) return AllocateSlow(bytes);
        void* p = m_cursor;
        m_cursor += bytes;
        return p;
    }

    // What the tree owns outside the arena (texts longer than the short-text
    // buffer, key indexes of large objects), noted as the decoder builds
    // it: while nothing in the tree has been reached for writing, releasing
    // these is all the tree needs before its chunks go, without a walk.
    void Track(std::string* text) { Note(text); }
    void Track(JsonObject* indexed) { Note(reinterpret_cast<char*>(indexed) + 1); }
    // A way to change the tree has been handed out: from now on it is
    // released by walking it.
    void MarkWritten() { m_written = true; }
    bool Written() const { return m_written; }
    template <class F>
    void ForEachTracked(F&& f) const {
        for (const Notes* n = m_notes; n; n = n->next)
            for (size_t i = 0; i < n->count; ++i) {
                const auto bits = reinterpret_cast<uintptr_t>(n->items[i]);
                if (bits & 1) f(static_cast<std::string*>(nullptr), reinterpret_cast<JsonObject*>(bits - 1));
                else f(static_cast<std::string*>(n->items[i]), static_cast<JsonObject*>(nullptr));
            }
    }

private:
    struct Chunk {
        Chunk* next;
    };
    struct Notes {
        Notes* next;
        size_t count;
        void* items[30];
    };
    JsonArena() = default;
    void* AllocateSlow(size_t bytes);
    void Note(void* item) {
        if (!m_notes || m_notes->count == std::size(m_notes->items)) {
            auto* n = static_cast<Notes*>(Allocate(sizeof(Notes)));
            n->next = m_notes;
            n->count = 0;
            m_notes = n;
        }
        m_notes->items[m_notes->count++] = item;
    }

    char* m_cursor = nullptr;
    char* m_limit = nullptr;
    Chunk* m_chunks = nullptr;  // the newest first; the arena's own chunk last
    Notes* m_notes = nullptr;
    bool m_written = false;
};

struct JsonAccess {
    using Raw = JsonValue::Raw;
    using Storage = JsonValue::Storage;
    using Type = JsonValue::Type;

    static Raw& RawOf(JsonValue& v) { return v.m_raw; }
    static JsonValue* Construct(void* where, const Raw& raw) { return new (where) JsonValue(JsonValue::RawTag{}, raw); }
    // Destroys what a raw value owns.
    static void Destroy(const Raw& raw) noexcept {
        JsonValue v(JsonValue::RawTag{}, raw);
    }
    static JsonValue FromRaw(const Raw& raw) { return JsonValue(JsonValue::RawTag{}, raw); }

    static Raw Text(std::string* s, Storage storage) {
        Raw r;
        r.type = Type::String;
        r.storage = storage;
        r.u.s = s;
        return r;
    }

    // Containers being read, built in place in the arena. Until it is
    // closed, a container owns the items added so far (each added as null
    // before its value is read into it), and Abandon releases them.
    struct Open {
        JsonObject* object;
        JsonArray* array;
    };
    // The header with room for `reserve` items right behind it, so that a
    // reader finds the first of them on the header's cache line.
    static JsonObject* OpenObject(JsonArena& arena, size_t reserve);
    static JsonValue& AddMember(JsonObject& object, const char* key, size_t keyLength);
    // A repeated key keeps the last value in the place of its first
    // appearance (the values it replaces are destroyed).
    static Raw CloseObject(JsonArena& arena, JsonObject& object);
    static JsonArray* OpenArray(JsonArena& arena, size_t reserve);
    static JsonValue& AddItem(JsonArray& array);
    static Raw CloseArray(JsonArray& array);
    static void Abandon(const Open& open) noexcept;
    // Gives back what a value being read owns outside the arena, leaving
    // its texts and objects in place and empty: the arena's notes of them
    // stay valid for when the tree is released.
    static void Empty(const Raw& raw) noexcept;

    // Whether a text keeps its bytes in a block of its own.
    static bool OnHeap(const std::string& s) { return s.capacity() > SHORT_TEXT; }
    static inline const size_t SHORT_TEXT = std::string().capacity();
    // Releases a decoded tree that nothing has written to: what its arena
    // noted, then the chunks.
    static void ReleaseUnwritten(JsonArena* arena) noexcept;
    // Makes a decoded container the owner of its tree's arena.
    static void MakeRoot(JsonValue& v) { v.m_raw.storage = Storage::OwnsArena; }
};

}  // namespace BRCore
