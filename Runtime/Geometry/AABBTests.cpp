/*
 * Checks both box forms against hand-worked numbers: point tests, growing, conversion, corner
 * order, closest points, transforms and containment. The simple tests start from small boxes made
 * by shared helpers, while the transform tests run one box through two routes and compare the
 * outcomes. Comparisons are exact where the values must survive untouched and take a tolerance
 * where rounding can enter.
 */
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>

namespace
{
// Rounded to float, so a quarter turn built from it can leave tiny residues where zeros belong.
// The tests that use it compare with a tolerance.
const float kHalfPi = 1.57079632679F;

// Uses the half-angle form: a quarter turn about z gives about (0, 0, 0.7071, 0.7071). The axis
// must have length 1, or the result is not a unit quaternion and no longer a pure rotation.
Quaternionf AxisAngleToQuaternion(const Vector3f& unitAxis, float angle)
{
    const Vector3f v = unitAxis * std::sin(angle * 0.5F);
    return Quaternionf(v.x, v.y, v.z, std::cos(angle * 0.5F));
}

// Spans 0.5 to 1.5 on each axis; the tests below derive their numbers from those faces.
AABB MakeUnitBoxAtOne()
{
    return AABB(Vector3f::one, 0.5F * Vector3f::one);
}

MinMaxAABB MakeBoxOneToTwo()
{
    return MinMaxAABB(Vector3f::one, 2.0F * Vector3f::one);
}

// Centre and extent are compared separately, so an error in one cannot be offset by the other.
bool CompareBoxes(const AABB& expected, const AABB& actual, float epsilon)
{
    return CompareApproximately(expected.m_Center, actual.m_Center, epsilon) &&
           CompareApproximately(expected.m_Extent, actual.m_Extent, epsilon);
}
} // namespace

SUITE(AABBTests)
{
    TEST(AABB_PointInside)
    {
        AABB aabb = MakeUnitBoxAtOne();
        Vector3f point(0.75F, 0.75F, 0.75F);
        CHECK(aabb.IsInside(point));
    }

    TEST(AABB_PointOutside)
    {
        AABB aabb = MakeUnitBoxAtOne();
        // 0.25 lies below the lower face at 0.5 on all three axes, so the x test already rejects
        // it.
        Vector3f point(0.25F, 0.25F, 0.25F);
        CHECK(!aabb.IsInside(point));
    }

    TEST(AABB_PointInside_InfiniteBounds)
    {
        // An infinite extent puts the faces at -infinity and +infinity, so even coordinates of
        // magnitude 1e20 must be accepted.
        AABB aabb(Vector3f::one, Vector3f::infinityVec);
        Vector3f point(-1e20F, 1e20F, -1e20F);
        CHECK(aabb.IsInside(point));
    }

    TEST(AABB_EncapsulatePointInside)
    {
        AABB aabb = MakeUnitBoxAtOne();
        // The corners stay at 0.5 and 1.5, but the box is still converted to corner form and back,
        // hence the approximate checks.
        aabb.Encapsulate(Vector3f(0.7F, 0.7F, 0.7F));
        CHECK(CompareApproximately(Vector3f::one, aabb.GetCenter()));
        CHECK(CompareApproximately(0.5F * Vector3f::one, aabb.GetExtent()));
    }

    TEST(AABB_EncapsulatePointOutside)
    {
        AABB aabb = MakeUnitBoxAtOne();
        aabb.Encapsulate(Vector3f(2.0F, 2.0F, 2.0F));
        // The corners 0.5..1.5 grow to 0.5..2.0; half the sum is 1.25 and half the difference
        // 0.75.
        CHECK(CompareApproximately(1.25F * Vector3f::one, aabb.GetCenter()));
        CHECK(CompareApproximately(0.75F * Vector3f::one, aabb.GetExtent()));
    }

    TEST(AABB_Expand)
    {
        AABB aabb = MakeUnitBoxAtOne();
        aabb.Expand(0.1F);
        CHECK(CompareApproximately(Vector3f::one, aabb.GetCenter()));
        // The amount is added to the half size, so each face moves out by 0.1 and the full width
        // grows by 0.2.
        CHECK(CompareApproximately(0.6F * Vector3f::one, aabb.GetExtent()));
    }

    TEST(MinMaxAABB_Invalid)
    {
        MinMaxAABB aabb;
        CHECK(!aabb.IsValid());
    }

    TEST(MinMaxAABB_PointOutsideDefault)
    {
        MinMaxAABB aabb;
        Vector3f point(3.0F, 1.0F, -7.0F);
        // The first comparison, 3 < +infinity, rejects the point, so no separate emptiness test is
        // needed.
        CHECK(!aabb.IsInside(point));
    }

    TEST(MinMaxAABB_Expand)
    {
        MinMaxAABB aabb = MakeBoxOneToTwo();
        aabb.Expand(0.1F);
        CHECK(CompareApproximately(0.9F * Vector3f::one, aabb.GetMin()));
        CHECK(CompareApproximately(2.1F * Vector3f::one, aabb.GetMax()));
    }

    TEST(MinMaxAABB_Expand_Vector)
    {
        MinMaxAABB aabb = MakeBoxOneToTwo();
        // A different amount per axis shows up any mixed components. On z, 1 - 2.3 = -1.3 and 2 +
        // 2.3 = 4.3.
        aabb.Expand(Vector3f(0.1F, 0.2F, 2.3F));
        CHECK(CompareApproximately(Vector3f(0.9F, 0.8F, -1.3F), aabb.GetMin()));
        CHECK(CompareApproximately(Vector3f(2.1F, 2.2F, 4.3F), aabb.GetMax()));
    }

    TEST(MinMaxAABB_EncapsulateAABB)
    {
        MinMaxAABB aabb = MakeBoxOneToTwo();
        // Centre -1 with extent 1 spans -2 to 0, so the minimum drops to -2 while the maximum
        // stays at 2.
        aabb.Encapsulate(AABB(-Vector3f::one, Vector3f::one));
        CHECK(CompareApproximately(-2.0F * Vector3f::one, aabb.GetMin()));
        CHECK(CompareApproximately(2.0F * Vector3f::one, aabb.GetMax()));
    }

    TEST(MinMaxAABB_EncapsulateInvalidDoesNothing)
    {
        MinMaxAABB aabb = MakeBoxOneToTwo();
        // The empty box holds +infinity as min and -infinity as max, which lose every comparison
        // against 1 and 2.
        aabb.Encapsulate(MinMaxAABB());
        CHECK(CompareApproximately(Vector3f::one, aabb.GetMin()));
        CHECK(CompareApproximately(2.0F * Vector3f::one, aabb.GetMax()));
    }

    TEST(MinMaxAABB_EncapsulateSinglePoint)
    {
        MinMaxAABB aabb;
        Vector3f point(3.0F, 1.0F, -7.0F);
        aabb.Encapsulate(point);
        // Both corners now sit on the point. A box of zero size is valid, because validity looks
        // for the infinities of an empty box and not at the size.
        CHECK(aabb.IsValid());
        CHECK(CompareApproximately(point, aabb.GetMin()));
        CHECK(CompareApproximately(point, aabb.GetMax()));
    }

    TEST(AABB_MinMaxAABB_AABB)
    {
        AABB aabb = MakeUnitBoxAtOne();
        MinMaxAABB minMax(aabb);
        AABB aabb2(minMax);
        CHECK(CompareApproximately(aabb.GetCenter(), aabb2.GetCenter()));
        CHECK(CompareApproximately(aabb.GetExtent(), aabb2.GetExtent()));
    }

    TEST(PointOnFace_IsInsideBothForms_AndIsItsOwnClosestPoint)
    {
        // Spans (0.5, 0.5, 0.5) to (1.5, 3.5, 5.5). These limits are exact in float, so a point
        // can lie precisely on a face.
        AABB box(Vector3f(1.0F, 2.0F, 3.0F), Vector3f(0.5F, 1.5F, 2.5F));
        MinMaxAABB minMax(box);
        // One point on each of the six faces, off-centre on the face.
        const Vector3f facePoints[] = {
            Vector3f(0.5F, 2.5F, 3.5F), Vector3f(1.5F, 1.0F, 2.0F), Vector3f(0.75F, 0.5F, 1.0F),
            Vector3f(1.25F, 3.5F, 4.0F), Vector3f(0.6F, 2.2F, 0.5F), Vector3f(1.4F, 1.8F, 5.5F)};
        for (const Vector3f& point : facePoints)
        {
            CHECK(box.IsInside(point));
            CHECK(minMax.IsInside(point));
            // Starting values no correct answer can have, so an output left unwritten fails the
            // checks.
            Vector3f closest(-99.0F, -99.0F, -99.0F);
            float sqrDistance = -1.0F;
            CalculateClosestPoint(point, box, closest, sqrDistance);
            // Exact equality is intended: a point at distance 0 is copied through, not rebuilt
            // from centre and offset.
            CHECK(closest == point);
            CHECK_EQUAL(0.0F, sqrDistance);
            CHECK_EQUAL(0.0F, CalculateSqrDistance(point, box));
        }
        // Just below the x face at 0.5, which shows that the inclusive test has no slack.
        CHECK(!minMax.IsInside(Vector3f(0.49F, 2.0F, 3.0F)));
    }

    TEST(PointOutsideOnOneAxis_GivesSquaredGap_AndKeepsOtherCoordinates)
    {
        AABB box(Vector3f(1.0F, 2.0F, 3.0F), Vector3f(0.5F, 1.5F, 2.5F));
        struct Case
        {
            Vector3f point;
            Vector3f closest;
            float sqrDistance;
        };
        // The gaps are 2 below x = 0.5, 3 above x = 1.5, 1 below y = 0.5 and 5 above z = 5.5,
        // squared to 4, 9, 1 and 25.
        const Case cases[] = {
            {Vector3f(-1.5F, 2.5F, 3.0F), Vector3f(0.5F, 2.5F, 3.0F), 4.0F},
            {Vector3f(4.5F, 1.0F, 1.0F), Vector3f(1.5F, 1.0F, 1.0F), 9.0F},
            {Vector3f(1.2F, -0.5F, 2.0F), Vector3f(1.2F, 0.5F, 2.0F), 1.0F},
            {Vector3f(0.7F, 3.0F, 10.5F), Vector3f(0.7F, 3.0F, 5.5F), 25.0F},
        };
        for (const Case& c : cases)
        {
            Vector3f closest;
            float sqrDistance;
            CalculateClosestPoint(c.point, box, closest, sqrDistance);
            // Approximate even on the axes that were not clamped, since outside the box every
            // coordinate is rebuilt as centre plus offset.
            CHECK(CompareApproximately(c.closest, closest));
            CHECK_CLOSE(c.sqrDistance, sqrDistance, 1e-5F);
            CHECK_CLOSE(c.sqrDistance, CalculateSqrDistance(c.point, box), 1e-5F);
        }
        // Outside on all three axes the gaps add up.
        CHECK_CLOSE(4.0F + 1.0F + 25.0F, CalculateSqrDistance(Vector3f(-1.5F, -0.5F, 10.5F), box), 1e-4F);
    }

    TEST(CornerOrder_DiffersBetweenTheTwoBoxForms)
    {
        // Three different extents make a swapped axis visible, which a cube would hide.
        const AABB box(Vector3f(0.0F, 0.0F, 0.0F), Vector3f(1.0F, 2.0F, 3.0F));
        Vector3f corners[8];
        box.CalculateVertices(corners);
        for (int i = 0; i < 8; ++i)
        {
            const Vector3f expected((i & 1) ? 1.0F : -1.0F, (i & 2) ? 2.0F : -2.0F, (i & 4) ? 3.0F : -3.0F);
            CHECK(corners[i] == expected);
        }
        // Index 2 sets only bit 1, so only y is positive. The corner form below has (1, 2, -3) at
        // the same index.
        CHECK(corners[2] == Vector3f(-1.0F, 2.0F, -3.0F));

        const MinMaxAABB minMax(Vector3f(-1.0F, -2.0F, -3.0F), Vector3f(1.0F, 2.0F, 3.0F));
        minMax.CalculateVertices(corners);
        const Vector3f expected[8] = {
            Vector3f(-1, -2, -3), Vector3f(1, -2, -3), Vector3f(1, 2, -3), Vector3f(-1, 2, -3),
            Vector3f(-1, -2, 3), Vector3f(1, -2, 3), Vector3f(1, 2, 3), Vector3f(-1, 2, 3)};
        for (int i = 0; i < 8; ++i)
            CHECK(corners[i] == expected[i]);
    }

    TEST(TransformAABB_RotationSwapsExtents_NegativeScaleDoubles)
    {
        // Centre and extent are equal, so the box runs from the origin to (2, 4, 6).
        const AABB box(Vector3f(1.0F, 2.0F, 3.0F), Vector3f(1.0F, 2.0F, 3.0F));
        const Quaternionf quarterTurnZ = AxisAngleToQuaternion(Vector3f::zAxis, kHalfPi);

        AABB rotated;
        Matrix4x4f rotation;
        rotation.SetTRS(Vector3f::zero, quarterTurnZ, Vector3f::one);
        TransformAABB(box, rotation, rotated);
        // A quarter turn about z takes (x, y) to (-y, x): centre (1, 2, 3) becomes (-2, 1, 3), and
        // the x and y extents trade places.
        CHECK(CompareBoxes(AABB(Vector3f(-2.0F, 1.0F, 3.0F), Vector3f(2.0F, 1.0F, 3.0F)), rotated, 1e-5F));

        AABB rotatedByQuaternion;
        // The position is added after the rotation, so centre x is -2 + 10 = 8. Moving first would
        // turn the offset as well.
        TransformAABB(box, Vector3f(10.0F, 0.0F, 0.0F), quarterTurnZ, rotatedByQuaternion);
        CHECK(CompareBoxes(AABB(Vector3f(8.0F, 1.0F, 3.0F), Vector3f(2.0F, 1.0F, 3.0F)), rotatedByQuaternion, 1e-5F));

        Matrix4x4f mirror;
        mirror.SetScale(Vector3f(-2.0F, 1.0F, 1.0F));
        AABB mirrored;
        TransformAABB(box, mirror, mirrored);
        // The centre follows the sign, 1 * -2 = -2, but the extent stays positive at 2. All values
        // are exact in float, so no tolerance is allowed.
        CHECK(CompareBoxes(AABB(Vector3f(-2.0F, 2.0F, 3.0F), Vector3f(2.0F, 2.0F, 3.0F)), mirrored, 0.0F));
    }

    // A bottom row other than (0, 0, 0, 1): both forms read the matrix as affine.
    TEST(TransformAABBSlow_AndTransformAAB_ReturnSameValues)
    {
        Matrix4x4f m;
        // The entries run from 7 down to -8. The 3x3 part mixes signs and is no plain rotation or
        // scale, so the absolute-value sum is tested on a general matrix.
        for (int i = 0; i < 16; ++i)
            m.m_Data[i] = float(7 - i);
        const AABB box(Vector3f(1, 2, 3), Vector3f(4, 5, 6));
        AABB slow, fast;
        TransformAABBSlow(box, m, slow);
        TransformAABB(box, m, fast);
        CHECK(CompareApproximately(slow.GetCenter(), fast.GetCenter()));
        CHECK(CompareApproximately(slow.GetExtent(), fast.GetExtent()));
    }

    TEST(TransformAABBSlow_MatchesTransformAABB_ForAffineMatrices)
    {
        const AABB box(Vector3f(0.5F, -1.0F, 2.0F), Vector3f(1.0F, 0.25F, 3.0F));
        const Quaternionf rotations[] = {
            Quaternionf::identity(),
            AxisAngleToQuaternion(Normalize(Vector3f(1.0F, 2.0F, 3.0F)), 0.7F),
            AxisAngleToQuaternion(Normalize(Vector3f(-3.0F, 0.5F, 1.0F)), 2.9F)};
        // Unscaled, uneven and mirrored, each combined with each rotation.
        const Vector3f scales[] = {Vector3f::one, Vector3f(2.0F, 0.5F, 3.0F), Vector3f(-1.5F, 1.0F, 4.0F)};
        for (const Quaternionf& rotation : rotations)
        {
            for (const Vector3f& scale : scales)
            {
                Matrix4x4f m;
                m.SetTRS(Vector3f(3.0F, -4.0F, 5.0F), rotation, scale);
                AABB fast, slow;
                TransformAABB(box, m, fast);
                TransformAABBSlow(box, m, slow);
                // The two routes add their terms in a different order, so they agree only up to
                // rounding.
                CHECK(CompareBoxes(fast, slow, 1e-4F));

                MinMaxAABB slowCorners;
                // The corner form lists its vertices in another order, which must not change the
                // bounds.
                TransformAABBSlow(MinMaxAABB(box), m, slowCorners);
                CHECK(CompareApproximately(fast.GetMin(), slowCorners.m_Min, 1e-4F));
                CHECK(CompareApproximately(fast.GetMax(), slowCorners.m_Max, 1e-4F));
            }
        }
    }

    TEST(InverseTransformAABB_UndoesTransformAABB)
    {
        const AABB box(Vector3f(0.5F, -1.0F, 2.0F), Vector3f(1.0F, 0.25F, 3.0F));
        const Vector3f position(3.0F, -4.0F, 5.0F);
        // A quarter turn keeps the box axis-aligned, so the round trip is exact
        // up to rounding rather than growing the box.
        const Quaternionf rotation = AxisAngleToQuaternion(Vector3f::yAxis, kHalfPi);
        AABB moved, back;
        // The quarter turn about y swaps the x and z extents to (3, 0.25, 1) and puts the centre
        // at about (5, -5, 4.5). The inverse must subtract the position before turning back.
        TransformAABB(box, position, rotation, moved);
        InverseTransformAABB(moved, position, rotation, back);
        CHECK(CompareBoxes(box, back, 1e-5F));
    }

    TEST(IsContainedInAABB_CountsTouchingFaces)
    {
        const AABB outer(Vector3f::zero, Vector3f(2.0F, 2.0F, 2.0F));
        CHECK(IsContainedInAABB(outer, outer));
        // Spans 0 to 2 on x, so it shares the outer face at 2.
        CHECK(IsContainedInAABB(AABB(Vector3f(1.0F, 0.0F, 0.0F), Vector3f::one), outer));
        // Spans 0.5 to 2.5 on x and sticks out by 0.5.
        CHECK(!IsContainedInAABB(AABB(Vector3f(1.5F, 0.0F, 0.0F), Vector3f::one), outer));
        // The arguments are not symmetric: the larger box does not fit in the smaller one.
        CHECK(!IsContainedInAABB(outer, AABB(Vector3f(1.0F, 0.0F, 0.0F), Vector3f::one)));
    }

    TEST(HasBounds_IsAnyExtentOtherThanExactlyZero)
    {
        CHECK(!AABB::zero.HasBounds());
        // The position plays no part; a box away from the origin with zero extent still has no
        // bounds.
        CHECK(!AABB(Vector3f(5.0F, 5.0F, 5.0F), Vector3f::zero).HasBounds());
        // One non-zero axis is enough, however small, so flat and line-shaped boxes keep their
        // bounds.
        CHECK(AABB(Vector3f::zero, Vector3f(0.0F, 0.0F, 1e-30F)).HasBounds());
        // NaN compares unequal to zero, so it lands on the side of having bounds.
        CHECK(AABB(Vector3f::zero, Vector3f(std::nanf(""), 0.0F, 0.0F)).HasBounds());
    }
}
