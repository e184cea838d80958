/*
 * Implements how JSON values, arrays and objects are copied, moved, grown and released when their
 * memory lies either on the heap or in the arena of one decoded tree. A tree is built by opening a
 * container in the arena, adding items or members and closing it into a raw value; repeated keys
 * are settled at the close. Releasing the root drops the arena's chunks after the tracked texts
 * and indexes, or walks the tree first if it has been written to. Containers check m_arena before
 * handing over a block, because an arena block cannot change owner. Large objects also carry a
 * hash index of member positions, which must follow every change of position.
 */
#include "core_framework/json/json_value.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "core_framework/json/json_tree.h"

namespace BRCore {

namespace {

// Below this many members a linear scan beats hashing.
constexpr size_t INDEX_THRESHOLD = 12;

// With is_transparent here and equal_to<> in the map, a lookup by string_view needs no temporary
// std::string. Stored keys convert to string_view, so both sides hash alike.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class Out, class In>
bool InRange(In v) {
    // NaN and infinities are refused first. The fraction is cut before comparing, so 2147483647.5
    // still fits an int32 as 2147483647.
    if constexpr (std::is_floating_point_v<In>) {
        // Compare in long double so that the bounds of int64 are exact.
        if (!std::isfinite(v)) return false;
        const long double t = std::trunc(static_cast<long double>(v));
        return t >= static_cast<long double>(std::numeric_limits<Out>::min()) &&
               t <= static_cast<long double>(std::numeric_limits<Out>::max());
    } else {
        return v >= std::numeric_limits<Out>::min() && v <= std::numeric_limits<Out>::max();
    }
}

// Shared by AsInt and AsLong. A Double 3.9 gives 3 and -3.9 gives -3, while a Long 3000000000 read
// as int32 gives the fallback. The range check comes before the cast because casting an
// out-of-range double to an integer is undefined.
template <class Out>
Out ConvertInteger(const JsonValue& value, Out fallback) {
    switch (value.GetType()) {
        case JsonValue::Type::Int:
        case JsonValue::Type::Long: {
            // The optional is filled here, since GetInteger answers for exactly the two kinds of
            // these case labels.
            const int64_t v = *value.GetInteger();
            return InRange<Out>(v) ? static_cast<Out>(v) : fallback;
        }
        case JsonValue::Type::Float:
        case JsonValue::Type::Double: {
            const double d = value.AsDouble();
            return InRange<Out>(d) ? static_cast<Out>(std::trunc(d)) : fallback;
        }
        default: return fallback;
    }
}

// AsString returns a reference, so its answer for the other kinds must be an object that outlives
// the call.
const std::string EMPTY_TEXT;

// Returns raw memory: the caller constructs the items. The division guards the multiplication
// below, which would otherwise wrap to a small size for a huge count.
template <class T>
T* AllocateItems(size_t count, JsonArena* arena) {
    if (count == 0) return nullptr;
    if (count > std::numeric_limits<size_t>::max() / sizeof(T)) throw std::bad_alloc();
    void* p = arena ? arena->Allocate(count * sizeof(T)) : ::operator new(count * sizeof(T));
    return static_cast<T*>(p);
}

// A block from an arena is left alone; its space comes back when the whole arena is destroyed.
// Items must already be destroyed or relocated.
template <class T>
void FreeItems(T* items, JsonArena* arena) noexcept {
    if (!arena) ::operator delete(items);
}

// Moves a value's bits to a new place (inside one block or between blocks
// of one owner): no copy, whatever the storage.
inline void Relocate(JsonValue* to, JsonValue* from) noexcept {
    // The target is treated as raw storage, so a value still living there must have been released
    // or relocated before. The source becomes null, so destroying it later releases nothing twice.
    JsonAccess::Construct(to, JsonAccess::RawOf(*from));
    JsonAccess::RawOf(*from) = JsonAccess::Raw{};
}

}  // namespace

// --- arena ------------------------------------------------------------------

namespace {
// Chunks stay below the allocator's direct-mapping threshold, so that a
// decode reuses memory the last one gave back instead of faulting in fresh
// pages.
constexpr size_t CHUNK_BYTES = 64 * 1024;
// The first chunk also holds the Chunk header and the JsonArena object itself, so it must have
// room for both even when little text is expected.
constexpr size_t FIRST_CHUNK_LEAST = 512;
}  // namespace

// The arena lives inside its own first chunk: header, then the JsonArena object, then free space
// up to m_limit. An expected size of 100 gives a chunk of 512 bytes, and 1000000 gives 65536;
// later needs are met by further chunks.
JsonArena* JsonArena::Create(size_t expected) {
    const size_t size = std::clamp(expected, FIRST_CHUNK_LEAST, CHUNK_BYTES);
    void* block = std::malloc(size);
    if (!block) throw std::bad_alloc();
    auto* chunk = static_cast<Chunk*>(block);
    chunk->next = nullptr;
    char* cursor = static_cast<char*>(block) + sizeof(Chunk);
    auto* arena = new (cursor) JsonArena();
    // Rounds the object's size up to a multiple of 8, so 41 would become 48, which keeps the first
    // block handed out as aligned as the arena object.
    cursor += (sizeof(JsonArena) + 7) & ~size_t{7};
    arena->m_chunks = chunk;
    arena->m_cursor = cursor;
    arena->m_limit = static_cast<char*>(block) + size;
    return arena;
}

// Runs no destructors for what was built in the chunks; whatever those objects own elsewhere must
// be released before this call.
void JsonArena::Destroy(JsonArena* arena) noexcept {
    // Read before the destructor, because the arena object sits in one of the chunks freed below.
    Chunk* chunk = arena->m_chunks;
    arena->~JsonArena();
    while (chunk) {
        Chunk* next = chunk->next;
        std::free(chunk);
        chunk = next;
    }
}

void* JsonArena::AllocateSlow(size_t bytes) {
    // A block larger than a quarter chunk gets a chunk of its own, so that
    // the space left in the current one is not thrown away.
    const bool alone = bytes > CHUNK_BYTES / 4;
    // A request of 20000 bytes exceeds the quarter of 16384 and gets a chunk of exactly its size
    // plus the header. One of 16384 starts a fresh shared chunk, and the rest of the current one
    // is given up.
    const size_t size = alone ? bytes + sizeof(Chunk) : CHUNK_BYTES;
    void* block = std::malloc(size);
    if (!block) throw std::bad_alloc();
    auto* chunk = static_cast<Chunk*>(block);
    char* start = static_cast<char*>(block) + sizeof(Chunk);
    // Kept behind the arena's own (first) chunk, which must go last.
    chunk->next = m_chunks;
    m_chunks = chunk;
    // Cursor and limit stay untouched, so small requests go on filling the current chunk.
    if (alone) return start;
    m_cursor = start + bytes;
    m_limit = static_cast<char*>(block) + size;
    return start;
}

// --- JsonValue --------------------------------------------------------------

JsonValue::JsonValue(std::string s) {
    m_raw.u.s = new std::string(std::move(s));
    m_raw.type = Type::String;
}

// The parameter has no arena even if it was made from a decoded array, because the copy and move
// constructors leave m_arena null. This move therefore just takes over its block.
JsonValue::JsonValue(JsonArray a) {
    m_raw.u.a = new JsonArray(std::move(a));
    m_raw.type = Type::Array;
}

JsonValue::JsonValue(JsonObject o) {
    m_raw.u.o = new JsonObject(std::move(o));
    m_raw.type = Type::Object;
}

// Valid for arrays and objects alone, since it picks the union member by kind. The flag belongs to
// the whole arena: changing one nested container makes the root's release walk the entire tree.
void JsonValue::MarkWritten() noexcept {
    JsonArena* arena = m_raw.type == Type::Array ? m_raw.u.a->m_arena : m_raw.u.o->m_arena;
    if (arena) arena->MarkWritten();
}

// The shortcut for a tree nobody could have changed. Each tracked entry is either a text with a
// heap buffer or an object with an index; these own memory outside the chunks. They lie in the
// chunks themselves, so they must be visited before Destroy.
void JsonAccess::ReleaseUnwritten(JsonArena* arena) noexcept {
    arena->ForEachTracked([](std::string* text, JsonObject* indexed) {
        if (text) {
            using S = std::string;
            text->~S();
        } else {
            indexed->DropIndex();
        }
    });
    JsonArena::Destroy(arena);
}

// Overwrites m_raw without releasing it, so this value must hold nothing yet. Arrays and objects
// copy their items through this same path, which makes the copy deep, and Heap storage lets it
// outlive the source's arena.
void JsonValue::CopyFrom(const JsonValue& other) {
    switch (other.m_raw.type) {
        case Type::String: m_raw.u.s = new std::string(*other.m_raw.u.s); break;
        case Type::Array: m_raw.u.a = new JsonArray(*other.m_raw.u.a); break;
        case Type::Object: m_raw.u.o = new JsonObject(*other.m_raw.u.o); break;
        default: m_raw.u = other.m_raw.u; break;
    }
    m_raw.type = other.m_raw.type;
    m_raw.storage = Storage::Heap;
}

void JsonValue::TakeFromArena(JsonValue& other) noexcept {
    CopyFrom(other);
    other.Release();
}

// Ends with a null value in each case, so a second call does nothing. What goes depends on
// storage: the whole block, just the contents, or the arena with everything in it.
void JsonValue::Release() noexcept {
    switch (m_raw.storage) {
        case Storage::Heap:
            switch (m_raw.type) {
                case Type::String: delete m_raw.u.s; break;
                case Type::Array: delete m_raw.u.a; break;
                case Type::Object: delete m_raw.u.o; break;
                default: break;
            }
            break;
        case Storage::InArena:
            // The blocks belong to the tree's arena; only what they own
            // elsewhere (long texts, indexes, values put in later) goes.
            switch (m_raw.type) {
                case Type::String: {
                    using S = std::string;
                    m_raw.u.s->~S();
                    break;
                }
                case Type::Array: m_raw.u.a->~JsonArray(); break;
                case Type::Object: m_raw.u.o->~JsonObject(); break;
                default: break;
            }
            break;
        case Storage::OwnsArena: {
            // Fetched before any destructor runs, because the container that holds the pointer
            // lies in that arena.
            JsonArena* arena = m_raw.type == Type::Array ? m_raw.u.a->m_arena : m_raw.u.o->m_arena;
            if (!arena->Written()) {
                JsonAccess::ReleaseUnwritten(arena);
                break;
            }
            // After a write the tree may hold heap values, and tracked entries may have moved or
            // died, so the destructors find what to free instead of the tracked list.
            if (m_raw.type == Type::Array) m_raw.u.a->~JsonArray();
            else m_raw.u.o->~JsonObject();
            JsonArena::Destroy(arena);
            break;
        }
    }
    m_raw = Raw{};
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    if (this == &other) return *this;
    // Copied before the release: `other` may be a part of this value, and a copy that throws
    // leaves this value as it was.
    JsonValue copy(other);
    Release();
    m_raw = copy.m_raw;
    // Without this reset the destructor of `copy` would free the payload just handed over.
    copy.m_raw = Raw{};
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this == &other) return *this;
    // Taken first: `other` may be a part of this value.
    JsonValue taken(std::move(other));
    // Kinds below String own nothing, so the call is skipped for them.
    if (m_raw.type >= Type::String) Release();
    m_raw = taken.m_raw;
    taken.m_raw = Raw{};
    return *this;
}

bool operator==(const JsonValue& a, const JsonValue& b) {
    using Type = JsonValue::Type;
    // After this check both unions hold the same member, so reading it through either side is
    // valid. Floats compare by ==, so a NaN is unequal even to itself.
    if (a.GetType() != b.GetType()) return false;
    const auto& x = a.m_raw.u;
    const auto& y = b.m_raw.u;
    switch (a.GetType()) {
        case Type::Null: return true;
        case Type::Bool: return x.b == y.b;
        case Type::Int: return x.i == y.i;
        case Type::Long: return x.l == y.l;
        case Type::Float: return x.f == y.f;
        case Type::Double: return x.d == y.d;
        case Type::String: return *x.s == *y.s;
        case Type::Array: return *x.a == *y.a;
        case Type::Object: return *x.o == *y.o;
    }
    return false;
}

int32_t JsonValue::AsInt(int32_t fallback) const { return ConvertInteger<int32_t>(*this, fallback); }
int64_t JsonValue::AsLong(int64_t fallback) const { return ConvertInteger<int64_t>(*this, fallback); }

// Other number kinds pass through double and are then rounded to float: an Int 16777217 reads as
// 16777216.
float JsonValue::AsFloat(float fallback) const {
    if (IsFloat()) return m_raw.u.f;
    return IsNumber() ? static_cast<float>(AsDouble()) : fallback;
}

const std::string& JsonValue::AsString() const { return IsString() ? *m_raw.u.s : EMPTY_TEXT; }

const JsonValue* JsonValue::Find(std::string_view key) const {
    const JsonObject* o = GetObject();
    return o ? o->Find(key) : nullptr;
}

// The non-const GetObject marks a decoded tree as written even when the key is missing. Plain
// readers should go through a const value, which keeps the quick release.
JsonValue* JsonValue::Find(std::string_view key) {
    JsonObject* o = GetObject();
    return o ? o->Find(key) : nullptr;
}

// --- JsonArray --------------------------------------------------------------

JsonArray::JsonArray(std::initializer_list<JsonValue> items) {
    reserve(items.size());
    // Items of an initializer list are const, so each one is copied in full.
    for (const JsonValue& v : items) new (m_items + m_size++) JsonValue(v);
}

JsonArray::JsonArray(const JsonArray& other) {
    reserve(other.m_size);
    for (size_t i = 0; i < other.m_size; ++i) {
        new (m_items + m_size) JsonValue(other.m_items[i]);
        ++m_size;
    }
}

JsonArray::JsonArray(JsonArray&& other) noexcept {
    if (other.m_arena) {
        // Its block belongs to a decoded tree.
        reserve(other.m_size);
        for (size_t i = 0; i < other.m_size; ++i) {
            new (m_items + m_size) JsonValue(std::move(other.m_items[i]));
            ++m_size;
        }
        // The source keeps its arena block and capacity but holds no items.
        other.clear();
        return;
    }
    m_items = std::exchange(other.m_items, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
}

JsonArray& JsonArray::operator=(const JsonArray& other) {
    if (this == &other) return *this;
    // Copying first keeps this array intact if the copy throws, and allows `other` to be an array
    // nested in it.
    JsonArray copy(other);
    *this = std::move(copy);
    return *this;
}

JsonArray& JsonArray::operator=(JsonArray&& other) noexcept {
    if (this == &other) return *this;
    if (!m_arena && !other.m_arena) {
        // Holds our former items until the return. If `other` is nested in one of them, its block
        // is taken before that item is destroyed.
        JsonArray old(std::move(*this));
        m_items = std::exchange(other.m_items, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        return *this;
    }
    // Either block is an arena's: the items move one by one (taken first,
    // as `other` may be inside one of ours).
    JsonArray taken(std::move(other));
    clear();
    // Uses our own m_arena, so an array in a decoded tree stays in that tree's arena.
    reserve(taken.m_size);
    for (size_t i = 0; i < taken.m_size; ++i) Relocate(m_items + i, taken.m_items + i);
    m_size = taken.m_size;
    // The relocated items now belong to this array; `taken` has just its block left to free.
    taken.m_size = 0;
    return *this;
}

JsonArray::~JsonArray() {
    for (size_t i = 0; i < m_size; ++i) m_items[i].~JsonValue();
    FreeItems(m_items, m_arena);
}

JsonValue& JsonArray::at(size_t i) {
    if (i >= m_size) throw std::out_of_range("JsonArray::at");
    return m_items[i];
}

const JsonValue& JsonArray::at(size_t i) const {
    if (i >= m_size) throw std::out_of_range("JsonArray::at");
    return m_items[i];
}

// For a freshly made array: earlier fields are overwritten, not freed. Passing an arena makes
// later growth draw from it and keeps the destructor from deleting the block.
void JsonArray::Adopt(JsonValue* items, size_t count, size_t capacity, JsonArena* arena) noexcept {
    m_items = items;
    m_size = count;
    m_capacity = capacity;
    m_arena = arena;
}

// Doubles the room so that repeated appends stay cheap: 0 becomes 4, then 8, then 16, unless
// atLeast is larger. In an arena the old block stays behind unused until the tree goes.
void JsonArray::Grow(size_t atLeast) {
    const size_t capacity = std::max({atLeast, m_capacity * 2, size_t{4}});
    JsonValue* items = AllocateItems<JsonValue>(capacity, m_arena);
    for (size_t i = 0; i < m_size; ++i) Relocate(items + i, m_items + i);
    FreeItems(m_items, m_arena);
    m_items = items;
    m_capacity = capacity;
}

// Allocates exactly `count` and never shrinks. Pointers and references to items become stale when
// the block changes.
void JsonArray::reserve(size_t count) {
    if (count > m_capacity) {
        JsonValue* items = AllocateItems<JsonValue>(count, m_arena);
        for (size_t i = 0; i < m_size; ++i) Relocate(items + i, m_items + i);
        FreeItems(m_items, m_arena);
        m_items = items;
        m_capacity = count;
    }
}

void JsonArray::clear() noexcept {
    for (size_t i = 0; i < m_size; ++i) m_items[i].~JsonValue();
    m_size = 0;
}

void JsonArray::resize(size_t count) {
    if (count < m_size) {
        for (size_t i = count; i < m_size; ++i) m_items[i].~JsonValue();
        m_size = count;
        return;
    }
    // New places up to `count` are filled with nulls, since items below m_size must be live
    // values.
    reserve(count);
    while (m_size < count) new (m_items + m_size++) JsonValue();
}

// The array must not be empty, or m_size would wrap around.
void JsonArray::pop_back() noexcept { m_items[--m_size].~JsonValue(); }

// The value comes in by copy or move, so it may originate from this array without being disturbed
// by the shift.
JsonArray::iterator JsonArray::insert(const_iterator at, JsonValue v) {
    // Computed before Grow, which would leave `at` pointing into the old block.
    const size_t index = static_cast<size_t>(at - m_items);
    if (m_size == m_capacity) Grow(m_size + 1);
    // Runs from the end so that no item is overwritten before it has moved. With 3 items and an
    // insert at 1, 2 goes to 3 and then 1 to 2.
    for (size_t i = m_size; i > index; --i) Relocate(m_items + i, m_items + i - 1);
    // When inserting at the end this place is raw memory, and the assignment below needs a live
    // value to replace.
    JsonAccess::Construct(m_items + index, JsonAccess::Raw{});
    m_items[index] = std::move(v);
    ++m_size;
    return m_items + index;
}

// `at` must point to an item, not to the end. Erasing 1 of 4 shifts 2 to 1 and 3 to 2; the result
// points to the item that followed, or to the end.
JsonArray::iterator JsonArray::erase(const_iterator at) {
    const size_t index = static_cast<size_t>(at - m_items);
    m_items[index].~JsonValue();
    for (size_t i = index; i + 1 < m_size; ++i) Relocate(m_items + i, m_items + i + 1);
    --m_size;
    return m_items + index;
}

bool operator==(const JsonArray& a, const JsonArray& b) {
    if (a.m_size != b.m_size) return false;
    for (size_t i = 0; i < a.m_size; ++i)
        if (!(a.m_items[i] == b.m_items[i])) return false;
    return true;
}

// --- JsonObject -------------------------------------------------------------

struct JsonObject::Index {
    // Holds its own copies of the keys, so moving the members to another block leaves it valid.
    // The positions go wrong as soon as a member changes place.
    std::unordered_map<std::string, size_t, KeyHash, std::equal_to<>> positions;
};

namespace {

// Unlike Relocate, this leaves the source as raw memory, not as a null value. The key needs a real
// move because a std::string may point into itself for short texts.
void RelocateMember(JsonMember* to, JsonMember* from) noexcept {
    new (&to->key) std::string(std::move(from->key));
    Relocate(&to->value, &from->value);
    from->~JsonMember();
}

}  // namespace

// Defined here, where Index is complete, because the unique_ptr member needs the full type to
// delete it.
JsonObject::JsonObject() noexcept = default;

JsonObject::JsonObject(const JsonObject& other) {
    Reserve(other.m_size);
    for (size_t i = 0; i < other.m_size; ++i) {
        new (m_members + m_size) JsonMember(other.m_members[i]);
        ++m_size;
    }
    EnsureIndex();
}

JsonObject::JsonObject(JsonObject&& other) noexcept {
    if (other.m_arena) {
        // Its block belongs to a decoded tree.
        Reserve(other.m_size);
        for (size_t i = 0; i < other.m_size; ++i) {
            // The new object has no arena, so the key is copied to it and the value's move copies
            // whatever lies in the arena.
            new (m_members + m_size) JsonMember{other.m_members[i].key, std::move(other.m_members[i].value)};
            ++m_size;
        }
        EnsureIndex();
        other.Clear();
        return;
    }
    m_members = std::exchange(other.m_members, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    // The members stay in the same block and order, so the index remains right for the new owner.
    m_index = std::move(other.m_index);
}

JsonObject& JsonObject::operator=(const JsonObject& other) {
    if (this == &other) return *this;
    JsonObject copy(other);
    *this = std::move(copy);
    return *this;
}

JsonObject& JsonObject::operator=(JsonObject&& other) noexcept {
    if (this == &other) return *this;
    if (!m_arena && !other.m_arena) {
        // As with arrays, our former members live on until the return, in case `other` is nested
        // in them.
        JsonObject old(std::move(*this));
        m_members = std::exchange(other.m_members, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        m_index = std::move(other.m_index);
        return *this;
    }
    JsonObject taken(std::move(other));
    Clear();
    Reserve(taken.m_size);
    for (size_t i = 0; i < taken.m_size; ++i) RelocateMember(m_members + i, taken.m_members + i);
    m_size = taken.m_size;
    // RelocateMember has already destroyed these members, so without this the destructor of
    // `taken` would destroy them a second time.
    taken.m_size = 0;
    taken.DropIndex();
    EnsureIndex();
    return *this;
}

JsonObject::~JsonObject() {
    DestroyMembers();
    FreeItems(m_members, m_arena);
}

// Leaves the index alone, so a caller that goes on using the object must drop it, as Clear does.
void JsonObject::DestroyMembers() noexcept {
    for (size_t i = 0; i < m_size; ++i) m_members[i].~JsonMember();
    m_size = 0;
}

void JsonObject::Grow(size_t atLeast) {
    const size_t capacity = std::max({atLeast, m_capacity * 2, size_t{4}});
    Reserve(capacity);
}

// Positions do not change with the block, so the index needs no update.
void JsonObject::Reserve(size_t count) {
    if (count <= m_capacity) return;
    JsonMember* members = AllocateItems<JsonMember>(count, m_arena);
    for (size_t i = 0; i < m_size; ++i) RelocateMember(members + i, m_members + i);
    FreeItems(m_members, m_arena);
    m_members = members;
    m_capacity = count;
}

// Small lists are first checked pair by pair, at most 55 compares for 11 members, and appended
// directly if no key repeats. Otherwise each member goes through Set, so a=1, b=2, a=3 ends as
// a=3, b=2.
JsonObject JsonObject::FromMembers(std::vector<JsonMember> members) {
    JsonObject out;
    out.Reserve(members.size());
    bool repeated = false;
    if (members.size() < INDEX_THRESHOLD) {
        // Length and last byte first: most keys of a record differ there,
        // and a full compare is a call.
        const auto same = [](const std::string& a, const std::string& b) {
            // The empty check protects back(), which is undefined on an empty string.
            return a.size() == b.size() && (a.empty() || (a.back() == b.back() && a == b));
        };
        for (size_t i = 1; i < members.size() && !repeated; ++i)
            for (size_t j = 0; j < i && !repeated; ++j) repeated = same(members[i].key, members[j].key);
    }
    if (!repeated && members.size() < INDEX_THRESHOLD) {
        for (JsonMember& m : members) new (out.m_members + out.m_size++) JsonMember(std::move(m));
        return out;
    }
    for (JsonMember& m : members) out.Set(std::move(m.key), std::move(m.value));
    return out;
}

// Key and value are owned by the call, so they may come from this object even if it grows. The
// returned reference holds until members are moved or removed.
JsonValue& JsonObject::Set(std::string key, JsonValue value) {
    EnsureIndex();
    const ptrdiff_t i = IndexOf(key);
    if (i >= 0) {
        JsonValue& slot = m_members[i].value;
        slot = std::move(value);
        return slot;
    }
    if (m_size == m_capacity) Grow(m_size + 1);
    // Must come before the next line, which moves the key away. m_size is the position the new
    // member is about to take.
    if (m_index) m_index->positions.emplace(key, m_size);
    JsonMember* m = new (m_members + m_size) JsonMember{std::move(key), std::move(value)};
    ++m_size;
    // The twelfth member is the one that brings the index into being; smaller objects are scanned.
    if (!m_index) EnsureIndex();
    return m->value;
}

JsonValue& JsonObject::operator[](std::string_view key) {
    if (JsonValue* found = Find(key)) return *found;
    return Set(std::string(key), JsonValue());
}

// The key is not read after the lookup, so it may be a view of the erased member's own key. Later
// members shift down one place to keep their order.
bool JsonObject::Erase(std::string_view key) {
    const ptrdiff_t at = IndexOf(key);
    if (at < 0) return false;
    const size_t index = static_cast<size_t>(at);
    m_members[index].~JsonMember();
    for (size_t i = index; i + 1 < m_size; ++i) RelocateMember(m_members + i, m_members + i + 1);
    --m_size;
    // Every position behind the erased member is now off by one, so the index is rebuilt, or left
    // out when fewer than 12 members remain.
    DropIndex();
    EnsureIndex();
    return true;
}

void JsonObject::Clear() {
    DestroyMembers();
    DropIndex();
}

// Requires an index; IndexOf makes that check and falls back to a scan.
ptrdiff_t JsonObject::IndexedOf(std::string_view key) const {
    auto it = m_index->positions.find(key);
    return it == m_index->positions.end() ? -1 : static_cast<ptrdiff_t>(it->second);
}

// Reads never build the index, so concurrent reads of one object are safe;
// every change that can leave a large object without one builds it.
void JsonObject::EnsureIndex() {
    if (m_index || m_size < INDEX_THRESHOLD) return;
    auto index = std::make_unique<Index>();
    // Twice the current size leaves room for further members before the map has to rehash.
    index->positions.reserve(m_size * 2);
    for (size_t i = 0; i < m_size; ++i) index->positions.emplace(m_members[i].key, i);
    // Installed once complete: if an insertion above throws, the object stays without an index and
    // lookups still work by scanning.
    m_index = std::move(index);
}

void JsonObject::DropIndex() noexcept { m_index.reset(); }

// Frees the heap memory held by texts and indexes but leaves every string, item and member alive
// in place. The arena may have tracked them and would later destroy the text or drop the index
// again, which is harmless on emptied ones.
void JsonAccess::Empty(const Raw& raw) noexcept {
    switch (raw.type) {
        case Type::String: std::string().swap(*raw.u.s); break;
        case Type::Array:
            for (JsonValue& item : *raw.u.a) Empty(RawOf(item));
            break;
        case Type::Object:
            for (size_t i = 0; i < raw.u.o->m_size; ++i) {
                JsonMember& m = raw.u.o->m_members[i];
                std::string().swap(m.key);
                Empty(RawOf(m.value));
            }
            raw.u.o->DropIndex();
            break;
        default: break;
    }
}

// One allocation holds the object and, right behind it, room for `reserve` members; the assertion
// keeps that second part aligned. If more are added, Grow takes another arena block and the room
// here stays unused.
JsonObject* JsonAccess::OpenObject(JsonArena& arena, size_t reserve) {
    static_assert(sizeof(JsonObject) % alignof(JsonMember) == 0);
    char* block = static_cast<char*>(arena.Allocate(sizeof(JsonObject) + reserve * sizeof(JsonMember)));
    auto* o = new (block) JsonObject();
    o->m_members = reserve ? reinterpret_cast<JsonMember*>(block + sizeof(JsonObject)) : nullptr;
    o->m_capacity = reserve;
    o->m_arena = &arena;
    return o;
}

// Accepts repeated keys, which CloseObject resolves. The returned reference goes stale at the next
// AddMember, as growing moves the members.
JsonValue& JsonAccess::AddMember(JsonObject& o, const char* key, size_t keyLength) {
    if (o.m_size == o.m_capacity) o.Grow(o.m_size + 1);
    JsonMember* m = o.m_members + o.m_size;
    new (&m->key) std::string(key, keyLength);
    Construct(&m->value, Raw{});
    // Counted after both parts exist, so a key that fails to allocate leaves the object with live
    // members alone.
    ++o.m_size;
    return m->value;
}

// Removes repeated keys, builds the index and records what needs releasing outside the arena. Keys
// are tracked last, as removing repeats can move them to other addresses.
JsonAccess::Raw JsonAccess::CloseObject(JsonArena& arena, JsonObject& o) {
    JsonMember* members = o.m_members;
    const size_t count = o.m_size;
    // Member `from` goes: its value over member `to`'s (whose old value is
    // emptied, not destroyed: the arena may have noted its parts), its key
    // with it.
    const auto replace = [&](size_t to, size_t from) {
        Raw& slot = RawOf(members[to].value);
        Empty(slot);
        slot = RawOf(members[from].value);
        // The bits now belong to the earlier member; nulling them keeps the destructor below from
        // releasing them.
        RawOf(members[from].value) = Raw{};
        members[from].~JsonMember();
    };
    if (count < INDEX_THRESHOLD) {
        // Length and last byte first: most keys of a record differ there.
        const auto same = [](const std::string& a, const std::string& b) {
            return a.size() == b.size() && (a.empty() || (a.back() == b.back() && a == b));
        };
        bool repeated = false;
        for (size_t i = 1; i < count && !repeated; ++i)
            for (size_t j = 0; j < i && !repeated; ++j) repeated = same(members[i].key, members[j].key);
        if (repeated) {
            // Keeps the first place and the last value. For keys a, b, a, c the third value
            // replaces the first, c moves from place 3 to 2, and three members remain.
            size_t kept = 0;
            for (size_t i = 0; i < count; ++i) {
                size_t j = 0;
                while (j < kept && !same(members[j].key, members[i].key)) ++j;
                if (j < kept) {
                    replace(j, i);
                } else {
                    // Skipped when nothing has been removed yet, since relocating a member onto
                    // itself would construct over a live key.
                    if (kept != i) RelocateMember(members + kept, members + i);
                    ++kept;
                }
            }
            o.m_size = kept;
        }
    } else {
        auto index = std::make_unique<JsonObject::Index>();
        index->positions.reserve(count * 2);
        size_t kept = 0;
        size_t i = 0;
        try {
            for (; i < count; ++i) {
                // Finds repeats and fills the index in one step: a new key is entered at the place
                // it will have after closing the gaps.
                auto [it, added] = index->positions.try_emplace(members[i].key, kept);
                if (!added) {
                    replace(it->second, i);
                } else {
                    if (kept != i) RelocateMember(members + kept, members + i);
                    ++kept;
                }
            }
        } catch (...) {
            // Out of memory: close the gap, so that the object holds only
            // live members for whoever releases it.
            if (kept != i)
                for (size_t k = i; k < count; ++k) RelocateMember(members + kept + (k - i), members + k);
            // With kept 3, i 5 and count 14, members 5 to 13 have moved to 3 to 11, which leaves
            // 12.
            o.m_size = kept + (count - i);
            throw;
        }
        // Repeats may bring this below the threshold, yet the index is kept, since IndexOf uses
        // one whenever it is present.
        o.m_size = kept;
        o.m_index = std::move(index);
        // The index is heap memory, so a release without a walk has to know about this object.
        arena.Track(&o);
    }
    // The members stay where they are from here on (until the tree is
    // written to, when it is released by a walk instead).
    for (size_t i = 0; i < o.m_size; ++i)
        if (OnHeap(members[i].key)) arena.Track(&members[i].key);
    Raw r;
    r.type = Type::Object;
    // The result refers to the object without owning the arena.
    r.storage = Storage::InArena;
    r.u.o = &o;
    return r;
}

JsonArray* JsonAccess::OpenArray(JsonArena& arena, size_t reserve) {
    static_assert(sizeof(JsonArray) % alignof(JsonValue) == 0);
    char* block = static_cast<char*>(arena.Allocate(sizeof(JsonArray) + reserve * sizeof(JsonValue)));
    auto* a = new (block) JsonArray();
    a->Adopt(reserve ? reinterpret_cast<JsonValue*>(block + sizeof(JsonArray)) : nullptr, 0, reserve, &arena);
    return a;
}

// The new item starts as null, and the reference is good until the next AddItem, which may move
// the items.
JsonValue& JsonAccess::AddItem(JsonArray& a) {
    if (a.m_size == a.m_capacity) a.Grow(a.m_size + 1);
    return *Construct(a.m_items + a.m_size++, Raw{});
}

// Arrays have no keys to settle and no index, so closing just wraps the pointer.
JsonAccess::Raw JsonAccess::CloseArray(JsonArray& a) {
    Raw r;
    r.type = Type::Array;
    r.storage = Storage::InArena;
    r.u.a = &a;
    return r;
}

// For a container that was opened but not closed. Its destructor releases what the contents own
// elsewhere, while the block itself stays in the arena.
void JsonAccess::Abandon(const Open& open) noexcept {
    if (open.object) open.object->~JsonObject();
    else open.array->~JsonArray();
}

// Equal sizes and one-way lookup are enough because keys within an object are unique: each member
// of `a` then pairs with a different one of `b`.
bool operator==(const JsonObject& a, const JsonObject& b) {
    if (a.Size() != b.Size()) return false;
    for (const JsonMember& m : a) {
        const JsonValue* other = b.Find(m.key);
        if (!other || !(*other == m.value)) return false;
    }
    return true;
}

}  // namespace BRCore
