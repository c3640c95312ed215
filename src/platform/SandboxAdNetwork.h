#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Stand-ins for the phone ad SDKs: one sandbox per network ("google", "facebook", "unity").
// A load finishes after the network's load time with an ad, no fill or an error (settings in
// SandboxAdSettings), drawn from the network's own random stream so the game's numbers never
// change. Every event reaches the listener on the main thread on a later frame. Shown ads go
// up full screen on SandboxAdScreen, where the client draws them as test ads.
//   auto ad = SandboxAdNetwork::Get("google").Load(SandboxAdKind::Interstitial, unitId, child);
//   ad->listener.onLoaded = [self = Ref<JGoogleAds>(this)] { if (self) ...; };
//   if (ad->IsLoaded()) SandboxAdNetwork::Get("google").Show(ad);
enum class SandboxAdKind { Interstitial, SkipVideo, Rewarded, Banner };
std::string_view ToString(SandboxAdKind kind);

struct SandboxAdListener {
    std::function<void()> onLoaded;
    std::function<void(const std::string&)> onFailed;
    std::function<void()> onOpened;
    // The video ran to its end: the only moment a reward is earned.
    std::function<void()> onCompleted;
    // `finished`: watched to the end.
    std::function<void(bool finished)> onClosed;
};

class SandboxAd {
public:
    enum class State { Loading, Loaded, Failed, Showing, Closed };
    std::string network;
    std::string placement;
    SandboxAdKind kind = SandboxAdKind::Interstitial;
    bool childDirected = false;
    State state = State::Loading;
    SandboxAdListener listener;

    bool IsLoaded() const { return state == State::Loaded; }
    // The adapter let go of it: no more events.
    void Release() { released = true; }
    bool released = false;
};
using SandboxAdHandle = std::shared_ptr<SandboxAd>;

class SandboxAdNetwork {
public:
    struct Request {
        SandboxAdKind kind;
        std::string placement;
        bool childDirected;
    };

    static SandboxAdNetwork& Get(const std::string& name);
    // Every network's stream from the session seed.
    static void Seed(uint64_t seed);
    // A fresh process: nothing initialized, loading or queued.
    static void ResetAll();
    // Hands out due loads and queued events; the engine calls it once per frame.
    static void Pump();
    // Runs `event` on the next frame unless the ad was released by then.
    static void Post(const SandboxAdHandle& ad, std::function<void()> event);

    const std::string name;
    bool initialized = false;
    std::string initializedWith;
    // Every load request in order, with its child-directed tag.
    std::vector<Request> requests;

    explicit SandboxAdNetwork(std::string networkName) : name(std::move(networkName)) {}
    void Initialize(const std::string& appId);
    SandboxAdHandle Load(SandboxAdKind kind, const std::string& placement, bool childDirected);
    // Puts a loaded ad on screen; false when it is not loaded or another ad is up.
    bool Show(const SandboxAdHandle& ad);

    // Placements that reload by themselves once initialized, as the video network's SDK does.
    void AutoLoad(const std::string& placement, SandboxAdKind kind, bool childDirected);
    bool IsReady(const std::string& placement) const;
    // Shows a ready placement; `result(finished)` on close. False when not ready.
    bool ShowPlacement(const std::string& placement, std::function<void(bool finished)> result);

private:
    struct Pending {
        SandboxAdHandle ad;
        double due = 0;
        bool fills = false;
        bool fails = false;
    };
    struct Auto {
        std::string placement;
        SandboxAdKind kind;
        bool childDirected;
        SandboxAdHandle ad;
    };
    double Draw();
    void Reload(Auto& a);
    uint64_t state_ = 0;
    std::vector<Pending> pending_;
    std::vector<Auto> auto_;
};
