#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"

// The menu's way to the game services' screens: its buttons call these through the facade,
// which lives on the services root outside the gameplay scene.
class JGameServicesButtons : public Component {
public:
    void ShowLeaderboard();
    void ShowAchivements();

    static void Describe(Fields<JGameServicesButtons>& f);
};
