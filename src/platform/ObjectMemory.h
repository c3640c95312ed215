#pragma once
#include <cstddef>
#include <new>

// Where scene objects and components live. One at a time they come from the heap; while a tree is
// copied they are carved from one block, which is freed when its last object dies. Blocks are cut
// from 2 MB pieces the kernel may back with huge pages: ten thousand copied cars span hundreds of
// megabytes, and with small pages a frame over them misses the TLB at nearly every object.
// The handles that Refs share come from a free list, so a Ref kept after its object died holds
// no block. Scene objects are made and freed on the main thread only.
namespace ObjectMemory {

void* AllocateFromHeap(std::size_t size);
void Free(void* p);
// Room for one handle (16 bytes); freed ones are kept for the next.
void* AllocateHandle();
void FreeHandle(void* p);

struct Slab;
struct Block {
    std::size_t live = 0;  // objects carved from it, and the open batch
    Slab* slab = nullptr;  // the 2 MB piece it was cut from; nullptr for one from the heap
    std::size_t bytes = 0;
};

// Room for objects laid out by their maker, each behind a header of its own: one carve for all the
// objects of a copied tree. Its block counts them all as live from the start.
struct Run {
    char* base = nullptr;
    Block* block = nullptr;
    // Where the object at `offset` into the run (a multiple of the header's size) goes.
    void* Place(std::size_t offset) const;
};

// Objects made while a batch is open share its block; what does not fit comes from the heap.
class Batch {
public:
    explicit Batch(std::size_t capacity);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Bytes the objects made in the batch took, block or not: the capacity for the next one.
    std::size_t Needed() const { return needed_; }
    // `pieces` objects in `bytes` (headers included), from the block when it has room, else from a
    // block of their own.
    Run CarveRun(std::size_t bytes, std::size_t pieces);
    // The next carve takes the run's room at `offset` instead: a list laid out beside its object.
    void Expect(const Run& run, std::size_t offset) { expected_ = run.Place(offset); }

    // Before every object: the block it was carved from, or nullptr for one from the heap.
    static constexpr std::size_t kHeader = 16;
    // The first run carved from a batch starts on a cache line of this size, so its maker can place
    // the fields an object's frame reads within one line.
    static constexpr std::size_t kRunAlign = 64;
    static constexpr std::size_t Rounded(std::size_t n) { return (n + kHeader - 1) / kHeader * kHeader; }
    // The next piece of the open batch's block; nullptr when no batch is open or it has no room.
    // Inline, as a copied tree takes a couple of hundred pieces.
    static void* Carve(std::size_t size) {
        Batch* b = open_;
        if (!b) return nullptr;
        if (void* at = b->expected_) {
            b->expected_ = nullptr;
            return at;
        }
        const std::size_t need = kHeader + Rounded(size);
        b->needed_ += need;
        if (b->used_ + need > b->capacity_) return nullptr;
        char* at = reinterpret_cast<char*>(b->block_) + b->used_;
        b->used_ += need;
        ++b->block_->live;
        ::new (static_cast<void*>(at)) Block*(b->block_);
        return at + kHeader;
    }

private:
    static inline Batch* open_ = nullptr;
    Block* block_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;  // 0 without a block
    std::size_t needed_ = 0;
    void* expected_ = nullptr;
    Batch* outer_ = nullptr;
};

inline void* Run::Place(std::size_t offset) const {
    char* at = base + offset;
    ::new (static_cast<void*>(at)) Block*(block);
    return at + Batch::kHeader;
}

inline void* Allocate(std::size_t size) {
    if (void* p = Batch::Carve(size)) return p;
    return AllocateFromHeap(size);
}

// For containers that belong to a scene object, so a copied tree's lists sit in its block too.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t) { Free(p); }
    template <class U>
    bool operator==(const Allocator<U>&) const { return true; }
};

}  // namespace ObjectMemory
