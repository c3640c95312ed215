#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <span>

#include "platform/FieldDecl.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class RectTransform;
class Transform;

// Easing curves by the names a designer picks in the editor. Every curve maps 0 to 0 and 1 to 1.
enum class EaseType {
    linear,
    easeInQuad, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    easeInBack, easeOutBack, easeInOutBack,
    easeInBounce, easeOutBounce, easeInOutBounce,
    easeInElastic, easeOutElastic, easeInOutElastic,
    spring,
};

template <>
struct EnumNames<EaseType> {
    static std::span<const char* const> Get();
};

struct TweenOptions {
    EaseType ease = EaseType::linear;
    // Seconds before the tween starts; its start value is read when the delay is over.
    float delay = 0;
    // Real time runs on while the game is paused (time scale 0).
    bool realTime = false;
    // Runs once, after the end value was written. Not called when the target is destroyed.
    std::function<void()> onComplete = nullptr;
};

// Value tweening in the engine's tween phase. A tween advances from the frame after it was made,
// writes its exact end value on its last frame and stops when its target is destroyed.
class Tween {
public:
    using Id = int;

    // The curve's value at t (clamped to 0..1).
    static float Evaluate(EaseType ease, float t);

    static Id ScaleTo(Transform& target, Vector3 to, float time, TweenOptions options = {});
    static Id MoveTo(Transform& target, Vector3 worldPosition, float time, TweenOptions options = {});
    static Id MoveLocalTo(Transform& target, Vector3 localPosition, float time, TweenOptions options = {});
    static Id MoveAnchoredTo(RectTransform& target, Vector2 anchoredPosition, float time, TweenOptions options = {});
    // Any float: `apply` gets the eased value each frame while `owner` lives.
    static Id ValueTo(const Object& owner, float from, float to, float time, std::function<void(float)> apply,
                      TweenOptions options = {});

    static void Cancel(Id id);
    // Stops every tween of the object (or component) without calling completions.
    static void CancelAll(const Object& target);
    static bool IsTweening(const Object& target);
    static int ActiveCount();

    // The engine's tween phase.
    static void Run();
    // A fresh engine has no tweens.
    static void Reset();

private:
    enum class Channel { Scale, Position, LocalPosition, Anchored, Value };
    struct Running {
        Id id = 0;
        Ref<Object> target = nullptr;
        Channel channel = Channel::Value;
        Vector3 from{0}, to{0};
        float duration = 0;
        float elapsed = 0;
        int startFrame = 0;
        bool started = false;
        bool done = false;
        std::function<void(float)> apply = nullptr;
        TweenOptions options = {};
    };
    static Id Add(Running tween);
    static void Begin(Running& tween);
    static void Write(Running& tween, float eased);

    // A deque: tweens added by completions leave the running ones where they are.
    static inline std::deque<Running> tweens_;
    static inline Id nextId_ = 1;
};
