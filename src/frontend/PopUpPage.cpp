/*
 * Switches the shared panel on and leaves visible just the pages whose type was asked for; its
 * review button goes to the facade's rating operation.
 */
#include "frontend/PopUpPage.h"

#include "platform/FieldCodecs.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(PopUpPage);

void PopUpPage::Describe(Fields<PopUpPage>& f) {
    f.field("popUp", &PopUpPage::popUp).field("panel", &PopUpPage::panel)
     .message("ShowPopUp", &PopUpPage::ShowPopUp).message("ButtonReview", &PopUpPage::ButtonReview);
}

void PopUpPage::Awake() { instance = this; }

void PopUpPage::ShowPopUp(ePopUpType popUpTyp) {
    if (panel) panel->SetActive(true);
    // Hiding everything before showing matters when one page is listed under two types: in a
    // single pass, a later entry could hide it again.
    for (const PopUpContenttData& entry : popUp)
        if (entry.page) entry.page->SetActive(false);
    // Several pages may share a type; all of them show.
    for (const PopUpContenttData& entry : popUp)
        if (entry.page && entry.popUpType == popUpTyp) entry.page->SetActive(true);
}

void PopUpPage::ButtonReview() { JAllCalls::OnRate(); }
