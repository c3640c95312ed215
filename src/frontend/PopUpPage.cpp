#include "frontend/PopUpPage.h"

ZELVO_COMPONENT(PopUpPage);

void PopUpPage::Awake() { instance = this; }
void PopUpPage::ShowPopUp(ePopUpType) {}
void PopUpPage::ButtonReview() {}
