#include "platform/TemplatePlan.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/FieldDecl.h"
#include "platform/ObjectMemory.h"
#include "platform/Scene.h"
#include "platform/Transform.h"

namespace {

using PlanMap = std::unordered_map<const GameObject*, std::unique_ptr<TemplatePlan>>;

PlanMap& Plans() {
    static PlanMap plans;
    return plans;
}

PlanMap& LastingPlans() {
    static auto& plans = *new PlanMap;
    return plans;
}

// Depth first, children in order: the order in which a copy creates its objects.
template <class Visit>
void WalkTree(const GameObject& root, Visit visit) {
    std::vector<std::pair<const GameObject*, int>> open{{&root, -1}};
    int index = 0;
    while (!open.empty()) {
        const auto [obj, parent] = open.back();
        open.pop_back();
        visit(*obj, parent);
        const auto& children = obj->transform()->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) open.emplace_back((*it)->gameObject, index);
        ++index;
    }
}

// An object's room in a run: its header and itself.
constexpr uint32_t Piece(std::size_t size) {
    return static_cast<uint32_t>(ObjectMemory::Batch::kHeader + ObjectMemory::Batch::Rounded(size));
}
constexpr uint32_t kObjectPiece = Piece(sizeof(GameObject));
constexpr uint32_t kTransformPiece = Piece(sizeof(Transform));
constexpr uint32_t ListPiece(uint32_t entries) { return Piece(entries * sizeof(void*)); }

}  // namespace

GameObject* TemplatePlan::CopyTree(const GameObject& original, Scene& into, Transform* parent) {
    // Only templates keep a plan: they live as long as the engine, so their addresses stay theirs.
    // Trees of a lasting store live longer still, and so do their plans.
    const Scene* store = &Engine::Get().TemplateScene();
    if (original.scene() && original.scene()->lasting()) store = original.scene();
    if (original.scene() != store) return TemplatePlan(original).Copy(into, parent);
    auto& kept = (store->lasting() ? LastingPlans() : Plans())[&original];
    if (!kept || !kept->Holds(*store)) kept.reset(new TemplatePlan(original));
    return kept->Copy(into, parent);
}

void TemplatePlan::ClearCache() { Plans().clear(); }
ZELVO_RESET_WITH(&TemplatePlan::ClearCache);

uint32_t TemplatePlan::PadBefore(uint32_t at, uint32_t from, uint32_t span) {
    constexpr uint32_t kLine = ObjectMemory::Batch::kRunAlign, kStep = ObjectMemory::Batch::kHeader;
    for (uint32_t pad = 0; pad < kLine; pad += kStep)
        if ((at + pad + kStep + from) % kLine + span <= kLine) return pad;
    return 0;
}

uint32_t TemplatePlan::PadBeforeTransform(uint32_t at) {
    // From its local position to its parent, as laid out.
    static const auto [pose, span] = [] {
        const Transform t;
        const char* const start = reinterpret_cast<const char*>(&t);
        const char* const first = reinterpret_cast<const char*>(&t.localPosition);
        const char* const end = reinterpret_cast<const char*>(&t.parent_ + 1);
        return std::pair<uint32_t, uint32_t>(static_cast<uint32_t>(first - start), static_cast<uint32_t>(end - first));
    }();
    return PadBefore(at, pose, span);
}

TemplatePlan::TemplatePlan(const GameObject& root) {
    if (root.scene()) learntAt_ = root.scene()->shapeEdits();
    WalkTree(root, [&](const GameObject& obj, int parent) {
        alone_ = alone_ && obj.scene() == root.scene();
        Node node;
        node.source = &obj;
        if (parent >= 0) node.parentTransform = static_cast<int>(nodes_[parent].slot) + 1;
        node.slot = slots_;
        node.children = static_cast<uint32_t>(obj.transform()->children().size());
        node.firstPart = static_cast<uint32_t>(parts_.size());
        // Laid out as made: the object, its component list, its transform, its child list, its parts.
        node.at = runBytes_;
        runBytes_ += kObjectPiece + ListPiece(static_cast<uint32_t>(obj.components_.size()));
        node.transformAt = runBytes_ + PadBeforeTransform(runBytes_);
        runBytes_ = node.transformAt + kTransformPiece;
        ++lists_;
        if (node.children > 0) {
            runBytes_ += ListPiece(node.children);
            ++lists_;
        }
        index_.emplace_back(&obj, slots_++);
        index_.emplace_back(obj.transform(), slots_++);
        for (const auto& c : obj.components_) {
            if (c.get() == obj.transform()) continue;
            for (const FieldInfo& f : c->type_->fields)
                if (f.remap) remaps_.push_back({static_cast<uint32_t>(parts_.size()), &f});
            // One read every frame (with a frame callback, or a collider the physics world checks) starts
            // a line, so its turn reads as few lines as its fields allow.
            if ((c->type_->callbacks & (kCbFixedUpdate | kCbUpdate | kCbLateUpdate)) ||
                ComponentQuery::As<Collider>(c.get()))
                runBytes_ += PadBefore(runBytes_, 0, ObjectMemory::Batch::kRunAlign);
            parts_.push_back({c.get(), c->type_, slots_, runBytes_});
            runBytes_ += Piece(c->type_->size);
            index_.emplace_back(c.get(), slots_++);
        }
        node.partCount = static_cast<uint32_t>(parts_.size()) - node.firstPart;
        nodes_.push_back(node);
    });
    std::sort(index_.begin(), index_.end(),
              [](const auto& a, const auto& b) { return std::less<const Object*>()(a.first, b.first); });
}

GameObject* TemplatePlan::Copy(Scene& into, Transform* parent) const {
    // Copies never nest (no game code runs while one is made), so the slot table is reused.
    static std::vector<Object*> copies;
    // Every slot is written before it is read.
    if (copies.size() < slots_) copies.resize(slots_);
    const TypeInfo& transformType = TypeRegistry::Get<Transform>();
    ObjectMemory::Batch batch(bytes_);
    const ObjectMemory::Run run = batch.CarveRun(runBytes_, slots_ + lists_);
    // The run is written from start to end, mostly into lines no cache holds: ask for them ahead so
    // that their fetches overlap.
    constexpr uint32_t kAhead = 8192, kLine = 64;
    uint32_t asked = 0;
    for (const Node& node : nodes_) {
        for (const uint32_t until = std::min(node.at + kAhead, runBytes_); asked < until; asked += kLine)
            __builtin_prefetch(run.base + asked, 1);
        const GameObject& src = *node.source;
        uint32_t at = node.at;
        GameObject* dst = ::new (run.Place(at)) GameObject(src);
        into.Take(std::unique_ptr<GameObject>(dst));
        at += kObjectPiece;
        batch.Expect(run, at);
        dst->components_.reserve(node.partCount + 1);
        at = node.transformAt;
        Transform* dt = ::new (run.Place(at)) Transform;
        at += kTransformPiece;
        dt->type_ = &transformType;
        dt->gameObject = dst;
        dst->transform_ = dt;
        dst->components_.emplace_back(dt);
        Transform* p = node.parentTransform < 0 ? parent : static_cast<Transform*>(copies[node.parentTransform]);
        if (p) {
            dt->parent_ = p;
            p->children_.push_back(dt);
        }
        if (node.children > 0) {
            batch.Expect(run, at);
            dt->children_.reserve(node.children);
        }
        const Transform* st = src.transform();
        dt->localPosition = st->localPosition;
        dt->localRotation = st->localRotation;
        dt->localScale = st->localScale;
        copies[node.slot] = dst;
        copies[node.slot + 1] = dt;
        for (uint32_t i = node.firstPart; i < node.firstPart + node.partCount; ++i) {
            const Part& part = parts_[i];
            Component* copy = part.type->copyAt(run.Place(part.at), *part.source);
            copy->type_ = part.type;
            copy->gameObject = dst;
            copies[part.slot] = copy;
            dst->components_.emplace_back(copy);
        }
    }
    bytes_ = batch.Needed();
    if (parent) Scene::ShapeChanged(*parent->gameObject);
    const RemapTable table{index_, copies};
    for (const Remap& r : remaps_) {
        Component* c = static_cast<Component*>(copies[parts_[r.part].slot]);
        r.field->remap(c->type_->downcast(c), table);
    }
    return static_cast<GameObject*>(copies[nodes_.front().slot]);
}
