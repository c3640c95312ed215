#include "platform/Light.h"

ZELVO_COMPONENT(Light);
