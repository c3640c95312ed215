/*
 * Scrolls a list by raising its content above a rest position. The offset is kept in the layout
 * units of the content's parent, while heights are measured in screen pixels, so Measure also
 * supplies the scale between them. Drags and direct calls go through ScrollTo, which clamps the
 * offset, and LateUpdate turns that offset into the handle's anchors.
 */
#include "platform/ScrollRect.h"

#include <algorithm>

#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Transform.h"
#include "platform/UILayout.h"

ZELVO_COMPONENT(ScrollRect);

void ScrollRect::Describe(Fields<ScrollRect>& f) {
    f.field("content", &ScrollRect::content).field("viewport", &ScrollRect::viewport)
     .field("scrollSensitivity", &ScrollRect::scrollSensitivity).field("handle", &ScrollRect::handle).message("ScrollTo", &ScrollRect::ScrollTo);
}

bool ScrollRect::Measure(float& contentPixels, float& viewportPixels, float& pixelsPerUnit) const {
    if (!content) return false;
    const GameObject& view = viewport ? *viewport->gameObject : *gameObject;
    Transform* parent = content->transform()->parent();
    UIRect c, v;
    if (!parent || !UILayout::ScreenRect(*content->gameObject, Screen::width(), Screen::height(), c) ||
        !UILayout::ScreenRect(view, Screen::width(), Screen::height(), v))
        return false;
    // Taken from the parent because anchoredPosition is in its units; zero is rejected since
    // callers divide by it.
    pixelsPerUnit = std::abs(UILayout::ScreenScale(*parent->gameObject, Screen::width(), Screen::height()).y);
    if (pixelsPerUnit <= 0) return false;
    contentPixels = c.height;
    viewportPixels = v.height;
    return true;
}

float ScrollRect::MaxOffset() const {
    float c = 0, v = 0, scale = 1;
    if (!Measure(c, v, scale)) return 0;
    return std::max(0.0f, (c - v) / scale);
}

void ScrollRect::ScrollTo(float to) {
    if (!content) return;
    // Captured only once, as later positions already include an offset.
    if (!restKnown_) {
        rest_ = content->anchoredPosition;
        restKnown_ = true;
    }
    // The list may have grown or shrunk since the last move: the offset is held to what it has now.
    offset_ = Mathf::Clamp(to, 0.0f, MaxOffset());
    content->anchoredPosition = {rest_.x, rest_.y + offset_};
}

void ScrollRect::BeginDrag() { dragStart_ = offset_; }

void ScrollRect::DragBy(float pixelsUp) {
    float c = 0, v = 0, scale = 1;
    if (!Measure(c, v, scale)) return;
    // Counts from the offset at the press, not the last move: at scale 2, 50 pixels up adds 25
    // units.
    ScrollTo(dragStart_ + pixelsUp / scale);
}

void ScrollRect::LateUpdate() {
    if (!handle) return;
    float c = 0, v = 0, scale = 1;
    // The half pixel lets nearly equal heights count as fitting.
    const bool scrolls = Measure(c, v, scale) && c > v + 0.5f;
    if (Transform* track = handle->transform()->parent(); track && track->gameObject->activeSelf() != scrolls)
        track->gameObject->SetActive(scrolls);
    if (!scrolls) return;
    // Anchors are fractions of the track, measured from its bottom. With c 1000, v 250, scale 2
    // and offset 300, top is 0.4 and the lower anchor 0.15.
    const float top = 1 - offset_ * scale / c;
    handle->anchorMin = {handle->anchorMin.x, top - v / c};
    handle->anchorMax = {handle->anchorMax.x, top};
}
