/*
 * Checks that Instantiate turns an object tree, held in the template scene or live, into a
 * separate copy with the same shape and values, whose inner references point into itself. One
 * fixture edits a small template between two copies and compares Shape strings; the other puts a
 * Probe on each object and lets CopyCheck walk both trees. Probe callbacks append to the shared
 * events list, so a test clears it before the stretch it reads. Each Destroy needs a frame step
 * before its result is checked.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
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

// Says what happened to it, and holds values and references of every kind a copy must carry over.
std::vector<std::string> events;
class Probe : public Component {
public:
    std::string label;
    int count = 0;
    std::vector<float> marks;
    Ref<GameObject> object;
    Ref<Transform> part;
    // Events read label.callback, such as body.Awake. A copy is expected to log its original's
    // label here, so the label must already be copied when Awake runs.
    void Awake() override { events.push_back(label + ".Awake"); }
    void OnEnable() override { events.push_back(label + ".OnEnable"); }
    void Start() override { events.push_back(label + ".Start"); }
    void OnDisable() override { events.push_back(label + ".OnDisable"); }
    void OnDestroy() override { events.push_back(label + ".OnDestroy"); }
    static void Describe(Fields<Probe>& f) {
        f.field("label", &Probe::label).field("count", &Probe::count).field("marks", &Probe::marks);
        f.field("object", &Probe::object).field("part", &Probe::part);
    }
};
ZELVO_COMPONENT(Probe);

// An empty list gives an empty string, which is what a case expecting no callbacks compares with.
std::string Joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& e : v) out += (out.empty() ? "" : " ") + e;
    return out;
}

// Walks a copy beside its original: the same names, tags, layers, activity, components with their
// enabled flags and values, and every reference into the original's tree pointing at its
// counterpart in the copy; a reference to anything else is kept as it was.
class CopyCheck {
public:
    // All the work happens in the constructor, so a temporary is enough to run the check. The
    // whole tree is paired before any reference is compared, because references may point forward:
    // the car's probe refers to the light, which Pair reaches last.
    CopyCheck(const GameObject& original, const GameObject& copy) {
        Pair(original, copy);
        for (const auto& [from, to] : counterpart_) {
            const auto* p = dynamic_cast<const Probe*>(from);
            if (!p) continue;
            const auto* q = static_cast<const Probe*>(to);
            SCOPED_TRACE(p->label);
            EXPECT_EQ(q->count, p->count);
            EXPECT_EQ(q->marks, p->marks);
            EXPECT_EQ(q->object.Get(), Mapped(p->object.Get()));
            EXPECT_EQ(q->part.Get(), Mapped(p->part.Get()));
        }
    }

private:
    // Returns void because ASSERT_EQ needs a void function. A failed one leaves just this call, so
    // the callers still carry on with the siblings.
    void Pair(const GameObject& a, const GameObject& b) {
        SCOPED_TRACE(a.name);
        EXPECT_NE(&a, &b);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.tag, a.tag);
        EXPECT_EQ(b.layer, a.layer);
        EXPECT_EQ(b.activeSelf(), a.activeSelf());
        counterpart_[&a] = &b;
        ASSERT_EQ(b.Components().size(), a.Components().size());
        for (size_t i = 0; i < a.Components().size(); ++i) {
            const Component& ca = *a.Components()[i];
            const Component& cb = *b.Components()[i];
            EXPECT_EQ(&cb.Type(), &ca.Type());
            EXPECT_EQ(cb.enabled(), ca.enabled());
            EXPECT_EQ(cb.gameObject, &b);
            counterpart_[&ca] = &cb;
        }
        EXPECT_EQ(b.transform(), b.Components()[0].get());
        EXPECT_EQ(b.transform()->localPosition, a.transform()->localPosition);
        EXPECT_EQ(b.transform()->localRotation, a.transform()->localRotation);
        EXPECT_EQ(b.transform()->localScale, a.transform()->localScale);
        ASSERT_EQ(b.transform()->childCount(), a.transform()->childCount());
        for (int i = 0; i < a.transform()->childCount(); ++i) {
            EXPECT_EQ(b.transform()->GetChild(i)->parent(), b.transform());
            Pair(*a.transform()->GetChild(i)->gameObject, *b.transform()->GetChild(i)->gameObject);
        }
    }
    // Gives the object a copied reference should point to. The car's reference to itself maps to
    // the copied car, while one to Elsewhere is not in the map and comes back unchanged. Null is
    // never a key, so an unset or dead reference must read null in the copy too.
    const Object* Mapped(const Object* o) const {
        const auto it = counterpart_.find(o);
        return it == counterpart_.end() ? o : it->second;
    }
    std::map<const Object*, const Object*> counterpart_;
};

// Names, component types and children in order: what a copy must reproduce of its original.
std::string Shape(const GameObject& obj) {
    // The fixture's tree reads Car{Base{Wheel+Marker } Light }, given the type name Marker, with a
    // space after each child. Activity, tags and field values do not show, so an edit to those
    // alone leaves the string the same.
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
        // This reference points up the tree, from the wheel to its parent, so a copy has to
        // redirect it to the copied Base.
        static_cast<Marker*>(Engine::Get().AddComponent(*wheel, TypeRegistry::Get<Marker>()))->target = base->transform();
    }
    // Needs liveUnderBase to have run first, since the result of Find is dereferenced at once.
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
        // The framework has already run SetUp once, so each case tears down what stands and builds
        // a new template. The last round is left for the framework to tear down.
        TearDown();
        SetUp();
        c.before();
        const std::string was = Shape(*tmpl);
        EXPECT_EQ(Shape(*Instantiate(tmpl)), was);
        c.edit();
        // Without this guard a case whose edit did nothing would pass even with a stale copy.
        // Taking the wheel out, for one, turns the shape into Car{Base Light }.
        ASSERT_NE(Shape(*tmpl), was) << "the case changes nothing";
        GameObject* copy = Instantiate(tmpl);
        EXPECT_EQ(Shape(*copy), Shape(*tmpl));
        for (Marker* m : copy->GetComponentsInChildren<Marker>(true)) {
            // Markers added by a case have no target. The one on the wheel refers to base, which
            // no case removes from the template.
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
    // The new objects go behind the copied wheel: Wheel is at 0, Extra0 at 1 and Extra19 at 20,
    // making 21.
    for (int i = 0; i < 20; ++i) added.push_back(Make("Extra" + std::to_string(i), copiedBase));
    ASSERT_EQ(copiedBase->childCount(), 21);
    EXPECT_EQ(copiedBase->GetChild(0)->gameObject->name, "Wheel");
    EXPECT_EQ(copiedBase->GetChild(20)->gameObject->name, "Extra19");
    // Removes the ten even-numbered ones. Wheel and ten odd ones remain, 11 in all, and Extra1
    // keeps index 1 only because Extra0 before it is gone.
    for (int i = 0; i < 20; i += 2) Destroy(added[i]);
    Step(1);
    ASSERT_EQ(copiedBase->childCount(), 11);
    EXPECT_EQ(copiedBase->GetChild(1)->gameObject->name, "Extra1");
    // One of its objects outlives the copy elsewhere; the rest goes.
    GameObject* kept = added[1];
    // Extra1 must leave the copy before the copy is destroyed, or it would go with it. Its own
    // child list has to survive that destruction.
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

    // Nothing is edited between the rounds, so the second copy may reuse what the first one
    // prepared and must come out the same.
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
    // Of these six, refs[0] is moved from and not read again, refs[1] goes over to B, and refs[2]
    // is assigned to itself, which must leave it on A.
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
    // Clearing the list and reassigning moved drop the last Refs to the object A, while part and
    // widened still refer to its transform. So part can show that a new object does not appear
    // through an old Ref.
    refs.clear();
    moved = other;
    EXPECT_EQ(moved.Get(), b);
    // Handles freed above are made again for new objects; old Refs do not see them.
    GameObject* c = Make("C");
    Ref<GameObject> fresh(c);
    EXPECT_EQ(fresh.Get(), c);
    EXPECT_EQ(part.Get(), nullptr);
}

// A car whose parts refer to its root, to each other, to a live object and to a destroyed one, with
// an inactive wheel and a switched-off light; each way of copying it keeps every one of them.
class CopySemanticsTest : public EngineTest {
protected:
    GameObject* car = nullptr;
    GameObject* body = nullptr;
    GameObject* wheel = nullptr;
    GameObject* light = nullptr;
    GameObject* elsewhere = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        // The list is global and outlives a fixture, so entries from an earlier round must go.
        events.clear();
        Scene& store = Engine::Get().TemplateScene();
        car = store.CreateObject("Car");
        car->tag = "Police";
        car->layer = 3;
        body = store.CreateObject("Body", car->transform());
        body->transform()->localPosition = Vector3(0, 0.5f, 0);
        body->transform()->localScale = Vector3(1, 2, 3);
        wheel = store.CreateObject("Wheel", body->transform());
        wheel->transform()->localRotation = Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
        // Only the wheel is switched off, but the hub below it becomes inactive with it, so
        // neither appears in the callbacks expected from a plain copy.
        wheel->SetActive(false);
        GameObject* hub = store.CreateObject("Hub", wheel->transform());
        light = store.CreateObject("LightWithAVeryLongNameThatLivesOnTheHeap", car->transform());
        light->layer = 7;
        elsewhere = Make("Elsewhere");
        GameObject* doomed = Make("Doomed");
        AddProbe(*car, "car", car, light->transform());
        AddProbe(*body, "body", elsewhere, hub->transform())->marks = {1.5f, 2.5f};
        AddProbe(*wheel, "wheel", car, nullptr);
        AddProbe(*hub, "hub", nullptr, wheel->transform());
        AddProbe(*light, "light", doomed, car->transform())->SetEnabled(false);
        // Destroyed only after the light's probe has referred to it, so that reference is dead
        // rather than never set.
        Destroy(doomed);
        Step(1);
    }
    // The label is set after AddComponent returns, so a callback run while adding would log an
    // empty one. The count is the label's length, 5 for wheel, which gives the copy something
    // other than the default 0 to carry over.
    Probe* AddProbe(GameObject& on, const std::string& label, GameObject* object, Transform* part) {
        auto* p = static_cast<Probe*>(Engine::Get().AddComponent(on, TypeRegistry::Get<Probe>()));
        p->label = label;
        p->count = static_cast<int>(label.size());
        p->object = object;
        p->part = part;
        return p;
    }
};

TEST_F(CopySemanticsTest, EveryWayOfCopyingKeepsValuesReferencesActivityAndCallbackOrder) {
    struct Case {
        const char* what;
        // Source and parent are functions because the cases are listed once while SetUp rebuilds
        // the objects for each. They are called after it and so see the current members.
        std::function<GameObject*()> source;
        std::function<Transform*()> parent;
        const char* onCopy;     // callbacks while Instantiate runs
        const char* nextFrame;  // in the frame after it
        const char* onDestroy;  // when the copy is destroyed
    };
    const auto none = []() -> Transform* { return nullptr; };
    // The light's probe is disabled, so it gets Awake and OnDestroy but no OnEnable, Start or
    // OnDisable. Objects go in tree order, and Awake is directly followed by OnEnable on the same
    // object.
    const char* const wake = "car.Awake car.OnEnable body.Awake body.OnEnable light.Awake";
    const char* const gone = "car.OnDisable car.OnDestroy body.OnDisable body.OnDestroy light.OnDestroy";
    const Case cases[] = {
        {"the whole template", [this] { return car; }, none, wake, "car.Start body.Start", gone},
        {"a part, whose references to the rest of the template stay", [this] { return body; }, none,
         "body.Awake body.OnEnable", "body.Start", "body.OnDisable body.OnDestroy"},
        {"an inactive part: nothing wakes", [this] { return wheel; }, none, "", "", ""},
        {"under an inactive parent: nothing wakes", [this] { return car; },
         [this] {
             GameObject* off = Make("Off");
             // Under this parent the whole copy stays inactive. What never woke gets no OnDestroy
             // either, so all three lists are empty.
             off->SetActive(false);
             return off->transform();
         },
         "", "", ""},
        {"under a live parent", [this] { return car; }, [this] { return elsewhere->transform(); }, wake,
         "car.Start body.Start", gone},
        {"a live copy, changed after it was made",
         [this] {
             // The first step lets the Start calls of this copy happen. Switching the wheel on
             // wakes it and the hub, and the second step uses up their Start calls, which would
             // otherwise mix with those of the copy under test. Renaming the object leaves the
             // probe's label alone, so events still say car.
             GameObject* first = Instantiate(car);
             Step(1);
             first->name = "Renamed";
             first->transform()->Find("Body/Wheel")->gameObject->SetActive(true);
             first->GetComponent<Probe>()->marks = {9};
             first->GetComponent<Probe>()->part = first->transform()->Find("Body");
             Step(1);
             return first;
         },
         none,
         "car.Awake car.OnEnable body.Awake body.OnEnable wheel.Awake wheel.OnEnable hub.Awake hub.OnEnable "
         "light.Awake",
         "car.Start body.Start wheel.Start hub.Start",
         "car.OnDisable car.OnDestroy body.OnDisable body.OnDestroy wheel.OnDisable wheel.OnDestroy "
         "hub.OnDisable hub.OnDestroy light.OnDestroy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        GameObject* source = c.source();
        Transform* parent = c.parent();
        // Building the source or the parent may log callbacks of its own, so the list is cleared
        // only now.
        events.clear();
        GameObject* copy = parent ? Instantiate(source, parent) : Instantiate(source);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Joined(events), c.onCopy);
        EXPECT_EQ(copy->transform()->parent(), parent);
        // The copy belongs to the active scene even when its source sits in the template scene.
        EXPECT_EQ(copy->scene(), &Engine::Get().ActiveScene());
        CopyCheck(*source, *copy);
        events.clear();
        Step(1);
        EXPECT_EQ(Joined(events), c.nextFrame);
        // A copy of the copy refers into itself, never into the copy it came from.
        GameObject* again = Instantiate(copy);
        CopyCheck(*copy, *again);
        // The second copy can log callbacks of its own up to here; clearing the list afterwards
        // keeps them out of the destroy check.
        Step(1);
        const Ref<GameObject> was(copy);
        events.clear();
        Destroy(copy);
        Step(1);
        EXPECT_EQ(Joined(events), c.onDestroy);
        EXPECT_EQ(was.Get(), nullptr);
        if (parent) {
            EXPECT_EQ(parent->childCount(), 0);
        }
        // With the middle copy gone, the second one must still match the first source.
        CopyCheck(*source, *again);
    }
}
