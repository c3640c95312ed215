#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/FieldCodecs.h"

namespace {
// Points at a part of its own tree and carries a list of its own: what a copy must keep intact.
class Tag : public Component {
public:
    Ref<Transform> part;
    std::vector<int> marks;
    static void Describe(Fields<Tag>& f) { f.field("part", &Tag::part).field("marks", &Tag::marks); }
};
ZELVO_COMPONENT(Tag);

std::string PartName(int i) { return std::string(1, 'P').append(std::to_string(i)); }

constexpr uintptr_t kPiece = uintptr_t(2) << 20;
uintptr_t PieceOf(const void* p) { return reinterpret_cast<uintptr_t>(p) / kPiece; }
}  // namespace

class ObjectMemoryTest : public EngineTest {
protected:
    // A root with `parts` children, the last of which the root's tag points at.
    GameObject* Template(const std::string& name, int parts) {
        Scene& store = Engine::Get().TemplateScene();
        GameObject* root = store.CreateObject(name);
        Transform* last = nullptr;
        for (int i = 0; i < parts; ++i) last = store.CreateObject(PartName(i), root->transform())->transform();
        auto* tag = static_cast<Tag*>(Engine::Get().AddComponent(*root, TypeRegistry::Get<Tag>()));
        tag->part = last;
        tag->marks = {3, 1, 4};
        return root;
    }
    // Its place, its tag's list and reference, and its children's names, as made.
    static void ExpectIntact(GameObject* copy, float x, int parts) {
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->transform()->localPosition.x, x);
        auto* tag = copy->GetComponent<Tag>();
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->marks, (std::vector<int>{3, 1, 4}));
        ASSERT_EQ(copy->transform()->childCount(), parts);
        EXPECT_EQ(tag->part.Get(), copy->transform()->GetChild(parts - 1));
        for (int i = 0; i < parts; ++i) EXPECT_EQ(copy->transform()->GetChild(i)->gameObject->name, PartName(i));
    }
};

// Copies fill several 2 MB pieces; each copy lies within one piece, and copies that outlive the
// ones around them stay intact while the room of the dead is used again, round after round.
TEST_F(ObjectMemoryTest, CopiesLieEachInOnePieceAndSurviveTheChurnAroundThem) {
    constexpr int kParts = 12, kCopies = 1500, kRounds = 4;
    GameObject* tmpl = Template("Car", kParts);
    // The first copy comes from the heap and learns how big a block the next ones take.
    Destroy(Instantiate(tmpl));
    Step(1);
    std::vector<Ref<GameObject>> kept;
    std::vector<float> keptAt;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<GameObject*> made;
        for (int i = 0; i < kCopies; ++i) {
            const float x = static_cast<float>(round * kCopies + i);
            made.push_back(Instantiate(tmpl, Vector3(x, 0, 0), Quaternion(1, 0, 0, 0)));
        }
        for (GameObject* copy : made) {
            const uintptr_t piece = PieceOf(copy);
            for (Transform* child : copy->transform()->children()) {
                EXPECT_EQ(PieceOf(child->gameObject), piece);
                EXPECT_EQ(PieceOf(child), piece);
            }
            EXPECT_EQ(PieceOf(copy->GetComponent<Tag>()), piece);
        }
        // One in ten lives on; the rest die and leave holes in the pieces they share.
        for (int i = 0; i < kCopies; ++i) {
            if (i % 10 == 3) {
                kept.push_back(made[i]);
                keptAt.push_back(made[i]->transform()->localPosition.x);
            } else {
                Destroy(made[i]);
            }
        }
        Step(1);
        for (size_t k = 0; k < kept.size(); ++k) ExpectIntact(kept[k].Get(), keptAt[k], kParts);
    }
    for (const Ref<GameObject>& g : kept) Destroy(g.Get());
    Step(1);
    for (const Ref<GameObject>& g : kept) EXPECT_FALSE(g);
    ExpectIntact(Instantiate(tmpl, Vector3(-1, 0, 0), Quaternion(1, 0, 0, 0)), -1, kParts);
}

// A tree too big to share a piece (over half a megabyte) is copied as faithfully from the heap.
TEST_F(ObjectMemoryTest, ABigTreeIsCopiedWholeOutsideThePieces) {
    constexpr int kParts = 3000;
    GameObject* tmpl = Template("Convoy", kParts);
    for (int i = 0; i < 3; ++i) ExpectIntact(Instantiate(tmpl, Vector3(i, 0, 0), Quaternion(1, 0, 0, 0)), i, kParts);
}

// What each frame reads of a transform, its local pose and its parent, lies within one cache line
// in every copy: the first (from the heap), later ones (from the pieces) and a tree too big for them,
// whatever the objects before it hold.
TEST_F(ObjectMemoryTest, ACopysTransformsHoldTheirPoseAndParentWithinOneLine) {
    Scene& store = Engine::Get().TemplateScene();
    GameObject* car = store.CreateObject("Car");
    Transform* parent = car->transform();
    for (int i = 0; i < 24; ++i) {
        GameObject* part = store.CreateObject(PartName(i), i % 4 == 0 ? car->transform() : parent);
        for (int k = 0; k < i % 5; ++k) Engine::Get().AddComponent(*part, TypeRegistry::Get<Tag>());
        parent = part->transform();
    }
    GameObject* convoy = Template("Convoy", 3000);
    const auto oneLine = [](const Transform* t) {
        const auto first = reinterpret_cast<uintptr_t>(&t->localPosition);
        const auto last = reinterpret_cast<uintptr_t>(&t->localScale) + sizeof(Vector3) + sizeof(Transform*) - 1;
        return first / 64 == last / 64;
    };
    const auto expectAll = [&](const GameObject* copy) {
        int transforms = 0, held = 0;
        std::vector<const Transform*> open{copy->transform()};
        while (!open.empty()) {
            const Transform* t = open.back();
            open.pop_back();
            ++transforms;
            held += oneLine(t);
            open.insert(open.end(), t->children().begin(), t->children().end());
        }
        EXPECT_EQ(held, transforms) << copy->name;
    };
    for (int i = 0; i < 3; ++i) expectAll(Instantiate(car));
    expectAll(Instantiate(convoy));
}
