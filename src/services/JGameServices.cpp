#include "services/JGameServices.h"

ZELVO_COMPONENT(JGameServices);

void JGameServices::Awake() { instance = this; }

// No game-services platform is attached yet: nobody is ever signed in.
bool JGameServices::IsConnected() { return false; }
void JGameServices::SignIn() {}
void JGameServices::SubmitScore(int) {}
void JGameServices::UnlockAchivements(int) {}
void JGameServices::ShowLeaderBoard() {}
void JGameServices::ShowAchivements() {}
void JGameServices::SignOut() {}
void JGameServices::ResetAllAchivements() {}
void JGameServices::ShowGPlus() {}
void JGameServices::HideGplus() {}
void JGameServices::SetGPlus(float, float) {}
