#pragma once
#include <vector>

#include "platform/FieldDecl.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

// One kind of thing the spawner keeps placing around the player, at its own interval.
struct SpawnGroup {
    // Spawned in turn; an unset slot skips one turn.
    std::vector<Ref<GameObject>> spawnObjects;
    float spawnRate = 5;
    float spawnRateCount = 0;
    int spawnIndex = 0;
    // Minimum (x) and maximum (y) distance from the centre.
    Vector2 spawnObjectDistance{10, 20};

    static void Describe(Fields<SpawnGroup>& f);
};
