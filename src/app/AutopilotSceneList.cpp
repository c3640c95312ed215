#include "app/AutopilotSceneList.h"

#include <algorithm>

#include "platform/Engine.h"

const std::vector<GameObject*>& AutopilotSceneList::Update() {
    Scene& scene = Engine::Get().ActiveScene();
    // An object that left and came back has a new order and is seen again as it joined.
    std::erase_if(entries_, [&](const Entry& e) {
        const GameObject* obj = e.object.Get();
        return !obj || obj->scene() != &scene || obj->sceneOrder() != e.order;
    });
    // Objects only join at the end, so the ones not looked at yet are the tail.
    const auto& all = scene.Objects();
    size_t first = all.size();
    while (first > 0 && all[first - 1]->sceneOrder() > seen_) --first;
    for (size_t i = first; i < all.size(); ++i) {
        GameObject& obj = *all[i];
        if (test_(obj)) entries_.push_back({&obj, obj.sceneOrder()});
    }
    if (!all.empty()) seen_ = std::max(seen_, all.back()->sceneOrder());
    objects_.clear();
    for (const Entry& e : entries_) objects_.push_back(e.object.Get());
    return objects_;
}
