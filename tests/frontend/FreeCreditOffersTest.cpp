// Free-credit offers: the player leaves for a share or a channel page, and the time spent away
// decides on return whether the offer pays.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "ads/JAds.h"
#include "economy/GameData.h"
#include "economy/PrefKeys.h"
#include "frontend/JFreeCredit.h"
#include "frontend/JNotification.h"
#include "frontend/SubscribeButton.h"
#include "platform/AppFocus.h"
#include "platform/Button.h"
#include "platform/Input.h"
#include "platform/LinkOpener.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/ShareSheet.h"
#include "platform/Toast.h"
#include "services/JAllCalls.h"
#include "services/JFacebook.h"

namespace {
// Converts seconds to frames, so it has to agree with the frame length Step uses by default.
constexpr int kFps = 60;

// Puts the facade, the page and the notifications into one scene, with links recorded in a list
// the tests can read. Most tests go through Visit, which plays a whole trip away and back and
// collects the toasts shown on the way.
class FreeCreditOffersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Random::InitState(3);
        LinkOpener::recordOnly = true;
        LinkOpener::Reset();
        JAds::youTubeSubUrl = "https://example.invalid/@zelvo?sub_confirmation=1";
        Make("Services")->AddComponent<JAllCalls>();
        Make("Social")->AddComponent<JFacebook>();
        notification = Make("Notification")->AddComponent<JNotification>();
        GameObject* holder = Make("FreeCredit");
        // Inactive while it is being filled, so the page finds its buttons and video addresses
        // when it starts.
        holder->SetActive(false);
        page = holder->AddComponent<JFreeCredit>();
        page->subscribeYT = MakeButton("SubscribeYT");
        page->signInG = MakeButton("SignInG");
        page->signInF = MakeButton("SignInF");
        page->watchBtn = MakeButton("Watch");
        for (int i = 1; i <= 6; ++i) page->youTubeVideoUrl.push_back("https://example.invalid/watch/" + std::to_string(i));
        holder->SetActive(true);
        Step(1);
        toasts.clear();
        // The shown count is static and survives earlier tests and rows, so the baseline is taken
        // here, after the start frame, and only later toasts are collected.
        toastsSeen = Toast::shownCount;
    }
    void TearDown() override {
        // These settings are static and would reach the next test if they were not put back.
        LinkOpener::recordOnly = false;
        LinkOpener::Reset();
        JAds::youTubeSubUrl.clear();
        EngineTest::TearDown();
    }
    Button* MakeButton(const std::string& name) { return Make(name)->AddComponent<Button>(); }

    // Starts an offer; when it sent the player away, comes back after `away` seconds of game time.
    void Visit(const std::function<void()>& start, float away) {
        start();
        // Needed before the early return: an offer that is already paid shows its note without
        // sending the player away.
        NoteToasts();
        if (!AppFocus::IsAway()) return;
        // The frame that brings the player back is part of the time away. One second gives 60
        // frames: 59 here and one after the return is flagged. Adding 0.5 rounds to the nearest
        // frame.
        Step(static_cast<int>(away * kFps + 0.5f) - 1);
        Input::Next().returnedToGame = true;
        Step(1);
        NoteToasts();
    }
    // Compares the count, not the text, so the same warning twice gives two entries. Only the last
    // text is kept, so it has to run after each point where a toast may appear.
    void NoteToasts() {
        if (Toast::shownCount != toastsSeen) toasts.push_back(Toast::lastText);
        toastsSeen = Toast::shownCount;
    }

    JNotification* notification = nullptr;
    JFreeCredit* page = nullptr;
    std::vector<std::string> toasts;
    int toastsSeen = 0;
};

// The texts are compared whole and must match the game's wording exactly. Both share offers expect
// this one warning.
const std::string kShareWarning = "Must Share With Group, Try Again";
const std::string kSubscribeWarning = "Must subscribe to channel, Try Again";
const std::string kSubscribed = "You just rewarded 1,000 coins for subscribing our channel";
const std::string kVideoWarning = "Must watch a video, Try again";
// Differs from the subscribe text only in the amount.
const std::string kVideoPaid = "You just rewarded 50 coins for subscribing our channel";

TEST_F(FreeCreditOffersTest, EveryReturnCaseOfTheShareSubscribeAndVideoOffers) {
    const auto group = [] { JAllCalls::WhatsAppGroupShareToGetCoins(); };
    const auto normal = [] { JAllCalls::WhatsAppNormalShareToGetCoins(); };
    const auto subscribe = [] { JAllCalls::OnYoutubeSubscribeClick(); };
    const auto subscribeBy = [] { JAllCalls::OnYoutubeSubscribeBy(); };
    // Hides the fixture's Step method inside this test, so frames advance only through Visit.
    struct Step {
        std::function<void()> start;
        float away;
    };
    struct Case {
        const char* name;
        // A function of the page instead of a ready list, because SetUp builds a new page for each
        // row, after this table has been written.
        std::function<std::vector<Step>(JFreeCredit&)> visits;
        int coins;
        // Empty for the video offer, which is repeatable and has no flag to check.
        std::string_view flag;
        std::vector<std::string> toasts;
    };
    const std::vector<Case> cases = {
        {"group share, back after 5 s: paid once, then only a note",
         [&](JFreeCredit&) { return std::vector<Step>{{group, 5}, {group, 5}}; }, 1000, PrefKeys::IsWhatsAppGroupCreditGet,
         {"Successfully Rewarded 1000 Coins", "Already Rewarded for sharing"}},
        {"group share, back after 1 s twice: a warning, then paid",
         [&](JFreeCredit&) { return std::vector<Step>{{group, 1}, {group, 1}}; }, 1000, PrefKeys::IsWhatsAppGroupCreditGet,
         {kShareWarning, "Successfully Rewarded 1000 Coins"}},
        {"normal share, back after 1 s twice: the same warning, then 200",
         [&](JFreeCredit&) { return std::vector<Step>{{normal, 1}, {normal, 1}}; }, 200, PrefKeys::IsWhatsAppNormalCreditGet,
         {kShareWarning, "Successfully Rewarded 200 Coins"}},
        {"normal share, back after 5 s: 200 at once",
         [&](JFreeCredit&) { return std::vector<Step>{{normal, 5}}; }, 200, PrefKeys::IsWhatsAppNormalCreditGet,
         {"Successfully Rewarded 200 Coins"}},
        {"facade subscribe, two quick returns: marked subscribed without coins",
         [&](JFreeCredit&) { return std::vector<Step>{{subscribe, 1}, {subscribeBy, 1}}; }, 0, PrefKeys::IsSubscribeChannel,
         {kSubscribeWarning, kSubscribeWarning}},
        {"facade subscribe, back after 4 s: paid",
         [&](JFreeCredit&) { return std::vector<Step>{{subscribe, 4}}; }, 1000, PrefKeys::IsSubscribeChannel,
         {kSubscribed}},
        {"page subscribe, two quick returns: a warning, then paid",
         [&](JFreeCredit& p) {
             // The second quick return pays here, unlike the facade's subscribe offer above, which
             // sets the flag but gives no coins.
             return std::vector<Step>{{[&p] { p.OnYoutubeSubscribeBy(); }, 1}, {[&p] { p.OnYoutubeSubscribeBy(); }, 1}};
         },
         1000, PrefKeys::IsSubscribeChannel, {kSubscribeWarning, kSubscribed}},
        {"video, 19 s is too short; 20 s and more pay every time",
         [&](JFreeCredit& p) {
             const auto watch = [&p] { p.WatchYouTubeVideo(); };
             // The first visit falls short and the other two pay 50 each, which makes the 100
             // coins. The 20.5 keeps clear of rounding at the 20-second limit.
             return std::vector<Step>{{watch, 19}, {watch, 20.5f}, {watch, 25}};
         },
         100, {}, {kVideoWarning, kVideoPaid, kVideoPaid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty store and an empty toast list for each row, so coins and texts belong to that
        // row alone.
        SetUp();
        for (const Step& v : c.visits(*page)) Visit(v.start, v.away);
        EXPECT_EQ(GameData::GetCoins(), c.coins);
        if (!c.flag.empty()) {
            EXPECT_EQ(Prefs::GetString(c.flag), "true");
        }
        EXPECT_EQ(toasts, c.toasts);
        // The facade and the page each hold their own pending offer, so both are checked,
        // whichever of them the row used.
        EXPECT_EQ(JAllCalls::freeCreditType, "") << "nothing stays pending after a return";
        EXPECT_EQ(page->freeCreditType, "");
        TearDown();
    }
}

TEST_F(FreeCreditOffersTest, EveryOtherQuickSubscribeReturnMarksTheChannelAndTheCountStartsOver) {
    const auto subscribe = [] { JAllCalls::OnYoutubeSubscribeClick(); };
    Visit(subscribe, 1);
    EXPECT_FALSE(JAllCalls::IsSubscribeChannel());
    Visit(subscribe, 1);
    EXPECT_TRUE(JAllCalls::IsSubscribeChannel());
    // The count starts over at 1, not 0.
    EXPECT_EQ(JAllCalls::subscriptionCount, 1);
    // The stored flag does not stop the facade from running the offer again: this quick return
    // adds a third warning and still no coins.
    Visit(subscribe, 1);
    EXPECT_EQ(toasts, std::vector<std::string>(3, kSubscribeWarning));
    EXPECT_EQ(GameData::GetCoins(), 0);
    EXPECT_FALSE(page->subscribeYT->interactable) << "the page checks its buttons on every return";
}

TEST_F(FreeCreditOffersTest, ASubscriptionTheFacadeConfirmsTurnsListeningButtonsOffAtOnce) {
    GameObject* other = Make("SubscribeElsewhere");
    auto* button = other->AddComponent<Button>();
    other->AddComponent<SubscribeButton>();
    // The button needs this frame to start; it stays usable because no subscription is stored yet.
    Step(1);
    ASSERT_TRUE(button->interactable);
    // The subscribe button's own click starts the facade's offer.
    button->Click();
    ASSERT_TRUE(AppFocus::IsAway());
    EXPECT_EQ(LinkOpener::opened.back(), JAds::youTubeSubUrl);
    // Four seconds away is enough for the offer to pay on the first return, so the coins, the
    // event and the flag come together.
    Step(4 * kFps);
    Input::Next().returnedToGame = true;
    Step(1);
    EXPECT_EQ(GameData::GetCoins(), 1000);
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(page->subscribeYT->interactable);
    EXPECT_TRUE(page->watchBtn->interactable) << "videos can be watched without end";
}

TEST_F(FreeCreditOffersTest, WithoutThePageOrTheNotificationsTheFacadeStillPaysAndStoresTheFlag) {
    GameObject* other = Make("SubscribeElsewhere");
    auto* button = other->AddComponent<Button>();
    other->AddComponent<SubscribeButton>();
    // Both go before the visit, and the frame below completes their removal. The coins and the
    // flag must then come from the facade alone, with no toast shown.
    Destroy(page->gameObject);
    Destroy(notification->gameObject);
    Step(1);
    Visit([] { JAllCalls::OnYoutubeSubscribeClick(); }, 5);
    EXPECT_EQ(GameData::GetCoins(), 1000);
    EXPECT_TRUE(JAllCalls::IsSubscribeChannel());
    EXPECT_TRUE(toasts.empty());
    EXPECT_TRUE(button->interactable) << "nobody raised the event";
    // Its next start finds the flag.
    GameObject* later = Make("SubscribeLater");
    auto* laterButton = later->AddComponent<Button>();
    later->AddComponent<SubscribeButton>();
    // Starting is when the button reads the stored flag, so a button created after the
    // subscription is off without any event.
    Step(1);
    EXPECT_FALSE(laterButton->interactable);
}

TEST_F(FreeCreditOffersTest, AReturnWithNothingPendingOnlyRechecksThePageButtons) {
    // Written after the page has started, so only the check on return can turn the button off.
    Prefs::SetString(PrefKeys::IsSignInGoogleCreditGet, "true");
    Prefs::SetString(PrefKeys::IsSignInFacebookCreditGet, "True");
    // Leaves without starting an offer, so ten seconds away must pay nothing.
    AppFocus::Leave(AppFocus::Away::Window);
    Step(10 * kFps);
    Input::Next().returnedToGame = true;
    Step(1);
    EXPECT_EQ(GameData::GetCoins(), 0);
    EXPECT_TRUE(toasts.empty());
    EXPECT_FALSE(page->signInG->interactable);
    EXPECT_TRUE(page->signInF->interactable) << "only the exact text counts";
    EXPECT_TRUE(page->subscribeYT->interactable);
}

TEST_F(FreeCreditOffersTest, TheFacadeAndThePageKeepTheirOwnPendingOffers) {
    // The page's video is pending while the facade's share goes out and comes back.
    page->WatchYouTubeVideo();
    ASSERT_EQ(page->freeCreditType, "YouTubeVideo");
    EXPECT_EQ(LinkOpener::opened.size(), 1u);
    // A search limited to position 0 tests for the prefix only, since any of the six addresses may
    // have been picked.
    EXPECT_EQ(LinkOpener::opened[0].rfind("https://example.invalid/watch/", 0), 0u);
    Step(25 * kFps);
    Input::Next().returnedToGame = true;
    Step(1);
    EXPECT_EQ(GameData::GetCoins(), 50) << "only the page's offer was pending";
    Visit([] { JAllCalls::WhatsAppNormalShareToGetCoins(); }, 5);
    EXPECT_FALSE(ShareSheet::IsOpen());
    // The 50 from the video plus 200 for the normal share; neither offer paid twice or cleared the
    // other.
    EXPECT_EQ(GameData::GetCoins(), 250);
}
}  // namespace
