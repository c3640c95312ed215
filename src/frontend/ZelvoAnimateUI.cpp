/*
 * Poses an element from its intro clip by sampling it at a time counted here from the real-time
 * clock. PlayAnimation rewinds that count and sets isAnimating; Update samples, advances and ends
 * with the clip's last pose.
 */
#include "frontend/ZelvoAnimateUI.h"

#include "platform/FieldCodecs.h"
#include "platform/Time.h"

ZELVO_COMPONENT(ZelvoAnimateUI);

void ZelvoAnimateUI::Describe(Fields<ZelvoAnimateUI>& f) {
    f.field("introAnimation", &ZelvoAnimateUI::introAnimation)
     .field("playOnEnabled", &ZelvoAnimateUI::playOnEnabled)
     .field("animationObject", &ZelvoAnimateUI::animationObject)
     .message("PlayAnimation", &ZelvoAnimateUI::PlayAnimation);
}

// Looks up the Animation before OnEnable may start the intro.
void ZelvoAnimateUI::Awake() {
    currentTime = previousTime = Time::realtimeSinceStartup;
    if (!animationObject) animationObject = GetComponent<Animation>();
}

void ZelvoAnimateUI::OnEnable() {
    if (playOnEnabled) PlayAnimation();
}

void ZelvoAnimateUI::PlayAnimation() {
    if (introAnimation.empty()) return;
    animationTime = 0;
    // Restarts the clock so that time passed before the call does not count toward the intro.
    currentTime = previousTime = Time::realtimeSinceStartup;
    isAnimating = true;
    // The player is only ever sampled here, so its own scaled clock never poses the element.
    if (animationObject) {
        animationObject->Stop();
        animationObject->Sample(introAnimation, 0);
    }
}

void ZelvoAnimateUI::Update() {
    if (introAnimation.empty() || !isAnimating) return;
    const float now = Time::realtimeSinceStartup;
    deltaTime = now - previousTime;
    currentTime = previousTime = now;
    // Sampling comes before advancing, so the first frame shows time 0. A 0.5 s clip at 0.2 s a
    // frame is sampled at 0, 0.2 and 0.4, then at 0.5 to finish.
    if (animationObject) animationObject->Sample(introAnimation, animationTime);
    animationTime += deltaTime;
    const float length = ClipLength();
    if (animationTime < length) return;
    // The final pose, exactly.
    if (animationObject) animationObject->Sample(introAnimation, length);
    isAnimating = false;
}

// A missing player or clip name gives 0, which lets Update finish the intro on its first run.
float ZelvoAnimateUI::ClipLength() const {
    if (!animationObject) return 0;
    for (const AnimationClip& clip : animationObject->clips)
        if (clip.name == introAnimation) return clip.length();
    return 0;
}
