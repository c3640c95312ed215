#pragma once
#include "frontend/ePopUpType.h"
#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

// One page of the pop-up panel and the type that shows it.
struct PopUpContenttData {
    ePopUpType popUpType = ePopUpType::insufficientCoins;
    Ref<GameObject> page;

    static void Describe(Fields<PopUpContenttData>& f);
};
