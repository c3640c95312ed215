/*
 * Sets up the clipping mask as a component without described fields.
 */
#include "platform/RectMask2D.h"

#include "platform/FieldCodecs.h"

ZELVO_COMPONENT(RectMask2D);
