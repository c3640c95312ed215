/*
 * Handles two roles, pickup and freeze trap, told apart by powername and canfrease. A trigger
 * contact first offers a Player-tagged object to Collect, then goes to CheckFreeze, which ignores
 * the player. Collect hands the effect to the controller or the player car, and the pickup is then
 * destroyed or, for a shield, worn. A trap is armed by SetFrease, catches a car in CheckFreeze and
 * is timed from Update.
 */
#include "game/Powerhubs.h"

#include <string>

#include "economy/PrefKeys.h"
#include "game/ZelvoCar.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoRemoveAfterTime.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/Time.h"

ZELVO_COMPONENT(Powerhubs);

void Powerhubs::Describe(Fields<Powerhubs>& f) {
    f.field("powername", &Powerhubs::powername).field("freaseobject", &Powerhubs::freaseobject)
     .field("canfrease", &Powerhubs::canfrease).field("shield", &Powerhubs::shield)
     .field("freastime", &Powerhubs::freastime).field("currentTime", &Powerhubs::currentTime)
     .field("_startTime", &Powerhubs::_startTime).field("freas", &Powerhubs::freas)
     .message("SetFrease", &Powerhubs::SetFrease).message("Checkfreaseobject", &Powerhubs::Checkfreaseobject);
}

namespace {
// The shield bubble sits over the car's roof.
const Vector3 kShieldOffset{0, 0.76f, 0};
const Color kArmedColor{1, 1, 1, 1};
const Color kFreezingColor{0, 0, 1, 1};
}  // namespace

void Powerhubs::Start() {
    GameController = FindObjectOfType<ZelvoGameController>();
    // A key that appears when three are already held removes itself at the start.
    if (powername == "Key") CheckKey();
}

void Powerhubs::Update() { Startshieldtimer(); }

void Powerhubs::OnTriggerEnter(Collider& other) {
    if (other.gameObject->CompareTag("Player")) Collect();
    CheckFreeze(*other.gameObject);
}

void Powerhubs::Collect() {
    if (!GameController) return;
    ZelvoGameController& controller = *GameController;
    ZelvoCar* player = controller.playerObject.Get();

    if (powername == "rocket") {
        controller.rockitcount += 1;
        controller.UpgradePowers();
        LogError("rocket");
        Destroy(gameObject);
    } else if (powername == "fire") {
        if (!player) return;
        LogError("fire");
        controller.OnPowersClaim();
        player->onfire = true;
        // Stamps the start time in the same call that sets onfire, so the car's timer does not
        // measure from an old start.
        player->SetFire();
        Destroy(gameObject);
    } else if (powername == "bom") {
        controller.bomcount += 1;
        controller.UpgradePowers();
        Destroy(gameObject);
    } else if (powername == "shield") {
        // While a shield runs, further shield pickups stay on the ground.
        if (!player || player->shieldIsActive) return;
        controller.OnPowersClaim();
        // The pickup object itself becomes the bubble, so its removal timer has to go before it is
        // worn.
        KeepPastLifetime();
        transform()->SetParent(player->transform());
        if (Animator* animator = gameObject->GetComponentInChildren<Animator>(true)) animator->SetEnabled(true);
        // Set after SetParent, because the offset is relative to the player car.
        transform()->localPosition = kShieldOffset;
        // Lets the car destroy the bubble when its shield time runs out.
        player->shield = gameObject;
        player->shieldIsActive = true;
        player->Setshield();
    } else if (powername == "frease") {
        // An armed trap is never collected by the player.
        if (canfrease) return;
        controller.freasecount += 1;
        controller.UpgradePowers();
        transform()->localScale = Vector3(2, 2, 2);
        LogError("frease");
        Destroy(gameObject);
    } else if (powername == "Key") {
        // The prize machine takes at most 3 keys; a pickup met at the cap stays on the ground.
        if (Prefs::GetInt(PrefKeys::Key) > 2) return;
        controller.OnKeyClaim();
        const int keys = Prefs::GetInt(PrefKeys::Key) + 1;
        Prefs::SetInt(PrefKeys::Key, keys);
        controller.ShowKeyCollect();
        Log("key=" + std::to_string(keys));
        Destroy(gameObject);
        CheckKey();
    }
}

void Powerhubs::CheckFreeze(GameObject& other) {
    if (other.CompareTag("Player")) return;
    ZelvoCar* car = other.GetComponent<ZelvoCar>();
    // The first car caught fills freaseobject, so a trap holds one car and later ones pass.
    if (!car || !canfrease || freaseobject) return;
    // Were the timer to remove the trap early, nothing here would enable the frozen car again.
    KeepPastLifetime();
    // Disabling the component stops its Update, and with it the car's driving and steering.
    car->SetEnabled(false);
    if (auto* renderer = gameObject->GetComponentInChildren<MeshRenderer>()) renderer->material.SetColor("_Color", kFreezingColor);
    freaseobject = &other;
    _startTime = Time::time;
    freas = true;
}

void Powerhubs::Startshieldtimer() {
    if (!freas) return;
    // With freastime 10 and a freeze at 40 s, 47 s leaves 3, and 50 s leaves 0 and thaws the car.
    currentTime = freastime - (Time::time - _startTime);
    if (currentTime > 0) return;
    // The pursuer may have been destroyed meanwhile; the trap goes either way.
    if (freaseobject)
        if (auto* car = freaseobject->GetComponent<ZelvoCar>()) car->SetEnabled(true);
    Destroy(gameObject);
}

void Powerhubs::KeepPastLifetime() {
    if (auto* timer = GetComponent<ZelvoRemoveAfterTime>()) Destroy(timer);
}

void Powerhubs::CheckKey() {
    if (Prefs::GetInt(PrefKeys::Key) == 3) Destroy(gameObject);
}

void Powerhubs::SetFrease() {
    if (auto* renderer = gameObject->GetComponentInChildren<MeshRenderer>()) renderer->material.SetColor("_Color", kArmedColor);
    // Arms the trap: from here the player cannot collect it and a pursuer can be frozen.
    canfrease = true;
    _startTime = Time::time;
}

// Restarts the count, so a car already held stays frozen for the full freastime again.
void Powerhubs::Checkfreaseobject() { _startTime = Time::time; }
