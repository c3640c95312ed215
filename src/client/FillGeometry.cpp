/*
 * Turns a fill method, origin and amount into the polygon of the unit square that stays visible.
 * Straight fills and a full radial fill are plain rectangles; a partial radial fill is a fan
 * around the centre, built by Radial from edge points that Boundary supplies. Area and Contains
 * walk a polygon as triangles sharing its first point, so they depend on that layout.
 */
#include "client/FillGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
// Where a ray from the centre at this angle (degrees, counter-clockwise from +x) leaves the square.
Vector2 Boundary(float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    const Vector2 d{std::cos(a), std::sin(a)};
    // The larger component meets the edge first. At 45 degrees both are about 0.707, so reach is
    // 0.707 and the point is the corner (1, 1).
    const float reach = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
    return Vector2(0.5f) + d * reach;
}

float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign of its input, so -45 has to be lifted to 315.
    return a < 0 ? a + 360.0f : a;
}

std::vector<Vector2> Radial(int origin, float amount, bool clockwise) {
    // Origins: 0 bottom, 1 right, 2 top, 3 left.
    static const float starts[] = {270, 0, 90, 180};
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.0f;
    const float dir = clockwise ? -1.0f : 1.0f;
    std::vector<Vector2> out{Vector2(0.5f), Boundary(start)};
    std::vector<float> corners;
    for (float c : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // How far the sweep travels before it meets this corner. Clockwise from the top (90), the
        // corner at 45 is 45 along and the one at 135 is 315 along, so a quarter fill takes in
        // only the first. Leaving out a passed corner would cut it off the shape.
        const float along = Wrap360(dir * (c - start));
        if (along > 0 && along < sweep) corners.push_back(along);
    }
    // The corners were visited by angle; the outline needs them in the order the sweep meets them.
    std::sort(corners.begin(), corners.end());
    for (float along : corners) out.push_back(Boundary(start + dir * along));
    out.push_back(Boundary(start + dir * sweep));
    return out;
}
}  // namespace

std::vector<Vector2> FillGeometry::Polygon(FillMethod method, int origin, float amount, bool clockwise) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0) return {};
    switch (method) {
        case FillMethod::Horizontal: {
            const float x0 = origin == 1 ? 1 - amount : 0, x1 = origin == 1 ? 1 : amount;
            return {{x0, 0}, {x1, 0}, {x1, 1}, {x0, 1}};
        }
        case FillMethod::Vertical: {
            const float y0 = origin == 1 ? 1 - amount : 0, y1 = origin == 1 ? 1 : amount;
            return {{0, y0}, {1, y0}, {1, y1}, {0, y1}};
        }
        case FillMethod::Radial360:
            if (amount >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            return Radial(origin, amount, clockwise);
    }
    return {};
}

float FillGeometry::Area(const std::vector<Vector2>& polygon) {
    float area = 0;
    // Fewer than three points form no triangle and give 0. Writing i + 1 avoids size() - 1, which
    // would wrap around on an empty polygon.
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        const Vector2 a = polygon[i] - polygon[0], b = polygon[i + 1] - polygon[0];
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

bool FillGeometry::Contains(const std::vector<Vector2>& polygon, Vector2 p) {
    auto cross = [](Vector2 a, Vector2 b, Vector2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        const float d1 = cross(polygon[0], polygon[i], p), d2 = cross(polygon[i], polygon[i + 1], p),
                    d3 = cross(polygon[i + 1], polygon[0], p);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        // Mixed signs put the point outside. This works for either winding, and a zero, meaning a
        // point on an edge line, does not exclude it.
        if (!(neg && pos)) return true;
    }
    return false;
}
