/*
 * Keeps a scene's objects in the order they were taken in and counts changes so that others can
 * tell whether what they learnt still holds. Objects enter through Take, which stamps and counts
 * them; the order stamp and the departure count are shared by all scenes.
 */
#include "platform/Scene.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace {
// Never reset: only the order of the values matters, across engines too.
uint64_t lastOrder = 0;
uint64_t departures = 0;
}  // namespace

Scene::~Scene() {
    if (!objects_.empty()) Departed();
}

uint64_t Scene::Departures() { return departures; }

void Scene::Departed() { ++departures; }

void Scene::Take(std::unique_ptr<GameObject> obj) {
    obj->scene_ = this;
    obj->sceneOrder_ = ++lastOrder;
    ++shapeEdits_;
    objects_.push_back(std::move(obj));
}

void Scene::ShapeChanged(const GameObject& obj) {
    if (obj.scene_) ++obj.scene_->shapeEdits_;
}

// The object is taken in before its transform is added, so it already belongs to this scene when
// the component arrives.
GameObject* Scene::CreateObject(std::string objectName, Transform* parent) {
    auto obj = std::make_unique<GameObject>();
    obj->name = std::move(objectName);
    GameObject* raw = obj.get();
    Take(std::move(obj));
    raw->transform_ = static_cast<Transform*>(raw->AddComponentOfType(TypeRegistry::Get<Transform>()));
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_);
        ShapeChanged(*parent->gameObject);
    }
    return raw;
}

std::vector<GameObject*> Scene::Roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->transform()->parent()) out.push_back(o.get());
    return out;
}

// Roots may share a name: if the first "A" has no "B", "/A/B" goes on to the next root called "A".
// A bare "/" matches only a root with an empty name.
GameObject* Scene::FindPath(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->transform()->parent() || o->name != rootName) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform()->Find(path.substr(slash + 1))) return t->gameObject;
    }
    return nullptr;
}
