/*
 * Checks the big advertisement picture from download to tap. A test puts pictures in the served
 * folder, launches with a configuration text and lets the requests finish, then looks at the
 * slots, the two pictures on screen and the links opened. If the first file name fails, a second
 * one with the game's extra name is tried, and canShow follows whether a picture came.
 */
#include "promo/BigAd2017.h"

#include "PromoTestSupport.h"

namespace {
class BigAd2017Test : public PromoTest {};

TEST_F(BigAd2017Test, TriesThePrimaryNameThenTheOneWithTheExtraName) {
    struct Case {
        const char* name;
        const char* appId;
        const char* playMod;
        const char* present;  // the one file the folder holds, "" for none
        const char* lastAddress;
        bool canShow;
    };
    const Case cases[] = {
        {"primary present", "gameone", "", "gameoneBigAdV1.jpg", "gameoneBigAdV1.jpg", true},
        {"fallback only", "gameone", "", "gameoneBigAdV1_a.jpg", "gameoneBigAdV1_a.jpg", true},
        {"play mode in the middle", "gameone", "Race", "gameoneBigAdV1Race_a.jpg", "gameoneBigAdV1Race_a.jpg", true},
        {"empty app id, nothing there", "", "", "", "BigAdV1_a.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs a fresh world, so the fixture is taken down and set up by hand between
        // rows.
        TearDown();
        SetUp();
        std::filesystem::remove_all(folder / "images");
        std::filesystem::create_directories(folder / "images");
        if (*c.present) Picture(c.present, 64, 36);
        const std::string game = Game(c.appId);
        // The play mode is scene data, in place before the download starts.
        Launch(Config(game, game, game, {game}), {}, [&] { bigAd->playMod = c.playMod; });
        LetEverythingArrive();
        EXPECT_EQ(bigAd->maxCount, 1);
        // The last slot holds the last address tried, even when that request failed too.
        EXPECT_EQ(bigAd->moreGamesTextues.back()->address, Address(c.lastAddress));
        EXPECT_EQ(bigAd->canShow, c.canShow);
        EXPECT_EQ(bigAd->bigAdPic->picture != nullptr, c.canShow);
        EXPECT_EQ(bigAd->newsAdPic->picture != nullptr, c.canShow);
    }
}

TEST_F(BigAd2017Test, ThePictureAndTheNewsButtonsOpenTheStorePage) {
    Picture("gameoneBigAdV1.jpg", 64, 36);
    Launch(Config(Game("gameone"), Game("gameone"), Game("gameone"), {Game("gameone")}));
    LetEverythingArrive();
    ASSERT_TRUE(bigAd->canShow);
    const std::string store = LinkOpener::Resolve("market://details?id=com.zelvo.gameone");
    Tap(bigAd->bigAdPic.Get());
    Tap(bigAd->newsAdPic.Get());
    Show(*bigAd->checkNowNewsButton);
    bigAd->checkNowNewsButton->Click();
    bigAd->OpenAd();
    // Four entries for four ways in: the two pictures, the news button and the direct call.
    EXPECT_EQ(LinkOpener::opened, std::vector<std::string>(4, store));
    EXPECT_EQ(bigAd->moreGamesTextues.front()->texture->width, 64);
}

TEST_F(BigAd2017Test, FinishWorkEmptiesTheFetchedListAndPromotesTheCataloguesFirstGame) {
    Picture("gameoneBigAdV1.jpg");
    Picture("firstBigAdV1.jpg");
    Launch(Config(Game("gameone"), Game("gameone"), Game("gameone"), {Game("first"), Game("second")}));
    LetEverythingArrive();
    // Taken before the call, so that the check below looks at the very list that was fetched,
    // whatever the member refers to afterwards.
    const auto fetched = bigAd->fetchedList;
    bigAd->CallBackFinishWork();
    EXPECT_TRUE(fetched->empty());
    ASSERT_EQ(bigAd->_UnInstalledList->size(), 1u);
    EXPECT_EQ(bigAd->_UnInstalledList->front().gameId, "first");
    // The promoted game has its own picture to fetch, so the link is checked after a second wait.
    LetEverythingArrive();
    EXPECT_EQ(bigAd->lastBigAdUrl, "market://details?id=com.zelvo.first");
}
}  // namespace
