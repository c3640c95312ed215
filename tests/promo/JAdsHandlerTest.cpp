/*
 * Checks when the advertising pages open, which of them replace each other and how they close.
 * Tests launch with served pictures and a configuration, wait for the downloads, then call the
 * handler as the game's buttons would. A page counts as shown when it is active in the hierarchy,
 * while the canvas and camera together decide whether anything is open. The isShowing flag is
 * separate from both and may outlast a closed page. Opened links and page counts are kept in
 * statics that the tests read back.
 */
#include "ads/JAdsHandler.h"

#include "PromoTestSupport.h"
#include "ads/JAdController.h"
#include "platform/RectTransform.h"

namespace {
class JAdsHandlerTest : public PromoTest {
protected:
    void LaunchSample() {
        for (const char* f : {"g0_a.jpg", "g1_a.jpg", "g2_a.jpg", "g3_a.jpg", "g0BigAdV1.jpg", "g0exitpic.jpg"})
            Picture(f);
        Launch(Config(Game("g0"), Game("g0"), Game("g0"), {Game("g0"), Game("g1"), Game("g2"), Game("g3")}));
    }
    // A page reference that is not set counts as not shown.
    bool Up(const Ref<GameObject>& page) const { return page && page->activeInHierarchy(); }
    bool Open() const { return handler->canvas_Ads->enabled() && handler->camera_Ads->activeSelf(); }
};

TEST_F(JAdsHandlerTest, EveryPageShowsUnderItsRuleAndClosesAgain) {
    LaunchSample();
    // While the pictures are on their way every picture page is refused.
    handler->ShowExitPage();
    handler->ShowExitPage2();
    EXPECT_FALSE(handler->ShowCBigAds());
    EXPECT_FALSE(handler->isShowing);
    EXPECT_FALSE(Open());
    LetEverythingArrive();

    handler->ShowExitPage();
    EXPECT_TRUE(Up(handler->exitPage) && Open() && handler->isShowing);
    // Opening a page from here on hides the one before it, without a HideAll in between.
    handler->ShowExitPage2();
    EXPECT_TRUE(Up(handler->exitpage2));
    EXPECT_FALSE(Up(handler->exitPage));
    handler->ShowMoreGame();
    EXPECT_TRUE(Up(handler->moreGameContent[0]));
    EXPECT_FALSE(Up(handler->exitpage2));
    ASSERT_TRUE(handler->ShowCBigAds());
    EXPECT_TRUE(Up(handler->bigAd));
    EXPECT_EQ(handler->closeUrl, "market://details?id=com.zelvo.g0");
    handler->ShowNewsAds();
    EXPECT_TRUE(Up(handler->newsAdsAvailable));
    EXPECT_FALSE(Up(handler->newsAdsUnAvailable));
    handler->OnCloseNewsAds();
    EXPECT_FALSE(Open());
    // Closing the news page shuts the canvas and camera but leaves the flag up.
    EXPECT_TRUE(handler->isShowing);

    handler->ShowExitPage();
    // Free credit opens on top and leaves the exit page beneath it, so HideAll has to take down
    // both.
    handler->ShowFreeCredit();
    EXPECT_TRUE(Up(handler->freeCreditPage));
    EXPECT_TRUE(Up(handler->exitPage));
    handler->HideAll();
    EXPECT_FALSE(Open());
    EXPECT_FALSE(Up(handler->exitPage) || Up(handler->freeCreditPage));
    // Cleared a quarter second later.
    EXPECT_TRUE(handler->isShowing);
    // The limit is twice the quarter second, which leaves room for whole frames.
    StepUntil([this] { return !handler->isShowing; }, 0.5f);
    EXPECT_FALSE(handler->isShowing);
    // Refused calls are not counted: ShowExitPage ran three times, but its first call came before
    // the pictures, so the count is 2.
    EXPECT_EQ(PromoSources::pagesShown,
              (std::map<std::string, int>{{"bigAd", 1}, {"exitPage", 2}, {"exitPage2", 1}, {"freeCredit", 1},
                                          {"moreGames", 1}, {"newsAds", 1}}));

    handler->ShowCBannerAds();
    EXPECT_TRUE(Up(handler->smallAd) && Open());
    // The banner opens the canvas without raising the flag, so it does not pass for a full page.
    EXPECT_FALSE(handler->isShowing);
}

// Closing a page with the close or back key hides it for good: the free-credit page, which
// opens without hiding anything, must not bring it back beneath itself.
TEST_F(JAdsHandlerTest, APageClosedByHideAllStaysClosedUnderTheFreeCreditPage) {
    LaunchSample();
    LetEverythingArrive();
    // The last entry switches the advertisement off in the configuration, so it must stay behind
    // the one that expects the news to be available.
    const std::vector<std::pair<const char*, std::function<void()>>> pages = {
        {"exit page 2", [this] { handler->ShowExitPage2(); }},
        {"news available", [this] { handler->ShowNewsAds(); }},
        {"news unavailable", [this] { config.bigAdGame.showAds = false; handler->ShowNewsAds(); }},
    };
    for (const auto& [name, show] : pages) {
        SCOPED_TRACE(name);
        show();
        ASSERT_TRUE(Open());
        handler->HideAll();
        handler->ShowFreeCredit();
        EXPECT_TRUE(Up(handler->freeCreditPage));
        // All three pages are checked in every pass, so a page closed in an earlier pass is not
        // allowed to come back either.
        for (const Ref<GameObject>& page : {handler->exitpage2, handler->newsAdsAvailable, handler->newsAdsUnAvailable})
            EXPECT_FALSE(Up(page)) << page->name;
        handler->HideAll();
    }
}

TEST_F(JAdsHandlerTest, WithTheServerDownPagesAreRefusedAndMoreGamesOpensTheDeveloperPage) {
    Launch(Config(Game("g0"), Game("g0"), Game("g0"), {Game("g0"), Game("g1")}), {"--fault-all", "status:503"});
    // Only its pacing timer is wanted here, not its start-up.
    JAdController* controller = handler->gameObject->AddComponent<JAdController>();
    controller->SetEnabled(false);
    // An unlikely value serves as a marker: a refused big advertisement must not restart the
    // pacing timer, so -7 has to survive the call.
    controller->previousTimeRewardedOrIVR = -7;
    LetEverythingArrive();
    handler->ShowExitPage2();
    EXPECT_FALSE(handler->ShowCBigAds());
    EXPECT_EQ(controller->previousTimeRewardedOrIVR, -7);
    handler->ShowCBannerAds();
    EXPECT_FALSE(Open());
    // The exit page itself has its slot, picture or not, so it is offered.
    handler->ShowExitPage();
    EXPECT_TRUE(Up(handler->exitPage));
    handler->HideAll();
    handler->ShowNewsAds();
    EXPECT_TRUE(Up(handler->newsAdsUnAvailable) && Open());
    handler->HideAll();
    // Clears the record, so that the developer page opened next is the one entry expected.
    LinkOpener::Reset();
    handler->ShowMoreGame();
    EXPECT_FALSE(Up(handler->moreGameContent[0]));
    EXPECT_EQ(LinkOpener::opened, std::vector<std::string>{LinkOpener::Resolve(JAds::moreGameUrlAndroid)});
}

TEST_F(JAdsHandlerTest, TheVersionSwitchRefusesEveryPageButTheNewsBannerAndFreeCredit) {
    for (const char* f : {"g0_a.jpg", "g1_a.jpg", "g0BigAdV1.jpg"}) Picture(f);
    // The configuration names this very app version.
    std::string text = Config(Game("g0"), Game("g0"), Game("g0"), {Game("g0"), Game("g1")});
    // The key with its colon is 17 characters long, so the version lands right behind it. The key
    // must be present in the text, since the position is not checked.
    text.insert(text.find("versionToDisable:") + 17, config.appVersion);
    Launch(text);
    LetEverythingArrive();
    handler->ShowExitPage();
    handler->ShowExitPage2();
    EXPECT_FALSE(handler->ShowCBigAds());
    EXPECT_FALSE(handler->isShowing);
    LinkOpener::Reset();
    handler->ShowMoreGame();
    // The refused page still gives the player something: one link opens in its place.
    EXPECT_EQ(LinkOpener::opened.size(), 1u);
    handler->ShowNewsAds();
    // The pictures are there, yet the version switch alone sends the news to its unavailable page.
    EXPECT_TRUE(Up(handler->newsAdsUnAvailable));
    handler->ShowCBannerAds();
    EXPECT_TRUE(Up(handler->smallAd));
    handler->ShowFreeCredit();
    EXPECT_TRUE(Up(handler->freeCreditPage));
}

TEST_F(JAdsHandlerTest, TheBigAdsFirstCloseTapOfARunOpensTheStorePageWhenClickable) {
    // The second pass shows that the count of closing taps starts again with a new launch.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TearDown();
        SetUp();
        Picture("g0BigAdV1.jpg");
        Launch(Config(Game("g0"), Game("g0"), Game("g0"), {Game("g0")}), {}, [this] { bigAd->canclickable = true; });
        LetEverythingArrive();
        ASSERT_TRUE(handler->ShowCBigAds());
        LinkOpener::Reset();
        // The first tap opens the store and leaves the page up, the second closes it. After
        // reopening, one tap is enough and the link count stays at 1.
        handler->OnCloseBigAd();
        EXPECT_TRUE(Up(handler->bigAd));
        EXPECT_EQ(LinkOpener::opened, std::vector<std::string>{LinkOpener::Resolve("market://details?id=com.zelvo.g0")});
        handler->OnCloseBigAd();
        EXPECT_FALSE(Up(handler->bigAd));
        ASSERT_TRUE(handler->ShowCBigAds());
        handler->OnCloseBigAd();
        EXPECT_FALSE(Up(handler->bigAd));
        EXPECT_EQ(LinkOpener::opened.size(), 1u);
    }
    // Not clickable: the first tap closes.
    handler->noOfTimeClose = 0;
    bigAd->canclickable = false;
    ASSERT_TRUE(handler->ShowCBigAds());
    handler->OnCloseBigAd();
    EXPECT_FALSE(Up(handler->bigAd));
}

TEST_F(JAdsHandlerTest, BannerMovesOnlyForTheLevelEndPages) {
    Launch(Config(Game("g0"), Game("g0"), Game("g0"), {Game("g0")}));
    auto* rt = banner->adPic->gameObject->GetComponent<RectTransform>();
    const Vector2 start = rt->anchoredPosition;
    // The names are matched by case: "fail" leaves the banner alone, while "Fail" below moves it.
    for (const char* type : {"Menu", "fail", ""}) {
        handler->ChangePositionOfCBanner(type);
        EXPECT_EQ(rt->anchoredPosition, start) << type;
    }
    for (const char* type : {"Fail", "Com"}) {
        // Put back before each name, so the second cannot pass on the move made by the first.
        rt->anchoredPosition = start;
        handler->ChangePositionOfCBanner(type);
        EXPECT_EQ(rt->anchoredPosition, Vector2(115, -47)) << type;
    }
}

TEST_F(JAdsHandlerTest, TheInfoBlockTogglesAsOne) {
    Launch(Config(Game("g0"), Game("g0"), Game("g0"), {Game("g0")}));
    GameObject* info = handler->exitPageInfoContent[0].Get();
    handler->exitPage->SetActive(true);
    EXPECT_FALSE(info->activeSelf());
    handler->OnShowInfoExitPage();
    EXPECT_TRUE(info->activeSelf());
    handler->OnShowInfoExitPage();
    EXPECT_FALSE(info->activeSelf());
    // The two toggles have left the block hidden, so setting it to true is a visible change.
    handler->SetInfoContentVisibilityTo(true);
    EXPECT_TRUE(info->activeSelf());
}
}  // namespace
