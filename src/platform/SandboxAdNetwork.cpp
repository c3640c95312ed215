/*
 * Simulates ad networks by fixing each load's outcome at request time and handing it out later.
 * Load puts a pending entry on its network; Pump, run from an Input phase hook, turns due entries
 * into a state change plus a queued event, then runs the queue. Full-screen ads pass from Show to
 * SandboxAdScreen, whose events come back through Post into the same queue. The networks, the
 * queue and the seed sit in one shared static, and the hook is installed by Load or Post when none
 * is live.
 */
#include "platform/SandboxAdNetwork.h"

#include <map>

#include "platform/AppFocus.h"
#include "platform/Engine.h"
#include "platform/EngineStatics.h"
#include "platform/SandboxAdScreen.h"
#include "platform/SandboxAdSettings.h"
#include "platform/Time.h"

// A new engine: nothing initialized, loading, queued or on screen; the seed stays.
ZELVO_RESET_WITH(&SandboxAdNetwork::ResetAll);

namespace {

// The handle keeps the ad alive until its event has run, which is what lets the events capture a
// bare pointer or reference to it.
struct Queued {
    SandboxAdHandle ad;
    std::function<void()> event;
};

struct Networks {
    std::map<std::string, std::unique_ptr<SandboxAdNetwork>> byName;
    std::vector<Queued> queue;
    uint64_t seed = 0;
    // Expires when the hook holding the token is destroyed, so EnsureHooked can tell a live hook
    // from one that is gone and does not add a second beside the first.
    std::weak_ptr<int> hookToken;
};

Networks& N() {
    static Networks n;
    return n;
}

// A network's starting state depends on the seed and its name alone, not on the order in which
// networks are created.
uint64_t Mix(uint64_t seed, const std::string& name) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : name) h = (h ^ c) * 1099511628211ULL;
    return seed ^ h ^ 0xa0761d6478bd642fULL;
}

void EnsureHooked() {
    Networks& n = N();
    if (!n.hookToken.expired()) return;
    auto token = std::make_shared<int>(0);
    n.hookToken = token;
    Engine::Get().AddPhaseHook(Engine::Phase::Input, [token] { SandboxAdNetwork::Pump(); });
}

}  // namespace

std::string_view ToString(SandboxAdKind kind) {
    switch (kind) {
        case SandboxAdKind::Interstitial: return "interstitial";
        case SandboxAdKind::SkipVideo: return "video";
        case SandboxAdKind::Rewarded: return "rewarded";
        case SandboxAdKind::Banner: return "banner";
    }
    return "interstitial";
}

SandboxAdNetwork& SandboxAdNetwork::Get(const std::string& name) {
    Networks& n = N();
    auto& slot = n.byName[name];
    if (!slot) {
        slot = std::make_unique<SandboxAdNetwork>(name);
        slot->state_ = Mix(n.seed, name);
    }
    return *slot;
}

// Restarts the streams of existing networks and is remembered for later ones, so it makes no
// difference whether Get first ran before or after it.
void SandboxAdNetwork::Seed(uint64_t seed) {
    Networks& n = N();
    n.seed = seed;
    for (auto& [name, network] : n.byName) network->state_ = Mix(seed, name);
}

// Destroys the networks, so references obtained from Get must not be used afterwards.
void SandboxAdNetwork::ResetAll() {
    Networks& n = N();
    n.byName.clear();
    n.queue.clear();
    SandboxAdScreen::Reset();
}

void SandboxAdNetwork::Post(const SandboxAdHandle& ad, std::function<void()> event) {
    EnsureHooked();
    N().queue.push_back({ad, std::move(event)});
}

void SandboxAdNetwork::Pump() {
    Networks& n = N();
    const double now = Time::unscaledTimeAsDouble;
    for (auto& [name, network] : n.byName) {
        auto& pending = network->pending_;
        // The index moves only past entries that stay; erasing brings the next one to the same
        // index. No handler runs inside this loop, so a Load or Get made by a handler cannot
        // disturb it.
        for (std::size_t i = 0; i < pending.size();) {
            if (pending[i].due > now + 1e-9) {
                ++i;
                continue;
            }
            Pending p = std::move(pending[i]);
            pending.erase(pending.begin() + static_cast<long>(i));
            SandboxAd& ad = *p.ad;
            if (p.fails) {
                ad.state = SandboxAd::State::Failed;
                n.queue.push_back({p.ad, [&ad] { if (ad.listener.onFailed) ad.listener.onFailed("Internal error"); }});
            } else if (!p.fills) {
                ad.state = SandboxAd::State::Failed;
                n.queue.push_back({p.ad, [&ad] { if (ad.listener.onFailed) ad.listener.onFailed("No fill"); }});
            } else {
                ad.state = SandboxAd::State::Loaded;
                n.queue.push_back({p.ad, [&ad] { if (ad.listener.onLoaded) ad.listener.onLoaded(); }});
            }
        }
    }
    // Events posted by these handlers wait for the next frame.
    std::vector<Queued> due;
    due.swap(n.queue);
    // The released flag is read just before each call, so a handler that releases an ad also
    // silences that ad's later events in this batch.
    for (Queued& q : due)
        if (!q.ad->released) q.event();
}

void SandboxAdNetwork::Initialize(const std::string& appId) {
    initialized = true;
    initializedWith = appId;
}

double SandboxAdNetwork::Draw() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    // The shift leaves 53 bits, so the result runs from 0 to just under 1: compared with `<`, a
    // rate of 0 never hits and a rate of 1 always does.
    return static_cast<double>((z ^ (z >> 31)) >> 11) / static_cast<double>(1ULL << 53);
}

// The outcome stays hidden until Pump finds it due, so the caller can still set the listener on
// the returned ad, even with a load time of 0. Failure is tested before fill: with failure 0.2 and
// fill 0.5, about 20% of loads give an error, 40% no fill and 40% an ad.
SandboxAdHandle SandboxAdNetwork::Load(SandboxAdKind kind, const std::string& placement, bool childDirected) {
    EnsureHooked();
    requests.push_back({kind, placement, childDirected});
    auto ad = std::make_shared<SandboxAd>();
    ad->network = name;
    ad->placement = placement;
    ad->kind = kind;
    ad->childDirected = childDirected;
    const SandboxNetworkSettings& s = SandboxAdSettings::For(name);
    // Both draws every time, so one outcome never shifts the stream of the next.
    const bool fails = Draw() < s.failure;
    const bool fills = Draw() < s.fill;
    pending_.push_back({ad, Time::unscaledTimeAsDouble + s.loadSeconds, fills, fails});
    return ad;
}

// A banner stays Loaded and can be shown again, while a full-screen ad moves to Showing and is
// spent.
bool SandboxAdNetwork::Show(const SandboxAdHandle& ad) {
    if (!ad || ad->released || !ad->IsLoaded()) return false;
    if (ad->kind == SandboxAdKind::Banner) {
        SandboxAdScreen::ShowBanner(ad);
        return true;
    }
    if (SandboxAdScreen::IsUp()) return false;
    ad->state = SandboxAd::State::Showing;
    SandboxAdScreen::Put(ad);
    Post(ad, [a = ad.get()] { if (a->listener.onOpened) a->listener.onOpened(); });
    return true;
}

void SandboxAdNetwork::AutoLoad(const std::string& placement, SandboxAdKind kind, bool childDirected) {
    for (const Auto& a : auto_)
        if (a.placement == placement) return;
    auto_.push_back({placement, kind, childDirected, nullptr});
    Reload(auto_.back());
}

void SandboxAdNetwork::Reload(Auto& a) {
    a.ad = Load(a.kind, a.placement, a.childDirected);
    const std::string placement = a.placement;
    // A placement that found no ad tries again after a while, as the SDK does.
    a.ad->listener.onFailed = [this, placement](const std::string&) {
        // Looks the entry up by placement because auto_ may have grown and moved its elements
        // since. Reload drops the entry's handle to the ad whose handler is running; the copy in
        // Pump's batch keeps that handler alive.
        for (Auto& x : auto_)
            if (x.placement == placement) Reload(x);
    };
}

bool SandboxAdNetwork::IsReady(const std::string& placement) const {
    for (const Auto& a : auto_)
        if (a.placement == placement) return a.ad && a.ad->IsLoaded();
    return false;
}

// With another full-screen ad up, Show refuses even a ready placement; the ad stays loaded and the
// next call replaces this onClosed, so `result` is not called after a false return.
bool SandboxAdNetwork::ShowPlacement(const std::string& placement, std::function<void(bool finished)> result) {
    for (Auto& a : auto_) {
        if (a.placement != placement || !a.ad || !a.ad->IsLoaded()) continue;
        a.ad->listener.onClosed = [this, placement, result = std::move(result)](bool finished) {
            // Runs before the reload, so inside `result` the placement still counts as not ready.
            if (result) result(finished);
            for (Auto& x : auto_)
                if (x.placement == placement) Reload(x);
        };
        return Show(a.ad);
    }
    return false;
}
