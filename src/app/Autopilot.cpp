/*
 * Drives the game through its own buttons and pointer, and turns what happens into a RunReport.
 * Drive settles on one action per frame by fixed priority: a click in progress, the front end,
 * pages lying on top of the game, the menus before a run, and steering last. Observe compares the
 * balance, the car and the scene's objects with what it stored on the previous frame. Drive
 * depends on what Observe stores, such as inRun_, current_, pendingBought_ and gameOverSince_, so
 * the two have to alternate frame by frame. Finish comes last, since it files a run that is still
 * open.
 */
#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "economy/GameData.h"
#include "economy/PrefKeys.h"
#include "game/BulletFire.h"
#include "game/Powerhubs.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoItem.h"
#include "economy/PrizeManiger.h"
#include "economy/ZelvoShop.h"
#include "ads/JAdsHandler.h"
#include "frontend/PopUpPage.h"
#include "game/ZelvoGameController.h"
#include "platform/Button.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Input.h"
#include "platform/Prefs.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/UILayout.h"

namespace {
constexpr int kClickPause = 12;       // frames between clicks, like a quick player
constexpr double kGameOverWait = 1.0; // seconds of real time the bot looks at the result
constexpr float kLookAhead = 28;      // how far the bot looks for pursuers and pickups
constexpr double kGiveUpGrace = 120;  // seconds a run may go on after the bot stops steering

bool Active(const Ref<GameObject>& page) { return page && page->activeInHierarchy(); }

// The overlay counts as up while one of its full pages shows; the small banner alone leaves
// the screen below usable.
bool OverlayUp(const JAdsHandler* overlay) {
    if (!overlay || !overlay->canvas_Ads || !overlay->canvas_Ads->enabled()) return false;
    for (const Ref<GameObject>* page : {&overlay->bigAd, &overlay->exitPage, &overlay->exitpage2, &overlay->newsAdsAvailable,
                                        &overlay->newsAdsUnAvailable, &overlay->freeCreditPage})
        if (Active(*page)) return true;
    return std::any_of(overlay->moreGameContent.begin(), overlay->moreGameContent.end(),
                       [](const Ref<GameObject>& page) { return Active(page); });
}

// Buttons under a page, front-most first, that a player could press now.
std::vector<Button*> PressableButtons(GameObject* page) {
    std::vector<Button*> out;
    if (!page) return out;
    // Passing false leaves out inactive children, and isActiveAndEnabled also drops buttons whose
    // component is switched off.
    for (Button* b : page->GetComponentsInChildren<Button>(false))
        if (b->interactable && b->isActiveAndEnabled()) out.push_back(b);
    return out;
}

// Picks the objects WatchPickupsAndBullets looks at. A further kind has to be added both here and
// in the chain of component checks there, or it is never counted.
bool Counted(const GameObject& obj) {
    return obj.GetComponent<Powerhubs>() || obj.GetComponent<ZelvoItem>() || obj.GetComponent<BulletFire>();
}

// Where in `list` the entry `is` finds sits, looking at `from` first; the list's size when none does.
template <class T, class Is>
size_t SeenAt(const std::vector<T>& list, size_t from, Is is) {
    // While both lists run in the same order this first test hits at once, so a pass over n
    // objects takes about n checks. The full search from the start is only the fallback for when
    // the order differs.
    if (from < list.size() && is(list[from])) return from;
    return static_cast<size_t>(std::find_if(list.begin(), list.end(), is) - list.begin());
}

std::string PathOf(const GameObject& obj) {
    std::string path;
    // Walks from the object up to the root and puts each name in front, so a button Play under
    // Menu gives "/Menu/Play".
    for (const Transform* t = obj.transform(); t; t = t->parent()) path = "/" + t->gameObject->name + path;
    return path;
}
}  // namespace

Autopilot::Autopilot(RunReport& report, double secondsPerRun, int runs, bool driving, double awaySeconds)
    : report_(report), frontEnd_(*this, report, awaySeconds), secondsPerRun_(secondsPerRun), runs_(runs),
      driving_(driving),
      steered_([this](const GameObject& obj) {
          const Layers& l = LayersNow();
          return obj.layer == l.police || obj.layer == l.pickup || obj.layer == l.obstacle;
      }),
      counted_(Counted) {}

const Autopilot::Layers& Autopilot::LayersNow() {
    // Looked up on first use and then kept, because the steering filter asks for the layers once
    // per object it tests.
    if (!layers_)
        layers_ = Layers{LayerMask::NameToLayer("Police"), LayerMask::NameToLayer("Pickup"), LayerMask::NameToLayer("Obstacle")};
    return *layers_;
}

// ---- driving ---------------------------------------------------------------------------

void Autopilot::Click(const Button& button) {
    UIRect r;
    // Without a screen rectangle there is nowhere to press, so clickPhase_ stays 0 and a later
    // Drive decides afresh.
    if (!UILayout::ScreenRect(*button.gameObject, Screen::width(), Screen::height(), r)) return;
    // This only arms the click. If it is decided on frame N, Drive presses on N+1, releases on
    // N+2, pauses for kClickPause = 12 frames and decides again on N+15.
    clickAt_ = r.center();
    clickPhase_ = 1;
}

// The order of `controls` is the order of preference: every button is tried against the first
// control before the second is considered. The result tells the caller whether a button matched,
// which is what ads_.Took depends on.
bool Autopilot::ClickFirst(GameObject* page, std::initializer_list<std::string_view> controls) {
    const auto buttons = PressableButtons(page);
    for (std::string_view m : controls)
        for (Button* b : buttons)
            if (AutopilotControls::Calls(*b, m)) { Click(*b); return true; }
    // Nothing to press yet is fine (a page still animating in); no such control at all is a content fault.
    if (!page || controls_.Has(*page, controls)) return false;
    std::string wanted;
    for (std::string_view m : controls) wanted += (wanted.empty() ? "" : " or ") + std::string(m);
    // Keeps the first failure only. Once it is set, Drive stops acting and Finished turns true.
    if (failure_.empty()) failure_ = "autopilot: no control under " + PathOf(*page) + " calls " + wanted;
    return false;
}

int Autopilot::Money() {
    // The balance changes only with a write to the store.
    if (!money_ || moneyAt_ != Prefs::Changes()) {
        // moneyAt_ is the change count of the store at this read; while Prefs::Changes() still
        // equals it, the cached balance is returned. The optional tells "not read yet" apart from
        // a balance of 0.
        money_ = GameData::GetCoins();
        moneyAt_ = Prefs::Changes();
    }
    return *money_;
}

void Autopilot::Drive() {
    // With driving off, the coming input is left untouched while Observe can still report on the
    // run.
    if (!driving_ || !failure_.empty()) return;
    InputState& next = Input::Next();
    next.screenWidth = 1280;
    next.screenHeight = 720;
    // Finish a click before anything else.
    if (clickPhase_ == 1) {
        next.pointerHeld = true;
        next.pointerPosition = clickAt_;
        clickPhase_ = 2;
        return;
    }
    if (clickPhase_ == 2) {
        // The release keeps the position of the press, so the pointer does not move between the
        // two halves of the click.
        next.pointerHeld = false;
        next.pointerPosition = clickAt_;
        clickPhase_ = 0;
        cooldown_ = kClickPause;
        return;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        next.pointerHeld = false;
        return;
    }
    // A true result means the front end has dealt with this frame, so nothing below may act on it
    // as well.
    if (frontEnd_.Drive()) return;
    ZelvoGameController* game = ZelvoGameController::instance.Get();
    if (!game) return;

    if (JAdsHandler* overlay = JAdsHandler::instance.Get(); OverlayUp(overlay)) {
        // A promo page sits above everything: close it as a player would, or its picture
        // takes every press meant for the menu below.
        ClickFirst(overlay->gameObject, {"OnCloseBigAd", "OnCloseNewsAds", "HideAll"});
        return;
    }
    if (PopUpPage* popUp = PopUpPage::instance.Get(); popUp && Active(popUp->panel)) {
        // A message page covers the screen: read it and close it.
        ClickFirst(popUp->panel.Get(), {"SetActive=False"});
        return;
    }
    if (Active(game->firstTimeHelpPanel)) {
        ClickFirst(game->firstTimeHelpPanel.Get(), {"CloseFirstTimeHelp"});
        return;
    }
    if (Active(game->continueGameCanvas)) {
        // A continue needs a rewarded video: the bot takes one per run, and declines if none came.
        if (GameObject* page = game->continueGameCanvas.Get(); current_.continues == 0 && ads_.Offer(page)) {
            if (ClickFirst(page, {"ContinueGame"})) ads_.Took(page);
            return;
        }
        // After a press on the video offer, Offer returns false for 30 frames, and without this
        // check the bot would decline the continue it has just asked for. Pressed on frame 400,
        // the offer may be pressed again from frame 430, and Waiting holds off the decline up to
        // frame 550.
        if (current_.continues == 0 && ads_.Waiting(game->continueGameCanvas.Get())) return;
        ClickFirst(game->continueGameCanvas.Get(), {"CloseBtn", "FaileGame"});
        return;
    }
    if (Active(game->prizeMachineCanves)) {
        PlayPrizeMachine(*game->prizeMachineCanves);
        return;
    }
    if (game->isGameOver) {
        // gameOverSince_ is set by Observe and is -1 until the game is over. Unscaled time keeps
        // this wait running even when the game's time scale is 0.
        if (gameOverSince_ >= 0 && Time::unscaledTimeAsDouble - gameOverSince_ >= kGameOverWait)
            ClickFirst(game->gameOverCanvas.Get(), {"ButtonClaimRewardCar", "Restart", "Checklastpage"});
        return;
    }
    if (!game->gameStarted) {
        // A step that names neither a day nor a page still ends the frame, so the bot waits
        // instead of pressing the menu.
        if (const auto daily = daily_.Next(*game)) {
            if (daily->day) Click(*daily->day);
            else if (daily->page) ClickFirst(daily->page, {daily->control});
            return;
        }
        if (game->shopMenu && game->shopMenu->gameObject->activeInHierarchy()) {
            Shop(*game->shopMenu);
            return;
        }
        if (GameObject* menu = game->menuCanves.Get(); ads_.Offer(menu)) {
            if (ClickFirst(menu, {"WatchVideoToGet500"})) ads_.Took(menu);
            return;
        }
        ClickFirst(game->menuCanves.Get(), {"ShowingPage=Store", "StartGame"});
        return;
    }
    // With 60 seconds per run, the bot circles from second 60 and presses cancel from second 180.
    // The pause page test stops it from pressing cancel again once that page is up; the branch
    // below then restarts.
    if (inRun_ && current_.secondsAlive >= secondsPerRun_ + kGiveUpGrace && !Active(game->pauseCanvas)) {
        // Time is up: leave the run the way a player would, through the pause page.
        InputState& n = Input::Next();
        n.cancelPressed = true;
        cooldown_ = kClickPause;
        return;
    }
    if (Active(game->pauseCanvas)) {
        ClickFirst(game->pauseCanvas.Get(), {"Restart"});
        return;
    }
    // Past its driving time the bot circles on the spot and lets the pursuers end the run.
    if (inRun_ && current_.secondsAlive >= secondsPerRun_) {
        InputState& next = Input::Next();
        next.pointerHeld = true;
        next.pointerPosition = {next.screenWidth * 0.75f, next.screenHeight * 0.4f};
        return;
    }
    Steer(*game);
}

void Autopilot::PlayPrizeMachine(GameObject& page) {
    PrizeManiger* prize = page.GetComponent<PrizeManiger>();
    // With no key left, or no unopened box to press, control falls through to the offer of more
    // keys and then to leaving the page.
    if (prize && Prefs::GetInt("Key") > 0) {
        // Open the boxes in order, skipping the ones already open.
        for (Button* b : PressableButtons(&page))
            for (const PersistentCall& call : b->onClick)
                if (call.method == "ButtonUnlockPrize" &&
                    std::find(prize->claimid.begin(), prize->claimid.end(), call.argument.AsInt()) == prize->claimid.end()) {
                    Click(*b);
                    return;
                }
    }
    if (ads_.Offer(&page)) {
        if (ClickFirst(&page, {"ButtonGetmorekeys"})) ads_.Took(&page);
        return;
    }
    ClickFirst(&page, {"ButtonNothanks", "ClousePrizeMachine"});
}

// Returns an index into shop.items. A car it can buy wins even over a dearer one already owned:
// with 500 coins, unowned cars at 300, 450 and 900 and an owned one at 800, the result is the car
// at 450. With nothing to buy and nothing owned it stays on the current item.
int Autopilot::ChooseCar(const ZelvoShop& shop) const {
    // The dearest regular car the balance buys; else the dearest one already owned.
    int buy = -1, buyPrice = -1, owned = shop.currentItem, ownedPrice = -1;
    const int money = GameData::GetCoins();
    // The limit at kFirstProCar keeps pro cars out of the choice, which is why Shop leaves the pro
    // mode before it calls this.
    for (int i = 0; i < static_cast<int>(shop.items.size()) && i < ShopItem::kFirstProCar; ++i) {
        const ShopItem& item = shop.items[i];
        const ZelvoCar* car = item.itemIcon ? item.itemIcon->GetComponent<ZelvoCar>() : nullptr;
        // The item's own lockState is the default for a car with no stored entry; 1 means owned.
        if (Prefs::GetInt(PrefKeys::CarKey(i), item.lockState) == 1) {
            // The strict comparison keeps the earlier car when prices tie. Starting from -1 lets a
            // car priced 0 qualify.
            if (item.price > ownedPrice) { owned = i; ownedPrice = item.price; }
        } else if (!(car && car->giftcar) && item.price <= money && item.price > buyPrice) {
            buy = i;
            buyPrice = item.price;
        }
    }
    return buy >= 0 ? buy : owned;
}

void Autopilot::Shop(ZelvoShop& shop) {
    if (ZelvoShop::isprocar) {
        ClickFirst(shop.gameObject, {"ChangeCarMode=0"});
        return;
    }
    if (!shop.buttonNextItem || !shop.buttonSelectItem) {
        failure_ = "autopilot: the shop " + PathOf(*shop.gameObject) + " has no next or select button";
        return;
    }
    // One purchase per visit: once a car is bought, drive it.
    const int target = pendingBought_.empty() ? ChooseCar(shop) : shop.currentItem;
    // Once Observe has filled pendingBought_, target equals currentItem, so this test is false and
    // the bot goes straight to the select button. Otherwise the coins left over could send it on
    // to a second car.
    if (shop.currentItem != target) {
        Click(*shop.buttonNextItem);
        return;
    }
    if (shop.buttonSelectItem->isActiveAndEnabled()) Click(*shop.buttonSelectItem);
}

// Adds up a sideways push from the objects ahead and turns its sign into a press on the right or
// left part of the screen. Pickups attract; police and obstacles repel.
void Autopilot::Steer(ZelvoGameController& game) {
    InputState& next = Input::Next();
    ZelvoCar* car = game.playerObject.Get();
    if (!car || !car->gameObject->activeInHierarchy()) {
        next.pointerHeld = false;
        return;
    }
    const Transform* t = car->transform();
    const Vector3 pos = t->position(), fwd = t->forward(), right = t->right();
    float push = 0;  // > 0 steers right
    const int pickup = LayersNow().pickup;
    for (const GameObject* obj : steered_.Update()) {
        if (!obj->activeInHierarchy() || obj->transform()->parent()) continue;
        const Vector3 d = obj->transform()->position() - pos;
        const float dist = std::sqrt(d.x * d.x + d.z * d.z);
        // The lower bound keeps the divisions below away from zero, and the upper one keeps the
        // weight from going negative.
        if (dist < 0.5f || dist > kLookAhead) continue;
        const float ahead = (d.x * fwd.x + d.z * fwd.z) / dist;
        const float side = (d.x * right.x + d.z * right.z) / dist;
        // `ahead` is roughly the cosine of the angle to the car's heading, so 0.2 drops objects
        // more than about 78 degrees off it, including those behind.
        if (ahead < 0.2f) continue;
        // Weight grows as an object gets closer and more central. Straight ahead at distance 14 it
        // is 1 * (28 - 14) / 28 = 0.5, so a pickup slightly to the right adds 0.3 and an obstacle
        // there subtracts 0.75, for a net steer to the left.
        const float weight = ahead * (kLookAhead - dist) / kLookAhead;
        if (obj->layer == pickup) push += weight * (side >= 0 ? 0.6f : -0.6f);
        else push -= weight * (side >= 0 ? 1.5f : -1.5f);
    }
    // A weak push is ignored so the car runs straight. A lone pickup straight ahead at 24.5 weighs
    // 0.125 and pushes 0.075, which is below the threshold.
    if (std::fabs(push) < 0.15f) {
        next.pointerHeld = false;
        return;
    }
    next.pointerHeld = true;
    // On the 1280 by 720 screen set in Drive this is x = 960 for right, x = 320 for left and y =
    // 288.
    next.pointerPosition = {push > 0 ? next.screenWidth * 0.75f : next.screenWidth * 0.25f, next.screenHeight * 0.4f};
}

// ---- watching ----------------------------------------------------------------------------

void Autopilot::Observe() {
    const int money = Money();
    frontEnd_.Observe(money);
    ZelvoGameController* game = ZelvoGameController::instance.Get();
    // The first call only sets the baseline, so the balance the session starts with is not counted
    // as earned. Later calls see the net change per frame: a gain of 50 and a cost of 20 within
    // one frame count as 30 earned.
    if (started_) {
        if (money > lastMoney_) report_.coinsEarned += money - lastMoney_;
        else report_.coinsSpent += lastMoney_ - money;
    }
    started_ = true;
    if (!game) {
        // The baseline has to move here too, or the same change would be added to the report again
        // on the next frame.
        lastMoney_ = money;
        return;
    }
    if (watched_.Get() != game) {
        // A new scene: whatever run was open ended with it.
        if (inRun_) EndRun(creditSeen_ ? "death" : "left");
        watched_ = game;
        gameOverSince_ = -1;
    }
    daily_.Observe(*game, money > lastMoney_ ? money - lastMoney_ : 0);
    if (!inRun_ && game->gameStarted && !game->isGameOver) {
        inRun_ = true;
        creditSeen_ = false;
        current_ = RunRecord{};
        // Shop spending comes before the run it belongs to, so it waits in the pending fields and
        // moves over here. The exchange also clears them, which lets the bot buy again before the
        // next run.
        current_.carBought = std::exchange(pendingBought_, {});
        current_.coinsSpent = std::exchange(pendingSpent_, 0);
        pickups_.clear();
        bullets_.clear();
        continueOpen_ = false;
        if (ZelvoCar* car = game->playerObject.Get()) {
            // Takes the car's present state as the baseline. Without it, a car starting with less
            // health than the last one had, or with its shield already up, would be counted as a
            // hit or a shield used.
            current_.car = car->gameObject->name;
            lastHealth_ = car->health;
            lastShield_ = car->shieldIsActive;
            lastFire_ = car->onfire;
        }
    }
    const int spent = lastMoney_ - money;
    if (game->shopMenu && game->shopMenu->gameObject->activeInHierarchy() && spent > 0) {
        pendingSpent_ += spent;
        const ZelvoShop& shop = *game->shopMenu;
        if (shop.currentItem >= 0 && shop.currentItem < static_cast<int>(shop.items.size()) &&
            shop.items[shop.currentItem].itemIcon)
            pendingBought_ = shop.items[shop.currentItem].itemIcon->name;
    }
    if (inRun_ && Active(game->prizeMachineCanves) && money > lastMoney_) current_.coinsWonFromBoxes += money - lastMoney_;
    if (inRun_) {
        ZelvoCar* car = game->playerObject.Get();
        // Only playable time counts: a paused game, the continue page, the prize machine and the
        // time after game over add nothing. The run's time limits are measured on this clock.
        if (car && !game->isGameOver && Time::timeScale > 0 && !Active(game->continueGameCanvas) &&
            !Active(game->prizeMachineCanves))
            current_.secondsAlive += Time::deltaTime;
        current_.pursuersDestroyed = std::max(current_.pursuersDestroyed, game->policeKilledCount);
        if (Active(game->prizeMachineCanves)) current_.prizeMachineOpened = true;
        const int live = static_cast<int>(Engine::Get().ActiveScene().Objects().size());
        current_.peakLiveObjects = std::max(current_.peakLiveObjects, live);
        WatchPlayer(*game);
        WatchPickupsAndBullets(*game);
        if (game->isGameOver && gameOverSince_ < 0) gameOverSince_ = Time::unscaledTimeAsDouble;
        if (!creditSeen_ && Active(game->gameOverCanvas)) {
            creditSeen_ = true;
            current_.score = game->score;
            // Taken once, from the balance change on the first frame the game-over page is seen;
            // creditSeen_ keeps later frames from overwriting it.
            current_.coinsCredited = money - lastMoney_;
        }
        // Set while the pause page is still up, because the restart brings a new scene and EndRun
        // keeps a reason that is already there instead of "left".
        if (Active(game->pauseCanvas) && current_.secondsAlive >= secondsPerRun_ + kGiveUpGrace)
            current_.ended = "time limit";
    }
    // Must stay last: the gains and costs worked out above all compare against the balance of the
    // previous frame.
    lastMoney_ = money;
}

void Autopilot::WatchPlayer(ZelvoGameController& game) {
    ZelvoCar* car = game.playerObject.Get();
    const bool continueOpen = Active(game.continueGameCanvas);
    // A continue shows as its page closing while the car exists and neither game over nor the
    // prize machine follows. A page that closes into one of those was declined.
    if (continueOpen_ && !continueOpen && car && !game.isGameOver && !Active(game.prizeMachineCanves))
        ++current_.continues;
    continueOpen_ = continueOpen;
    if (!car) return;
    // Counts frames in which health fell, not the amount: a drop from 3 to 1 in one frame is one
    // hit.
    if (car->health < lastHealth_) ++current_.hitsTaken;
    if (car->shieldIsActive && !lastShield_) ++current_.shieldsUsed;
    if (car->onfire && !lastFire_) ++current_.firesUsed;
    lastHealth_ = car->health;
    lastShield_ = car->shieldIsActive;
    lastFire_ = car->onfire;
}

void Autopilot::WatchPickupsAndBullets(ZelvoGameController& game) {
    ZelvoCar* car = game.playerObject.Get();
    // With no car, the far-off position gives pickups a huge distance, so one that vanishes
    // afterwards is not taken as collected.
    const Vector3 player = car ? car->transform()->position() : Vector3(1e9f);
    // Collected pickups remove themselves next to the player.
    for (Pickup& p : pickups_) {
        if (p.object && p.object->activeInHierarchy() && !p.object->IsDestroyPending()) continue;
        // The distance is from the previous call, since this loop runs before the update below. A
        // pickup last seen at 3.2 counts as collected; one that vanishes at 15 does not.
        if (p.distance < 4.0f) ++current_.pickups[p.kind];
        p.object = nullptr;
    }
    std::erase_if(pickups_, [](const Pickup& p) { return !p.object; });
    // A bullet stays listed until its object is gone, even while inactive, so the same object is
    // not counted twice.
    std::erase_if(bullets_, [](const Ref<GameObject>& b) { return !b; });
    // Both lists mostly keep the order of the scene's: each search starts after the last one found.
    size_t nextPickup = 0, nextBullet = 0;
    for (GameObject* obj : counted_.Update()) {
        if (!obj->activeInHierarchy() || obj->IsDestroyPending() || obj->transform()->parent()) continue;
        // A pickup keeps the kind it had when first seen; only its distance changes.
        const size_t seen = SeenAt(pickups_, nextPickup, [&](const Pickup& p) { return p.object.Get() == obj; });
        if (seen == pickups_.size()) {
            // A bullet is told apart once, when first seen.
            const size_t bullet = SeenAt(bullets_, nextBullet, [&](const Ref<GameObject>& b) { return b.Get() == obj; });
            if (bullet < bullets_.size()) {
                nextBullet = bullet + 1;
                continue;
            }
            std::string kind;
            if (const Powerhubs* power = obj->GetComponent<Powerhubs>()) kind = power->powername;
            else if (const ZelvoItem* item = obj->GetComponent<ZelvoItem>()) kind = item->touchFunction;
            else if (obj->GetComponent<BulletFire>()) {
                bullets_.emplace_back(obj);
                ++current_.bulletsFired;
                nextBullet = bullets_.size();
                continue;
            } else {
                continue;
            }
            pickups_.push_back(Pickup{obj, std::move(kind)});
        }
        // For a new pickup, `seen` is the list's size from before the push, which is the index of
        // the entry just added.
        pickups_[seen].distance = glm::length(obj->transform()->position() - player);
        nextPickup = seen + 1;
    }
}

void Autopilot::EndRun(std::string ended) {
    inRun_ = false;
    if (current_.ended.empty()) current_.ended = std::move(ended);
    report_.runs.push_back(current_);
}

void Autopilot::Finish() {
    // A run begun after the last wanted one is dropped: with runs_ = 3 and three records filed, a
    // fourth run that is already open is not added.
    if (inRun_ && static_cast<int>(report_.runs.size()) < runs_) EndRun(creditSeen_ ? "death" : "unfinished");
    report_.finalCoins = GameData::GetCoins();
    report_.bestScore = Prefs::GetInt(PrefKeys::HighScoreKey("ZelvoGame"));
}
