#pragma once
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// Gives a button the keyboard and gamepad focus whenever its page is shown.
class ZelvoSelectButton : public Component {
public:
    Ref<GameObject> selectedButton;

    void OnEnable() override;

    static void Describe(Fields<ZelvoSelectButton>& f);
};
