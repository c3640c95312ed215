#include "platform/MeshRenderer.h"

ZELVO_COMPONENT(MeshRenderer);
