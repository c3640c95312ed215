#pragma once
#include <string>
#include <vector>

#include "ads/eJAdsPage.h"
#include "platform/AudioSource.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Image;
class Slider;
class Text;
class ZelvoCar;
class ZelvoShop;

// Hub of the gameplay scene: menu, run, pause, game over and the rewards around a run.
class ZelvoGameController : public Component {
public:
    static inline Ref<ZelvoGameController> instance;

    // Process-wide: they survive scene reloads.
    static inline int rateCount = 0;
    static inline int adCount = 0;
    static inline int gamePlayCounter = 0;
    static inline int selestsound = 0;
    static inline bool haveReward = false;
    static inline bool reward = false;
    static inline int rewardCar = 0;
    // False when no controller exists anywhere, so a car's Start need not walk the scene for one.
    static bool AnyExists() { return Existing::count > 0; }

    // Camera, minimap and ground follow the player car.
    Ref<GameObject> cameraHolder;
    Ref<GameObject> miniMap;
    float cameraRotate = 0;
    // Before the run the chosen car's template; after StartGame the live player car.
    Ref<ZelvoCar> playerObject;
    float playerDirection = 0;
    Ref<GameObject> groundObject;
    LayerMask groundLayer;
    float groundTextureSpeed = -0.4f;

    // Run.
    float startDelay = 1;
    bool gameStarted = false;
    Ref<GameObject> readyGoEffect;
    int score = 0;
    int policeKilledCount = 0;
    Ref<Text> policeCountTxt;
    int scorePerSecond = 1;
    Ref<GameObject> scoreText;
    std::string moneyPlayerPrefs = "Money";
    int highScore = 0;
    // The menu's best-score text.
    Ref<Text> highScoreText;
    int scoreMultiplier = 1;
    Ref<ZelvoShop> shopMenu;
    Ref<Slider> steeringWheel;

    // Page roots.
    Ref<GameObject> gameCanvas;
    Ref<GameObject> menuCanves;
    Ref<GameObject> pauseCanvas;
    Ref<GameObject> gameOverCanvas;
    Ref<GameObject> continueGameCanvas;
    Ref<GameObject> prizeMachineCanves;
    Ref<GameObject> firstTimeHelpPanel;
    Ref<GameObject> healthCanvas;

    // Shield and fire displays, bullet template, collected power-up counters.
    Ref<GameObject> powershield;
    Ref<GameObject> bvarFiretime;
    Ref<GameObject> bullet;
    int rockitcount = 0;
    int bomcount = 0;
    int freasecount = 0;
    int valuefire = 0;
    Ref<Text> rocketcounttrxt;
    Ref<Text> bomcounttext;
    Ref<Text> freasecounttrxt;
    Ref<Text> textfire;

    bool isGameOver = false;
    std::string mainMenuLevelName = "StartMenu";
    AudioClip soundGameOver;
    std::string soundSourceTag = "GameController";
    Ref<GameObject> soundSource;
    std::string confirmButton = "Submit";
    std::string pauseButton = "Cancel";
    bool isPaused = false;
    Vector2 gameArea{10, 10};
    bool wrapAroundGameArea = false;
    Ref<GameObject> musicSource;
    std::vector<Ref<Text>> textMoney;
    std::vector<AudioClip> playAreaSiunds;
    Ref<AudioSource> playAreaAudioSource;

    // Reward flows.
    int currentReward = 0;
    std::vector<float> valueTargetScore;
    std::vector<int> valGiftCars;
    Ref<Image> imageFillBarReward;
    Ref<Text> textOfScoreReward;
    Ref<GameObject> ImageClaimReward;
    Ref<GameObject> rewardContant;
    Ref<GameObject> nextLevelContant;
    // "Coins", "Keys" or "ContinueGame": what the pending rewarded video pays.
    std::string rewardType;
    Ref<Text> textKeyCollectval;
    std::vector<Ref<Image>> imageKeyFill;
    Ref<GameObject> CanvesDailyReward;
    Ref<GameObject> CanvesSettings;
    std::vector<int> valueDalyReward;
    std::vector<Ref<GameObject>> sparkle;
    bool inStore = false;
    float lasttimeloadeffect = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Session.
    void StartGame();
    void ChangeScore(int changeValue);
    void ScorePerSecond();
    void SetScoreMultiplier(int setValue);
    void ChangeHealth(float changeValue);
    void Pause(bool showMenu);
    void Unpause();
    Routine GameOver(float delay);
    void Restart();
    void MainMenu();
    void Checklastpage();
    void UpdatePoliceText();
    void CloseFirstTimeHelp();
    void UpDateCoins();
    void ShowingPage(std::string pageId);
    void ShowAdAt(eJAdsPage adPage, float xVal, float yVal);
    void ShowBanner();
    void HideBanner();
    void ShowAdVanceAd();
    void Rate();
    void SetSounds();
    void PlayGameSound();
    void UpgradePowers();

    // Death and continue.
    void ContinueGame();
    void FaileGame();
    void ShowPrizeMachine();
    void ClousePrizeMachine();

    // Reward flows.
    void SetRewardScore(int addscore);
    Routine ScoreRewardFillBar();
    void CheckForReward();
    void ShowRewardAvailable();
    void ButtonClaimRewardCar();
    void ShowPoupRewardClaim();
    void unlockGiftCars();
    void ShowKeyCollect();
    void WatchVideoToGet500();
    void ButtonWatchVideoToGetMorkeys();
    void CallBackVideo();
    void OnCoinsClaim();
    void OnSaveme();
    void OnKeyClaim();
    void OnReward();
    void OnPowersClaim();
    void OpenDailyRewardPage();
    void CallBackDaillyReward(int day);
    void ButtonSettings();
    void ButtonClouseSettings();
    void Moregames();
    void YoutubeSub();
    void AnimButton();
    Routine LoadEffect();

    static void Describe(Fields<ZelvoGameController>& f);

private:
    void SteerPlayer();
    void WrapAroundGameArea();
    void ArmReminderNotification();
    // The menu music plays on the menu and stops for a run; it is the front end's kept music,
    // so it is stopped rather than hidden, which would hide it from the next scene's copy.
    void SwitchMenuMusic(bool on);
    void UpdateRewardBar(int points);
    // The gift-car target the bar counts toward; read it only while HasCurrentTarget().
    bool HasCurrentTarget() const;
    float CurrentTarget() const;
    void ShowClaimEffect(std::string_view resourceName);

    // Counts every controller made, copies included, until it is deleted.
    struct Existing {
        static inline int count = 0;
        Existing() { ++count; }
        Existing(const Existing&) { ++count; }
        Existing& operator=(const Existing&) = default;
        ~Existing() { --count; }
    };
    Existing existing_;

    // The camera follow reads the car's and the rig's yaw and turns the rig each frame; both often
    // keep their rotation from one frame to the next, so the last answers are kept, keyed by bits.
    struct YawOf {
        Quaternion rotation{0, 0, 0, 0};
        float yaw = 0;
        bool known = false;
        float Read(Quaternion q);
    };
    struct TurnTo {
        float yaw = 0;
        Quaternion rotation{1, 0, 0, 0};
        bool known = false;
        Quaternion Rotation(float y);
    };
    YawOf carYaw_;
    YawOf rigYaw_;
    TurnTo rigTurn_;
};
