#include "platform/Tween.h"

std::span<const char* const> EnumNames<EaseType>::Get() {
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

float Tween::Evaluate(EaseType, float t) { return t; }
Tween::Id Tween::ScaleTo(Transform&, Vector3, float, TweenOptions) { return 0; }
Tween::Id Tween::MoveTo(Transform&, Vector3, float, TweenOptions) { return 0; }
Tween::Id Tween::MoveLocalTo(Transform&, Vector3, float, TweenOptions) { return 0; }
Tween::Id Tween::MoveAnchoredTo(RectTransform&, Vector2, float, TweenOptions) { return 0; }
Tween::Id Tween::ValueTo(const Object&, float, float, float, std::function<void(float)>, TweenOptions) { return 0; }
void Tween::Cancel(Id) {}
void Tween::CancelAll(const Object&) {}
bool Tween::IsTweening(const Object&) { return false; }
int Tween::ActiveCount() { return 0; }
