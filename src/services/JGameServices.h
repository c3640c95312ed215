#pragma once

#include "platform/Component.h"
#include "platform/Fields.h"
#include "platform/Ref.h"

// Leaderboard, achievements and the signed-in player of the platform's game services.
class JGameServices : public Component {
public:
    static inline Ref<JGameServices> instance;

    // A sign-in has been started once.
    bool isInitialize = false;

    void Awake() override;

    bool IsConnected();
    void SignIn();
    void SubmitScore(int _score);
    void UnlockAchivements(int Ach_Index);
    void ShowLeaderBoard();
    void ShowAchivements();
    void SignOut();
    void ResetAllAchivements();
    void ShowGPlus();
    void HideGplus();
    void SetGPlus(float x, float y);

    static void Describe(Fields<JGameServices>& f) {
        f.message("SignIn", &JGameServices::SignIn)
            .message("SubmitScore", &JGameServices::SubmitScore)
            .message("UnlockAchivements", &JGameServices::UnlockAchivements)
            .message("ShowLeaderBoard", &JGameServices::ShowLeaderBoard)
            .message("ShowAchivements", &JGameServices::ShowAchivements)
            .message("SignOut", &JGameServices::SignOut)
            .message("ResetAllAchivements", &JGameServices::ResetAllAchivements)
            .message("ShowGPlus", &JGameServices::ShowGPlus)
            .message("HideGplus", &JGameServices::HideGplus);
    }
};
