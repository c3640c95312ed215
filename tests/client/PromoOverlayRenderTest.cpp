#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ClientTestSupport.h"
#include "ads/AdsDataHelper.h"
#include "ads/JAdsHandler.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/Time.h"
#include "promo/BigAd2017.h"
#include "promo/JMoreGameList.h"
#include "promo/PictureDownload.h"
#include "promo/PromoSources.h"

// Every promo page drawn offscreen over the game's menu, with the sample maker folder's
// pictures. ZELVO_SHOTS=DIR keeps the screenshots for a look.
namespace {
const char* kConfig =
    "sno:1#comId:com.zelvo.#appId:pursuit#url:#adsPages:menu:0#adsTiming:interstitial:60|video:45"
    "#exitGame:comId:com.zelvo.|appId:desertdash|url:market://details?id=com.zelvo.desertdash|extraImageName:_icon|showAds:Yes"
    "#featureGame:comId:com.zelvo.|appId:harbourheat|url:market://details?id=com.zelvo.harbourheat|extraImageName:_icon|showAds:Yes"
    "#bigAdGame:comId:com.zelvo.|appId:harbourheat|url:market://details?id=com.zelvo.harbourheat|extraImageName:_icon|showAds:Yes"
    "#moreGameList:comId:com.zelvo.|appId:harbourheat|url:market://details?id=com.zelvo.harbourheat|extraImageName:_icon|showAds:Yes"
    "!comId:com.zelvo.|appId:desertdash|url:market://details?id=com.zelvo.desertdash|extraImageName:_icon|showAds:Yes"
    "!comId:com.zelvo.|appId:nightpatrol|url:market://details?id=com.zelvo.nightpatrol|extraImageName:_icon|showAds:Yes"
    "!comId:com.zelvo.|appId:snowdrift|url:market://details?id=com.zelvo.snowdrift|extraImageName:_icon|showAds:Yes"
    "!comId:com.zelvo.|appId:cityrush|url:market://details?id=com.zelvo.cityrush|extraImageName:_icon|showAds:Yes"
    "!comId:com.zelvo.|appId:canyonrun|url:market://details?id=com.zelvo.canyonrun|extraImageName:_icon|showAds:Yes"
    "#showRate:Yes#showBanner:Yes#showCBanner:Yes#showRewardedVideo:Yes#showNotification:Yes#showShare:Yes"
    "#visitorDetail:#x:#versionToDisable:#priority:Google;Google;Google";

// The sample folder read from disk: this test is about drawing, not about HTTP.
void ServeSampleFolder(std::shared_ptr<PictureDownload> d) {
    std::ifstream in(SceneBuilder::AssetsRoot() + "/maker/" + d->url.substr(d->url.find("://") + 3), std::ios::binary);
    if (!in) return d->Finish(404, {}, {});
    std::stringstream body;
    body << in.rdbuf();
    d->Finish(200, body.str(), {});
}

class PromoOverlayRenderTest : public GLTest {
protected:
    static constexpr int kW = 1280, kH = 720;

    void SetUp() override {
        GLTest::SetUp();
        if (IsSkipped()) return;
        Texture2D::keepPixels = true;
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        ASSERT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
        config_.Initialize(kConfig);
        PromoSources::Reset();
        PromoSources::config = &config_;
        PromoSources::imageFolder = "maker://";
        PictureDownload::transport = ServeSampleFolder;
        GameObject* overlay = Instantiate(SceneBuilder::Template("templates/ui/promo/AdsOverlay"));
        ASSERT_NE(overlay, nullptr);
        handler_ = overlay->GetComponent<JAdsHandler>();
        handler_->_moreGame2017->FetchData();
        handler_->_bigAd2017->Initialize();
        Frames(200);
    }
    void TearDown() override {
        PictureDownload::transport = nullptr;
        PromoSources::Reset();
        Texture2D::keepPixels = false;
        GLTest::TearDown();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::Next().screenWidth = kW;
            Input::Next().screenHeight = kH;
            Engine::Get().Tick(1.0f / 60);
        }
    }
    void Shoot(const std::string& name) {
        Frames(2);
        RenderFrame(kW, kH);
        if (const char* dir = std::getenv("ZELVO_SHOTS")) SavePng((std::string(dir) + "/" + name + ".png").c_str());
    }
    // A downloaded picture shows many colours where its widget sits; a placeholder a few.
    int DetailAt(const Image* image) {
        UIRect r;
        EXPECT_TRUE(UILayout::ScreenRect(*image->gameObject, kW, kH, r));
        return DistinctColors(static_cast<int>(r.x + r.width * 0.25f), static_cast<int>(r.y + r.height * 0.25f),
                              static_cast<int>(r.x + r.width * 0.75f), static_cast<int>(r.y + r.height * 0.75f));
    }

    AdsDataHelper config_;
    JAdsHandler* handler_ = nullptr;
};

TEST_F(PromoOverlayRenderTest, EveryPageShowsItsPicturesAboveTheGame) {
    JMoreGameList& catalogue = *handler_->_moreGame2017;
    ASSERT_TRUE(catalogue.isMoreGameReady);

    handler_->ShowExitPage();
    ASSERT_TRUE(handler_->isShowing);
    Shoot("exit_page");
    // desertdash has its own exit picture.
    EXPECT_GT(DetailAt(catalogue.exitSprite.Get()), 200);

    handler_->ShowExitPage2();
    Shoot("exit_page2");
    for (int i = 0; i < 4; ++i) EXPECT_GT(DetailAt(catalogue.exitPics[i].Get()), 100) << "tile " << i;

    handler_->ShowMoreGame();
    Shoot("more_games");
    EXPECT_GT(DetailAt(catalogue.featureSprite.Get()), 200);
    // canyonrun has no picture in the sample folder: its icon stays a plain placeholder.
    EXPECT_EQ(catalogue.moreGameIcons[5]->picture, nullptr);
    EXPECT_GT(DetailAt(catalogue.moreGameIcons[0].Get()), 3 * DetailAt(catalogue.moreGameIcons[5].Get()));

    ASSERT_TRUE(handler_->ShowCBigAds());
    Shoot("big_ad");
    EXPECT_GT(DetailAt(handler_->_bigAd2017->bigAdPic.Get()), 500);

    handler_->ShowNewsAds();
    Shoot("news_available");
    EXPECT_GT(DetailAt(handler_->_bigAd2017->newsAdPic.Get()), 300);

    handler_->HideAll();
    handler_->ShowCBannerAds();
    Shoot("small_banner");

    handler_->HideAll();
    handler_->ShowFreeCredit();
    Shoot("free_credit");

    handler_->HideAll();
    config_.bigAdGame.showAds = false;
    handler_->ShowNewsAds();
    Shoot("news_unavailable");
    EXPECT_TRUE(handler_->newsAdsUnAvailable->activeInHierarchy());
}
}  // namespace
