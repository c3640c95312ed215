#include "frontend/ZelvoSelectButton.h"

#include "platform/EventSystem.h"
#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(ZelvoSelectButton);

void ZelvoSelectButton::Describe(Fields<ZelvoSelectButton>& f) {
    f.field("selectedButton", &ZelvoSelectButton::selectedButton);
}

// The engine's UI input system always exists, so only the button can be missing.
void ZelvoSelectButton::OnEnable() {
    if (selectedButton) EventSystem::SetSelectedGameObject(selectedButton.Get());
}
