/*
 * Handles the back button: an open overlay page is closed; otherwise, with the menu present, an
 * exit page is offered. Without a JAdsHandler beside it the key does nothing.
 */
#include "promo/PromoBackKey.h"

#include "ads/JAdsHandler.h"
#include "platform/Application.h"
#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

ZELVO_COMPONENT(PromoBackKey);

void PromoBackKey::Describe(Fields<PromoBackKey>& f) {
    f.field("backButton", &PromoBackKey::backButton).field("menuPath", &PromoBackKey::menuPath)
     .message("Quit", &PromoBackKey::Quit);
}

void PromoBackKey::Update() {
    if (!Input::GetButtonDown(backButton)) return;
    JAdsHandler* overlay = GetComponent<JAdsHandler>();
    if (!overlay) return;
    if (overlay->isShowing) {
        overlay->HideAll();
        return;
    }
    if (!GameObject::Find(menuPath)) return;
    // The one-game page first, the four-game page the next time.
    if (presses++ % 2 == 0) {
        // Presses 0, 2 and 4 start with this page; if it does not show, the other is tried.
        overlay->ShowExitPage();
        if (!overlay->isShowing) overlay->ShowExitPage2();
    } else {
        overlay->ShowExitPage2();
        if (!overlay->isShowing) overlay->ShowExitPage();
    }
}

void PromoBackKey::Quit() { Application::Quit(); }
