/*
 * Animates transforms, anchored positions and plain values over time. The ...To methods each build
 * a Running record, which Add numbers and appends to one shared list. Run advances that list: it
 * waits out the delay, lets Begin capture the start value, then passes the eased progress to
 * Write. Cancelling and finishing only mark a record as done, and Run erases marked records after
 * its loop. A tween whose target is gone ends without its completion callback.
 */
#include "platform/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/RectTransform.h"
#include "platform/Time.h"
#include "platform/Transform.h"

std::span<const char* const> EnumNames<EaseType>::Get() {
    // Static because the returned span only points at the array.
    static const char* const names[] = {
        "linear",
        "easeInQuad", "easeOutQuad", "easeInOutQuad",
        "easeInCubic", "easeOutCubic", "easeInOutCubic",
        "easeInQuart", "easeOutQuart", "easeInOutQuart",
        "easeInQuint", "easeOutQuint", "easeInOutQuint",
        "easeInSine", "easeOutSine", "easeInOutSine",
        "easeInExpo", "easeOutExpo", "easeInOutExpo",
        "easeInCirc", "easeOutCirc", "easeInOutCirc",
        "easeInBack", "easeOutBack", "easeInOutBack",
        "easeInBounce", "easeOutBounce", "easeInOutBounce",
        "easeInElastic", "easeOutElastic", "easeInOutElastic",
        "spring",
    };
    return names;
}

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas of equal steepness that meet at 1. As 7.5625 is 2.75 squared, the first reaches 1
// at t = 1 / 2.75; the later ones dip to 0.75, 0.9375 and 0.984375 before rising to 1 again.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) { t -= 1.5f / 2.75f; return 7.5625f * t * t + 0.75f; }
    if (t < 2.5f / 2.75f) { t -= 2.25f / 2.75f; return 7.5625f * t * t + 0.9375f; }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
// An "in" curve is its "out" curve turned half round: time runs backwards and the result is taken
// from 1.
float InBounce(float t) { return 1 - OutBounce(1 - t); }

// A fading sine around 1 with period 0.3. The shift of 0.075 is a quarter period, so t = 0 gives
// -1 + 1 = 0. At t = 1 the formula lands slightly above 1, which is why Evaluate fixes the ends
// itself.
float OutElastic(float t) { return std::pow(2.0f, -10 * t) * std::sin((t - 0.075f) * (2 * kPi) / 0.3f) + 1; }
float InElastic(float t) { return 1 - OutElastic(1 - t); }

// Symmetric in-out from an "in" curve: the first half speeds up, the second mirrors it.
template <class In>
float InOut(float t, In in) {
    // With a square curve, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}
float Power(float t, int n) { return std::pow(t, static_cast<float>(n)); }

// Destroyed, or destroyed at the end of this frame (with its object, for a component).
bool TargetGone(const Object* target) {
    if (!target) return true;
    if (target->IsDestroyPending()) return true;
    // The target may also be something other than a component, such as a ValueTo owner; then there
    // is no holding object to ask.
    const auto* component = dynamic_cast<const Component*>(target);
    return component && component->gameObject && component->gameObject->IsDestroyPending();
}
}  // namespace

float Tween::Evaluate(EaseType ease, float t) {
    // The ends are exact for every curve, whatever its formula gives there.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Makes a one-argument power curve of degree n, the form InOut expects.
    const auto in = [](int n) { return [n](float x) { return Power(x, n); }; };
    switch (ease) {
        case EaseType::linear: return t;
        case EaseType::easeInQuad: return Power(t, 2);
        case EaseType::easeOutQuad: return 1 - Power(1 - t, 2);
        case EaseType::easeInOutQuad: return InOut(t, in(2));
        case EaseType::easeInCubic: return Power(t, 3);
        case EaseType::easeOutCubic: return 1 - Power(1 - t, 3);
        case EaseType::easeInOutCubic: return InOut(t, in(3));
        case EaseType::easeInQuart: return Power(t, 4);
        case EaseType::easeOutQuart: return 1 - Power(1 - t, 4);
        case EaseType::easeInOutQuart: return InOut(t, in(4));
        case EaseType::easeInQuint: return Power(t, 5);
        case EaseType::easeOutQuint: return 1 - Power(1 - t, 5);
        case EaseType::easeInOutQuint: return InOut(t, in(5));
        case EaseType::easeInSine: return 1 - std::cos(t * kPi / 2);
        case EaseType::easeOutSine: return std::sin(t * kPi / 2);
        case EaseType::easeInOutSine: return (1 - std::cos(t * kPi)) / 2;
        case EaseType::easeInExpo: return std::pow(2.0f, 10 * (t - 1));
        case EaseType::easeOutExpo: return 1 - std::pow(2.0f, -10 * t);
        case EaseType::easeInOutExpo: return InOut(t, [](float x) { return std::pow(2.0f, 10 * (x - 1)); });
        case EaseType::easeInCirc: return 1 - std::sqrt(1 - t * t);
        case EaseType::easeOutCirc: return std::sqrt(1 - (1 - t) * (1 - t));
        case EaseType::easeInOutCirc: return InOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
        // Goes below 0 before rising: t = 0.5 gives about -0.088. Results outside 0 to 1 are
        // intended here, so callers must not clamp them.
        case EaseType::easeInBack: return t * t * ((kBack + 1) * t - kBack);
        case EaseType::easeOutBack: { const float u = 1 - t; return 1 - u * u * ((kBack + 1) * u - kBack); }
        case EaseType::easeInOutBack: {
            // InOut halves the curve, so a larger constant, about 2.59, makes up for part of the
            // lost overshoot.
            constexpr float s = kBack * 1.525f;
            return InOut(t, [](float x) { return x * x * ((s + 1) * x - s); });
        }
        case EaseType::easeInBounce: return InBounce(t);
        case EaseType::easeOutBounce: return OutBounce(t);
        case EaseType::easeInOutBounce: return InOut(t, InBounce);
        case EaseType::easeInElastic: return InElastic(t);
        case EaseType::easeOutElastic: return OutElastic(t);
        case EaseType::easeInOutElastic: return InOut(t, InElastic);
        case EaseType::spring: {
            // The swing fades with the power of 1 - t, and the last factor shrinks to 1, so the
            // curve settles at 1.
            const float s = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) * (1 + 1.2f * (1 - t));
            return s;
        }
    }
    return t;
}

Tween::Id Tween::ScaleTo(Transform& target, Vector3 to, float time, TweenOptions options) {
    // No start value is given here; Begin reads it from the target when the tween first moves.
    return Add({.target = &target, .channel = Channel::Scale, .to = to, .duration = time, .options = std::move(options)});
}

Tween::Id Tween::MoveTo(Transform& target, Vector3 worldPosition, float time, TweenOptions options) {
    // Write sets the world position at each step, so a parent that moves meanwhile does not carry
    // the target off its path.
    return Add({.target = &target, .channel = Channel::Position, .to = worldPosition, .duration = time,
                .options = std::move(options)});
}

Tween::Id Tween::MoveLocalTo(Transform& target, Vector3 localPosition, float time, TweenOptions options) {
    return Add({.target = &target, .channel = Channel::LocalPosition, .to = localPosition, .duration = time,
                .options = std::move(options)});
}

Tween::Id Tween::MoveAnchoredTo(RectTransform& target, Vector2 anchoredPosition, float time, TweenOptions options) {
    return Add({.target = &target, .channel = Channel::Anchored, .to = Vector3(anchoredPosition, 0), .duration = time,
                .options = std::move(options)});
}

Tween::Id Tween::ValueTo(const Object& owner, float from, float to, float time, std::function<void(float)> apply,
                         TweenOptions options) {
    // The owner only ties the tween to a lifetime and serves as the key for CancelAll and
    // IsTweening; the tween never writes to it. Both numbers are spread over a vector, of which
    // Write passes on x.
    return Add({.target = const_cast<Object*>(&owner), .channel = Channel::Value, .from = Vector3(from), .to = Vector3(to),
                .duration = time, .apply = std::move(apply), .options = std::move(options)});
}

void Tween::Cancel(Id id) {
    // Marks without erasing, as this may be called from a callback while Run is walking the list
    // by index.
    for (Running& t : tweens_)
        if (t.id == id) t.done = true;
}

void Tween::CancelAll(const Object& target) {
    for (Running& t : tweens_)
        if (t.target.Get() == &target) t.done = true;
}

bool Tween::IsTweening(const Object& target) {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const Running& t) { return !t.done && t.target.Get() == &target; });
}

int Tween::ActiveCount() {
    // Tweens still waiting out their delay count too.
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(),
                                          [](const Running& t) { return !t.done && t.target; }));
}

void Tween::Reset() {
    tweens_.clear();
    nextId_ = 1;
}
ZELVO_RESET_WITH(&Tween::Reset);

Tween::Id Tween::Add(Running tween) {
    tween.id = nextId_++;
    // Run passes over a tween in the frame it was added, so its first step comes in a later frame.
    tween.startFrame = Time::frameCount;
    tweens_.push_back(std::move(tween));
    return tweens_.back().id;
}

// Runs at the first step after any delay, not when the tween is added, so changes made to the
// target in between are part of the start value. The casts hold because the ...To methods pair
// these channels only with a Transform or RectTransform; a new channel needs the same pairing here
// and in Write. Value keeps the start its caller gave.
void Tween::Begin(Running& tween) {
    tween.started = true;
    switch (tween.channel) {
        case Channel::Scale: tween.from = static_cast<Transform*>(tween.target.Get())->localScale; break;
        case Channel::Position: tween.from = static_cast<Transform*>(tween.target.Get())->position(); break;
        case Channel::LocalPosition: tween.from = static_cast<Transform*>(tween.target.Get())->localPosition; break;
        case Channel::Anchored:
            tween.from = Vector3(static_cast<RectTransform*>(tween.target.Get())->anchoredPosition, 0);
            break;
        case Channel::Value: break;
    }
}

void Tween::Write(Running& tween, float eased) {
    // The end value itself, not from + (to - from), so that it is reached exactly.
    const Vector3 v = eased == 1 ? tween.to : tween.from + (tween.to - tween.from) * eased;
    Object* target = tween.target.Get();
    switch (tween.channel) {
        case Channel::Scale: static_cast<Transform*>(target)->localScale = v; break;
        case Channel::Position: static_cast<Transform*>(target)->SetPosition(v); break;
        case Channel::LocalPosition: static_cast<Transform*>(target)->localPosition = v; break;
        case Channel::Anchored: static_cast<RectTransform*>(target)->anchoredPosition = Vector2(v); break;
        case Channel::Value: tween.apply(v.x); break;
    }
}

void Tween::Run() {
    // Completions may start tweens; those wait for the next frame.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        Running& t = tweens_[i];
        if (t.done || t.startFrame == Time::frameCount) continue;
        if (TargetGone(t.target.Get())) { t.done = true; continue; }
        float dt = t.options.realTime ? Time::unscaledDeltaTime : Time::deltaTime;
        if (t.options.delay > 0) {
            // With 0.05 s of delay left and a step of 0.08 s, the delay becomes -0.03 and the
            // tween advances by 0.03 s. The delay is then no longer positive, so later frames skip
            // this block.
            t.options.delay -= dt;
            if (t.options.delay > 0) continue;
            // What is left of this frame after the delay counts toward the tween.
            dt = -t.options.delay;
        }
        if (!t.started) Begin(t);
        t.elapsed += dt;
        // A duration of 0 finishes at the first step, and the division below is not reached.
        const bool finished = t.elapsed >= t.duration;
        Write(t, finished ? 1 : Evaluate(t.options.ease, t.elapsed / t.duration));
        if (!finished) continue;
        // Set before the callback, so that IsTweening called from it no longer counts this tween.
        t.done = true;
        if (t.options.onComplete) t.options.onComplete();
    }
    // Erasing waits until the loop is over, since removing entries earlier would shift the indices
    // it still has to visit.
    std::erase_if(tweens_, [](const Running& t) { return t.done; });
}
