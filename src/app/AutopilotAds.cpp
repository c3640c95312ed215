#include "app/AutopilotAds.h"

#include "game/ZelvoGameController.h"
#include "platform/EngineStatics.h"
#include "platform/SandboxAdScreen.h"
#include "platform/Time.h"

ZELVO_RESET_WITH(&AutopilotAds::Reset);

namespace {
// Frames a page may go unlooked-at (the bot pauses between clicks) and still be the same visit.
constexpr int kSameVisitFrames = 60;
}  // namespace

bool AutopilotAds::Offer(const GameObject* page) {
    Seen& s = offers_[page];
    if (Time::frameCount - s.lastFrame > kSameVisitFrames) s.offered = false;
    s.lastFrame = Time::frameCount;
    if (s.offered) return false;
    s.offered = true;
    return true;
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
