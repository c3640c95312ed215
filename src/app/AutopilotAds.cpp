#include "app/AutopilotAds.h"

#include "game/ZelvoGameController.h"
#include "platform/EngineStatics.h"
#include "platform/SandboxAdScreen.h"
#include "platform/Time.h"

ZELVO_RESET_WITH(&AutopilotAds::Reset);

namespace {
// Frames a page may go unlooked-at (the bot pauses between clicks) and still be the same visit.
constexpr int kSameVisitFrames = 60;
// How long the bot waits for an offer's button to become pressable.
constexpr int kOfferPatienceFrames = 150;
constexpr int kRepressFrames = 30;
}  // namespace

bool AutopilotAds::Offer(const GameObject* page) {
    Seen& s = offers_[page];
    if (Time::frameCount - s.lastFrame > kSameVisitFrames) {
        s.offered = false;
        s.tookFrame = -1000;
        s.firstFrame = Time::frameCount;
    }
    s.lastFrame = Time::frameCount;
    // A press that brought no video (the button still settling in) is tried again now and then.
    const bool pressAgain = Time::frameCount - s.tookFrame >= kRepressFrames;
    return (!s.offered || pressAgain) && Time::frameCount - s.firstFrame <= kOfferPatienceFrames;
}

void AutopilotAds::Took(const GameObject* page) {
    Seen& s = offers_[page];
    s.offered = true;
    s.tookFrame = Time::frameCount;
}

bool AutopilotAds::Waiting(const GameObject* page) const {
    const auto it = offers_.find(page);
    return it != offers_.end() && Time::frameCount - it->second.tookFrame <= kOfferPatienceFrames;
}

void AutopilotAds::Watch(double seconds) {
    if (!SandboxAdScreen::IsUp()) return;
    SandboxAdScreen::Advance(seconds);
    const SandboxAd& ad = SandboxAdScreen::Current();
    if (ad.kind == SandboxAdKind::Rewarded) {
        if (!SandboxAdScreen::Finished()) return;
        // The reward goes to what the game asked for before it requested the video.
        const ZelvoGameController* game = ZelvoGameController::instance.Get();
        ++payouts_[game && !game->rewardType.empty() ? game->rewardType : "none"];
        SandboxAdScreen::Close();
        return;
    }
    if (SandboxAdScreen::CanSkip() || SandboxAdScreen::CanClose()) SandboxAdScreen::Close();
}

void AutopilotAds::Fill(RunReport& report) {
    for (const SandboxAdScreen::Shown& s : SandboxAdScreen::shown)
        ++report.adsShown[std::string(ToString(s.kind))][s.network];
    report.videoPayouts = payouts_;
    const auto it = payouts_.find("ContinueGame");
    report.continuesByVideo = it == payouts_.end() ? 0 : it->second;
}
