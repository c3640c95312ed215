/*
 * Draws a modal rating card over the screen and turns pointer releases on it into an answer. Draw
 * and HandleInput both build their rectangles with LayoutFor, so what is seen and what can be hit
 * agree as long as both are given the same screen size. A star only sets InAppReview::sheetStars,
 * which the next Draw shows; a button writes reviewAnswer into the input. Both do nothing while
 * the sheet is closed.
 */
#include "client/RatingSheetView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/UIRenderer.h"
#include "platform/InAppReview.h"
#include "platform/Input.h"

namespace {
constexpr Color kDim{0, 0, 0, 0.5f};
constexpr Color kCard{0.97f, 0.97f, 0.98f, 1};
constexpr Color kInk{0.11f, 0.12f, 0.17f, 1};
constexpr Color kMuted{0.42f, 0.45f, 0.52f, 1};
constexpr Color kStarOn{1.0f, 0.71f, 0.15f, 1};
constexpr Color kStarOff{0.8f, 0.82f, 0.87f, 1};
constexpr Color kAccent{0.16f, 0.55f, 0.36f, 1};
constexpr Color kPlain{0.88f, 0.89f, 0.92f, 1};

struct Layout {
    float unit = 1;
    UIRect card, title, subtitle, notNow, submit;
    std::array<UIRect, 5> stars;
};

Layout LayoutFor(int width, int height) {
    Layout l;
    // Sizes are in units of a 720-pixel-high screen. At 1280 by 720 the unit is 1 and the card is
    // 640 by 380 at (320, 170); a narrow screen caps it at 92% of the width.
    l.unit = height / 720.0f;
    const float u = l.unit, w = std::min(640 * u, width * 0.92f), h = 380 * u;
    l.card = {(width - w) * 0.5f, (height - h) * 0.5f, w, h};
    const float left = l.card.x + 32 * u, inner = w - 64 * u, top = l.card.y + h;
    l.title = {left, top - 82 * u, inner, 50 * u};
    l.subtitle = {left, top - 126 * u, inner, 36 * u};
    // Five stars and four gaps take 5 * 72 + 4 * 16 = 424 units, leaving 108 on either side of a
    // 640-unit card.
    const float side = 72 * u, gap = 16 * u, row = 5 * side + 4 * gap;
    for (int i = 0; i < 5; ++i) l.stars[i] = {l.card.x + (w - row) * 0.5f + i * (side + gap), top - 230 * u, side, side};
    const float buttonW = (inner - 24 * u) * 0.5f;
    l.notNow = {left, l.card.y + 28 * u, buttonW, 68 * u};
    l.submit = {left + buttonW + 24 * u, l.card.y + 28 * u, buttonW, 68 * u};
    return l;
}

int Px(float size, float unit) { return static_cast<int>(std::lround(size * unit)); }

void DrawButton(UIRenderer& ui, const UIRect& r, const char* label, Color fill, Color ink, float unit) {
    ui.Panel(r, fill, r.height * 0.5f);
    ui.Label(label, Px(26, unit), true, TextAnchor::MiddleCenter, r, ink);
}
}  // namespace

void RatingSheetView::Draw(UIRenderer& ui) {
    if (!InAppReview::IsSheetOpen()) return;
    const Layout l = LayoutFor(ui.width(), ui.height());
    const float u = l.unit;
    // Panels paint in call order, so the dimming goes before the card.
    ui.Panel({0, 0, static_cast<float>(ui.width()), static_cast<float>(ui.height())}, kDim, 0);
    ui.Panel(l.card, kCard, 26 * u);
    ui.Label("Enjoying Zelvo Pursuit?", Px(32, u), true, TextAnchor::MiddleCenter, l.title, kInk);
    ui.Label("Tap a star to rate it on the store.", Px(22, u), false, TextAnchor::MiddleCenter, l.subtitle, kMuted);
    for (int i = 0; i < 5; ++i) ui.DrawSymbol("star", l.stars[i], i < InAppReview::sheetStars ? kStarOn : kStarOff);
    DrawButton(ui, l.notNow, "NOT NOW", kPlain, kInk, u);
    // Submit looks inactive until a star is marked, matching HandleInput, which ignores it then.
    const bool chosen = InAppReview::sheetStars > 0;
    DrawButton(ui, l.submit, "SUBMIT", chosen ? kAccent : kPlain, chosen ? Color{1, 1, 1, 1} : kMuted, u);
}

void RatingSheetView::HandleInput(InputState& next) {
    if (!InAppReview::IsSheetOpen()) return;
    const bool released = next.pointerReleased;
    const Vector2 at = next.pointerPosition;
    // Cleared before any hit test, so that the game sees no press even when the pointer misses the
    // card; the release was saved above.
    next.pointerHeld = next.pointerPressed = next.pointerReleased = false;
    if (!released) return;
    const Layout l = LayoutFor(next.screenWidth, next.screenHeight);
    for (int i = 0; i < 5; ++i)
        if (l.stars[i].Contains(at)) {
            InAppReview::sheetStars = i + 1;
            return;
        }
    // -1 means declined; a submitted answer is 1 to 5.
    if (l.notNow.Contains(at)) next.reviewAnswer = -1;
    else if (l.submit.Contains(at) && InAppReview::sheetStars > 0) next.reviewAnswer = InAppReview::sheetStars;
}
