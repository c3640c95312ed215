#pragma once
#include <cstddef>
#include <type_traits>

#include "platform/Object.h"

// Weak handle to an object or component. Reads as unset once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? static_cast<const Object*>(target)->Handle() : HandleHold()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        return handle_ && handle_->target ? static_cast<T*>(handle_->target) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Asks for the handle's line ahead of a Get; reads nothing.
    void Prefetch() const { __builtin_prefetch(handle_.get()); }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    HandleHold handle_;
};
