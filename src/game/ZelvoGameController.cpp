#include "game/ZelvoGameController.h"

#include "platform/Image.h"
#include "platform/Slider.h"
#include "platform/Text.h"

ZELVO_COMPONENT(ZelvoGameController);

void ZelvoGameController::Describe(Fields<ZelvoGameController>& f) {
    using C = ZelvoGameController;
    f.field("cameraHolder", &C::cameraHolder).field("miniMap", &C::miniMap).field("cameraRotate", &C::cameraRotate)
     .field("playerDirection", &C::playerDirection).field("groundObject", &C::groundObject)
     .field("groundLayer", &C::groundLayer).field("groundTextureSpeed", &C::groundTextureSpeed)
     .field("startDelay", &C::startDelay).field("gameStarted", &C::gameStarted)
     .field("readyGoEffect", &C::readyGoEffect).field("score", &C::score)
     .field("policeKilledCount", &C::policeKilledCount).field("policeCountTxt", &C::policeCountTxt)
     .field("scorePerSecond", &C::scorePerSecond).field("scoreText", &C::scoreText)
     .field("moneyPlayerPrefs", &C::moneyPlayerPrefs).field("highScore", &C::highScore)
     .field("scoreMultiplier", &C::scoreMultiplier).field("steeringWheel", &C::steeringWheel)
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

void ZelvoGameController::Awake() { instance = this; }
void ZelvoGameController::Start() {}
void ZelvoGameController::Update() {}
void ZelvoGameController::LateUpdate() {}
void ZelvoGameController::StartGame() {}
void ZelvoGameController::ChangeScore(int changeValue) { score += changeValue; }
void ZelvoGameController::ScorePerSecond() { ChangeScore(scorePerSecond); }
void ZelvoGameController::SetScoreMultiplier(int setValue) { scoreMultiplier = setValue; }
void ZelvoGameController::ChangeHealth(float) {}
void ZelvoGameController::Pause(bool) {}
void ZelvoGameController::Unpause() {}
Routine ZelvoGameController::GameOver(float) { co_return; }
void ZelvoGameController::Restart() {}
void ZelvoGameController::MainMenu() {}
void ZelvoGameController::Checklastpage() {}
void ZelvoGameController::UpdatePoliceText() {}
void ZelvoGameController::CloseFirstTimeHelp() {}
void ZelvoGameController::UpDateCoins() {}
void ZelvoGameController::ShowingPage(std::string) {}
void ZelvoGameController::ShowAdAt(eJAdsPage, float, float) {}
void ZelvoGameController::ShowBanner() {}
void ZelvoGameController::HideBanner() {}
void ZelvoGameController::ShowAdVanceAd() {}
void ZelvoGameController::Rate() {}
void ZelvoGameController::SetSounds() { selestsound += 1; }
void ZelvoGameController::PlayGameSound() {}
void ZelvoGameController::UpgradePowers() {}
void ZelvoGameController::ContinueGame() {}
void ZelvoGameController::FaileGame() {}
void ZelvoGameController::ShowPrizeMachine() {}
void ZelvoGameController::ClousePrizeMachine() {}
void ZelvoGameController::SetRewardScore(int) {}
Routine ZelvoGameController::ScoreRewardFillBar() { co_return; }
void ZelvoGameController::CheckForReward() {}
void ZelvoGameController::ShowRewardAvailable() {}
void ZelvoGameController::ButtonClaimRewardCar() {}
void ZelvoGameController::ShowPoupRewardClaim() {}
void ZelvoGameController::unlockGiftCars() {}
void ZelvoGameController::ShowKeyCollect() {}
void ZelvoGameController::WatchVideoToGet500() {}
void ZelvoGameController::ButtonWatchVideoToGetMorkeys() {}
void ZelvoGameController::CallBackVideo() {}
void ZelvoGameController::OnCoinsClaim() {}
void ZelvoGameController::OnSaveme() {}
void ZelvoGameController::OnKeyClaim() {}
void ZelvoGameController::OnReward() {}
void ZelvoGameController::OnPowersClaim() {}
void ZelvoGameController::OpenDailyRewardPage() {}
void ZelvoGameController::CallBackDaillyReward(int) {}
void ZelvoGameController::ButtonSettings() {}
void ZelvoGameController::ButtonClouseSettings() {}
void ZelvoGameController::Moregames() {}
void ZelvoGameController::YoutubeSub() {}
void ZelvoGameController::AnimButton() {}
Routine ZelvoGameController::LoadEffect() { co_return; }
void ZelvoGameController::SteerPlayer() {}
void ZelvoGameController::WrapAroundGameArea() {}
void ZelvoGameController::ArmReminderNotification() {}
void ZelvoGameController::UpdateRewardBar(int) {}
float ZelvoGameController::CurrentTarget() const { return 0; }
void ZelvoGameController::ShowClaimEffect(std::string_view) {}
