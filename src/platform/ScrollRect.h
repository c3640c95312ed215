#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/RectTransform.h"

// A list taller than its window: the player drags the content up and down (or turns the
// mouse wheel), and it stays between its top and the end of its height. The viewport usually
// carries a RectMask2D so that what is scrolled away is neither drawn nor pressed.
class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    // Where the content shows; the scroll view's own rectangle when unset.
    Ref<RectTransform> viewport;
    // Layout units one wheel notch moves.
    float scrollSensitivity = 80;
    // A bar that shows which part of the list is in view: its anchors follow the offset, and its
    // track (the bar's parent) is hidden while the whole list fits.
    Ref<RectTransform> handle;

    void LateUpdate() override;

    // How far the content is scrolled down from its top, in its parent's layout units.
    float offset() const { return offset_; }
    // The largest offset: content height less viewport height, 0 when the content fits.
    float MaxOffset() const;
    void ScrollTo(float offset);
    void ScrollBy(float units) { ScrollTo(offset_ + units); }

    // A pointer drag: the content follows the pointer's height since the press, in screen pixels.
    void BeginDrag();
    void DragBy(float pixelsUp);
    // Wheel notches, positive away from the player (towards the top of the list).
    void Wheel(float notches) { ScrollBy(-notches * scrollSensitivity); }

    static void Describe(Fields<ScrollRect>& f);

private:
    // Content height on screen over viewport height on screen, and the layout scale between.
    bool Measure(float& contentPixels, float& viewportPixels, float& pixelsPerUnit) const;

    float offset_ = 0;
    float dragStart_ = 0;
    // The content's position at offset 0, taken when it first moves.
    Vector2 rest_{0, 0};
    bool restKnown_ = false;
};
