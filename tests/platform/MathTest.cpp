/*
 * Checks angle and quaternion conversions, angle interpolation, rounding, the float remainder and
 * transforms. Geometry is compared within a tolerance, but the functions that spare library calls
 * must match a plain reference bit for bit. The reference versions are in this file for the
 * conversions, while the remainder is compared with std::fmod. The transform tests run on the
 * engine fixture, because they need game objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/Math.h"
#include "platform/Value.h"
#include "platform/Transform.h"
#include "EngineTestSupport.h"

namespace {
// The tolerance is absolute and applies to each component, so it suits values of everyday size
// only.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(EulerTest, ReadBackLiesInZeroTo360) {
    struct Case { Vector3 in, out; };
    // Negative angles and whole turns come back inside one turn: -90 reads as 270, and 720.5 as
    // 0.5. The value 359.9 must not be rounded up to a full turn.
    for (const Case& c : {Case{{0, 90, 0}, {0, 90, 0}}, Case{{0, -90, 0}, {0, 270, 0}}, Case{{-30, 0, 0}, {330, 0, 0}},
                          Case{{10, 20, 30}, {10, 20, 30}}, Case{{0, 720.5f, 0}, {0, 0.5f, 0}},
                          Case{{0, 0, -45}, {0, 0, 315}}, Case{{0, 359.9f, 0}, {0, 359.9f, 0}}}) {
        const Vector3 e = QuaternionToEuler(EulerToQuaternion(c.in));
        ExpectNear(e, c.out);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper end is excluded, so a full turn has to read as 0.
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST(EulerTest, YawAloneReadsTheSameBitsAsTheFullReadBack) {
    // Plain turns, gimbal lock both ways, unnormalised and negative-zero quaternions, and NaN.
    const float nan = std::nanf("");
    const Quaternion cases[] = {EulerToQuaternion({0, 123.4f, 0}), EulerToQuaternion({10, 20, 30}),
                                EulerToQuaternion({90, 45, 0}), EulerToQuaternion({-90, 200, 10}),
                                EulerToQuaternion({0, -0.0f, 0}), Quaternion(-1, -0.0f, 0, -0.0f),
                                Quaternion(2, 0.5f, -3, 1), Quaternion(0, 0, 1, 0), Quaternion(nan, 0, 0, 0)};
    for (const Quaternion& q : cases) {
        const float full = QuaternionToEuler(q).y, yaw = QuaternionToYaw(q);
        // Bits are compared because == would accept +0 for -0 and would reject a NaN that is the
        // same on both sides.
        EXPECT_EQ(std::memcmp(&full, &yaw, sizeof yaw), 0) << full << " " << yaw;
    }
}

namespace {
// The conversions with every library call taken, as glm and the C library give them.
Quaternion PlainEulerToQuaternion(Vector3 e) {
    // The factor on the right acts first: roll about z, then pitch about x, then yaw about y. The
    // grouping is part of the reference too, since another order of multiplication could round to
    // other bits.
    return glm::angleAxis(e.y * Mathf::Deg2Rad, Vector3(0, 1, 0)) * glm::angleAxis(e.x * Mathf::Deg2Rad, Vector3(1, 0, 0)) *
           glm::angleAxis(e.z * Mathf::Deg2Rad, Vector3(0, 0, 1));
}
float PlainWrap360(double deg) {
    // fmod keeps the sign of the angle, so -90 stays -90 and gets a turn added to make 270.
    double d = std::fmod(deg, 360.0);
    if (d < 0) d += 360.0;
    const float f = static_cast<float>(d);
    // A tiny negative angle such as -1e-10 becomes just under 360 as a double but rounds to 360 as
    // a float, so it is turned into 0. NaN fails both comparisons and passes through.
    return f >= 360.0f ? 0.0f : f;
}
Vector3 PlainQuaternionToEuler(Quaternion q) {
    // The matrix is built in double from the float components. It is indexed by column first, so
    // m[2] is where the forward axis ends up.
    const glm::dmat3 m = glm::mat3_cast(glm::dquat(q.w, q.x, q.y, q.z));
    // An unnormalised quaternion or rounding can push this past 1, where asin would give NaN.
    const double sx = std::clamp(-m[2][1], -1.0, 1.0);
    const double x = std::asin(sx);
    // The negated comparison makes NaN count as locked. The limit lies at a pitch of about 89.97
    // degrees.
    const bool locked = !(std::fabs(sx) < 0.9999999);
    // Near the lock yaw and roll turn about the same vertical axis and only their combination can
    // be read, so yaw takes it all and roll becomes 0. At a pitch of exactly -90, yaw 200 and roll
    // 10 read back as yaw 210.
    const double y = locked ? std::atan2(-m[0][2], m[0][0]) : std::atan2(m[2][0], m[2][2]);
    const double z = locked ? 0 : std::atan2(m[0][1], m[1][1]);
    constexpr double k = 180.0 / 3.14159265358979323846;
    return {PlainWrap360(x * k), PlainWrap360(y * k), PlainWrap360(z * k)};
}
// The same bits, but where NaNs of both signs meet in a product, which sign wins is the compiler's
// choice of operand order, so any NaN matches a NaN.
template <class T>
bool SameBitsOrNaN(const T& a, const T& b) {
    // T must consist of floats alone: one, three or four of them for a float, a Vector3 or a
    // Quaternion. Copying the bytes out avoids reading the object through a pointer of another
    // type.
    float fa[sizeof(T) / sizeof(float)], fb[sizeof(T) / sizeof(float)];
    std::memcpy(fa, &a, sizeof a);
    std::memcpy(fb, &b, sizeof b);
    for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i)
        if (std::memcmp(&fa[i], &fb[i], sizeof(float)) != 0 && !(std::isnan(fa[i]) && std::isnan(fb[i]))) return false;
    return true;
}
}  // namespace

TEST(EulerTest, SparedCallsGiveTheBitsOfTheLibraryCalls) {
    // Axes at +0 and -0 (a car's pitch and roll), tiny, whole and many turns, gimbal lock, NaN and
    // infinity, each way round, then read back from the quaternion and from odd quaternions.
    const float nan = std::nanf(""), inf = INFINITY;
    // 13 pitches, 5 yaws and 3 rolls make 195 rotations. Each adds two quaternions to the 7 in
    // reads, so 397 are read back below.
    const float angles[] = {0, -0.0f, 1e-30f, -1e-42f, 90, -90, 180, 359.99f, 360, -720.5f, 1e7f, nan, inf};
    std::vector<Quaternion> reads = {Quaternion(1, -0.0f, 0, -0.0f), Quaternion(-1, -0.0f, -0.0f, 0), Quaternion(0, 0, 1, 0),
                                     Quaternion(-0.0f, 0, -1, -0.0f), Quaternion(2, 0.5f, -3, 1), Quaternion(0.7f, 0.7f, 0, 0),
                                     Quaternion(nan, 0, 0, 0)};
    for (float x : angles)
        for (float y : {0.0f, -0.0f, 37.5f, -180.0f, nan})
            for (float z : {0.0f, -0.0f, 12.0f}) {
                const Vector3 e(x, y, z);
                const Quaternion q = EulerToQuaternion(e);
                EXPECT_TRUE(SameBitsOrNaN(q, PlainEulerToQuaternion(e))) << x << " " << y << " " << z;
                reads.push_back(q);
                // The same rotation with x and z negated also flips the sign of their zeros, so a
                // quaternion with yaw alone is tried with the other zeros as well.
                reads.push_back(Quaternion(q.w, -q.x, q.y, -q.z));
            }
    for (const Quaternion& q : reads) {
        const Vector3 e = QuaternionToEuler(q), plain = PlainQuaternionToEuler(q);
        EXPECT_TRUE(SameBitsOrNaN(e, plain)) << q.w << " " << q.x << " " << q.y << " " << q.z << ": " << e.x << " " << e.y
                                        << " " << e.z;
        const float yaw = QuaternionToYaw(q);
        // The reading of yaw alone is held to the same reference, so both ways of reading it must
        // agree.
        EXPECT_TRUE(SameBitsOrNaN(yaw, plain.y)) << yaw << " " << plain.y;
    }
}

// Rotations about up alone (every yaw a car has, with zeros of either sign, unnormalised ones) and
// others, turned by steering-sized and odd amounts: the bits of the read-back, add and rewrite.
TEST(EulerTest, TurnAboutUpGivesTheBitsOfTheReadBackAndRewrite) {
    const float nan = std::nanf(""), inf = INFINITY;
    const float odd[] = {0, -0.0f, 1.8333334f, -3.6666667f, 1e-30f, -1e-45f, 180, 359.99f, -720, 1e9f, nan, inf};
    std::vector<Quaternion> from = {Quaternion(1, 0, 0, 0), Quaternion(1, -0.0f, 0, -0.0f), Quaternion(-1, -0.0f, -0.0f, 0),
                                    Quaternion(0, 0, 1, 0), Quaternion(-0.0f, 0, -1, -0.0f), Quaternion(2, 0, -3, 0),
                                    Quaternion(0.7f, 0.1f, 0.7f, 0), Quaternion(0.9f, 0, 0.1f, 0.2f), Quaternion(nan, 0, 1, 0),
                                    Quaternion(1, 0, inf, 0), EulerToQuaternion({10, 20, 30}), EulerToQuaternion({90, 45, 0})};
    // 7201 headings from -360 to 360 in steps of a tenth. Counting in whole tenths keeps rounding
    // errors from adding up.
    for (int tenth = -3600; tenth <= 3600; ++tenth) from.push_back(EulerToQuaternion({0, tenth * 0.1f, 0}));
    // The long way that TurnedAboutUp has to match: read the angles, add the turn to yaw and build
    // the quaternion anew. This holds for pitched and rolled rotations too, not only for yaw
    // alone.
    const auto expected = [](Quaternion q, float d) { return EulerToQuaternion(QuaternionToEuler(q) + Vector3(0, d, 0)); };
    for (const Quaternion& q : from)
        for (float d : odd)
            EXPECT_TRUE(SameBitsOrNaN(TurnedAboutUp(q, d), expected(q, d))) << q.w << " " << q.x << " " << q.y << " " << q.z << " by " << d;
    // A car's heading after turn upon turn, each by what a frame's steering gives.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> steer(-1, 1);
    Quaternion q = EulerToQuaternion({0, 33.3f, 0}), plain = q;
    for (int frame = 0; frame < 50000; ++frame) {
        // At most 200 / 60, about 3.33 degrees, to either side.
        const float d = steer(rng) * 200 * (1.0f / 60);
        // Each chain goes on from its own result, so a single differing bit would carry into the
        // following frames. The check stops at the first frame where they part.
        q = TurnedAboutUp(q, d);
        plain = expected(plain, d);
        ASSERT_TRUE(SameBits(q, plain)) << "frame " << frame;
    }
}

TEST(EulerTest, AppliedZThenXThenY) {
    // Left-handed, y up: yaw 90 turns forward (+z) to the right (+x); pitch 90 looks down.
    ExpectNear(EulerToQuaternion({0, 90, 0}) * Vector3(0, 0, 1), {1, 0, 0});
    ExpectNear(EulerToQuaternion({90, 0, 0}) * Vector3(0, 0, 1), {0, -1, 0});
    ExpectNear(EulerToQuaternion({0, 0, 90}) * Vector3(1, 0, 0), {0, 1, 0});
    // z first, then x, then y: roll a vector, pitch it, then yaw it.
    const Quaternion q = EulerToQuaternion({30, 40, 50});
    // The single-axis checks above would pass with the factors in any order; three different
    // angles at once would not.
    const Quaternion manual = EulerToQuaternion({0, 40, 0}) * EulerToQuaternion({30, 0, 0}) * EulerToQuaternion({0, 0, 50});
    ExpectNear(q * Vector3(1, 2, 3), manual * Vector3(1, 2, 3));
}

TEST(LerpAngleTest, GoesTheShorterWayWithTheFactorClamped) {
    struct Case { float a, b, t, expected; };
    // From 350 to 10 the short way is 20 up, so halfway is 360: the result is not wrapped back to
    // 0. From 10 to 350 it is 20 down, which gives 0. Factors of 2 and -1 end at the nearer limit,
    // 1 or 0.
    for (const Case& c : {Case{350, 10, 0.5f, 360}, Case{10, 350, 0.5f, 0}, Case{0, 90, 2, 90}, Case{0, 90, -1, 0},
                          Case{270, 0, 0.5f, 315}, Case{0, 180, 0.5f, 90}}) {
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f) << c.a << " -> " << c.b << " at " << c.t;
    }
}

TEST(RoundTest, HalvesGoToEven) {
    EXPECT_EQ(Mathf::RoundToInt(0.5f), 0);
    EXPECT_EQ(Mathf::RoundToInt(1.5f), 2);
    // Rounding halves away from zero would give 3 here; 1.5 above gives 2 under both rules.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(-1.5f), -2);
    EXPECT_EQ(Mathf::RoundToInt(2.6f), 3);
}

class TransformTest : public EngineTest {};

TEST_F(TransformTest, TranslateMovesInOwnSpaceAndLookAtKeepsWorldUp) {
    GameObject* g = Make("Car");
    Transform* t = g->transform();
    t->SetEulerAngles({0, 90, 0});
    // With a yaw of 90 the object's own forward is the world's +x, so the two steps land on x. The
    // step in world space below ignores that turn and goes along z.
    t->Translate({0, 0, 2});
    ExpectNear(t->position(), {2, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    ExpectNear(t->position(), {2, 0, 1});
    // From (2, 0, 1) this point lies straight along -z, which is a yaw of 180 with no pitch or
    // roll.
    t->LookAt(Vector3(2, 0, -9));
    ExpectNear(t->forward(), {0, 0, -1});
    ExpectNear(t->up(), {0, 1, 0});
    ExpectNear(t->eulerAngles(), {0, 180, 0});
    // Under a turned, doubled parent: steps in its own turned axes and in the world's, in world units.
    Transform* rig = Make("Rig")->transform();
    rig->SetEulerAngles({0, 90, 0});
    rig->localScale = {2, 2, 2};
    Transform* part = Make("Part", rig)->transform();
    // The parent's scale of 2 does not stretch the step: it moves one world unit, not two.
    part->Translate({0, 0, 1});
    ExpectNear(part->position(), {1, 0, 0});
    part->Translate({0, 0, 1}, Space::World);
    ExpectNear(part->position(), {1, 0, 1});
    // World x is the parent's forward and world z its left, so (1, 0, 1) is (-1, 0, 1) along the
    // parent's axes, halved by the scale.
    ExpectNear(part->localPosition, {-0.5f, 0, 0.5f});
}

TEST_F(TransformTest, ChildrenFollowTheirParentAndKeepWorldPoseWhenReparented) {
    GameObject* parent = Make("Parent");
    GameObject* child = Make("Child", parent->transform());
    child->transform()->localPosition = {0, 0, 1};
    parent->transform()->SetPosition({5, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    // The parent's yaw of 90 carries the child's offset of one forward onto +x, and 5 + 1 gives 6.
    ExpectNear(child->transform()->position(), {6, 0, 0});
    GameObject* other = Make("Other");
    other->transform()->SetPosition({0, 3, 0});
    // Changing the parent rewrites the local position, here to 3 below the new parent, so that the
    // place and direction in the world stay the same.
    child->transform()->SetParent(other->transform());
    ExpectNear(child->transform()->position(), {6, 0, 0});
    ExpectNear(child->transform()->localPosition, {6, -3, 0});
    ExpectNear(child->transform()->forward(), {1, 0, 0});
}

TEST(FloatToIntTest, OutOfRangeValuesSaturate) {
    struct Case { float in; int round, floor; };
    // Converting a float outside the range of int is undefined in C++, so such values must be held
    // at INT_MAX or INT_MIN, and NaN gives 0. For -0.5 the two columns differ: it rounds to 0 and
    // its floor is -1.
    for (const Case& c : {Case{1e10f, INT_MAX, INT_MAX}, Case{-1e10f, INT_MIN, INT_MIN}, Case{2.5f, 2, 2},
                          Case{-0.5f, 0, -1}, Case{NAN, 0, 0}, Case{INFINITY, INT_MAX, INT_MAX}}) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
        // Value follows the rounded column and not the floor, with the same limits.
        EXPECT_EQ(Value(c.in).AsInt(), c.round) << c.in;
    }
}

TEST(FmodTest, GivesTheLibraryBitsForEveryKindOfOperand) {
    const float inf = INFINITY, nan = std::nanf(""), tiny = std::numeric_limits<float>::denorm_min();
    const float big = std::numeric_limits<float>::max();
    auto expectSame = [](float x, float y) {
        const float want = std::fmod(x, y), got = Mathf::Fmod(x, y);
        // The sign of a zero counts: -2 fmod 1 is -0, which == would accept as 0.
        EXPECT_EQ(std::memcmp(&want, &got, sizeof got), 0) << x << " fmod " << y << ": " << want << " vs " << got;
    };
    const float divisors[] = {0.6f, 0.2f, 1.0f / 3, 1, 7.5f, 1e-30f, tiny, 3e38f, big, inf, -0.6f, 0, -0.0f, nan};
    for (float y : divisors) {
        // The remainder jumps at multiples of the divisor, so the values just beside them matter
        // most: a float just below y is its own remainder, while y itself leaves 0. Large
        // multiples, infinities, NaN and the smallest and largest floats test the ends of the
        // range.
        const float edges[] = {0, -0.0f, y, std::nextafter(y, 0.0f), std::nextafter(y, inf), 2 * y,
                               std::nextafter(2 * y, 0.0f), 3 * y, y * 0x1p28f, y * 0x1p29f,
                               std::nextafter(y * 0x1p29f, 0.0f), std::nextafter(y * 0x1p29f, inf), 1e30f,
                               -1e30f, -1.5f * y, inf, -inf, nan, tiny, big};
        for (float x : edges) expectSame(x, y);
        // Clip times as an animator adds them up, at a few speeds.
        for (float speed : {1.0f, 0.37f, 2.5f}) {
            float t = 0;
            // The time is added up and not computed from the frame number, so it carries the
            // rounding errors that such a sum collects.
            for (int frame = 0; frame < 20000; ++frame) expectSame(t += speed / 60, y);
        }
    }
    std::mt19937 rng(18);
    std::uniform_real_distribution<float> spread(0, 1000);
    for (int i = 0; i < 200000; ++i) {
        // Steps through the 14 divisors in turn, so each gets more than 14000 rounds.
        const float y = divisors[i % std::size(divisors)];
        const uint32_t bits = static_cast<uint32_t>(rng());
        float any;
        // Copying random bits, not converting a number, reaches every kind of float: both signs,
        // denormals, infinities and NaN.
        std::memcpy(&any, &bits, sizeof any);
        expectSame(any, y);
        // Random bits are mostly far larger or smaller than the divisor. This second value keeps
        // the quotient between 0 and 1000 for ordinary divisors.
        expectSame(spread(rng) * y, y);
    }
}
