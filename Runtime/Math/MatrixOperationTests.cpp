/*
 * Checks matrix inversion, scale classification, Euler angles, look and from-to rotations,
 * projections, transform composition and the batch forms against hand-worked values or a second
 * route to the same result. Most tests build their input from MakeTRS or a setter, run one
 * operation and compare within a tolerance; exact comparison is kept for results that need no
 * rounding or come from the same arithmetic. Outputs of operations that can fail are often filled
 * with other values first, so that a result left unwritten is noticed. The tests share two
 * constants and no mutable state.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include <UnitTest++/UnitTest++.h>
#include <cstring>

namespace
{
const float kZeros[16] = {};

// A new Matrix4x4f is uninitialised, so SetTRS has to write all 16 entries, row 3 included.
Matrix4x4f MakeTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    Matrix4x4f m;
    m.SetTRS(position, rotation, scale);
    return m;
}

// Normalised because the tests use Conjugate(kSomeRotation) as the inverse, which holds for unit
// length; the raw components have a squared length of 0.85.
const Quaternionf kSomeRotation = Normalize(Quaternionf(0.2F, -0.4F, 0.1F, 0.8F));
} // namespace

SUITE(MatrixOperationTests)
{
    TEST(InvertMatrix4x4_Full_FailsOnSingularMatricesWithZeros)
    {
        Matrix4x4f zeroRow = MakeTRS(Vector3f(1, 2, 3), kSomeRotation, Vector3f(1, 2, 3));
        for (int column = 0; column < 4; ++column)
            zeroRow.Get(1, column) = 0.0F;
        // No zero entry, but row 1 is half of row 0.
        const Matrix4x4f proportionalRows(4, 2, 6, 8, 2, 1, 3, 4, 1, 3, 0, 5, 0, 1, 2, 1);

        // Halving is exact in binary, so eliminating row 1 of proportionalRows leaves exact zeros
        // and a pivot of exactly 0. With rows whose ratio rounds, a tiny non-zero pivot could
        // remain and the inversion would not report failure.
        const Matrix4x4f* singular[] = {&zeroRow, &proportionalRows};
        for (const Matrix4x4f* m : singular)
        {
            float out[16];
            // A non-zero fill, so the zeros checked below must have been written by the failing
            // call.
            std::memset(out, 0x7f, sizeof(out));
            CHECK(!InvertMatrix4x4_Full(m->m_Data, out));
            CHECK_ARRAY_EQUAL(kZeros, out, 16);
        }
    }

    TEST(InvertMatrix4x4_Full_InvertsPermutationsAndTransforms)
    {
        // A permutation's inverse is its transpose, exactly.
        const Matrix4x4f permutation(0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0);
        // Every diagonal entry of the permutation is 0, so elimination cannot start without
        // exchanging rows. The matrix is not symmetric either, so handing back the input would not
        // pass as the inverse.
        Matrix4x4f inverse;
        CHECK(InvertMatrix4x4_Full(permutation.m_Data, inverse.m_Data));
        Matrix4x4f transposed = permutation;
        transposed.Transpose();
        CHECK_ARRAY_EQUAL(transposed.m_Data, inverse.m_Data, 16);

        // S(1/s)·R⁻¹·T(-p) undoes T(p)·R·S(s).
        const Vector3f p(3.0F, -2.0F, 5.0F), s(2.0F, 0.5F, 4.0F);
        const Matrix4x4f trs = MakeTRS(p, kSomeRotation, s);
        CHECK(InvertMatrix4x4_Full(trs.m_Data, inverse.m_Data));
        Matrix4x4f expected, rotationInverse, translationInverse;
        expected.SetScale(Inverse(s));
        QuaternionToMatrix(Conjugate(kSomeRotation), rotationInverse);
        translationInverse.SetTranslate(-p);
        // operator*= multiplies on the right, so the factors are appended in reading order and a
        // point meets T(-p) first, then the reverse rotation, then the reciprocal scale.
        expected *= rotationInverse;
        expected *= translationInverse;
        CHECK(CompareApproximately(expected, inverse, 1e-5F));

        // A general projective matrix: the product with its inverse is the identity.
        const Matrix4x4f general(2, 0.5F, -1, 3, 0, 4, 1, -2, 1, 0, 3, 1, 0.5F, 0.25F, 0, 2);
        // Row 3 is (0.5, 0.25, 0, 2), so an inverse that assumed an affine matrix would fail the
        // product check.
        CHECK(InvertMatrix4x4_Full(general.m_Data, inverse.m_Data));
        Matrix4x4f product = general;
        product *= inverse;
        CHECK(product.IsIdentity(1e-5F));

        // In place gives the very same bits.
        Matrix4x4f inPlace = general;
        CHECK(InvertMatrix4x4_Full(inPlace.m_Data, inPlace.m_Data));
        CHECK_ARRAY_EQUAL(inverse.m_Data, inPlace.m_Data, 16);
    }

    TEST(Matrix3x3_Invert_OfSingularMatrix_LeavesZeros)
    {
        // The second triple is twice the first and the entries are small integers, so the
        // determinant comes out as exactly 0: 1·(4 - 6) - 2·(2 - 0) + 3·(2 - 0) = 0.
        Matrix3x3f m(1, 2, 3, 2, 4, 6, 0, 1, 1);
        CHECK(!m.Invert());
        CHECK_ARRAY_EQUAL(kZeros, m.m_Data, 9);

        Matrix3x3f scale;
        // Powers of two have exact reciprocals, which permits the exact comparison below. The
        // determinant is -64, so a negative one must not count as singular.
        scale.SetScale(Vector3f(2.0F, 4.0F, -8.0F));
        CHECK(scale.Invert());
        const Matrix3x3f expected(0.5F, 0, 0, 0, 0.25F, 0, 0, 0, -0.125F);
        CHECK_ARRAY_EQUAL(expected.m_Data, scale.m_Data, 9);
    }

    TEST(InvertMatrix4x4_General3D_FailsBelowSquaredDeterminantThreshold)
    {
        struct Case
        {
            float scale;
            bool inverted;
        };
        // det² is 1e-54 and 1e-24 against the limit 1e-25.
        const Case cases[] = {{1e-9F, false}, {1e-4F, true}};
        // The small scale is invertible in theory; it is refused because of the threshold, not
        // because the matrix is singular.
        for (const Case& c : cases)
        {
            Matrix4x4f m;
            m.SetScale(Vector3f(c.scale, c.scale, c.scale));
            // Entry 12 becomes a translation of 1 along X. Its inverse is -1/scale, so for 1e-4
            // out[12] is -10000 and out[0] is 10000, and the tolerance of 1 below means one part
            // in ten thousand.
            m.Get(0, 3) = 1.0F;
            float out[16];
            std::memset(out, 0x7f, sizeof(out));
            CHECK_EQUAL(c.inverted, InvertMatrix4x4_General3D(m.m_Data, out));
            if (!c.inverted)
            {
                CHECK_ARRAY_EQUAL(kZeros, out, 16);
                continue;
            }
            CHECK_CLOSE(1.0F / c.scale, out[0], 1.0F);
            CHECK_CLOSE(-1.0F / c.scale, out[12], 1.0F);
            CHECK_EQUAL(1.0F, out[15]);
        }
    }

    TEST(InvertMatrix4x4_General3D_AgreesWithFullInverseOnAffineMatrices)
    {
        // The negative X scale makes this a mirroring matrix with determinant -1.5·3·0.25 =
        // -1.125. Squaring the determinant before the threshold test lets it through.
        const Matrix4x4f trs = MakeTRS(Vector3f(-4.0F, 1.0F, 9.0F), kSomeRotation, Vector3f(-1.5F, 3.0F, 0.25F));
        Matrix4x4f full, affine;
        CHECK(InvertMatrix4x4_Full(trs.m_Data, full.m_Data));
        CHECK(InvertMatrix4x4_General3D(trs.m_Data, affine.m_Data));
        CHECK(CompareApproximately(full, affine, 1e-5F));

        // Row 3 is not read.
        Matrix4x4f projective = trs;
        projective.Get(3, 0) = 7.0F;
        Matrix4x4f ignoringRow3;
        CHECK(InvertMatrix4x4_General3D(projective.m_Data, ignoringRow3.m_Data));
        CHECK_ARRAY_EQUAL(affine.m_Data, ignoringRow3.m_Data, 16);
    }

    TEST(ComputeTransformType_ClassifiesScale)
    {
        struct Case
        {
            Vector3f scale;
            TransformType expected;
        };
        // Uniform means equal in size to one another: three times 1.00002 is uniform although each
        // is past the tolerance from 1, while a single 1.00002 beside two ones is non-uniform.
        // Signs do not count, as (-2, 2, -2) shows.
        const Case cases[] = {
            {Vector3f(1, 1, 1), kTransformNoScale},
            {Vector3f(2, 2, 2), kTransformUniformScale},
            {Vector3f(1, 2, 1), kTransformNonUniformScale},
            {Vector3f(0, 1, 1), kTransformNonUniformScale},
            {Vector3f(1.000005F, 1, 1), kTransformNoScale},
            {Vector3f(1.00002F, 1, 1), kTransformNonUniformScale},
            {Vector3f(1.00002F, 1.00002F, 1.00002F), kTransformUniformScale},
            {Vector3f(-2, 2, -2), kTransformUniformScale},
            {Vector3f(0.5F, 0.5F, 0.5F), kTransformUniformScale},
        };
        for (const Case& c : cases)
        {
            // Rotation and translation do not change the class.
            const Matrix4x4f m = MakeTRS(Vector3f(5, 6, 7), kSomeRotation, c.scale);
            CHECK_EQUAL((int)c.expected, (int)ComputeTransformType(m, 1e-5F));
        }
    }

    TEST(MatrixToEuler_RoundTripsAndReportsGimbalLock)
    {
        Matrix3x3f m;
        EulerToMatrix(Vector3f(0.3F, 0.2F, 0.1F), m);
        Vector3f e;
        CHECK(MatrixToEuler(m, e));
        CHECK(CompareApproximately(e, Vector3f(0.3F, 0.2F, 0.1F), 1e-6F));

        struct Case
        {
            float m12;
            float expectedX;
        };
        // Both locked ends, x forced to the pole and wrapped into [0, 2pi).
        const Case cases[] = {{0.9995F, 4.712389F}, {-0.9995F, 1.5707964F}};
        for (const Case& c : cases)
        {
            const float y = 0.7F;
            // With the Y·X·Z order, element (1, 2) is -sin(x), so asin(-m12) is the x that
            // produces the wanted element. For 0.9995 that is about -1.539, some 0.03 short of the
            // pole.
            EulerToMatrix(Vector3f(std::asin(-c.m12), y, 0.0F), m);
            CHECK_CLOSE(c.m12, m(1, 2), 1e-6F);
            CHECK(!MatrixToEuler(m, e));
            CHECK_EQUAL(0.0F, e.z);
            // The tolerance is far below that 0.03 gap, so returning the true x would fail; x must
            // be set to the pole. -pi/2 wraps to 3pi/2 = 4.712389.
            CHECK_CLOSE(c.expectedX, e.x, 1e-6F);
            // Only the difference of y and z survives the lock, and z was 0.
            CHECK_CLOSE(y, e.y, 0.001F);
        }

        // Negative angles come back wrapped.
        EulerToMatrix(Vector3f(-0.3F, -0.2F, -0.1F), m);
        // -0.3 returns as 2pi - 0.3, about 5.983. Floats near 6 lie about 5e-7 apart, much coarser
        // than near 0.3, and the tolerance is ten times that of the first round trip.
        CHECK(MatrixToEuler(m, e));
        CHECK(CompareApproximately(e, Vector3f(kTwoPI - 0.3F, kTwoPI - 0.2F, kTwoPI - 0.1F), 1e-5F));
    }

    TEST(EulerToMatrix_AppliesZThenXThenY)
    {
        const Vector3f euler(0.4F, -1.1F, 2.3F);
        Matrix3x3f m, rx, ry, rz;
        EulerToMatrix(euler, m);
        rx.SetAxisAngle(Vector3f::xAxis, euler.x);
        ry.SetAxisAngle(Vector3f::yAxis, euler.y);
        rz.SetAxisAngle(Vector3f::zAxis, euler.z);
        // Builds Ry·Rx·Rz. The rightmost factor acts first on a column vector, which gives Z, then
        // X, then Y. The three angles differ, so a swapped order would not match by chance.
        Matrix3x3f expected = ry;
        expected *= rx;
        expected *= rz;
        CHECK(CompareApproximately(Matrix4x4f(expected), Matrix4x4f(m), 1e-6F));

        // Right-handed: a positive turn about Z takes X to Y.
        Matrix3x3f quarter;
        quarter.SetAxisAngle(Vector3f::zAxis, kHalfPI);
        CHECK(CompareApproximately(quarter.MultiplyVector3(Vector3f::xAxis), Vector3f::yAxis));
    }

    TEST(LookRotationToMatrix_FailsWithoutAView)
    {
        struct Case
        {
            Vector3f view, up;
        };
        // A view parallel to up leaves no sideways direction, since their cross product is zero; a
        // view of length 1e-6 is too short to give a direction.
        const Case failing[] = {{Vector3f(0, 1, 0), Vector3f(0, 1, 0)}, {Vector3f(0, 0, 1e-6F), Vector3f(0, 1, 0)}};
        for (const Case& c : failing)
        {
            // Starting from fives shows that failure overwrites the matrix with the identity.
            Matrix3x3f m(5, 5, 5, 5, 5, 5, 5, 5, 5);
            CHECK(!LookRotationToMatrix(c.view, c.up, &m));
            CHECK_ARRAY_EQUAL(Matrix3x3f::identity.m_Data, m.m_Data, 9);
        }

        Matrix3x3f m;
        // The lengths 2 and 3 must drop out. Column 2 is the view (1, 0, 0), column 0 is up × view
        // = (0, 0, -1), and column 1 is column 2 × column 0 = (0, 1, 0).
        CHECK(LookRotationToMatrix(Vector3f(2, 0, 0), Vector3f(0, 3, 0), &m));
        CHECK(CompareApproximately(m.GetColumn(0), Vector3f(0, 0, -1)));
        CHECK(CompareApproximately(m.GetColumn(1), Vector3f(0, 1, 0)));
        CHECK(CompareApproximately(m.GetColumn(2), Vector3f(1, 0, 0)));
    }

    TEST(SetFromToRotation_MapsFromOntoTo)
    {
        struct Case
        {
            Vector3f from, to;
        };
        // In an exact half turn the cross product of from and to is zero and gives no axis, so one
        // has to be chosen perpendicular to from.
        const Case cases[] = {
            {Vector3f(1, 0, 0), Vector3f(1, 0, 0)},
            // Half turns, near the X axis and elsewhere.
            {Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},
            {Normalize(Vector3f(1, 0.0001F, 0)), Normalize(Vector3f(-1, -0.0001F, 0))},
            {Normalize(Vector3f(0.3F, -0.5F, 0.8F)), Normalize(Vector3f(-0.3F, 0.5F, -0.8F))},
            {Vector3f(0, 0, 1), Vector3f(0, 1, 0)},
            {Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-2, 0.5F, 1))},
        };
        for (const Case& c : cases)
        {
            Matrix3x3f m;
            m.SetFromToRotation(c.from, c.to);
            CHECK(CompareApproximately(m.MultiplyVector3(c.from), c.to));
            // Mapping from onto to is not enough: for the half turns, negating all three axes
            // would do that too, but with determinant -1. A rotation has +1.
            CHECK_CLOSE(1.0F, m.GetDeterminant(), 1e-5F);
        }

        Matrix3x3f same;
        same.SetFromToRotation(Vector3f::yAxis, Vector3f::yAxis);
        CHECK_ARRAY_EQUAL(Matrix3x3f::identity.m_Data, same.m_Data, 9);

        // The row-major free form holds the same matrix.
        float mtx[3][3];
        const Vector3f from = Normalize(Vector3f(1, 2, 3)), to = Normalize(Vector3f(-2, 0.5F, 1));
        fromToRotation(from.GetPtr(), to.GetPtr(), mtx);
        Matrix3x3f m;
        m.SetFromToRotation(from, to);
        // Exact equality, so both forms have to compute the elements alike; swapped indices would
        // show as the reverse rotation.
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                CHECK_EQUAL(m(r, col), mtx[r][col]);
    }

    TEST(SetPerspective_MapsNearAndFarPlanesToClipDepth)
    {
        Matrix4x4f m;
        m.SetPerspective(60.0F, 1.5F, 0.3F, 1000.0F);
        // The cotangent of half of 60 degrees is 1.7320508, and dividing it by the aspect 1.5
        // gives 1.1547005 for X.
        CHECK_CLOSE(1.7320508F, m(1, 1), 1e-6F);
        CHECK_CLOSE(1.1547005F, m(0, 0), 1e-6F);
        // Row 3 is (0, 0, -1, 0), so w = -z, which is positive in front of the camera: a point at
        // z = -0.3 is divided by 0.3.
        CHECK_EQUAL(-1.0F, m(3, 2));
        CHECK_EQUAL(0.0F, m(3, 3));

        Vector3f clip;
        CHECK(m.PerspectiveMultiplyPoint3(Vector3f(0.0F, 0.0F, -0.3F), clip));
        CHECK_CLOSE(-1.0F, clip.z, 1e-5F);
        CHECK(m.PerspectiveMultiplyPoint3(Vector3f(0.0F, 0.0F, -1000.0F), clip));
        CHECK_CLOSE(1.0F, clip.z, 1e-5F);
        // The top edge of the field of view at the near plane.
        CHECK(m.PerspectiveMultiplyPoint3(Vector3f(0.0F, 0.3F * std::tan(Deg2Rad(30.0F)), -0.3F), clip));
        // y is 0.3·tan(30°), about 0.1732; times 1.7320508 that is 0.3, and divided by w = 0.3 it
        // gives 1.
        CHECK_CLOSE(1.0F, clip.y, 1e-5F);

        Matrix4x4f cotan;
        cotan.SetPerspectiveCotan(1.7320508F, 0.3F, 1000.0F);
        // Depth entries depend on the planes alone, so they match exactly despite the different
        // aspect, and the cotangent is stored unchanged.
        CHECK_EQUAL(m(2, 2), cotan(2, 2));
        CHECK_EQUAL(m(2, 3), cotan(2, 3));
        CHECK_EQUAL(1.7320508F, cotan(0, 0));
    }

    TEST(SetFrustumAndOrtho_MapWindowCornersToClipCube)
    {
        const float l = -1.0F, r = 3.0F, b = -2.0F, t = 0.5F, n = 0.5F, f = 20.0F;
        Matrix4x4f frustum, perspective, ortho;
        frustum.SetFrustum(l, r, b, t, n, f);
        // The six-argument perspective takes top before bottom.
        perspective.SetPerspective(l, r, t, b, n, f);
        CHECK_ARRAY_EQUAL(frustum.m_Data, perspective.m_Data, 16);
        ortho.SetOrtho(l, r, b, t, n, f);

        Vector3f clip;
        CHECK(frustum.PerspectiveMultiplyPoint3(Vector3f(l, b, -n), clip));
        CHECK(CompareApproximately(clip, Vector3f(-1, -1, -1)));
        // The window is given at the near plane and widens with distance. At the far plane it is f
        // / n = 40 times larger, so the top right corner lies at (120, 20, -20).
        CHECK(frustum.PerspectiveMultiplyPoint3(Vector3f(r * f / n, t * f / n, -f), clip));
        CHECK(CompareApproximately(clip, Vector3f(1, 1, 1), 1e-4F));

        // An orthographic window keeps its size at each depth and w stays 1, so the corners need
        // neither the f / n factor nor a divide.
        CHECK(CompareApproximately(ortho.MultiplyPoint3(Vector3f(l, b, -n)), Vector3f(-1, -1, -1)));
        CHECK(CompareApproximately(ortho.MultiplyPoint3(Vector3f(r, t, -f)), Vector3f(1, 1, 1)));
        CHECK_EQUAL(1.0F, ortho(3, 3));
    }

    TEST(TranslationRotationScale_ComposeInTheRightOrder)
    {
        const Vector3f p(1, 2, 3), s(2, 3, 4);
        const Matrix4x4f trs = MakeTRS(p, kSomeRotation, s);
        const Vector3f v(0.5F, -1.0F, 2.0F);
        const Vector3f expected = RotateVectorByQuaternion(kSomeRotation, Scale(v, s)) + p;
        CHECK(CompareApproximately(trs.MultiplyPoint3(v), expected, 1e-5F));
        // The determinant is the scale product 2·3·4 = 24; the rotation contributes a factor of 1
        // and the translation nothing.
        CHECK_CLOSE(24.0F, trs.GetDeterminant(), 1e-4F);

        // Translate and Scale multiply on the right.
        Matrix4x4f tr;
        tr.SetTR(p, kSomeRotation);
        Matrix4x4f composed = tr;
        composed.Scale(s);
        CHECK(CompareApproximately(composed, trs, 1e-6F));
        Matrix4x4f moved = tr;
        moved.Translate(v);
        // T(v) is applied before tr, so the origin moves to v first and then through tr.
        // Multiplying on the left would instead add v after the rotation.
        CHECK(CompareApproximately(moved.MultiplyPoint3(Vector3f::zero), tr.MultiplyPoint3(v), 1e-5F));

        // SetTRInverse undoes SetTR.
        Matrix4x4f inverse;
        inverse.SetTRInverse(p, kSomeRotation);
        CHECK(CompareApproximately(inverse.MultiplyPoint3(tr.MultiplyPoint3(v)), v, 1e-5F));

        // The affine product matches the full one on affine input.
        Matrix4x4f affine, full = trs;
        // affine starts uninitialised, so this also relies on MultiplyMatrices3x4 setting row 3
        // itself.
        MultiplyMatrices3x4(trs, tr, affine);
        full *= tr;
        CHECK(CompareApproximately(full, affine, 1e-5F));
        CHECK_CLOSE(ComputeUniformScale(MakeTRS(p, kSomeRotation, Vector3f(3, 3, 3))), 3.0F, 1e-6F);
    }

    TEST(TransformPoints_WithStrides_TransformInterleavedDataInPlace)
    {
        struct Vertex
        {
            Vector3f position;
            float u, v;
        };
        Vertex vertices[3] = {{Vector3f(1, 0, 0), 7, 8}, {Vector3f(0, 1, 0), 7, 8}, {Vector3f(0, 0, 1), 7, 8}};
        const Matrix4x4f m = MakeTRS(Vector3f(10, 20, 30), AxisAndAngleToQuaternion(Vector3f::zAxis, kHalfPI), Vector3f(2, 2, 2));
        TransformPoints3x4(m, &vertices[0].position, sizeof(Vertex), &vertices[0].position, sizeof(Vertex), 3);
        // Scale, quarter turn, then translation: (1, 0, 0) becomes (2, 0, 0), then (0, 2, 0), then
        // (10, 22, 30).
        CHECK(CompareApproximately(vertices[0].position, Vector3f(10, 22, 30), 1e-5F));
        CHECK(CompareApproximately(vertices[1].position, Vector3f(8, 20, 30), 1e-5F));
        CHECK(CompareApproximately(vertices[2].position, Vector3f(10, 20, 32), 1e-5F));
        // u and v lie between the positions, so a wrong stride or a write wider than three floats
        // would disturb them.
        for (const Vertex& vertex : vertices)
        {
            CHECK_EQUAL(7.0F, vertex.u);
            CHECK_EQUAL(8.0F, vertex.v);
        }

        // Directions ignore the translation; a count below 1 changes nothing.
        Vector3f directions[2] = {Vector3f(1, 0, 0), Vector3f(0, 0, 1)};
        TransformPoints3x3(m, directions, directions, 2);
        CHECK(CompareApproximately(directions[0], Vector3f(0, 2, 0), 1e-5F));
        CHECK(CompareApproximately(directions[1], Vector3f(0, 0, 2), 1e-5F));
        // One pass of this matrix would move directions[0] from (0, 2, 0) to (6, 20, 30), so an
        // element processed by mistake would be plain to see.
        TransformPoints3x4(m, directions, directions, 0);
        TransformPoints3x4(m, directions, directions, -1);
        CHECK(CompareApproximately(directions[0], Vector3f(0, 2, 0), 1e-5F));
    }

    TEST(MultiplyMatrixArrays_MultiplyElementWise)
    {
        Matrix4x4f a[2], b[2], base, out[2];
        a[0] = MakeTRS(Vector3f(1, 0, 0), kSomeRotation, Vector3f(1, 2, 1));
        a[1] = MakeTRS(Vector3f(0, 1, 0), Conjugate(kSomeRotation), Vector3f(3, 1, 1));
        b[0].SetScale(Vector3f(2, 2, 2));
        b[1].SetTranslate(Vector3f(0, 0, 5));
        base.SetTranslate(Vector3f(-1, -1, -1));

        MultiplyMatrixArray4x4REF(a, b, out, 2);
        for (int i = 0; i < 2; ++i)
        {
            Matrix4x4f expected = a[i];
            expected *= b[i];
            // A tolerance of 0 demands the same values from the array form and operator*=.
            CHECK(CompareApproximately(expected, out[i], 0.0F));
        }
        MultiplyMatrixArrayWithBase4x4REF(&base, a, b, out, 2);
        for (int i = 0; i < 2; ++i)
        {
            Matrix4x4f expected = base;
            expected *= a[i];
            expected *= b[i];
            // (base·a)·b and base·(a·b) are equal in theory but round differently, so a small
            // tolerance is allowed here. The factor order is still checked: b acts first and base
            // last.
            CHECK(CompareApproximately(expected, out[i], 1e-6F));
        }
    }
}
