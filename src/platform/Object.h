#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/ObjectMemory.h"

class Object;

// Shared by an object and every Ref to it; cleared when the object is destroyed. Counted without
// atomics: scene objects and their Refs live on the main thread only.
struct ObjectHandle {
    Object* target = nullptr;
    uint32_t holders = 0;
};

// One holder of a handle: an object of its own, or a Ref. The last one frees it.
class HandleHold {
public:
    HandleHold() = default;
    explicit HandleHold(ObjectHandle* h) : h_(h) {
        if (h_) ++h_->holders;
    }
    HandleHold(const HandleHold& other) : HandleHold(other.h_) {}
    HandleHold(HandleHold&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
    HandleHold& operator=(HandleHold other) noexcept {
        std::swap(h_, other.h_);
        return *this;
    }
    ~HandleHold() {
        if (h_ && --h_->holders == 0) ObjectMemory::FreeHandle(h_);
    }
    ObjectHandle* get() const { return h_; }
    ObjectHandle* operator->() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    ObjectHandle* h_ = nullptr;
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
    const HandleHold& Handle() const {
        if (!handle_) handle_ = HandleHold(new (ObjectMemory::AllocateHandle()) ObjectHandle{const_cast<Object*>(this)});
        return handle_;
    }
    // True once Destroy was called; the object lives on until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Scene;
    mutable HandleHold handle_;
    bool destroyPending_ = false;

public:
    std::string name;
};
