/*
 * Maps the offer name set in a scene to a static JAllCalls operation and runs it on a click. Start
 * checks the name and hooks the button to Take, which looks the name up again and calls the
 * operation it finds.
 */
#include "frontend/OfferButton.h"

#include <array>
#include <utility>

#include "platform/Button.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/Ref.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(OfferButton);

void OfferButton::Describe(Fields<OfferButton>& f) {
    f.field("offer", &OfferButton::offer).message("Take", &OfferButton::Take);
}

namespace {
constexpr std::array<std::pair<const char*, void (*)()>, 9> kOffers{{
    {"WhatsAppGroupShareToGetCoins", &JAllCalls::WhatsAppGroupShareToGetCoins},
    {"WhatsAppNormalShareToGetCoins", &JAllCalls::WhatsAppNormalShareToGetCoins},
    {"OnYoutubeSubscribeClick", &JAllCalls::OnYoutubeSubscribeClick},
    {"ShowFreeCredit", &JAllCalls::ShowFreeCredit},
    {"LikeFBPage", &JAllCalls::LikeFBPage},
    {"OnRate", &JAllCalls::OnRate},
    {"Share", &JAllCalls::Share},
    {"SignInGoogle", &JAllCalls::SignInGoogle},
    {"SignInFacebook", &JAllCalls::SignInFacebook},
}};

// Exact, case-sensitive match against the table; null means unknown, which IsKnown and Take both
// rely on.
void (*Find(const std::string& name))() {
    for (const auto& [known, op] : kOffers)
        if (name == known) return op;
    return nullptr;
}
}  // namespace

bool OfferButton::IsKnown(const std::string& name) { return Find(name) != nullptr; }

void OfferButton::Start() {
    // Reports a wrong name when the page starts instead of at the first click; the listener is
    // still added.
    if (!IsKnown(offer)) LogError("OfferButton: no facade operation \"" + offer + "\"");
    Button* button = GetComponent<Button>();
    if (!button) return;
    // The Ref lets the listener notice that this component is gone and do nothing.
    button->AddListener([self = Ref<OfferButton>(this)] {
        if (self) self->Take();
    });
}

void OfferButton::Take() {
    void (*op)() = Find(offer);
    if (!op) {
        LogError("OfferButton: no facade operation \"" + offer + "\"");
        return;
    }
    op();
}
