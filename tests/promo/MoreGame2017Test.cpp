/*
 * Drives MoreGame2017 through whole downloads against the local test server and checks what it
 * built: items, sizes, flags and market links. The first three tests go through Run, which
 * launches the promo overlay first because the component sits on it, then hands over a parsed
 * document and steps frames until the downloads are over. The last test names a file before launch
 * and lets the component load it by itself. Tests that loop over cases rebuild the fixture each
 * time, so `list` and `banner` belong to the latest overlay.
 */
#include "promo/MoreGame2017.h"

#include <filesystem>
#include <fstream>

#include "PromoTestSupport.h"
#include "platform/Input.h"
#include "platform/RectTransform.h"
#include "platform/ScrollRect.h"
#include "platform/UILayout.h"
#include "promo/PromoSources.h"

namespace {
class MoreGame2017Test : public PromoTest {
protected:
    // The XML list alone: its own document, its own image folder, no configuration needed.
    void Run(const std::string& xml) {
        // The tests that come through here write no picture for game x, so the catalogue's own
        // downloads fail and the banner is left to the XML list.
        Launch(Config(Game("x"), Game("x"), Game("x"), {Game("x")}));
        list = handler->GetComponent<MoreGame2017>();
        ASSERT_NE(list, nullptr);
        list->images_Link = maker->url() + "/images/";
        std::string error;
        auto doc = XmlDocument::Parse(xml, error);
        ASSERT_TRUE(doc) << error;
        list->Initialize(std::make_shared<const XmlDocument>(std::move(*doc)));
        LetEverythingArrive();
        // When the document breaks off, isExitPicReady stays down and this wait uses up its 20
        // simulated seconds, 1200 frames. The result is not asserted because some tests expect
        // exactly that.
        StepUntil([this] { return Http::Pending() == 0 && list->isExitPicReady; }, 20);
        Settle();
    }
    // `count` is text so that a test can pass something that is no number, and it includes the
    // featured game: Doc("3", 2) is consistent. A picture is named appId + appextraname + .jpg, so
    // mg1 needs g1_i.jpg and the exit game out.jpg.
    static std::string Doc(const std::string& count, int games, bool exit = true) {
        std::string s = "<GameName><noof noof=\"" + count + "\"/>" +
                        "<featureimage appName=\"F\" appId=\"feat\" comId=\"com.studio.\" appextraname=\"_f\"/>";
        for (int k = 1; k <= games; ++k)
            s += "<mg" + std::to_string(k) + " appId=\"g" + std::to_string(k) + "\" comId=\"com.studio.\" appextraname=\"_i\"/>";
        if (exit) s += "<exitpic appId=\"out\" comId=\"com.studio.\" appextraname=\"\"/>";
        return s + "</GameName>";
    }
    // A press and release through the pointer, `up` of the element's height above its bottom edge.
    static void PointerTap(const GameObject& g, float up) {
        UIRect r;
        ASSERT_TRUE(UILayout::ScreenRect(g, Screen::width(), Screen::height(), r));
        // The press has to be seen on one frame and the release on the next, hence two ticks with
        // the pointer in the same place.
        for (bool held : {true, false}) {
            Input::Next().pointerHeld = held;
            Input::Next().pointerPosition = {r.center().x, r.y + up * r.height};
            Engine::Get().Tick(kFrame);
        }
    }
    Vector2 PositionOf(int k) const {
        return list->items[k - 1]->GetComponent<RectTransform>()->anchoredPosition;
    }

    MoreGame2017* list = nullptr;
};

TEST_F(MoreGame2017Test, TwoColumnsOfItemsAndTheContentHeightFollowTheCount) {
    struct Case {
        int n;
        float height;
        std::vector<Vector2> positions;  // from the template's y, -170
    };
    // n counts the featured game, so n - 1 items fill rows of two. The heights equal 340 for each
    // row plus one more 340: n = 6 gives 5 items in 3 rows, 4 * 340 = 1360. Columns are 402 apart
    // and rows 320, which puts item 5 at -170 - 2 * 320 = -810.
    const Case cases[] = {
        {1, 340, {}},
        {5, 1020, {{0, -170}, {402, -170}, {0, -490}, {402, -490}}},
        {6, 1360, {{0, -170}, {402, -170}, {0, -490}, {402, -490}, {0, -810}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The framework has already called SetUp once, so each case closes the fixture before it
        // opens a new one, and the framework closes the last.
        TearDown();
        SetUp();
        Picture("feat_f.jpg");
        Picture("out.jpg");
        for (int k = 1; k < c.n; ++k) Picture(std::string("g").append(std::to_string(k)).append("_i.jpg"));
        Run(Doc(std::to_string(c.n), c.n - 1));
        EXPECT_EQ(list->ContentScorller->sizeDelta, Vector2(0, c.height));
        ASSERT_EQ(list->items.size(), c.positions.size());
        for (size_t k = 1; k <= c.positions.size(); ++k) {
            EXPECT_EQ(PositionOf(static_cast<int>(k)), c.positions[k - 1]) << k;
            EXPECT_EQ(list->items[k - 1]->name, "MoreGame" + std::to_string(k));
        }
        EXPECT_TRUE(list->isFeaturePicReady && list->isExitPicReady);
        EXPECT_EQ(list->isMoreGameReady, c.n > 1);
        EXPECT_EQ(list->ParentObj->transform()->parent(), list->ContentScorller->transform());
        EXPECT_EQ(list->featureMarketUrl, "market://details?id=com.studio.feat");
        EXPECT_EQ(list->exitMarketUrl, "market://details?id=com.studio.out");
    }
    // The first list game goes to the small banner, its link with it.
    EXPECT_EQ(banner->adPic->picture, list->moreGameSprite[1]);
    LinkOpener::Reset();
    Tap(banner->adPic.Get());
    EXPECT_EQ(LinkOpener::opened, std::vector<std::string>{LinkOpener::Resolve("market://details?id=com.studio.g1")});
}

TEST_F(MoreGame2017Test, AFailedPictureStillGetsItsItemButNoTapAction) {
    // Only g1 has a file. Sprites of list games start at index 1 while items and moreGamesList
    // start at 0, so g2 is moreGameSprite[2] but items[1].
    Picture("g1_i.jpg");
    Run(Doc("3", 2));
    ASSERT_EQ(list->items.size(), 2u);
    EXPECT_NE(list->moreGameSprite[1], nullptr);
    EXPECT_EQ(list->moreGameSprite[2], nullptr);
    EXPECT_EQ(list->moreGamesList[1].texture, nullptr);
    LinkOpener::Reset();
    Tap(list->items[1]->GetComponent<Image>());
    EXPECT_TRUE(LinkOpener::opened.empty());
    // Flags rise with the slots, pictures or not.
    EXPECT_TRUE(list->isFeaturePicReady && list->isExitPicReady);
}

// A document the routine cannot follow ends it where it stands: what it built stays, the
// flags stay down, and nothing is laid out.
TEST_F(MoreGame2017Test, ADocumentWithMissingPartsStopsTheRoutineWhereItBreaks) {
    struct Case {
        const char* name;
        std::string xml;
        size_t games;
    };
    // The count and the featured game are needed before any list game is stored, the exit game
    // only afterwards: without the former 0 games remain, without the latter both do.
    const Case cases[] = {
        {"count not an integer", Doc("five", 4), 0},
        {"count missing", "<GameName><featureimage appId=\"feat\"/></GameName>", 0},
        {"no featured game", "<GameName><noof noof=\"3\"/><mg1 appId=\"a\"/><mg2 appId=\"b\"/></GameName>", 0},
        {"list shorter than its count", Doc("6", 2), 2},
        {"huge count", Doc("2147483647", 3), 3},
        {"no exit game", Doc("3", 2, false), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Run(c.xml);
        EXPECT_EQ(list->moreGamesList.size(), c.games);
        EXPECT_FALSE(list->isFeaturePicReady || list->isExitPicReady || list->isMoreGameReady);
        EXPECT_TRUE(list->items.empty());
        // Storage must follow the games really read, not the count: 2147483647 with 3 games may
        // leave at most 5 entries.
        EXPECT_LE(list->moreGamesTextues.size(), c.games + 2);
    }
}
// The game reads the document named on its command line at start: on the more-games page
// the list then stands in for the catalogue, scrolling as far as its content height.
TEST_F(MoreGame2017Test, TheListNamedOnTheCommandLineTakesTheCataloguesPlaceOnItsPage) {
    Picture("feat_f.jpg");
    Picture("out.jpg");
    for (int k = 1; k < 6; ++k) Picture("g" + std::to_string(k) + "_i.jpg");
    const std::filesystem::path file = folder / "list.xml";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // launch reads it.
    std::ofstream(file) << Doc("6", 5);
    PromoSources::moreGamesXml = file.string();
    Picture("x_a.jpg");
    Launch(Config(Game("x"), Game("x"), Game("x"), {Game("x")}));
    list = handler->GetComponent<MoreGame2017>();
    StepUntil([this] { return list->finished; }, 20);
    PromoSources::moreGamesXml.clear();
    ASSERT_EQ(list->items.size(), 5u);
    EXPECT_FALSE(list->replacedContent->activeSelf());
    EXPECT_TRUE(list->listContent->activeSelf());

    StepUntil([this] { return catalogue->isMoreGameReady; }, 20);
    handler->ShowMoreGame();
    ASSERT_TRUE(handler->isShowing);
    Settle();
    ScrollRect* view = list->ContentScorller->gameObject->GetComponentInParent<ScrollRect>();
    ASSERT_NE(view, nullptr);
    const float scale = list->ContentScorller->transform()->localScale.y;
    const float window = view->GetComponent<RectTransform>()->sizeDelta.y;
    // The content height is in the content's own units and must be scaled before the window height
    // is taken off.
    EXPECT_FLOAT_EQ(view->MaxOffset(), 1360 * scale - window);
    // The foot of the last game lies below the window until the list is scrolled to its end.
    LinkOpener::Reset();
    PointerTap(*list->items[4], 0.05f);
    EXPECT_TRUE(LinkOpener::opened.empty());
    // An offset far past the end is clamped to MaxOffset, which brings the fifth game's foot into
    // the window.
    view->ScrollTo(1e6f);
    EXPECT_FLOAT_EQ(view->offset(), 1360 * scale - window);
    PointerTap(*list->items[4], 0.05f);
    EXPECT_EQ(LinkOpener::opened, std::vector<std::string>{LinkOpener::Resolve("market://details?id=com.studio.g5")});
}
}  // namespace
