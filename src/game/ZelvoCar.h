#pragma once
#include <vector>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Image.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Ref.h"

class Animator;
class Camera;
class MeshRenderer;
class ZelvoGameController;

// Every car of a run: the player's car and every pursuer. A car is the player exactly
// when it is the controller's playerObject, tested afresh wherever it matters.
class ZelvoCar : public Component {
private:
    // What a pursuer's frame reads comes first, within the three lines the frame asks for ahead of
    // each component's turn: with ten thousand cars a field further down costs a trip to memory.
    bool partsFound_ = false;
    // Cosines beyond which the chase-angle test needs no arc cosine, for the chase angle (its bits)
    // they were worked out for.
    bool chaseLimitsSet_ = false;
    float chaseLimitsFor_ = 0;
    float wideBelow_ = -2;
    float narrowAbove_ = 2;

public:
    float speed = 10;
    float rotateSpeed = 200;

private:
    Ref<Animator> animator_;

public:
    Vector3 targetPosition{0, 0, 0};
    float chaseAngle = 0;
    float detectAngle = 2;
    float detectDistance = 3;
    bool avoidObstacles = true;
    bool shieldIsActive = false;
    bool onfire = false;
    int index = 0;
    float health = 10;
    float hurtDelayCount = 0;
    // Only its size is read every frame, which the first three lines hold.
    std::vector<Ref<Transform>> wheels;

private:
    // Read by a hurt car only, which asks for them ahead.
    Ref<MeshRenderer> flashRenderer_;

public:
    Color hurtFlashColor{0.5f, 0.5f, 0.5f, 1};
    Ref<Transform> healthBar;

    // Motion and steering.
    Ref<Transform> thisTransform;
    static inline Ref<ZelvoGameController> gameController;
    static inline Ref<Transform> targetPlayer;
    RaycastHit groundHitInfo;
    Vector3 forwardPoint{0, 0, 0};
    float driftAngle = 50;
    float leanAngle = 10;
    float rightAngle = 0;
    Ref<Transform> chassis;
    int frontWheels = 2;
    float speedVariation = 2;
    Vector2 chaseAngleRange{0, 30};

    // Health, damage and death.
    float healthMax = 0;
    Ref<Image> healthBarFill;
    float hurtDelay = 2;
    int damage = 1;
    Ref<GameObject> hitEffect;
    Ref<GameObject> deathEffect;
    bool isAlive = true;

    // Shield and fire power-ups.
    Ref<GameObject> shield;
    float sheldtime = 10;
    float currentTime = 0;
    float _startTime = 0;
    float firetime = 10;
    float currentTimefire = 0;
    float fireStartTime = 0;
    float timetofire = 0;

    // Shop: a gift car is not sold; the gift-car claim unlocks it.
    bool giftcar = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerStay(Collider& other) override;
    // The parts Update reaches through handles. Kept out of the optimiser's sight of its callers:
    // a body of prefetches alone reads as free of effects, and its calls were dropped.
    [[gnu::noipa]] void Prefetch() const;

    // rotateDirection in -1..1; positive turns right (clockwise seen from above), 0 straightens.
    void Rotate(float rotateDirection);
    // +1 when the target lies right of forward, -1 when left, 0 when exactly ahead or behind.
    float ChaseAngle(Vector3 forward, Vector3 targetDirection, Vector3 up) const;
    // True when the angle between the two (degrees, 0 when either has no direction) is wider than chaseAngle.
    bool BeyondChaseAngle(Vector3 forward, Vector3 toTarget);
    void DetectGround();

    void ChangeHealth(float changeValue);
    void DelayedDie();
    void Die();
    void ShowContinuePage();
    void ContinueGame();
    void FailGame();

    void Setshield();
    void SetFire();
    void Startshieldtimer();
    void StartFiretimer();
    void firebullet();

    static void Describe(Fields<ZelvoCar>& f);

private:
    bool IsPlayer() const;
    // The body parts driven every frame, looked up once: a car may be steered before its Start.
    void FindParts();
    // Lean, drift and wheel spin of the parts that show.
    void PoseParts(float rotateDirection);
    // Headless, switches off the animator of a body that is only drawn.
    void LeaveBodyStill();
    Transform* WheelObject(int i) const;
    static Camera* MainCamera();
    void CastGroundAhead();
    float PursuitSteering();
    static bool FeelerTouches(const RaycastHit& hit);
    void HurtFlash();

    Ref<Transform> base_;
    std::vector<Ref<Transform>> wheelObjects_;
    static inline Ref<Camera> mainCamera_;
};
