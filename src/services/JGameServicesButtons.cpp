#include "services/JGameServicesButtons.h"

#include "services/JAllCalls.h"

ZELVO_COMPONENT(JGameServicesButtons);

void JGameServicesButtons::ShowLeaderboard() { JAllCalls::ShowLeaderboard(); }

void JGameServicesButtons::ShowAchivements() { JAllCalls::ShowAchivements(); }
