// Templates are built once per process and copied into each engine: every engine gets objects of its
// own, wired to its own templates, and still sees the files as they are when it asks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/FieldCodecs.h"
#include "platform/SceneBuilder.h"

namespace {
class Gear : public Component {
public:
    std::string label = "none";
    int count = 0;
    Ref<GameObject> spawn;
    Ref<Gear> partner;
    Ref<Transform> mount;
    std::vector<Ref<GameObject>> extras;
    static void Describe(Fields<Gear>& f) {
        f.field("label", &Gear::label).field("count", &Gear::count).field("spawn", &Gear::spawn).field("partner", &Gear::partner)
         .field("mount", &Gear::mount).field("extras", &Gear::extras);
    }
};
ZELVO_COMPONENT(Gear);
class Spacer : public Component {};
ZELVO_COMPONENT(Spacer);

class TemplateCopyTest : public SceneFileTest {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        WriteStart();
    }
    void WriteStart() {
        // A car that spawns bullets, a bullet that names the car back, both extending a base.
        Write("templates/Base.json", R"({"components": [{"type": "Gear", "label": "base", "count": 1}]})");
        Write("templates/Car.json", R"({"name": "Car", "extends": "@templates/Base",
            "components": [{"type": "Gear", "label": "car", "spawn": "@templates/Bullet", "partner": "@templates/Bullet",
                            "mount": "/Body/Mount", "extras": ["@templates/Bullet", "/Body", "@templates/Car"]}],
            "children": [{"name": "Body", "children": [{"name": "Mount", "components": [{"type": "Gear", "count": 4}]}]}]})");
        Write("templates/Bullet.json", R"({"name": "Bullet", "components": [{"type": "Gear", "label": "bullet", "spawn": "@templates/Car"}]})");
    }
    static GameObject* Get(const char* key) { return SceneBuilder::Template(key); }
    static Gear& GearOf(GameObject* g) { return *g->GetComponent<Gear>(); }
};

// Every object a template or a copy of it names is this engine's, whatever an engine before did.
TEST_F(TemplateCopyTest, EachEngineGetsTemplatesOfItsOwnWiredToItsOwnTemplates) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("engine " + std::to_string(round));
        Engine::Reset();
        const Scene* store = &Engine::Get().TemplateScene();
        GameObject* car = Get("templates/Car");
        ASSERT_NE(car, nullptr) << (LogSink::Lines().empty() ? "" : LogSink::Lines().back().text);
        GameObject* bullet = Get("templates/Bullet");
        ASSERT_NE(bullet, nullptr);
        const Gear& rig = GearOf(car);
        EXPECT_EQ(rig.label, "car");
        EXPECT_EQ(rig.count, 1) << "from the base";
        EXPECT_EQ(rig.spawn.Get(), bullet);
        EXPECT_EQ(rig.partner.Get(), &GearOf(bullet));
        EXPECT_EQ(rig.mount.Get(), car->transform()->Find("Body/Mount"));
        ASSERT_EQ(rig.extras.size(), 3u);
        EXPECT_EQ(rig.extras[0].Get(), bullet);
        EXPECT_EQ(rig.extras[1].Get(), car->transform()->Find("Body")->gameObject);
        EXPECT_EQ(rig.extras[2].Get(), car);
        EXPECT_EQ(GearOf(bullet).spawn.Get(), car) << "a loop of references";
        for (const Ref<GameObject>& e : rig.extras) EXPECT_EQ(e->scene(), store);
        EXPECT_EQ(GearOf(car->transform()->Find("Body/Mount")->gameObject).count, 4);

        // A copy in the scene names the templates it was made from and its own parts.
        GameObject* copy = Instantiate(car);
        EXPECT_EQ(GearOf(copy).spawn.Get(), bullet);
        EXPECT_EQ(GearOf(copy).mount.Get(), copy->transform()->Find("Body/Mount"));

        // What this engine does to its templates stays with it.
        car->name = "Renamed";
        GearOf(car).label = "changed";
        GearOf(car).extras.clear();
        GearOf(bullet).spawn = nullptr;
        car->transform()->Find("Body")->gameObject->SetActive(false);
        car->AddComponent<Gear>();
        Engine::Get().TemplateScene().CreateObject("Extra", car->transform());
    }
}

// What a fresh folder of the same files gives, for the template and the one it spawns.
std::string Outcome(const char* key) {
    GameObject* g = SceneBuilder::Template(key);
    if (!g) return LogSink::Lines().empty() ? "failed" : LogSink::Lines().back().text;
    std::string out = g->name;
    const std::function<void(const GameObject&)> walk = [&](const GameObject& o) {
        out += " " + o.name;
        for (const auto& c : o.Components())
            if (const auto* r = dynamic_cast<const Gear*>(c.get()))
                out += "(" + r->label + " " + std::to_string(r->count) + (r->spawn ? " @" + r->spawn->name + ":" + r->spawn->GetComponent<Gear>()->label : "") + ")";
        for (Transform* child : o.transform()->children()) walk(*child->gameObject);
    };
    walk(*g);
    return out;
}

TEST_F(TemplateCopyTest, ANewEngineSeesEveryFileATemplateComesFromAsItIsNow) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;  // nullptr: the file is removed
    };
    const Case cases[] = {
        {"its own file", "templates/Car.json", R"({"name": "Car", "extends": "@templates/Base", "children": [{"name": "Roof"}]})"},
        {"the base it extends", "templates/Base.json", R"({"components": [{"type": "Gear", "label": "base", "count": 7}]})"},
        {"the template it spawns", "templates/Bullet.json", R"({"name": "Bullet", "components": [{"type": "Gear", "label": "shell"}]})"},
        {"the template it spawns gone", "templates/Bullet.json", nullptr},
        {"the template it spawns no longer parses", "templates/Bullet.json", R"({"name": )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteStart();
        Engine::Reset();
        ASSERT_EQ(Outcome("templates/Car").rfind("Car", 0), 0u);
        Engine::Reset();
        if (c.text) Write(c.file, c.text);
        else std::filesystem::remove(dir_ / c.file);
        LogSink::Clear();
        Engine::Reset();
        const std::string again = Outcome("templates/Car");
        // The same files where no engine has looked before.
        TempDir fresh;
        std::filesystem::copy(dir_.path, fresh.path, std::filesystem::copy_options::recursive);
        SceneBuilder::SetAssetsRoot(fresh.path.string());
        LogSink::Clear();
        Engine::Reset();
        std::string first = Outcome("templates/Car");
        SceneBuilder::SetAssetsRoot(dir_.path.string());
        EXPECT_EQ(again, first);
        EXPECT_NE(again, "failed");
    }
}

// Within one engine a template, once made, stays what it was made as: one made after a file it
// refers to changed still names the engine's template, as a load in that engine always did.
TEST_F(TemplateCopyTest, WithinAnEngineATemplateNamesTheTemplatesThatEngineHas) {
    Write("templates/Gun.json", R"({"name": "Gun", "components": [{"type": "Gear", "label": "gun", "partner": "@templates/Bullet"}]})");
    Get("templates/Gun");
    Engine::Reset();
    GameObject* bullet = Get("templates/Bullet");
    // The bullet's parts no longer line up with the one this engine has.
    Write("templates/Bullet.json", R"({"name": "Bullet", "components": [{"type": "Spacer"}, {"type": "Gear", "label": "shell"}]})");
    Write("templates/Gun.json", R"({"name": "Gun", "components": [{"type": "Gear", "label": "gun2", "spawn": "@templates/Bullet", "partner": "@templates/Bullet"}]})");
    GameObject* gun = Get("templates/Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(GearOf(gun).label, "gun2");
    EXPECT_EQ(GearOf(gun).spawn.Get(), bullet);
    EXPECT_EQ(GearOf(gun).partner.Get(), &GearOf(bullet));
    EXPECT_EQ(GearOf(bullet).label, "bullet");
    Engine::Reset();
    EXPECT_EQ(GearOf(GearOf(Get("templates/Gun")).spawn.Get()).label, "shell");
}

// A scene loaded again is a copy of the same build: each load's references, across its roots too,
// name that load's objects and the engine's templates.
TEST_F(TemplateCopyTest, EachLoadOfASceneIsWiredToItsOwnObjectsAndTemplates) {
    Write("scenes/S.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Gear", "label": "a", "spawn": "@templates/Bullet", "partner": "/B/Seat",
                                      "mount": "/B/Seat", "extras": ["/B", "./Inner", "@templates/Car"]}],
         "children": [{"name": "Inner"}]},
        {"name": "B", "children": [{"name": "Seat", "components": [{"type": "Gear", "label": "seat", "partner": "/A"}]}]}]})");
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("load " + std::to_string(round));
        if (round == 2) Engine::Reset();
        ASSERT_TRUE(Engine::Get().LoadSceneNow("S"));
        GameObject* a = GameObject::Find("/A");
        GameObject* seat = GameObject::Find("/B/Seat");
        ASSERT_NE(a, nullptr);
        ASSERT_NE(seat, nullptr);
        const Gear& gear = GearOf(a);
        EXPECT_EQ(gear.label, "a");
        EXPECT_EQ(gear.spawn.Get(), Get("templates/Bullet"));
        EXPECT_EQ(gear.partner.Get(), &GearOf(seat));
        EXPECT_EQ(gear.mount.Get(), seat->transform());
        ASSERT_EQ(gear.extras.size(), 3u);
        EXPECT_EQ(gear.extras[0].Get(), GameObject::Find("/B"));
        EXPECT_EQ(gear.extras[1].Get(), GameObject::Find("/A/Inner"));
        EXPECT_EQ(gear.extras[2].Get(), Get("templates/Car"));
        EXPECT_EQ(GearOf(seat).partner.Get(), &GearOf(a));
        // What this load's objects go through stays with them.
        GearOf(a).label = "changed";
        GearOf(a).extras.clear();
        GearOf(seat).partner = nullptr;
        seat->name = "Moved";
    }
}

}  // namespace
