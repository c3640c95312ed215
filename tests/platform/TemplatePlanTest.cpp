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
