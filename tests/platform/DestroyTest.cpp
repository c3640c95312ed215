/*
 * Checks that destroying objects removes exactly those objects and their children, and leaves the
 * others in creation order. Tests call Destroy, run a frame with Step and then compare the names
 * left in the active and persistent scenes. Table cases cover single objects, trees, moves between
 * scenes and destroys made from OnDestroy. The last test compares many random frames with a simple
 * model of what should remain.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/FieldCodecs.h"
#include "platform/Random.h"

// What a scene keeps after destroys: the objects gone, the rest in the order they came.
namespace {
// On its way out, takes another object with it and leaves a new one behind.
class Chain : public Component {
public:
    Ref<GameObject> next;
    std::string leaves;
    // Runs while the scene is already removing objects, so the scene has to cope with its list
    // being changed from inside. The Ref turns false once its object is gone, which makes the
    // check on next work.
    void OnDestroy() override {
        if (next) Destroy(next.Get());
        if (!leaves.empty()) Engine::Get().ActiveScene().CreateObject(leaves);
    }
    static void Describe(Fields<Chain>& f) { f.field("next", &Chain::next).field("leaves", &Chain::leaves); }
};
ZELVO_COMPONENT(Chain);

std::vector<std::string> Names(const Scene& scene) {
    std::vector<std::string> out;
    for (const auto& o : scene.Objects()) out.push_back(o->name);
    return out;
}
}  // namespace

using Objects = std::map<std::string, GameObject*>;

class DestroyTest : public EngineTest {
protected:
    // A, B (with B1, B2), C, D, E, in that order.
    void SetUp() override {
        EngineTest::SetUp();
        // The scene lists objects by creation, not by tree, so B1 and B2 come after E although
        // they belong to B.
        for (const char* name : {"A", "B", "C", "D", "E"}) objects[name] = Make(name);
        for (const char* name : {"B1", "B2"}) objects[name] = Make(name, objects["B"]->transform());
    }
    Objects objects;
};

TEST_F(DestroyTest, TheSceneKeepsTheRestInOrder) {
    struct Case {
        const char* what;
        std::function<void(Objects&)> act;
        // Names expected after one frame in the active scene and in the persistent scene.
        std::vector<std::string> active, kept;
    };
    const Case cases[] = {
        {"the first", [](Objects& o) { Destroy(o["A"]); }, {"B", "C", "D", "E", "B1", "B2"}, {}},
        {"one in the middle and the last", [](Objects& o) { Destroy(o["C"]); Destroy(o["B2"]); },
         {"A", "B", "D", "E", "B1"}, {}},
        {"a tree", [](Objects& o) { Destroy(o["B"]); }, {"A", "C", "D", "E"}, {}},
        {"a child, then its parent", [](Objects& o) { Destroy(o["B1"]); Destroy(o["B"]); }, {"A", "C", "D", "E"}, {}},
        {"one moved to the kept scene after its destroy",
         [](Objects& o) { Destroy(o["D"]); DontDestroyOnLoad(o["D"]); DontDestroyOnLoad(o["E"]); },
         {"A", "B", "C", "B1", "B2"}, {"E"}},
        {"one whose end takes another and leaves a new one",
         [](Objects& o) {
             auto* chain = o["A"]->AddComponent<Chain>();
             chain->next = o["D"];
             chain->leaves.assign(1, 'F');  // not = "F": GCC 12 at -O3 warns falsely (-Wrestrict)
             Destroy(o["A"]);
         },
         {"B", "C", "E", "B1", "B2", "F"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh engine. The fixture has already been set up once, so it is torn
        // down first, and the last SetUp is left for the framework's own TearDown.
        TearDown();
        SetUp();
        std::vector<Ref<GameObject>> refs;
        // Taken before the act, because the raw pointers in objects dangle once their objects are
        // destroyed.
        for (auto& [name, g] : objects) refs.emplace_back(g);
        c.act(objects);
        Step(1);
        EXPECT_EQ(Names(Engine::Get().ActiveScene()), c.active);
        EXPECT_EQ(Names(Engine::Get().PersistentScene()), c.kept);
        size_t alive = 0;
        for (const auto& r : refs) alive += r ? 1 : 0;
        // F was created during the step and has no Ref here, so it is taken off: six names remain
        // in that case, but five of the original seven objects.
        EXPECT_EQ(alive, c.active.size() + c.kept.size() - (c.active.back() == "F" ? 1 : 0));
        // Later destroys still find their objects.
        Destroy(Engine::Get().ActiveScene().Objects().back().get());
        Step(1);
        // The last object has no children in any case, so exactly one name goes.
        EXPECT_EQ(Engine::Get().ActiveScene().Objects().size(), c.active.size() - 1);
    }
}

TEST_F(DestroyTest, ADestroyFollowedByASceneLoadInTheSameFrameLeavesNothingBehind) {
    Ref<GameObject> a(objects["A"]);
    Destroy(objects["A"]);
    DontDestroyOnLoad(objects["C"]);
    Destroy(objects["C"]);
    NextScene("Next");
    // The load alone must finish the pending destroy, before any further frame runs.
    EXPECT_FALSE(a);
    Make("N");
    Step(2);
    EXPECT_EQ(Names(Engine::Get().ActiveScene()), std::vector<std::string>{"N"});
    EXPECT_TRUE(Engine::Get().PersistentScene().Objects().empty());
}

TEST_F(DestroyTest, ManyFramesOfScatteredDestroysMatchWhatShouldBeLeft) {
    // Trees of random shape; each frame destroys a few objects anywhere, roots or inner ones.
    NextScene();
    // The fixed seed gives the same trees and destroys on every run.
    Random::InitState(11);
    std::vector<GameObject*> made;
    std::map<GameObject*, GameObject*> parentOf;
    for (int i = 0; i < 300; ++i) {
        // The upper bound is exclusive, so 1 or 2 out of 0 to 2 puts about two thirds of the
        // objects under an earlier one.
        const bool under = !made.empty() && Random::Range(0, 3) > 0;
        GameObject* parent = under ? made[Random::Range(0, static_cast<int>(made.size()))] : nullptr;
        GameObject* g = Make(std::to_string(i), parent ? parent->transform() : nullptr);
        made.push_back(g);
        parentOf[g] = parent;
    }
    std::set<GameObject*> gone;
    // An object is gone if it or any ancestor was destroyed. The walk uses pointers only as keys,
    // so it may be asked about objects already freed.
    const auto dead = [&](GameObject* g) {
        for (; g; g = parentOf[g])
            if (gone.count(g)) return true;
        return false;
    };
    for (int frame = 0; frame < 40; ++frame) {
        for (int k = Random::Range(0, 4); k > 0; --k) {
            GameObject* g = made[Random::Range(0, static_cast<int>(made.size()))];
            // A dead object's pointer must not reach Destroy again.
            if (dead(g)) continue;
            Destroy(g);
            gone.insert(g);
        }
        Step(1);
        std::vector<std::string> expected;
        for (GameObject* g : made)
            if (!dead(g)) expected.push_back(g->name);
        // Comparing after every frame stops at the first one that differs, not at a later
        // consequence.
        ASSERT_EQ(Names(Engine::Get().ActiveScene()), expected) << "frame " << frame;
    }
}
