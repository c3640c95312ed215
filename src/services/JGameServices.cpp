/*
 * Passes scores, achievements and their screens to the platform's local game services. Start asks
 * for authentication, and the answer arrives in ProcessAuthentication, which on success logs the
 * loaded achievements and then tells the facade. Scores and unlocks are dropped without a message
 * while the player is not authenticated, and nothing is queued for later. The two screen calls are
 * forwarded without that check.
 */
#include "services/JGameServices.h"

#include <cstdint>
#include <string>

#include "ads/JAds.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(JGameServices);

void JGameServices::Describe(Fields<JGameServices>& f) {
    f.message("SignIn", &JGameServices::SignIn)
        .message("SubmitScore", &JGameServices::SubmitScore)
        .message("UnlockAchivements", &JGameServices::UnlockAchivements)
        .message("ShowLeaderBoard", &JGameServices::ShowLeaderBoard)
        .message("ShowAchivements", &JGameServices::ShowAchivements)
        .message("SignOut", &JGameServices::SignOut)
        .message("ResetAllAchivements", &JGameServices::ResetAllAchivements)
        .message("ShowGPlus", &JGameServices::ShowGPlus)
        .message("HideGplus", &JGameServices::HideGplus)
        .message("Initialize", &JGameServices::Initialize)
        .message("SignInInteractivity", &JGameServices::SignInInteractivity);
}

void JGameServices::Awake() { instance = this; }

// The phone's game services sign the player in on their own as the game comes up.
void JGameServices::Start() {
    LocalGameServices::Authenticate(*this, [this](bool success) { ProcessAuthentication(success); });
}

bool JGameServices::IsConnected() { return LocalGameServices::IsAuthenticated(); }

void JGameServices::SignIn() {
    if (isInitialize) return;
    // The delayed second run finds the flag set and ends; a sign-in starts once per component.
    isInitialize = true;
    // The flag has to be set before this call, since the delayed run enters the same method and
    // would otherwise schedule itself again every second.
    Invoke("SignIn", 1);
}

void JGameServices::SubmitScore(int _score) {
    if (!IsConnected()) return;
    LocalGameServices::ReportScore(static_cast<int64_t>(_score), JAds::googleLeaderBoardAndroidID);
}

void JGameServices::UnlockAchivements(int Ach_Index) {
    if (!IsConnected()) return;
    // The negative test comes before the cast to size_t, where -1 would turn into a huge index.
    // With five ids configured, 0 to 4 pass and 5 is ignored.
    if (Ach_Index < 0 || Ach_Index >= static_cast<int>(JAds::googleAchievementIDs.size())) return;
    // Progress is a percentage, so 100.0 reports the achievement as complete in one step.
    LocalGameServices::ReportProgress(JAds::googleAchievementIDs[static_cast<size_t>(Ach_Index)], 100.0);
}

void JGameServices::ShowLeaderBoard() { LocalGameServices::ShowLeaderboardUI(); }

void JGameServices::ShowAchivements() { LocalGameServices::ShowAchievementsUI(); }

void JGameServices::ProcessAuthentication(bool success) {
    if (!success) {
        Log("Failed to authenticate");
        return;
    }
    Log("Authenticated, checking achievements");
    ProcessLoadedAchievements(LocalGameServices::LoadAchievements());
    // Runs after every successful authentication, even when the achievement list came back empty,
    // because that case only ends the logging.
    JAllCalls::CallBackSignInGoogle();
}

void JGameServices::ProcessLoadedAchievements(const std::vector<AchievementState>& achievements) {
    if (achievements.empty()) {
        Log("Error: no achievements found");
        return;
    }
    Log("Got " + std::to_string(achievements.size()) + " achievements");
}

void JGameServices::SignOut() {}
void JGameServices::ResetAllAchivements() {}
void JGameServices::ShowGPlus() {}
void JGameServices::HideGplus() {}
void JGameServices::SetGPlus(float, float) {}
void JGameServices::Initialize() {}
void JGameServices::SignInInteractivity() {}
