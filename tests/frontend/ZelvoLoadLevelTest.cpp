// Level-loading buttons: the delay, the transition just before the load, the click sound.
#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "frontend/ZelvoLoadLevel.h"
#include "platform/AppFocus.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/LinkOpener.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/SceneBuilder.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

namespace {
// Turns the loader's delays into frame counts; the checks stop a few frames either side of the due
// time.
constexpr int kFps = 60;

// Puts the button and the loader on one object and the click sound on another, with every field
// filled, so a test removes or changes just what it is about.
class ZelvoLoadLevelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        // Links are recorded instead of opened, and the list is emptied so that each test counts
        // its own.
        LinkOpener::recordOnly = true;
        LinkOpener::Reset();
        GameObject* sound = Make("Sound");
        source = sound->AddComponent<AudioSource>();
        GameObject* holder = Make("MenuButton");
        button = holder->AddComponent<Button>();
        loader = holder->AddComponent<ZelvoLoadLevel>();
        loader->levelName = "SignInPage";
        loader->soundLoad = "click";
        loader->soundSource = sound;
        loader->transition = SceneBuilder::Template("templates/effects/FadeTransition");
        ASSERT_TRUE(loader->transition);
    }
    void TearDown() override {
        LinkOpener::recordOnly = false;
        LinkOpener::Reset();
        EngineTest::TearDown();
    }
    // Counts root objects in the active scene, so children with the same name and transitions in
    // other scenes are not included.
    static int Transitions() {
        int n = 0;
        for (const auto& obj : Engine::Get().ActiveScene().Objects())
            if (obj->name == "FadeTransition" && !obj->transform()->parent()) ++n;
        return n;
    }
    static std::string Active() { return SceneManager::GetActiveScene().name; }

    AudioSource* source = nullptr;
    Button* button = nullptr;
    ZelvoLoadLevel* loader = nullptr;
};

TEST_F(ZelvoLoadLevelTest, ClickPlaysTheSoundShowsTheTransitionAtOnceAndLoadsASecondLater) {
    loader->loadOnClick = true;
    Step(1);
    // Paused before the click: with scaled time stopped, a delay counted in it would not run out,
    // so the loader has to restore the time scale.
    Time::timeScale = 0;
    button->Click();
    EXPECT_EQ(Time::timeScale, 1) << "a pause is undone";
    const auto shots = source->TakeOneShots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].clip, "click");
    Step(2);
    EXPECT_EQ(Transitions(), 1) << "1.0 - 1 seconds before the load";
    // This makes 58 frames since the click, just under the one-second delay, and the next four
    // reach 62.
    Step(kFps - 4);
    EXPECT_NE(Active(), "SignInPage");
    Step(4);
    EXPECT_EQ(Active(), "SignInPage");
}

TEST_F(ZelvoLoadLevelTest, WithoutClipSourceOrTransitionTheLoadStillHappens) {
    loader->soundLoad.clear();
    loader->transition = nullptr;
    loader->loadDelay = 0.5f;
    Step(1);
    loader->LoadLevel();
    EXPECT_TRUE(source->TakeOneShots().empty());
    // Half a second is 30 frames, with two more for the load to take effect.
    Step(kFps / 2 + 2);
    EXPECT_EQ(Transitions(), 0);
    EXPECT_EQ(Active(), "SignInPage");
}

TEST_F(ZelvoLoadLevelTest, RestartReloadsTheSceneActiveWhenTheStepRuns) {
    // A kept button outlives the scene it was pressed in.
    DontDestroyOnLoad(loader->gameObject);
    Step(1);
    loader->RestartLevel();
    EXPECT_EQ(Transitions(), 1) << "a restart shows its transition at once";
    // Another scene becomes active while the restart is still waiting, so reloading the scene of
    // the button press would give a different result.
    ASSERT_TRUE(Engine::Get().LoadSceneNow("Splash"));
    // The scene name is the same before and after the reload, so the death of this root object is
    // what proves it happened.
    const Ref<GameObject> before(Engine::Get().ActiveScene().Roots().back());
    Step(kFps + 2);
    EXPECT_EQ(Active(), "Splash");
    EXPECT_FALSE(before) << "the splash itself was loaded again";
    EXPECT_EQ(LinkOpener::opened.size(), 0u);
}

TEST_F(ZelvoLoadLevelTest, AnAddressOpensAfterTheDelayAndTakesFocusAway) {
    loader->urlName = "https://example.invalid/zelvo";
    Step(1);
    loader->LoadURL();
    // 58 frames are short of the delay, and the four after the check go past it.
    Step(kFps - 2);
    EXPECT_TRUE(LinkOpener::opened.empty());
    Step(4);
    ASSERT_EQ(LinkOpener::opened, std::vector<std::string>{"https://example.invalid/zelvo"});
    EXPECT_TRUE(AppFocus::IsAway());
}
}  // namespace
