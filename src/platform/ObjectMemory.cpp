#include "platform/ObjectMemory.h"

#include <cstdlib>
#include <new>

namespace ObjectMemory {

struct Block {
    std::size_t live = 0;  // objects carved from it, and the open batch
};

namespace {

// Before every object: the block it was carved from, or nullptr for one from the heap.
struct alignas(16) Header {
    Block* block = nullptr;
};
constexpr std::size_t kAlign = 16;
constexpr std::size_t Rounded(std::size_t n) { return (n + kAlign - 1) / kAlign * kAlign; }

Batch*& Open() {
    static Batch* open = nullptr;
    return open;
}

void Release(Block* b) {
    if (--b->live == 0) std::free(b);
}

void* FromHeap(std::size_t size) {
    void* raw = std::malloc(sizeof(Header) + size);
    if (!raw) throw std::bad_alloc();
    return new (raw) Header() + 1;
}

// Handles are all of one size; kept ones are reused, never given back.
constexpr std::size_t kHandleSize = 32;
struct SpareHandle {
    SpareHandle* next;
};
SpareHandle*& SpareHandles() {
    static SpareHandle* list = nullptr;
    return list;
}

}  // namespace

void* Allocate(std::size_t size) {
    Batch* batch = Open();
    if (!batch) return FromHeap(size);
    const std::size_t need = sizeof(Header) + Rounded(size);
    batch->needed_ += need;
    if (!batch->block_ || batch->used_ + need > batch->capacity_) return FromHeap(size);
    char* at = reinterpret_cast<char*>(batch->block_) + batch->used_;
    batch->used_ += need;
    ++batch->block_->live;
    return new (at) Header{batch->block_} + 1;
}

void Free(void* p) {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->block) Release(h->block);
    else std::free(h);
}

void* AllocateHandle(std::size_t size) {
    if (size > kHandleSize) return ::operator new(size);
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

void FreeHandle(void* p, std::size_t size) {
    if (size > kHandleSize) {
        ::operator delete(p);
        return;
    }
    SpareHandles() = new (p) SpareHandle{SpareHandles()};
}

Batch::Batch(std::size_t capacity) : outer_(Open()) {
    if (capacity > 0) {
        const std::size_t head = Rounded(sizeof(Block));
        void* raw = std::malloc(head + capacity);
        if (!raw) throw std::bad_alloc();
        block_ = new (raw) Block{1};
        used_ = head;
        capacity_ = head + capacity;
    }
    Open() = this;
}

Batch::~Batch() {
    Open() = outer_;
    if (block_) Release(block_);
}

}  // namespace ObjectMemory
