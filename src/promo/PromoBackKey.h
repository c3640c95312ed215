#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

// The phone's back key on the overlay: in the menu it offers the exit pages, turn about;
// over an open promo page it closes the page.
class PromoBackKey : public Component {
public:
    std::string backButton = "Cancel";
    // Where the menu is; the exit pages are offered only while it is up.
    std::string menuPath = "/Canvas/Menu";
    int presses = 0;

    void Update() override;
    // The exit pages' quit button.
    void Quit();

    static void Describe(Fields<PromoBackKey>& f);
};
