#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>
#include <string_view>

#include "app/AutopilotAds.h"
#include "app/AutopilotControls.h"
#include "app/AutopilotDaily.h"
#include "app/AutopilotFrontEnd.h"
#include "app/AutopilotSceneList.h"
#include "app/RunReport.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class Button;
class GameObject;
class ZelvoGameController;
class ZelvoShop;

// A bot that plays as a player would: it holds the pointer on a screen half to steer and
// clicks the same buttons a player clicks. After its driving time per run it circles on the
// spot, so the pursuers end the run. It also watches each run for the report.
// It draws no random numbers, so a replay of its input reproduces the run.
class Autopilot {
public:
    // awaySeconds >= 0: the bot also takes the free-credit offers, staying that long away.
    Autopilot(RunReport& report, double secondsPerRun, int runs, bool driving, double awaySeconds = -1);

    // Sets the input of the coming frame.
    void Drive();
    // Reads the game after the frame.
    void Observe();
    bool Finished() const { return static_cast<int>(report_.runs.size()) >= runs_ || !failure_.empty(); }
    // Set when a control the bot needs is not in the scene at all; the session then ends with it.
    const std::string& Failure() const { return failure_; }
    // Final balance and best score, read back from the store.
    void Finish();

private:
    friend class AutopilotFrontEnd;
    void Click(const Button& button);
    // Presses the first pressable button calling one of the controls ("Method" or "Method=argument").
    bool ClickFirst(GameObject* page, std::initializer_list<std::string_view> controls);
    // The balance as the store holds it.
    int Money();
    void Steer(ZelvoGameController& game);
    void Shop(ZelvoShop& shop);
    int ChooseCar(const ZelvoShop& shop) const;
    void PlayPrizeMachine(GameObject& page);
    void EndRun(std::string ended);
    void WatchPlayer(ZelvoGameController& game);
    void WatchPickupsAndBullets(ZelvoGameController& game);
    // The layers it steers by, named once per run.
    struct Layers {
        int police, pickup, obstacle;
    };
    const Layers& LayersNow();

    RunReport& report_;
    AutopilotAds ads_;
    AutopilotFrontEnd frontEnd_;
    double secondsPerRun_;
    int runs_;
    bool driving_;

    // Clicking: a press on one frame, the release on the next, then a short pause.
    Vector2 clickAt_{0, 0};
    int clickPhase_ = 0;
    int cooldown_ = 0;

    // The run being watched.
    Ref<ZelvoGameController> watched_;
    bool inRun_ = false;
    bool creditSeen_ = false;
    int lastMoney_ = 0;
    bool started_ = false;
    RunRecord current_;
    double gameOverSince_ = -1;
    // What the player car was last frame, to see hits, shields and fires begin.
    float lastHealth_ = 0;
    bool lastShield_ = false;
    bool lastFire_ = false;
    bool continueOpen_ = false;
    // Pickups on the field with their kind and last distance to the player; one that
    // vanishes next to the player was collected.
    struct Pickup {
        Ref<GameObject> object;
        std::string kind;
        float distance = 1e9f;
    };
    std::vector<Pickup> pickups_;
    std::vector<Ref<GameObject>> bullets_;
    // What the bot steers around or towards, and the pickups and bullets it counts.
    AutopilotSceneList steered_;
    std::optional<Layers> layers_;
    AutopilotSceneList counted_;
    AutopilotDaily daily_{report_};
    // Bought in the shop before the run they belong to starts.
    std::string pendingBought_;
    std::string failure_;
    int pendingSpent_ = 0;
    AutopilotControls controls_;
    std::optional<int> money_;
    uint64_t moneyAt_ = 0;
};
