#pragma once
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/ObjectMemory.h"
#include "platform/GameObjectTag.h"
#include "platform/Value.h"

class Scene;
class Transform;

class GameObject : public Object {
public:
    GameObjectTag tag;
    int layer = 0;

    GameObject() = default;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs Awake/OnEnable or OnDisable on the components whose activity changes.
    void SetActive(bool value);
    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    // Rises with every object a scene takes in (made there or moved there), so a scene's objects
    // are always in rising order of it: a watcher finds what joined since it last looked.
    uint64_t sceneOrder() const { return sceneOrder_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <class T> T* AddComponent();
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;
    using ComponentList = std::vector<std::unique_ptr<Component>, ObjectMemory::Allocator<std::unique_ptr<Component>>>;
    const ComponentList& Components() const { return components_; }
    // False while no component that listens for trigger contacts was ever added (a copy takes the
    // original's): the physics world tells such an object nothing.
    bool mayHearTriggers() const { return mayHearTriggers_; }

    // Calls the named operation on every component of this object that declares it.
    void SendMessage(std::string_view method, const Value& arg = {}) const;

    // First active object with the tag, in scene order; nullptr when none.
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // "/Root/Child" path in the active scene (active objects only, as the engine does).
    static GameObject* Find(std::string_view path);

private:
    friend class Engine;
    friend class Scene;
    friend class SceneBuilder;
    friend class TemplatePlan;
    // A copy's object: the original's name, tag, layer and own activity; components and children
    // come separately.
    GameObject(const GameObject& original)
        : Object(original), tag(original.tag), layer(original.layer), activeSelf_(original.activeSelf_),
          mayHearTriggers_(original.mayHearTriggers_) {}
    Component* AddComponentOfType(const TypeInfo& type);
    // This object's and its subtree's components of the type, depth first, into one list.
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const;
    // Every component's turn reads its object's activity and transform, lookups the component
    // list: side by side, they mostly share a line.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool mayHearTriggers_ = false;
    // Set once one of its components joined a per-frame list: the activity of an object without
    // one is kept up without a look at its components.
    bool listed_ = false;
    Transform* transform_ = nullptr;
    ComponentList components_;
    Scene* scene_ = nullptr;
    uint64_t sceneOrder_ = 0;
};

#include "platform/Transform.h"

// Component lookup by type: whether (and at which offset) a component type is a T is the same for
// every component of that type, so it is learnt once per pair and read from the type's table.
namespace ComponentQuery {
constexpr int kUnknown = INT32_MIN;
constexpr int kNotA = INT32_MIN + 1;
int NextId();
template <class T>
int Id() {
    static const int id = NextId();
    return id;
}
// Info is TypeInfo, a parameter only because that header comes after this one.
template <class T, class Info = TypeInfo>
T* As(Component* c) {
    const Info& type = c->Type();
    std::vector<int>& casts = type.casts;
    const size_t id = static_cast<size_t>(Id<T>());
    if (id >= casts.size()) casts.resize(id + 1, kUnknown);
    int& offset = casts[id];
    if (offset == kUnknown) {
        T* t = dynamic_cast<T*>(c);
        offset = t ? static_cast<int>(reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c)) : kNotA;
        return t;
    }
    if (offset == kNotA) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}
}  // namespace ComponentQuery

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (T* t = ComponentQuery::As<T>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
        if (T* t = ComponentQuery::As<T>(c.get())) out.push_back(t);
    for (Transform* child : transform_->children()) child->gameObject->CollectInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const { return gameObject->GetComponent<T>(); }

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
}
