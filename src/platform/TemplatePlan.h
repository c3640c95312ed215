#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/Scene.h"

class Component;
class GameObject;
class Object;
class Transform;
struct FieldInfo;
struct TypeInfo;

// The shape of an object tree, learnt once: its objects in creation order, their components, and
// where every original sits in the copy, so a copy is one pass without a table built per copy.
// Templates keep their plan while the template store's shape stays as it was when it was learnt.
class TemplatePlan {
public:
    // Deep copy with its components; references into the copied tree point into the copy.
    static GameObject* CopyTree(const GameObject& original, Scene& into, Transform* parent);
    // The kept plans name template objects of the engine that is going away.
    static void ClearCache();

private:
    struct Node {
        const GameObject* source = nullptr;
        int parentTransform = -1;  // slot of the parent's transform, -1 for the root
        uint32_t slot = 0;         // of the object; its transform has slot + 1
        uint32_t children = 0;
        uint32_t firstPart = 0;    // into parts_
        uint32_t partCount = 0;    // components besides the transform
        uint32_t at = 0;           // of the object in the copy's run
        uint32_t transformAt = 0;  // of its transform, after the object's component list
    };
    struct Part {
        const Component* source = nullptr;
        const TypeInfo* type = nullptr;
        uint32_t slot = 0;
        uint32_t at = 0;  // in the copy's run
    };
    struct Remap {
        uint32_t part = 0;
        const FieldInfo* field = nullptr;
    };

    explicit TemplatePlan(const GameObject& root);
    // Room to leave before a piece at `at` in a run (which starts on a cache line) so that `span`
    // bytes from `from` into its object lie within one line; 0 when no room does.
    static uint32_t PadBefore(uint32_t at, uint32_t from, uint32_t span);
    // For a transform: what every frame reads of it, its local pose and its parent, in one line.
    static uint32_t PadBeforeTransform(uint32_t at);
    // Whether the plan still describes its tree in the store.
    bool Holds(const Scene& store) const { return alone_ && learntAt_ == store.shapeEdits(); }
    GameObject* Copy(Scene& into, Transform* parent) const;

    std::vector<Node> nodes_;
    std::vector<Part> parts_;
    std::vector<Remap> remaps_;
    // Every original object and component with its slot in the copy, by address.
    std::vector<std::pair<const Object*, uint32_t>> index_;
    uint32_t slots_ = 0;
    // The run that holds every object, component and list of a copy, each behind its header.
    uint32_t runBytes_ = 0;
    uint32_t lists_ = 0;
    // The store's shape when the plan was learnt; a tree with objects of other scenes in it is
    // learnt afresh each time, as their changes do not count in the store.
    uint64_t learntAt_ = 0;
    bool alone_ = true;
    // What the objects of the last copy took, so the next one is made in one block.
    mutable std::size_t bytes_ = 0;
};
