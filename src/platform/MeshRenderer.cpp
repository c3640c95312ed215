/*
 * Lists the renderer's mesh name, material and shadow flag under their field names.
 */
#include "platform/MeshRenderer.h"

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(MeshRenderer);

void MeshRenderer::Describe(Fields<MeshRenderer>& f) {
    f.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material)
     .field("castShadows", &MeshRenderer::castShadows);
}
