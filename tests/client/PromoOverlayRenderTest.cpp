/*
 * Draws the promo pages over the loaded game menu and checks that downloaded pictures really reach
 * the screen. SetUp points the promo code at local sources: the sample config text, a MakerServer
 * for pictures and, in the derived fixture, an XML list. It then ticks the engine until the
 * transfers are in, since they run alongside the frames. The tests open pages through JAdsHandler
 * and judge a picture by the number of distinct colours in the middle of its widget.
 */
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
#include "platform/ScrollRect.h"
#include "platform/SceneBuilder.h"
#include "platform/Time.h"
#include "promo/BigAd2017.h"
#include "promo/JMoreGameList.h"
#include "promo/MoreGame2017.h"
#include "ads/JAds.h"
#include "platform/Http.h"
#include "../platform/MakerServer.h"
#include "promo/PromoSources.h"

// Every promo page drawn offscreen over the game's menu, with the sample maker folder's
// pictures served by zelvo-maker. ZELVO_SHOTS=DIR keeps the screenshots for a look.
namespace {
// Reads the whole file into one string. A file that cannot be opened gives an empty string and no
// error here.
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
        // Empty in this fixture; the derived one fills xml_ before it calls this SetUp. It has to
        // be in place before the overlay is created below.
        PromoSources::moreGamesXml = xml_;
        Texture2D::keepPixels = true;
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        ASSERT_TRUE(Engine::Get().LoadSceneNow("ZelvoGame"));
        ASSERT_TRUE(maker_.running());
        config_.Initialize(SampleConfig());
        PromoSources::configOverride = &config_;
        // The server's address is known once maker_ is running, and it must be set before the
        // fetches below ask for pictures.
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
        MoreGame2017* list = overlay->GetComponent<MoreGame2017>();
        // With no XML path set the loop ends at once. Otherwise it sleeps for about 2000 * 2 ms =
        // 4 seconds at most.
        for (int i = 0; i < 2000 && !xml_.empty() && !list->finished; ++i) {
            Frames(1);
            usleep(2000);
        }
        Frames(30);
    }
    // These settings are static and would reach the next test. Http is reset while the server
    // still exists, since maker_ is a member and is destroyed after TearDown.
    void TearDown() override {
        PromoSources::moreGamesXml.clear();
        Http::Reset();
        JAds::imagePathUrl.clear();
        Texture2D::keepPixels = false;
        GLTest::TearDown();
    }
    void Frames(int n) {
        // The screen size is written into the next input before each tick, so layout and hit tests
        // work at the size the picture is drawn at.
        for (int i = 0; i < n; ++i) {
            Input::Next().screenWidth = kW;
            Input::Next().screenHeight = kH;
            Engine::Get().Tick(1.0f / 60);
        }
    }
    // Runs two frames first, so that a page opened just before is updated before it is drawn. The
    // frame is rendered even when ZELVO_SHOTS is unset, because the pixel checks after a call read
    // it.
    void Shoot(const std::string& name) {
        Frames(2);
        RenderFrame(kW, kH);
        if (const char* dir = std::getenv("ZELVO_SHOTS")) SavePng((std::string(dir) + "/" + name + ".png").c_str());
    }
    void Escape() {
        // Goes into the input that the next tick reads, so the press must be set before the frame
        // is run.
        Input::Next().cancelPressed = true;
        Frames(1);
    }
    // A downloaded picture shows many colours where its widget sits; a placeholder a few.
    int DetailAt(const Image* image) {
        UIRect r;
        EXPECT_TRUE(UILayout::ScreenRect(*image->gameObject, kW, kH, r));
        return DistinctColors(static_cast<int>(r.x + r.width * 0.25f), static_cast<int>(r.y + r.height * 0.25f),
                              static_cast<int>(r.x + r.width * 0.75f), static_cast<int>(r.y + r.height * 0.75f));
    }

    // The list's screen area has nothing of its content outside the window.
    void ExpectClipped(const ScrollRect& view) {
        UIRect r;
        ASSERT_TRUE(UILayout::ScreenRect(*view.gameObject, kW, kH, r));
        const int x0 = static_cast<int>(r.x + 30), x1 = static_cast<int>(r.x + r.width - 30);
        EXPECT_LE(DistinctColors(x0, static_cast<int>(r.y) - 14, x1, static_cast<int>(r.y) - 2), 2) << "below";
        EXPECT_LE(DistinctColors(x0, static_cast<int>(r.y + r.height) + 2, x1, static_cast<int>(r.y + r.height) + 14), 2)
            << "above";
    }

    std::string xml_;
    // Created with the fixture object, so the server is started before SetUp runs and asks whether
    // it is running.
    MakerServer maker_{SceneBuilder::AssetsRoot() + "/maker"};
    AdsDataHelper config_;
    JAdsHandler* handler_ = nullptr;
};

TEST_F(PromoOverlayRenderTest, EveryPageShowsItsPicturesAboveTheGame) {
    JMoreGameList& catalogue = *handler_->_moreGame2017;
    ASSERT_TRUE(catalogue.isMoreGameReady);

    // Escape in the menu opens the one-game exit page, the next time the four-game one.
    Escape();
    ASSERT_TRUE(handler_->exitPage->activeInHierarchy());
    Shoot("exit_page");
    // desertdash has its own exit picture.
    EXPECT_GT(DetailAt(catalogue.exitSprite.Get()), 200);
    handler_->OnShowInfoExitPage();
    Shoot("exit_page_info");
    handler_->OnShowInfoExitPage();

    Escape();
    ASSERT_FALSE(handler_->exitPage->activeInHierarchy()) << "Escape on a page closes it";
    Frames(30);
    Escape();
    ASSERT_TRUE(handler_->exitpage2->activeInHierarchy());
    Shoot("exit_page2");
    for (int i = 0; i < 4; ++i) EXPECT_GT(DetailAt(catalogue.exitPics[i].Get()), 100) << "tile " << i;

    handler_->ShowMoreGame();
    Shoot("more_games");
    EXPECT_GT(DetailAt(catalogue.featureSprite.Get()), 200);
    ScrollRect* list = catalogue.moreGameIcons[0]->gameObject->GetComponentInParent<ScrollRect>();
    ASSERT_NE(list, nullptr);
    ExpectClipped(*list);
    // A list that fits its window would pass the clipping checks without testing anything, so
    // there must be something to scroll.
    ASSERT_GT(list->MaxOffset(), 0);
    list->ScrollTo(list->MaxOffset());
    Shoot("more_games_bottom");
    ExpectClipped(*list);
    // canyonrun has no picture in the sample folder: its icon stays a plain placeholder.
    EXPECT_EQ(catalogue.moreGameIcons[5]->picture, nullptr);
    // The limit is relative to the placeholder: if that shows 10 colours, the real picture needs
    // more than 30.
    EXPECT_GT(DetailAt(catalogue.moreGameIcons[4].Get()), 3 * DetailAt(catalogue.moreGameIcons[5].Get()));

    ASSERT_TRUE(handler_->ShowCBigAds());
    Shoot("big_ad");
    EXPECT_GT(DetailAt(handler_->_bigAd2017->bigAdPic.Get()), 500);

    handler_->ShowNewsAds();
    Shoot("news_available");
    EXPECT_GT(DetailAt(handler_->_bigAd2017->newsAdPic.Get()), 300);

    // The pages before are closed first, so that the small banner is drawn without them over or
    // under it.
    handler_->HideAll();
    handler_->ShowCBannerAds();
    Shoot("small_banner");

    handler_->HideAll();
    handler_->ShowFreeCredit();
    Shoot("free_credit");

    handler_->HideAll();
    // configOverride points at config_ itself, so the flag changed here counts for the next call
    // without reading the config again.
    config_.bigAdGame.showAds = false;
    handler_->ShowNewsAds();
    Shoot("news_unavailable");
    EXPECT_TRUE(handler_->newsAdsUnAvailable->activeInHierarchy());
}

// The sample XML list read at start stands in for the catalogue on the more-games page.
class PromoXmlListRenderTest : public PromoOverlayRenderTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which hands the path on and waits for the list only
        // when it is not empty.
        xml_ = SceneBuilder::AssetsRoot() + "/maker/moregames.xml";
        PromoOverlayRenderTest::SetUp();
    }
};

TEST_F(PromoXmlListRenderTest, TheXmlListFillsTheMoreGamesPageAlone) {
    MoreGame2017* xml = handler_->GetComponent<MoreGame2017>();
    ASSERT_TRUE(xml->finished);
    ASSERT_EQ(xml->items.size(), 4u);
    handler_->ShowMoreGame();
    Shoot("xml_list");
    // The catalogue's content must be off, or two lists would share the page.
    EXPECT_FALSE(xml->replacedContent->activeInHierarchy());
    EXPECT_GT(DetailAt(xml->featureSprite.Get()), 200);
    for (int k = 0; k < 3; ++k) EXPECT_GT(DetailAt(xml->items[k]->GetComponent<Image>()), 100) << "item " << k;
    ScrollRect* list = xml->ContentScorller->gameObject->GetComponentInParent<ScrollRect>();
    ASSERT_NE(list, nullptr);
    ExpectClipped(*list);
    list->ScrollTo(list->MaxOffset());
    Shoot("xml_list_bottom");
    ExpectClipped(*list);
}
}  // namespace
