/*
 * Draws the current notification as a panel at the top of the window, working out its position and
 * opacity afresh from the notification's age, so the view keeps no state between frames. Heights
 * count up from the bottom of the window. Without a current notification it draws nothing.
 */
#include "client/NotificationBannerView.h"

#include <algorithm>
#include <cmath>

#include "client/UIRenderer.h"
#include "platform/NotificationBanner.h"

namespace {
constexpr float kSlideSeconds = 0.25f;
constexpr float kFadeSeconds = 0.4f;

// Reward reminders in gold, everything else in the game's blue.
Color AccentOf(const std::string& channel) {
    if (channel == "game_reward") return {1.0f, 0.76f, 0.18f, 1};
    return {0.25f, 0.62f, 1.0f, 1};
}
}  // namespace

void NotificationBannerView::Draw(UIRenderer& ui, int width, int height) {
    const auto entry = NotificationBanner::Current();
    if (!entry) return;
    const float age = NotificationBanner::Age();
    const float slide = std::clamp(age / kSlideSeconds, 0.0f, 1.0f);
    // Stays at 1 until the last kFadeSeconds of the banner's life, then falls to 0; every colour's
    // alpha carries it.
    const float fade = std::clamp((NotificationBanner::kSeconds - age) / kFadeSeconds, 0.0f, 1.0f);
    // Sizes are given for a window 720 high: at 1080 a unit is 1.5 pixels and the panel 168 high.
    const float unit = height / 720.0f;
    const float w = std::min(760 * unit, width * 0.94f), h = 112 * unit;
    // Fast at first, then slowing: halfway through the slide the panel has covered 0.75 of its
    // way.
    const float eased = 1 - (1 - slide) * (1 - slide);
    const float y = height - 18 * unit - h * eased;
    const UIRect panel{(width - w) * 0.5f, y, w, h};

    ui.Panel({panel.x, panel.y - 3 * unit, w, h}, {0, 0, 0, 0.28f * fade}, 18 * unit);
    ui.Panel(panel, {0.14f, 0.15f, 0.19f, 0.95f * fade}, 18 * unit);
    Color accent = AccentOf(entry->notification.group);
    accent.a = fade;
    const float pad = 22 * unit, icon = 44 * unit;
    ui.Panel({panel.x + pad, panel.y + h - pad - icon, icon, icon}, accent, 12 * unit);
    ui.Label("Z", static_cast<int>(std::lround(28 * unit)), true, TextAnchor::MiddleCenter,
             {panel.x + pad, panel.y + h - pad - icon, icon, icon}, {0.08f, 0.08f, 0.1f, fade});

    // Three pads are taken off: left of the icon, between icon and text, and right of the text.
    const float textX = panel.x + pad * 2 + icon, textW = w - pad * 3 - icon;
    const float line = 24 * unit;
    Color muted{0.66f, 0.70f, 0.78f, fade};
    ui.Label("Zelvo Pursuit  \xC2\xB7  " + entry->notification.group, static_cast<int>(std::lround(16 * unit)), false,
             TextAnchor::MiddleLeft, {textX, panel.y + h - pad - line * 0.8f, textW, line * 0.8f}, muted);
    ui.Label("now", static_cast<int>(std::lround(16 * unit)), false, TextAnchor::MiddleRight,
             {textX, panel.y + h - pad - line * 0.8f, textW, line * 0.8f}, muted);
    ui.Label(entry->notification.title, static_cast<int>(std::lround(24 * unit)), true, TextAnchor::MiddleLeft,
             {textX, panel.y + h - pad - line * 1.9f, textW, line}, {1, 1, 1, fade});
    // The body gets what is left under the title: 112 - 11 - 48 - 22 = 31 units.
    ui.Label(entry->notification.body, static_cast<int>(std::lround(19 * unit)), false, TextAnchor::UpperLeft,
             {textX, panel.y + pad * 0.5f, textW, h - pad * 0.5f - line * 2.0f - pad}, {0.86f, 0.88f, 0.92f, fade});
}
