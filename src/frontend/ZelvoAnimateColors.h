#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"

// Steps an element's colour through a list, blending toward each one in turn.
class ZelvoAnimateColors : public Component {
public:
    std::vector<Color> colorList;
    int colorIndex = 0;
    // Seconds on each colour; 0 or less stops the stepping.
    float changeTime = 1.0f;
    float changeTimeCount = 0;
    float changeSpeed = 1.0f;
    bool isPaused = false;
    bool isLooping = true;
    bool randomColor = false;

    void Start() override;
    void Update() override;

    // Applies the starting colour at once (a random one with randomColor).
    void SetColor();
    void Pause(bool pauseState);

    static void Describe(Fields<ZelvoAnimateColors>& f);

private:
    // Every colour target present: a 3D renderer's material, a UI image, a UI text.
    template <class Fn>
    void ForEachTarget(Fn&& fn);
};
