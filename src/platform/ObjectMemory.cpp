#include "platform/ObjectMemory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace ObjectMemory {

namespace {

Block*& BlockOf(void* p) { return *reinterpret_cast<Block**>(static_cast<char*>(p) - Batch::kHeader); }

// Blocks are cut one after the other from the current piece. A piece is kept while a block cut
// from it lives. Emptied pieces are kept for the next ones, up to a few, so that cars made and
// destroyed all the time do not have the kernel clear 2 MB each time; further ones go back.
constexpr std::size_t kSlabSize = std::size_t(2) << 20;
constexpr std::size_t kLargestInSlab = kSlabSize / 4;
constexpr int kMostSpares = 8;
constexpr std::size_t kBlockAlign = 64;
constexpr std::size_t AlignUp(std::size_t n) { return (n + kBlockAlign - 1) / kBlockAlign * kBlockAlign; }
// A block's header takes a whole line, so a run carved first from it starts on a line.
constexpr std::size_t kRunHead = AlignUp(sizeof(Block));
static_assert(kRunHead == Batch::kRunAlign);

// Under the address sanitizer a dead block reads as freed, as one from the heap would, and the
// leak check looks for heap pointers inside the pieces, as it does inside heap blocks.
void Poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef __SANITIZE_ADDRESS__
    ASAN_POISON_MEMORY_REGION(p, n);
#endif
}
void Unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t n) {
#ifdef __SANITIZE_ADDRESS__
    ASAN_UNPOISON_MEMORY_REGION(p, n);
#endif
}
void Scanned([[maybe_unused]] void* p, [[maybe_unused]] bool on) {
#ifdef __SANITIZE_ADDRESS__
    if (on) __lsan_register_root_region(p, kSlabSize);
    else __lsan_unregister_root_region(p, kSlabSize);
#endif
}

}  // namespace

struct Slab {
    std::size_t live = 0;  // blocks cut from it
    std::size_t used = 0;  // bytes handed out, this header included
    Slab* nextSpare = nullptr;
};

namespace {

Slab* current = nullptr;
Slab* spares = nullptr;
int spareCount = 0;

// A kept piece, or one straight from the kernel: 2 MB aligned without the heap's slack around it.
Slab* NewSlab() {
    if (Slab* s = spares) {
        spares = std::exchange(s->nextSpare, nullptr);
        --spareCount;
        return s;
    }
    void* raw = mmap(nullptr, 2 * kSlabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    char* const start = static_cast<char*>(raw);
    char* const at = start + (kSlabSize - reinterpret_cast<std::uintptr_t>(start) % kSlabSize) % kSlabSize;
    if (at > start) munmap(start, at - start);
    if (at + kSlabSize < start + 2 * kSlabSize) munmap(at + kSlabSize, start + 2 * kSlabSize - (at + kSlabSize));
    // Only a hint: without transparent huge pages the piece works as ordinary memory.
    madvise(at, kSlabSize, MADV_HUGEPAGE);
    Scanned(at, true);
    return new (at) Slab{0, AlignUp(sizeof(Slab))};
}

void* FromSlab(std::size_t bytes, Slab*& from) {
    bytes = AlignUp(bytes);
    if (bytes > kLargestInSlab) return nullptr;
    if (!current || current->used + bytes > kSlabSize) {
        Slab* next = NewSlab();
        if (!next) return nullptr;
        current = next;
    }
    from = current;
    void* at = reinterpret_cast<char*>(current) + current->used;
    current->used += bytes;
    ++current->live;
    Unpoison(at, bytes);
    return at;
}

void ReleaseSlab(Slab* s) {
    if (--s->live > 0) return;
    s->used = AlignUp(sizeof(Slab));
    if (s == current) return;
    if (spareCount < kMostSpares) {
        s->nextSpare = spares;
        spares = s;
        ++spareCount;
        return;
    }
    Unpoison(s, kSlabSize);
    Scanned(s, false);
    munmap(s, kSlabSize);
}

void Release(Block* b) {
    if (--b->live > 0) return;
    Slab* s = b->slab;
    if (!s) {
        std::free(b);
        return;
    }
    Poison(b, b->bytes);
    ReleaseSlab(s);
}

// Handles are all of one size; kept ones are reused, never given back. The spare ones are listed
// side by side rather than linked through themselves: a copied tree takes several at once, and
// taking a linked one waits for its line to arrive before the next can be found. Never destroyed,
// so the runs stay reachable to the leak check at exit.
constexpr std::size_t kHandleSize = 16;
std::vector<void*>& SpareHandles() {
    static auto* spares = new std::vector<void*>;
    return *spares;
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
    std::vector<void*>& spares = SpareHandles();
    if (spares.empty()) {
        // A run of handles at a time; they stay with the spares for good.
        constexpr int kRun = 256;
        char* run = static_cast<char*>(::operator new(kRun * kHandleSize));
        for (int i = 0; i < kRun; ++i) spares.push_back(run + i * kHandleSize);
    }
    void* h = spares.back();
    spares.pop_back();
    return h;
}

void FreeHandle(void* p) { SpareHandles().push_back(p); }

Batch::Batch(std::size_t capacity) : outer_(open_) {
    if (capacity > 0) {
        Slab* slab = nullptr;
        void* raw = FromSlab(kRunHead + capacity, slab);
        if (!raw) raw = std::aligned_alloc(kBlockAlign, AlignUp(kRunHead + capacity));
        if (!raw) throw std::bad_alloc();
        block_ = new (raw) Block{1, slab, AlignUp(kRunHead + capacity)};
        used_ = kRunHead;
        capacity_ = kRunHead + capacity;
    }
    open_ = this;
}

Run Batch::CarveRun(std::size_t bytes, std::size_t pieces) {
    needed_ += bytes;
    if (block_ && used_ + bytes <= capacity_) {
        char* at = reinterpret_cast<char*>(block_) + used_;
        used_ += bytes;
        block_->live += pieces;
        return {at, block_};
    }
    void* raw = std::aligned_alloc(kBlockAlign, AlignUp(kRunHead + bytes));
    if (!raw) throw std::bad_alloc();
    return {static_cast<char*>(raw) + kRunHead, new (raw) Block{pieces, nullptr, kRunHead + bytes}};
}

Batch::~Batch() {
    open_ = outer_;
    if (block_) Release(block_);
}

}  // namespace ObjectMemory
