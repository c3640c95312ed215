#pragma once

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Ref.h"

class GameObject;

// Places the services root (facade, configuration store, ad controller and adapters, overlay,
// notifications, analytics, game services, social) once per process and keeps it across
// scene loads. A scene that is loaded again finds the kept root and adds nothing, so every
// service `instance` keeps pointing at the one live component.
//   { "name": "Services", "components": [{ "type": "JServicesRoot", "root": "@templates/services/ServicesRoot" }] }
class JServicesRoot : public Component {
public:
    // The template copied on first use.
    Ref<GameObject> root;
    // The kept copy; unset again after the engine is reset.
    static inline Ref<GameObject> placed;

    void Awake() override;

    static void Describe(Fields<JServicesRoot>& f);
};
