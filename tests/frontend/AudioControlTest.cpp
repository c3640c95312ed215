// Music and sound switches, the music that outlives scenes, and one-shot sounds.
#include <gtest/gtest.h>

#include "../platform/EngineTestSupport.h"
#include "economy/PrefKeys.h"
#include "frontend/ZelvoAudioControl.h"
#include "frontend/ZelvoGlobalMusic.h"
#include "frontend/ZelvoPlaySound.h"
#include "platform/AudioSource.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/MemoryPrefStore.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/Time.h"

namespace {
// The tests run against the in-memory store and a fixed random seed, so stored volumes and pitches
// repeat from run to run.
class AudioControlTest : public EngineTest {
protected:
    // Also called by hand between table rows; each call installs an empty store, so no volume
    // carries over from the previous row.
    void SetUp() override {
        EngineTest::SetUp();
        Prefs::Use(std::make_unique<MemoryPrefStore>());
        Random::InitState(11);
    }
    AudioSource* MakeMusic() {
        GameObject* music = Make("Music");
        music->tag = "Music";
        return music->AddComponent<AudioSource>();
    }
    // A switch with its label child, created the way a scene creates it.
    ZelvoAudioControl* MakeSwitch(const std::string& label) {
        // The holder stays inactive until image, label and control are all in place, because
        // activation is when the control reads them. The label text is the only difference between
        // the two switches.
        GameObject* holder = Make("Switch");
        holder->SetActive(false);
        holder->AddComponent<Image>()->color = {0.2f, 0.6f, 1, 1};
        GameObject* text = Make("Text", holder->transform());
        text->AddComponent<Text>()->text = label;
        auto* control = holder->AddComponent<ZelvoAudioControl>();
        holder->SetActive(true);
        return control;
    }
    // Looks the child up by the name MakeSwitch gives it and dereferences the result unchecked, so
    // it suits only controls built there.
    static std::string Label(const ZelvoAudioControl& c) {
        return c.transform()->Find("Text")->gameObject->GetComponent<Text>()->text;
    }
    static float Alpha(const ZelvoAudioControl& c) { return c.GetComponent<Image>()->color.a; }
};

TEST_F(AudioControlTest, SwitchesRestoreLabelAndFlipTheStoredVolumes) {
    struct Case {
        const char* name;
        float storedMusic, storedSound;  // < 0: absent
        std::string musicLabel, soundLabel;
        // Only a full 1 turns to 0; 0 and 0.5 both go to 1, so the half-volume row reads ON before
        // and after the click.
        float musicAfterMusicClick;
    };
    const std::vector<Case> cases = {
        {"fresh install", -1, -1, "MUSIC:ON", "SOUND:ON", 0},
        {"both off", 0, 0, "MUSIC:OFF", "SOUND:OFF", 1},
        {"half volume counts as on and the click turns it full", 0.5f, 1, "MUSIC:ON", "SOUND:ON", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so each row closes the open fixture before
        // starting its own, and the last one is left for the framework to close.
        TearDown();
        SetUp();
        if (c.storedMusic >= 0) Prefs::SetFloat(PrefKeys::MusicVolume, c.storedMusic);
        if (c.storedSound >= 0) Prefs::SetFloat(PrefKeys::SoundVolume, c.storedSound);
        // Must exist before the switches: the volumes checked below are already applied once they
        // are activated, with no frame stepped in between.
        AudioSource* music = MakeMusic();
        ZelvoAudioControl* musicSwitch = MakeSwitch("MUSIC");
        ZelvoAudioControl* soundSwitch = MakeSwitch("SOUND");
        EXPECT_EQ(Label(*musicSwitch), c.musicLabel);
        EXPECT_EQ(Label(*soundSwitch), c.soundLabel);
        EXPECT_TRUE(music->ignoreListenerVolume) << "music keeps its own level";
        EXPECT_EQ(music->volume, ZelvoAudioControl::currentMusicVolume);
        EXPECT_EQ(AudioListener::volume, ZelvoAudioControl::currentSoundVolume);
        musicSwitch->ToggleMusic();
        EXPECT_EQ(ZelvoAudioControl::currentMusicVolume, c.musicAfterMusicClick);
        EXPECT_EQ(music->volume, c.musicAfterMusicClick);
        // The fallback of -1 is a level the toggle does not produce, so a missing key fails
        // instead of passing as 0.
        EXPECT_EQ(Prefs::GetFloat(PrefKeys::MusicVolume, -1), c.musicAfterMusicClick);
        EXPECT_EQ(Label(*musicSwitch), c.musicAfterMusicClick > 0 ? "MUSIC:ON" : "MUSIC:OFF");
        EXPECT_EQ(Alpha(*musicSwitch), c.musicAfterMusicClick > 0 ? 1.0f : 0.5f);
    }
}

TEST_F(AudioControlTest, TheSoundSwitchFlipsTheMusicTooAndEndsOnItsOwnLabel) {
    AudioSource* music = MakeMusic();
    ZelvoAudioControl* soundSwitch = MakeSwitch("SOUND");
    // One call takes both volumes from 1 to 0, and the label must still end as SOUND, not MUSIC.
    soundSwitch->ToggleSound();
    EXPECT_EQ(music->volume, 0);
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::MusicVolume, -1), 0);
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::SoundVolume, -1), 0);
    EXPECT_EQ(AudioListener::volume, 0);
    EXPECT_EQ(Label(*soundSwitch), "SOUND:OFF");
    EXPECT_EQ(Alpha(*soundSwitch), 0.5f);
}

TEST_F(AudioControlTest, WithoutAMusicObjectOrLabelTheTogglesStillFlipAndStore) {
    GameObject* bare = Make("Bare");
    auto* control = bare->AddComponent<ZelvoAudioControl>();
    control->ToggleMusic();
    // The music goes from 1 to 0 with the first call and back to 1 here, while the sound is
    // flipped once and ends at 0.
    control->ToggleSound();
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::MusicVolume, -1), 1) << "flipped twice";
    EXPECT_EQ(Prefs::GetFloat(PrefKeys::SoundVolume, -1), 0);
}

TEST_F(AudioControlTest, ALaterMusicObjectRemovesItselfAndTheFirstOutlivesTheScene) {
    GameObject* first = Make("Music");
    first->tag = "Music";
    first->AddComponent<AudioSource>();
    first->AddComponent<ZelvoGlobalMusic>();
    Step(1);
    EXPECT_EQ(first->scene(), &Engine::Get().PersistentScene());
    GameObject* second = Make("Music");
    second->tag = "Music";
    second->AddComponent<AudioSource>();
    second->AddComponent<ZelvoGlobalMusic>();
    // This frame lets the newcomer start, find the tag already taken and disappear. The pointer
    // check below is needed because a count of one does not tell which object stayed.
    Step(1);
    const auto music = GameObject::FindGameObjectsWithTag("Music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0], first);
}

TEST_F(AudioControlTest, OneShotsTakeARandomPitchThatFollowsTheTimeScale) {
    GameObject* sound = Make("SoundSource");
    sound->tag = "Sound";
    auto* source = sound->AddComponent<AudioSource>();
    GameObject* button = Make("Button");
    button->AddComponent<Button>();
    auto* play = button->AddComponent<ZelvoPlaySound>();
    play->sound = "click";
    // Both flags are set before the first frame, so starting adds no shot of its own and the
    // clicks account for all of them.
    play->playOnStart = false;
    play->playOnClick = true;
    Step(1);
    for (const float scale : {1.0f, 0.5f, 0.0f}) {
        Time::timeScale = scale;
        for (int i = 0; i < 40; ++i) button->GetComponent<Button>()->Click();
        // Taking the shots also empties the list; otherwise pitches near 1 from the first round
        // would break the 0.45 to 0.55 range expected at scale 0.5.
        for (const auto& shot : source->TakeOneShots()) {
            EXPECT_EQ(shot.clip, "click");
            EXPECT_GE(shot.pitch, 0.9f * scale - 1e-6f);
            EXPECT_LE(shot.pitch, 1.1f * scale + 1e-6f);
        }
    }
    // No tagged source: the object's own one; neither: nothing.
    play->soundSourceTag.clear();
    // The time scale is still 0 from the last round, so this also shows that a one-shot is issued
    // while game time stands still.
    auto* own = button->AddComponent<AudioSource>();
    play->PlaySound("coin");
    EXPECT_EQ(own->TakeOneShots().size(), 1u);
    // The removal needs the following frame to take effect; only then is the object without any
    // source.
    Destroy(own);
    Step(1);
    play->PlaySound("coin");
    EXPECT_TRUE(source->TakeOneShots().empty());
}
}  // namespace
