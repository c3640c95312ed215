#pragma once
#include <string>
#include <vector>

#include "economy/ShopItem.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class Button;
class Text;
class ZelvoCar;
class ZelvoGameController;

// The garage page: one turning car at a time, its stats, and a button that buys it or starts the run.
class ZelvoShop : public Component {
public:
    // Shown while the pro-car tab is chosen; lasts for the process.
    static inline bool isprocar = false;
    // Set by the gift tab, cleared by the others.
    static inline bool giftCar = false;

    Ref<ZelvoGameController> gameController;
    int moneyLeft = 0;
    Ref<Text> moneyText;
    Ref<Text> priceText;
    std::string moneySign = "$";
    std::string moneyPlayerprefs = "Money";
    int currentItem = 0;
    std::string currentPlayerprefs = "CurrentCar";
    std::vector<ShopItem> items;
    Ref<GameObject> currentIcon;
    Ref<GameObject> unlockEffect;
    Ref<Button> buttonNextItem;
    Ref<Button> buttonPrevItem;
    Ref<Button> buttonSelectItem;
    std::string changeItemButton = "Horizontal";
    std::string selectItemButton = "Submit";
    bool buttonPressed = false;
    Ref<GameObject> shopCamera;
    Vector3 itemIconPosition{0, 0, 0};
    float itemSpinSpeed = 100;
    float itemRotation = 0;
    Ref<GameObject> btncarmod;
    Ref<GameObject> btnprocarmod;
    Ref<GameObject> giftCarmod;
    float speedMax = 0;
    float rotateSpeedMax = 0;
    float healthMax = 0;
    float damageMax = 0;
    Ref<GameObject> platform;
    Ref<GameObject> buttonbuy;
    Ref<GameObject> imagecoin;
    std::string spriteselect;
    std::string spritunselect;
    int index = 0;
    Ref<Text> textFirePowerVal;
    Ref<Text> textShieldPowerVal;
    Ref<GameObject> autoFireText;
    // Button of the free unlock (UnlockRewardCar); shown only with a locked gift car, whose
    // buy and select buttons are hidden.
    Ref<GameObject> buttonUnlockGift;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void ChangeItem(int changeValue);
    void SelectItem();
    void ChangeCarMode(int modeno);
    void ShowProCars();
    void ChangeCarIngex();
    void UnlockItemByPurchase();
    void UnlockRewardCar();
    void UpdateCurrency();
    // The page's back button: hides the shop and returns to the menu.
    void ButtonBack();

    static void Describe(Fields<ZelvoShop>& f);

private:
    void FindController();
    void KeepHeadingAndRemoveIcon();
    void ShowStats(const ZelvoCar& car);
    void ShowStat(const std::string& stat, const std::string& valueText, float value, float maximum);
    void PaintSilhouette(GameObject& copy);
    void SetTabSprite(const Ref<GameObject>& tab, const std::string& sprite);
    void SetTabScale(const Ref<GameObject>& tab, float scale);
    void SetBadge(const std::string& text);
    void SpawnUnlockEffect();
    void PressSelect();

    // The select button's state in the previous frame, to see it released.
    bool selectHeldLastFrame_ = false;
};
