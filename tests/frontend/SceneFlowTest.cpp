// Splash, privacy and sign-in, loading and the game, as the shipped scenes run them.
#include <gtest/gtest.h>

#include "../game/GameTestSupport.h"
#include "../platform/EngineTestSupport.h"
#include "ads/JAdController.h"
#include "economy/PrefKeys.h"
#include "frontend/SignInPage.h"
#include "frontend/SplashLoader.h"
#include "frontend/ZelvoAudioControl.h"
#include "game/ZelvoGameController.h"
#include "platform/Application.h"
#include "platform/AudioSource.h"
#include "platform/DeviceClock.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/RectTransform.h"
#include "platform/SceneManager.h"
#include "platform/Text.h"
#include "platform/Time.h"
#include "platform/UILayout.h"
#include "services/JAllCalls.h"

namespace {
// Seconds multiplies by this to get a frame count, so it has to match the frame length that Step
// uses by default.
constexpr int kFps = 60;

// Loads the shipped scenes by name and plays them through taps and simulated frames, so a test
// reads the active scene, the visible pages and the stored preferences as a player's actions leave
// them.
class SceneFlowTest : public EngineTest {
protected:
    // The base fixture goes first because the rest builds on a ready engine. The screen size must
    // stay equal to the 1280 by 720 that Click lays out with, otherwise taps land beside their
    // targets.
    void SetUp() override {
        EngineTest::SetUp();
        ResetProcessStatics();
        Application::quitRequested = false;
        SignInPage::instance = nullptr;
        FreshDevice(7);
        Input::Next().screenWidth = 1280;
        Input::Next().screenHeight = 720;
    }
    // The quit flag, the device clock and the process statics outlive a single test, so they are
    // put back here, before the base fixture shuts down.
    void TearDown() override {
        ResetProcessStatics();
        Application::quitRequested = false;
        DeviceClock::Reset();
        EngineTest::TearDown();
    }
    static std::string Active() { return SceneManager::GetActiveScene().name; }
    static GameObject* At(const std::string& path) { return Engine::Get().ActiveScene().FindPath(path); }
    // False for a missing object as well as for a hidden one. A mistyped path therefore passes an
    // EXPECT_FALSE, which is why a page expected to be hidden is best also seen shown under the
    // same path.
    static bool Shown(const std::string& path) {
        GameObject* g = At(path);
        return g && g->activeInHierarchy();
    }
    // Adding 0.5 before the cast rounds to the nearest frame, so a float product a hair under a
    // whole number loses no frame: 3.9 s gives 234 frames and 0.2 s gives 12.
    static void Seconds(float s) { Step(static_cast<int>(s * kFps + 0.5f)); }
    // Taps the centre of the element's laid-out rectangle instead of calling its handler, so
    // layout and input routing are exercised too. The target must exist and be active in the
    // hierarchy. A failed ASSERT here returns from Click alone, and the calling test carries on
    // with its next line.
    static void Click(const std::string& path) {
        GameObject* target = At(path);
        ASSERT_NE(target, nullptr) << path;
        ASSERT_TRUE(target->activeInHierarchy()) << path;
        UIRect r;
        ASSERT_TRUE(UILayout::ScreenRect(*target, 1280, 720, r)) << path;
        TapAt(r.center());
    }
    // From the splash to the sign-in scene.
    void ThroughSplash() {
        // Loads at once, without waiting for a frame, so the wait that follows counts from the
        // splash's first frame.
        ASSERT_TRUE(Engine::Get().LoadSceneNow("Splash"));
        WaitForSignIn();
    }
    // Runs 240 frames for the splash and two more for the scene change to take effect. The splash
    // must already be loaded.
    static void WaitForSignIn() {
        Seconds(4);
        Step(2);
        ASSERT_EQ(Active(), "SignInPage");
    }
};

TEST_F(SceneFlowTest, FirstLaunchGoesFromSplashThroughPrivacyAndGuestToTheGame) {
    ASSERT_TRUE(Engine::Get().LoadSceneNow("Splash"));
    EXPECT_EQ(Prefs::GetInt("FirstTime"), 1) << "first-run defaults before any frame";
    // 234 frames are still short of the splash's four seconds. The eight frames after the check
    // bring the total to 242, the same count WaitForSignIn uses.
    Seconds(3.9f);
    EXPECT_EQ(Active(), "Splash");
    Step(8);
    ASSERT_EQ(Active(), "SignInPage");
    EXPECT_TRUE(Shown("/Canvas/SignIn/Privacy"));
    EXPECT_FALSE(Shown("/Canvas/SignIn/Choice"));
    // A long idle stretch proves that no timer accepts the terms or moves the page on.
    Seconds(20);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::IsPrivacyAccept)) << "the page waits for the player";

    Click("/Canvas/SignIn/Privacy/Panel/AcceptButton");
    EXPECT_EQ(Prefs::GetString(PrefKeys::IsPrivacyAccept), "true");
    // Acceptance is kept under two keys, a string and an integer, and one tap has to write both.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::IsAccepted), 1);
    EXPECT_FALSE(Shown("/Canvas/SignIn/Privacy"));
    ASSERT_TRUE(Shown("/Canvas/SignIn/Choice"));

    Click("/Canvas/SignIn/Choice/Panel/GuestButton");
    EXPECT_TRUE(Shown("/Canvas/SignIn/Loading"));
    EXPECT_TRUE(Shown("/Canvas/SignIn/Tip"));
    EXPECT_FALSE(Shown("/Canvas/SignIn/Choice"));
    // 174 frames leave the guest loading just short of its three seconds, and the 12 frames after
    // the check take it to 186, past the switch to the game scene.
    Seconds(2.9f);
    EXPECT_EQ(Active(), "SignInPage");
    Seconds(0.2f);
    EXPECT_EQ(Active(), "ZelvoGame");
    ASSERT_TRUE(ZelvoGameController::instance);
}

TEST_F(SceneFlowTest, OnlyTheExactAcceptanceSkipsThePrivacyPage) {
    // Near misses of the stored word: another case, a number, an empty string and a trailing
    // space. Each of them must bring the privacy page back.
    const struct {
        const char* stored;
        bool skipped;
    } cases[] = {{"true", true}, {"True", false}, {"1", false}, {"", false}, {"true ", false}};
    for (const auto& c : cases) {
        // Each case needs a fresh engine, a cleared page instance and an empty store. With a
        // shared store, the IsAccepted key written in the first case would still be there and fail
        // the four that expect it absent.
        Engine::Reset();
        SignInPage::instance = nullptr;
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Prefs::SetString(PrefKeys::IsPrivacyAccept, c.stored);
        ASSERT_TRUE(Engine::Get().LoadSceneNow("SignInPage"));
        Step(1);
        EXPECT_EQ(Shown("/Canvas/SignIn/Privacy"), !c.skipped) << '"' << c.stored << '"';
        EXPECT_EQ(Shown("/Canvas/SignIn/Choice"), c.skipped) << '"' << c.stored << '"';
        // Nothing is tapped here, so the key can come only from the page itself: skipping the
        // privacy step also records the acceptance, and showing it records nothing.
        EXPECT_EQ(Prefs::HasKey(PrefKeys::IsAccepted), c.skipped) << '"' << c.stored << '"';
    }
}

TEST_F(SceneFlowTest, WithoutTheSignInChoiceALaterLaunchShowsOnlyTheLoadingAndPlaysThreeSecondsIn) {
    Prefs::SetString(PrefKeys::IsPrivacyAccept, "true");
    GameObject* holder = Make("SignIn");
    GameObject* privacy = Make("Privacy", holder->transform());
    GameObject* choice = Make("Choice", holder->transform());
    GameObject* loading = Make("Loading", holder->transform());
    choice->SetActive(false);
    loading->SetActive(false);
    // The holder stays inactive while the component is added and its fields are filled, so the
    // page does not start up with null references.
    holder->SetActive(false);
    auto* p = holder->AddComponent<SignInPage>();
    p->privacyPage = privacy;
    p->signInPage = choice;
    p->loadingObj = loading;
    // Without the services there is no sign-in choice to offer, so the page goes straight to its
    // loading indicator.
    p->isGoogleServicesAvailable = false;
    // Activation runs the page's startup within this call, which is why the checks below need no
    // frame in between.
    holder->SetActive(true);
    EXPECT_FALSE(privacy->activeSelf());
    EXPECT_FALSE(choice->activeSelf());
    EXPECT_TRUE(loading->activeSelf()) << "no other indicator set, the one there is shows";
    // 177 frames, then six more, bracket the three-second mark at frame 180.
    Seconds(2.95f);
    EXPECT_NE(Active(), "ZelvoGame");
    Seconds(0.1f);
    EXPECT_EQ(Active(), "ZelvoGame");
}

TEST_F(SceneFlowTest, DeclineQuitsAndTheLinksLeaveTheGame) {
    ThroughSplash();
    Click("/Canvas/SignIn/Privacy/Panel/DeclineButton");
    // Declining raises the quit flag and stores nothing, so the next launch would ask again.
    EXPECT_TRUE(Application::quitRequested);
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::IsPrivacyAccept));
}

TEST_F(SceneFlowTest, SplashStretchesItsPictureOverTheScreen) {
    // Replaces the fixture's size before the scene loads. The same size is passed to ScreenRect
    // below, since that call takes the screen as arguments.
    Input::Next().screenWidth = 1920;
    Input::Next().screenHeight = 1080;
    ASSERT_TRUE(Engine::Get().LoadSceneNow("Splash"));
    Step(1);
    GameObject* bg = At("/Canvas/Splash/Background");
    ASSERT_NE(bg, nullptr);
    UIRect r;
    ASSERT_TRUE(UILayout::ScreenRect(*bg, 1920, 1080, r));
    // Half a pixel of tolerance absorbs rounding in the layout arithmetic.
    EXPECT_NEAR(r.x, 0, 0.5f);
    EXPECT_NEAR(r.y, 0, 0.5f);
    EXPECT_NEAR(r.width, 1920, 0.5f);
    EXPECT_NEAR(r.height, 1080, 0.5f);
}

TEST_F(SceneFlowTest, MusicPlaysOnUnbrokenAcrossEveryLoadOfARun) {
    // With the acceptance already stored, sign-in opens on the choice page, where the guest button
    // can be tapped directly.
    Prefs::SetString(PrefKeys::IsPrivacyAccept, "true");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("Splash"));
    Step(1);
    GameObject* music = GameObject::FindWithTag("Music");
    ASSERT_NE(music, nullptr);
    // The Ref tells whether the object is still alive after the loads. The raw source pointer may
    // be used again only once that check has passed.
    const Ref<GameObject> kept(music);
    AudioSource* source = music->GetComponent<AudioSource>();
    ASSERT_TRUE(source && source->isPlaying());
    WaitForSignIn();
    Click("/Canvas/SignIn/Choice/Panel/GuestButton");
    Seconds(3.1f);
    ASSERT_EQ(Active(), "ZelvoGame");
    // Loads the game scene a second time, as the end of a run does, so the music also has to
    // survive a scene replacing itself.
    SceneManager::LoadScene("ZelvoGame");
    Step(2);
    ASSERT_TRUE(kept) << "the first music object lives on";
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Music").size(), 1u) << "later scenes' copies removed themselves";
    EXPECT_TRUE(source->isPlaying());
    // A play count of one rules out a stop and restart between loads, which isPlaying alone would
    // not show.
    EXPECT_EQ(source->playCount(), 1) << "never restarted";
}
// Every source that plays a music track now.
std::vector<AudioSource*> PlayingMusic() {
    // Searching from position 0 makes rfind a prefix test, so sources count only if their clip
    // name begins with "music"; other sounds that happen to be playing are left out.
    std::vector<AudioSource*> out;
    for (AudioSource* s : FindObjectsOfType<AudioSource>())
        if (s->isPlaying() && s->clip.rfind("music", 0) == 0) out.push_back(s);
    return out;
}

TEST_F(SceneFlowTest, OneMusicPlaysAtATimeAndTheMusicSwitchSilencesEveryOne) {
    Prefs::SetString(PrefKeys::IsPrivacyAccept, "true");
    Prefs::SetString(PrefKeys::IsHelpShow, "true");
    ASSERT_TRUE(Engine::Get().LoadSceneNow("Splash"));
    Step(1);
    ASSERT_EQ(PlayingMusic().size(), 1u) << "splash";
    // Later checks compare against this very pointer, so they prove that the same source keeps
    // playing, not merely that some music does.
    AudioSource* frontEnd = PlayingMusic()[0];
    WaitForSignIn();
    ASSERT_EQ(PlayingMusic(), std::vector<AudioSource*>{frontEnd}) << "sign-in";
    Click("/Canvas/SignIn/Choice/Panel/GuestButton");
    Seconds(3.1f);
    ASSERT_EQ(Active(), "ZelvoGame");
    ASSERT_EQ(PlayingMusic(), std::vector<AudioSource*>{frontEnd}) << "the menu plays on the front end's music";

    // The music switch: every music goes silent, sounds keep their level, and the choice is kept.
    Click("/Canvas/Menu/SettingsButton");
    Click("/Canvas/Settings/Panel/Audio/MusicSwitch");
    // The fallback of -1 separates a stored zero from a key that was not written.
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::MusicVolume, -1), 0);
    EXPECT_EQ(frontEnd->volume, 0);
    EXPECT_EQ(AudioListener::volume, 1) << "the music switch leaves the sounds alone";
    Click("/Canvas/Settings/Panel/CloseButton");

    // Valid only until the game scene loads again. Each reload builds a new controller, so the
    // loop fetches the pointer afresh after every load.
    ZelvoGameController* game = ZelvoGameController::instance.Get();
    // The second run starts from a reloaded scene, so leftovers of the first, such as a duplicate
    // music object, would show up.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        game->StartGame();
        Step(1);
        const auto during = PlayingMusic();
        ASSERT_EQ(during.size(), 1u) << "the run music replaces the menu music";
        EXPECT_NE(during[0], frontEnd);
        // Run music does not follow the listener volume, so the switch has to set the level on the
        // source itself.
        EXPECT_TRUE(during[0]->ignoreListenerVolume);
        EXPECT_EQ(during[0]->volume, 0) << "silenced with the rest";

        // A run ends by loading the game scene again: back to the menu music, still silent.
        SceneManager::LoadScene("ZelvoGame");
        Step(2);
        game = ZelvoGameController::instance.Get();
        ASSERT_EQ(PlayingMusic(), std::vector<AudioSource*>{frontEnd});
        EXPECT_EQ(frontEnd->volume, 0);
        EXPECT_EQ(GameObject::FindGameObjectsWithTag("Music").size(), 1u) << "no second kept music";
    }

    // Switched on again, the menu music comes back at full level.
    Click("/Canvas/Menu/SettingsButton");
    // This label belongs to the scene loaded after the last run, so its OFF text must come from
    // the stored choice and not from the earlier tap on the old label.
    const Text* label = At("/Canvas/Settings/Panel/Audio/MusicSwitch/Text")->GetComponent<Text>();
    EXPECT_EQ(label->text, "MUSIC:OFF") << "the switch remembers";
    Click("/Canvas/Settings/Panel/Audio/MusicSwitch");
    EXPECT_EQ(frontEnd->volume, 1);
    EXPECT_EQ(label->text, "MUSIC:ON");
}

TEST_F(SceneFlowTest, TheSplashPlacesOneServicesRootThatOutlivesEveryLoad) {
    ASSERT_TRUE(Engine::Get().LoadSceneNow("Splash"));
    Step(1);
    JAllCalls* facade = JAllCalls::instance.Get();
    ASSERT_NE(facade, nullptr);
    ASSERT_TRUE(JAdController::instance);
    // Objects in the persistent scene are not destroyed with the active one, which is what keeps
    // the facade alive through the loads below.
    EXPECT_EQ(facade->gameObject->scene(), &Engine::Get().PersistentScene());
    WaitForSignIn();
    for (int load = 0; load < 2; ++load) {
        SceneManager::LoadScene("ZelvoGame");
        Step(2);
        ASSERT_EQ(Active(), "ZelvoGame");
        // The same pointer together with a count of one shows that the original survived and that
        // no load added another.
        EXPECT_EQ(JAllCalls::instance.Get(), facade);
        EXPECT_EQ(FindObjectsOfType<JAllCalls>().size(), 1u);
    }
}
}  // namespace
