/*
 * Gives each of the light's six settings the name it is known by in the component's field list.
 */
#include "platform/Light.h"

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(Light);

void Light::Describe(Fields<Light>& f) {
    f.field("color", &Light::color).field("intensity", &Light::intensity)
     .field("ambientColor", &Light::ambientColor).field("fogColor", &Light::fogColor)
     .field("fogStart", &Light::fogStart).field("fogEnd", &Light::fogEnd);
}
