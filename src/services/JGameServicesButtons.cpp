/*
 * Forwards two menu actions to the static facade, so the buttons need no reference to the game
 * services component; Describe registers both under the names scenes use.
 */
#include "services/JGameServicesButtons.h"

#include "platform/FieldCodecs.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(JGameServicesButtons);

void JGameServicesButtons::Describe(Fields<JGameServicesButtons>& f) {
    f.message("ShowLeaderboard", &JGameServicesButtons::ShowLeaderboard)
        .message("ShowAchivements", &JGameServicesButtons::ShowAchivements);
}

void JGameServicesButtons::ShowLeaderboard() { JAllCalls::ShowLeaderboard(); }

void JGameServicesButtons::ShowAchivements() { JAllCalls::ShowAchivements(); }
