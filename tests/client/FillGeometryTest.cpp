/*
 * Checks the polygons FillGeometry builds for partial fills, in a unit square whose y grows
 * upwards. The table probes a point on either side of the fill's boundary, which pins down its
 * starting side and direction. The other tests compare the polygon's area with the amount and try
 * amounts at and beyond the ends.
 */
#include <gtest/gtest.h>

#include "client/FillGeometry.h"

namespace {
struct FillCase {
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    Vector2 inside, outside;
};
// Test names and failure lines show the case's numbers, not its bytes.
void PrintTo(const FillCase& c, std::ostream* os) {
    *os << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount
        << (c.clockwise ? " clockwise" : " counter-clockwise");
}

class FillGeometryTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(FillGeometryTest, CoversTheFilledPartOnly) {
    const FillCase c = GetParam();
    const auto poly = FillGeometry::Polygon(c.method, c.origin, c.amount, c.clockwise);
    EXPECT_TRUE(FillGeometry::Contains(poly, c.inside));
    EXPECT_FALSE(FillGeometry::Contains(poly, c.outside));
}

// Horizontal origin 1 fills from the right: 0.3 covers x from 0.7 to 1, so 0.8 is in and 0.6 is
// out. Radial origin 3 starts at the left, and 0.75 clockwise leaves out just the bottom-left
// quarter.
INSTANTIATE_TEST_SUITE_P(
    Modes, FillGeometryTest,
    ::testing::Values(
        FillCase{FillMethod::Horizontal, 0, 0.3f, true, {0.2f, 0.5f}, {0.4f, 0.5f}},
        FillCase{FillMethod::Horizontal, 1, 0.3f, true, {0.8f, 0.5f}, {0.6f, 0.5f}},
        FillCase{FillMethod::Vertical, 0, 0.6f, true, {0.5f, 0.5f}, {0.5f, 0.7f}},
        FillCase{FillMethod::Vertical, 1, 0.6f, true, {0.5f, 0.5f}, {0.5f, 0.3f}},
        // From the bottom, clockwise on screen: the bottom-left quarter comes first.
        FillCase{FillMethod::Radial360, 0, 0.25f, true, {0.25f, 0.2f}, {0.75f, 0.2f}},
        FillCase{FillMethod::Radial360, 0, 0.25f, false, {0.75f, 0.2f}, {0.25f, 0.2f}},
        // From the top, clockwise: the top-right quarter.
        FillCase{FillMethod::Radial360, 2, 0.25f, true, {0.75f, 0.8f}, {0.25f, 0.8f}},
        FillCase{FillMethod::Radial360, 1, 0.5f, true, {0.5f, 0.2f}, {0.5f, 0.8f}},
        FillCase{FillMethod::Radial360, 3, 0.75f, true, {0.8f, 0.8f}, {0.2f, 0.2f}}));

TEST(FillGeometry, AreaMatchesTheAmountAtEighths) {
    for (FillMethod m : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360})
        for (int origin = 0; origin < 4; ++origin)
            for (int eighth = 1; eighth <= 8; ++eighth) {
                // Area equals amount at eighths, where the sweep ends on a corner or mid-edge: one
                // eighth is a triangle of 0.5 * 0.5 / 2 = 0.125. Between them a radial area is not
                // proportional, so finer steps would fail.
                const float amount = eighth / 8.0f;
                const auto poly = FillGeometry::Polygon(m, origin, amount, origin % 2 == 0);
                EXPECT_NEAR(FillGeometry::Area(poly), amount, 1e-4f)
                    << "method " << static_cast<int>(m) << " origin " << origin << " amount " << amount;
            }
}

// Amounts of zero or below give no points at all, and an amount above 1 is held to the whole
// square.
TEST(FillGeometry, EmptyAndFullEnds) {
    EXPECT_TRUE(FillGeometry::Polygon(FillMethod::Radial360, 0, 0, true).empty());
    EXPECT_TRUE(FillGeometry::Polygon(FillMethod::Horizontal, 0, -1, true).empty());
    EXPECT_NEAR(FillGeometry::Area(FillGeometry::Polygon(FillMethod::Radial360, 0, 2, true)), 1, 1e-5f);
}
}  // namespace
