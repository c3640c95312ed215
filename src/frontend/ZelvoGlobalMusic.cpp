/*
 * Keeps one music object across scene loads: Awake settles whether this copy gives way, and Start
 * then marks a survivor as persistent.
 */
#include "frontend/ZelvoGlobalMusic.h"

#include "platform/Engine.h"
#include "platform/FieldCodecs.h"
#include "platform/GameObject.h"

ZELVO_COMPONENT(ZelvoGlobalMusic);

void ZelvoGlobalMusic::Describe(Fields<ZelvoGlobalMusic>& f) {
    f.field("musicTag", &ZelvoGlobalMusic::musicTag).field("instanceTime", &ZelvoGlobalMusic::instanceTime);
}

void ZelvoGlobalMusic::Awake() {
    const auto music = GameObject::FindGameObjectsWithTag(musicTag);
    // Fewer than two tagged objects means there is no other copy to give way to.
    if (music.size() < 2) return;
    for (GameObject* other : music) {
        const ZelvoGlobalMusic* global = other->GetComponent<ZelvoGlobalMusic>();
        if (global && global->instanceTime <= 0) {
            Destroy(gameObject);
            return;
        }
    }
}

void ZelvoGlobalMusic::Start() {
    // A copy that gave way must not take its scene's root along.
    if (gameObject->IsDestroyPending()) return;
    DontDestroyOnLoad(gameObject);
}
