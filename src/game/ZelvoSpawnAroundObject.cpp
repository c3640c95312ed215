/*
 * Each frame looks up a centre by tag if none is held, then, while isSpawning, runs a separate
 * countdown for each group and places one copy when it has run out. Groups cycle through their
 * templates in order, and each copy is dropped onto the ground layers supplied by the shared
 * controller.
 */
#include "game/ZelvoSpawnAroundObject.h"

#include "game/ZelvoGameController.h"
#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/Physics.h"
#include "platform/Random.h"
#include "platform/Time.h"

ZELVO_COMPONENT(ZelvoSpawnAroundObject);
ZELVO_RESET_STATICS(ZelvoSpawnAroundObject::gameController);

void ZelvoSpawnAroundObject::Describe(Fields<ZelvoSpawnAroundObject>& f) {
    f.field("spawnAroundTag", &ZelvoSpawnAroundObject::spawnAroundTag)
     .field("spawnAroundObject", &ZelvoSpawnAroundObject::spawnAroundObject)
     .field("isSpawning", &ZelvoSpawnAroundObject::isSpawning)
     .field("spawnGroups", &ZelvoSpawnAroundObject::spawnGroups)
     .field("index", &ZelvoSpawnAroundObject::index);
}

void ZelvoSpawnAroundObject::Start() {
    if (!gameController) gameController = FindObjectOfType<ZelvoGameController>();
}

void ZelvoSpawnAroundObject::Update() {
    // A destroyed centre reads as unset, so the lookup starts again.
    if (!spawnAroundObject && !spawnAroundTag.empty())
        if (GameObject* centre = GameObject::FindWithTag(spawnAroundTag)) spawnAroundObject = centre->transform();
    if (!isSpawning) return;
    for (index = 0; index < static_cast<int>(spawnGroups.size()); ++index) {
        SpawnGroup& group = spawnGroups[index];
        if (group.spawnObjects.empty()) continue;
        // The frame that takes the count to zero or below does not spawn: with 0.01 left and a
        // step of 0.02 it falls to -0.01, and the copy comes on the next frame.
        if (group.spawnRateCount > 0) {
            group.spawnRateCount -= Time::deltaTime;
            continue;
        }
        Spawn(group.spawnObjects, group.spawnIndex, group.spawnObjectDistance);
        group.spawnIndex += 1;
        // With three templates the index runs 0, 1, 2, and 3 wraps to 0; it also moves on past an
        // unset template.
        if (group.spawnIndex > static_cast<int>(group.spawnObjects.size()) - 1) group.spawnIndex = 0;
        group.spawnRateCount = group.spawnRate;
    }
}

void ZelvoSpawnAroundObject::Spawn(const std::vector<Ref<GameObject>>& spawnArray, int spawnIndex, Vector2 spawnGap) {
    if (spawnIndex < 0 || spawnIndex >= static_cast<int>(spawnArray.size())) return;
    const GameObject* original = spawnArray[spawnIndex].Get();
    if (!original) return;
    Transform* copy = Instantiate(original)->transform();
    if (spawnAroundObject) copy->SetPosition(spawnAroundObject->position());
    copy->SetEulerAngles({0, static_cast<float>(Random::Range(0, 360)), 0});
    // Moves along the copy's own heading, so the random yaw has to be set first.
    copy->Translate({0, 0, Random::Range(spawnGap.x, spawnGap.y)});
    // Turned round, a pursuer starts out heading for the player.
    copy->Rotate({0, 180, 0});
    if (!gameController) return;
    const Vector3 up{0, 1, 0};
    RaycastHit hit;
    // Starting 5 above the copy lets the ray find ground that lies somewhat higher than the
    // centre; on a miss the copy keeps its height.
    if (Physics::Raycast(copy->position() + up * 5.0f, up * -10.0f, 100, gameController->groundLayer, hit))
        copy->SetPosition(hit.point);
}
