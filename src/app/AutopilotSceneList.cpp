#include "app/AutopilotSceneList.h"

#include <algorithm>
#include <utility>

#include "platform/Engine.h"

const std::vector<GameObject*>& AutopilotSceneList::Update() {
    Scene& scene = Engine::Get().ActiveScene();
    // Entries go only when objects leave a scene; a new active scene lets every old object go.
    // An object that left and came back has a new order and is seen again as it joined.
    if (Scene::Departures() != departures_) {
        departures_ = Scene::Departures();
        const size_t before = entries_.size();
        std::erase_if(entries_, [&](const Entry& e) {
            const GameObject* obj = e.object.Get();
            return !obj || obj->scene() != &scene || obj->sceneOrder() != e.order;
        });
        stale_ |= entries_.size() != before;
    }
    // Objects only join at the end, so the ones not looked at yet are the tail.
    const auto& all = scene.Objects();
    size_t first = all.size();
    while (first > 0 && all[first - 1]->sceneOrder() > seen_) --first;
    for (size_t i = first; i < all.size(); ++i) {
        GameObject& obj = *all[i];
        if (test_(obj)) {
            entries_.push_back({&obj, obj.sceneOrder()});
            stale_ = true;
        }
    }
    if (!all.empty()) seen_ = std::max(seen_, all.back()->sceneOrder());
    if (!std::exchange(stale_, false)) return objects_;
    objects_.clear();
    for (const Entry& e : entries_) objects_.push_back(e.object.Get());
    return objects_;
}
