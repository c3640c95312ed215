/*
 * Checks that the small banner never separates its picture from its link. The catalogue downloads
 * the pictures, the banner draws from them through GetANewPic, and a tap reveals which link
 * belongs to the picture on show.
 */
#include "promo/SmallAd2017.h"

#include "PromoTestSupport.h"
#include "platform/Random.h"

namespace {
class SmallAd2017Test : public PromoTest {};

TEST_F(SmallAd2017Test, ANewPickSwitchesPictureAndLinkTogetherOrKeepsBothWhenItsPictureFailed) {
    // g2 gets no file on purpose: drawing it must leave the banner as it was.
    for (const char* f : {"g0_a.jpg", "g1_a.jpg", "g3_a.jpg"}) Picture(f);
    Launch(Config(Game("g0"), Game("g0"), Game("g0"), {Game("g0"), Game("g1"), Game("g2"), Game("g3")}));
    LetEverythingArrive();
    ASSERT_TRUE(banner->canShow);
    ASSERT_EQ(banner->currentMoreGameCount, 4);
    ASSERT_EQ(banner->adPic->picture, catalogue->moreGameSprite[1]);
    // The fixed seed makes the 40 draws repeatable, so both counters below are sure to be reached
    // on each run or on none.
    Random::InitState(11);
    int kept = 0, switched = 0;
    for (int draw = 0; draw < 40; ++draw) {
        const auto before = banner->adPic->picture;
        LinkOpener::Reset();
        Tap(banner->adPic.Get());
        const std::vector<std::string> linkBefore = LinkOpener::opened;
        banner->GetANewPic();
        LinkOpener::Reset();
        Tap(banner->adPic.Get());
        // Always one link per tap, the one of the picture on show.
        ASSERT_EQ(LinkOpener::opened.size(), 1u);
        // The picture is traced back to its game number. Empty sprites are skipped, so g2 cannot
        // match.
        int shown = -1;
        for (int k = 0; k < 4; ++k)
            if (catalogue->moreGameSprite[k] && catalogue->moreGameSprite[k] == banner->adPic->picture) shown = k;
        ASSERT_GE(shown, 0);
        EXPECT_NE(shown, 2);
        EXPECT_EQ(LinkOpener::opened.front(),
                  LinkOpener::Resolve("market://details?id=com.zelvo.g" + std::to_string(shown)));
        if (banner->adPic->picture == before && LinkOpener::opened == linkBefore) ++kept;
        else ++switched;
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(switched, 0);
}

TEST_F(SmallAd2017Test, NoPickBeforeTheFirstPicture) {
    Launch(Config(Game("g0"), Game("g0"), Game("g0"), {Game("g0"), Game("g1")}));
    banner->GetANewPic();
    banner->Close();
    EXPECT_FALSE(banner->canShow);
    EXPECT_EQ(banner->adPic->picture, nullptr);
    // The second game's picture never came: the banner stays unshowable for the launch.
    LetEverythingArrive();
    // The configuration says showCBanner:Yes, so that switch is not what keeps the banner hidden
    // below.
    EXPECT_FALSE(banner->canShow);
    handler->ShowCBannerAds();
    EXPECT_FALSE(handler->smallAd->activeSelf());
}
}  // namespace
