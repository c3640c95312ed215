/*
 * Runs a scene from menu through run to game over. Awake and Start pick the car selected in the
 * shop and set up the menu; StartGame swaps in a copy of that car and opens the gated part of
 * Update, which steers it while LateUpdate carries camera, minimap and ground along. GameOver
 * banks the score after a delay and feeds the gift-car bar, whose filling ends in the check that
 * grants a reward. Progress is kept in Prefs, with related writes grouped in a PrefTransaction,
 * while a few statics carry counters and an unclaimed gift across scene loads. Rewarded videos
 * take two steps: a button stores rewardType, and CallBackVideo later pays out by it.
 */
#include "game/ZelvoGameController.h"

#include <string>

#include "economy/PrefKeys.h"
#include "economy/PrizeManiger.h"
#include "economy/ZelvoShop.h"
#include "frontend/JNotification.h"
#include "frontend/PopUpPage.h"
#include "frontend/ZelvoAudioControl.h"
#include "game/GameContinuePanel.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoSpawnAroundObject.h"
#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/Application.h"
#include "platform/Camera.h"
#include "platform/DateTimeText.h"
#include "platform/DeviceClock.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Image.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/PrefTransaction.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/SceneBuilder.h"
#include "platform/SceneManager.h"
#include "platform/Slider.h"
#include "platform/Text.h"
#include "platform/TextFormat.h"
#include "platform/Time.h"
#include "services/JAllCalls.h"
#include "services/RunMilestones.h"

ZELVO_COMPONENT(ZelvoGameController);
// Statics outlive a scene load, unlike the fields of the controller. That is how rateCount counts
// menu entries and how haveReward, set at a game over, reaches the next scene's Start.
ZELVO_RESET_STATICS(ZelvoGameController::rateCount, ZelvoGameController::adCount,
                    ZelvoGameController::gamePlayCounter, ZelvoGameController::selestsound,
                    ZelvoGameController::haveReward, ZelvoGameController::reward, ZelvoGameController::rewardCar);

void ZelvoGameController::Describe(Fields<ZelvoGameController>& f) {
    using C = ZelvoGameController;
    f.field("cameraHolder", &C::cameraHolder).field("miniMap", &C::miniMap).field("cameraRotate", &C::cameraRotate)
     .field("playerObject", &C::playerObject).field("playerDirection", &C::playerDirection).field("groundObject", &C::groundObject)
     .field("groundLayer", &C::groundLayer).field("groundTextureSpeed", &C::groundTextureSpeed)
     .field("startDelay", &C::startDelay).field("gameStarted", &C::gameStarted)
     .field("readyGoEffect", &C::readyGoEffect).field("score", &C::score)
     .field("policeKilledCount", &C::policeKilledCount).field("policeCountTxt", &C::policeCountTxt)
     .field("scorePerSecond", &C::scorePerSecond).field("scoreText", &C::scoreText)
     .field("moneyPlayerPrefs", &C::moneyPlayerPrefs).field("highScore", &C::highScore).field("highScoreText", &C::highScoreText)
     .field("scoreMultiplier", &C::scoreMultiplier).field("shopMenu", &C::shopMenu).field("steeringWheel", &C::steeringWheel)
     .field("gameCanvas", &C::gameCanvas).field("menuCanves", &C::menuCanves).field("pauseCanvas", &C::pauseCanvas)
     .field("gameOverCanvas", &C::gameOverCanvas).field("continueGameCanvas", &C::continueGameCanvas)
     .field("prizeMachineCanves", &C::prizeMachineCanves).field("firstTimeHelpPanel", &C::firstTimeHelpPanel)
     .field("healthCanvas", &C::healthCanvas).field("powershield", &C::powershield)
     .field("bvarFiretime", &C::bvarFiretime).field("bullet", &C::bullet).field("rockitcount", &C::rockitcount)
     .field("bomcount", &C::bomcount).field("freasecount", &C::freasecount).field("valuefire", &C::valuefire)
     .field("rocketcounttrxt", &C::rocketcounttrxt).field("bomcounttext", &C::bomcounttext)
     .field("freasecounttrxt", &C::freasecounttrxt).field("textfire", &C::textfire)
     .field("isGameOver", &C::isGameOver).field("mainMenuLevelName", &C::mainMenuLevelName)
     .field("soundGameOver", &C::soundGameOver).field("soundSourceTag", &C::soundSourceTag)
     .field("soundSource", &C::soundSource).field("confirmButton", &C::confirmButton)
     .field("pauseButton", &C::pauseButton).field("isPaused", &C::isPaused).field("gameArea", &C::gameArea)
     .field("wrapAroundGameArea", &C::wrapAroundGameArea).field("musicSource", &C::musicSource)
     .field("textMoney", &C::textMoney).field("playAreaSiunds", &C::playAreaSiunds)
     .field("playAreaAudioSource", &C::playAreaAudioSource)
     .field("currentReward", &C::currentReward).field("valueTargetScore", &C::valueTargetScore)
     .field("valGiftCars", &C::valGiftCars).field("imageFillBarReward", &C::imageFillBarReward)
     .field("textOfScoreReward", &C::textOfScoreReward).field("ImageClaimReward", &C::ImageClaimReward)
     .field("rewardContant", &C::rewardContant).field("nextLevelContant", &C::nextLevelContant)
     .field("rewardType", &C::rewardType).field("textKeyCollectval", &C::textKeyCollectval)
     .field("imageKeyFill", &C::imageKeyFill).field("CanvesDailyReward", &C::CanvesDailyReward)
     .field("CanvesSettings", &C::CanvesSettings).field("valueDalyReward", &C::valueDalyReward)
     .field("sparkle", &C::sparkle).field("inStore", &C::inStore).field("lasttimeloadeffect", &C::lasttimeloadeffect);
    // StartGame and CheckForReward also name ScorePerSecond and ShowRewardAvailable by string, so
    // a rename has to be made in both places.
    f.message("StartGame", &C::StartGame).message("ChangeScore", &C::ChangeScore)
     .message("ScorePerSecond", &C::ScorePerSecond).message("SetScoreMultiplier", &C::SetScoreMultiplier)
     .message("ChangeHealth", &C::ChangeHealth).message("Pause", &C::Pause).message("Unpause", &C::Unpause)
     .message("GameOver", &C::GameOver).message("Restart", &C::Restart).message("MainMenu", &C::MainMenu)
     .message("Checklastpage", &C::Checklastpage).message("UpdatePoliceText", &C::UpdatePoliceText)
     .message("CloseFirstTimeHelp", &C::CloseFirstTimeHelp).message("UpDateCoins", &C::UpDateCoins)
     .message("ShowingPage", &C::ShowingPage).message("ShowBanner", &C::ShowBanner)
     .message("HideBanner", &C::HideBanner).message("ShowAdVanceAd", &C::ShowAdVanceAd).message("Rate", &C::Rate)
     .message("SetSounds", &C::SetSounds).message("PlayGameSound", &C::PlayGameSound)
     .message("UpgradePowers", &C::UpgradePowers).message("ContinueGame", &C::ContinueGame)
     .message("FaileGame", &C::FaileGame).message("ShowPrizeMachine", &C::ShowPrizeMachine)
     .message("ClousePrizeMachine", &C::ClousePrizeMachine).message("SetRewardScore", &C::SetRewardScore)
     .message("ScoreRewardFillBar", &C::ScoreRewardFillBar).message("CheckForReward", &C::CheckForReward)
     .message("ShowRewardAvailable", &C::ShowRewardAvailable)
     .message("ButtonClaimRewardCar", &C::ButtonClaimRewardCar)
     .message("ShowPoupRewardClaim", &C::ShowPoupRewardClaim).message("unlockGiftCars", &C::unlockGiftCars)
     .message("ShowKeyCollect", &C::ShowKeyCollect).message("WatchVideoToGet500", &C::WatchVideoToGet500)
     .message("ButtonWatchVideoToGetMorkeys", &C::ButtonWatchVideoToGetMorkeys)
     .message("CallBackVideo", &C::CallBackVideo).message("OnCoinsClaim", &C::OnCoinsClaim)
     .message("OnSaveme", &C::OnSaveme).message("OnKeyClaim", &C::OnKeyClaim).message("OnReward", &C::OnReward)
     .message("OnPowersClaim", &C::OnPowersClaim).message("OpenDailyRewardPage", &C::OpenDailyRewardPage)
     .message("CallBackDaillyReward", &C::CallBackDaillyReward).message("ButtonSettings", &C::ButtonSettings)
     .message("ButtonClouseSettings", &C::ButtonClouseSettings).message("Moregames", &C::Moregames)
     .message("YoutubeSub", &C::YoutubeSub).message("AnimButton", &C::AnimButton)
     .message("LoadEffect", &C::LoadEffect);
}

namespace {
// Accepts an unset reference, so callers can switch optional pages without a check of their own.
void SetActive(const Ref<GameObject>& obj, bool value) {
    if (obj) obj->SetActive(value);
}

// The path is searched from the page's own transform. An unset page and a path that matches
// nothing both give null, which the helpers below treat as nothing to do.
GameObject* Child(const Ref<GameObject>& page, std::string_view path) {
    if (!page) return nullptr;
    Transform* t = page->transform()->Find(path);
    return t ? t->gameObject : nullptr;
}

void SetChildText(const Ref<GameObject>& page, std::string_view path, const std::string& value) {
    GameObject* child = Child(page, path);
    if (!child) return;
    if (Text* text = child->GetComponent<Text>()) text->text = value;
}

void ShowChild(const Ref<GameObject>& page, std::string_view path) {
    if (GameObject* child = Child(page, path)) child->SetActive(true);
}

void EnableChildAnimator(const Ref<GameObject>& page, std::string_view path) {
    GameObject* child = Child(page, path);
    if (!child) return;
    if (Animator* animator = child->GetComponent<Animator>()) animator->SetEnabled(true);
}

// Changes the stored balance but no label; the coin texts follow at the next UpDateCoins.
void AddCoins(int amount) { Prefs::SetInt(PrefKeys::Money, Prefs::GetInt(PrefKeys::Money) + amount); }
}  // namespace

// ---- creation and menu entry --------------------------------------------------------------

void ZelvoGameController::Awake() {
    // Each scene brings its own controller, and the newest Awake takes over the shared pointer.
    instance = this;
    // A failed run leaves the time scale at 0.5 and a pause at 0 when the scene is left.
    Time::timeScale = 1;
    AudioListener::pause = false;
    if (!shopMenu) return;
    ZelvoShop& shop = *shopMenu;
    // The shop's own currentItem serves as the default, so it stands when nothing has been stored
    // yet.
    shop.currentItem = Prefs::GetInt(shop.currentPlayerprefs, shop.currentItem);
    // A stored index outside the item list leaves playerObject as it was: with 12 items, 0 to 11
    // are accepted and 12 is not.
    if (shop.currentItem < 0 || shop.currentItem >= static_cast<int>(shop.items.size())) return;
    // Until StartGame makes its copy, playerObject is the car component found on the shop item's
    // icon object.
    if (GameObject* icon = shop.items[shop.currentItem].itemIcon.Get()) playerObject = icon->GetComponent<ZelvoCar>();
}

void ZelvoGameController::Start() {
    // Adds nothing to the score; the call is made for its side effect of writing the current score
    // into the label.
    ChangeScore(0);
    Log("Menu Page");
    currentReward = Prefs::GetInt(PrefKeys::CurrentReward);
    HideBanner();
    JAllCalls::HideAll();
    if (shopMenu) {
        shopMenu->gameObject->SetActive(false);
        SetActive(shopMenu->platform, false);
    }
    SetActive(gameOverCanvas, false);
    SetActive(pauseCanvas, false);
    SetActive(gameCanvas, false);
    // The key is built from the active scene's name, so each scene has its own best score.
    // GameOver writes under the same key, and the two must stay in step.
    highScore = Prefs::GetInt(PrefKeys::HighScoreKey(SceneManager::GetActiveScene().name));
    if (highScoreText) highScoreText->text = std::to_string(highScore);
    if (GameObject* source = GameObject::FindWithTag(soundSourceTag)) soundSource = source;
    // The scene's own music gives way to the one kept since the splash.
    if (!musicSource || musicSource->IsDestroyPending())
        if (GameObject* kept = GameObject::FindWithTag("Music")) musicSource = kept;
    // Has to follow the lookup above, since it plays whatever musicSource refers to by now.
    SwitchMenuMusic(true);
    if (steeringWheel) steeringWheel->gameObject->SetActive(false);
    ArmReminderNotification();

    // The rating prompt takes the 4th, 7th, 10th ... menu entry of a process.
    if (!(rateCount > 0 && rateCount % 3 == 0 && JAllCalls::LoadRatePopUp())) ShowAdVanceAd();
    // Raised after the test, so entries one to three see 0, 1 and 2, and the fourth sees 3 and may
    // prompt. When LoadRatePopUp returns false, the ad takes the prompt's place for that entry.
    rateCount += 1;

    UpDateCoins();
    // A gift earned at an earlier game over but not claimed before the scene was left is offered
    // here.
    if (haveReward) ShowPoupRewardClaim();
    SetActive(menuCanves, true);
}

// Arms the reminder no more than once in 24 hours. The stored time is the earliest moment for the
// next arming: the first call stores the present moment, finds nothing left to wait for and arms
// at once, and then moves the time a day ahead.
void ZelvoGameController::ArmReminderNotification() {
    const LocalDateTime now = DeviceClock::Now();
    if (!Prefs::HasKey(PrefKeys::Notification)) Prefs::SetDateTime(PrefKeys::Notification, now.AddHours(0));
    const auto stored = Prefs::GetDateTime(PrefKeys::Notification);
    // A stored time that cannot be read back counts as due, just like one that has passed.
    if (stored && now.SecondsUntil(*stored) > 0) return;
    // Leaving before the stored time is moved keeps the reminder due, so a later menu entry tries
    // again.
    if (!JNotification::instance) return;
    Prefs::SetDateTime(PrefKeys::Notification, now.AddHours(24));
    JNotification::instance->SetEngagementNotification();
}

void ZelvoGameController::ShowAdVanceAd() {
    // Zero marks the big ad as still to be tried. Once the count has moved, calls go straight to
    // the ordinary menu ad.
    if (adCount != 0) {
        ShowAdAt(eJAdsPage::menu, 0.45f, 0.45f);
        adCount += 1;
        return;
    }
    if (JAllCalls::instance) {
        // Until the big promo ad is shown once, every menu entry tries it again.
        if (!JAllCalls::ShowBigAd()) {
            ShowAdAt(eJAdsPage::menu, 0.45f, 0.45f);
            return;
        }
        adCount += 1;
        return;
    }
    adCount += 1;
}

// ---- every frame ------------------------------------------------------------------------------

void ZelvoGameController::Update() {
    // Stands above the gameStarted test, so it also works in the menu before a run. ShowingPage
    // switches inStore.
    if (inStore && Time::time > lasttimeloadeffect + 1) StartRoutine(LoadEffect());
    if (!gameStarted) return;
    // Until the delay is used up the car is not steered and the pause button is not read. The
    // frame that takes it to zero or below still returns, so control begins one frame later.
    if (startDelay > 0) {
        startDelay -= Time::deltaTime;
        return;
    }
    // From here the two buttons change meaning: confirm replays the scene and pause leaves for the
    // main menu. The return keeps the car from being steered any more.
    if (isGameOver) {
        if (Input::GetButtonDown(confirmButton)) Restart();
        if (Input::GetButtonDown(pauseButton)) SceneManager::LoadScene(mainMenuLevelName);
        return;
    }
    if (playerObject) {
        // Order matters: SteerPlayer sets playerDirection, Rotate uses it in the same frame, and
        // the wrap then tests the position Rotate left behind.
        SteerPlayer();
        playerObject->Rotate(playerDirection);
        if (wrapAroundGameArea) WrapAroundGameArea();
    }
    // Read while paused too, which lets the same button end the pause.
    if (Input::GetButtonDown(pauseButton)) {
        if (isPaused) Unpause();
        else Pause(true);
    }
}

// Turns the pointer into playerDirection between -1 (left) and 1 (right), the range
// ZelvoCar::Rotate expects.
void ZelvoGameController::SteerPlayer() {
    const bool held = Input::GetMouseButton(0);
    // The exact middle of the screen counts as the left half.
    const bool right = Input::mousePosition().x > Screen::width() * 0.5f;
    if (!held) {
        // Letting go straightens at once; there is no easing back to the middle.
        playerDirection = 0;
        return;
    }
    if (Application::isMobilePlatform) {
        // On a phone a touch gives full lock immediately, without the ramp used below.
        playerDirection = right ? 1.0f : -1.0f;
        return;
    }
    // Elsewhere the steering builds up by 3 per second: a frame of 0.02 s adds 0.06, and full lock
    // from the middle takes about a third of a second. Changing sides without letting go starts
    // from the present value, so going from -1 to 1 takes about two thirds. The min and max hold
    // the range.
    playerDirection = right ? std::min(playerDirection + 3 * Time::deltaTime, 1.0f)
                            : std::max(playerDirection - 3 * Time::deltaTime, -1.0f);
}

// gameArea holds full widths centred on the world origin, with its y measured along world z. With
// a width of 100, a car at x = 51 is moved by -100 to -49. Space::World is needed because the car
// may face any way, and a shift along its own axes would miss the opposite edge.
void ZelvoGameController::WrapAroundGameArea() {
    Transform* car = playerObject->transform();
    // The position is read afresh for each test, so the opposite edge is checked against the
    // shifted place: -49 does not trip the -50 limit and the car is not thrown back.
    if (car->position().x > gameArea.x * 0.5f) car->Translate({-gameArea.x, 0, 0}, Space::World);
    if (car->position().x < -gameArea.x * 0.5f) car->Translate({gameArea.x, 0, 0}, Space::World);
    if (car->position().z > gameArea.y * 0.5f) car->Translate({0, 0, -gameArea.y}, Space::World);
    if (car->position().z < -gameArea.y * 0.5f) car->Translate({0, 0, gameArea.y}, Space::World);
}

void ZelvoGameController::LateUpdate() {
    // There is no gameStarted test, so the rig also follows the shop's car while the menu is up.
    if (!playerObject) return;
    const Transform* car = playerObject->transform();
    const Vector3 carPosition = car->position();
    if (cameraHolder) {
        Transform* rig = cameraHolder->transform();
        rig->SetPosition(carPosition);
        // With cameraRotate at 0 the rig follows the position but keeps its own heading.
        if (cameraRotate > 0) {
            // LerpAngle takes the short way round, so from 350 to 10 degrees the rig turns through
            // 0 rather than back through 180. With cameraRotate at 5 and a frame of 0.02 s it
            // closes a tenth of the remaining gap. Rig and car have separate caches because each
            // remembers a single rotation.
            const float yaw = Mathf::LerpAngle(rigYaw_.Read(rig->rotation()), carYaw_.Read(car->rotation()),
                                               Time::deltaTime * cameraRotate);
            rig->SetRotation(rigTurn_.Rotation(yaw));
        }
    }
    if (miniMap) miniMap->transform()->SetPosition(carPosition);
    if (groundObject) {
        // The plane stays under the car while its texture scrolls: an endless ground.
        groundObject->transform()->SetPosition(carPosition);
        if (MeshRenderer* renderer = groundObject->GetComponent<MeshRenderer>())
            renderer->material.SetTextureOffset("_MainTex", Vector2(carPosition.x, carPosition.z) * groundTextureSpeed);
    }
}

// A cache of one entry: the yaw is worked out again only when the rotation differs from the last
// one seen.
float ZelvoGameController::YawOf::Read(Quaternion q) {
    // The comparison is by bits, not by nearness, so a hit returns exactly what a fresh conversion
    // of the same input gave. The known flag covers the first call, when the stored rotation means
    // nothing yet.
    if (known && SameBits(q, rotation)) return yaw;
    rotation = q;
    yaw = QuaternionToYaw(q);
    known = true;
    return yaw;
}

// The reverse of YawOf with the same rule: a rig whose yaw stays the same gets back the identical
// quaternion without a new conversion.
Quaternion ZelvoGameController::TurnTo::Rotation(float y) {
    if (known && SameBits(y, yaw)) return rotation;
    yaw = y;
    rotation = EulerToQuaternion({0, y, 0});
    known = true;
    return rotation;
}

// ---- the run ------------------------------------------------------------------------------------

void ZelvoGameController::StartGame() {
    // Three starts in a row keep the same run music. The fourth takes the counter to 4, which
    // moves on to the next track and begins the count again at 0.
    gamePlayCounter += 1;
    if (gamePlayCounter > 3) {
        SetSounds();
        gamePlayCounter = 0;
    }
    ShowKeyCollect();
    // The panel holds the game at time scale 0 while the rest of StartGame still runs behind it.
    // CloseFirstTimeHelp sets the scale back to 1 and stores the flag that keeps the panel away
    // next time.
    if (!Prefs::IsStringFlagSet(PrefKeys::IsHelpShow)) {
        SetActive(firstTimeHelpPanel, true);
        Time::timeScale = 0;
    }
    if (playerObject) {
        // The run uses a copy and leaves the shop's car object as it is. playerObject must be
        // pointed at the copy, because a ZelvoCar counts as the player exactly when it is the
        // controller's playerObject; otherwise the copy would be treated as a pursuer.
        GameObject* copy = Instantiate(playerObject->gameObject);
        playerObject = copy->GetComponent<ZelvoCar>();
        copy->tag = "Player";
        if (shopMenu) SetActive(shopMenu->platform, false);
    }
    if (auto* spawner = GetComponent<ZelvoSpawnAroundObject>()) spawner->isSpawning = true;
    SetActive(gameCanvas, true);
    if (readyGoEffect) Instantiate(readyGoEffect.Get());
    // Opens the rest of Update, which first uses up startDelay. The scoring below is given the
    // same delay, so points begin about when steering does.
    gameStarted = true;
    // Never cancelled: the score keeps growing until the scene is unloaded.
    if (scorePerSecond > 0) InvokeRepeating("ScorePerSecond", startDelay, 1);
    if (steeringWheel && Application::isMobilePlatform) steeringWheel->gameObject->SetActive(true);
    PlayGameSound();
    ShowBanner();
}

// The score changes even without a label; text and animation are optional extras.
void ZelvoGameController::ChangeScore(int changeValue) {
    score += changeValue;
    if (!scoreText) return;
    if (Text* text = scoreText->GetComponent<Text>()) text->text = std::to_string(score);
    if (Animation* animation = scoreText->GetComponent<Animation>()) animation->Play();
}

void ZelvoGameController::ScorePerSecond() { ChangeScore(scorePerSecond); }

void ZelvoGameController::SetScoreMultiplier(int setValue) { scoreMultiplier = setValue; }

void ZelvoGameController::ChangeHealth(float changeValue) {
    if (playerObject) playerObject->ChangeHealth(changeValue);
}

// With showMenu false the game freezes and the ad page is announced, but the canvases stay as they
// are. Update's pause button passes true.
void ZelvoGameController::Pause(bool showMenu) {
    isPaused = true;
    ShowingPage("Paused");
    ShowBanner();
    Time::timeScale = 0;
    if (!showMenu) return;
    SetActive(pauseCanvas, true);
    SetActive(gameCanvas, false);
}

void ZelvoGameController::Unpause() {
    isPaused = false;
    Time::timeScale = 1;
    JAllCalls::HideAll();
    HideBanner();
    SetActive(pauseCanvas, false);
    SetActive(gameCanvas, true);
}

// A routine in two halves. The part before the wait sets isGameOver, so Update already listens for
// the replay and menu buttons during the delay; the part after it pays out and fills the page.
Routine ZelvoGameController::GameOver(float delay) {
    SwitchMenuMusic(false);
    policeKilledCount = 0;
    isGameOver = true;
    // Starts on the next-level content. ShowRewardAvailable swaps the two later if the reward
    // target is reached.
    SetActive(rewardContant, false);
    SetActive(nextLevelContant, true);
    // ScorePerSecond is still repeating, so points that arrive during the wait are part of the
    // score banked below.
    co_await Seconds(delay);

    SetActive(pauseCanvas, false);
    SetActive(gameCanvas, false);
    {
        // The run's coins, reward score and best score land together or not at all.
        const PrefTransaction credit;
        // Coins are paid at twice the score: 120 points add 240. The key comes from a field while
        // UpDateCoins reads PrefKeys::Money, so the labels show this payout only if both name the
        // same key.
        Prefs::SetInt(moneyPlayerPrefs, Prefs::GetInt(moneyPlayerPrefs) + 2 * score);
        RunMilestones::RunEnded(score);
        if (gameOverCanvas) {
            gameOverCanvas->SetActive(true);
            // The same doubled figure counts toward the gift car. If the bar has to grow, the rest
            // of its routine runs after a wait and so outside this transaction.
            UpdateRewardBar(2 * score);
            SetChildText(gameOverCanvas, "Base/TextScore", std::to_string(score));
            // An equal score does not count as a new best. The comparison comes before the label
            // is written, so a new record shows up at once.
            if (score > highScore) {
                highScore = score;
                Prefs::SetInt(PrefKeys::HighScoreKey(SceneManager::GetActiveScene().name), score);
            }
            SetChildText(gameOverCanvas, "Base/TextHighScore", std::to_string(highScore));
            if (soundSource && !soundGameOver.empty()) {
                if (AudioSource* source = soundSource->GetComponent<AudioSource>()) {
                    source->pitch = 1;
                    source->PlayOneShot(soundGameOver);
                }
            }
        }
    }
    ShowAdAt(eJAdsPage::levelCom, 0.45f, 0.45f);
    JAllCalls::HideAll();
    JAllCalls::ShowCSmallBanner();
    // Runs after the credit, so the labels read the new balance.
    UpDateCoins();
}

// The reloaded scene goes through Awake and Start again, so replaying leads back to the menu
// rather than straight into a run.
void ZelvoGameController::Restart() { SceneManager::LoadScene(SceneManager::GetActiveScene().name); }

void ZelvoGameController::MainMenu() { SceneManager::LoadScene(mainMenuLevelName); }

void ZelvoGameController::Checklastpage() {
    if (isGameOver) Restart();
}

void ZelvoGameController::UpdatePoliceText() {
    if (policeCountTxt) policeCountTxt->text = std::to_string(policeKilledCount);
}

void ZelvoGameController::CloseFirstTimeHelp() {
    Prefs::SetString(PrefKeys::IsHelpShow, "true");
    SetActive(firstTimeHelpPanel, false);
    Time::timeScale = 1;
}

void ZelvoGameController::UpDateCoins() {
    const std::string coins = std::to_string(Prefs::GetInt(PrefKeys::Money));
    for (const Ref<Text>& text : textMoney)
        if (text) text->text = coins;
}

// Ids are matched by exact spelling, and an unknown one does nothing. Only "Store" and "Menu"
// change inStore, so the sparkles go on until "Menu" is announced.
void ZelvoGameController::ShowingPage(std::string pageId) {
    if (pageId == "Store") {
        ShowAdAt(eJAdsPage::store, 0.45f, 0.45f);
        inStore = true;
    } else if (pageId == "Paused") {
        ShowAdAt(eJAdsPage::paused, 0, 0);
    } else if (pageId == "Upgrade") {
        ShowAdAt(eJAdsPage::upgrade, 0.45f, 0.45f);
    } else if (pageId == "Menu") {
        ShowAdAt(eJAdsPage::menu, 0.45f, 0.45f);
        inStore = false;
    } else if (pageId == "Settings") {
        ShowAdAt(eJAdsPage::settings, 0.45f, 0.45f);
    } else if (pageId == "Reward") {
        ShowAdAt(eJAdsPage::other, 0.45f, 0.45f);
    }
}

void ZelvoGameController::ShowAdAt(eJAdsPage adPage, float xVal, float yVal) {
    // The log line is written in the editor alone; the ad request below it goes out everywhere.
    if (Application::isEditor) Log("Showing Ad At " + std::string(JAllCalls::PageName(adPage)));
    JAllCalls::ShowAdAt(adPage, xVal, yVal);
}

void ZelvoGameController::ShowBanner() { JAllCalls::ShowBanner(); }

void ZelvoGameController::HideBanner() { JAllCalls::HideBanner(); }

void ZelvoGameController::Rate() { JAllCalls::OnRate(); }

void ZelvoGameController::SetSounds() { selestsound += 1; }

void ZelvoGameController::SwitchMenuMusic(bool on) {
    AudioSource* menu = musicSource ? musicSource->GetComponent<AudioSource>() : nullptr;
    if (!menu) return;
    // Music that is already playing is left alone, so a track kept from the splash does not start
    // over when the menu opens.
    if (!on) menu->Stop();
    else if (!menu->isPlaying()) menu->Play();
}

void ZelvoGameController::PlayGameSound() {
    SwitchMenuMusic(false);
    // selestsound is only counted up elsewhere and is wrapped here: with three tracks, 3 is
    // greater than 2 and becomes 0. The cast to int matters for an empty list, where the limit
    // must be -1 and not a huge unsigned number.
    if (selestsound > static_cast<int>(playAreaSiunds.size()) - 1) selestsound = 0;
    if (!playAreaAudioSource) return;
    // Run music is music: the music switch sets its level, not the sound switch.
    playAreaAudioSource->ignoreListenerVolume = true;
    playAreaAudioSource->volume = ZelvoAudioControl::currentMusicVolume;
    // With no tracks listed, the source plays the clip it already has.
    if (!playAreaSiunds.empty()) playAreaAudioSource->clip = playAreaSiunds[selestsound];
    playAreaAudioSource->Play();
}

void ZelvoGameController::UpgradePowers() {}

// ---- death and continue ------------------------------------------------------------------------

void ZelvoGameController::ContinueGame() {
    GameContinuePanel::stopTimer = true;
    // Must be set before the video is asked for, because CallBackVideo takes no argument and finds
    // out from this string what to pay.
    rewardType = "ContinueGame";
    JAllCalls::ShowRewardedVideo();
}

void ZelvoGameController::FaileGame() {
    if (playerObject) playerObject->FailGame();
}

void ZelvoGameController::ShowPrizeMachine() {
    ShowingPage("Reward");
    SetActive(prizeMachineCanves, true);
}

// Closing the machine also ends the run, by way of the car's FailGame.
void ZelvoGameController::ClousePrizeMachine() {
    SetActive(prizeMachineCanves, false);
    FaileGame();
}

// ---- reward flows ---------------------------------------------------------------------------------

float ZelvoGameController::CurrentTarget() const { return valueTargetScore[currentReward]; }

// The check to make before CurrentTarget, which indexes without one. With three targets, a
// currentReward of 3 means that none is left.
bool ZelvoGameController::HasCurrentTarget() const {
    return currentReward >= 0 && currentReward < static_cast<int>(valueTargetScore.size());
}

void ZelvoGameController::UpdateRewardBar(int points) {
    if (HasCurrentTarget()) {
        // Sets the bar to the share held before this run, so that the routine started by
        // SetRewardScore has something to grow from. With 100 stored, 240 new points and a target
        // of 500, it starts at 0.2 and ends at 0.68.
        if (imageFillBarReward)
            imageFillBarReward->fillAmount = static_cast<float>(Prefs::GetInt(PrefKeys::Rewardscore)) / CurrentTarget();
        SetRewardScore(points);
        return;
    }
    // Every gift car has been claimed: a full bar.
    ShowChild(gameOverCanvas, "Base/Maiincontant/BottomMenu");
    SetActive(ImageClaimReward, true);
    if (imageFillBarReward) imageFillBarReward->fillAmount = 1;
    // The emptiness test guards back(), which must not be called on an empty list.
    if (textOfScoreReward && !valueTargetScore.empty()) {
        const std::string last = FormatFloat(valueTargetScore.back());
        textOfScoreReward->text = last + "/" + last;
    }
}

void ZelvoGameController::SetRewardScore(int addscore) {
    const int rewardScore = Prefs::GetInt(PrefKeys::Rewardscore) + addscore;
    // The sum is stored even when no target is left; the return after it skips just the label and
    // the bar.
    Prefs::SetInt(PrefKeys::Rewardscore, rewardScore);
    if (!HasCurrentTarget()) return;
    if (textOfScoreReward) textOfScoreReward->text = std::to_string(rewardScore) + "/" + FormatFloat(CurrentTarget());
    StartRoutine(ScoreRewardFillBar());
}

Routine ZelvoGameController::ScoreRewardFillBar() {
    if (!HasCurrentTarget()) co_return;
    // Without a bar only the filling is skipped; the target check still runs.
    float e = static_cast<float>(Prefs::GetInt(PrefKeys::Rewardscore)) / CurrentTarget();
    // Points beyond the target must not push the bar past full; CheckForReward carries them over.
    if (e > 1) e = 1;
    // Grows in steps of 0.05, one every 0.2 s. From 0.2 toward 0.68 that is ten steps ending at
    // 0.70, about two seconds, and the line after the loop then sets the exact share. The target
    // check waits until this is done.
    while (imageFillBarReward && imageFillBarReward->fillAmount < e) {
        imageFillBarReward->fillAmount += 0.05f;
        co_await Seconds(0.2f);
    }
    if (imageFillBarReward) imageFillBarReward->fillAmount = e;
    CheckForReward();
}

void ZelvoGameController::CheckForReward() {
    if (!HasCurrentTarget()) return;
    const int rewardScore = Prefs::GetInt(PrefKeys::Rewardscore);
    const float target = CurrentTarget();
    // Reaching the target exactly is enough. With 560 points against 500 the code goes on to the
    // reward and leaves 60 stored; with 499 it shows just the bottom menu.
    if (rewardScore < target) {
        ShowChild(gameOverCanvas, "Base/Maiincontant/BottomMenu");
        return;
    }
    // Only the claim advances currentReward; the remainder counts toward the next game over.
    Prefs::SetInt(PrefKeys::Rewardscore, rewardScore - static_cast<int>(target));
    SetActive(ImageClaimReward, true);
    OnReward();
    // Remembers the gift in case the scene is left unclaimed. Both the claim button and the pop-up
    // clear it.
    haveReward = true;
    EnableChildAnimator(gameOverCanvas, "Base/barscorebarReward/scorebarReward");
    EnableChildAnimator(gameOverCanvas, "Base/barscorebarReward/reward");
    // The page content is swapped 0.3 s after the bar's animators are switched on.
    Invoke("ShowRewardAvailable", 0.3f);
}

void ZelvoGameController::ShowRewardAvailable() {
    SetActive(rewardContant, true);
    SetActive(nextLevelContant, false);
}

void ZelvoGameController::ButtonClaimRewardCar() {
    // The index is taken from Prefs, and the field is brought level with it at the end. One past
    // the last gift car ends the method with nothing written.
    const int k = Prefs::GetInt(PrefKeys::CurrentReward);
    if (k < 0 || k >= static_cast<int>(valGiftCars.size())) return;
    haveReward = false;
    // The unlocked car and the advanced index belong together: with just the first stored, the
    // same car could be claimed again.
    const PrefTransaction claim;
    Prefs::SetInt(PrefKeys::CarKey(valGiftCars[k]), 1);
    Prefs::SetInt(PrefKeys::CurrentReward, k + 1);
    currentReward = k + 1;
}

void ZelvoGameController::ShowPoupRewardClaim() {
    // Cleared before the pop-up is shown, so one earned gift is offered here at most once.
    haveReward = false;
    if (PopUpPage::instance) PopUpPage::instance->ShowPopUp(ePopUpType::Rewardgift);
}

void ZelvoGameController::unlockGiftCars() {
    const PrefTransaction claim;
    // Works on fixed car numbers and leaves both valGiftCars and the claim index alone.
    for (int car : {10, 11, 12}) Prefs::SetInt(PrefKeys::CarKey(car), 1);
}

void ZelvoGameController::ShowKeyCollect() {
    const int keys = Prefs::GetInt(PrefKeys::Key);
    if (textKeyCollectval) textKeyCollectval->text = std::to_string(keys) + "/3";
    for (int i = 0; i < static_cast<int>(imageKeyFill.size()); ++i)
        if (imageKeyFill[i]) imageKeyFill[i]->SetEnabled(i <= keys);
}

void ZelvoGameController::WatchVideoToGet500() {
    rewardType = "Coins";
    JAllCalls::ShowRewardedVideo();
}

void ZelvoGameController::ButtonWatchVideoToGetMorkeys() {
    rewardType = "Keys";
    JAllCalls::ShowRewardedVideo();
}

void ZelvoGameController::CallBackVideo() {
    // Whichever branch runs, its Prefs writes share this one transaction. A rewardType that
    // matches none of the three pays nothing.
    const PrefTransaction payout;
    if (rewardType == "Coins") {
        AddCoins(500);
        rewardType = "";
        if (PopUpPage::instance) PopUpPage::instance->ShowPopUp(ePopUpType::coinsOnWatch);
        OnCoinsClaim();
    } else if (rewardType == "ContinueGame") {
        // The revival itself is the car's work; the controller just passes the call on and plays
        // the effect.
        if (playerObject) playerObject->ContinueGame();
        OnSaveme();
    } else if (rewardType == "Keys") {
        // A refill to three, not an addition.
        Prefs::SetInt(PrefKeys::Key, 3);
        if (PrizeManiger::instance) PrizeManiger::instance->ResetAll();
        OnKeyClaim();
    }
}

// These five differ only in the name of the resource that ShowClaimEffect loads.
void ZelvoGameController::OnCoinsClaim() { ShowClaimEffect("CoinSound"); }
void ZelvoGameController::OnSaveme() { ShowClaimEffect("SaveMe"); }
void ZelvoGameController::OnKeyClaim() { ShowClaimEffect("KeyClaim"); }
void ZelvoGameController::OnReward() { ShowClaimEffect("Reward"); }
void ZelvoGameController::OnPowersClaim() { ShowClaimEffect("PickUp"); }

void ZelvoGameController::ShowClaimEffect(std::string_view resourceName) {
    // A name that loads nothing ends the method quietly, so the claim itself is not affected.
    GameObject* effect = Resources::Load(resourceName);
    if (!effect) return;
    GameObject* copy = Instantiate(effect);
    // Without a main camera the copy stays where Instantiate put it.
    if (Camera* camera = Camera::main()) copy->transform()->SetPosition(camera->transform()->position());
    // A sound started just before a scene change plays to its end.
    DontDestroyOnLoad(copy);
}

void ZelvoGameController::OpenDailyRewardPage() { SetActive(CanvesDailyReward, true); }

void ZelvoGameController::CallBackDaillyReward(int day) {
    const PrefTransaction claim;
    // day counts from 0 and indexes the amounts directly. A day outside the list adds no coins,
    // but the test below still applies to it.
    if (day >= 0 && day < static_cast<int>(valueDalyReward.size())) AddCoins(valueDalyReward[day]);
    if (day > 9) {
        // Both statics are set before the shop is called, since UnlockItemByPurchase is passed no
        // argument.
        reward = true;
        rewardCar = 13;
        if (shopMenu) shopMenu->UnlockItemByPurchase();
    }
    UpDateCoins();
}

void ZelvoGameController::ButtonSettings() { SetActive(CanvesSettings, true); }
void ZelvoGameController::ButtonClouseSettings() { SetActive(CanvesSettings, false); }
void ZelvoGameController::Moregames() { JAllCalls::ShowMoreGames(); }
void ZelvoGameController::YoutubeSub() { JAllCalls::OnYoutubeSubscribeClick(); }
void ZelvoGameController::AnimButton() {}

Routine ZelvoGameController::LoadEffect() {
    const int count = static_cast<int>(sparkle.size());
    for (int i = 0; i < count; ++i) {
        SetActive(sparkle[i], false);
        // Sparkles come in pairs 0-1, 2-3, 4-5; one of each pair lights up per step.
        if (i <= 5) {
            // Integer division rounds i down to the start of its pair: for i = 3 it gives 2, and
            // the random 0 or 1 makes the pick 2 or 3.
            const int pick = i / 2 * 2 + Random::Range(0, 2);
            // Needed when the last pair is incomplete: with five sparkles, i = 4 can pick 5, which
            // does not exist.
            if (pick < count) SetActive(sparkle[pick], true);
            co_await Seconds(0.5f);
        }
        // Update measures its one-second gap from this stamp, which moves forward with each step.
        // Sparkles from index 6 on are just switched off, without a wait.
        lasttimeloadeffect = Time::time;
    }
    co_await Seconds(0.5f);
}
