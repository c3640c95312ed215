/*
 * Checks the catalogue of further games: its list pictures, the featured and exit pictures, and
 * the icons and tiles filled from them. A test writes files into the served folder, launches with
 * a configuration that lists the games, and ticks until the downloads are done. List pictures are
 * fetched one after another, and a failed one leaves its own slot empty without stopping the rest.
 * Slots keep their last address and a failure text, which is how the tests tell one cause from
 * another.
 */
#include "promo/JMoreGameList.h"

#include "PromoTestSupport.h"

namespace {
class JMoreGameListTest : public PromoTest {};

// Which file the featured and exit slots end up with, by what the folder holds.
TEST_F(JMoreGameListTest, FeaturedAndExitPicturesFallBackToTheListPicture) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* featureFile;  // the slot's last address; "" when the slot stays empty
        bool featurePicture;
        const char* exitFile;
        bool exitPicture;
    };
    const Case cases[] = {
        {"own pictures", {"gameonefeature.jpg", "gameoneexitpic.jpg", "gameone_a.jpg"}, "gameonefeature.jpg", true,
         "gameoneexitpic.jpg", true},
        {"list picture stands in", {"gameone_a.jpg"}, "gameone_a.jpg", true, "gameone_a.jpg", true},
        {"nothing at all", {}, "gameone_a.jpg", false, "gameone_a.jpg", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding the fixture and emptying the folder keeps a picture from one row from
        // standing in for a missing one in the next.
        TearDown();
        SetUp();
        std::filesystem::remove_all(folder / "images");
        std::filesystem::create_directories(folder / "images");
        for (const std::string& f : c.files) Picture(f);
        Launch(Config(Game("gameone"), Game("gameone"), Game("gameone"), {Game("gameone")}));
        LetEverythingArrive();
        // The flags rise with the slots, picture or not.
        EXPECT_TRUE(catalogue->isFeaturePicReady);
        EXPECT_TRUE(catalogue->isExitPicReady);
        // In the second row the slot's own file is missing, so its address ends at the list
        // picture. The third row ends at the same address, but without a texture.
        EXPECT_EQ(catalogue->featureTexture->address, Address(c.featureFile));
        EXPECT_EQ(catalogue->featureTexture->texture != nullptr, c.featurePicture);
        EXPECT_EQ(catalogue->exitTexture->address, Address(c.exitFile));
        EXPECT_EQ(catalogue->exitTexture->texture != nullptr, c.exitPicture);
        EXPECT_EQ(catalogue->featureSprite->picture != nullptr, c.featurePicture);
        EXPECT_EQ(catalogue->exitSprite->picture != nullptr, c.exitPicture);
    }
}

TEST_F(JMoreGameListTest, ListPicturesComeOneAtATimeAfterTwoSecondsAndThenTheFlagsRise) {
    for (const char* f : {"a_a.jpg", "b_a.jpg", "c_a.jpg"}) Picture(f);
    Launch(Config(Game("a"), Game("a"), Game("a"), {Game("a"), Game("b"), Game("c")}));
    // -1 marks a picture that has not come yet, so each arrival time is written once.
    std::vector<double> arrived(3, -1);
    // Ticked by hand to catch the frame each picture arrives in. The 10 s limit ends the loop if
    // the list does not become ready.
    while (Time::time < 10 && !catalogue->isMoreGameReady) {
        Engine::Get().Tick(kFrame);
        for (size_t i = 0; i < 3; ++i)
            if (arrived[i] < 0 && catalogue->moreGamesTextues.size() == 3 && catalogue->moreGamesTextues[i] &&
                catalogue->moreGamesTextues[i]->texture)
                arrived[i] = Time::timeAsDouble;
        // Nothing is ready while the list is still coming in.
        if (arrived[2] < 0) {
            EXPECT_FALSE(catalogue->isFeaturePicReady || catalogue->isExitPicReady);
        }
    }
    ASSERT_TRUE(catalogue->isMoreGameReady);
    // The first picture needs the two-second pause and then one request's latency.
    EXPECT_GE(arrived[0], 2 + Http::kSimulatedLatency);
    // Each request starts only once the one before has its answer.
    EXPECT_GE(arrived[1] - arrived[0], Http::kSimulatedLatency);
    EXPECT_GE(arrived[2] - arrived[1], Http::kSimulatedLatency);
    EXPECT_TRUE(catalogue->isFeaturePicReady && catalogue->isExitPicReady);
    // Two more frames after the last picture.
    EXPECT_GE(Time::timeAsDouble - arrived[2], 2 * kFrame - 1e-6);
}

TEST_F(JMoreGameListTest, AFailedListPictureLeavesItsIconTileAndTheBannerEmpty) {
    Picture("a_a.jpg");
    Picture("c_a.jpg");
    // The name says JPEG but the content is text, so the request can succeed and the decoding
    // still fails.
    File("b_a.jpg", "<html>not found</html>");
    Launch(Config(Game("a"), Game("a"), Game("a"), {Game("a"), Game("b"), Game("c")}));
    LetEverythingArrive();
    ASSERT_TRUE(catalogue->isMoreGameReady);
    EXPECT_EQ(catalogue->moreGamesTextues[1]->failure, "not an image");
    const bool filled[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(catalogue->moreGameSprite[i] != nullptr, filled[i]);
        EXPECT_EQ(catalogue->moreGameIcons[i]->picture != nullptr, filled[i]);
        EXPECT_EQ(catalogue->exitPics[i]->picture != nullptr, filled[i]);
    }
    // The banner only ever gets the second game's picture from the catalogue.
    EXPECT_FALSE(banner->canShow);

    LinkOpener::Reset();
    Tap(catalogue->moreGameIcons[2].Get());
    Tap(catalogue->exitPics[2].Get());
    Tap(catalogue->downloadPics[2].Get());
    // The tile of the failed game opens nothing, so four taps leave three links, all to the third
    // game.
    Tap(catalogue->moreGameIcons[1].Get());
    EXPECT_EQ(LinkOpener::opened, std::vector<std::string>(3, LinkOpener::Resolve("market://details?id=com.zelvo.c")));
}

TEST_F(JMoreGameListTest, SixGamesFillSixIconsAndFourTiles) {
    std::vector<std::string> games;
    for (const char* id : {"g1", "g2", "g3", "g4", "g5", "g6"}) {
        Picture(std::string(id) + "_a.jpg");
        games.push_back(Game(id));
    }
    Launch(Config(Game("g1"), Game("g1"), Game("g1"), games));
    LetEverythingArrive();
    for (int i = 0; i < 6; ++i) EXPECT_NE(catalogue->moreGameIcons[i]->picture, nullptr) << i;
    // Six games meet four exit tiles; the last two games have an icon but no tile here.
    ASSERT_EQ(catalogue->exitPics.size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_NE(catalogue->exitPics[i]->picture, nullptr) << i;
    EXPECT_TRUE(banner->canShow);
    EXPECT_EQ(banner->currentMoreGameCount, 6);

    LinkOpener::Reset();
    // With six games the valid indices are 0 to 5. 6 and -1 are ignored, which leaves the one link
    // to the sixth game.
    catalogue->OpenGame(5);
    catalogue->OpenGame(6);
    catalogue->OpenGame(-1);
    EXPECT_EQ(LinkOpener::opened, std::vector<std::string>{LinkOpener::Resolve("market://details?id=com.zelvo.g6")});
}

TEST_F(JMoreGameListTest, AnEmptyListSectionAsksForTheBareBaseAddressAndStaysUnready) {
    Launch(Config(Game("a"), Game("a"), Game("a"), {}));
    LetEverythingArrive();
    // An empty section still yields one entry. Its id is empty, so the address asked for is just
    // the extension.
    ASSERT_EQ(catalogue->_UnInstalledList->size(), 1u);
    EXPECT_EQ(catalogue->moreGamesTextues[0]->address, Address(".jpg"));
    EXPECT_EQ(catalogue->moreGamesTextues[0]->failure, "status 404");
    EXPECT_FALSE(catalogue->isMoreGameReady);
}

// What the server does wrong decides the reason a slot stays empty.
TEST_F(JMoreGameListTest, BadAnswersLeaveEmptySlotsWithTheirReason) {
    Picture("a_a.jpg");
    Picture("b_a.jpg");
    Picture("c_a.jpg");
    Picture("d_a.jpg");
    // This file claims 60000 by 60000 pixels, or 3.6 billion, and has to be refused for its size
    // like the oversized answer for d.
    File("e_a.jpg", test_images::PngClaiming(60000, 60000));
    Launch(Config(Game("a"), Game("a"), Game("a"), {Game("a"), Game("b"), Game("c"), Game("d"), Game("e")}),
           {"--fault", "/images/b_a.jpg=status:503", "--fault", "/images/c_a.jpg=truncate", "--fault",
            "/images/d_a.jpg=oversize"});
    LetEverythingArrive();
    const char* reasons[] = {"", "status 503", "", "too large", "too large"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TextureSlot& slot = *catalogue->moreGamesTextues[i];
        // For the truncated answer it is enough that some reason is given; the exact wording is
        // left open.
        if (i == 2) {
            EXPECT_NE(slot.failure, "");
        } else {
            EXPECT_EQ(slot.failure, reasons[i]);
        }
        EXPECT_EQ(slot.texture != nullptr, i == 0);
    }
    // Four empty slots out of five do not hold back the list, which is ready once the requests are
    // through.
    EXPECT_TRUE(catalogue->isMoreGameReady);
}
}  // namespace
