/*
 * Switches objects on and off, passes named calls to their components and searches the live scenes
 * by tag or path. The searches return only objects active in their hierarchy.
 */
#include "platform/GameObject.h"

#include <atomic>

#include "platform/Engine.h"

// The flag is stored first because RefreshActivity receives only the object, not the new value.
void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Engine::Get().RefreshActivity(*this);
}

// The size is read again on each pass, so a component added by a call gets the message too.
void GameObject::SendMessage(std::string_view method, const Value& arg) const {
    // Index loop: the called operation may add components.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->Call(method, arg);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    // Mostly asked for a tag that no object carries yet (the player before a run).
    if (GameObjectTag::Carriers(tag) == 0) return nullptr;
    for (Scene* s : Engine::Get().LiveScenes())
        for (const auto& obj : s->Objects())
            if (obj->activeInHierarchy_ && obj->tag == tag && !obj->IsDestroyPending()) return obj.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (GameObjectTag::Carriers(tag) == 0) return out;
    for (Scene* s : Engine::Get().LiveScenes())
        for (const auto& obj : s->Objects())
            if (obj->activeInHierarchy_ && obj->tag == tag && !obj->IsDestroyPending()) out.push_back(obj.get());
    return out;
}

// Each scene offers one match; if that is inactive, the search moves on to the next scene.
GameObject* GameObject::Find(std::string_view path) {
    for (Scene* s : Engine::Get().LiveScenes())
        if (GameObject* g = s->FindPath(path); g && g->activeInHierarchy_) return g;
    return nullptr;
}

Component* GameObject::AddComponentOfType(const TypeInfo& type) { return Engine::Get().AddComponent(*this, type); }

// Ids count up from 0 because they index TypeInfo::casts; the atomic keeps them unique across
// threads.
int ComponentQuery::NextId() {
    static std::atomic<int> next{0};
    return next++;
}
