/*
 * Paints the test ads from the state that SandboxAdScreen holds and turns pointer releases and the
 * cancel key into calls back to it. No state is kept here between frames: Draw asks what is up,
 * and HandleInput asks again before it acts. Both build their rectangles with Layout from the
 * screen size, so the size in InputState has to agree with the renderer's for clicks to land on
 * the drawn buttons. Sizes are written for a screen 720 units high and scaled by the real height,
 * with y growing upwards.
 */
#include "client/TestAdView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/UIRenderer.h"
#include "platform/Input.h"
#include "platform/SandboxAdScreen.h"
#include "platform/SandboxAdSettings.h"

namespace {
constexpr Color kInk{0.11f, 0.12f, 0.17f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kMutedLight{0.78f, 0.8f, 0.88f, 1};
constexpr Color kBadge{1.0f, 0.8f, 0.12f, 1};
constexpr Color kCard{0.97f, 0.97f, 0.98f, 1};
constexpr Color kTrack{1, 1, 1, 0.25f};
constexpr Color kDim{0, 0, 0, 0.6f};

// What differs between the kinds of ad. The symbol is a sprite name for DrawSymbol, which draws
// nothing if the atlas lacks it.
struct Look {
    Color background, accent;
    const char* title;
    const char* symbol;
};

// The default case serves interstitials and also catches a kind not listed, so a Look is returned
// on every path.
Look LookOf(SandboxAdKind kind) {
    switch (kind) {
        case SandboxAdKind::SkipVideo: return {{0.07f, 0.09f, 0.14f, 1}, {0.26f, 0.62f, 0.98f, 1}, "Video ad", "play"};
        case SandboxAdKind::Rewarded: return {{0.17f, 0.08f, 0.27f, 1}, {0.99f, 0.73f, 0.17f, 1}, "Rewarded video", "gift"};
        default: return {{0.06f, 0.23f, 0.36f, 1}, {0.2f, 0.8f, 0.62f, 1}, "Interstitial ad", "star"};
    }
}

// An id without a display name is shown as it stands.
std::string NetworkName(const std::string& n) {
    if (n == "google") return "Google";
    if (n == "facebook") return "Facebook";
    if (n == "unity") return "Unity Ads";
    return n;
}

// The parts of the full-screen ad for a screen size, in pixels from the bottom left.
struct AdLayout {
    float unit = 1;
    UIRect badge, caption, card, symbol, headline, line, progress, countdown, close, skip, dialog, keep, quit;
};

// On a 1280 x 720 screen u is 1: the card is min(760, 1024) = 760 wide and starts at x = (1280 -
// 760) / 2 = 260, y = (720 - 380) / 2 + 10 = 180.
AdLayout Layout(int width, int height) {
    AdLayout l;
    const float u = l.unit = height / 720.0f, w = static_cast<float>(width), h = static_cast<float>(height);
    l.badge = {28 * u, h - 72 * u, 150 * u, 44 * u};
    l.caption = {194 * u, h - 72 * u, w * 0.5f, 44 * u};
    const float cw = std::min(760 * u, w * 0.8f), ch = 380 * u;
    l.card = {(w - cw) * 0.5f, (h - ch) * 0.5f + 10 * u, cw, ch};
    l.symbol = {l.card.x + cw * 0.5f - 80 * u, l.card.y + ch - 200 * u, 160 * u, 160 * u};
    l.headline = {l.card.x, l.card.y + 100 * u, cw, 64 * u};
    l.line = {l.card.x, l.card.y + 48 * u, cw, 40 * u};
    l.progress = {28 * u, 36 * u, w - 56 * u, 10 * u};
    // Ends 100 units from the right edge, 16 short of the close button, since a rewarded video can
    // show both at once.
    l.countdown = {w - 360 * u, h - 72 * u, 260 * u, 44 * u};
    l.close = {w - 84 * u, h - 84 * u, 60 * u, 60 * u};
    // Shares its right edge, 28 units in, with the progress bar and sits above it.
    l.skip = {w - 260 * u, 72 * u, 232 * u, 64 * u};
    const float dw = std::min(620 * u, w * 0.9f), dh = 260 * u;
    l.dialog = {(w - dw) * 0.5f, (h - dh) * 0.5f, dw, dh};
    // Two buttons share the dialog's width less three gaps of 24. At 620 wide each gets (620 - 72)
    // / 2 = 274, so they span 24 to 298 and 322 to 596.
    const float bw = (dw - 72 * u) * 0.5f;
    l.keep = {l.dialog.x + 24 * u, l.dialog.y + 24 * u, bw, 70 * u};
    l.quit = {l.dialog.x + 48 * u + bw, l.dialog.y + 24 * u, bw, 70 * u};
    return l;
}

// Points on the border count as inside.
bool Inside(const UIRect& r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

// Fonts take whole pixel sizes: 26 at a unit of 1.5 gives 39.
int Px(float size, float unit) { return static_cast<int>(std::lround(size * unit)); }

// Drops fractions and treats negative times as zero: 75.9 gives 1:15 and 5 gives 0:05.
std::string Clock(double seconds) {
    const int s = static_cast<int>(std::max(0.0, seconds));
    return std::to_string(s / 60) + ":" + (s % 60 < 10 ? "0" : "") + std::to_string(s % 60);
}

void Badge(UIRenderer& ui, const UIRect& r, float u) {
    ui.Panel(r, kBadge, r.height * 0.5f);
    ui.Label("TEST AD", Px(24, u), true, TextAnchor::MiddleCenter, r, kInk);
}

void Pill(UIRenderer& ui, const UIRect& r, const std::string& text, Color fill, Color ink, float u) {
    ui.Panel(r, fill, r.height * 0.5f);
    ui.Label(text, Px(26, u), true, TextAnchor::MiddleCenter, r, ink);
}

// Later calls paint over earlier ones, so the background comes first and the question last. Draw
// calls this while an ad is up.
void DrawFullScreen(UIRenderer& ui) {
    const SandboxAd& ad = SandboxAdScreen::Current();
    const Look look = LookOf(ad.kind);
    const AdLayout l = Layout(ui.width(), ui.height());
    const float u = l.unit;
    ui.Panel({0, 0, static_cast<float>(ui.width()), static_cast<float>(ui.height())}, look.background, 0);
    Badge(ui, l.badge, u);
    ui.Label(NetworkName(ad.network) + " sandbox  -  " + look.title, Px(26, u), false, TextAnchor::MiddleLeft,
             l.caption, kMutedLight);

    ui.Panel(l.card, kCard, 30 * u);
    ui.Panel(l.symbol, look.accent, 40 * u);
    const float inset = 30 * u;
    ui.DrawSymbol(look.symbol, {l.symbol.x + inset, l.symbol.y + inset, l.symbol.width - 2 * inset, l.symbol.height - 2 * inset},
                  kWhite);
    ui.Label("Your ad could be here", Px(44, u), true, TextAnchor::MiddleCenter, l.headline, kInk);
    const char* line = ad.kind == SandboxAdKind::Rewarded ? "Watch to the end to earn your reward"
                       : ad.kind == SandboxAdKind::SkipVideo ? "A short video from the sandbox network"
                                                             : "A full-screen ad from the sandbox network";
    ui.Label(line, Px(26, u), false, TextAnchor::MiddleCenter, l.line, {0.42f, 0.45f, 0.52f, 1});

    const double elapsed = SandboxAdScreen::Elapsed(), duration = SandboxAdScreen::Duration();
    // An interstitial has no progress bar and no question, so it returns early. Its countdown and
    // its close button take turns in the same corner.
    if (ad.kind == SandboxAdKind::Interstitial) {
        if (SandboxAdScreen::CanClose()) {
            ui.Panel(l.close, {1, 1, 1, 0.92f}, l.close.height * 0.5f);
            const float i = 16 * u;
            ui.DrawSymbol("close", {l.close.x + i, l.close.y + i, l.close.width - 2 * i, l.close.height - 2 * i}, kInk);
        } else {
            // Rounding up shows 3 while 2.3 seconds remain. The tiny subtraction keeps a float
            // error just above 3 from showing as 4.
            Pill(ui, {l.close.x - 8 * u, l.close.y + 8 * u, l.close.width + 8 * u, 44 * u},
                 std::to_string(static_cast<int>(std::ceil(duration - elapsed - 1e-6))), kTrack, kWhite, u);
        }
        return;
    }
    // Videos: the progress bar and the time played.
    const float share = static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0));
    ui.Panel(l.progress, kTrack, l.progress.height * 0.5f);
    // The filled part is at least as wide as it is high, so its round ends keep their shape at the
    // start.
    ui.Panel({l.progress.x, l.progress.y, std::max(l.progress.height, l.progress.width * share), l.progress.height},
             look.accent, l.progress.height * 0.5f);
    ui.Label(Clock(elapsed) + " / " + Clock(duration), Px(22, u), false, TextAnchor::MiddleLeft,
             {l.progress.x, l.progress.y + 16 * u, 300 * u, 36 * u}, kMutedLight);
    // The wait here runs to videoSkipAfter, not to the end of the video. A finished video that
    // cannot be skipped shows no pill at all.
    if (ad.kind == SandboxAdKind::SkipVideo) {
        if (SandboxAdScreen::CanSkip()) Pill(ui, l.skip, "SKIP AD  >", {1, 1, 1, 0.92f}, kInk, u);
        else if (!SandboxAdScreen::Finished())
            Pill(ui, l.skip, "Skip in " + std::to_string(static_cast<int>(std::ceil(SandboxAdSettings::videoSkipAfter - elapsed - 1e-6))),
                 kTrack, kWhite, u);
    } else {
        const std::string left = SandboxAdScreen::Finished()
                                     ? "Reward earned"
                                     : "Reward in " + std::to_string(static_cast<int>(std::ceil(duration - elapsed - 1e-6))) + " s";
        Pill(ui, l.countdown, left, look.accent, kInk, u);
    }
    // HandleInput tests the same CanClose, so the button cannot be hit while it is hidden.
    if (SandboxAdScreen::CanClose()) {
        ui.Panel(l.close, {1, 1, 1, 0.92f}, l.close.height * 0.5f);
        const float i = 16 * u;
        ui.DrawSymbol("close", {l.close.x + i, l.close.y + i, l.close.width - 2 * i, l.close.height - 2 * i}, kInk);
    }
    if (!SandboxAdScreen::Asking()) return;
    ui.Panel({0, 0, static_cast<float>(ui.width()), static_cast<float>(ui.height())}, kDim, 0);
    ui.Panel(l.dialog, kCard, 26 * u);
    ui.Label("Close the video?", Px(36, u), true, TextAnchor::MiddleCenter,
             {l.dialog.x, l.dialog.y + 170 * u, l.dialog.width, 60 * u}, kInk);
    ui.Label("You will lose your reward.", Px(26, u), false, TextAnchor::MiddleCenter,
             {l.dialog.x, l.dialog.y + 118 * u, l.dialog.width, 44 * u}, {0.42f, 0.45f, 0.52f, 1});
    Pill(ui, l.keep, "KEEP WATCHING", look.accent, kInk, u);
    Pill(ui, l.quit, "CLOSE", {0.84f, 0.86f, 0.9f, 1}, kInk, u);
}

// Uses the public BannerRect, so other code that asks for the banner's place gets the rectangle
// drawn here.
void DrawBanner(UIRenderer& ui) {
    const SandboxAd& ad = SandboxAdScreen::Banner();
    const UIRect r = TestAdView::BannerRect(ui.width(), ui.height());
    const float u = ui.height() / 720.0f;
    ui.Panel(r, kCard, 0);
    ui.Panel({r.x, r.y + r.height - 4 * u, r.width, 4 * u}, {0.26f, 0.62f, 0.98f, 1}, 0);
    const UIRect badge{r.x + 16 * u, r.y + (r.height - 36 * u) * 0.5f, 120 * u, 36 * u};
    ui.Panel(badge, kBadge, badge.height * 0.5f);
    ui.Label("TEST AD", Px(20, u), true, TextAnchor::MiddleCenter, badge, kInk);
    ui.Label(NetworkName(ad.network) + " sandbox banner", Px(26, u), true, TextAnchor::MiddleLeft,
             {badge.x + badge.width + 18 * u, r.y + r.height * 0.45f, r.width * 0.6f, r.height * 0.45f}, kInk);
    ui.Label("Your banner could be here", Px(20, u), false, TextAnchor::MiddleLeft,
             {badge.x + badge.width + 18 * u, r.y + r.height * 0.1f, r.width * 0.6f, r.height * 0.4f},
             {0.42f, 0.45f, 0.52f, 1});
}
}  // namespace

// Flush with the bottom edge and centred. At 1280 x 720 it is 728 wide from x = 276; on narrow
// screens 96% of the width is the limit.
UIRect TestAdView::BannerRect(int width, int height) {
    const float u = height / 720.0f, w = std::min(728 * u, width * 0.96f), h = 90 * u;
    return {(width - w) * 0.5f, 0, w, h};
}

void TestAdView::Draw(UIRenderer& ui) {
    // The banner gives way while a full-screen ad is up.
    if (SandboxAdScreen::BannerVisible() && !SandboxAdScreen::IsUp()) DrawBanner(ui);
    if (SandboxAdScreen::IsUp()) DrawFullScreen(ui);
}

void TestAdView::HandleInput(InputState& next) {
    if (!SandboxAdScreen::IsUp()) return;
    // The events are copied before they are cleared below; reading them afterwards would find no
    // click and no cancel.
    const bool released = next.pointerReleased, cancel = next.cancelPressed;
    const Vector2 at = next.pointerPosition;
    next.pointerHeld = next.pointerPressed = next.pointerReleased = false;
    next.cancelPressed = false;
    const AdLayout l = Layout(next.screenWidth, next.screenHeight);
    // While the question is up just its two buttons act. A release elsewhere, or cancel, is
    // swallowed and leaves it open.
    if (SandboxAdScreen::Asking()) {
        if (released && Inside(l.keep, at)) SandboxAdScreen::KeepWatching();
        else if (released && Inside(l.quit, at)) SandboxAdScreen::ConfirmClose();
        return;
    }
    // The rectangles exist in the layout even when their buttons are not drawn, so each hit is
    // paired with the check that drew its button.
    if (cancel || (released && Inside(l.close, at) && SandboxAdScreen::CanClose()) ||
        (released && Inside(l.skip, at) && SandboxAdScreen::CanSkip()))
        SandboxAdScreen::Close();
}
