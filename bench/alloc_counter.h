#pragma once
// Counts heap allocations made through operator new, for benchmarks that
// report allocations per operation. Include it from exactly one source file
// of a benchmark executable: it replaces the global operator new/delete.
//
// The count is the calling thread's (benchmarks measure on their own
// thread): a plain thread-local increment, where an atomic one would add
// a locked instruction to every allocation and weigh on exactly the code
// that allocates most.

#include <cstdlib>
#include <new>

namespace bench {
inline thread_local long t_allocations = 0;
inline long Allocations() { return t_allocations; }
// Called (when set) on every allocation of this thread, after counting it;
// it must not allocate itself (used to record where allocations come from).
inline thread_local void (*t_allocationHook)(std::size_t size) = nullptr;
inline void CountAllocation(std::size_t size) {
    ++t_allocations;
    if (auto hook = t_allocationHook) hook(size);
}
}  // namespace bench

void* operator new(std::size_t size) {
    bench::CountAllocation(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    bench::CountAllocation(size);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    bench::CountAllocation(size);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
