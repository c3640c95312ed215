#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ObjectMemory.h"

class Object;

// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct ObjectHandle {
    Object* target = nullptr;
};

// Base of scene objects and components.
class Object {
public:
    Object() = default;
    // A copy is a new object: it gets a handle of its own.
    Object(const Object& other) : name(other.name) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() {
        if (handle_) handle_->target = nullptr;
    }
    // A copied tree's objects share one block (ObjectMemory).
    static void* operator new(std::size_t size) { return ObjectMemory::Allocate(size); }
    static void operator delete(void* p) { ObjectMemory::Free(p); }

    // Made on first use: most objects of a copied tree are never referred to.
    const std::shared_ptr<ObjectHandle>& Handle() const {
        if (!handle_) handle_ = MakeHandle(const_cast<Object*>(this));
        return handle_;
    }
    // True once Destroy was called; the object lives on until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Scene;
    static std::shared_ptr<ObjectHandle> MakeHandle(Object* self) {
        return std::allocate_shared<ObjectHandle>(ObjectMemory::HandleAllocator<ObjectHandle>(), ObjectHandle{self});
    }
    mutable std::shared_ptr<ObjectHandle> handle_;
    bool destroyPending_ = false;

public:
    std::string name;
};
