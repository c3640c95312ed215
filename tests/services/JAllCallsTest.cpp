/*
 * Tests the static JAllCalls facade, through which callers reach ads, sign-in, sharing, rewards
 * and stored flags. Its calls look up a target through that component's `instance`, so the tests
 * decide what happens by adding or leaving out components. The results are read back from
 * preferences, coins, the last toast and the ad timer. Static state outlives the scene, which is
 * why the fixture resets it, and why the table tests also reset the engine and the preferences
 * between cases.
 */
#include "services/JAllCalls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../platform/EngineTestSupport.h"
#include "ads/JAdController.h"
#include "ads/JAdsHandler.h"
#include "economy/GameData.h"
#include "economy/PrefKeys.h"
#include "frontend/InAppReviewManager.h"
#include "frontend/JFreeCredit.h"
#include "frontend/JNotification.h"
#include "game/ZelvoGameController.h"
#include "platform/Application.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/Toast.h"
#include "services/JFacebook.h"
#include "services/JGameServices.h"

namespace {

class JAllCallsTest : public EngineTest {
protected:
    // These values are static and would carry over from an earlier test. The in-memory store
    // starts empty, so defaults can be checked and nothing is written to the real preferences.
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        JAllCalls::isTestMode = false;
        JAllCalls::bigAdShownedCount = 0;
        Application::isEditor = false;
        Toast::lastText.clear();
    }
    // Test mode or the editor flag left on would make rewarded videos pay at once in tests that
    // run later in the same process.
    void TearDown() override {
        JAllCalls::isTestMode = false;
        JAllCalls::bigAdShownedCount = 0;
        Application::isEditor = false;
        EngineTest::TearDown();
    }

    // Puts one component on an object of its own, so a test can have any single target present
    // while the others stay absent.
    template <class T>
    T* Add(const std::string& name) {
        return Make(name)->AddComponent<T>();
    }

    // Every operation that forwards or shows; none may fail while its target is absent.
    static void CallEveryForward() {
        JAllCalls::ShowAdAt(eJAdsPage::levelFail, 0, 0);
        JAllCalls::ShowAdvanceAd();
        JAllCalls::ShowLoadingAds();
        JAllCalls::ShowDirectAds();
        JAllCalls::ShowBanner();
        JAllCalls::HideBanner();
        // Both calls can pay out. The tests that use this list expect no coins or keys, which
        // holds because test mode is off and no ZelvoGameController has been added.
        JAllCalls::ShowRewardedVideo();
        JAllCalls::CallBackVideo();
        JAllCalls::ShowCSmallBanner();
        JAllCalls::ShowNewsAd();
        JAllCalls::ShowMoreGames();
        JAllCalls::HideAll();
        JAllCalls::ShowExitPage();
        JAllCalls::ShowExitPage2();
        JAllCalls::ShowFreeCredit();
        JAllCalls::SignInGoogle();
        JAllCalls::ShowLeaderboard();
        JAllCalls::ShowAchivements();
        JAllCalls::SubmitScore(10);
        JAllCalls::UnlockAchivments(2);
        JAllCalls::SignOutGoogle();
        JAllCalls::ResetAllAchivements();
        JAllCalls::ShowGPlus();
        JAllCalls::HideGPlus();
        JAllCalls::SetGPlus();
        JAllCalls::SetGPlus(1, 2);
        JAllCalls::Share();
        JAllCalls::OnWhatsAppShare();
        JAllCalls::InitFacebook();
        JAllCalls::SignInFacebook();
        JAllCalls::SignOutFacebook();
        JAllCalls::GetUserData();
        JAllCalls::LoadFriendsApps();
        JAllCalls::SendAnalyticsUserAt("menu");
    }
};

// ---- guards -------------------------------------------------------------------

TEST_F(JAllCallsTest, WithoutAnyTargetForwardsDoNothingAndQueriesAnswerFalse) {
    CallEveryForward();

    EXPECT_FALSE(JAllCalls::ShowBigAd());
    EXPECT_FALSE(JAllCalls::IsNewsAdsAvailable());
    EXPECT_FALSE(JAllCalls::IsConnectedWithGoogle());
    EXPECT_FALSE(JAllCalls::IsConnectedWithFacebook());
    EXPECT_EQ(JAllCalls::GetFbProfileImage(), "");
    // ShowAdvanceAd ran in the list above; a big ad that could not be shown must not be counted,
    // or later calls would stop trying.
    EXPECT_EQ(JAllCalls::bigAdShownedCount, 0);
    // No coins, flags or toasts come out of a forward to nobody.
    EXPECT_EQ(GameData::GetCoins(), 0);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Key));
    EXPECT_EQ(Toast::lastText, "");
}

TEST_F(JAllCallsTest, TargetsSetTheirInstanceOnCreationAndShowRequestsThatCannotBeServedAnswerFalse) {
    auto* ads = Add<JAdController>("Ads");
    auto* overlay = Add<JAdsHandler>("Overlay");
    auto* services = Add<JGameServices>("GameServices");
    auto* facebook = Add<JFacebook>("Facebook");
    auto* notification = Add<JNotification>("Notification");
    auto* review = Add<InAppReviewManager>("Review");
    auto* freeCredit = Add<JFreeCredit>("FreeCredit");
    auto* facade = Add<JAllCalls>("Facade");
    // No frame has passed yet: these components set their instance while they are being added, so
    // they can be called straight away.
    EXPECT_EQ(JAdController::instance.Get(), ads);
    EXPECT_EQ(JAdsHandler::instance.Get(), overlay);
    EXPECT_EQ(JGameServices::instance.Get(), services);
    EXPECT_EQ(JFacebook::instance.Get(), facebook);
    EXPECT_EQ(JNotification::instance.Get(), notification);
    EXPECT_EQ(InAppReviewManager::instance.Get(), review);
    EXPECT_EQ(JAllCalls::instance.Get(), facade);

    CallEveryForward();

    // The overlay exists here but has been given no configuration, so false now means that nothing
    // could be shown, not that nobody was there to ask.
    EXPECT_FALSE(JAllCalls::ShowBigAd());
    EXPECT_FALSE(JAllCalls::IsNewsAdsAvailable());
    EXPECT_FALSE(JAllCalls::IsConnectedWithGoogle());
    EXPECT_EQ(JAllCalls::bigAdShownedCount, 0);
    // The free-credit page registers before its first frame.
    EXPECT_FALSE(JFreeCredit::instance);
    // One frame is enough for the page to register. ShowFreeCredit in the list above therefore
    // still ran without an instance, and code that adds the page must wait a frame before relying
    // on it.
    Step(1);
    EXPECT_EQ(JFreeCredit::instance.Get(), freeCredit);
}

TEST_F(JAllCallsTest, ProfileImageComesFromTheLiveSocialComponentOnly) {
    auto* facebook = Add<JFacebook>("Facebook");
    facebook->_UserProfileImage = "star";
    EXPECT_EQ(JAllCalls::GetFbProfileImage(), "star");
    // Signed in or not, the facade never reports a social connection.
    EXPECT_FALSE(JAllCalls::IsConnectedWithFacebook());

    // Destruction is complete after the next frame. The instance handle then reads as empty and
    // the facade falls back to the empty string, while the raw `facebook` pointer must not be used
    // any more.
    Destroy(facebook->gameObject);
    Step(1);
    EXPECT_FALSE(JFacebook::instance);
    EXPECT_EQ(JAllCalls::GetFbProfileImage(), "");
}

TEST_F(JAllCallsTest, ALaterFacadeReplacesTheEarlierOne) {
    Add<JAllCalls>("First");
    auto* second = Add<JAllCalls>("Second");
    // Both facades are still alive; the one created last simply takes over the instance.
    EXPECT_EQ(JAllCalls::instance.Get(), second);
    EXPECT_EQ(second->whatsAppGCount, 0);
    EXPECT_EQ(second->whatsAppNCount, 0);
}

// ---- ad placements ------------------------------------------------------------

TEST_F(JAllCallsTest, PagesAreNamedAfterTheirEnumerationMembers) {
    // The names are compared as exact text, capitals included, so renaming an enumeration member
    // means changing this table too. A value outside the list, such as 12, gives an empty string
    // instead of failing.
    const std::vector<std::pair<eJAdsPage, std::string>> cases = {
        {eJAdsPage::menu, "menu"},         {eJAdsPage::settings, "settings"}, {eJAdsPage::levelSel, "levelSel"},
        {eJAdsPage::upgrade, "upgrade"},   {eJAdsPage::store, "store"},       {eJAdsPage::modeSel, "modeSel"},
        {eJAdsPage::levelCom, "levelCom"}, {eJAdsPage::levelFail, "levelFail"}, {eJAdsPage::paused, "paused"},
        {eJAdsPage::gameWin, "gameWin"},   {eJAdsPage::loading, "loading"},   {eJAdsPage::other, "other"},
    };
    for (const auto& [page, name] : cases) EXPECT_EQ(JAllCalls::PageName(page), name);
    EXPECT_EQ(JAllCalls::PageName(static_cast<eJAdsPage>(12)), "");
}

TEST_F(JAllCallsTest, AdvanceAdRetriesTheBigAdUntilItWasShownOnce) {
    Add<JAdsHandler>("Overlay");
    // The overlay has no configuration, so each attempt fails and the counter stays at 0, which
    // keeps the next call trying.
    for (int i = 0; i < 3; ++i) JAllCalls::ShowAdvanceAd();
    EXPECT_EQ(JAllCalls::bigAdShownedCount, 0);

    // After the first big ad of the process every call only counts.
    JAllCalls::bigAdShownedCount = 1;
    JAllCalls::ShowAdvanceAd();
    JAllCalls::ShowAdvanceAd();
    // Starting from 1, two calls give 3 although no ad can be shown here: once the counter is
    // above 0 it rises without asking the overlay.
    EXPECT_EQ(JAllCalls::bigAdShownedCount, 3);
}

// ---- rewarded videos ----------------------------------------------------------

TEST_F(JAllCallsTest, CallBackVideoWithoutSessionControllerOnlyStampsTheAdTimer) {
    auto* ads = Add<JAdController>("Ads");
    // Moves the clock off zero. The timer starts at 0, so without this a missing stamp would look
    // the same as a correct one.
    Step(30);
    ASSERT_GT(Time::time, 0.0f);

    JAllCalls::CallBackVideo();

    EXPECT_FLOAT_EQ(ads->previousTimeRewardedOrIVR, Time::time);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::Key));
    EXPECT_EQ(GameData::GetCoins(), 0);
}

TEST_F(JAllCallsTest, CallBackVideoPaysThroughTheSessionController) {
    auto* controller = Add<ZelvoGameController>("GameController");
    // The reward type decides what the session controller pays out; with "Keys" the result shows
    // up under PrefKeys::Key.
    controller->rewardType = "Keys";
    Prefs::SetInt(PrefKeys::Key, 1);

    JAllCalls::CallBackVideo();

    EXPECT_EQ(Prefs::GetInt(PrefKeys::Key), 3);
}

TEST_F(JAllCallsTest, RewardedVideoPaysAtOnceOnlyInTestModeOrInTheEditorWithoutAdController) {
    struct Case {
        const char* name;
        bool testMode;
        bool editor;
        bool adController;
        bool paid;
    };
    // The rule behind the table is: paid if test mode is on, or if the editor runs without an ad
    // controller. In the fourth row the editor flag is set but an ad controller exists, so payment
    // has to wait for the network's answer.
    const std::vector<Case> cases = {
        {"test mode without ad controller", true, false, false, true},
        {"test mode with ad controller", true, false, true, true},
        {"editor without ad controller", false, true, false, true},
        {"editor with ad controller waits for the network", false, true, true, false},
        {"device with ad controller waits for the network", false, false, true, false},
        {"device without ad controller pays nothing", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the components of the previous case; otherwise an ad controller from one row would
        // still be registered in the next. The new store does the same for keys already paid.
        Engine::Reset();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        JAllCalls::isTestMode = c.testMode;
        Application::isEditor = c.editor;
        if (c.adController) Add<JAdController>("Ads");
        // The controller is present in each case, so an unpaid row is due to the conditions in the
        // table and not to a missing receiver.
        Add<ZelvoGameController>("GameController")->rewardType = "Keys";

        JAllCalls::ShowRewardedVideo();

        // An unpaid case never writes the key, and reading an absent key gives 0. A paid one ends
        // at 3 from an empty store, the same total the previous test reaches from a stored 1.
        EXPECT_EQ(Prefs::GetInt(PrefKeys::Key), c.paid ? 3 : 0);
    }
}

TEST_F(JAllCallsTest, TestModePaysAtOnceAndStampsTheAdTimerWithoutAskingTheNetwork) {
    auto* ads = Add<JAdController>("Ads");
    Step(30);
    JAllCalls::ShowRewardedVideo();
    // The clock is already past zero, so a timer still at 0 shows that the reward callback has not
    // run. In test mode it runs within the call itself, even though an ad controller exists.
    EXPECT_FLOAT_EQ(ads->previousTimeRewardedOrIVR, 0.0f);

    JAllCalls::isTestMode = true;
    JAllCalls::ShowRewardedVideo();
    EXPECT_FLOAT_EQ(ads->previousTimeRewardedOrIVR, Time::time);
}

// ---- age, rating count and flags ----------------------------------------------

TEST_F(JAllCallsTest, AgeAndRatingCountDefaultOnAFreshInstallAndStoreWhatIsSet) {
    EXPECT_EQ(JAllCalls::GetAge(), 22);
    EXPECT_EQ(JAllCalls::GetRatePopUpCount(), 0);

    JAllCalls::SetAge(13);
    JAllCalls::SetRatePopUpCount(3);

    // The key names are spelled out because they are what an installed game has on disk. With a
    // renamed key a stored age of 13 would be lost and GetAge would answer 22 again.
    EXPECT_EQ(Prefs::GetInt("UserAge"), 13);
    EXPECT_EQ(JAllCalls::GetAge(), 13);
    EXPECT_EQ(Prefs::GetInt("RatePopUpCount"), 3);
    EXPECT_EQ(JAllCalls::GetRatePopUpCount(), 3);
}

TEST_F(JAllCallsTest, FlagsReadSetOnlyForTheExactTextTrue) {
    struct Flag {
        const char* key;
        bool (*get)();
        void (*set)(const std::string&);
    };
    // Each row ties a stored key to its getter and setter, so a pair that writes one key and reads
    // another fails here.
    const std::vector<Flag> flags = {
        {"IsSignInGoogleCreditGet", &JAllCalls::IsSignInGoogleCreditGet, &JAllCalls::SetIsSignInGoogleCreditGet},
        {"IsSignInFacebookCreditGet", &JAllCalls::IsSignInFacebookCreditGet,
         &JAllCalls::SetIsSignInFacebookCreditGet},
        {"IsWhatsAppGroupCreditGet", &JAllCalls::IsWhatsAppGroupCreditGet, &JAllCalls::SetIsWhatsAppGroupCreditGet},
        {"IsWhatsAppNormalCreditGet", &JAllCalls::IsWhatsAppNormalCreditGet,
         &JAllCalls::SetIsWhatsAppNormalCreditGet},
        {"IsSubscribeChannel", &JAllCalls::IsSubscribeChannel, &JAllCalls::SetIsSubscribeChannelTo},
    };
    for (const Flag& flag : flags) {
        SCOPED_TRACE(flag.key);
        EXPECT_FALSE(flag.get());
        // The setters store the text unchanged and the getters compare it exactly: a capital
        // letter or a trailing space is enough to read as not set.
        for (const char* notSet : {"True", "1", "", "true "}) {
            flag.set(notSet);
            EXPECT_EQ(Prefs::GetString(flag.key), notSet);
            EXPECT_FALSE(flag.get());
        }
        flag.set("true");
        EXPECT_EQ(Prefs::GetString(flag.key), "true");
        EXPECT_TRUE(flag.get());
    }
}

TEST_F(JAllCallsTest, SubscriptionOverCountMarksTheChannelSubscribed) {
    JAllCalls::SetSubscriptionOnOverCount();
    EXPECT_EQ(Prefs::GetString("IsSubscribeChannel"), "true");
    // Marking the channel as subscribed pays no coins by itself.
    EXPECT_EQ(GameData::GetCoins(), 0);
}

TEST_F(JAllCallsTest, AutomaticRatePromptAnswersTrueOnceDoneOrWhenTheReviewComponentTakesIt) {
    struct Case {
        const char* name;
        int flowsObtained;
        bool reviewComponent;
        bool editor;
        bool answer;
    };
    // The answer is true at a count of 3, or when a review component exists outside the editor.
    // Row three has the component but only 2 flows and runs in the editor, so it is false; row
    // four has no component, yet its 3 flows make it true.
    const std::vector<Case> cases = {
        {"fresh install without review component", 0, false, false, false},
        {"review component on a device", 0, true, false, true},
        {"review component inside the editor", 2, true, true, false},
        {"three flows obtained, nothing to ask", 3, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Reset();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Application::isEditor = c.editor;
        JAllCalls::SetRatePopUpCount(c.flowsObtained);
        if (c.reviewComponent) Add<InAppReviewManager>("Review");

        EXPECT_EQ(JAllCalls::LoadRatePopUp(), c.answer);
        // Asking for the prompt leaves the count alone; it goes up when SuccLoadingRate reports an
        // obtained flow.
        EXPECT_EQ(JAllCalls::GetRatePopUpCount(), c.flowsObtained);
    }
}

TEST_F(JAllCallsTest, EachObtainedReviewFlowIsCounted) {
    JAllCalls::SuccLoadingRate();
    JAllCalls::SuccLoadingRate();
    EXPECT_EQ(JAllCalls::GetRatePopUpCount(), 2);
}

// ---- sign-in reward and toasts ------------------------------------------------

TEST_F(JAllCallsTest, SignInRewardIsPaidOnceWithAToastWhenNotificationsExist) {
    Add<JNotification>("Notification");
    // Starting from 100 shows that the reward is added and not set: 100 + 250 = 350.
    GameData::SetCoins(100);

    JAllCalls::CallBackSignInGoogle();
    EXPECT_EQ(GameData::GetCoins(), 350);
    EXPECT_TRUE(JAllCalls::IsSignInGoogleCreditGet());
    EXPECT_EQ(Toast::lastText, "Successfully Get 250 Coins for Sign In");

    // Cleared so that a second toast could be noticed; the flag set by the first call must stop
    // both the coins and the message.
    Toast::lastText.clear();
    JAllCalls::CallBackSignInGoogle();
    EXPECT_EQ(GameData::GetCoins(), 350);
    EXPECT_EQ(Toast::lastText, "");
}

TEST_F(JAllCallsTest, SignInRewardWithoutNotificationsStillSetsTheFlagAndPays) {
    JAllCalls::CallBackSignInGoogle();
    // The payment does not depend on the notification component; only the toast is lost without
    // it.
    EXPECT_EQ(GameData::GetCoins(), 250);
    EXPECT_EQ(Prefs::GetString("IsSignInGoogleCreditGet"), "true");
    EXPECT_EQ(Toast::lastText, "");
}

TEST_F(JAllCallsTest, SignInRewardTreatsAnInexactFlagAsNotYetPaid) {
    // "True" is not the exact text the flag needs, so the reward is still due. Paying it replaces
    // the value with "true", which blocks the next payment.
    JAllCalls::SetIsSignInGoogleCreditGet("True");
    JAllCalls::CallBackSignInGoogle();
    EXPECT_EQ(GameData::GetCoins(), 250);
    EXPECT_EQ(Prefs::GetString("IsSignInGoogleCreditGet"), "true");
}

TEST_F(JAllCallsTest, ToastMessageNeedsTheNotificationComponent) {
    auto* facade = Add<JAllCalls>("Facade");
    // Without the notification component the message is dropped silently, not kept for later: the
    // toast checked below comes from the second call.
    facade->ToastMessage("Hello");
    EXPECT_EQ(Toast::lastText, "");

    Add<JNotification>("Notification");
    facade->ToastMessage("Hello");
    EXPECT_EQ(Toast::lastText, "Hello");
    EXPECT_TRUE(LogSink::Contains("Toast: Hello"));
}

}  // namespace
