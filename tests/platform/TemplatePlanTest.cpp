#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/FieldCodecs.h"

namespace {
class Marker : public Component {
public:
    Ref<Transform> target;
    static void Describe(Fields<Marker>& f) { f.field("target", &Marker::target); }
};
ZELVO_COMPONENT(Marker);

// References held inside described structs, alone and in lists, beside structs of plain values.
struct Mount {
    Ref<Transform> at;
    float offset = 0;
    static void Describe(Fields<Mount>& f) { f.field("at", &Mount::at).field("offset", &Mount::offset); }
};
struct Paint {
    Color tint{1, 1, 1, 1};
    std::string finish = "matte";
    static void Describe(Fields<Paint>& f) { f.field("tint", &Paint::tint).field("finish", &Paint::finish); }
};
class Rig : public Component {
public:
    Mount main;
    std::vector<Mount> spares;
    Paint paint;
    static void Describe(Fields<Rig>& f) {
        f.field("main", &Rig::main).field("spares", &Rig::spares).field("paint", &Rig::paint);
    }
};
ZELVO_COMPONENT(Rig);

// Names, component types and children in order: what a copy must reproduce of its original.
std::string Shape(const GameObject& obj) {
    std::string out = obj.name;
    for (const auto& c : obj.Components())
        if (c.get() != obj.transform()) out += "+" + c->Type().name;
    if (obj.transform()->childCount() == 0) return out;
    out += "{";
    for (Transform* child : obj.transform()->children()) out += Shape(*child->gameObject) + " ";
    return out + "}";
}
}  // namespace

class TemplatePlanTest : public EngineTest {
protected:
    GameObject* tmpl = nullptr;
    GameObject* base = nullptr;
    GameObject* wheel = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        Scene& store = Engine::Get().TemplateScene();
        tmpl = store.CreateObject("Car");
        base = store.CreateObject("Base", tmpl->transform());
        wheel = store.CreateObject("Wheel", base->transform());
        store.CreateObject("Light", tmpl->transform());
        static_cast<Marker*>(Engine::Get().AddComponent(*wheel, TypeRegistry::Get<Marker>()))->target = base->transform();
    }
    GameObject* LiveChild() const { return base->transform()->Find("Live")->gameObject; }
};

// Every way a template's tree can change after a copy: the next copy is made as the tree is now,
// and its references still point into itself.
TEST_F(TemplatePlanTest, ACopyFollowsEveryChangeMadeToItsTemplateSinceTheLastCopy) {
    struct Case {
        const char* what;
        std::function<void()> before;  // ahead of the first copy
        std::function<void()> edit;
    };
    const auto nothing = [] {};
    const auto liveUnderBase = [this] { Make("Live")->transform()->SetParent(base->transform(), false); };
    const Case cases[] = {
        {"a child made in the store", nothing,
         [this] { Engine::Get().TemplateScene().CreateObject("Horn", wheel->transform()); }},
        {"a component added", nothing, [this] { Engine::Get().AddComponent(*base, TypeRegistry::Get<Marker>()); }},
        {"a child moved to another parent", nothing, [this] { wheel->transform()->SetParent(tmpl->transform(), false); }},
        {"a child taken out", nothing, [this] { wheel->transform()->SetParent(nullptr, false); }},
        {"a component destroyed", nothing,
         [this] {
             Destroy(wheel->GetComponent<Marker>());
             Step(1);
         }},
        {"a live object put under it", nothing, liveUnderBase},
        {"a component added to a live object under it", liveUnderBase,
         [this] { Engine::Get().AddComponent(*LiveChild(), TypeRegistry::Get<Marker>()); }},
        {"a child made under a live object under it", liveUnderBase, [this] { Make("Beacon", LiveChild()->transform()); }},
        {"a live object under it destroyed", liveUnderBase,
         [this] {
             Destroy(LiveChild());
             Step(1);
         }},
        {"a copy placed under it", [] { Engine::Get().TemplateScene().CreateObject("Siren"); },
         [this] { Instantiate(Engine::Get().TemplateScene().FindPath("Siren"), base->transform()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.before();
        const std::string was = Shape(*tmpl);
        EXPECT_EQ(Shape(*Instantiate(tmpl)), was);
        c.edit();
        ASSERT_NE(Shape(*tmpl), was) << "the case changes nothing";
        GameObject* copy = Instantiate(tmpl);
        EXPECT_EQ(Shape(*copy), Shape(*tmpl));
        for (Marker* m : copy->GetComponentsInChildren<Marker>(true)) {
            if (!m->target) continue;
            EXPECT_EQ(m->target->root(), copy->transform()) << "a reference left the copy";
        }
    }
}

// A copy's child lists come from its block; they still grow, shrink and go like any other.
TEST_F(TemplatePlanTest, ACopysChildListsGrowAndShrinkAfterTheCopy) {
    GameObject* copy = Instantiate(tmpl);
    Transform* copiedBase = copy->transform()->Find("Base");
    ASSERT_NE(copiedBase, nullptr);
    std::vector<GameObject*> added;
    for (int i = 0; i < 20; ++i) added.push_back(Make("Extra" + std::to_string(i), copiedBase));
    ASSERT_EQ(copiedBase->childCount(), 21);
    EXPECT_EQ(copiedBase->GetChild(0)->gameObject->name, "Wheel");
    EXPECT_EQ(copiedBase->GetChild(20)->gameObject->name, "Extra19");
    for (int i = 0; i < 20; i += 2) Destroy(added[i]);
    Step(1);
    ASSERT_EQ(copiedBase->childCount(), 11);
    EXPECT_EQ(copiedBase->GetChild(1)->gameObject->name, "Extra1");
    // One of its objects outlives the copy elsewhere; the rest goes.
    GameObject* kept = added[1];
    kept->transform()->SetParent(nullptr);
    Make("Under", kept->transform());
    Destroy(copy);
    Step(1);
    EXPECT_EQ(kept->transform()->childCount(), 1);
    EXPECT_EQ(Engine::Get().ActiveScene().FindPath("Extra1/Under")->name, "Under");
    EXPECT_EQ(Shape(*Instantiate(tmpl)), Shape(*tmpl));
}

TEST_F(TemplatePlanTest, ReferencesInsideStructsAndTheirListsPointIntoTheCopy) {
    GameObject* elsewhere = Make("Elsewhere");
    auto* rig = static_cast<Rig*>(Engine::Get().AddComponent(*tmpl, TypeRegistry::Get<Rig>()));
    rig->main = {wheel->transform(), 0.5f};
    rig->spares = {{base->transform(), 1}, {elsewhere->transform(), 2}, {nullptr, 3}};
    rig->paint = {Color(0.2f, 0.3f, 0.4f, 1), "gloss"};

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first copy" : "from the kept plan");
        GameObject* copy = Instantiate(tmpl);
        const Rig* r = copy->GetComponent<Rig>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->main.at.Get(), copy->transform()->Find("Base/Wheel"));
        EXPECT_EQ(r->main.offset, 0.5f);
        ASSERT_EQ(r->spares.size(), 3u);
        EXPECT_EQ(r->spares[0].at.Get(), copy->transform()->Find("Base"));
        EXPECT_EQ(r->spares[1].at.Get(), elsewhere->transform()) << "outside the tree it stays";
        EXPECT_EQ(r->spares[2].at.Get(), nullptr);
        EXPECT_EQ(r->spares[2].offset, 3);
        EXPECT_EQ(r->paint.tint, Color(0.2f, 0.3f, 0.4f, 1));
        EXPECT_EQ(r->paint.finish, "gloss");
    }
    EXPECT_EQ(rig->main.at.Get(), wheel->transform()) << "the template keeps its own";
}

// Many Refs share one handle, which outlives its object until the last of them goes.
TEST_F(TemplatePlanTest, RefsCopiedMovedAndReassignedReadUnsetOnceTheirObjectDied) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    std::vector<Ref<GameObject>> refs(6, Ref<GameObject>(a));
    Ref<GameObject> moved = std::move(refs[0]);
    Ref<GameObject> other(b);
    refs[1] = other;
    refs[2] = refs[2];
    Ref<Transform> part(a->transform());
    Ref<Component> widened(part);
    EXPECT_EQ(moved.Get(), a);
    EXPECT_EQ(refs[1].Get(), b);
    EXPECT_EQ(refs[2].Get(), a);
    EXPECT_EQ(widened.Get(), a->transform());
    Destroy(a);
    Step(1);
    EXPECT_EQ(moved.Get(), nullptr);
    EXPECT_EQ(refs[2].Get(), nullptr);
    EXPECT_EQ(widened.Get(), nullptr);
    EXPECT_EQ(refs[1].Get(), b);
    refs.clear();
    moved = other;
    EXPECT_EQ(moved.Get(), b);
    // Handles freed above are made again for new objects; old Refs do not see them.
    GameObject* c = Make("C");
    Ref<GameObject> fresh(c);
    EXPECT_EQ(fresh.Get(), c);
    EXPECT_EQ(part.Get(), nullptr);
}
