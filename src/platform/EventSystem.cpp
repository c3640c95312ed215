/*
 * Each Process call finds what the pointer is over, then handles press, held drag, wheel, release
 * and Submit in that order. A press stores its button and its slider or scroll view in static
 * refs, the following frames act on those refs, and the release empties them. They are Ref handles
 * rather than raw pointers, and each is tested before use, since a scene may change between press
 * and release.
 */
#include "platform/EventSystem.h"

#include <cmath>

#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/EngineStatics.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/ScrollRect.h"
#include "platform/Slider.h"
#include "platform/Transform.h"
#include "platform/UILayout.h"

namespace {
// Walks from g up to the root, so a hit on a label inside a button finds the button. A disabled
// component is passed over and the search goes on above it.
template <class T>
T* InParents(GameObject* g) {
    for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (T* c = t->gameObject->GetComponent<T>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void DragSlider(Slider& s, float x) {
    // With a rect starting at x 100 and 200 wide, a pointer at 150 gives t = 0.25, which is 2.5 on
    // a 0 to 10 slider. Past either end the value stays at that end.
    UIRect r;
    if (!UILayout::ScreenRect(*s.gameObject, Screen::width(), Screen::height(), r) || r.width <= 0) return;
    const float t = Mathf::Clamp01((x - r.x) / r.width);
    s.SetValue(s.minValue + t * (s.maxValue - s.minValue));
}
}  // namespace

Button* EventSystem::ButtonAt(float x, float y) {
    return InParents<Button>(UILayout::Raycast({x, y}, Screen::width(), Screen::height()));
}

void EventSystem::Process() {
    const Vector2 p = Input::mousePosition();
    // Headless nothing shows a hovered tint: the pointer is cast only when it presses, lets go or scrolls.
    const bool acts = Input::GetMouseButtonDown(0) || Input::GetMouseButtonUp(0) || Input::mouseWheel() != 0;
    GameObject* hit = nullptr;
    // A held drag needs no hit: it uses the pointer's position and the refs kept from the press.
    if (acts || !Application::isBatchMode) hit = UILayout::Raycast(p, Screen::width(), Screen::height());
    Button* under = InParents<Button>(hit);

    if (!Application::isBatchMode) {
        if (hovered_ && hovered_.Get() != under) hovered_->hovered = false;
        hovered_ = under;
        if (under) under->hovered = true;
    }

    if (Input::GetMouseButtonDown(0)) {
        pressed_ = under;
        if (under) {
            under->pressed = true;
            selected_ = under->gameObject;
        }
        Slider* slider = InParents<Slider>(hit);
        dragging_ = slider && slider->interactable ? slider : nullptr;
        // A slider inside a list takes the press, so dragging it does not scroll the list.
        scrolling_ = dragging_ ? nullptr : InParents<ScrollRect>(hit);
        pressY_ = p.y;
        scrolled_ = false;
        if (scrolling_) scrolling_->BeginDrag();
    }
    if (dragging_ && Input::GetMouseButton(0)) DragSlider(*dragging_, p.x);
    if (scrolling_ && Input::GetMouseButton(0)) {
        // Pressed at y 300, a move to 305 does nothing and one to 312 starts the scroll. From then
        // on DragBy gets the whole distance since the press, even if the pointer comes back.
        if (!scrolled_ && std::abs(p.y - pressY_) >= kDragThreshold) {
            scrolled_ = true;
            if (Button* b = pressed_.Get()) b->pressed = false;
            pressed_ = nullptr;
        }
        if (scrolled_) scrolling_->DragBy(p.y - pressY_);
    }
    if (Input::mouseWheel() != 0)
        if (ScrollRect* view = InParents<ScrollRect>(hit)) view->Wheel(Input::mouseWheel());
    if (Input::GetMouseButtonUp(0)) {
        // The refs are emptied before Click, so code run by the click finds no press under way.
        Button* was = pressed_.Get();
        pressed_ = nullptr;
        dragging_ = nullptr;
        scrolling_ = nullptr;
        if (was) {
            was->pressed = false;
            if (was == under) was->Click();
        }
    }
    if (Input::GetButtonDown("Submit")) {
        // InParents may return a button further up; Submit clicks only one on the selected object
        // itself.
        if (Button* b = InParents<Button>(selected_.Get()); b && b->gameObject == selected_.Get()) b->Click();
    }
}

ZELVO_RESET_WITH(&EventSystem::Reset);

void EventSystem::Reset() {
    selected_ = nullptr;
    pressed_ = nullptr;
    hovered_ = nullptr;
    dragging_ = nullptr;
    scrolling_ = nullptr;
    scrolled_ = false;
}
