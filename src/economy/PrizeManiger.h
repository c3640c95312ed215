#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Text.h"

class ZelvoGameController;

// The prize machine page: every key opens one locked box and pays the coins dealt under it.
class PrizeManiger : public Component {
public:
    static inline Ref<PrizeManiger> instance;
    // Compared with the number of boxes when the keys run out; nothing changes it.
    static inline int valueCounteropenbox = 0;

    Ref<Text> textavalablekeys;
    Ref<Text> moneyText;
    std::vector<int> valueprizecoins;
    std::vector<Ref<Image>> imageLock;
    std::vector<Ref<Image>> imagerewardprize;
    // Its length is the number of boxes.
    std::vector<Ref<Text>> textprizecoins;
    int valuekey = 0;
    Ref<GameObject> buttonGetmorkeys;
    Ref<GameObject> buttonNothanks;
    std::vector<int> coinsvalue;
    std::vector<int> claimid;
    std::vector<Ref<Image>> imageKeyFill;
    float lasttimeloadeffect = 0;

    void Awake() override;
    void Start() override;

    void Setlist();
    void SetPrizes();
    void StartEffect();
    void UpgradeKeyValue();
    void UpdateCurrency();
    void ButtonUnlockPrize(int val);
    void OnCoinsClaim();
    void ResetAll();
    void ButtonNothanks();
    // The get-more-keys button: the controller's rewarded video for keys.
    void ButtonGetmorekeys();
    void HideGetmorekeysorNothank();
    Routine ShowGetmorekeysorNothank();
    void AnimLock();
    Routine LoadEffect();

    static void Describe(Fields<PrizeManiger>& f);

private:
    static ZelvoGameController* FindController();
    int BoxCount() const { return static_cast<int>(textprizecoins.size()); }
};
