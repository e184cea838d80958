#pragma once
// Small-block pool for routine frames and routine states: blocks of one
// size class are kept on a free list when released and handed out again,
// so starting routines allocates nothing once the pool has warmed up.
// Each thread has its own lists (routines live on one thread); a block
// may be released on another thread than the one that took it.

#include <cstddef>

namespace engine::routine_pool {

void* Allocate(std::size_t size);
void Release(void* block, std::size_t size) noexcept;

// An allocator over the pool, for allocate_shared.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept { return true; }
};

}  // namespace engine::routine_pool
