/*
 * Checks how one line of server text becomes the records of AdsDataHelper. The text is cut at "#"
 * into twenty sections known by position, and sections are cut further at "|", ";" or "!" with a
 * label up to the first colon dropped. The fixture first fills the helper with recognisable scene
 * values, so each test can tell a piece that was replaced from one that was missing and kept. Most
 * cases build their text with Text() and call Initialize, then compare fields; two read whole
 * configuration files. The ads switch in JAdController and the log are shared static state, so the
 * fixture resets them.
 */
#include "ads/AdsDataHelper.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BuildInfo.h"
#include "ads/JAdController.h"
#include "platform/Log.h"

namespace {

using Pages = std::array<std::string, 12>;

// Twenty sections with free labels and empty values; a case replaces the ones it is about.
std::string Text(std::initializer_list<std::pair<int, std::string>> sections) {
    // Without replacements the result reads "s0:#s1:#" and so on up to "s19:". An index must lie
    // between 0 and 19, and a replacement has to bring its own label, because it takes the place
    // of the whole section.
    std::array<std::string, 20> all;
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = std::string("s").append(std::to_string(i)).append(":");
    for (const auto& [index, section] : sections) all[index] = section;
    std::string text = all[0];
    for (std::size_t i = 1; i < all.size(); ++i) text += "#" + all[i];
    return text;
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line breaks as they are, which matters because a break at the end becomes
    // part of the last value.
    std::ifstream in(path, std::ios::binary);
    // This is an EXPECT because a fatal ASSERT can only be used in a function returning void.
    EXPECT_TRUE(in) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The path is built from this source file's own location, so the data folder has to stay beside
// it.
std::string ExampleText() { return ReadFile(std::filesystem::path(__FILE__).parent_path() / "data/example_config.txt"); }

// In the order the text lists them.
Pages WireOrder(const AdsPages& p) {
    // Reads the fields by name, so the comparison depends on the text's order and not on the order
    // in which the struct declares them.
    return {p.menu,     p.settings, p.levelSel,  p.upgrade, p.store,  p.loading,
            p.modeSel,  p.levelCom, p.levelFail, p.gameWin, p.paused, p.other};
}

Pages AllPages(const std::string& value) {
    Pages pages;
    pages.fill(value);
    return pages;
}

// showAds is true here while a default record has it false, so a game that was reset differs from
// the scene's in that field too.
MoreGameDetail SceneGame(const std::string& name) { return {"scene", name, "scene-link", "_s", true}; }

// Compares field by field, so a failure names the field that differs.
void ExpectGame(const MoreGameDetail& game, const MoreGameDetail& expected) {
    EXPECT_EQ(game.comId, expected.comId);
    EXPECT_EQ(game.appId, expected.appId);
    EXPECT_EQ(game.url, expected.url);
    EXPECT_EQ(game.extraImageName, expected.extraImageName);
    EXPECT_EQ(game.showAds, expected.showAds);
}

// Holds one helper preloaded with scene values. Tests that loop over cases either call Reset() or
// restore just the fields their next case relies on.
class AdsDataHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The echo setting is shared by the whole process, so the old value is kept and put back
        // in TearDown.
        echoBefore = LogSink::echoToStderr;
        LogSink::echoToStderr = false;
        Reset();
    }
    void TearDown() override {
        JAdController::IsAdsdisable = false;
        LogSink::echoToStderr = echoBefore;
    }

    // Also called between the cases of a test when they need a helper with no trace of the case
    // before, above all with an unextended version list.
    void Reset() {
        helper = std::make_unique<AdsDataHelper>();
        LogSink::Clear();
        JAdController::IsAdsdisable = false;
        // What a scene stores, different from every construction value, so a kept value
        // can be told from a replaced one.
        helper->appVersion = "1.3";
        helper->comId = "scene-com";
        helper->appId = "scene-app";
        helper->url = "scene-url";
        helper->exitGame = SceneGame("exit");
        helper->featureGame = SceneGame("feature");
        helper->bigAdGame = SceneGame("big");
        helper->moreGameList = {SceneGame("more1"), SceneGame("more2")};
        helper->adsPages = {"scene", "scene", "scene", "scene", "scene", "scene",
                           "scene", "scene", "scene", "scene", "scene", "scene"};
        // The 20 for video and the "Unity" priorities are what later checks expect to find when
        // the text leaves those pieces out.
        helper->adsTiming = {90, 20, "Unity", "Unity", "Unity"};
        helper->versionToDisable.ver = {"0.1"};
        helper->visitorDetail = {"scene", "scene", "scene", "scene", "scene"};
    }

    std::unique_ptr<AdsDataHelper> helper;
    bool echoBefore = true;
};

// An empty text still yields one empty piece wherever a section is split. That first piece
// replaces the first field, while later fields have no piece and keep the scene's value. Flags
// have nothing to keep: a missing section turns them off.
TEST_F(AdsDataHelperTest, EmptyTextFallsBackPieceByPiece) {
    helper->Initialize("");

    EXPECT_FALSE(helper->showRate);
    EXPECT_FALSE(helper->showBanner);
    EXPECT_FALSE(helper->showCBanner);
    EXPECT_FALSE(helper->showRewardedVideo);
    EXPECT_FALSE(helper->showNotification);
    EXPECT_FALSE(helper->showShare);
    ExpectGame(helper->exitGame, {});
    ExpectGame(helper->featureGame, {});
    ExpectGame(helper->bigAdGame, {});
    // Splitting an empty section at "!" still gives one piece, so the scene's two games are
    // replaced by a single default one.
    ASSERT_EQ(helper->moreGameList.size(), 1u);
    ExpectGame(helper->moreGameList[0], {});
    Pages pages = AllPages("scene");
    // Only the menu page gets the one empty piece; the other eleven stay as the scene had them.
    pages[0] = "";
    EXPECT_EQ(WireOrder(helper->adsPages), pages);
    // The empty piece is no integer and counts as 30, whereas video has no piece at all and keeps
    // its 20.
    EXPECT_EQ(helper->adsTiming.interstitial, 30);
    EXPECT_EQ(helper->adsTiming.video, 20);
    EXPECT_EQ(helper->adsTiming.priorityInt, "");
    EXPECT_EQ(helper->adsTiming.priorityVideo, "Unity");
    EXPECT_EQ(helper->adsTiming.priorityReward, "Unity");
    // Sections 1 to 3 are missing, not empty.
    EXPECT_EQ(helper->comId, "scene-com");
    EXPECT_EQ(helper->appId, "scene-app");
    EXPECT_EQ(helper->url, "scene-url");
    EXPECT_FALSE(JAdController::IsAdsdisable);
    EXPECT_FALSE(LogSink::Contains("Has Same Version"));
}

TEST_F(AdsDataHelperTest, ShortTextTreatsMissingSectionsAsEmpty) {
    helper->Initialize("sno:3#comId:pub#appId:game#url:link#adsPages:menu:ad|settings:0");

    EXPECT_EQ(helper->comId, "pub");
    EXPECT_EQ(helper->appId, "game");
    EXPECT_EQ(helper->url, "link");
    Pages pages = AllPages("scene");
    pages[0] = "ad";
    pages[1] = "0";
    EXPECT_EQ(WireOrder(helper->adsPages), pages);
    EXPECT_EQ(helper->adsTiming.interstitial, 30);
    EXPECT_EQ(helper->adsTiming.video, 20);
    ExpectGame(helper->exitGame, {});
    ASSERT_EQ(helper->moreGameList.size(), 1u);
    EXPECT_FALSE(helper->showRate);
    EXPECT_EQ(helper->adsTiming.priorityInt, "");
    // The missing version section adds one empty entry behind the scene's own, so the list grows
    // even when no version is named.
    EXPECT_EQ(helper->versionToDisable.ver, (std::vector<std::string>{"0.1", ""}));

    // A second text on the same helper replaces only what it contains: appId and url still hold
    // the values of the first text, not those of the scene.
    helper->Initialize("sno:3#comId:other");
    EXPECT_EQ(helper->comId, "other");
    EXPECT_EQ(helper->appId, "game");
    EXPECT_EQ(helper->url, "link");
}

TEST_F(AdsDataHelperTest, SectionsPastNineteenAreIgnored) {
    // Text() ends with section 19, so the added pieces become sections 20 and 21. Section 11 alone
    // decides the banner, and the last priority still ends at the "#".
    helper->Initialize(Text({{11, "showBanner:No"}, {19, "p:Google;Unity;Facebook"}}) + "#showBanner:Yes#Yes");

    EXPECT_EQ(helper->adsTiming.priorityReward, "Facebook");
    EXPECT_FALSE(helper->showBanner);
}

TEST_F(AdsDataHelperTest, OnlyTheFirstColonIsALabel) {
    // Everything up to the first colon is dropped, so "comId:a:b" gives "a:b", and a value without
    // a colon is taken whole. In section 7 the section's label goes first; then the unlabelled url
    // loses its scheme, because that is what stands before its first colon.
    helper->Initialize(Text({
        {1, "comId:a:b"},
        {2, "no label here"},
        {6, "comId:pub|appId:game|url:market://details?id=com.maker.game|extraImageName:_a|showAds:Yes"},
        {7, "featureGame:pub|game|https://maker.example/game"},
        {11, "Yes"},
    }));

    EXPECT_EQ(helper->comId, "a:b");
    EXPECT_EQ(helper->appId, "no label here");
    ExpectGame(helper->exitGame, {"pub", "game", "market://details?id=com.maker.game", "_a", true});
    ExpectGame(helper->featureGame, {"pub", "game", "//maker.example/game", "", false});
    EXPECT_TRUE(helper->showBanner);
}

// The match is exact and nothing is trimmed: a space or a line break around the word turns the
// flag off. Each value goes through the six section flags and a game's showAds, so all of them
// have to agree on the rule.
TEST_F(AdsDataHelperTest, FlagsAreOnlyYesOrLowerCaseYes) {
    const std::pair<std::string, bool> cases[] = {
        {"Yes", true}, {"yes", true}, {"YES", false}, {"true", false}, {" Yes", false},
        {"Yes ", false}, {"Yes\n", false}, {"No", false}, {"", false},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE("flag value \"" + value + "\"");
        helper->Initialize(Text({
            {6, "g:comId:|appId:|url:|extraImageName:|showAds:" + value},
            {10, "f:" + value}, {11, "f:" + value}, {12, "f:" + value},
            {13, "f:" + value}, {14, "f:" + value}, {15, "f:" + value},
        }));
        EXPECT_EQ(helper->showRate, expected);
        EXPECT_EQ(helper->showBanner, expected);
        EXPECT_EQ(helper->showCBanner, expected);
        EXPECT_EQ(helper->showRewardedVideo, expected);
        EXPECT_EQ(helper->showNotification, expected);
        EXPECT_EQ(helper->showShare, expected);
        EXPECT_EQ(helper->exitGame.showAds, expected);
    }
}

TEST_F(AdsDataHelperTest, PacingReadsIntegersAndCountsAnythingElseAsThirty) {
    struct Case {
        std::string value;
        int interstitial;
        int video;
    };
    // Blanks around a number and a leading plus are accepted, so " 45 " gives 45 and "+7" gives 7.
    // Both int limits are read exactly, while 2147483648, one above the upper limit, counts as 30.
    // A third piece is ignored. Only a missing second piece keeps the old 20; an empty one gives
    // 30.
    const Case cases[] = {
        {"interstitial:abc|video:45", 30, 45},
        {"interstitial:60|video:45|extra:5", 60, 45},
        {"interstitial:60", 60, 20},
        {"interstitial:|video:", 30, 30},
        {"interstitial: 45 |video:+7", 45, 7},
        {"interstitial:4 5|video:--7", 30, 30},
        {"interstitial:-2147483648|video:2147483647", INT_MIN, INT_MAX},
        {"interstitial:2147483648|video:99999999999999999999", 30, 30},
        {"interstitial:60.5|video:0x10", 30, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // All cases share one helper. Without this the case that leaves video out would find the
        // 45 of the case before it.
        helper->adsTiming.video = 20;
        helper->Initialize(Text({{5, "adsTiming:" + c.value}}));
        EXPECT_EQ(helper->adsTiming.interstitial, c.interstitial);
        EXPECT_EQ(helper->adsTiming.video, c.video);
    }
}

TEST_F(AdsDataHelperTest, PrioritiesAreTakenWholeAndMissingOnesKept) {
    struct Case {
        std::string value;
        std::array<std::string, 3> expected;
    };
    // Pieces are taken as written, spaces included. "Facebook;;Google;Unity" puts an empty text in
    // second place and ignores the fourth piece, while "Facebook" alone leaves the other two at
    // "Unity".
    const Case cases[] = {
        {"Google;Unity;Facebook", {"Google", "Unity", "Facebook"}},
        // A line break after the last section belongs to the last value.
        {"Google;Unity;Facebook\n", {"Google", "Unity", "Facebook\n"}},
        {"Facebook", {"Facebook", "Unity", "Unity"}},
        {"Facebook;;Google;Unity", {"Facebook", "", "Google"}},
        {" Unity;Unity ", {" Unity", "Unity ", "Unity"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Restores all three for each case, so a kept value can be expected as "Unity" whatever
        // the last case wrote.
        helper->adsTiming.priorityInt = helper->adsTiming.priorityVideo = helper->adsTiming.priorityReward = "Unity";
        helper->Initialize(Text({{19, "priority:" + c.value}}));
        EXPECT_EQ(helper->adsTiming.priorityInt, c.expected[0]);
        EXPECT_EQ(helper->adsTiming.priorityVideo, c.expected[1]);
        EXPECT_EQ(helper->adsTiming.priorityReward, c.expected[2]);
    }
}

// A version matches only when the whole text is equal, and every equal entry in the list counts,
// which the number of log lines shows: "1.3;1.3" gives two.
TEST_F(AdsDataHelperTest, MatchingVersionSwitchesPromotionsAndAdsOff) {
    struct Case {
        std::string versions;
        std::string appVersion;
        int matches;
    };
    const Case cases[] = {
        {"1.2;1.3", "1.3", 1},
        {"1.2;1.3", "1.3.0", 0},
        {"1.3.0", "1.3", 0},
        {" 1.3;1.3 ", "1.3", 0},
        {"1.3;1.3", "1.3", 2},
        // Versions stored with the scene stay in the list.
        {"", "0.1", 1},
    };
    const std::string game = "g:comId:pub|appId:game|url:link|extraImageName:_a|showAds:Yes";
    for (const auto& c : cases) {
        SCOPED_TRACE("versions \"" + c.versions + "\" app " + c.appVersion);
        // Versions are appended to the list, so a reused helper would carry old ones along: the
        // "1.3" of the first case would match the app in the third, which expects no match.
        Reset();
        // Set before Initialize, which does the comparison.
        helper->appVersion = c.appVersion;
        // Every promotion is switched on in the text, so one that ends up off can only have been
        // turned off by the version match.
        helper->Initialize(Text({
            {6, game}, {7, game}, {8, game},
            {9, "m:comId:pub|appId:one|url:l|extraImageName:|showAds:Yes!pub|two|l||Yes"},
            {11, "b:Yes"}, {13, "v:Yes"},
            {18, "versionToDisable:" + c.versions},
        }));
        const bool on = c.matches == 0;
        EXPECT_EQ(LogSink::Count("Has Same Version"), c.matches);
        EXPECT_EQ(JAdController::IsAdsdisable, !on);
        EXPECT_EQ(helper->exitGame.showAds, on);
        EXPECT_EQ(helper->featureGame.showAds, on);
        EXPECT_EQ(helper->bigAdGame.showAds, on);
        EXPECT_EQ(helper->showRewardedVideo, on);
        ASSERT_EQ(helper->moreGameList.size(), 2u);
        // A match switches off the first game of the list only; the second keeps the value from
        // the text, whatever the version.
        EXPECT_EQ(helper->moreGameList[0].showAds, on);
        EXPECT_TRUE(helper->moreGameList[1].showAds);
        // The banner is blocked through the controller, not through its flag.
        EXPECT_TRUE(helper->showBanner);
    }
}

TEST_F(AdsDataHelperTest, VersionListIsAppendedToTheSceneList) {
    helper->Initialize(Text({{18, "versionToDisable:1.2;1.3"}}));
    EXPECT_EQ(helper->versionToDisable.ver, (std::vector<std::string>{"0.1", "1.2", "1.3"}));
}

TEST_F(AdsDataHelperTest, MoreGamesKeepTheirOrder) {
    // "!" parts the games and "|" the fields of one game. The section's label is dropped before
    // the first game's own labels are. The third game stops after its url, so it ends with no
    // image name and with ads off.
    helper->Initialize(Text({{9, "moreGameList:comId:p1|appId:one|url:u1|extraImageName:_1|showAds:Yes"
                                "!comId:p2|appId:two|url:u2|extraImageName:_2|showAds:No"
                                "!comId:p3|appId:three|url:market://details?id=three"}}));

    ASSERT_EQ(helper->moreGameList.size(), 3u);
    ExpectGame(helper->moreGameList[0], {"p1", "one", "u1", "_1", true});
    ExpectGame(helper->moreGameList[1], {"p2", "two", "u2", "_2", false});
    ExpectGame(helper->moreGameList[2], {"p3", "three", "market://details?id=three", "", false});
}

TEST_F(AdsDataHelperTest, PagesFollowTheWireOrderAndKeepMissingOnes) {
    struct Case {
        std::string value;
        Pages expected;
    };
    // A page is found by its position; the label before the colon plays no part, as the "a" to "m"
    // case shows. Its thirteenth value is dropped. An empty value such as "menu:" does replace the
    // page, while a page that is not listed keeps the scene's value.
    const Case cases[] = {
        {"0|1|2|3|4|5|6|7|8|9|10|11", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"a:0|b:1|c:2|d:3|e:4|f:5|g:6|h:7|i:8|j:9|k:10|l:11|m:12",
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"menu:ad|settings:c", {"ad", "c", "scene", "scene", "scene", "scene", "scene", "scene", "scene", "scene",
                                "scene", "scene"}},
        {"menu:|settings:|levelSel:ivr", {"", "", "ivr", "scene", "scene", "scene", "scene", "scene", "scene",
                                          "scene", "scene", "scene"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Puts the scene's values back, so the shorter lists are not checked against pages written
        // by an earlier case.
        helper->adsPages = {"scene", "scene", "scene", "scene", "scene", "scene",
                           "scene", "scene", "scene", "scene", "scene", "scene"};
        helper->Initialize(Text({{4, "adsPages:" + c.value}}));
        EXPECT_EQ(WireOrder(helper->adsPages), c.expected);
    }
}

// Only the whole field is section 16. The single fields come from cutting the entire text at ";"
// and counting from 0: piece 0 runs from the start of the text to "a", "c" is piece 2, "d" piece 3
// and "e" piece 4. Piece 5 is "f" with everything up to the end, so the city also holds the last
// three sections.
TEST_F(AdsDataHelperTest, VisitorDetailComesFromTheWholeText) {
    helper->Initialize(Text({{16, "visitorDetail:a;b;c;d;e;f"}}));

    EXPECT_EQ(helper->visitorDetail.whole, "a;b;c;d;e;f");
    EXPECT_EQ(helper->visitorDetail.ipAddress, "c");
    EXPECT_EQ(helper->visitorDetail.countryCode, "d");
    EXPECT_EQ(helper->visitorDetail.country, "e");
    EXPECT_EQ(helper->visitorDetail.city, "f#s17:#s18:#s19:");
}

TEST_F(AdsDataHelperTest, ExampleTextFillsEveryRecord) {
    helper->Initialize(ExampleText());

    EXPECT_EQ(helper->comId, "");
    EXPECT_EQ(helper->appId, "");
    EXPECT_EQ(helper->url, "");
    EXPECT_EQ(WireOrder(helper->adsPages),
              (Pages{"ad", "0", "0", "0", "0", "ON", "0", "ivr", "ivr", "c", "0", "0"}));
    // These two pages are checked by name as well, so a mistake in WireOrder cannot hide a swapped
    // field.
    EXPECT_EQ(helper->adsPages.gameWin, "c");
    EXPECT_EQ(helper->adsPages.loading, "ON");
    EXPECT_EQ(helper->adsTiming.interstitial, 60);
    EXPECT_EQ(helper->adsTiming.video, 45);
    EXPECT_EQ(helper->adsTiming.priorityInt, "Google");
    EXPECT_EQ(helper->adsTiming.priorityVideo, "Unity");
    EXPECT_EQ(helper->adsTiming.priorityReward, "Facebook");
    const MoreGameDetail one{"pub", "gameone", "link-one", "_a", true};
    const MoreGameDetail two{"pub", "gametwo", "link-two", "_b", true};
    ExpectGame(helper->exitGame, one);
    ExpectGame(helper->featureGame, two);
    ExpectGame(helper->bigAdGame, {"pub", "gameone", "link-one", "_a", false});
    ASSERT_EQ(helper->moreGameList.size(), 2u);
    ExpectGame(helper->moreGameList[0], one);
    ExpectGame(helper->moreGameList[1], two);
    EXPECT_TRUE(helper->showRate);
    EXPECT_TRUE(helper->showBanner);
    EXPECT_FALSE(helper->showCBanner);
    EXPECT_TRUE(helper->showRewardedVideo);
    EXPECT_TRUE(helper->showNotification);
    EXPECT_FALSE(helper->showShare);
    EXPECT_EQ(helper->versionToDisable.ver, (std::vector<std::string>{"0.1", "0.9", "0.9.1"}));
    // The fixture's app version is 1.3, which is in neither the scene's list nor the text's, so
    // nothing is disabled and nothing is logged.
    EXPECT_FALSE(JAdController::IsAdsdisable);
    EXPECT_TRUE(LogSink::Lines().empty());
    EXPECT_EQ(helper->visitorDetail.whole, "");
    // The visitor section is empty, but the single fields still come from the whole text. Its
    // semicolons stand between the two versions and the three priorities, which makes four pieces:
    // "Unity" is piece 2 and "Facebook" piece 3. Pieces 4 and 5 do not exist, so country and city
    // keep the scene's values.
    EXPECT_EQ(helper->visitorDetail.ipAddress, "Unity");
    EXPECT_EQ(helper->visitorDetail.countryCode, "Facebook");
    EXPECT_EQ(helper->visitorDetail.country, "scene");
    EXPECT_EQ(helper->visitorDetail.city, "scene");
}

TEST_F(AdsDataHelperTest, BuiltInDefaultIsAFirstReleaseSetup) {
    // A helper of its own, without the fixture's scene values, so a page filled by the scene
    // cannot stand in for one the file leaves out.
    AdsDataHelper fresh;
    fresh.Initialize(ReadFile(std::filesystem::path(kAssetsDir) / "config/default_server_data.txt"));

    EXPECT_TRUE(fresh.showBanner);
    EXPECT_TRUE(fresh.showRewardedVideo);
    EXPECT_TRUE(fresh.showNotification);
    EXPECT_EQ(fresh.adsTiming.interstitial, 60);
    EXPECT_EQ(fresh.adsTiming.video, 45);
    for (const auto& page : WireOrder(fresh.adsPages)) EXPECT_FALSE(page.empty());
    // A trailing line break in the file would turn the last priority into an unknown one.
    for (const auto& priority : {fresh.adsTiming.priorityInt, fresh.adsTiming.priorityVideo,
                                 fresh.adsTiming.priorityReward})
        EXPECT_TRUE(priority == "Google" || priority == "Unity" || priority == "Facebook") << priority;
    // Placeholders only: nothing is promoted until the maker fills them in.
    EXPECT_FALSE(fresh.exitGame.showAds);
    EXPECT_FALSE(fresh.featureGame.showAds);
    EXPECT_FALSE(fresh.bigAdGame.showAds);
    // Fatal, because the next check reads the first game.
    ASSERT_FALSE(fresh.moreGameList.empty());
    EXPECT_FALSE(fresh.moreGameList[0].showAds);
    EXPECT_FALSE(JAdController::IsAdsdisable);
}

}  // namespace
