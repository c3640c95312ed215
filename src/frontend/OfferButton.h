#pragma once
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"

// A button of a scene page that starts one of the facade's offers or services, which live in
// the services root where scene files cannot point: "WhatsAppGroupShareToGetCoins",
// "WhatsAppNormalShareToGetCoins", "OnYoutubeSubscribeClick", "ShowFreeCredit", "LikeFBPage",
// "OnRate", "Share", "SignInGoogle" or "SignInFacebook".
class OfferButton : public Component {
public:
    std::string offer;

    void Start() override;
    // Starts the offer; an unknown name logs an error and does nothing.
    void Take();

    static bool IsKnown(const std::string& name);

    static void Describe(Fields<OfferButton>& f);
};
