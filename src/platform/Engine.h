#pragma once
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/GameObject.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

class Collider;
class PhysicsWorld;

// Owns the scenes and the subsystems with state (time, input, event system, tweens, physics world,
// template cache, log sink) and runs the frame, one step per subsystem:
// pending Starts -> fixed steps (FixedUpdate, physics, trigger callbacks) -> input -> Update
// -> delayed calls, repeating calls, routines -> tweens -> LateUpdate -> (render) -> end of frame.
// Reset gives a fresh engine and puts every registered static back (see EngineStatics.h).
class Engine {
public:
    enum class Phase { Input, Tweens, Render };

    static Engine& Get();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    // A fresh engine: empty scenes, time at zero, nothing scheduled, every registered static back to
    // its first value.
    static void Reset();

    void Tick(float realDelta);

    Scene& ActiveScene() { return *active_; }
    Scene& PersistentScene() { return *persistent_; }
    Scene& TemplateScene() { return *templates_; }
    std::vector<Scene*> LiveScenes() { return {active_.get(), persistent_.get()}; }

    // Replaces the active scene at the end of the frame. False (and an error) for an unknown name.
    bool RequestSceneLoad(const std::string& name);
    // Replaces the active scene now; used at start-up and by tests.
    bool LoadSceneNow(const std::string& name);
    // Replaces the active scene now with an empty one, as a load would; tests build into it.
    void LoadEmptySceneNow(const std::string& name);

    GameObject* Instantiate(const GameObject& original, Transform* parent, const Vector3* position,
                            const Quaternion* rotation);
    void Destroy(Object* target, float delay);
    // Keeps the whole tree of obj's root across scene loads.
    void DontDestroyOnLoad(GameObject& obj);
    // After a reparenting: obj's tree moves into the scene of its new root.
    void JoinRootScene(GameObject& obj);

    // Brings Awake/OnEnable/OnDisable in line with the object's new activity.
    void RefreshActivity(GameObject& obj);
    void SetComponentEnabled(Component& c, bool value);
    Component* AddComponent(GameObject& obj, const TypeInfo& type);

    void StartRoutine(Component& owner, Routine routine);
    void StopRoutines(const Component& owner);
    void AddInvoke(Component& owner, std::string method, float delay, float every);
    void CancelInvokes(const Component& owner, std::string_view method);
    bool IsInvoking(const Component& owner, std::string_view method) const;

    void SendFocus(bool focused);
    // Work that other modules run at a fixed place of the frame (input, tweens, rendering).
    void AddPhaseHook(Phase phase, std::function<void()> hook);
    // The collision world, made on first use; stepped after every fixed step's FixedUpdate.
    std::shared_ptr<PhysicsWorld> Physics();
    const std::shared_ptr<PhysicsWorld>& ExistingPhysics() const { return physics_; }

private:
    Engine();
    struct Invocation {
        Ref<Component> owner;
        std::string method;
        double due = 0;
        float every = -1;  // < 0: once
    };
    struct RunningRoutine {
        Ref<Component> owner;
        Routine::Handle handle;
        uint64_t order = 0;  // start order, which is the order of turns within a frame
    };
    // A routine waiting on a clock, kept by the time it wakes.
    struct Sleeper {
        double until = 0;
        uint64_t order = 0;
        bool operator>(const Sleeper& o) const { return until > o.until; }
    };
    struct Running {
        Routine::Handle handle;
        bool stopped = false;
    };
    struct DelayedDestroy {
        Ref<Object> target;
        double due = 0;
    };

    // The frame, in order (kFrame in Engine.cpp).
    void RunStarts();
    void RunFixedSteps();
    void RunInput();
    void RunUpdate();
    // One place of a per-frame list. `live` follows whether the component is enabled on an active
    // object, kept up at every change of either: a turn skipped so reads nothing of the component.
    struct Entry {
        Component* c = nullptr;
        bool live = false;
    };
    using List = std::vector<Entry>;
    void Dispatch(List& list, void (Component::*fn)());
    void RunScheduled();
    void NoteScheduled(double due);
    void RunRoutines();
    // Looks at every routine in start order, as after a routine's component went.
    void RunEveryRoutine();
    // Files a suspended routine under its wait: by wake time, or among those asked every frame.
    void FileRoutine(const RunningRoutine& r);
    size_t RoutineAt(uint64_t order) const;
    // Frees a routine's frame and leaves a hole in its place.
    void EndRoutine(size_t index, Routine::Handle h);
    void RunTweens();
    void RunLateUpdate();
    void RunRender();
    // True when the routine is done or was stopped while it ran; the caller frees it.
    bool Resume(Routine::Handle h);
    void EndOfFrame();
    // OnDisable/OnDestroy once, and out of the per-frame lists: its places there are emptied.
    void Retire(Component& c);
    void RetireTree(GameObject& obj);
    void SendEnable(Component& c);
    void SendDisable(Component& c);
    void MoveTree(GameObject& top, Scene& to);
    // Takes the objects marked for destruction out of the live scenes; touches only those and the
    // scene lists' tails after the first of them.
    void RemoveDyingObjects();
    // Closes up a per-frame list once a quarter of it is holes, so the holes cost little.
    void CompactLists();
    void Register(Component& c);
    // Brings the component's places in the lists in line with its activity, once it is in them.
    void NoteLive(const Component& c);
    template <class F>
    void EachListOf(const Component& c, F f);
    void ActivateTree(GameObject& obj, bool parentActive);
    void ClearScene(Scene& scene);
    void Shutdown();
    void RunHooks(Phase phase);

    std::unique_ptr<Scene> active_, persistent_, templates_;
    List startList_, fixedList_, updateList_, lateList_, focusList_;
    std::vector<Invocation> invokes_;
    std::vector<RunningRoutine> routines_;  // in start order; ended ones stay as holes for a while
    std::vector<Sleeper> sleepers_[2];       // heaps by wake time: scaled time, real time
    std::vector<uint64_t> polled_;           // waiting a frame or a condition, in start order
    std::vector<uint64_t> turns_;            // this frame's, in start order
    uint64_t nextRoutineOrder_ = 0;
    size_t routineHoles_ = 0;
    // Set when a routine's component may have gone or switched off unnoticed.
    bool lookAtEveryRoutine_ = false;
    std::vector<Running> running_;  // routines being resumed, innermost last
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<Object*> destroyQueue_;
    std::vector<GameObject*> dyingObjects_;  // marked by Destroy, still in their scenes
    std::vector<Transform*> activating_;  // children still to visit in the activity passes under way
    // By phase, each in the order added.
    std::deque<std::function<void()>> hooks_[static_cast<size_t>(Phase::Render) + 1];
    std::shared_ptr<PhysicsWorld> physics_;
    std::optional<std::string> pendingScene_;
    double fixedAccumulator_ = 0;
    // The earliest due time of the delayed and repeating calls and the delayed destroys.
    double nextScheduled_ = std::numeric_limits<double>::infinity();
    size_t listHoles_[5] = {};
};

// The engine's free functions, as the game code calls them.
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation);
GameObject* Instantiate(const GameObject* original, Transform* parent);
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, Vector3 position, Quaternion rotation) {
    if (!original) return nullptr;
    GameObject* copy = Instantiate(original->gameObject, position, rotation);
    return copy ? copy->GetComponent<T>() : nullptr;
}
void Destroy(Object* target, float delay = 0);
void DontDestroyOnLoad(GameObject* obj);

// First live component of the type (active objects only).
template <class T>
T* FindObjectOfType() {
    for (Scene* s : Engine::Get().LiveScenes())
        for (const auto& obj : s->Objects())
            if (obj->activeInHierarchy())
                if (T* c = obj->GetComponent<T>()) return c;
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    std::vector<T*> out;
    for (Scene* s : Engine::Get().LiveScenes())
        for (const auto& obj : s->Objects())
            if (obj->activeInHierarchy())
                if (T* c = obj->GetComponent<T>()) out.push_back(c);
    return out;
}

template <class T>
T* GameObject::AddComponent() {
    return static_cast<T*>(Engine::Get().AddComponent(*this, TypeRegistry::Get<T>()));
}
