#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Ref.h"

class GameObject;

// The objects of the active scene that pass a test, in scene order. Kept up to date from the
// objects that joined the scene since the last look, instead of a test of every object each frame.
// The test is asked once per object, when the list first sees it: it may only ask what stays as it
// is (the layer, the components the object was made with).
class AutopilotSceneList {
public:
    explicit AutopilotSceneList(std::function<bool(const GameObject&)> test) : test_(std::move(test)) {}

    // The list as of now; destroyed objects and those gone to another scene are left out.
    const std::vector<GameObject*>& Update();

private:
    struct Entry {
        Ref<GameObject> object;
        uint64_t order = 0;
    };
    std::function<bool(const GameObject&)> test_;
    std::vector<Entry> entries_;
    std::vector<GameObject*> objects_;
    // The newest scene order looked at, and the scenes' departures then.
    uint64_t seen_ = 0;
    uint64_t departures_ = 0;
    bool stale_ = true;
};
