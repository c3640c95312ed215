/*
 * Registers the spawn settings together with spawnRateCount and spawnIndex, so loaded data can set
 * their starting values as well.
 */
#include "game/SpawnGroup.h"

#include "platform/FieldCodecs.h"

void SpawnGroup::Describe(Fields<SpawnGroup>& f) {
    f.field("spawnObjects", &SpawnGroup::spawnObjects).field("spawnRate", &SpawnGroup::spawnRate)
     .field("spawnRateCount", &SpawnGroup::spawnRateCount).field("spawnIndex", &SpawnGroup::spawnIndex)
     .field("spawnObjectDistance", &SpawnGroup::spawnObjectDistance);
}
