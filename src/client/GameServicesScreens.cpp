/*
 * Draws a leaderboard or achievements card over the dimmed game and takes the player's input while
 * that card is up. Which screen is open is kept by LocalGameServices, so nothing is stored here
 * between frames. Draw and HandleInput each ask for the open screen and work out the same Layout
 * from the size they are given, so a tap lands on what was drawn only if both sizes agree.
 * HandleInput has to run before the game reads the InputState, because it blanks the press and key
 * fields in place.
 */
#include "client/GameServicesScreens.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/UIRenderer.h"
#include "platform/Input.h"
#include "platform/LocalGameServices.h"

namespace {
// Used both as the number of scores asked for and as the divisor of the row height, so a full
// table fits the body.
constexpr int kRowsShown = 10;
const Color kCard{0.12f, 0.13f, 0.16f, 0.98f};
const Color kHeader{0.09f, 0.36f, 0.27f, 1};
const Color kRowShade{1, 1, 1, 0.04f};
const Color kText{0.95f, 0.96f, 0.98f, 1};
const Color kMuted{0.62f, 0.66f, 0.72f, 1};
const Color kGold{1.0f, 0.78f, 0.22f, 1};
const Color kSilver{0.78f, 0.80f, 0.84f, 1};
const Color kBronze{0.80f, 0.52f, 0.30f, 1};
const Color kLocked{0.30f, 0.32f, 0.37f, 1};

struct Layout {
    float unit = 1;
    UIRect card, header, close, body;
};

// One layout for drawing and for hit tests, in pixels from the bottom left.
Layout LayoutFor(int width, int height) {
    Layout l;
    // Sizes are written for a window 720 high and scale with its height, while the card is held to
    // 92% of either side. At 1280x720 the unit is 1 and the card is 900 by 640 at (190, 40); at
    // 720x1280 the unit is about 1.78 and the width is cut from 1600 to 662.
    l.unit = height / 720.0f;
    const float w = std::min(900 * l.unit, width * 0.92f), h = std::min(640 * l.unit, height * 0.92f);
    l.card = {(width - w) * 0.5f, (height - h) * 0.5f, w, h};
    const float headerH = 88 * l.unit;
    // Y grows upwards, so the header is measured down from the card's top edge: 40 + 640 - 88 =
    // 592 at 1280x720.
    l.header = {l.card.x, l.card.y + h - headerH, w, headerH};
    const float c = 48 * l.unit;
    l.close = {l.card.x + w - c - 20 * l.unit, l.header.y + (headerH - c) * 0.5f, c, c};
    // The 40 units taken off the height are 24 below the body and 16 between it and the header.
    l.body = {l.card.x + 28 * l.unit, l.card.y + 24 * l.unit, w - 56 * l.unit, h - headerH - 40 * l.unit};
    return l;
}

// Font sizes are whole pixels and halves round up: 17 at a unit of 1.5 is 25.5, which gives 26.
int Px(float size, float unit) { return static_cast<int>(std::lround(size * unit)); }

// Dates as the player reads them: no seconds.
std::string ShortDate(const LocalDateTime& t) {
    const std::string full = FormatDateTime(t);
    // Cuts the last three characters, so it depends on FormatDateTime ending in a colon and
    // two-digit seconds.
    return full.substr(0, full.size() - 3);
}

void Header(UIRenderer& ui, const Layout& l, const std::string& icon, const std::string& title,
            const std::string& subtitle) {
    const float u = l.unit;
    ui.Panel(l.header, kHeader, 22 * u);
    // Square off the header's lower corners where it meets the card's body.
    ui.Panel({l.header.x, l.header.y, l.header.width, l.header.height * 0.5f}, kHeader, 0);
    const float badge = 56 * u;
    const UIRect badgeRect{l.header.x + 24 * u, l.header.y + (l.header.height - badge) * 0.5f, badge, badge};
    ui.Panel(badgeRect, {1, 1, 1, 0.14f}, badge * 0.5f);
    ui.DrawSymbol(icon, {badgeRect.x + 12 * u, badgeRect.y + 12 * u, badge - 24 * u, badge - 24 * u}, kGold);
    const float textX = badgeRect.x + badge + 18 * u, textW = l.close.x - textX - 12 * u;
    // Title and subtitle are anchored to the header's middle line and grow away from it, the title
    // upwards and the subtitle downwards from 2 units below.
    ui.Label(title, Px(30, u), true, TextAnchor::LowerLeft, {textX, l.header.y + l.header.height * 0.5f, textW, 36 * u},
             kText);
    ui.Label(subtitle, Px(18, u), false, TextAnchor::UpperLeft,
             {textX, l.header.y + l.header.height * 0.5f - 28 * u, textW, 26 * u}, {0.82f, 0.92f, 0.88f, 1});
    ui.Panel(l.close, {0, 0, 0, 0.22f}, l.close.width * 0.5f);
    ui.DrawSymbol("close", {l.close.x + 14 * u, l.close.y + 14 * u, l.close.width - 28 * u, l.close.height - 28 * u}, kText);
}

void Message(UIRenderer& ui, const Layout& l, const std::string& title, const std::string& hint) {
    const float u = l.unit;
    // The three boxes are stacked around the body's middle without touching: the symbol from 24 to
    // 96 units above it, the title from 20 above to 14 below, the hint from 20 to 50 below.
    const float mid = l.body.y + l.body.height * 0.5f;
    ui.DrawSymbol("trophy", {l.body.x, mid + 24 * u, l.body.width, 72 * u}, kLocked);
    ui.Label(title, Px(26, u), true, TextAnchor::MiddleCenter, {l.body.x, mid - 14 * u, l.body.width, 34 * u}, kText);
    ui.Label(hint, Px(19, u), false, TextAnchor::MiddleCenter, {l.body.x, mid - 50 * u, l.body.width, 30 * u}, kMuted);
}

void DrawLeaderboard(UIRenderer& ui, const Layout& l) {
    const float u = l.unit;
    const auto boards = LocalGameServices::Leaderboards();
    // Only the first board is shown. front() on an empty list is undefined, hence the check before
    // each use.
    const std::string id = boards.empty() ? std::string() : boards.front().id;
    const std::string name = boards.empty() ? std::string("Leaderboard") : boards.front().name;
    const bool signedIn = LocalGameServices::IsAuthenticated();
    // The two escaped bytes are a middle dot in UTF-8. The space after them also ends the escape,
    // which would otherwise swallow the "A" as a hex digit.
    Header(ui, l, "trophy", name, signedIn ? LocalGameServices::PlayerName() + "  \xC2\xB7  All time" : "Not signed in");

    const auto scores = LocalGameServices::BestScores(id, kRowsShown);
    // The table hangs on there being scores, not on being signed in; the sign-in state only picks
    // the message for an empty list.
    if (scores.empty()) {
        if (signedIn) Message(ui, l, "No scores yet", "Finish a run to post your first score");
        else Message(ui, l, "Not signed in", "Sign in to post your scores to the leaderboard");
        return;
    }
    const float colRank = l.body.x + 12 * u, colName = l.body.x + 90 * u;
    // colScore is the right edge of its column, as numbers line up on the right; the other three
    // are left edges.
    const float colScore = l.body.x + l.body.width * 0.56f, colDate = l.body.x + l.body.width * 0.70f;
    const float top = l.body.y + l.body.height;
    // With a body 512 high at unit 1, ten rows could take 47.8 each and are held to 46.
    const float headH = 34 * u, rowH = std::min(46 * u, (l.body.height - headH) / kRowsShown);
    const int small = Px(16, u);
    ui.Label("RANK", small, true, TextAnchor::MiddleLeft, {colRank, top - headH, 80 * u, headH}, kMuted);
    ui.Label("PLAYER", small, true, TextAnchor::MiddleLeft, {colName, top - headH, 200 * u, headH}, kMuted);
    ui.Label("SCORE", small, true, TextAnchor::MiddleRight, {colScore - 120 * u, top - headH, 120 * u, headH}, kMuted);
    ui.Label("DATE", small, true, TextAnchor::MiddleLeft, {colDate, top - headH, 240 * u, headH}, kMuted);
    for (size_t i = 0; i < scores.size(); ++i) {
        // y is the row's lower edge, so row 0 already lies one full row height below the headings.
        const float y = top - headH - rowH * static_cast<float>(i + 1);
        const UIRect row{l.body.x, y + 2 * u, l.body.width, rowH - 4 * u};
        if (i % 2 == 0) ui.Panel(row, kRowShade, 10 * u);
        const float dot = rowH - 14 * u;
        const UIRect rankDot{colRank, y + 7 * u, dot, dot};
        // Rank is just the position in the list, so the scores must come best first, and equal
        // scores still get different ranks.
        const Color medal = i == 0 ? kGold : i == 1 ? kSilver : i == 2 ? kBronze : Color{1, 1, 1, 0.08f};
        ui.Panel(rankDot, medal, dot * 0.5f);
        ui.Label(std::to_string(i + 1), Px(18, u), true, TextAnchor::MiddleCenter, rankDot,
                 i < 3 ? Color{0.1f, 0.1f, 0.12f, 1} : kText);
        ui.Label(LocalGameServices::PlayerName(), Px(20, u), i == 0, TextAnchor::MiddleLeft,
                 {colName, y, colScore - colName - 130 * u, rowH}, kText);
        ui.Label(std::to_string(scores[i].value), Px(22, u), true, TextAnchor::MiddleRight,
                 {colScore - 120 * u, y, 120 * u, rowH}, i == 0 ? kGold : kText);
        ui.Label(ShortDate(scores[i].date), Px(18, u), false, TextAnchor::MiddleLeft,
                 {colDate, y, l.body.x + l.body.width - colDate, rowH}, kMuted);
    }
}

void DrawAchievements(UIRenderer& ui, const Layout& l) {
    const float u = l.unit;
    const auto list = LocalGameServices::Achievements();
    const auto unlocked = std::count_if(list.begin(), list.end(), [](const auto& a) { return a.Completed(); });
    Header(ui, l, "star", "Achievements",
           std::to_string(unlocked) + " of " + std::to_string(list.size()) + " unlocked" +
               (LocalGameServices::IsAuthenticated() ? "" : "  \xC2\xB7  Not signed in"));
    // Leaving here also keeps the divisions by list.size() below away from zero.
    if (list.empty()) {
        Message(ui, l, "No achievements", "This game has none to earn yet");
        return;
    }
    const float top = l.body.y + l.body.height;
    // The overall progress bar under the header.
    const UIRect bar{l.body.x, top - 14 * u, l.body.width, 10 * u};
    ui.Panel(bar, {1, 1, 1, 0.08f}, 5 * u);
    // With 3 of 12 unlocked the gold part covers a quarter of the bar; with none it is skipped
    // rather than drawn with no width.
    if (unlocked > 0)
        ui.Panel({bar.x, bar.y, bar.width * static_cast<float>(unlocked) / static_cast<float>(list.size()), bar.height},
                 kGold, 5 * u);
    // All rows share what is left under the bar's 30 units, as nothing scrolls: from a body of
    // 512, five rows get the full 92 each and eight get 60.25.
    const float rowH = std::min(92 * u, (l.body.height - 30 * u) / static_cast<float>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const AchievementState& a = list[i];
        const float y = top - 30 * u - rowH * static_cast<float>(i + 1);
        const UIRect row{l.body.x, y + 4 * u, l.body.width, rowH - 8 * u};
        ui.Panel(row, a.Completed() ? Color{1.0f, 0.78f, 0.22f, 0.08f} : kRowShade, 14 * u);
        const float badge = row.height - 20 * u;
        const UIRect badgeRect{row.x + 14 * u, row.y + 10 * u, badge, badge};
        ui.Panel(badgeRect, a.Completed() ? kGold : kLocked, badge * 0.5f);
        ui.DrawSymbol(a.Completed() ? "trophy" : "lock",
                {badgeRect.x + badge * 0.22f, badgeRect.y + badge * 0.22f, badge * 0.56f, badge * 0.56f},
                a.Completed() ? Color{0.16f, 0.12f, 0.05f, 1} : Color{0.62f, 0.64f, 0.70f, 1});
        const float textX = badgeRect.x + badge + 18 * u, statusW = 230 * u;
        const float textW = row.x + row.width - statusW - textX;
        ui.Label(a.name, Px(22, u), true, TextAnchor::LowerLeft, {textX, row.y + row.height * 0.5f, textW, 30 * u},
                 a.Completed() ? kText : Color{0.80f, 0.82f, 0.86f, 1});
        ui.Label(a.description, Px(17, u), false, TextAnchor::UpperLeft,
                 {textX, row.y + row.height * 0.5f - 28 * u, textW, 26 * u}, kMuted);
        const UIRect status{row.x + row.width - statusW - 14 * u, row.y, statusW, row.height};
        if (a.Completed()) {
            ui.Label("Unlocked", Px(19, u), true, TextAnchor::LowerRight,
                     {status.x, status.y + status.height * 0.5f, status.width, 26 * u}, kGold);
            // Reading unlockedAt needs Completed() to be true only when the date is set.
            ui.Label(ShortDate(*a.unlockedAt), Px(16, u), false, TextAnchor::UpperRight,
                     {status.x, status.y + status.height * 0.5f - 24 * u, status.width, 22 * u}, kMuted);
        } else if (a.percentCompleted > 0) {
            // The cast drops the fraction, so 99.6 shows as 99% and does not look finished.
            ui.Label(std::to_string(static_cast<int>(a.percentCompleted)) + "%", Px(19, u), true,
                     TextAnchor::MiddleRight, status, kMuted);
        } else {
            ui.Label("Locked", Px(19, u), false, TextAnchor::MiddleRight, status, kMuted);
        }
    }
}
}  // namespace

void GameServicesScreens::Draw(UIRenderer& ui, int width, int height) {
    const auto screen = LocalGameServices::OpenScreen();
    if (screen == LocalGameServices::Screen::None) return;
    const Layout l = LayoutFor(width, height);
    // Later panels cover earlier ones, so the order is dimmed backdrop, shadow, card, contents.
    // The shadow is the card's own shape moved 6 units down.
    ui.Panel({0, 0, static_cast<float>(width), static_cast<float>(height)}, {0.02f, 0.03f, 0.05f, 0.72f}, 0);
    ui.Panel({l.card.x, l.card.y - 6 * l.unit, l.card.width, l.card.height}, {0, 0, 0, 0.35f}, 22 * l.unit);
    ui.Panel(l.card, kCard, 22 * l.unit);
    if (screen == LocalGameServices::Screen::Leaderboard) DrawLeaderboard(ui, l);
    else DrawAchievements(ui, l);
}

void GameServicesScreens::HandleInput(InputState& next) {
    if (LocalGameServices::OpenScreen() == LocalGameServices::Screen::None) return;
    // These are copied first because the lines below wipe the fields they come from.
    const bool released = next.pointerReleased, keyed = next.cancelPressed || next.submitPressed;
    const Vector2 at = next.pointerPosition;
    next.pointerHeld = next.pointerPressed = next.pointerReleased = false;
    next.submitHeld = next.submitPressed = next.cancelHeld = next.cancelPressed = false;
    next.horizontal = 0;
    const Layout l = LayoutFor(next.screenWidth, next.screenHeight);
    // The close button, a tap beside the card or the back key, as on a phone.
    if (keyed || (released && (l.close.Contains(at) || !l.card.Contains(at)))) LocalGameServices::CloseUI();
}
