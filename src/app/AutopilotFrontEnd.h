#pragma once
#include <string>

#include "app/RunReport.h"
#include "platform/Ref.h"

class Autopilot;
class Button;
class GameObject;
class ZelvoGameController;

// The autopilot's way through the front end, as a player's: it accepts the privacy page (a
// first launch only; later launches skip it), plays as guest, answers the rating sheet, and
// comes back from wherever the game sent it after a number of seconds of game time. With
// offers on it takes the free-credit offers before its first run, the shares of the settings
// page and then the subscribe and video offers of the free-credit page: it leaves for the
// share sheet or the link, stays away, and returns. It watches the front end for the
// report: the scenes entered with the game time of each load, the privacy acceptance, the
// reviews and their outcome, the free credit each offer paid and the toasts shown.
class AutopilotFrontEnd {
public:
    // awaySeconds < 0: no offers are taken; the bot still comes back from links at once.
    AutopilotFrontEnd(Autopilot& pilot, RunReport& report, double awaySeconds);

    // True when the front end took this frame's input.
    bool Drive();
    // Reads the frame after it; `coins` is the balance now.
    void Observe(int coins);

private:
    bool TakeOffers(ZelvoGameController& game);
    // Presses the menu control that opens a page; false while something covers the menu.
    bool OpenFromMenu(ZelvoGameController& game, const char* control);
    void NoteScene();
    void NoteReviews();
    void NoteFreeCredit(int coins);

    Autopilot& pilot_;
    RunReport& report_;
    // Seconds of game time spent in another app before coming back.
    double awaySeconds_;
    // A root object of the scene last seen; unset once that scene is replaced.
    Ref<GameObject> sceneMarker_;
    int toastsSeen_ = 0;
    bool privacyShown_ = false;
    // Offers tried in this session, in the order the pages list them.
    int offerTries_ = 0;
    bool offersDone_ = false;
    double sheetSince_ = -1;
    int requestsSeen_ = 0, failuresSeen_ = 0, answersSeen_ = 0;
    // The offer the player is away for, and the balance before the return.
    std::string pendingOffer_;
    bool wasAway_ = false;
    int coinsBefore_ = 0;
};
