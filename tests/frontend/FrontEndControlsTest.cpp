// The controls of the settings page, the menu and the free-credit page as the shipped scenes
// bind them: each does what its label offers, and an offer that sends the player away pays by
// the time spent there once they come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "../game/GameTestSupport.h"
#include "../platform/EngineTestSupport.h"
#include "ads/JAds.h"
#include "ads/JAdsHandler.h"
#include "economy/GameData.h"
#include "economy/PrefKeys.h"
#include "frontend/JFreeCredit.h"
#include "platform/AppFocus.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/DeviceClock.h"
#include "platform/GameObject.h"
#include "platform/InAppReview.h"
#include "platform/Input.h"
#include "platform/LinkOpener.h"
#include "platform/Prefs.h"
#include "platform/SceneManager.h"
#include "platform/ShareSheet.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/Toast.h"
#include "platform/Transform.h"
#include "platform/UILayout.h"

namespace {
// Drives the UI by simulated taps in a real boot sequence: the fixture loads the splash scene,
// then the game scene, and leaves the player at an uncovered menu. Click finds a control's screen
// position, checks that a ray from there reaches it and taps; ComeBack lets game time pass while
// the app is away and then signals the return. Links are recorded instead of opened, so a test can
// read where a control led. The table test compares coins before and after one control, while the
// second test stores flags first and checks what the page still offers.
constexpr int kFps = 60;

class FrontEndControlsTest : public EngineTest {
protected:
    // The order matters: statics and device state are reset before the ad settings load and the
    // scenes run, and the splash must run before the game scene because its services root is
    // carried over into it. An ASSERT that fails here leaves only this function.
    void SetUp() override {
        EngineTest::SetUp();
        ResetProcessStatics();
        FreshDevice(11);
        std::string error;
        ASSERT_TRUE(JAds::Load(JAds::DefaultPath(), error)) << error;
        // In record-only mode a tapped link ends up in LinkOpener::opened, which the checks read.
        // It is a static, so TearDown has to switch it back.
        LinkOpener::recordOnly = true;
        LinkOpener::Reset();
        // The screen size has to match the 1280 by 720 that Click passes to the layout and
        // raycast, or the taps would land beside the controls.
        Input::Next().screenWidth = 1280;
        Input::Next().screenHeight = 720;
        // The splash leaves the services root behind, whose services start up meanwhile; the
        // menu of the game scene comes next.
        ASSERT_TRUE(Engine::Get().LoadSceneNow("Splash"));
        // At 60 frames a second this runs 270 frames: 4.5 * 60 + 0.5 is 270.5, cut to 270.
        Seconds(4.5f);
        SceneManager::LoadScene("ZelvoGame");
        Step(2);
        ASSERT_EQ(SceneManager::GetActiveScene().name, "ZelvoGame");
        // The first launch greets with the daily rewards; the player closes them.
        Seconds(1);
        GameObject* daily = InGame("/Canvas/Menu/DailyReward/Base/page/panel/Card/CloseButton");
        // The page is closed only if it is really showing. Left open, it could cover the menu
        // buttons, and the raycast check in Click would then fail.
        if (daily && daily->activeInHierarchy()) Click(daily);
    }
    void TearDown() override {
        LinkOpener::recordOnly = false;
        LinkOpener::Reset();
        ResetProcessStatics();
        DeviceClock::Reset();
        EngineTest::TearDown();
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so a product that lands slightly
    // below a whole number does not lose a frame.
    static void Seconds(float s) { Step(static_cast<int>(s * kFps + 0.5f)); }
    // A null root or an unknown path gives null, so lookups can be nested and checked once at the
    // end, as Click does with its target.
    static GameObject* Under(GameObject* root, const std::string& path) {
        if (!root) return nullptr;
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject : nullptr;
    }
    static GameObject* InGame(const std::string& path) { return Engine::Get().ActiveScene().FindPath(path); }
    // The page is reached through the ads handler and not by a scene path. The result is null as
    // long as there is no handler or it holds no page.
    static GameObject* FreeCreditPage() {
        return JAdsHandler::instance ? JAdsHandler::instance->freeCreditPage.Get() : nullptr;
    }
    // A press and release on the control, where the player sees it.
    static void Click(GameObject* target) {
        // ASSERT macros return from this helper only; the calling test carries on after a failed
        // click.
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->activeInHierarchy()) << target->name;
        UIRect r;
        ASSERT_TRUE(UILayout::ScreenRect(*target, 1280, 720, r)) << target->name;
        const GameObject* hit = UILayout::Raycast(r.center(), 1280, 720);
        bool reached = false;
        // The ray may hit a child such as the label, so the walk goes up through the parents, and
        // the click counts as reaching the target if the target is found on the way.
        for (const Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) reached |= t == target->transform();
        ASSERT_TRUE(reached) << target->name << " is covered by " << (hit ? hit->name : "nothing");
        TapAt(r.center());
    }
    // Back in the game after `away` seconds of game time elsewhere.
    static void ComeBack(float away) {
        ASSERT_TRUE(AppFocus::IsAway());
        Seconds(away);
        // The return is part of the next frame's input, so one step is needed before the app stops
        // being away.
        Input::Next().returnedToGame = true;
        Step(1);
        ASSERT_FALSE(AppFocus::IsAway());
    }
    static std::string LastLink() { return LinkOpener::opened.empty() ? "" : LinkOpener::opened.back(); }
    // A missing control reads as not interactable, the same as a disabled one. A control that
    // exists must carry a Button.
    static bool Interactable(GameObject* control) { return control && control->GetComponent<Button>()->interactable; }
    static std::string Label(GameObject* control) {
        GameObject* text = Under(control, "Text");
        return text ? text->GetComponent<Text>()->text : "";
    }
};

TEST_F(FrontEndControlsTest, EveryControlDoesWhatItOffersAndEveryOfferPaysOnAGoodReturn) {
    enum class Page { Settings, Menu, FreeCredit };
    // One row is one control in a fresh game. The table only describes; the loop below opens the
    // page, clicks, handles the absence and compares the coins before it calls check.
    struct Case {
        const char* name;
        Page page;
        // Under the settings or free-credit page's panel, or the canvas for the menu.
        std::string path;
        // Seconds away before coming back; < 0: the control keeps the player in the game.
        float away;
        // The expected change in the balance, not the balance itself; 0 also proves that a control
        // pays nothing.
        int coins;
        std::function<void(GameObject* control)> check;
    };
    const auto flag = [](std::string_view key) { return Prefs::IsStringFlagSet(key); };
    // The offer is looked up when the lambda is called, since the page of the current row does not
    // exist yet while the table is built.
    const auto offers = [](const char* name) { return Under(FreeCreditPage(), std::string("Panel/Content/Offers/") + name); };
    const std::vector<Case> cases = {
        {"music switch: the music goes silent, the sounds stay", Page::Settings, "Audio/MusicSwitch", -1, 0,
         [](GameObject* c) {
             // The default of -1 tells a stored volume of 0 from a key that was never written.
             EXPECT_EQ(Prefs::GetFloat(PrefKeys::MusicVolume, -1), 0);
             // Muting the music must not write the sound setting at all, not even with its current
             // value.
             EXPECT_FALSE(Prefs::HasKey(PrefKeys::SoundVolume));
             EXPECT_EQ(GameObject::FindWithTag("Music")->GetComponent<AudioSource>()->volume, 0);
             EXPECT_EQ(Label(c), "MUSIC:OFF");
         }},
        {"sound switch: sounds and music go silent", Page::Settings, "Audio/SoundSwitch", -1, 0,
         [](GameObject* c) {
             EXPECT_EQ(Prefs::GetFloat(PrefKeys::SoundVolume, -1), 0);
             // The sound switch also stores 0 for the music, while the music switch leaves the
             // sound key alone.
             EXPECT_EQ(Prefs::GetFloat(PrefKeys::MusicVolume, -1), 0);
             EXPECT_EQ(AudioListener::volume, 0);
             EXPECT_EQ(Label(c), "SOUND:OFF");
         }},
        {"settings group share: the share sheet, 1000 once", Page::Settings, "Share/GroupShare", 5, 1000,
         [&](GameObject*) {
             EXPECT_EQ(ShareSheet::openedCount, 1);
             EXPECT_TRUE(flag(PrefKeys::IsWhatsAppGroupCreditGet));
         }},
        {"settings friend share: 200 once", Page::Settings, "Share/FriendShare", 5, 200,
         [&](GameObject*) { EXPECT_TRUE(flag(PrefKeys::IsWhatsAppNormalCreditGet)); }},
        {"settings subscribe: the channel page, 1000", Page::Settings, "SubscribeButton", 4, 1000,
         [&](GameObject*) {
             EXPECT_EQ(LinkOpener::opened.front(), JAds::youTubeSubUrl);
             EXPECT_TRUE(flag(PrefKeys::IsSubscribeChannel));
         }},
        {"settings rate: the rating sheet over the game", Page::Settings, "RateButton", -1, 0,
         [](GameObject*) {
             // The sheet does not open in the frame of the click, as the review request is
             // answered some frames later.
             Seconds(1);
             EXPECT_TRUE(InAppReview::IsSheetOpen());
             EXPECT_EQ(Prefs::GetInt(PrefKeys::RatePopUpCount), 1);
         }},
        {"settings more games: without a list yet, the maker's page", Page::Settings, "MoreGamesButton", 1, 0,
         [](GameObject*) { EXPECT_EQ(LinkOpener::opened.size(), 1u); }},
        {"menu earn coins: the free-credit page", Page::Menu, "Menu/EarnCoins", -1, 0,
         [](GameObject*) {
             ASSERT_NE(FreeCreditPage(), nullptr);
             EXPECT_TRUE(FreeCreditPage()->activeInHierarchy());
         }},
        {"page subscribe: the channel page, 1000, then the button is spent", Page::FreeCredit, "Content/Offers/Subscribe", 5, 1000,
         [&](GameObject* c) {
             EXPECT_EQ(LinkOpener::opened.front(), JAds::youTubeSubUrl);
             EXPECT_TRUE(flag(PrefKeys::IsSubscribeChannel));
             EXPECT_FALSE(Interactable(c)) << "checked again on the return";
             // Spending one offer must leave its neighbours usable.
             EXPECT_TRUE(Interactable(offers("Watch")));
         }},
        {"page video: one of the channel's videos, 50, and again", Page::FreeCredit, "Content/Offers/Watch", 20, 50,
         [](GameObject* c) {
             const auto& videos = JFreeCredit::instance->youTubeVideoUrl;
             // Which video opens is not fixed, so any entry of the list is accepted.
             EXPECT_NE(std::find(videos.begin(), videos.end(), LinkOpener::opened.front()), videos.end());
             EXPECT_TRUE(Interactable(c)) << "videos pay every time";
         }},
        {"page group share: 1000", Page::FreeCredit, "Content/Offers/GroupShare", 5, 1000,
         [&](GameObject*) { EXPECT_TRUE(flag(PrefKeys::IsWhatsAppGroupCreditGet)); }},
        {"page friend share: 200", Page::FreeCredit, "Content/Offers/FriendShare", 5, 200,
         [&](GameObject*) { EXPECT_TRUE(flag(PrefKeys::IsWhatsAppNormalCreditGet)); }},
        {"page like: the maker's social page, nothing paid", Page::FreeCredit, "Content/Offers/LikePage", 5, 0,
         [](GameObject*) { EXPECT_EQ(LinkOpener::opened.front(), JAds::facebookPage); }},
        {"page close: back to the menu", Page::FreeCredit, "CloseButton", -1, 0,
         [](GameObject*) { EXPECT_FALSE(FreeCreditPage()->activeInHierarchy()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets up and tears down by hand, so coins and flags do not carry over. Both
        // subscribe rows expect the full 1000, which would fail if the flag of the first one
        // survived.
        SetUp();
        GameObject* control = nullptr;
        if (c.page == Page::Settings) {
            // Settings controls can be clicked only once their page is open, because Click insists
            // on an active and uncovered target.
            Click(InGame("/Canvas/Menu/SettingsButton"));
            control = Under(InGame("/Canvas/Settings/Panel"), c.path);
        } else if (c.page == Page::Menu) {
            control = Under(InGame("/Canvas"), c.path);
        } else {
            Click(InGame("/Canvas/Menu/EarnCoins"));
            Step(2);
            control = Under(FreeCreditPage(), "Panel/" + c.path);
        }
        // The balance is read after the page was opened, so the difference comes from the tested
        // control and the absence that follows.
        const int before = GameData::GetCoins();
        // The links are cleared after the navigation clicks, so opened.front() in the checks is
        // the link of the control itself.
        LinkOpener::Reset();
        Click(control);
        // A row with away 5 runs 300 frames before the return; a row with -1 must leave the app in
        // the foreground.
        if (c.away >= 0) ComeBack(c.away);
        else EXPECT_FALSE(AppFocus::IsAway());
        EXPECT_EQ(GameData::GetCoins() - before, c.coins);
        c.check(control);
        TearDown();
    }
}

TEST_F(FrontEndControlsTest, TheFreeCreditPageSpendsTheOffersAlreadyTakenWhenItOpens) {
    // The sign-in reward, shares and subscription of earlier launches: only the video is left.
    for (std::string_view key : {PrefKeys::IsSignInGoogleCreditGet, PrefKeys::IsSubscribeChannel,
                                 PrefKeys::IsWhatsAppGroupCreditGet, PrefKeys::IsWhatsAppNormalCreditGet})
        Prefs::SetString(key, "true");
    // The flags are stored before this click because the page decides which offers are spent as it
    // opens.
    Click(InGame("/Canvas/Menu/EarnCoins"));
    Step(2);
    GameObject* offers = Under(FreeCreditPage(), "Panel/Content/Offers");
    ASSERT_NE(offers, nullptr);
    EXPECT_FALSE(Interactable(Under(offers, "Subscribe")));
    EXPECT_FALSE(Interactable(Under(offers, "SignIn")));
    EXPECT_TRUE(Interactable(Under(offers, "Watch")));

    // A share already paid only says so.
    const int before = GameData::GetCoins();
    // Unlike Subscribe, a share that was already paid still answers the tap, but with a toast
    // instead of the share sheet, so the player never leaves and the balance stays as it was.
    Click(Under(offers, "GroupShare"));
    EXPECT_FALSE(AppFocus::IsAway());
    EXPECT_EQ(Toast::lastText, "Already Rewarded for sharing");
    EXPECT_EQ(GameData::GetCoins(), before);
}
}  // namespace
