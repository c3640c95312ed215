#pragma once
#include <cstddef>

// Where scene objects and components live. One at a time they come from the heap; while a tree is
// copied they are carved from one block, which goes back to the heap when its last object dies.
// The handles that Refs share come from a free list, so a Ref kept after its object died holds
// no block. Scene objects are made and freed on the main thread only.
namespace ObjectMemory {

void* Allocate(std::size_t size);
void Free(void* p);
void* AllocateHandle(std::size_t size);
void FreeHandle(void* p, std::size_t size);

// Objects made while a batch is open share its block; what does not fit comes from the heap.
class Batch {
public:
    explicit Batch(std::size_t capacity);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    // Bytes the objects made in the batch took, block or not: the capacity for the next one.
    std::size_t Needed() const { return needed_; }

private:
    friend void* Allocate(std::size_t size);
    struct Block* block_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::size_t needed_ = 0;
    Batch* outer_ = nullptr;
};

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

// For the handles' shared_ptr control blocks.
template <class T>
struct HandleAllocator {
    using value_type = T;
    HandleAllocator() = default;
    template <class U>
    HandleAllocator(const HandleAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateHandle(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { FreeHandle(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const HandleAllocator<U>&) const { return true; }
};

}  // namespace ObjectMemory
