#pragma once
// Field declarations together with their JSON codecs, for Describe bodies written in headers.
// New code includes platform/FieldDecl.h in headers and platform/FieldCodecs.h in the .cpp.
#include "platform/FieldCodecs.h"
#include "platform/FieldDecl.h"
