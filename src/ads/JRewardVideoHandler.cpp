/*
 * Searches each AppLovin event text for known markers and calls the shared payout for those that
 * earn a reward.
 */
#include "ads/JRewardVideoHandler.h"

#include "platform/FieldCodecs.h"
#include "services/JAllCalls.h"

ZELVO_COMPONENT(JRewardVideoHandler);

void JRewardVideoHandler::Describe(Fields<JRewardVideoHandler>& f) {
    f.message("onAppLovinEventReceived", &JRewardVideoHandler::onAppLovinEventReceived);
}

void JRewardVideoHandler::Awake() { instance = this; }

void JRewardVideoHandler::onAppLovinEventReceived(const std::string& ev) {
    const auto has = [&](const char* text) { return ev.find(text) != std::string::npos; };
    // The order matters: "REWARDAPPROVEDINFO" also contains "REWARDAPPROVED".
    if (has("REWARDAPPROVEDINFO")) {
        JAllCalls::CallBackVideo();
        return;
    }
    // Tested before the paying markers, so a text holding one of these pays nothing even if it
    // also holds REWARDAPPROVED.
    if (has("LOADEDREWARDED") || has("LOADREWARDEDFAILED") || has("HIDDENREWARDED")) return;
    if (has("REWARDAPPROVED") || has("DISPLAYEDREWARDED")) JAllCalls::CallBackVideo();
}
