#pragma once
#include <vector>

#include "frontend/PopUpContenttData.h"
#include "frontend/ePopUpType.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// Shows one kind of message page inside the shared pop-up panel.
class PopUpPage : public Component {
public:
    static inline Ref<PopUpPage> instance;

    std::vector<PopUpContenttData> popUp;
    Ref<GameObject> panel;

    void Awake() override;

    // Shows the panel with every page of that type and hides the others.
    void ShowPopUp(ePopUpType popUpTyp);
    void ButtonReview();

    static void Describe(Fields<PopUpPage>& f);
};
