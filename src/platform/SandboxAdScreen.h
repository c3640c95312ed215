#pragma once
#include <string>
#include <vector>

#include "platform/SandboxAdNetwork.h"

// The full-screen test ad that is up, and the bottom banner. A full-screen ad takes focus as
// on a phone (OnApplicationFocus(false)); the runners stop the game's frames while one is up
// and advance the ad's own clock instead. The player's buttons:
//   interstitial  close after SandboxAdSettings::interstitialCloseAfter seconds
//   skippable     skip after videoSkipAfter seconds, close once it ran to its end
//   rewarded      close at any time; before the end it asks first, and only the end pays
//   if (SandboxAdScreen::IsUp()) { SandboxAdScreen::Advance(dt); if (SandboxAdScreen::CanClose()) SandboxAdScreen::Close(); }
class SandboxAdScreen {
public:
    struct Shown {
        std::string network;
        SandboxAdKind kind;
        bool finished = false;
    };

    static bool IsUp() { return current_ != nullptr; }
    static const SandboxAd& Current() { return *current_; }
    static double Elapsed() { return elapsed_; }
    // Length of the video; 0 for an interstitial.
    static double Duration();
    static bool Finished();
    static bool CanClose();
    static bool CanSkip();
    // The rewarded video's "close early?" question is up.
    static bool Asking() { return asking_; }

    static void Advance(double seconds);
    // The close or skip button; a rewarded video before its end asks first.
    static void Close();
    static void ConfirmClose();
    static void KeepWatching() { asking_ = false; }

    static bool BannerVisible() { return banner_ && bannerVisible_; }
    static const SandboxAd& Banner() { return *banner_; }
    static void ShowBanner(const SandboxAdHandle& ad);
    static void HideBanner() { bannerVisible_ = false; }

    // Full-screen ads that went up since the process started.
    static inline std::vector<Shown> shown;
    static void Reset();

private:
    friend class SandboxAdNetwork;
    static void Put(const SandboxAdHandle& ad);
    static void TakeDown();
    static inline SandboxAdHandle current_;
    static inline SandboxAdHandle banner_;
    static inline bool bannerVisible_ = false;
    static inline double elapsed_ = 0;
    static inline bool asking_ = false;
    static inline bool completedSent_ = false;
};
