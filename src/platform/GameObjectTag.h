#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

// A game object's tag. A game uses a handful of tag names: each is kept once, with a count of the
// objects carrying it, so a search for a tag that no object carries ends without a look at the
// scene. Every write goes through the assignment, which keeps the counts.
class GameObjectTag {
public:
    GameObjectTag();
    GameObjectTag(const GameObjectTag& other);
    GameObjectTag& operator=(const GameObjectTag& other);
    GameObjectTag& operator=(std::string_view name);
    ~GameObjectTag();

    const std::string& str() const { return entry_->name; }
    operator const std::string&() const { return entry_->name; }
    operator std::string_view() const { return entry_->name; }
    bool operator==(std::string_view name) const { return entry_->name == name; }

    // Objects carrying the tag now, wherever they are (templates, inactive and dying ones included).
    static size_t Carriers(std::string_view name);

private:
    struct Entry {
        std::string name;
        size_t carriers = 0;
    };
    static Entry* Named(std::string_view name, bool add);

    Entry* entry_;
};

std::ostream& operator<<(std::ostream& out, const GameObjectTag& tag);
