/*
 * Keeps a stack of the masks around the element being drawn. Each entry is already cut by those
 * below it, so the top alone is the current clip. Enter updates the stack, Hides and Apply read
 * its top, and GL changes in Apply alone, which lets the caller draw waiting quads first.
 */
#include "client/UIClip.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/RectMask2D.h"
#include "platform/Transform.h"

namespace {
bool IsUnder(const GameObject& obj, const GameObject* ancestor) {
    for (Transform* t = obj.transform()->parent(); t; t = t->parent())
        if (t->gameObject == ancestor) return true;
    return false;
}
}  // namespace

bool UIClip::Enter(const GameObject& obj, int width, int height) {
    bool changed = false;
    // Masks whose subtree the draw order has left are dropped.
    while (!masks_.empty() && !IsUnder(obj, masks_.back().obj)) {
        masks_.pop_back();
        changed = true;
    }
    const RectMask2D* mask = obj.GetComponent<RectMask2D>();
    UIRect r;
    if (!mask || !mask->enabled() || !UILayout::ScreenRect(obj, width, height, r)) return changed;
    masks_.push_back({&obj, masks_.empty() ? r : UILayout::Intersect(masks_.back().rect, r)});
    return true;
}

bool UIClip::Hides(const UIRect& r) const {
    if (masks_.empty()) return false;
    const UIRect& c = masks_.back().rect;
    // Rectangles that merely touch count as hidden.
    return r.x >= c.x + c.width || r.x + r.width <= c.x || r.y >= c.y + c.height || r.y + r.height <= c.y;
}

void UIClip::Apply() const {
    if (masks_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    const UIRect& c = masks_.back().rect;
    // Edges are rounded, not sizes: 10.4 to 20.6 becomes 10 to 21, so adjoining clips leave no
    // gap.
    const int x0 = static_cast<int>(std::lround(c.x)), y0 = static_cast<int>(std::lround(c.y));
    const int x1 = static_cast<int>(std::lround(c.x + c.width)), y1 = static_cast<int>(std::lround(c.y + c.height));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

bool UIClip::Reset() {
    if (masks_.empty()) return false;
    masks_.clear();
    return true;
}
