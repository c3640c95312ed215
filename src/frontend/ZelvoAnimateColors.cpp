/*
 * Blends the colour of an element's renderer, image and text toward the current entry of
 * colorList. Start applies a first colour outright; Update then counts down changeTimeCount, moves
 * colorIndex on when it runs out, and mixes each target a little closer to the goal. An empty list
 * leaves the colours untouched.
 */
#include "frontend/ZelvoAnimateColors.h"

#include <algorithm>

#include "platform/FieldCodecs.h"
#include "platform/Image.h"
#include "platform/MeshRenderer.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/Time.h"

ZELVO_COMPONENT(ZelvoAnimateColors);

void ZelvoAnimateColors::Describe(Fields<ZelvoAnimateColors>& f) {
    f.field("colorList", &ZelvoAnimateColors::colorList).field("colorIndex", &ZelvoAnimateColors::colorIndex)
     .field("changeTime", &ZelvoAnimateColors::changeTime)
     .field("changeTimeCount", &ZelvoAnimateColors::changeTimeCount)
     .field("changeSpeed", &ZelvoAnimateColors::changeSpeed).field("isPaused", &ZelvoAnimateColors::isPaused)
     .field("isLooping", &ZelvoAnimateColors::isLooping).field("randomColor", &ZelvoAnimateColors::randomColor)
     .message("SetColor", &ZelvoAnimateColors::SetColor).message("Pause", &ZelvoAnimateColors::Pause);
}

// Hands each target to fn by reference, so fn can read the present colour and write the new one in
// place.
template <class Fn>
void ZelvoAnimateColors::ForEachTarget(Fn&& fn) {
    if (auto* r = GetComponent<MeshRenderer>()) fn(r->material.color);
    if (auto* image = GetComponent<Image>()) fn(image->color);
    if (auto* text = GetComponent<Text>()) fn(text->color);
}

void ZelvoAnimateColors::Start() { SetColor(); }

void ZelvoAnimateColors::SetColor() {
    if (colorList.empty()) return;
    const int count = static_cast<int>(colorList.size());
    // Random::value includes 1; that end belongs to the last colour.
    const int start = randomColor ? std::min(static_cast<int>(Random::value() * count), count - 1) : 0;
    const Color c = colorList[start];
    ForEachTarget([&](Color& target) { target = c; });
}

void ZelvoAnimateColors::Pause(bool pauseState) { isPaused = pauseState; }

void ZelvoAnimateColors::Update() {
    if (colorList.empty()) return;
    // A pause goes back to the starting colour instead of holding the current blend; the countdown
    // and colorIndex stand still.
    if (isPaused) {
        SetColor();
        return;
    }
    if (changeTime > 0) {
        if (changeTimeCount > 0) {
            changeTimeCount -= Time::deltaTime;
        } else {
            changeTimeCount = changeTime;
            // At the last colour, the index wraps to 0 when looping and otherwise stays there.
            if (colorIndex < static_cast<int>(colorList.size()) - 1) ++colorIndex;
            else if (isLooping) colorIndex = 0;
        }
    }
    // colorIndex can be set from a scene, so it is brought into the list's range before use.
    const int index = std::clamp(colorIndex, 0, static_cast<int>(colorList.size()) - 1);
    const Color goal = colorList[index];
    // The share of the remaining distance covered this frame: speed 1 and a 0.02 s frame give 2
    // percent. The limit of 1 keeps a long frame from overshooting the goal.
    const float t = std::clamp(changeSpeed * Time::deltaTime, 0.0f, 1.0f);
    ForEachTarget([&](Color& target) { target = glm::mix(target, goal, t); });
}
