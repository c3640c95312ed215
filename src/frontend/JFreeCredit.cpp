#include "frontend/JFreeCredit.h"

ZELVO_COMPONENT(JFreeCredit);

void JFreeCredit::Awake() { instance = this; }

// The page's offers and its subscription event arrive with the free-credit page.
void JFreeCredit::SubscribeSuccessfully() {}
