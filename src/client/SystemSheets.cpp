/*
 * Draws the share sheet, the opened-link note and toasts over the game, and handles the pointer
 * while a sheet or note is up. Draw reads the state of ShareSheet, AppFocus and Toast each frame.
 * HandleInput takes the pointer events away from the input state and answers with a clipboard copy
 * or the returnedToGame flag. Both get the share sheet's rectangles from LayoutShare, so the
 * buttons respond where they are drawn. The one thing kept here between frames is the place found
 * for the current toast.
 */
#include "client/SystemSheets.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/TestAdView.h"
#include "client/UIRenderer.h"
#include "platform/AppFocus.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/SandboxAdScreen.h"
#include "platform/ShareSheet.h"
#include "platform/Toast.h"

namespace {
constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kSheet{0.97f, 0.97f, 0.98f, 1};
constexpr Color kInk{0.11f, 0.12f, 0.17f, 1};
constexpr Color kMuted{0.42f, 0.45f, 0.52f, 1};
constexpr Color kTextBox{0.91f, 0.92f, 0.95f, 1};
constexpr Color kAccent{1.0f, 0.71f, 0.15f, 1};
constexpr Color kPlain{0.84f, 0.86f, 0.9f, 1};

// The share sheet's parts for a screen size, in pixels from the bottom left.
struct ShareLayout {
    // Pixels per design unit: sizes are given for a screen 720 high, so 1080 gives 1.5.
    float unit = 1;
    UIRect sheet, title, picture, text, target, copy, close;
};

// Drawing, input and toast placement all call this and must agree on the screen size and
// withPicture. At 1280 x 720 the sheet is 820 wide and starts at x = 230; on a narrow screen it is
// held to 96% of the width.
ShareLayout LayoutShare(int width, int height, bool withPicture) {
    ShareLayout l;
    l.unit = height / 720.0f;
    const float u = l.unit, w = std::min(820 * u, width * 0.96f), h = 360 * u;
    l.sheet = {(width - w) * 0.5f, 0, w, h};
    const float left = l.sheet.x + 32 * u, inner = w - 64 * u;
    l.title = {left, h - 78 * u, inner, 50 * u};
    // Without a picture the side is 0 and the text takes the full inner width. With one, at 1280 x
    // 720, the text starts at 262 + 112 + 20 = 394 and is 624 wide.
    const float pictureSide = withPicture ? 112 * u : 0;
    l.picture = {left, h - 206 * u, pictureSide, pictureSide};
    const float textLeft = left + (withPicture ? pictureSide + 20 * u : 0);
    l.text = {textLeft, h - 206 * u, left + inner - textLeft, 112 * u};
    l.target = {left, h - 252 * u, inner, 34 * u};
    const float buttonW = (inner - 24 * u) * 0.5f;
    l.copy = {left, 26 * u, buttonW, 70 * u};
    l.close = {left + buttonW + 24 * u, 26 * u, buttonW, 70 * u};
    return l;
}

// Centred on the screen: at 1280 x 720 it is 720 x 190, starting at (280, 265).
UIRect LinkNote(int width, int height) {
    const float u = height / 720.0f, w = std::min(720 * u, width * 0.9f), h = 190 * u;
    return {(width - w) * 0.5f, (height - h) * 0.5f, w, h};
}

bool Inside(const UIRect& r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

// Rounds to the nearest whole pixel, as fonts are asked for in whole sizes.
int Px(float size, float unit) { return static_cast<int>(std::lround(size * unit)); }

void DrawButton(UIRenderer& ui, const UIRect& r, const char* label, Color fill, float unit) {
    // A radius of half the height gives fully round ends.
    ui.Panel(r, fill, r.height * 0.5f);
    ui.Label(label, Px(28, unit), true, TextAnchor::MiddleCenter, r, kInk);
}

void DrawShare(UIRenderer& ui, const ShareRequest& share) {
    const ShareLayout l = LayoutShare(ui.width(), ui.height(), !share.picture.empty());
    const float u = l.unit;
    // The dimming layer goes first so that the sheet, drawn after it, keeps its full brightness.
    ui.Panel({0, 0, static_cast<float>(ui.width()), static_cast<float>(ui.height())}, kDim, 0);
    // Rounded at the top only: the lower corners run off the screen.
    ui.Panel({l.sheet.x, -40 * u, l.sheet.width, l.sheet.height + 40 * u}, kSheet, 28 * u);
    ui.Panel({l.sheet.x + l.sheet.width * 0.5f - 36 * u, l.sheet.height - 18 * u, 72 * u, 6 * u}, kPlain, 3 * u);
    ui.Label(share.subject.empty() ? "Share" : share.subject, Px(32, u), true, TextAnchor::MiddleLeft, l.title, kInk);
    if (!share.picture.empty()) {
        ui.Panel(l.picture, kAccent, 22 * u);
        const float inset = 18 * u;
        const UIRect symbol{l.picture.x + inset, l.picture.y + inset, l.picture.width - 2 * inset, l.picture.height - 2 * inset};
        // A picture the atlas does not draw still shows as the game's badge.
        if (!ui.DrawSymbol(share.picture, symbol, kInk)) ui.DrawSymbol("car", symbol, kInk);
    }
    ui.Panel(l.text, kTextBox, 14 * u);
    const UIRect textInner{l.text.x + 14 * u, l.text.y + 8 * u, l.text.width - 28 * u, l.text.height - 16 * u};
    ui.Label(share.text, Px(20, u), false, TextAnchor::UpperLeft, textInner, kInk);
    const std::string target = share.targetApp.empty() ? "Choose an app to share with" : "Share with " + share.targetApp;
    ui.Label(target, Px(22, u), false, TextAnchor::MiddleLeft, l.target, kMuted);
    DrawButton(ui, l.copy, "COPY", kPlain, u);
    DrawButton(ui, l.close, "CLOSE", kAccent, u);
}

void DrawLinkNote(UIRenderer& ui) {
    const float u = ui.height() / 720.0f;
    const UIRect r = LinkNote(ui.width(), ui.height());
    ui.Panel({0, 0, static_cast<float>(ui.width()), static_cast<float>(ui.height())}, kDim, 0);
    ui.Panel(r, kSheet, 24 * u);
    ui.Label("Opened in your browser", Px(34, u), true, TextAnchor::MiddleCenter,
                 {r.x, r.y + r.height * 0.5f, r.width, r.height * 0.4f}, kInk);
    ui.Label("Click anywhere to return to the game", Px(24, u), false, TextAnchor::MiddleCenter,
                 {r.x, r.y + r.height * 0.12f, r.width, r.height * 0.36f}, kMuted);
}

// What a toast must leave readable: the platform's banner and sheet, and every control of the
// game the player can see (the one the pointer reaches at its middle).
std::vector<UIRect> ToastObstacles(int width, int height) {
    std::vector<UIRect> out;
    if (SandboxAdScreen::BannerVisible()) out.push_back(TestAdView::BannerRect(width, height));
    if (ShareSheet::IsOpen()) out.push_back(LayoutShare(width, height, !ShareSheet::Current().picture.empty()).sheet);
    for (const Button* b : FindObjectsOfType<Button>()) {
        UIRect r;
        // Inactive or disabled buttons, and those without a screen rectangle, do not hold a toast
        // back.
        if (!b->isActiveAndEnabled() || !UILayout::ScreenRect(*b->gameObject, width, height, r)) continue;
        const GameObject* hit = UILayout::Raycast(r.center(), width, height);
        // The ray may hit a child such as the button's label, so the search climbs the parents
        // until it meets the button. If it reaches the root instead, something else covers the
        // button and it is left out.
        for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
            if (t == b->transform()) {
                out.push_back(r);
                break;
            }
    }
    return out;
}

// The lowest place in the lower half that covers none of them; the usual place when none is free.
float ToastBottom(float w, float h, int width, int height) {
    const float u = height / 720.0f, x = (width - w) * 0.5f;
    const std::vector<UIRect> obstacles = ToastObstacles(width, height);
    for (float y = 12 * u; y + h < height * 0.5f; y += 4 * u) {
        // Adds 6 units above and below, so a toast does not sit right against a control.
        const UIRect r{x, y - 6 * u, w, h + 12 * u};
        if (std::none_of(obstacles.begin(), obstacles.end(), [&](const UIRect& o) { return r.Overlaps(o); })) return y;
    }
    return 40 * u;
}

// A toast keeps the place found when it came up: finding one looks at every control, and a
// toast that wandered with the page would be hard to read.
struct ToastPlace {
    int count = -1;
    float shownAt = 0;
    std::string text;
    int width = 0, height = 0;
    float bottom = 0;
};
ToastPlace toastPlace;

void DrawToast(UIRenderer& ui) {
    if (!Toast::IsShowing()) return;
    // Fully opaque until the last 0.4 s, then fading evenly: 0.2 s left gives 0.5.
    const float fade = std::clamp(Toast::Remaining() / 0.4f, 0.0f, 1.0f);
    const float u = ui.height() / 720.0f;
    const int px = Px(24, u);
    // Leaves 24 units on each side of the text, up to 90% of the screen width.
    const float w = std::min(ui.TextWidth(Toast::lastText, px, false) + 48 * u, ui.width() * 0.9f), h = 52 * u;
    ToastPlace& p = toastPlace;
    // Count and time are compared as well as the text, so the same message shown again gets a
    // fresh place. The screen size is included because the place is in pixels.
    if (p.count != Toast::shownCount || p.shownAt != Toast::shownAt || p.text != Toast::lastText ||
        p.width != ui.width() || p.height != ui.height())
        p = {Toast::shownCount, Toast::shownAt, Toast::lastText, ui.width(), ui.height(),
             ToastBottom(w, h, ui.width(), ui.height())};
    const UIRect r{(ui.width() - w) * 0.5f, p.bottom, w, h};
    ui.Panel(r, {0.08f, 0.08f, 0.1f, 0.82f * fade}, h * 0.5f);
    ui.Label(Toast::lastText, px, false, TextAnchor::MiddleCenter, r, {1, 1, 1, fade});
}
}  // namespace

void SystemSheets::Draw(UIRenderer& ui) {
    if (ShareSheet::IsOpen()) DrawShare(ui, ShareSheet::Current());
    else if (AppFocus::Where() == AppFocus::Away::Link) DrawLinkNote(ui);
    // A toast shows above everything, as the system's own.
    DrawToast(ui);
}

// Does nothing unless a sheet or note is up. While one is, it clears the pointer events in next,
// so code reading that state afterwards sees no press, hold or release.
void SystemSheets::HandleInput(InputState& next) {
    const bool share = ShareSheet::IsOpen(), link = AppFocus::Where() == AppFocus::Away::Link;
    if (!share && !link) return;
    // Read before the flags are cleared below, which would lose the release.
    const bool released = next.pointerReleased;
    const Vector2 at = next.pointerPosition;
    next.pointerHeld = next.pointerPressed = next.pointerReleased = false;
    // Acts on release, so pressing or dragging has no effect by itself.
    if (!released) return;
    // The note has no buttons: a release anywhere goes back to the game.
    if (link) {
        next.returnedToGame = true;
        return;
    }
    const ShareRequest& request = ShareSheet::Current();
    // Recomputed from the input's own screen size. A release on the sheet but off both buttons
    // matches neither test below and leaves it open.
    const ShareLayout l = LayoutShare(next.screenWidth, next.screenHeight, !request.picture.empty());
    if (Inside(l.copy, at)) {
        // The subject goes on a line of its own above the text; with no subject, the text is
        // copied alone.
        const std::string clip = request.subject.empty() ? request.text : request.subject + "\n" + request.text;
        // SDL returns 0 on success, so the toast appears once the copy has worked. Either way the
        // sheet stays open.
        if (SDL_SetClipboardText(clip.c_str()) == 0) Toast::Show("Copied to clipboard");
        return;
    }
    // Close, or a tap above the sheet, as on a phone.
    if (Inside(l.close, at) || !Inside(l.sheet, at)) next.returnedToGame = true;
}
