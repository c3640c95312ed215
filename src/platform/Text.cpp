#include "platform/Text.h"

ZELVO_COMPONENT(Text);
