#pragma once
#include <memory>
#include <string>

class Object;

// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct ObjectHandle {
    Object* target = nullptr;
};

// Base of scene objects and components.
class Object {
public:
    Object() : handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}
    // A copy is a new object: it gets a handle of its own.
    Object(const Object& other) : handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})), name(other.name) {}
    Object& operator=(const Object&) = delete;
    virtual ~Object() { handle_->target = nullptr; }

    const std::shared_ptr<ObjectHandle>& Handle() const { return handle_; }
    // True once Destroy was called; the object lives on until the end of the frame.
    bool IsDestroyPending() const { return destroyPending_; }

private:
    friend class Engine;
    friend class Scene;
    std::shared_ptr<ObjectHandle> handle_;
    bool destroyPending_ = false;

public:
    std::string name;
};
