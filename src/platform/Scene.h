#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class Transform;

// Owns its objects. Live scenes tick; the template store does not.
class Scene {
public:
    // A lasting store outlives every engine (the process's prototypes): what is learnt of its trees
    // is kept across engines.
    Scene(std::string name, bool live, bool lasting = false) : name(std::move(name)), live_(live), lasting_(lasting) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    std::string name;
    bool live() const { return live_; }
    bool lasting() const { return lasting_; }

    // A new, active object with its transform; under parent when given.
    GameObject* CreateObject(std::string objectName, Transform* parent = nullptr);
    std::vector<GameObject*> Roots() const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    // "/Root/Child/..." from the roots; inactive objects count.
    GameObject* FindPath(std::string_view path) const;
    // Rises with every change to the shape of its trees: an object taken in or let go, a child or
    // a component added or removed. What was learnt of its trees holds while it stays the same.
    uint64_t shapeEdits() const { return shapeEdits_; }
    // Rises whenever objects leave a scene they were in (moved, destroyed, cleared), any scene of
    // any engine: a watcher of a scene's objects knows its list holds while it stays the same.
    static uint64_t Departures();

private:
    friend class Engine;
    friend class TemplatePlan;
    friend class Transform;
    // Appends obj as this scene's newest object.
    void Take(std::unique_ptr<GameObject> obj);
    // The tree obj belongs to changed shape.
    static void ShapeChanged(const GameObject& obj);
    static void Departed();
    bool live_;
    bool lasting_;
    uint64_t shapeEdits_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_;
};
