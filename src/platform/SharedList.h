#pragma once
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// A list its copies share until one of them changes it: the copies of a template read the
// template's own items, so thousands of cars keep one set of keys in the cache.
template <class E>
class SharedList {
public:
    SharedList() = default;
    // Not explicit, so a list is given as for a vector: `clip.keys = {a, b}`.
    SharedList(std::vector<E> items) {
        if (!items.empty()) items_ = std::make_shared<std::vector<E>>(std::move(items));
    }
    SharedList(std::initializer_list<E> items) : SharedList(std::vector<E>(items)) {}

    bool empty() const { return size() == 0; }
    std::size_t size() const { return items_ ? items_->size() : 0; }
    const E* data() const { return items_ ? items_->data() : nullptr; }
    const E* begin() const { return data(); }
    const E* end() const { return data() + size(); }
    const E& operator[](std::size_t i) const { return (*items_)[i]; }
    const E& back() const { return items_->back(); }
    // Whether the two read the very same items (a copy that neither has changed since).
    bool SharesWith(const SharedList& other) const { return items_ == other.items_; }

    // The items to change; a list still shared is copied first. The reference holds until this
    // list is next copied or assigned.
    std::vector<E>& Edit() {
        if (!items_) items_ = std::make_shared<std::vector<E>>();
        else if (items_.use_count() > 1) items_ = std::make_shared<std::vector<E>>(*items_);
        return *items_;
    }

private:
    std::shared_ptr<std::vector<E>> items_;
};
