#include "app/WindowedRunner.h"

#include <iostream>
#include <memory>

#include "app/Autopilot.h"
#include "app/AutopilotAds.h"
#include "app/RunReport.h"
#include "app/Session.h"
#include "client/Client.h"
#include "platform/Engine.h"
#include "platform/InAppReview.h"
#include "platform/SceneBuilder.h"
#include "platform/Log.h"

int RunWindowed(const Options& options) {
    Options o = options;
    // A screenshot is a simulated run: it must not depend on the speed of the machine.
    if (!o.screenshotPath.empty()) o.headless = true;
    uint64_t seed = 0;
    std::string error;
    if (!Session::Prepare(o, seed, error)) {
        std::cerr << "zelvo: " << error << "\n";
        return 2;
    }
    Engine::Reset();
    InAppReview::failRequests = o.reviewFailure;
    Session::WatchStore(true);
    if (!Engine::Get().LoadSceneNow(o.scene)) {
        std::cerr << "zelvo: cannot load scene \"" << o.scene << "\": " << LastError() << "\n";
        // A scene that exists but does not load is a bad asset; an unknown name is a bad flag.
        return SceneBuilder::SceneExists(o.scene) ? 1 : 2;
    }
    RunReport report;
    report.seed = seed;
    std::unique_ptr<Autopilot> pilot;
    // Attract mode plays on and on.
    if (o.autopilot) pilot = std::make_unique<Autopilot>(report, o.seconds.value_or(300), 1 << 30, true, o.awaySeconds);

    ClientOptions c;
    c.width = o.width;
    c.height = o.height;
    c.fullscreen = o.fullscreen;
    c.mobile = o.mobile;
    c.screenshotPath = o.screenshotPath;
    c.screenshotAfter = o.screenshotAfter;
    // A bot or a screenshot cannot wait for a player to close an ad.
    if (pilot || !o.screenshotPath.empty()) c.watchAd = AutopilotAds::Watch;
    Autopilot* p = pilot.get();
    if (p) c.beforeTick = [p] {
        p->Observe();
        p->Drive();
    };
    const int code = RunClient(c);
    if (p && !p->Failure().empty()) {
        std::cerr << "zelvo: " << p->Failure() << "\n";
        return 1;
    }
    return code;
}
