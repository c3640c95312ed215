#include "game/ZelvoSpawnAroundObject.h"

#include "game/ZelvoGameController.h"

ZELVO_COMPONENT(ZelvoSpawnAroundObject);

void ZelvoSpawnAroundObject::Start() {}
void ZelvoSpawnAroundObject::Update() {}
void ZelvoSpawnAroundObject::Spawn(const std::vector<Ref<GameObject>>&, int, Vector2) {}
