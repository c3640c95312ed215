#pragma once
#include <string>

#include "app/RunReport.h"
#include "platform/Ref.h"

class Autopilot;
class GameObject;

// The autopilot's way through the front end, as a player's: it accepts the privacy page (a
// first launch only; later launches skip it), plays as guest, comes back from wherever the
// game sent it after a number of seconds of game time, and watches the front end for the
// report: the scenes entered with the game time of each load, the privacy acceptance and the
// toasts shown.
class AutopilotFrontEnd {
public:
    AutopilotFrontEnd(Autopilot& pilot, RunReport& report, double awaySeconds);

    // True when the front end took this frame's input.
    bool Drive();
    void Observe();

private:
    void NoteScene();

    Autopilot& pilot_;
    RunReport& report_;
    // Seconds of game time spent in another app before coming back.
    double awaySeconds_;
    // A root object of the scene last seen; unset once that scene is replaced.
    Ref<GameObject> sceneMarker_;
    int toastsSeen_ = 0;
    bool privacyShown_ = false;
};
