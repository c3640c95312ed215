/*
 * Pins down what an engine frame does and in what order: lifecycle calls, fixed steps, delayed
 * calls, routines and phase hooks, along with tag lookups and the copying of object trees. Small
 * components defined here append lines to the shared trace or count their calls. A test builds
 * objects, advances whole frames with Step and compares trace or counts with exact expectations.
 * Frames are numbered from 0, so at the default 1/60 s a wait of 0.5 s begun before the first
 * frame ends in the thirtieth, frame 29.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "EngineTestSupport.h"
#include "platform/FieldCodecs.h"
#include "platform/Time.h"

namespace {
std::vector<std::string> trace;

// Lines carry tagName as it stands when they are written, so a tracer renamed after AddComponent
// has its Awake and OnEnable under the old name.
class Tracer : public Component {
public:
    std::string tagName = "t";
    int fixedSteps = 0;
    int ticks = 0;
    void Awake() override { trace.push_back(tagName + ".Awake"); }
    void OnEnable() override { trace.push_back(tagName + ".OnEnable"); }
    void Start() override { trace.push_back(tagName + ".Start"); }
    void FixedUpdate() override { ++fixedSteps; }
    // Records the first tick only, which lets a test run a hundred frames and still read the last
    // event of interest from trace.back().
    void Update() override {
        if (ticks++ == 0) trace.push_back(tagName + ".Update");
    }
    void LateUpdate() override {
        if (ticks == 1) trace.push_back(tagName + ".LateUpdate");
    }
    void OnDisable() override { trace.push_back(tagName + ".OnDisable"); }
    void OnDestroy() override { trace.push_back(tagName + ".OnDestroy"); }
    void Ping() { trace.push_back(tagName + ".Ping@" + std::to_string(Time::frameCount)); }
    void Take(int v) { trace.push_back(tagName + ".Take" + std::to_string(v)); }
    // Runs up to the co_await as soon as it is started; the rest runs in the frame whose number it
    // writes. The wait follows scaled time, unlike that of RealWaiter.
    Routine Waiter(float s) {
        trace.push_back(tagName + ".begin");
        co_await Seconds(s);
        trace.push_back(tagName + ".after" + std::to_string(Time::frameCount));
    }
    Routine RealWaiter(float s) {
        co_await RealSeconds(s);
        trace.push_back(tagName + ".real" + std::to_string(Time::frameCount));
    }
    // Invoke, InvokeRepeating and SendMessage reach Ping and Take by the names given here. The
    // waiters are missing because tests start them directly.
    static void Describe(Fields<Tracer>& f) {
        f.field("tagName", &Tracer::tagName).message("Ping", &Tracer::Ping).message("Take", &Tracer::Take);
    }
};
ZELVO_COMPONENT(Tracer);

// Holds the kinds of reference that copying has to tell apart: inner and parts point into the
// copied tree and must be redirected, list elements included, while outside must stay as it is.
class Holder : public Component {
public:
    Ref<Transform> inner;
    Ref<GameObject> outside;
    std::vector<Ref<Transform>> parts;
    static void Describe(Fields<Holder>& f) {
        f.field("inner", &Holder::inner).field("outside", &Holder::outside).field("parts", &Holder::parts);
    }
};
ZELVO_COMPONENT(Holder);

// Counts its frame calls; `onUpdate` runs in its Update turn. A copy counts its own.
class Counter : public Component {
public:
    Counter() = default;
    // Copies only the base. The counts start at 0 and onUpdate is empty, so a copy of a counter
    // that has already started can still be held to a single Start.
    Counter(const Counter& other) : Component(other) {}
    int starts = 0, fixed = 0, updates = 0, lates = 0, focus = 0;
    std::function<void()> onUpdate;
    void Start() override { ++starts; }
    void FixedUpdate() override { ++fixed; }
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { ++lates; }
    void OnApplicationFocus(bool) override { ++focus; }
};
ZELVO_COMPONENT(Counter);
}  // namespace

class FrameTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Comes last so that nothing written during the engine's reset reaches the test's trace.
        trace.clear();
    }
};

TEST_F(FrameTest, LifecycleRunsInFrameOrderAndStartPrecedesFirstUpdate) {
    GameObject* g = Make("A");
    g->AddComponent<Tracer>();
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable"}));
    Step(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"t.Awake", "t.OnEnable", "t.Start", "t.Update", "t.LateUpdate"}));
    Destroy(g);
    EXPECT_NE(g->GetComponent<Tracer>(), nullptr) << "destroy waits for the end of the frame";
    Step(1);
    EXPECT_EQ(trace.back(), "t.OnDestroy");
}

TEST_F(FrameTest, InactiveObjectsAndDisabledComponentsGetNoCalls) {
    GameObject* g = Make("A");
    auto* t = g->AddComponent<Tracer>();
    Step(1);
    g->SetActive(false);
    EXPECT_EQ(trace.back(), "t.OnDisable");
    Step(5);
    // The 1 is from the frame before the object went off. It must still be 1 after the second
    // pause, when the object is active and only the component is disabled.
    EXPECT_EQ(t->ticks, 1);
    g->SetActive(true);
    t->SetEnabled(false);
    Step(5);
    EXPECT_EQ(t->ticks, 1);
}

// Every way a component's activity changes between frames, each followed by a frame (one fixed
// step) and a focus change: exactly those enabled on an active object get their calls, a Start
// before the first of them.
TEST_F(FrameTest, FrameCallsFollowEveryChangeOfActivity) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent->transform());
    GameObject* aside = Make("Aside");
    GameObject* off = Make("Off");
    off->SetActive(false);
    parent->AddComponent<Counter>();
    auto* a = child->AddComponent<Counter>();
    auto* b = child->AddComponent<Counter>();
    auto* late = child->AddComponent<Counter>();
    late->SetEnabled(false);
    aside->AddComponent<Counter>();
    GameObject* copy = nullptr;
    // Each entry acts on the state the earlier ones left, so their order matters: a is switched on
    // while its parent is off, and only the next entry brings its calls back.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"all made, one switched off", [] {}},
        {"one switched off", [&] { a->SetEnabled(false); }},
        {"the parent switched off", [&] { parent->SetActive(false); }},
        {"one switched on under the inactive parent", [&] { a->SetEnabled(true); }},
        {"the parent back on", [&] { parent->SetActive(true); }},
        {"the child off and on again", [&] { child->SetActive(false); child->SetActive(true); }},
        {"one that never started switched on", [&] { late->SetEnabled(true); }},
        {"it goes off again", [&] { late->SetEnabled(false); }},
        {"one added to an active object", [&] { aside->AddComponent<Counter>(); }},
        {"one added to an inactive object", [&] { off->AddComponent<Counter>(); }},
        {"moved under the inactive object", [&] { child->transform()->SetParent(off->transform()); }},
        {"the inactive object switched on", [&] { off->SetActive(true); }},
        {"moved back", [&] { child->transform()->SetParent(parent->transform()); }},
        {"a copy of the tree", [&] { copy = Instantiate(parent); }},
        {"one destroyed", [&] { Destroy(b); }},
        {"the copy switched off", [&] { copy->SetActive(false); }},
        {"the copy destroyed", [&] { Destroy(copy); }},
    };
    for (const auto& [what, act] : steps) {
        act();
        // Gathered anew after each change, since a change can add counters. Those about to be
        // destroyed are left out because the pointers are read again after the frame.
        std::vector<Counter*> all;
        for (Scene* scene : Engine::Get().LiveScenes())
            for (const auto& obj : scene->Objects())
                for (const auto& comp : obj->Components())
                    if (auto* c = dynamic_cast<Counter*>(comp.get()); c && !c->IsDestroyPending() && !obj->IsDestroyPending())
                        all.push_back(c);
        struct Seen { int starts, fixed, updates, lates, focus; bool live; };
        std::vector<Seen> before;
        for (Counter* c : all) before.push_back({c->starts, c->fixed, c->updates, c->lates, c->focus, c->isActiveAndEnabled()});
        // One fixed step exactly. At the default 1/60 s some frames would have none, and the fixed
        // calls could not be expected to match the updates.
        Step(1, Time::fixedDeltaTime);
        Engine::Get().SendFocus(true);
        for (size_t i = 0; i < all.size(); ++i) {
            const Seen& s = before[i];
            const Counter* c = all[i];
            const int call = s.live ? 1 : 0;
            EXPECT_EQ(c->updates - s.updates, call) << what << ", counter " << i;
            EXPECT_EQ(c->lates - s.lates, call) << what << ", counter " << i;
            EXPECT_EQ(c->fixed - s.fixed, call) << what << ", counter " << i;
            EXPECT_EQ(c->focus - s.focus, call) << what << ", counter " << i;
            // Totals, not differences: a counter that has updated has had one Start, however often
            // it was switched off and on since.
            EXPECT_EQ(c->starts, c->updates > 0 ? 1 : 0) << what << ", counter " << i;
        }
    }
}

// Changes made during the Update pass: a component switched off before its turn gets none, one
// switched on after its turn waits for the next frame, and one that never started waits for its Start.
TEST_F(FrameTest, ChangesDuringTheUpdatePassHoldFromTheNextTurn) {
    struct Case { const char* what; bool targetFirst; bool targetOn; bool startedBefore; int updates; };
    for (const Case& k : {Case{"a later one switched off", false, false, true, 0},
                          Case{"a later one's object switched off", false, false, true, 0},
                          Case{"an earlier one switched on", true, true, true, 0},
                          Case{"a later one switched on", false, true, true, 1},
                          Case{"a later one that never started switched on", false, true, false, 0}}) {
        Engine::Reset();
        auto* early = Make("First")->AddComponent<Counter>();
        auto* later = Make("Second")->AddComponent<Counter>();
        Counter* target = k.targetFirst ? early : later;
        Counter* switcher = k.targetFirst ? later : early;
        // Chosen by the wording: the case whose text contains "object" switches the target's
        // GameObject, the others its component. Rewording a case can change what it tests.
        const bool byObject = std::string_view(k.what).find("object") != std::string_view::npos;
        if (k.startedBefore) Step(1);
        if (k.targetOn) target->SetEnabled(false);
        const int before = target->updates;
        switcher->onUpdate = [&] {
            if (byObject) target->gameObject->SetActive(k.targetOn);
            else target->SetEnabled(k.targetOn);
            switcher->onUpdate = nullptr;
        };
        Step(1);
        // When a later one is switched on, its turn is still to come: 1 now, 2 after the next
        // frame. For an earlier one the turn has passed: 0, then 1.
        EXPECT_EQ(target->updates - before, k.updates) << k.what;
        Step(1);
        EXPECT_EQ(target->updates - before, k.updates + (k.targetOn ? 1 : 0)) << k.what << ", next frame";
    }
}

TEST_F(FrameTest, FixedStepsFollowScaledTime) {
    struct Case { float scale; int frames; float dt; int expected; };
    // Expected steps are scaled time over a fixed step of 0.02 s: 100 frames of 0.02 s at half
    // speed make 1 s, hence 50. The last case also makes 1 s, but from frames shorter than a step,
    // so some of them have none.
    for (const Case& c : {Case{1, 50, 0.02f, 50}, Case{0.5f, 100, 0.02f, 50}, Case{0, 100, 0.02f, 0},
                          Case{1, 60, 1.0f / 60, 50}}) {
        Engine::Reset();
        auto* t = Make("A")->AddComponent<Tracer>();
        Time::timeScale = c.scale;
        Step(c.frames, c.dt);
        EXPECT_EQ(t->fixedSteps, c.expected) << "time scale " << c.scale;
    }
}

TEST_F(FrameTest, FrameDeltaIsClampedToAThirdOfASecond) {
    Make("A");
    Engine::Get().Tick(2.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 1.0f / 3.0f);
}

TEST_F(FrameTest, DelayedAndRepeatingCallsRunInScaledTimeAndStopWithTheirComponent) {
    GameObject* g = Make("A");
    auto* t = g->AddComponent<Tracer>();
    t->Invoke("Ping", 0.5f);
    Step(29);
    EXPECT_EQ(trace.back(), "t.LateUpdate");
    Step(1);
    EXPECT_EQ(trace.back(), "t.Ping@29");

    trace.clear();
    t->InvokeRepeating("Ping", 1, 1);
    Time::timeScale = 0;
    Step(120);
    EXPECT_TRUE(trace.empty()) << "time scale 0 freezes repeating calls";
    Time::timeScale = 1;
    // Three seconds of scaled time hold the calls due at 1, 2 and 3 s. The 120 frozen frames do
    // not count toward the first.
    Step(180);
    EXPECT_EQ(trace.size(), 3u);
    Destroy(g);
    Step(120);
    // The three calls plus OnDisable and OnDestroy: no call comes in the two seconds after the
    // destroy.
    EXPECT_EQ(trace.size(), 5u);
    EXPECT_EQ(trace.back(), "t.OnDestroy");
}

TEST_F(FrameTest, RoutinesWaitScaledOrRealTimeAndEndWithTheirComponent) {
    GameObject* g = Make("A");
    auto* t = g->AddComponent<Tracer>();
    t->StartRoutine(t->Waiter(1));
    t->StartRoutine(t->RealWaiter(1));
    EXPECT_EQ(trace.back(), "t.begin") << "runs at once up to its first wait";
    Time::timeScale = 0;
    // A full real second with scaled time stopped, so only the real-time waiter wakes, in the last
    // of frames 0 to 59.
    Step(60);
    EXPECT_EQ(trace.back(), "t.real59");
    Time::timeScale = 1;
    Step(60);
    EXPECT_EQ(trace.back(), "t.after119");

    t->StartRoutine(t->Waiter(1));
    Destroy(g);
    Step(120);
    EXPECT_EQ(trace.back(), "t.OnDestroy");
}

TEST_F(FrameTest, RoutinesEndWhenTheirObjectIsDeactivated) {
    GameObject* g = Make("A");
    auto* t = g->AddComponent<Tracer>();
    // 0.1 s is 6 frames, so a routine that was merely paused, or went on running, would have time
    // to finish in either stretch of 30.
    t->StartRoutine(t->Waiter(0.1f));
    g->SetActive(false);
    Step(30);
    g->SetActive(true);
    Step(30);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.rfind("t.after", 0) == 0; }), 0);
}

TEST_F(FrameTest, RefReadsUnsetAfterTheEndOfFrameDestroy) {
    GameObject* g = Make("A");
    Ref<GameObject> ref(g);
    Ref<Transform> tref(g->transform());
    Destroy(g);
    EXPECT_TRUE(ref);
    // From here only the refs may be asked, since the object behind g is gone.
    Step(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    EXPECT_TRUE(ref == nullptr);
}

TEST_F(FrameTest, CallsByNameConvertTheirArgument) {
    GameObject* g = Make("A");
    g->AddComponent<Tracer>();
    // The two halves together pin the rounding as half to even: 2.5 gives 2 and 3.5 gives 4.
    // Truncation would give 2 and 3, rounding half up 3 and 4.
    g->SendMessage("Take", Value(2.5f));
    g->SendMessage("Take", Value(3.5f));
    g->SendMessage("Take", Value(7));
    g->SendMessage("Unknown", Value(1));
    EXPECT_EQ(std::vector<std::string>(trace.end() - 3, trace.end()),
              (std::vector<std::string>{"t.Take2", "t.Take4", "t.Take7"}));
}

TEST_F(FrameTest, LookupsByTagSeeActiveObjectsOnly) {
    GameObject* a = Make("A");
    a->tag = "Player";
    EXPECT_EQ(GameObject::FindWithTag("Player"), a);
    a->SetActive(false);
    EXPECT_EQ(GameObject::FindWithTag("Player"), nullptr);
    // Made under a parent that is switched off: Transform::Find goes by path and sees inactive
    // objects, unlike the tag lookup.
    GameObject* child = Make("Child", a->transform());
    EXPECT_EQ(a->transform()->Find("Child"), child->transform());
    EXPECT_EQ(a->transform()->Find("Missing/Child"), nullptr);
}

// Every way a tag changes hands, each followed by the lookups against a look at every object.
TEST_F(FrameTest, LookupsByTagFollowEveryTagChange) {
    // The expected answer by plain search: active objects not being destroyed, in scene and object
    // order. The lookups must match that order too, because whole lists are compared.
    const auto seen = [](std::string_view tag) {
        std::vector<GameObject*> out;
        for (Scene* s : Engine::Get().LiveScenes())
            for (const auto& obj : s->Objects())
                if (obj->activeInHierarchy() && obj->tag.str() == tag && !obj->IsDestroyPending()) out.push_back(obj.get());
        return out;
    };
    // Counts without regard to state, unlike seen: inactive objects, those being destroyed and
    // templates all add to it.
    const auto carried = [](std::string_view tag) {
        size_t n = 0;
        for (Scene* s : {&Engine::Get().ActiveScene(), &Engine::Get().PersistentScene(), &Engine::Get().TemplateScene()})
            for (const auto& obj : s->Objects()) n += obj->tag == tag;
        return n;
    };
    GameObject* tmpl = Engine::Get().TemplateScene().CreateObject("Template");
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    GameObject* copy = nullptr;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"nothing carries it", [] {}},
        {"only a template carries it", [&] { tmpl->tag = "Player"; }},
        {"a later object takes it", [&] { b->tag = "Player"; }},
        {"an earlier one takes it too", [&] { a->tag = "Player"; }},
        {"a copy of the template carries it", [&] { copy = Instantiate(tmpl); }},
        {"the earlier one gives it up", [&] { a->tag = "Untagged"; }},
        {"the later one is switched off", [&] { b->SetActive(false); }},
        {"the copy is kept across loads", [&] { DontDestroyOnLoad(copy); }},
        {"the copy is being destroyed", [&] { Destroy(copy); }},
        {"the copy is gone", [&] { Step(1); }},
        {"one takes another's tag", [&] { a->tag = tmpl->tag; }},
        {"the scene goes", [&] { NextScene(); }},
        {"the template is retagged", [&] { tmpl->tag = "Respawn"; }},
    };
    for (const auto& [what, act] : steps) {
        act();
        for (const char* tag : {"Player", "Untagged", "Respawn", "Missing"}) {
            const std::vector<GameObject*> expected = seen(tag);
            EXPECT_EQ(GameObject::FindWithTag(tag), expected.empty() ? nullptr : expected.front()) << what << ", " << tag;
            EXPECT_EQ(GameObject::FindGameObjectsWithTag(tag), expected) << what << ", " << tag;
            // Untagged objects may live outside these scenes; the tagged ones are all this test's.
            if (std::string_view(tag) != "Untagged") {
                EXPECT_EQ(GameObjectTag::Carriers(tag), carried(tag)) << what << ", " << tag;
            }
        }
    }
    // The copy was destroyed, a and b went with the scene, and the template has just moved to
    // Respawn.
    EXPECT_EQ(GameObjectTag::Carriers("Player"), 0u);
    EXPECT_EQ(GameObjectTag::Carriers("Respawn"), 1u);
}

TEST_F(FrameTest, InstantiateRemapsReferencesIntoTheCopy) {
    Scene& store = Engine::Get().TemplateScene();
    GameObject* tmpl = store.CreateObject("Car");
    GameObject* base = store.CreateObject("Base", tmpl->transform());
    GameObject* wheel = store.CreateObject("Wheel", base->transform());
    GameObject* elsewhere = Make("Elsewhere");
    auto* h = Engine::Get().AddComponent(*tmpl, TypeRegistry::Get<Holder>());
    auto* holder = static_cast<Holder*>(h);
    holder->inner = base->transform();
    holder->outside = elsewhere;
    holder->parts = {wheel->transform(), base->transform()};

    GameObject* copy = Instantiate(tmpl, Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
    auto* ch = copy->GetComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    // The expected target is looked up by path inside the copy, so a reference left on the
    // template's Base would differ.
    EXPECT_EQ(ch->inner.Get(), copy->transform()->Find("Base"));
    EXPECT_EQ(ch->parts[0].Get(), copy->transform()->Find("Base/Wheel"));
    EXPECT_EQ(ch->outside.Get(), elsewhere);
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(holder->inner.Get(), base->transform()) << "the template keeps its own references";
}

TEST_F(FrameTest, ATemplateChangedAfterItsFirstCopyIsCopiedAsItIsNow) {
    Scene& store = Engine::Get().TemplateScene();
    GameObject* tmpl = store.CreateObject("Car");
    store.CreateObject("Base", tmpl->transform());
    // This copy has to precede the changes: anything the engine kept from it about the template
    // would lack Light and the Holder.
    GameObject* first = Instantiate(tmpl);
    EXPECT_EQ(first->GetComponent<Holder>(), nullptr);

    GameObject* light = store.CreateObject("Light", tmpl->transform());
    auto* holder = static_cast<Holder*>(Engine::Get().AddComponent(*tmpl, TypeRegistry::Get<Holder>()));
    holder->inner = light->transform();
    GameObject* second = Instantiate(tmpl);
    ASSERT_NE(second->GetComponent<Holder>(), nullptr);
    EXPECT_EQ(second->GetComponent<Holder>()->inner.Get(), second->transform()->Find("Light"));
    EXPECT_EQ(first->transform()->Find("Light"), nullptr);
}

TEST_F(FrameTest, ACopyOfACopyRefersIntoItselfAndKeepsOutsideReferences) {
    Scene& store = Engine::Get().TemplateScene();
    GameObject* tmpl = store.CreateObject("Car");
    GameObject* base = store.CreateObject("Base", tmpl->transform());
    GameObject* elsewhere = Make("Elsewhere");
    auto* holder = static_cast<Holder*>(Engine::Get().AddComponent(*tmpl, TypeRegistry::Get<Holder>()));
    holder->inner = base->transform();
    holder->outside = elsewhere;
    GameObject* copy = Instantiate(tmpl);
    // The new name exists only in this copy, so finding it below shows that the second copy was
    // made from here and not from the template.
    copy->transform()->Find("Base")->gameObject->name = "Renamed";

    GameObject* again = Instantiate(copy);
    auto* h = again->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->inner.Get(), again->transform()->Find("Renamed"));
    EXPECT_EQ(h->outside.Get(), elsewhere);
    EXPECT_TRUE(again->activeInHierarchy());
    EXPECT_EQ(again->scene(), copy->scene());
}

namespace {
// Stops its own routines, or switches its object, from inside its callbacks.
class Unruly : public Component {
public:
    int steps = 0;
    int selfSteps = 0;
    bool on = false;
    int unpaired = 0;  // an OnEnable or OnDisable without its other half
    bool offInEnable = false;
    Routine StopsItself() {
        for (;;) {
            // The routine is still running here and goes on to the co_await below before it ends.
            // Were it resumed again, selfSteps would reach 3.
            if (++selfSteps == 2) StopAllRoutines();
            co_await NextFrame();
        }
    }
    Routine Counts() {
        for (;;) {
            ++steps;
            co_await NextFrame();
        }
    }
    void OnEnable() override {
        if (on) ++unpaired;
        // Set before the switch below, which can run OnDisable before it returns; that call must
        // find it true or it would count as unpaired.
        on = true;
        if (offInEnable) gameObject->SetActive(false);
    }
    void OnDisable() override {
        if (!on) ++unpaired;
        on = false;
    }
    void Again() {
        ++steps;
        // Queues itself with no delay, so it goes on at one call a frame. Were it served in the
        // pass that queued it, that pass would not end.
        Invoke("Again", 0);
    }
    static void Describe(Fields<Unruly>& f) { f.message("Again", &Unruly::Again); }
};
ZELVO_COMPONENT(Unruly);
}  // namespace

namespace {
// Routines that note each step and, through a local, when their frame is freed.
class Turns : public Component {
public:
    struct Note {
        std::string name;
        // A Note lives in the coroutine's frame, so this runs both when the routine finishes and
        // when it is stopped while waiting.
        ~Note() { trace.push_back(name + ".freed@" + std::to_string(Time::frameCount)); }
    };
    // Writes a line; it does not advance frames as the tests' own Step does.
    static void Step(const std::string& name) { trace.push_back(name + "@" + std::to_string(Time::frameCount)); }
    Turns* stops = nullptr;  // whose routines the second step stops
    // The name is taken by value because the coroutine's frame must own it across the waits;
    // callers pass temporaries such as name + "'".
    Routine Sleeps(std::string name, float first, float then) {
        Note note{name};
        Step(name);
        co_await Seconds(first);
        Step(name);
        if (stops) stops->StopAllRoutines();
        co_await Seconds(then);
        Step(name);
    }
    // Waits for a frame, then starts a routine on its own component, which takes its first step at once.
    Routine WaitsForFrame(std::string name, int frame) {
        Note note{name};
        Step(name);
        co_await Until([frame] { return Time::frameCount >= frame; });
        Step(name);
        // Both waits are 0, yet each costs a frame: started in frame 29, it steps again in 30 and
        // 31.
        StartRoutine(Sleeps(name + "'", 0, 0));
    }
};
ZELVO_COMPONENT(Turns);
}  // namespace

// Within a frame, routines take their turns in the order they started, whatever they wait on and
// whenever they wake; one stopped or started during the turns is left out of them.
TEST_F(FrameTest, RoutinesTakeTheirTurnsInStartOrder) {
    GameObject* objects[4];
    Turns* t[4];
    for (int i = 0; i < 4; ++i) {
        objects[i] = Make(std::string(1, static_cast<char>('A' + i)));
        t[i] = objects[i]->AddComponent<Turns>();
    }
    t[0]->stops = t[3];
    t[0]->StartRoutine(t[0]->Sleeps("a", 0.5f, 0.5f));
    t[1]->StartRoutine(t[1]->WaitsForFrame("b", 29));
    t[2]->StartRoutine(t[2]->Sleeps("c", 0.5f, 0.25f));   // wakes with a, started after it
    // 0.49 s is 29.4 frames, which rounds up to the same thirtieth frame as a. Only the turn order
    // lets a stop d before it steps.
    t[3]->StartRoutine(t[3]->Sleeps("d", 0.49f, 0.25f));  // wakes first, in a's frame
    Step(36);
    Destroy(objects[2]);  // c sleeps until frame 44; its frame goes once its component has
    Step(4);
    // The frame count stands at 40 here. Switching off frees a's routine at once, in the middle of
    // its second wait, and switching on does not bring it back.
    objects[0]->SetActive(false);
    objects[0]->SetActive(true);
    t[0]->StartRoutine(t[0]->Sleeps("a2", 0.1f, 0));
    Step(10);
    // In frame 29 d leaves only its freed line, as it is stopped before its turn. b' takes its
    // first step inside b's turn and no second one in that frame.
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "a@0", "b@0", "c@0", "d@0",                                  // the starts
                         "a@29", "d.freed@29", "b@29", "b'@29", "b.freed@29", "c@29",  // one frame's turns
                         "b'@30", "b'@31", "b'.freed@31", "c.freed@37",                // the start's, c's end
                         "a.freed@40", "a2@40", "a2@45", "a2@46", "a2.freed@46"}));    // a switched off
}

TEST_F(FrameTest, StopAllRoutinesFromInsideOneOfThemEndsItAfterItsStep) {
    auto* u = Make("A")->AddComponent<Unruly>();
    u->StartRoutine(u->StopsItself());
    u->StartRoutine(u->Counts());
    Step(5);
    EXPECT_EQ(u->selfSteps, 2);
    EXPECT_EQ(u->steps, 1) << "stopped on the first frame, before its own turn";
}

TEST_F(FrameTest, ARoutineEndsWhenItsObjectIsSwitchedOffEvenIfOnAgainInTheSameFrame) {
    GameObject* g = Make("A");
    auto* u = g->AddComponent<Unruly>();
    u->StartRoutine(u->Counts());
    // No frame runs between the two calls, so ending routines cannot rest on a check of activity
    // made at their turn.
    g->SetActive(false);
    g->SetActive(true);
    Step(5);
    EXPECT_EQ(u->steps, 1);
}

TEST_F(FrameTest, StartingARoutineOnAnInactiveObjectRunsNothingAndSaysSo) {
    GameObject* g = Make("A");
    auto* u = g->AddComponent<Unruly>();
    g->SetActive(false);
    u->StartRoutine(u->Counts());
    g->SetActive(true);
    Step(3);
    EXPECT_EQ(u->steps, 0);
    EXPECT_NE(LastError().find("'A' is inactive"), std::string::npos) << LastError();
}

TEST_F(FrameTest, AnOnEnableThatSwitchesItsObjectOffKeepsCallbacksInPairs) {
    GameObject* g = Make("A");
    auto* first = g->AddComponent<Unruly>();
    auto* second = g->AddComponent<Unruly>();
    g->SetActive(false);
    first->offInEnable = true;
    // Here first switches the object off from inside its OnEnable. second may get both callbacks
    // or neither, but not just one.
    g->SetActive(true);
    EXPECT_FALSE(g->activeInHierarchy());
    for (Unruly* u : {first, second}) {
        EXPECT_EQ(u->unpaired, 0);
        EXPECT_FALSE(u->on) << "the object ended up inactive";
    }
    first->offInEnable = false;
    g->SetActive(true);
    EXPECT_TRUE(first->on && second->on);
}

TEST_F(FrameTest, ACallInvokedWithoutDelayFromAnInvokedCallWaitsForTheNextFrame) {
    auto* u = Make("A")->AddComponent<Unruly>();
    u->Invoke("Again", 0);
    Step(3);
    EXPECT_EQ(u->steps, 3);
}

// A delay that is not a number keeps the meaning the frame's passes give it: a call runs at the
// first pass, a routine never wakes and holds up none of the others.
TEST_F(FrameTest, ADelayThatIsNotANumberNeitherStallsNorHastensTheOthers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* u = Make("A")->AddComponent<Unruly>();
    // Only this first delay is not a number; Again then invokes itself with 0. So 30 calls in 30
    // frames need the first to come in frame 0.
    u->Invoke("Again", nan);
    auto* never = Make("B")->AddComponent<Tracer>();
    never->tagName = "never";
    never->StartRoutine(never->Waiter(nan));
    auto* soon = Make("C")->AddComponent<Tracer>();
    soon->tagName = "soon";
    soon->StartRoutine(soon->Waiter(0.1f));
    Step(30);
    EXPECT_EQ(u->steps, 30);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "soon.after5"), 1);
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(), [](const std::string& l) { return l.starts_with("never.after"); }), 0);
}

TEST_F(FrameTest, AHookThatAddsHooksWhileItRunsKeepsItsOwnStateAndTheNewOnesRunInTheSamePass) {
    int added = 0;
    bool grown = false;
    const std::string name = "first hook with a long enough name to live on the heap";
    Engine::Get().AddPhaseHook(Engine::Phase::Input, [&added, &grown, name] {
        // exchange returns the old value, so only the first pass adds hooks. The 64 additions give
        // the list of hooks reason to grow and move its elements while this one is running.
        if (!std::exchange(grown, true))
            for (int i = 0; i < 64; ++i) Engine::Get().AddPhaseHook(Engine::Phase::Input, [&added] { ++added; });
        // Reads the captured string after the additions: it is intact only if they did not move or
        // destroy the running hook.
        trace.push_back(name);
    });
    Step(2);
    // 64 in the frame that adds them and 64 in the next. If new hooks waited for the next pass,
    // this would be 64.
    EXPECT_EQ(added, 128);
    EXPECT_EQ(trace, std::vector<std::string>(2, name));
}
