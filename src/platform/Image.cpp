#include "platform/Image.h"

ZELVO_COMPONENT(Image);
