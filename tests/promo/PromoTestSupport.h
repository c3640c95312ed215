#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "../platform/MakerServer.h"
#include "../platform/TempDir.h"
#include "../platform/TestImages.h"
#include "ads/AdsDataHelper.h"
#include "ads/JAds.h"
#include "ads/JAdsHandler.h"
#include "platform/Http.h"
#include "platform/LinkOpener.h"
#include "platform/SceneBuilder.h"
#include "platform/Time.h"
#include "promo/BigAd2017.h"
#include "promo/JMoreGameList.h"
#include "promo/PromoSources.h"
#include "promo/SmallAd2017.h"

// The promo overlay as the services root carries it, fed by a real zelvo-maker on 127.0.0.1
// that serves a throwaway maker folder. Answers arrive on frames of simulated time, so the
// frame a picture lands on is the same on every run.
class PromoTest : public EngineTest {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        EngineTest::SetUp();
        Http::Reset();
        Http::simulatedTime = true;
        LinkOpener::recordOnly = true;
        LinkOpener::Reset();
        JAds::moreGameUrlAndroid = "market://details?id=com.zelvo.developer";
        std::filesystem::create_directories(folder / "images");
    }
    void TearDown() override {
        Http::Reset();
        Http::simulatedTime = false;
        LinkOpener::recordOnly = false;
        LinkOpener::Reset();
        JAds::imagePathUrl.clear();
        EngineTest::TearDown();
    }

    // A picture in the maker folder's image directory.
    void Picture(const std::string& name, int w = 32, int h = 32) {
        std::ofstream(folder / "images" / name, std::ios::binary) << test_images::Jpeg(w, h);
    }
    void File(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / "images" / name, std::ios::binary) << bytes;
    }
    // Starts the server and the overlay, parses the configuration and starts the downloads the
    // way the start routine does.
    void Launch(const std::string& configText, std::vector<std::string> serverArgs = {},
                const std::function<void()>& sceneValues = {}) {
        maker = std::make_unique<MakerServer>(folder.string(), std::move(serverArgs));
        ASSERT_TRUE(maker->running());
        JAds::imagePathUrl = maker->url() + "/images/";
        config.Initialize(configText);
        PromoSources::configOverride = &config;
        GameObject* overlay = Instantiate(SceneBuilder::Template("templates/ui/promo/AdsOverlay"));
        ASSERT_NE(overlay, nullptr);
        handler = overlay->GetComponent<JAdsHandler>();
        catalogue = handler->_moreGame2017.Get();
        bigAd = handler->_bigAd2017.Get();
        banner = handler->_smallAd2017.Get();
        ASSERT_TRUE(catalogue && bigAd && banner);
        if (sceneValues) sceneValues();
        bigAd->Initialize();
        catalogue->FetchData();
    }
    // Frames until the condition holds, at most `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, float seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Engine::Get().Tick(kFrame);
        return done();
    }
    void Settle() {
        StepUntil([] { return false; }, 0.5f);
    }
    // The list, featured, exit and big-ad downloads are all done.
    void LetEverythingArrive() {
        ASSERT_TRUE(StepUntil([this] { return catalogue->isExitPicReady && Http::Pending() == 0; }, 20));
        Settle();
    }

    // One promoted game as the configuration writes it.
    static std::string Game(const std::string& appId, const std::string& extra = "_a", const std::string& show = "Yes") {
        return "comId:com.zelvo.|appId:" + appId + "|url:market://details?id=com.zelvo." + appId +
               "|extraImageName:" + extra + "|showAds:" + show;
    }
    static std::string Config(const std::string& exit, const std::string& feature, const std::string& big,
                              const std::vector<std::string>& list, bool smallBanner = true) {
        std::string games;
        for (const std::string& g : list) games += (games.empty() ? "" : "!") + g;
        return "sno:1#comId:#appId:#url:#adsPages:menu:0#adsTiming:interstitial:60|video:45#exitGame:" + exit +
               "#featureGame:" + feature + "#bigAdGame:" + big + "#moreGameList:" + games +
               "#showRate:Yes#showBanner:Yes#showCBanner:" + (smallBanner ? "Yes" : "No") +
               "#showRewardedVideo:Yes#showNotification:Yes#showShare:Yes#visitorDetail:#x:#versionToDisable:"
               "#priority:Google;Google;Google";
    }
    static std::string LastLink() { return LinkOpener::opened.empty() ? "" : LinkOpener::opened.back(); }
    // A tap as a player makes it: on the page on show.
    static void Tap(Image* image) {
        ASSERT_NE(image, nullptr);
        Button* b = image->gameObject->GetComponent<Button>();
        ASSERT_NE(b, nullptr);
        Show(*b);
        b->Click();
    }
    static void Show(Component& c) {
        for (Transform* t = c.transform(); t; t = t->parent()) t->gameObject->SetActive(true);
    }
    std::string Address(const std::string& file) const { return maker->url() + "/images/" + file; }

    TempDir dir;
    std::filesystem::path folder = dir.path / "maker";
    std::unique_ptr<MakerServer> maker;
    AdsDataHelper config;
    JAdsHandler* handler = nullptr;
    JMoreGameList* catalogue = nullptr;
    BigAd2017* bigAd = nullptr;
    SmallAd2017* banner = nullptr;
};
