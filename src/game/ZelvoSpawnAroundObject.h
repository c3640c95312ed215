#pragma once
#include <string>
#include <vector>

#include "game/SpawnGroup.h"
#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Math.h"
#include "platform/Ref.h"

class ZelvoGameController;

// Keeps a run populated: places copies of each group's templates on a ring around the player.
class ZelvoSpawnAroundObject : public Component {
public:
    // Supplies the ground layers; a destroyed controller reads as unset, so a reloaded scene finds its own.
    static inline Ref<ZelvoGameController> gameController;

    std::string spawnAroundTag = "Player";
    Ref<Transform> spawnAroundObject;
    bool isSpawning = false;
    std::vector<SpawnGroup> spawnGroups;
    int index = 0;

    void Start() override;
    void Update() override;

    void Spawn(const std::vector<Ref<GameObject>>& spawnArray, int spawnIndex, Vector2 spawnGap);

    static void Describe(Fields<ZelvoSpawnAroundObject>& f);
};
