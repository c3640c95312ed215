/*
 * Stores each tag name once and lets tags share a pointer to that entry, which counts the tags now
 * holding it. Constructors, assignments and the destructor keep the count exact, so Carriers can
 * answer without visiting objects.
 */
#include "platform/GameObjectTag.h"

#include <memory>
#include <ostream>
#include <vector>

namespace {
constexpr std::string_view kUntagged = "Untagged";
}  // namespace

// Entries are held by unique_ptr, so entry_ pointers stay valid when the vector grows.
GameObjectTag::Entry* GameObjectTag::Named(std::string_view name, bool add) {
    // Never freed: objects destroyed at exit still count down after every other static is gone.
    static auto* entries = new std::vector<std::unique_ptr<Entry>>();
    if (entries->empty()) entries->push_back(std::make_unique<Entry>(Entry{std::string(kUntagged)}));
    for (const auto& e : *entries)
        if (e->name == name) return e.get();
    // A mere query must not add a name to the table.
    if (!add) return nullptr;
    entries->push_back(std::make_unique<Entry>(Entry{std::string(name)}));
    return entries->back().get();
}

GameObjectTag::GameObjectTag() {
    static Entry* const untagged = Named(kUntagged, true);
    entry_ = untagged;
    ++entry_->carriers;
}

GameObjectTag::GameObjectTag(const GameObjectTag& other) : entry_(other.entry_) { ++entry_->carriers; }

// Self-assignment is harmless: the count goes up by one and back down.
GameObjectTag& GameObjectTag::operator=(const GameObjectTag& other) {
    ++other.entry_->carriers;
    --entry_->carriers;
    entry_ = other.entry_;
    return *this;
}

GameObjectTag& GameObjectTag::operator=(std::string_view name) {
    Entry* next = Named(name, true);
    ++next->carriers;
    --entry_->carriers;
    entry_ = next;
    return *this;
}

GameObjectTag::~GameObjectTag() { --entry_->carriers; }

// Counts tags of inactive objects too, so a non-zero result does not promise that FindWithTag
// succeeds.
size_t GameObjectTag::Carriers(std::string_view name) {
    const Entry* e = Named(name, false);
    return e ? e->carriers : 0;
}

std::ostream& operator<<(std::ostream& out, const GameObjectTag& tag) { return out << tag.str(); }
