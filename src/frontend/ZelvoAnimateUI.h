#pragma once
#include <string>

#include "platform/Animation.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

// Plays a UI element's intro on real time, so that it runs while the game is paused.
class ZelvoAnimateUI : public Component {
public:
    // Name of the intro clip on the element's Animation; empty means no intro.
    std::string introAnimation;
    bool playOnEnabled = true;
    Ref<Animation> animationObject;
    float currentTime = 0;
    float previousTime = 0;
    float deltaTime = 0;
    float animationTime = 0;
    bool isAnimating = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void PlayAnimation();

    static void Describe(Fields<ZelvoAnimateUI>& f);

private:
    float ClipLength() const;
};
