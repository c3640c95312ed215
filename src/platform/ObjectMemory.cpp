#include "platform/ObjectMemory.h"

#include <cstdlib>
#include <new>

namespace ObjectMemory {

namespace {

Block*& BlockOf(void* p) { return *reinterpret_cast<Block**>(static_cast<char*>(p) - Batch::kHeader); }

void Release(Block* b) {
    if (--b->live == 0) std::free(b);
}

// Handles are all of one size; kept ones are reused, never given back.
constexpr std::size_t kHandleSize = 16;
struct SpareHandle {
    SpareHandle* next;
};
SpareHandle*& SpareHandles() {
    static SpareHandle* list = nullptr;
    return list;
}

}  // namespace

void* AllocateFromHeap(std::size_t size) {
    void* raw = std::malloc(Batch::kHeader + size);
    if (!raw) throw std::bad_alloc();
    ::new (raw) Block*(nullptr);
    return static_cast<char*>(raw) + Batch::kHeader;
}

void Free(void* p) {
    if (!p) return;
    if (Block* b = BlockOf(p)) Release(b);
    else std::free(static_cast<char*>(p) - Batch::kHeader);
}

void* AllocateHandle() {
    SpareHandle*& list = SpareHandles();
    if (!list) {
        // A run of handles at a time; they stay with the free list for good.
        constexpr int kRun = 256;
        char* run = static_cast<char*>(::operator new(kRun * kHandleSize));
        for (int i = 0; i < kRun; ++i) list = new (run + i * kHandleSize) SpareHandle{list};
    }
    SpareHandle* h = list;
    list = h->next;
    return h;
}

void FreeHandle(void* p) { SpareHandles() = new (p) SpareHandle{SpareHandles()}; }

Batch::Batch(std::size_t capacity) : outer_(open_) {
    if (capacity > 0) {
        const std::size_t head = Rounded(sizeof(Block));
        void* raw = std::malloc(head + capacity);
        if (!raw) throw std::bad_alloc();
        block_ = new (raw) Block{1};
        used_ = head;
        capacity_ = head + capacity;
    }
    open_ = this;
}

Batch::~Batch() {
    open_ = outer_;
    if (block_) Release(block_);
}

}  // namespace ObjectMemory
