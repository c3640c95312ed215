#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/AppFocus.h"
#include "platform/EngineStatics.h"
#include "platform/InAppReview.h"
#include "platform/EventSystem.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PhysicsWorld.h"
#include "platform/SceneBuilder.h"
#include "platform/TemplatePlan.h"
#include "platform/Transform.h"
#include "platform/Tween.h"

namespace {
std::unique_ptr<Engine>& Instance() {
    static std::unique_ptr<Engine> engine;
    return engine;
}
constexpr double kTimeEpsilon = 1e-6;
constexpr float kMaxDelta = 1.0f / 3.0f;
constexpr double kNever = std::numeric_limits<double>::infinity();

// Depth first from top, children in order: the order its callbacks go in. Nothing the walk visits
// runs game code, so one stack serves every walk.
template <class Visit>
void EachInTree(GameObject& top, Visit visit) {
    static std::vector<GameObject*> open;
    const size_t base = open.size();
    open.push_back(&top);
    while (open.size() > base) {
        GameObject* o = open.back();
        open.pop_back();
        visit(*o);
        const auto& children = o->transform()->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) open.push_back((*it)->gameObject);
    }
}
}  // namespace

Engine::Engine()
    : active_(std::make_unique<Scene>("", true)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", true)),
      templates_(std::make_unique<Scene>("Templates", false)) {}

Engine& Engine::Get() {
    auto& e = Instance();
    if (!e) e.reset(new Engine());
    return *e;
}

Engine::~Engine() { Shutdown(); }

void Engine::Shutdown() {
    // Components may still reach the engine from OnDestroy, so this runs while it is current.
    ClearScene(*active_);
    ClearScene(*persistent_);
    if (!templates_->objects_.empty()) Scene::Departed();
    templates_->objects_.clear();
    // Routines still waiting hold coroutine frames of their own.
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    for (std::vector<Sleeper>& heap : sleepers_) heap.clear();
    polled_.clear();
}

void Engine::Reset() {
    auto& e = Instance();
    if (e) e->Shutdown();
    e.reset();
    // Time, input, event system, focus, tweens, template cache, log sink and the game's statics.
    EngineStatics::ResetAll();
    e.reset(new Engine());
}

std::shared_ptr<PhysicsWorld> Engine::Physics() {
    if (!physics_) physics_ = std::make_shared<PhysicsWorld>();
    return physics_;
}

// ---- the frame ------------------------------------------------------------------

void Engine::Tick(float realDelta) {
    const float clamped = std::min(std::max(realDelta, 0.0f), kMaxDelta);
    Time::unscaledDeltaTime = clamped;
    Time::deltaTime = clamped * Time::timeScale;
    Time::unscaledTimeAsDouble += clamped;
    Time::timeAsDouble += Time::deltaTime;
    Time::realtimeAsDouble += realDelta;
    Time::unscaledTime = static_cast<float>(Time::unscaledTimeAsDouble);
    Time::time = static_cast<float>(Time::timeAsDouble);
    Time::realtimeSinceStartup = static_cast<float>(Time::realtimeAsDouble);

    // The frame: each subsystem's turn, in the documented order.
    static constexpr void (Engine::*kFrame[])() = {
        &Engine::RunStarts,      // pending Starts
        &Engine::RunFixedSteps,  // FixedUpdate, physics step, trigger callbacks
        &Engine::RunInput,       // input state, focus, event system, physics catches up with moves
        &Engine::RunUpdate,      // Update
        &Engine::RunScheduled,   // delayed and repeating calls
        &Engine::RunRoutines,    // routines
        &Engine::RunTweens,      // tweens
        &Engine::RunLateUpdate,  // LateUpdate
        &Engine::RunRender,      // the client draws
        &Engine::EndOfFrame,     // destroy, then a requested scene load
    };
    for (auto step : kFrame) (this->*step)();
    ++Time::frameCount;
}

void Engine::RunInput() {
    Input::BeginFrame();
    AppFocus::ApplyInput(Input::Current());
    InAppReview::ApplyInput(Input::Current());
    EventSystem::Process();
    // Queries made in Update see what moved since the last fixed step.
    if (physics_) physics_->SyncTransforms();
    RunHooks(Phase::Input);
}

void Engine::RunUpdate() { Dispatch(updateList_, &Component::Update); }

void Engine::RunTweens() {
    Tween::Run();
    RunHooks(Phase::Tweens);
}

void Engine::RunLateUpdate() { Dispatch(lateList_, &Component::LateUpdate); }

void Engine::RunRender() { RunHooks(Phase::Render); }

void Engine::RunStarts() {
    // Starts may create objects whose Start also runs before this frame's Update.
    bool startedAny = false;
    for (size_t i = 0; i < startList_.size(); ++i) {
        if (!startList_[i].live) continue;
        Component* c = startList_[i].c;
        if (c->started_) continue;
        c->started_ = true;
        startedAny = true;
        c->Start();
    }
    if (!startedAny && listHoles_[0] == 0) return;
    // Those still waiting (switched off) keep their places and are not read again: only the
    // ones after the first gap move.
    size_t kept = 0;
    for (size_t i = 0; i < startList_.size(); ++i) {
        const Entry e = startList_[i];
        if (!e.c || (e.live && e.c->started_)) continue;
        if (kept != i) {
            startList_[kept] = e;
            e.c->listSlots_[0] = static_cast<uint32_t>(kept);
        }
        ++kept;
    }
    startList_.resize(kept);
    listHoles_[0] = 0;
}

void Engine::RunFixedSteps() {
    fixedAccumulator_ += Time::deltaTime;
    const double step = Time::fixedDeltaTime;
    const float frameDelta = Time::deltaTime;
    const float frameTime = Time::time;
    while (fixedAccumulator_ + kTimeEpsilon >= step) {
        fixedAccumulator_ -= step;
        Time::fixedTime += Time::fixedDeltaTime;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        Dispatch(fixedList_, &Component::FixedUpdate);
        if (physics_) physics_->Step();
        Time::inFixedTimeStep = false;
    }
    Time::deltaTime = frameDelta;
    Time::time = frameTime;
}

void Engine::Dispatch(List& list, void (Component::*fn)()) {
    // Components added during the loop wait for their Start next frame.
    const size_t n = list.size();
    // The components and their objects lie scattered over memory: ask for them ahead, a
    // component's first lines (where the fields its callback reads lie), then the fields of its
    // object read here and by most callbacks, then the transform's pose and what the component's
    // type says its callback reads further away. Memory is what a crowd's frame waits on: a line
    // asked for and not read takes the place of one that is.
    constexpr size_t kAhead = 16;
    constexpr int kComponentLines = 3;
    const auto ask = [](const void* p, int lines) {
        for (int line = 0; line < lines; ++line) __builtin_prefetch(static_cast<const char*>(p) + 64 * line);
    };
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n && list[i + kAhead].live) ask(list[i + kAhead].c, kComponentLines);
        if (i + kAhead / 2 < n && list[i + kAhead / 2].live) {
            const Component* soon = list[i + kAhead / 2].c;
            ask(&soon->gameObject->transform_, 1);
            ask(&soon->gameObject->activeInHierarchy_, 1);
        }
        if (i + kAhead / 4 < n && list[i + kAhead / 4].live) {
            const Component* near = list[i + kAhead / 4].c;
            // A copy's pose and parent share a line; the second ask costs nothing then.
            if (const Transform* t = near->gameObject->transform_) {
                ask(&t->localPosition, 1);
                ask(&t->localScale + 1, 1);
            }
            if (near->type_->prefetch) near->type_->prefetch(*near);
        }
        if (!list[i].live) continue;
        Component* c = list[i].c;
        if (!c->started_ && (c->type_->callbacks & kCbStart)) continue;
        (c->*fn)();
    }
}

void Engine::RunScheduled() {
    const double now = Time::timeAsDouble;
    // Most frames nothing is due; the lists are walked once something is.
    if (nextScheduled_ > now + kTimeEpsilon) return;
    // Calls scheduled by these calls wait for the next frame's pass, even with no delay.
    const size_t scheduled = invokes_.size();
    for (size_t i = 0; i < scheduled; ++i) {
        if (!invokes_[i].owner || invokes_[i].due > now + kTimeEpsilon) continue;
        Component* owner = invokes_[i].owner.Get();
        const std::string method = invokes_[i].method;
        if (invokes_[i].every < 0) {
            invokes_[i].owner = nullptr;
            owner->Call(method);
            continue;
        }
        // Catch up when a long frame spans several periods, but never spin on a zero period.
        const double every = std::max<double>(invokes_[i].every, 1e-4);
        while (invokes_[i].owner && invokes_[i].due <= now + kTimeEpsilon) {
            invokes_[i].due += every;
            owner->Call(method);
            if (invokes_[i].every == 0) break;
        }
    }
    std::erase_if(invokes_, [](const Invocation& inv) { return !inv.owner; });

    for (auto& d : delayedDestroys_)
        if (d.target && d.due <= now + kTimeEpsilon) {
            Destroy(d.target.Get(), 0);
            d.target = nullptr;
        }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target; });
    nextScheduled_ = kNever;
    for (const Invocation& inv : invokes_) NoteScheduled(inv.due);
    for (const DelayedDestroy& d : delayedDestroys_) NoteScheduled(d.due);
}

void Engine::NoteScheduled(double due) {
    // A due time that compares false with every time (NaN) is taken by every pass, as before.
    if (std::isnan(due)) nextScheduled_ = -kNever;
    else nextScheduled_ = std::min(nextScheduled_, due);
}

namespace {
bool Due(const Routine::Wait& wait) {
    switch (wait.kind) {
        case Routine::Wait::Kind::NextFrame: return true;
        case Routine::Wait::Kind::ScaledTime: return Time::timeAsDouble + kTimeEpsilon >= wait.until;
        case Routine::Wait::Kind::RealTime: return Time::unscaledTimeAsDouble + kTimeEpsilon >= wait.until;
        case Routine::Wait::Kind::Until: return wait.predicate();
    }
    return false;
}
}  // namespace

void Engine::RunRoutines() {
    if (lookAtEveryRoutine_) {
        RunEveryRoutine();
        return;
    }
    // The turns: routines whose wake time has come and those asked every frame, in start order,
    // as a look at every routine would take them. The others are not touched.
    turns_.clear();
    const double clocks[2] = {Time::timeAsDouble, Time::unscaledTimeAsDouble};
    for (int k = 0; k < 2; ++k) {
        std::vector<Sleeper>& heap = sleepers_[k];
        while (!heap.empty() && clocks[k] + kTimeEpsilon >= heap.front().until) {
            turns_.push_back(heap.front().order);
            std::pop_heap(heap.begin(), heap.end(), std::greater<>());
            heap.pop_back();
        }
    }
    std::sort(turns_.begin(), turns_.end());
    const size_t woken = turns_.size();
    turns_.insert(turns_.end(), polled_.begin(), polled_.end());
    std::inplace_merge(turns_.begin(), turns_.begin() + static_cast<std::ptrdiff_t>(woken), turns_.end());
    polled_.clear();
    for (const uint64_t order : turns_) {
        const size_t i = RoutineAt(order);
        if (i == routines_.size() || !routines_[i].handle) continue;  // stopped since it was filed
        const Component* owner = routines_[i].owner.Get();
        if (!owner || !owner->gameObject->activeInHierarchy_) {
            EndRoutine(i, routines_[i].handle);
            continue;
        }
        const Routine::Wait& wait = routines_[i].handle.promise().wait;
        if (wait.frame >= Time::frameCount || !Due(wait)) {
            FileRoutine(routines_[i]);
            continue;
        }
        // Resuming may start routines and reallocate the list.
        const Routine::Handle h = routines_[i].handle;
        if (Resume(h)) EndRoutine(i, h);
        else FileRoutine(routines_[i]);
    }
    if (routineHoles_ * 2 > routines_.size()) {
        std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
        routineHoles_ = 0;
    }
}

void Engine::RunEveryRoutine() {
    lookAtEveryRoutine_ = false;
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RunningRoutine& r = routines_[i];
        if (!r.handle) continue;
        Component* owner = r.owner.Get();
        if (!owner || !owner->gameObject->activeInHierarchy_) {
            EndRoutine(i, routines_[i].handle);
            continue;
        }
        const Routine::Wait& wait = r.handle.promise().wait;
        if (wait.frame >= Time::frameCount || !Due(wait)) continue;
        // Resuming may start routines and reallocate the list.
        const Routine::Handle h = routines_[i].handle;
        if (Resume(h)) EndRoutine(i, h);
    }
    std::erase_if(routines_, [](const RunningRoutine& r) { return !r.handle; });
    routineHoles_ = 0;
    for (std::vector<Sleeper>& heap : sleepers_) heap.clear();
    polled_.clear();
    for (const RunningRoutine& r : routines_) FileRoutine(r);
}

void Engine::FileRoutine(const RunningRoutine& r) {
    const Routine::Wait& wait = r.handle.promise().wait;
    const int clock = wait.kind == Routine::Wait::Kind::ScaledTime ? 0 : wait.kind == Routine::Wait::Kind::RealTime ? 1 : -1;
    // A wake time that compares false with every time (NaN) would upset the heap: asked every frame instead.
    if (clock < 0 || std::isnan(wait.until)) {
        polled_.insert(std::upper_bound(polled_.begin(), polled_.end(), r.order), r.order);
        return;
    }
    std::vector<Sleeper>& heap = sleepers_[clock];
    heap.push_back({wait.until, r.order});
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
}

size_t Engine::RoutineAt(uint64_t order) const {
    const auto it = std::lower_bound(routines_.begin(), routines_.end(), order,
                                     [](const RunningRoutine& r, uint64_t o) { return r.order < o; });
    return it != routines_.end() && it->order == order ? static_cast<size_t>(it - routines_.begin()) : routines_.size();
}

void Engine::EndRoutine(size_t index, Routine::Handle h) {
    h.destroy();
    // One stopped while it ran is a hole already.
    if (!routines_[index].handle) return;
    routines_[index].handle = {};
    ++routineHoles_;
}

bool Engine::Resume(Routine::Handle h) {
    // A routine may stop itself (or the one that started it) while it runs: its frame is freed
    // only once it has come back to a wait.
    running_.push_back({h, false});
    h.resume();
    const bool stopped = running_.back().stopped;
    running_.pop_back();
    return stopped || h.done();
}

void Engine::RunHooks(Phase phase) {
    // A hook may add hooks (the tween facility hooks itself in on first use): index them; the deque
    // keeps the running one in place while others are appended.
    std::deque<std::function<void()>>& hooks = hooks_[static_cast<size_t>(phase)];
    for (size_t i = 0; i < hooks.size(); ++i) hooks[i]();
}

void Engine::AddPhaseHook(Phase phase, std::function<void()> hook) {
    hooks_[static_cast<size_t>(phase)].push_back(std::move(hook));
}

void Engine::EndOfFrame() {
    // Destroy callbacks may destroy more; run until nothing is left, then free it all in one pass.
    std::vector<GameObject*> trimmed;
    bool objectsDied = false;
    while (!destroyQueue_.empty()) {
        std::vector<Object*> batch;
        batch.swap(destroyQueue_);
        for (Object* o : batch) {
            if (auto* g = dynamic_cast<GameObject*>(o)) {
                RetireTree(*g);
                objectsDied = true;
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                Retire(*c);
                trimmed.push_back(c->gameObject);
            }
        }
    }
    CompactLists();
    for (GameObject* g : trimmed)
        if (!g->destroyPending_ && std::erase_if(g->components_, [](const auto& c) { return c->dead_; }))
            Scene::ShapeChanged(*g);
    if (objectsDied) RemoveDyingObjects();
    if (pendingScene_) {
        const std::string name = *pendingScene_;
        pendingScene_.reset();
        LoadSceneNow(name);
    }
}

void Engine::RemoveDyingObjects() {
    // A scene keeps its objects in rising scene order, so each dying one is found by a search.
    // All are found before any is freed.
    Scene* scenes[] = {active_.get(), persistent_.get()};
    std::vector<size_t> places[2];
    bool lost[2] = {};
    for (GameObject* g : dyingObjects_)
        for (int k = 0; k < 2; ++k) {
            if (g->scene_ != scenes[k] || lost[k]) continue;
            const auto& objects = scenes[k]->objects_;
            auto it = std::lower_bound(objects.begin(), objects.end(), g->sceneOrder_,
                                       [](const auto& o, uint64_t order) { return o->sceneOrder_ < order; });
            if (it == objects.end() || it->get() != g) lost[k] = true;
            else places[k].push_back(static_cast<size_t>(it - objects.begin()));
        }
    dyingObjects_.clear();
    for (int k = 0; k < 2; ++k) {
        auto& objects = scenes[k]->objects_;
        if (lost[k]) {
            if (std::erase_if(objects, [](const auto& o) { return o->destroyPending_; })) Scene::Departed();
            continue;
        }
        if (places[k].empty()) continue;
        Scene::Departed();
        std::sort(places[k].begin(), places[k].end());
        size_t out = places[k].front(), next = 0;
        for (size_t i = out; i < objects.size(); ++i) {
            if (next < places[k].size() && places[k][next] == i) {
                ++next;
                continue;
            }
            objects[out++] = std::move(objects[i]);
        }
        objects.resize(out);
    }
}

// ---- scenes -----------------------------------------------------------------------

bool Engine::RequestSceneLoad(const std::string& name) {
    if (!SceneBuilder::SceneExists(name)) {
        LogError("Scene '" + name + "' couldn't be loaded: no such scene in assets/scenes");
        return false;
    }
    pendingScene_ = name;
    return true;
}

bool Engine::LoadSceneNow(const std::string& name) {
    if (!SceneBuilder::SceneExists(name)) {
        LogError("Scene '" + name + "' couldn't be loaded: no such scene in assets/scenes");
        return false;
    }
    // Built aside first: a scene that fails to load leaves the running one as it is.
    auto next = std::make_unique<Scene>(name, true);
    std::string error;
    std::vector<GameObject*> roots;
    if (!SceneBuilder::BuildScene(name, *next, roots, error)) {
        LogError(error);
        return false;
    }
    ClearScene(*active_);
    active_ = std::move(next);
    for (GameObject* root : roots) ActivateTree(*root, true);
    return true;
}

void Engine::LoadEmptySceneNow(const std::string& name) {
    ClearScene(*active_);
    active_ = std::make_unique<Scene>(name, true);
}

void Engine::ClearScene(Scene& scene) {
    for (auto& obj : scene.objects_) obj->destroyPending_ = true;
    // Index loops: OnDestroy may still create objects, which go with the scene.
    for (size_t i = 0; i < scene.objects_.size(); ++i)
        for (size_t k = 0; k < scene.objects_[i]->components_.size(); ++k) Retire(*scene.objects_[i]->components_[k]);
    std::erase_if(destroyQueue_, [&](Object* o) {
        if (auto* g = dynamic_cast<GameObject*>(o)) return g->scene_ == &scene;
        auto* c = dynamic_cast<Component*>(o);
        return c && c->gameObject->scene_ == &scene;
    });
    std::erase_if(dyingObjects_, [&](GameObject* g) { return g->scene_ == &scene; });
    CompactLists();
    if (!scene.objects_.empty()) Scene::Departed();
    scene.objects_.clear();
}

// ---- object lifecycle ---------------------------------------------------------------

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent, const Vector3* position,
                                const Quaternion* rotation) {
    // The copy belongs to the scene of the root it is placed under.
    Scene* into = active_.get();
    if (parent)
        if (Scene* s = parent->root()->gameObject->scene_; s && s->live()) into = s;
    GameObject* copy = TemplatePlan::CopyTree(original, *into, parent);
    if (position) copy->transform()->SetPosition(*position);
    if (rotation) copy->transform()->SetRotation(*rotation);
    Transform* p = copy->transform()->parent();
    ActivateTree(*copy, p ? p->gameObject->activeInHierarchy() : true);
    return copy;
}

void Engine::Destroy(Object* target, float delay) {
    if (!target) return;
    if (delay > 0) {
        delayedDestroys_.push_back({Ref<Object>(target), Time::timeAsDouble + delay});
        NoteScheduled(delayedDestroys_.back().due);
        return;
    }
    if (target->destroyPending_) return;
    if (auto* g = dynamic_cast<GameObject*>(target)) {
        if (g->scene_ && !g->scene_->live()) return;  // templates are never destroyed
        EachInTree(*g, [&](GameObject& o) {
            if (!o.destroyPending_) dyingObjects_.push_back(&o);
            o.destroyPending_ = true;
        });
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        if (dynamic_cast<Transform*>(c)) return;  // a transform goes only with its object
        c->destroyPending_ = true;
    }
    destroyQueue_.push_back(target);
}

void Engine::RetireTree(GameObject& obj) {
    std::vector<GameObject*> subtree;
    EachInTree(obj, [&](GameObject& o) { subtree.push_back(&o); });
    for (GameObject* o : subtree)
        for (size_t k = 0; k < o->components_.size(); ++k) Retire(*o->components_[k]);
    if (Transform* p = obj.transform()->parent()) {
        std::erase(p->children_, obj.transform());
        Scene::ShapeChanged(*p->gameObject);
    }
    obj.transform()->parent_ = nullptr;
}

void Engine::Retire(Component& c) {
    if (c.dead_) return;
    c.dead_ = true;
    // Its routines end at the next look once it is freed.
    if (c.ranRoutine_) lookAtEveryRoutine_ = true;
    if (!c.awoken_) return;
    EachListOf(c, [&](List& list, int k) {
        list[c.listSlots_[k]] = Entry{};
        ++listHoles_[k];
    });
    if (c.enableSent_) SendDisable(c);
    c.OnDestroy();
}

void Engine::SendEnable(Component& c) {
    c.enableSent_ = true;
    c.OnEnable();
}

void Engine::SendDisable(Component& c) {
    c.enableSent_ = false;
    c.OnDisable();
}

void Engine::DontDestroyOnLoad(GameObject& obj) {
    GameObject* root = obj.transform()->root()->gameObject;
    if (!root->scene_ || !root->scene_->live()) return;
    MoveTree(*root, *persistent_);
}

void Engine::JoinRootScene(GameObject& obj) {
    Scene* target = obj.transform()->root()->gameObject->scene_;
    if (target && target->live()) MoveTree(obj, *target);
}

void Engine::MoveTree(GameObject& top, Scene& to) {
    std::vector<GameObject*> subtree;
    EachInTree(top, [&](GameObject& o) { subtree.push_back(&o); });
    for (GameObject* o : subtree) {
        Scene* from = o->scene_;
        if (from == &to || !from || !from->live()) continue;
        auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                               [&](const std::unique_ptr<GameObject>& p) { return p.get() == o; });
        if (it == from->objects_.end()) continue;
        to.Take(std::move(*it));
        from->objects_.erase(it);
        ++from->shapeEdits_;
        Scene::Departed();
    }
}

template <class F>
void Engine::EachListOf(const Component& c, F f) {
    const unsigned bits = c.type_->callbacks;
    // A started component has left the start list.
    if ((bits & kCbStart) && !c.started_) f(startList_, 0);
    if (bits & kCbFixedUpdate) f(fixedList_, 1);
    if (bits & kCbUpdate) f(updateList_, 2);
    if (bits & kCbLateUpdate) f(lateList_, 3);
    if (bits & kCbFocus) f(focusList_, 4);
}

void Engine::Register(Component& c) {
    // Most parts of a copied tree (meshes, transforms) take part in no per-frame list.
    if (!(c.type_->callbacks & (kCbStart | kCbFixedUpdate | kCbUpdate | kCbLateUpdate | kCbFocus))) return;
    c.gameObject->listed_ = true;
    const bool live = c.isActiveAndEnabled();
    EachListOf(c, [&](List& list, int k) {
        c.listSlots_[k] = static_cast<uint32_t>(list.size());
        list.push_back({&c, live});
    });
}

void Engine::NoteLive(const Component& c) {
    if (!c.awoken_ || c.dead_ || !(c.type_->callbacks & (kCbStart | kCbFixedUpdate | kCbUpdate | kCbLateUpdate | kCbFocus)))
        return;
    const bool live = c.isActiveAndEnabled();
    EachListOf(c, [&](List& list, int k) { list[c.listSlots_[k]].live = live; });
}

void Engine::CompactLists() {
    List* lists[] = {&startList_, &fixedList_, &updateList_, &lateList_, &focusList_};
    for (int k = 0; k < 5; ++k) {
        List& list = *lists[k];
        if (listHoles_[k] * 4 <= list.size()) continue;
        std::erase_if(list, [](const Entry& e) { return !e.c; });
        for (size_t i = 0; i < list.size(); ++i) list[i].c->listSlots_[k] = static_cast<uint32_t>(i);
        listHoles_[k] = 0;
    }
}

void Engine::ActivateTree(GameObject& obj, bool parentActive) {
    const bool active = parentActive && obj.activeSelf_;
    if (obj.activeInHierarchy_ != active) {
        obj.activeInHierarchy_ = active;
        if (obj.listed_)
            for (const auto& c : obj.components_) NoteLive(*c);
    }
    // A callback that switches this object again hands the rest of the work to that nested call.
    const auto superseded = [&] { return obj.activeInHierarchy_ != active; };
    if (obj.scene_ && obj.scene_->live()) {
        // Index loop: Awake may add components to this object.
        for (size_t i = 0; i < obj.components_.size() && !superseded(); ++i) {
            Component& c = *obj.components_[i];
            if (c.dead_) continue;
            if (active) {
                if (!c.awoken_) {
                    c.awoken_ = true;
                    Register(c);
                    c.Awake();
                }
                if (c.enabled_ && !c.enableSent_ && !superseded()) SendEnable(c);
            } else {
                StopRoutines(c);
                if (c.enableSent_) SendDisable(c);
            }
        }
    } else if (!active) {
        // Outside the live scenes nothing stops them here: the next look at every routine does.
        for (const auto& c : obj.components_)
            if (c->ranRoutine_) lookAtEveryRoutine_ = true;
    }
    // The children as they were before any callback ran, on one stack shared by the nested calls.
    const auto& children = obj.transform()->children();
    const size_t base = activating_.size(), count = children.size();
    if (count == 0) return;
    activating_.insert(activating_.end(), children.begin(), children.end());
    for (size_t i = 0; i < count && !superseded(); ++i) ActivateTree(*activating_[base + i]->gameObject, active);
    activating_.resize(base);
}

void Engine::RefreshActivity(GameObject& obj) {
    Transform* p = obj.transform()->parent();
    ActivateTree(obj, p ? p->gameObject->activeInHierarchy_ : true);
}

void Engine::SetComponentEnabled(Component& c, bool value) {
    if (c.enabled_ == value) return;
    c.enabled_ = value;
    NoteLive(c);
    if (!c.awoken_ || c.dead_) return;
    if (value && c.gameObject->activeInHierarchy_ && !c.enableSent_) SendEnable(c);
    else if (!value && c.enableSent_) SendDisable(c);
}

Component* Engine::AddComponent(GameObject& obj, const TypeInfo& type) {
    std::unique_ptr<Component> c = type.create();
    c->type_ = &type;
    c->gameObject = &obj;
    Component* raw = c.get();
    obj.components_.push_back(std::move(c));
    obj.mayHearTriggers_ |= (type.callbacks & kCbTrigger) != 0;
    Scene::ShapeChanged(obj);
    if (obj.scene_ && obj.scene_->live() && obj.activeInHierarchy_) {
        raw->awoken_ = true;
        Register(*raw);
        raw->Awake();
        if (raw->enabled_ && obj.activeInHierarchy_ && !raw->enableSent_) SendEnable(*raw);
    }
    return raw;
}

// ---- routines and calls by name -------------------------------------------------------

void Engine::StartRoutine(Component& owner, Routine routine) {
    if (routine.Done()) return;
    if (!owner.gameObject || !owner.gameObject->activeInHierarchy_) {
        const std::string name = owner.gameObject ? owner.gameObject->name : std::string("?");
        LogError("Routine couldn't be started because the game object '" + name + "' is inactive");
        return;
    }
    const Routine::Handle h = routine.Release();
    owner.ranRoutine_ = true;
    routines_.push_back({Ref<Component>(&owner), h, nextRoutineOrder_++});
    const size_t index = routines_.size() - 1;
    if (Resume(h)) EndRoutine(index, h);
    else FileRoutine(routines_[index]);
}

void Engine::StopRoutines(const Component& owner) {
    if (!owner.ranRoutine_) return;
    for (auto& r : routines_) {
        if (!r.handle || r.owner.Get() != &owner) continue;
        auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& x) { return x.handle == r.handle; });
        if (it != running_.end()) it->stopped = true;
        else r.handle.destroy();
        r.handle = {};
        ++routineHoles_;
    }
}

void Engine::AddInvoke(Component& owner, std::string method, float delay, float every) {
    invokes_.push_back({Ref<Component>(&owner), std::move(method), Time::timeAsDouble + delay, every});
    NoteScheduled(invokes_.back().due);
}

void Engine::CancelInvokes(const Component& owner, std::string_view method) {
    for (auto& inv : invokes_)
        if (inv.owner.Get() == &owner && (method.empty() || inv.method == method)) inv.owner = nullptr;
}

bool Engine::IsInvoking(const Component& owner, std::string_view method) const {
    for (const auto& inv : invokes_)
        if (inv.owner.Get() == &owner && (method.empty() || inv.method == method)) return true;
    return false;
}

void Engine::SendFocus(bool focused) {
    const size_t n = focusList_.size();
    for (size_t i = 0; i < n; ++i) {
        if (focusList_[i].live) focusList_[i].c->OnApplicationFocus(focused);
    }
}

// ---- free functions ---------------------------------------------------------------------

GameObject* Instantiate(const GameObject* original) {
    if (!original) return nullptr;
    return Engine::Get().Instantiate(*original, nullptr, nullptr, nullptr);
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation) {
    if (!original) return nullptr;
    return Engine::Get().Instantiate(*original, nullptr, &position, &rotation);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    return Engine::Get().Instantiate(*original, parent, nullptr, nullptr);
}

void Destroy(Object* target, float delay) { Engine::Get().Destroy(target, delay); }

void DontDestroyOnLoad(GameObject* obj) {
    if (obj) Engine::Get().DontDestroyOnLoad(*obj);
}
