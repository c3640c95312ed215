/*
 * Runs the player's car and its pursuers with one component, told apart by IsPlayer. Each frame
 * Update drives forward, refreshes the target, runs the shield and fire timers, steers pursuers,
 * follows the ground where needed and advances the hurt flash. Damage goes through ChangeHealth,
 * which updates the bars and starts death: a pursuer spins out through DelayedDie, while a
 * Player-tagged car stops and waits for the continue page. The controller and target references
 * are static and shared by the cars, and body parts are looked up once by FindParts.
 */
#include "game/ZelvoCar.h"

#include <cmath>

#include "economy/PrefKeys.h"
#include "game/ZelvoGameController.h"
#include "game/ZelvoObstacle.h"
#include "platform/Animation.h"
#include "platform/Application.h"
#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/MeshRenderer.h"
#include "platform/Prefs.h"
#include "platform/Random.h"
#include "platform/Text.h"
#include "platform/TextFormat.h"
#include "platform/Time.h"

ZELVO_COMPONENT(ZelvoCar);
ZELVO_RESET_STATICS(ZelvoCar::gameController, ZelvoCar::targetPlayer);

// Invoke names Die and ShowContinuePage by these message strings, so a rename has to change both
// places.
void ZelvoCar::Describe(Fields<ZelvoCar>& f) {
    f.field("thisTransform", &ZelvoCar::thisTransform)
     .field("targetPosition", &ZelvoCar::targetPosition)
     .field("forwardPoint", &ZelvoCar::forwardPoint)
     .field("speed", &ZelvoCar::speed)
     .field("rotateSpeed", &ZelvoCar::rotateSpeed)
     .field("driftAngle", &ZelvoCar::driftAngle)
     .field("leanAngle", &ZelvoCar::leanAngle)
     .field("rightAngle", &ZelvoCar::rightAngle)
     .field("chassis", &ZelvoCar::chassis)
     .field("wheels", &ZelvoCar::wheels)
     .field("frontWheels", &ZelvoCar::frontWheels)
     .field("index", &ZelvoCar::index)
     .field("speedVariation", &ZelvoCar::speedVariation)
     .field("chaseAngle", &ZelvoCar::chaseAngle)
     .field("chaseAngleRange", &ZelvoCar::chaseAngleRange)
     .field("avoidObstacles", &ZelvoCar::avoidObstacles)
     .field("detectAngle", &ZelvoCar::detectAngle)
     .field("detectDistance", &ZelvoCar::detectDistance)
     .field("health", &ZelvoCar::health)
     .field("healthMax", &ZelvoCar::healthMax)
     .field("healthBar", &ZelvoCar::healthBar)
     .field("healthBarFill", &ZelvoCar::healthBarFill)
     .field("hurtDelay", &ZelvoCar::hurtDelay)
     .field("hurtDelayCount", &ZelvoCar::hurtDelayCount)
     .field("hurtFlashColor", &ZelvoCar::hurtFlashColor)
     .field("damage", &ZelvoCar::damage)
     .field("hitEffect", &ZelvoCar::hitEffect)
     .field("deathEffect", &ZelvoCar::deathEffect)
     .field("isAlive", &ZelvoCar::isAlive)
     .field("shield", &ZelvoCar::shield)
     .field("sheldtime", &ZelvoCar::sheldtime)
     .field("shieldIsActive", &ZelvoCar::shieldIsActive)
     .field("currentTime", &ZelvoCar::currentTime)
     .field("_startTime", &ZelvoCar::_startTime)
     .field("onfire", &ZelvoCar::onfire)
     .field("firetime", &ZelvoCar::firetime)
     .field("currentTimefire", &ZelvoCar::currentTimefire)
     .field("fireStartTime", &ZelvoCar::fireStartTime)
     .field("timetofire", &ZelvoCar::timetofire)
     .field("giftcar", &ZelvoCar::giftcar)
     .message("Rotate", &ZelvoCar::Rotate)
     .message("DetectGround", &ZelvoCar::DetectGround)
     .message("ChangeHealth", &ZelvoCar::ChangeHealth)
     .message("DelayedDie", &ZelvoCar::DelayedDie)
     .message("Die", &ZelvoCar::Die)
     .message("ShowContinuePage", &ZelvoCar::ShowContinuePage)
     .message("ContinueGame", &ZelvoCar::ContinueGame)
     .message("FailGame", &ZelvoCar::FailGame)
     .message("Setshield", &ZelvoCar::Setshield)
     .message("SetFire", &ZelvoCar::SetFire)
     .message("Startshieldtimer", &ZelvoCar::Startshieldtimer)
     .message("StartFiretimer", &ZelvoCar::StartFiretimer)
     .message("firebullet", &ZelvoCar::firebullet);
}

namespace {
const Vector3 kUp(0, 1, 0);
const Color kBlack(0, 0, 0, 1);

// The cosine of the unsigned angle between two vectors, clamped; false when either is too short
// to have a direction.
bool CosBetween(Vector3 a, Vector3 b, float& cos) {
    const float la = glm::length(a), lb = glm::length(b);
    // Avoids dividing by a length of zero; cos is left untouched, so the caller must test the
    // result.
    if (la < 1e-15f || lb < 1e-15f) return false;
    // Rounding can push the ratio just past 1 in size, where acos would return NaN.
    cos = Mathf::Clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return true;
}

// The chase test's margin in degrees. acosf is within 1 ulp (the C library's documented bound);
// with the rounding of the product by Rad2Deg the angle in degrees is within 1e-4 of the true one,
// so a cosine that puts the true angle 0.01 degrees past the limit decides the test alone.
constexpr double kChaseMargin = 0.01;

// Float bounds on the safe side of a cosine: the largest float below it, the smallest above it.
float FloatBelow(double v) {
    const float f = static_cast<float>(v);
    // Conversion rounds to the nearest float, which may lie above v; one step towards -2, below
    // any cosine, then lands under it.
    return f > v ? std::nextafter(f, -2.0f) : f;
}
float FloatAbove(double v) {
    const float f = static_cast<float>(v);
    // The mirror case: a float that was rounded down moves one step up, towards 2.
    return f < v ? std::nextafter(f, 2.0f) : f;
}

// Whether the object and everything below it is only drawn: transforms and mesh renderers, and
// the one component that moves it.
bool OnlyDrawn(const GameObject& g, const Component* mover) {
    const TypeInfo& transform = TypeRegistry::Get<Transform>();
    const TypeInfo& renderer = TypeRegistry::Get<MeshRenderer>();
    // Types are compared by exact identity, so a component derived from a mesh renderer counts as
    // something else.
    for (const auto& c : g.Components())
        if (c.get() != mover && &c->Type() != &transform && &c->Type() != &renderer) return false;
    // The mover is excused on the top object alone; an animator further down makes the answer
    // false.
    for (const Transform* child : g.transform()->children())
        if (!OnlyDrawn(*child->gameObject, nullptr)) return false;
    return true;
}

// A timer display: "Full" shows the fraction left, "Text" the seconds left; its animation keeps running.
void ShowTimer(GameObject& display, float left, float total) {
    // With 3 s left of 10 the bar fills to 0.3. A display lacking one of these children still
    // updates the other.
    if (Transform* full = display.transform()->Find("Full"))
        if (auto* image = full->gameObject->GetComponent<Image>()) image->fillAmount = left / total;
    if (Transform* text = display.transform()->Find("Text"))
        if (auto* label = text->gameObject->GetComponent<Text>()) label->text = FormatFloat(left);
    // Called each frame, so an animation already playing must not be started again.
    if (auto* anim = display.GetComponent<Animation>())
        if (!anim->isPlaying()) anim->Play();
}
}  // namespace

// True implies that gameController is set, which is why callers use it after this test without
// checking it again.
bool ZelvoCar::IsPlayer() const { return gameController && gameController->playerObject.Get() == this; }

Transform* ZelvoCar::WheelObject(int i) const {
    // Null before FindParts has filled the list, and for a wheel that has no WheelObject child.
    return i < static_cast<int>(wheelObjects_.size()) ? wheelObjects_[i].Get() : nullptr;
}

void ZelvoCar::FindParts() {
    if (partsFound_) return;
    // Set before the search, so a car that lacks some part is not searched again on each frame.
    partsFound_ = true;
    base_ = transform()->Find("Base");
    animator_ = GetComponentInChildren<Animator>();
    flashRenderer_ = GetComponentInChildren<MeshRenderer>();
    wheelObjects_.clear();
    // An unset wheel still adds a null entry, which keeps the indices equal to those of wheels.
    for (const Ref<Transform>& wheel : wheels) wheelObjects_.push_back(wheel ? wheel->Find("WheelObject") : nullptr);
}

Camera* ZelvoCar::MainCamera() {
    // Looked up once per scene: every car's health bar faces it every frame.
    if (!mainCamera_ || !mainCamera_->isActiveAndEnabled()) mainCamera_ = Camera::main();
    return mainCamera_.Get();
}

void ZelvoCar::CastGroundAhead() {
    RaycastHit hit;
    // Casts down from 5 units above a point 1 unit ahead of the car. A miss leaves forwardPoint as
    // it was. Callers must have checked gameController, as its ground layer is read here.
    const Transform* t = transform();
    if (Physics::Raycast(t->position() + kUp * 5.0f + t->forward() * 1.0f, kUp * -10.0f, 100,
                         gameController->groundLayer, hit))
        forwardPoint = hit.point;
}

// ---- start --------------------------------------------------------------------------

void ZelvoCar::Awake() {
    // A copy of a live car looks up its own parts.
    partsFound_ = false;
}

void ZelvoCar::Start() {
    isAlive = true;
    thisTransform = transform();
    // The reference is static, so once one car has found the controller the later ones skip the
    // search.
    if (!gameController && ZelvoGameController::AnyExists()) gameController = FindObjectOfType<ZelvoGameController>();
    if (!targetPlayer && gameController && gameController->gameStarted && gameController->playerObject)
        targetPlayer = gameController->playerObject->transform();

    // Has to come before the LookAt below, which turns the base towards the point found here.
    if (gameController) CastGroundAhead();
    FindParts();
    if (base_) base_->LookAt(forwardPoint);
    if (Application::isBatchMode && !IsPlayer()) LeaveBodyStill();

    if (!IsPlayer()) {
        // Gives each pursuer its own tolerance: it drives straight until the player is further off
        // its heading than this angle.
        chaseAngle = Random::Range(chaseAngleRange.x, chaseAngleRange.y);
        // Variation can only add when it is positive: a speed of 10 with a variation of 2 ends
        // between 10 and 12.
        speed += Random::Range(0.0f, speedVariation);
    }

    if (Transform* bar = transform()->Find("HealthBar")) {
        healthBar = bar;
        if (Transform* full = bar->Find("Empty/Full")) healthBarFill = full->gameObject->GetComponent<Image>();
    }
    // Must precede ChangeHealth, which caps health at healthMax and divides by it.
    healthMax = health;
    // A change of 0 fills the displays without shaking the camera.
    ChangeHealth(0);
}

// ---- every frame --------------------------------------------------------------------

void ZelvoCar::Prefetch() const {
    // Headless, a living car's bar is not turned.
    if (!Application::isBatchMode || health <= 0) healthBar.Prefetch();
    animator_.Prefetch();
    if (hurtDelayCount > 0) {
        flashRenderer_.Prefetch();
        // The builtin is a cache hint, so a wrong guess costs a little time and changes no result.
        __builtin_prefetch(&hurtFlashColor);
    }
}

void ZelvoCar::Update() {
    // A hurt car's flash is set at the end of its turn: its renderer is asked for now.
    if (hurtDelayCount > 0)
        if (const MeshRenderer* flash = flashRenderer_.Get()) __builtin_prefetch(&flash->material, 1);
    // Placed before the gameStarted test, so the sound is paused even if the run is no longer
    // marked as started.
    if (gameController && gameController->isGameOver)
        if (auto* audio = GetComponent<AudioSource>()) audio->Pause();
    // A car without any controller passes this test and keeps driving.
    if (gameController && !gameController->gameStarted) return;

    // Movement always follows the car's own forward axis, and steering just turns it. At speed 16
    // a frame of 0.02 s covers 0.32 units.
    transform()->Translate(Vector3(0, 0, 1) * Time::deltaTime * speed);

    if (health <= 0) {
        if (healthBar && healthBar->gameObject->activeSelf()) healthBar->gameObject->SetActive(false);
    } else {
        // Skipped once health is gone, so the target point that DelayedDie sets is not
        // overwritten.
        if (targetPlayer) targetPosition = targetPlayer->position();
        // The bar only turns to be read: with nothing drawn it is left as it is.
        if (!Application::isBatchMode && healthBar)
            if (Camera* cam = MainCamera()) healthBar->LookAt(cam->transform()->position());
    }

    if (shieldIsActive) Startshieldtimer();
    if (onfire) StartFiretimer();

    // Called even when the steering is 0, because Rotate also straightens the body and spins the
    // wheels.
    if (!IsPlayer()) Rotate(PursuitSteering());

    // Height is corrected here only while there is no active ground object.
    if (gameController && (!gameController->groundObject || !gameController->groundObject->activeInHierarchy()))
        DetectGround();

    HurtFlash();
}

float ZelvoCar::PursuitSteering() {
    const Transform* t = transform();
    const Vector3 position = t->position();
    const Vector3 forward = t->forward();
    // detectAngle acts as a width here: a value of 2 puts the two feelers 1 unit to either side of
    // the centre.
    const Vector3 side = t->right() * (detectAngle * 0.5f);
    if (avoidObstacles) {
        RaycastHit hits[2];
        // Returns a bit mask, bit 0 for the right feeler and bit 1 for the left; hits[i] is read
        // only when its bit is set.
        const unsigned hit = Physics::RaycastPair({position + kUp * 0.2f + side, position + kUp * 0.2f - side},
                                                  forward * detectDistance, detectDistance, Physics::AllLayers, hits);
        // An obstacle on the right steers left. Avoidance comes before the chase, and if both
        // feelers touch something the right one decides.
        if (hit & 1u && FeelerTouches(hits[0])) return -1;
        if (hit & 2u && FeelerTouches(hits[1])) return 1;
    }
    const Vector3 d = targetPosition - position;
    // Inside the tolerance the car goes straight; beyond it the sign of the side gives a full
    // turn, with no partial steering.
    if (BeyondChaseAngle(forward, d)) return ChaseAngle(forward, d, kUp);
    return 0;
}

// Answers whether the angle to the target exceeds chaseAngle, mostly by comparing cosines, so that
// acos is needed only close to the limit.
bool ZelvoCar::BeyondChaseAngle(Vector3 forward, Vector3 toTarget) {
    float c = 0;
    // A vector without a direction makes the angle 0.
    if (!CosBetween(forward, toTarget, c)) return 0 > chaseAngle;
    // The limits depend on chaseAngle alone and are rebuilt when its bits change, so an edited
    // angle takes effect on the next call.
    if (!chaseLimitsSet_ || !SameBits(chaseLimitsFor_, chaseAngle)) {
        chaseLimitsSet_ = true;
        chaseLimitsFor_ = chaseAngle;
        const double k = chaseAngle;
        // Near 0 or 180 degrees the margin would cross the end of the cosine's range. The limits
        // then become -2 and 2, which no cosine passes, and acos decides.
        const bool usable = k >= kChaseMargin && k <= 180 - kChaseMargin;
        constexpr double kDeg = 3.14159265358979323846 / 180;
        // For a chaseAngle of 60 the limits are about 0.49985 and 0.50015. A cosine of 0.3 is then
        // beyond the angle, 0.8 is within it, and 0.5 goes on to acos.
        wideBelow_ = usable ? FloatBelow(std::cos((k + kChaseMargin) * kDeg)) : -2.0f;
        narrowAbove_ = usable ? FloatAbove(std::cos((k - kChaseMargin) * kDeg)) : 2.0f;
    }
    // The cosine falls as the angle grows, so a small value means a wide angle.
    if (c < wideBelow_) return true;
    if (c > narrowAbove_) return false;
    return std::acos(c) * Mathf::Rad2Deg > chaseAngle;
}

bool ZelvoCar::FeelerTouches(const RaycastHit& hit) {
    // Reads the collider without a test, so it may be called only for a ray that hit.
    GameObject* other = hit.collider->gameObject;
    // A car's own script sits right after its transform: asking for it first reads less of the other car.
    return other->GetComponent<ZelvoCar>() || other->GetComponent<ZelvoObstacle>();
}

float ZelvoCar::ChaseAngle(Vector3 forward, Vector3 targetDirection, Vector3 up) const {
    // The cross product of up and forward points to the car's right. Facing +z with the target at
    // (3, 0, 5) gives 3, so the result is 1, a right turn. A target straight ahead or straight
    // behind gives 0.
    const float s = glm::dot(glm::cross(up, forward), targetDirection);
    if (s > 0) return 1;
    if (s < 0) return -1;
    return 0;
}

void ZelvoCar::Rotate(float rotateDirection) {
    if (rotateDirection != 0) {
        Transform* t = transform();
        // Scaled by the frame time, so the turning rate does not depend on the frame rate.
        t->localRotation = TurnedAboutUp(t->localRotation, rotateDirection * rotateSpeed * Time::deltaTime);
    }
    // Rotate is also a message and may arrive before Start has looked up the parts.
    FindParts();
    if (Animator* animator = animator_.Get()) animator->Play(rotateDirection == 0 ? "Move" : "Skid");
    // Body lean, drift and wheels only show: with nothing drawn they are left as they are.
    if (Application::isBatchMode) {
        // Leaves index at the value that the loops in PoseParts would end with.
        index = static_cast<int>(wheels.size());
        return;
    }
    PoseParts(rotateDirection);
}

void ZelvoCar::PoseParts(float rotateDirection) {
    const float t = Time::deltaTime;
    Transform* base = base_.Get();
    if (rotateDirection == 0) {
        // Eases back a share of the way each frame: at 0.02 s the share is 0.1, so a drift of 20
        // degrees becomes 18.
        if (base) base->SetLocalEulerAngles(Vector3(0, Mathf::LerpAngle(base->localEulerAngles().y, 0, t * 5), 0));
        if (chassis)
            chassis->SetLocalEulerAngles(Vector3(0, 0, Mathf::LerpAngle(chassis->localEulerAngles().z, 0, t * 5)));
        // The loop counter is the index field itself, so its last value stays visible after the
        // call.
        for (index = 0; index < static_cast<int>(wheels.size()); ++index) {
            Transform* wheel = wheels[index].Get();
            if (!wheel) continue;
            // The steering wheels are the first frontWheels entries, so the order of the list
            // matters.
            if (index < frontWheels)
                wheel->SetLocalEulerAngles(Vector3(0, Mathf::LerpAngle(wheel->localEulerAngles().y, 0, t * 5), 0));
            if (Transform* spin = WheelObject(index)) spin->Rotate(Vector3(t * speed * 30, 0, 0));
        }
        return;
    }

    if (base) {
        // The wobble scales with the remaining hurt time: with 0.5 s left it swings the target
        // angle by up to 25 degrees, and it fades as the count runs down.
        const float shake = std::sin(Time::time * 50) * hurtDelayCount * 50;
        base->SetLocalEulerAngles(Vector3(
            rightAngle, Mathf::LerpAngle(base->localEulerAngles().y, driftAngle * rotateDirection + shake, t), 0));
    }
    if (chassis)
        chassis->SetLocalEulerAngles(
            Vector3(0, 0, Mathf::LerpAngle(chassis->localEulerAngles().z, leanAngle * rotateDirection, t)));
    for (index = 0; index < static_cast<int>(wheels.size()); ++index) {
        Transform* wheel = wheels[index].Get();
        if (!wheel) continue;
        // Front wheels blend at ten times the rate of the body, so they visibly turn in before it
        // drifts.
        if (index < frontWheels)
            wheel->SetLocalEulerAngles(
                Vector3(0, Mathf::LerpAngle(wheel->localEulerAngles().y, driftAngle * rotateDirection, t * 10), 0));
        if (Transform* spin = WheelObject(index)) spin->Rotate(Vector3(t * speed * 20, 0, 0));
    }
}

void ZelvoCar::LeaveBodyStill() {
    // A pursuer's body bob and skid tilt only show, like its lean and drift; a body carrying
    // anything else (a gun's muzzle, a collider) keeps moving, as bullets leave from its pose.
    Animator* animator = animator_.Get();
    if (!animator || !OnlyDrawn(*animator->gameObject, animator)) return;
    // Disabling stops the animator, and the null below keeps Rotate from asking it to play a clip.
    animator->SetEnabled(false);
    animator_ = nullptr;
}

void ZelvoCar::DetectGround() {
    if (!gameController) return;
    Transform* t = transform();
    const Vector3 position = t->position();
    // Cleared first, so a miss does not reuse the height from the previous hit.
    groundHitInfo = RaycastHit{};
    // Starts 10 units above the car and reaches 20, so ground up to 10 units below it is found.
    Physics::Raycast(position + kUp * 10.0f, kUp * -20.0f, 20, gameController->groundLayer, groundHitInfo);
    t->SetPosition(Vector3(position.x, groundHitInfo.point.y + 0.1f, position.z));
    // Repeated after the move, because the ray starts from the car's new height.
    CastGroundAhead();
    FindParts();
    if (base_) base_->LookAt(forwardPoint);
}

void ZelvoCar::HurtFlash() {
    if (hurtDelayCount <= 0 || health <= 0) return;
    // The same count is the cooldown that OnTriggerStay tests, so changing its pace changes how
    // often this car deals contact damage.
    hurtDelayCount -= Time::deltaTime;
    FindParts();
    if (!flashRenderer_) return;
    // Switches colour each tenth of a second: 0.54 left rounds to 5, odd, and shows the flash
    // colour; 0.44 rounds to 4 and shows black.
    const int n = Mathf::RoundToInt(hurtDelayCount * 10);
    flashRenderer_->material.SetColor("_EmissionColor", n % 2 == 0 ? kBlack : hurtFlashColor);
}

// ---- health, damage and death -------------------------------------------------------

void ZelvoCar::OnTriggerStay(Collider& other) {
    // Contact is reported again for as long as the cars overlap, so without this wait damage would
    // land on each report.
    if (hurtDelayCount > 0) return;
    auto* otherCar = other.gameObject->GetComponent<ZelvoCar>();
    if (!otherCar) return;
    hurtDelayCount = hurtDelay;
    // Hurts the other car only; damage in return comes from that car's own trigger call.
    otherCar->ChangeHealth(static_cast<float>(-damage));
    if (health - damage > 0 && hitEffect)
        Instantiate(hitEffect.Get(), transform()->position(), transform()->rotation());
}

void ZelvoCar::ChangeHealth(float changeValue) {
    // A shield blocks healing as well as damage, and the displays are not refreshed either.
    if (shieldIsActive) return;
    // Capped above but not below: 1 health with a change of -3 gives -2, which counts as dead.
    health = std::fmin(health + changeValue, healthMax);
    if (healthBar && healthBarFill) healthBarFill->fillAmount = health / healthMax;

    const bool player = IsPlayer();
    if (changeValue < 0 && player)
        if (Camera* cam = MainCamera())
            if (Transform* rig = cam->transform()->parent())
                if (auto* shake = rig->gameObject->GetComponent<Animation>()) shake->Play();

    if (health <= 0) {
        // A pursuer spins out before it dies. The player's car, or any car while no player object
        // exists, goes to Die at once.
        if (gameController && gameController->playerObject && !player) DelayedDie();
        else Die();
    }

    // From here on the shared canvas is updated, which shows the player's health alone.
    if (!player || !gameController->healthCanvas) return;
    GameObject& canvas = *gameController->healthCanvas;
    if (Transform* full = canvas.transform()->Find("bg/Full"))
        if (auto* image = full->gameObject->GetComponent<Image>()) image->fillAmount = health / healthMax;
    if (Transform* text = canvas.transform()->Find("Text"))
        if (auto* label = text->gameObject->GetComponent<Text>()) label->text = FormatFloat(health);
    if (auto* anim = canvas.GetComponent<Animation>()) anim->Play();
}

void ZelvoCar::DelayedDie() {
    // Wheels become children of the chassis, so they tilt along with it during the spin-out.
    if (chassis)
        for (const Ref<Transform>& wheel : wheels)
            if (wheel) wheel->SetParent(chassis.Get());
    // Update stops refreshing the target once health is gone, so this point and the wild angles
    // below shape the last moments.
    targetPosition = transform()->forward() * -10.0f;
    leanAngle = static_cast<float>(Random::Range(100, 300));
    driftAngle = static_cast<float>(Random::Range(100, 150));
    // The random delay spreads the explosions of cars that are wrecked together. Further hits in
    // the meantime can schedule Die again.
    Invoke("Die", Random::Range(0.0f, 0.8f));
}

void ZelvoCar::Die() {
    if (deathEffect) Instantiate(deathEffect.Get(), transform()->position(), transform()->rotation());
    // The player's object is kept, because ContinueGame has to bring the same car back.
    if (CompareTag("Player")) {
        speed = 0;
        // Takes the car's box out of contact while the page is awaited; ContinueGame switches it
        // on again.
        if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
        Invoke("ShowContinuePage", 0.5f);
        return;
    }
    Destroy(gameObject);
    // Die can run more than once for a car, and this flag makes the kill count go up once.
    if (!isAlive) return;
    isAlive = false;
    if (!gameController) return;
    gameController->policeKilledCount += 1;
    gameController->UpdatePoliceText();
}

void ZelvoCar::ShowContinuePage() {
    if (gameController && gameController->continueGameCanvas) gameController->continueGameCanvas->SetActive(true);
}

void ZelvoCar::ContinueGame() {
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
    // Replaces the 0 set in Die with a fixed speed, whatever the car drove at before.
    speed = 16;
    // Assigned directly, since ChangeHealth does nothing while a shield is active.
    health = healthMax;
    // The extra point is cut off by the cap, so the call serves to refresh the health displays.
    ChangeHealth(1);
    if (gameController && gameController->continueGameCanvas) gameController->continueGameCanvas->SetActive(false);
}

void ZelvoCar::FailGame() {
    if (!gameController) return;
    // With fewer than three keys the run ends here; with three the prize machine opens and the car
    // is kept.
    if (Prefs::GetInt(std::string(PrefKeys::Key), 0) < 3) {
        gameController->gameObject->SendMessage("GameOver", Value(0.1f));
        Time::timeScale = 0.5f;
        Destroy(gameObject);
        return;
    }
    gameController->ShowPrizeMachine();
}

// ---- shield and fire ----------------------------------------------------------------

void ZelvoCar::Setshield() {
    // The caller sets shieldIsActive; this stamps the start from which Startshieldtimer counts.
    _startTime = Time::time;
    if (gameController && gameController->powershield) gameController->powershield->SetActive(true);
}

void ZelvoCar::SetFire() {
    // Stamps the start for StartFiretimer, which runs only while the caller's onfire flag is set.
    fireStartTime = Time::time;
    if (gameController && gameController->bvarFiretime) gameController->bvarFiretime->SetActive(true);
}

void ZelvoCar::Startshieldtimer() {
    // With sheldtime 10 and a start at 30 s, the clock at 34 s leaves 6.
    currentTime = sheldtime - (Time::time - _startTime);
    if (currentTime <= 0) {
        shieldIsActive = false;
        if (gameController && gameController->powershield) gameController->powershield->SetActive(false);
        // The bubble is the pickup object that Powerhubs attached to this car, so its removal
        // falls to the car.
        if (shield) Destroy(shield.Get());
    }
    if (IsPlayer() && gameController->powershield) ShowTimer(*gameController->powershield, currentTime, sheldtime);
}

void ZelvoCar::StartFiretimer() {
    currentTimefire = firetime - (Time::time - fireStartTime);
    // The shot comes before the expiry test, so the last frame still fires when due.
    if (Time::time > timetofire + 0.2f) {
        // Stores the last shot: after one at 8.0 s the next comes on the first frame past 8.2 s,
        // about five a second at most.
        timetofire = Time::time;
        firebullet();
    }
    if (currentTimefire <= 0) {
        // Ends the shooting, as Update calls this timer only while the flag is set.
        onfire = false;
        if (gameController && gameController->bvarFiretime) gameController->bvarFiretime->SetActive(false);
    }
    if (IsPlayer() && gameController->bvarFiretime)
        ShowTimer(*gameController->bvarFiretime, currentTimefire, firetime);
}

void ZelvoCar::firebullet() {
    if (!gameController || !gameController->bullet) return;
    // Shots take the car's own position and heading, so they leave along the direction it is
    // driving.
    Instantiate(gameController->bullet.Get(), transform()->position(), transform()->rotation());
}
