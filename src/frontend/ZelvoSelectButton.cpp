#include "frontend/ZelvoSelectButton.h"

#include "platform/EventSystem.h"

ZELVO_COMPONENT(ZelvoSelectButton);

// The engine's UI input system always exists, so only the button can be missing.
void ZelvoSelectButton::OnEnable() {
    if (selectedButton) EventSystem::SetSelectedGameObject(selectedButton.Get());
}
