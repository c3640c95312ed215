#pragma once

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class RectTransform;

// The first scene's component: keeps the services root alive for the whole process and moves
// on to the sign-in scene after a fixed wait.
class SplashLoader : public Component {
public:
    // Splash background, stretched over the whole screen.
    Ref<RectTransform> bg;
    // Root of the services and ads objects.
    Ref<GameObject> adsParents;

    void Start() override;

    static void Describe(Fields<SplashLoader>& f);

private:
    Routine LoadSignIn();
};
