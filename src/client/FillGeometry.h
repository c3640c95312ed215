#pragma once
#include <vector>

#include "platform/Image.h"
#include "platform/Math.h"

// The part of an image that a fill amount shows, as a fan polygon (the first point is the
// fan's centre) in the unit square of the image rectangle, origin at the bottom left.
namespace FillGeometry {
std::vector<Vector2> Polygon(FillMethod method, int origin, float amount, bool clockwise);
// The polygon's area, for checks.
float Area(const std::vector<Vector2>& polygon);
// True when the point lies in one of the fan's triangles.
bool Contains(const std::vector<Vector2>& polygon, Vector2 p);
}  // namespace FillGeometry
