#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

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
#include "ads/JAds.h"
#include "platform/Http.h"
#include "../platform/MakerServer.h"
#include "promo/PromoSources.h"

// Every promo page drawn offscreen over the game's menu, with the sample maker folder's
// pictures served by zelvo-maker. ZELVO_SHOTS=DIR keeps the screenshots for a look.
namespace {
std::string SampleConfig() {
    std::ifstream in(SceneBuilder::AssetsRoot() + "/maker/config/com.zelvo.pursuit.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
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
        ASSERT_TRUE(maker_.running());
        config_.Initialize(SampleConfig());
        PromoSources::configOverride = &config_;
        JAds::imagePathUrl = maker_.url() + "/images/";
        GameObject* overlay = Instantiate(SceneBuilder::Template("templates/ui/promo/AdsOverlay"));
        ASSERT_NE(overlay, nullptr);
        handler_ = overlay->GetComponent<JAdsHandler>();
        handler_->_moreGame2017->FetchData();
        handler_->_bigAd2017->Initialize();
        // Real transfers: frames go on until the list is in, within a bounded wait.
        for (int i = 0; i < 2000 && !(handler_->_moreGame2017->isMoreGameReady && handler_->_bigAd2017->canShow); ++i) {
            Frames(1);
            if (Time::time > 2) usleep(2000);
        }
        Frames(30);
    }
    void TearDown() override {
        Http::Reset();
        JAds::imagePathUrl.clear();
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

    MakerServer maker_{SceneBuilder::AssetsRoot() + "/maker"};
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
