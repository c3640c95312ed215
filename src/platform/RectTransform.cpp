#include "platform/RectTransform.h"

ZELVO_COMPONENT(RectTransform);
