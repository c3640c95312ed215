/*
 * Runs the one full-screen ad on its own clock and decides when it may be closed or skipped. Put
 * starts it, Advance moves the clock, and Close or ConfirmClose ends it through TakeDown, which
 * records the outcome. Listener calls are not made here but queued with SandboxAdNetwork::Post,
 * and focus is left in Put and returned in TakeDown.
 */
#include "platform/SandboxAdScreen.h"

#include "platform/AppFocus.h"
#include "platform/SandboxAdSettings.h"

namespace {
// Clock steps of 1/60 s add up to a hair under whole seconds.
constexpr double kSlack = 1e-6;
}  // namespace

// An interstitial counts its close delay as its length, so Finished works for it as for the
// videos.
double SandboxAdScreen::Duration() {
    if (!current_) return 0;
    switch (current_->kind) {
        case SandboxAdKind::SkipVideo: return SandboxAdSettings::videoSeconds;
        case SandboxAdKind::Rewarded: return SandboxAdSettings::rewardedSeconds;
        default: return SandboxAdSettings::interstitialCloseAfter;
    }
}

bool SandboxAdScreen::Finished() { return current_ && elapsed_ + kSlack >= Duration(); }

bool SandboxAdScreen::CanClose() {
    if (!current_) return false;
    return current_->kind == SandboxAdKind::Rewarded || Finished();
}

bool SandboxAdScreen::CanSkip() {
    return current_ && current_->kind == SandboxAdKind::SkipVideo && !Finished() &&
           elapsed_ + kSlack >= SandboxAdSettings::videoSkipAfter;
}

void SandboxAdScreen::Advance(double seconds) {
    if (!current_ || asking_) return;
    elapsed_ += seconds;
    const bool video = current_->kind == SandboxAdKind::SkipVideo || current_->kind == SandboxAdKind::Rewarded;
    if (video && !completedSent_ && Finished()) {
        completedSent_ = true;
        SandboxAd* ad = current_.get();
        SandboxAdNetwork::Post(current_, [ad] { if (ad->listener.onCompleted) ad->listener.onCompleted(); });
    }
}

// On an unfinished rewarded video the first press only raises the question, which stops the clock
// in Advance; a second press while it is up closes the ad.
void SandboxAdScreen::Close() {
    if (!current_ || !(CanClose() || CanSkip())) return;
    if (current_->kind == SandboxAdKind::Rewarded && !Finished() && !asking_) {
        asking_ = true;
        return;
    }
    TakeDown();
}

void SandboxAdScreen::ConfirmClose() {
    if (current_) TakeDown();
}

void SandboxAdScreen::ShowBanner(const SandboxAdHandle& ad) {
    banner_ = ad;
    bannerVisible_ = true;
}

void SandboxAdScreen::Put(const SandboxAdHandle& ad) {
    current_ = ad;
    elapsed_ = 0;
    asking_ = false;
    completedSent_ = false;
    shown.push_back({ad->network, ad->kind, false});
    AppFocus::Leave(AppFocus::Away::Ad);
}

// `finished` has to be worked out while current_ is still set. A rewarded video of 20 seconds
// closed at 12 gives false, and an interstitial gives false however long it ran.
void SandboxAdScreen::TakeDown() {
    const bool finished = Finished() && current_->kind != SandboxAdKind::Interstitial;
    SandboxAdHandle ad = current_;
    ad->state = SandboxAd::State::Closed;
    if (!shown.empty()) shown.back().finished = finished;
    current_ = nullptr;
    asking_ = false;
    SandboxAdNetwork::Post(ad, [a = ad.get(), finished] { if (a->listener.onClosed) a->listener.onClosed(finished); });
    AppFocus::Return();
}

void SandboxAdScreen::Reset() {
    current_ = nullptr;
    banner_ = nullptr;
    bannerVisible_ = false;
    elapsed_ = 0;
    asking_ = false;
    completedSent_ = false;
    shown.clear();
}
