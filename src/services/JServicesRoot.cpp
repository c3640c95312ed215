/*
 * Copies the services template once and remembers the copy. The reference is stored last, so a
 * missing template or a failed copy leaves it unset and a later Awake tries again.
 */
#include "services/JServicesRoot.h"

#include "platform/Engine.h"
#include "platform/EngineStatics.h"
#include "platform/FieldCodecs.h"
#include "platform/Log.h"

ZELVO_COMPONENT(JServicesRoot);
ZELVO_RESET_STATICS(JServicesRoot::placed);

void JServicesRoot::Describe(Fields<JServicesRoot>& f) {
    f.field("root", &JServicesRoot::root);
}

void JServicesRoot::Awake() {
    if (placed) return;
    if (!root) {
        LogError("JServicesRoot: no services root template set");
        return;
    }
    GameObject* copy = Instantiate(root.Get());
    if (!copy) return;
    DontDestroyOnLoad(copy);
    placed = copy;
}
