/*
 * Runs the services root through its real start-up and checks what it does with the configuration
 * text. A local maker server serves one text for this app and one default, and the menu page
 * differs in each and in the built-in text, so that page alone tells which was used. StartUp()
 * places the root and steps frames until the controller reports the configuration as loaded; the
 * tests then look at the sandbox networks to see whether the ads were started. Acceptance,
 * operating system and server address have to be set before StartUp(), as SetUp() does. The last
 * two tests call the controller directly, without a server.
 */
#include "ads/JAdController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "../platform/EngineTestSupport.h"
#include "../platform/MakerServer.h"
#include "../platform/TempDir.h"
#include "ads/AdsDataHelper.h"
#include "ads/JAds.h"
#include "ads/JGoogleAds.h"
#include "platform/Application.h"
#include "platform/Http.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/SandboxAdNetwork.h"
#include "platform/SandboxAdSettings.h"
#include "platform/SceneBuilder.h"

namespace {

// The services root on its own, its start-up against a real maker server.
class JAdControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Http::Reset();
        // The server is a real process that answers in real time, so simulated time would not fit
        // its replies.
        Http::simulatedTime = false;
        // Short enough that the fault that answers after 4000 ms runs into the timeout, and that
        // the failure test stays quick.
        Http::totalTimeoutMs = 1500;
        SandboxAdNetwork::ResetAll();
        SandboxAdSettings::Reset();
        std::string error;
        ASSERT_TRUE(JAds::Load(JAds::DefaultPath(), error)) << error;
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Prefs::SetInt("IsAccepted", 1);
        JAdController::IsAdsdisable = false;
        // Starts off, so finding it on after start-up proves that the controller switched it on.
        JAdController::shouldEnableAds = false;
        Application::operatingSystem = "Android OS 10 / API-29";
        std::filesystem::create_directories(dir.path / "config");
        // The two files differ in their menu page. "maker-app" can only arrive if the server was
        // asked with this app's id; any other id would not lead to that file.
        std::ofstream(dir.path / "config/default.txt") << "sno:3#comId:#appId:#url:#adsPages:menu:maker-default";
        std::ofstream(dir.path / "config" / (JAds::appId + ".txt")) << "sno:4#comId:#appId:#url:#adsPages:menu:maker-app";
    }
    void TearDown() override {
        Http::Reset();
        // Http settings and the system name belong to the whole process, so they are put back for
        // the tests that follow.
        Http::totalTimeoutMs = 10000;
        SandboxAdNetwork::ResetAll();
        Application::operatingSystem = "Linux";
        JAdController::shouldEnableAds = false;
        EngineTest::TearDown();
    }
    // Places the root and runs frames until the configuration is in, for at most `seconds` of real time.
    JAdController* StartUp(double seconds = 12) {
        Instantiate(Resources::Load("services/ServicesRoot"));
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            Step(1);
            if (JAdController::instance && JAdController::instance->configurationLoaded) break;
        }
        return JAdController::instance.Get();
    }
    TempDir dir;
};

TEST_F(JAdControllerTest, PostsTheAppIdAndParsesTheMakersText) {
    MakerServer maker(dir.path.string());
    ASSERT_TRUE(maker.running());
    // The error text is taken by non-const reference, which a plain temporary cannot bind to. The
    // dereferenced pointer gives an object that lives until the statement ends.
    ASSERT_TRUE(JAds::UseMaker(maker.url(), *std::make_unique<std::string>()));
    JAdController* c = StartUp();
    ASSERT_TRUE(c && c->configurationLoaded);
    EXPECT_EQ(AdsDataHelper::instance->adsPages.menu, "maker-app");
    EXPECT_EQ(c->imagePathUrl, maker.url() + "/images/");
    EXPECT_TRUE(JAdController::shouldEnableAds);
    ASSERT_TRUE(JGoogleAds::instance) << "the ads parent is switched on";
    EXPECT_TRUE(SandboxAdNetwork::Get("google").initialized);
    EXPECT_TRUE(SandboxAdNetwork::Get("unity").initialized);
    // The root has to sit in the persistent scene to survive a change of scene.
    EXPECT_EQ(c->gameObject->scene(), &Engine::Get().PersistentScene());
}

TEST_F(JAdControllerTest, EveryFailureTakesTheBuiltInTextAndStartUpGoesOn) {
    for (const char* fault : {"status:500", "truncate", "oversize", "close", "delay:4000"}) {
        // Each fault needs a start-up from nothing: without the reset, the controller of the pass
        // before would already report its configuration as loaded and StartUp() would return at
        // once.
        Engine::Reset();
        Http::Reset();
        SandboxAdNetwork::ResetAll();
        MakerServer maker(dir.path.string(), {"--fault", std::string("/config=") + fault});
        ASSERT_TRUE(maker.running());
        std::string error;
        ASSERT_TRUE(JAds::UseMaker(maker.url(), error));
        JAdController* c = StartUp();
        ASSERT_TRUE(c && c->configurationLoaded) << fault;
        // The server's texts say "maker-app" or "maker-default", so "ad" shows that nothing of the
        // damaged reply was used.
        EXPECT_EQ(AdsDataHelper::instance->adsPages.menu, "ad") << fault << ": the built-in text";
        EXPECT_TRUE(SandboxAdNetwork::Get("google").initialized) << fault;
    }
    Engine::Reset();
    // No maker at all: the product's own address under .invalid fails at once.
    ASSERT_TRUE(JAds::Load(JAds::DefaultPath(), *std::make_unique<std::string>()));
    JAdController* c = StartUp(5);
    ASSERT_TRUE(c && c->configurationLoaded);
    EXPECT_EQ(AdsDataHelper::instance->adsPages.menu, "ad");
}

// Loading the configuration does not wait for the acceptance, only the networks do. Storing the
// acceptance starts nothing by itself; the call after it does.
TEST_F(JAdControllerTest, NetworksWaitForThePrivacyAcceptance) {
    Prefs::SetInt("IsAccepted", 0);
    JAdController* c = StartUp(5);
    ASSERT_TRUE(c && c->configurationLoaded);
    EXPECT_FALSE(SandboxAdNetwork::Get("google").initialized);
    Prefs::SetInt("IsAccepted", 1);
    c->InitializeAdsAfterAgeSelection();
    EXPECT_TRUE(SandboxAdNetwork::Get("google").initialized);
}

TEST_F(JAdControllerTest, OperatingSystemCheck) {
    struct Case {
        const char* os;
        bool enabled;
    };
    JAdController* c = Make("C")->AddComponent<JAdController>();
    // The line runs between 5.0.2, which is off, and 5.1.1, which is on. A bare "5" is read as a
    // version and is off too. Texts with no readable version, such as "", "Linux" or "abc", leave
    // ads on.
    for (const Case& k : {Case{"Android OS 9 / API-28", true}, Case{"Android OS 5.1.1 / API-22", true},
                          Case{"Android OS 5.0.2 / API-21", false}, Case{"Android OS 4.4 / API-19", false},
                          Case{"Android OS 10", true}, Case{"", true}, Case{"Linux", true},
                          Case{"Android OS abc / API-1", true}, Case{"5", false}, Case{" 6.0 ", true}}) {
        Application::operatingSystem = k.os;
        EXPECT_EQ(c->ShouldEnableAds(), k.enabled) << k.os;
    }
}

TEST_F(JAdControllerTest, AddPushWooshMarksTheOneTimeFlagPastLevelTwo) {
    JAdController* c = Make("C")->AddComponent<JAdController>();
    struct Case {
        int level, before, after;
    };
    // Up to level 2 the flag is left alone. From level 3 a value below 1 becomes 1, so both 0 and
    // -4 end as 1, while 1 and 7 stay as they are.
    for (const Case& k : {Case{2, 0, 0}, Case{3, 0, 1}, Case{3, -4, 1}, Case{5, 1, 1}, Case{5, 7, 7}}) {
        Prefs::SetInt("Level", k.level);
        Prefs::SetInt("OnTimeAdd", k.before);
        c->AddPushWoosh();
        EXPECT_EQ(Prefs::GetInt("OnTimeAdd"), k.after) << k.level << " " << k.before;
    }
}

}  // namespace
