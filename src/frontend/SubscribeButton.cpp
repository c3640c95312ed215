/*
 * Sends a click to the facade's channel offer and disables the button once the subscription is
 * confirmed. Start handles a channel that already counts as subscribed, while the OnSubscribed
 * event, listened to between OnEnable and OnDisable, handles a later confirmation.
 */
#include "frontend/SubscribeButton.h"

#include "frontend/JFreeCredit.h"
#include "platform/Button.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(SubscribeButton);

void SubscribeButton::Describe(Fields<SubscribeButton>& f) {
    f.message("SubscribeNow", &SubscribeButton::SubscribeNow).message("OnSubscribed", &SubscribeButton::OnSubscribed);
}

void SubscribeButton::Start() {
    Button* button = GetComponent<Button>();
    if (!button) return;
    button->AddListener([self = Ref<SubscribeButton>(this)] {
        if (self) self->SubscribeNow();
    });
    // The event is not repeated for a subscription made earlier, so the state has to be read here.
    if (JAllCalls::instance && JAllCalls::IsSubscribeChannel()) button->interactable = false;
}

void SubscribeButton::OnEnable() {
    Log("Subscribed Event Added");
    listener_ = JFreeCredit::OnSubscribed.Add([self = Ref<SubscribeButton>(this)] {
        if (self) self->OnSubscribed();
    });
}

void SubscribeButton::OnDisable() {
    Log("Subscribed Event Removed");
    // The event is static and outlives this component, so the id from Add is needed to take the
    // listener out.
    JFreeCredit::OnSubscribed.Remove(listener_);
    listener_ = 0;
}

void SubscribeButton::OnSubscribed() {
    if (Button* button = GetComponent<Button>()) button->interactable = false;
}

void SubscribeButton::SubscribeNow() { JAllCalls::OnYoutubeSubscribeClick(); }
