#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/LocalGameServices.h"
#include "platform/Ref.h"

// Leaderboard, achievements and the signed-in player of the platform's game services.
// The platform signs the local player in when this component starts; a successful sign-in
// pays the facade's one-time sign-in reward.
class JGameServices : public Component {
public:
    static inline Ref<JGameServices> instance;

    // A sign-in has been started once.
    bool isInitialize = false;

    void Awake() override;
    void Start() override;

    bool IsConnected();
    void SignIn();
    void SubmitScore(int _score);
    void UnlockAchivements(int Ach_Index);
    void ShowLeaderBoard();
    void ShowAchivements();
    void ProcessAuthentication(bool success);
    void ProcessLoadedAchievements(const std::vector<AchievementState>& achievements);
    void SignOut();
    void ResetAllAchivements();
    void ShowGPlus();
    void HideGplus();
    void SetGPlus(float x, float y);
    void Initialize();
    void SignInInteractivity();

    static void Describe(Fields<JGameServices>& f);
};
