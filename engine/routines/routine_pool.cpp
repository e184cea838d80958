#include "engine/routines/routine_pool.h"

#include <new>

namespace engine::routine_pool {

namespace {

constexpr std::size_t GRAIN = 64;
constexpr std::size_t CLASSES = 32;  // blocks up to 2 KiB; larger ones go to the heap
// A released block past this many per class goes back to the heap.
constexpr std::size_t MOST_KEPT = 65536;

struct FreeBlock {
    FreeBlock* next;
};

struct Lists {
    FreeBlock* heads[CLASSES] = {};
    std::size_t counts[CLASSES] = {};
    ~Lists();
};

// Set once the thread's lists are gone (thread exit): late releases then go
// straight back to the heap.
thread_local bool t_gone = false;

Lists::~Lists() {
    t_gone = true;
    for (FreeBlock*& head : heads)
        while (head) {
            FreeBlock* next = head->next;
            ::operator delete(head);
            head = next;
        }
}

Lists& ThreadLists() {
    thread_local Lists lists;
    return lists;
}

std::size_t ClassOf(std::size_t size) { return (size + GRAIN - 1) / GRAIN; }

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t c = ClassOf(size);
    if (c == 0 || c >= CLASSES || t_gone) return ::operator new(c == 0 ? GRAIN : (c < CLASSES ? c * GRAIN : size));
    Lists& lists = ThreadLists();
    if (FreeBlock* block = lists.heads[c]) {
        lists.heads[c] = block->next;
        --lists.counts[c];
        return block;
    }
    return ::operator new(c * GRAIN);
}

void Release(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t c = ClassOf(size);
    if (c == 0 || c >= CLASSES || t_gone) {
        ::operator delete(block);
        return;
    }
    Lists& lists = ThreadLists();
    if (lists.counts[c] >= MOST_KEPT) {
        ::operator delete(block);
        return;
    }
    auto* free = static_cast<FreeBlock*>(block);
    free->next = lists.heads[c];
    lists.heads[c] = free;
    ++lists.counts[c];
}

}  // namespace engine::routine_pool
