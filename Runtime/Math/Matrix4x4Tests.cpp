/*
 * Holds the four-wide product and transpose to bit-equality with the reference forms, first on
 * small integers, then on 200 pseudo-random pairs, with results also written over their operands.
 * One rotation is followed through quaternion, 3x3 matrix, axis and angle, and inverse. The
 * remaining tests cover the identity check, Copy and widening a 3x3 to a 4x4. Arrays passed as
 * data are in memory order, so four consecutive values form a column.
 */
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Matrix4x4Vectorised.h"
#include "Runtime/Math/Quaternion.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdint>
#include <cstring>
#include <string>

namespace
{
// Deterministic floats of mixed signs and magnitudes, denormal-free.
class MatrixValueSource
{
public:
    // Zero is a fixed point of the xorshift in Next: shifting and xoring 0 gives 0 again. Seed 0
    // therefore becomes 1.
    explicit MatrixValueSource(uint32_t seed) : m_State(seed ? seed : 1u) {}

    // Takes one xorshift step and splits the word: the low 24 bits give the fraction, the top byte
    // the power of ten, bit 31 the sign. Bit 31 belongs to the top byte too, so sign and exponent
    // are not independent. A top byte of 7 gives 7 % 13 - 6 = 1, so a fraction of 0.5 yields 5.
    float Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 17;
        m_State ^= m_State << 5;
        // A 24-bit integer fits a float exactly, so dividing by 2^24 rounds nothing and 1 is not
        // reached.
        const float unit = (float)(m_State & 0xffffffu) / 16777216.0F; // [0, 1)
        const int exponent = (int)((m_State >> 24) % 13) - 6;           // 1e-6 .. 1e6
        const float magnitude = unit * std::pow(10.0F, (float)exponent);
        return (m_State & 0x80000000u) ? -magnitude : magnitude;
    }

    // Advances the shared state 16 times, so an added or reordered call changes the values that
    // later matrices get.
    Matrix4x4f NextMatrix()
    {
        Matrix4x4f m;
        for (float& f : m.m_Data)
            f = Next();
        return m;
    }

private:
    uint32_t m_State;
};
} // namespace

SUITE(Matrix4x4fTests)
{
    TEST(MiscMatrixTests)
    {
        // a holds 0..15 and b 15..0, so the products and their sums are small whole numbers that a
        // float holds exactly.
        Matrix4x4f a, b;
        for (int i = 0; i < 16; ++i)
        {
            a.m_Data[i] = (float)i;
            b.m_Data[i] = (float)(15 - i);
        }
        Matrix4x4f c, d;
        MultiplyMatrices4x4REF(&a, &b, &c);
        MultiplyMatrices4x4Vectorised(&a, &b, &d);
        CHECK_EQUAL(0, std::memcmp(c.m_Data, d.m_Data, sizeof(c.m_Data)));
        // Element (0, 0) of A·B: row 0 of A is (0, 4, 8, 12), column 0 of B is (15, 14, 13, 12).
        CHECK_EQUAL(4.0F * 14.0F + 8.0F * 13.0F + 12.0F * 12.0F, c.Get(0, 0));

        TransposeMatrix4x4REF(&a, &c);
        TransposeMatrix4x4Vectorised(&a, &d);
        CHECK_EQUAL(0, std::memcmp(c.m_Data, d.m_Data, sizeof(c.m_Data)));
        // Entry 1 of a is row 1, column 0, so the transpose has 1 at (0, 1); an untransposed copy
        // would have 4 there.
        CHECK_EQUAL(1.0F, c.Get(0, 1));

        // A right-handed quarter turn about Y sends (x, y, z) to (z, y, -x), hence (2, 5, 2) to
        // (2, 5, -2). The quaternion and the matrix made from it have to agree.
        Quaternionf q = AxisAndAngleToQuaternion(Vector3f::yAxis, kPI / 2.0F);
        Matrix3x3f m3;
        QuaternionToMatrix(q, m3);
        CHECK_EQUAL(true, CompareApproximately(RotateVectorByQuaternion(q, Vector3f(2, 5, 2)), Vector3f(2, 5, -2)));
        CHECK_EQUAL(true, CompareApproximately(m3.MultiplyVector3(Vector3f(2, 5, 2)), Vector3f(2, 5, -2)));

        Quaternionf q2;
        MatrixToQuaternion(m3, q2);
        CHECK_EQUAL(true, CompareApproximately(q2, q));

        Vector3f axis;
        float angle;
        QuaternionToAxisAndAngle(q2, &axis, &angle);
        CHECK_EQUAL(true, CompareApproximately(Vector3f::yAxis, axis));
        CHECK_CLOSE(1.5707964F, angle, 1e-6F);

        // The conjugate of a unit quaternion is the inverse rotation, so it must match the
        // inverted matrix. From here q, m3 and q2 hold the reverse turn, which is why the checks
        // start at (2, 5, -2) and come back to (2, 5, 2).
        q = Conjugate(q);
        CHECK(m3.Invert());
        MatrixToQuaternion(m3, q2);
        CHECK_EQUAL(true, CompareApproximately(q2, q));
        CHECK_EQUAL(true, CompareApproximately(RotateVectorByQuaternion(q, Vector3f(2, 5, -2)), Vector3f(2, 5, 2)));
        CHECK_EQUAL(true, CompareApproximately(RotateVectorByQuaternion(q2, Vector3f(2, 5, -2)), Vector3f(2, 5, 2)));
        CHECK_EQUAL(true, CompareApproximately(m3.MultiplyVector3(Vector3f(2, 5, -2)), Vector3f(2, 5, 2)));
    }

    // Rounding differs unless both forms sum the same products in the same order.
    TEST(MultiplyMatrices4x4Vectorised_OnRandomMatrices_IsBitIdenticalToReference)
    {
        MatrixValueSource source(12345u);
        for (int i = 0; i < 200; ++i)
        {
            const Matrix4x4f a = source.NextMatrix();
            const Matrix4x4f b = source.NextMatrix();
            Matrix4x4f reference, vectorised;
            MultiplyMatrices4x4REF(&a, &b, &reference);
            MultiplyMatrices4x4Vectorised(&a, &b, &vectorised);
            CHECK_EQUAL(0, std::memcmp(reference.m_Data, vectorised.m_Data, sizeof(reference.m_Data)));

            // Writing into either operand gives the same product.
            Matrix4x4f intoLhs = a, intoRhs = b;
            MultiplyMatrices4x4Vectorised(&intoLhs, &b, &intoLhs);
            MultiplyMatrices4x4Vectorised(&a, &intoRhs, &intoRhs);
            CHECK_EQUAL(0, std::memcmp(reference.m_Data, intoLhs.m_Data, sizeof(reference.m_Data)));
            CHECK_EQUAL(0, std::memcmp(reference.m_Data, intoRhs.m_Data, sizeof(reference.m_Data)));
            // Storing each element as soon as it is summed would overwrite left-operand entries
            // that later sums still need, so the reference form has to hold back its writes.
            Matrix4x4f refIntoLhs = a;
            MultiplyMatrices4x4REF(&refIntoLhs, &b, &refIntoLhs);
            CHECK_EQUAL(0, std::memcmp(reference.m_Data, refIntoLhs.m_Data, sizeof(reference.m_Data)));

            Matrix4x4f product = a;
            product *= b;
            CHECK_EQUAL(0, std::memcmp(reference.m_Data, product.m_Data, sizeof(reference.m_Data)));

            Matrix4x4f transposedReference, transposedVectorised;
            TransposeMatrix4x4REF(&a, &transposedReference);
            TransposeMatrix4x4Vectorised(&a, &transposedVectorised);
            CHECK_EQUAL(0, std::memcmp(transposedReference.m_Data, transposedVectorised.m_Data, sizeof(a.m_Data)));
            Matrix4x4f inPlace = a;
            TransposeMatrix4x4Vectorised(&inPlace, &inPlace);
            CHECK_EQUAL(0, std::memcmp(transposedReference.m_Data, inPlace.m_Data, sizeof(a.m_Data)));
        }
    }

    TEST(IsIdentity_GivenIdentityMatrix_ReturnsTrue)
    {
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        const Matrix4x4f identityMatrix(identity);
        CHECK(identityMatrix.IsIdentity(Vector3f::epsilon));
        // Within the tolerance counts, just past it does not.
        Matrix4x4f nearIdentity(identity);
        nearIdentity.Get(2, 3) = 0.000009F;
        CHECK(nearIdentity.IsIdentity(Vector3f::epsilon));
        nearIdentity.Get(2, 3) = 0.000011F;
        CHECK(!nearIdentity.IsIdentity(Vector3f::epsilon));
    }

    TEST(IsIdentity_GivenNotIdentityMatrix_ReturnsFalse)
    {
        struct Case
        {
            const char* name;
            float data[16];
        };
        // Several of these would pass a partial check: the determinant-one case has 2·0.5 = 1, the
        // 1, 1, 1, 0 diagonal is wrong in its last element alone, and the extra 1 in entry 3 sits
        // beside a correct diagonal.
        const Case cases[] = {
            {"zero", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
            {"all ones", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
            {"counter-diagonal ones", {0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0}},
            {"main diagonal 1, 1, 1, 0", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
            {"determinant one", {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5F}},
            {"identity plus a counter-diagonal element", {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
            {"permutation", {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0}},
            {"main diagonal not ones", {0.42F, 0, 0, 0, 0, 0.42F, 0, 0, 0, 0, 0.42F, 0, 0, 0, 0, 0.42F}},
            {"negative identity", {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1}},
        };
        for (const Case& c : cases)
        {
            const Matrix4x4f matrix(c.data);
            const std::string name(c.name);
            CHECK_EQUAL(name + " is not the identity", name + (matrix.IsIdentity(Vector3f::epsilon) ? " is the identity" : " is not the identity"));
        }
    }

    TEST(Copy_GivenValidMatrix_CreatesCopy)
    {
        // source and target differ at each of the 16 positions, so an element that Copy skipped
        // would show.
        const float source[16] = {-1, -2, -3, -4, 0.1F, 0.2F, 0.3F, 0.4F, 1, 2, 3, 4, 100.001F, 200.002F, 300.003F, 400.004F};
        const float target[16] = {0.1F, 0.2F, 0.3F, 0.4F, -1, -2, -3, -4, 100.001F, 200.002F, 300.003F, 400.004F, 1, 2, 3, 4};
        const Matrix4x4f src(source);
        Matrix4x4f dst(target);
        const Matrix4x4f copy = dst.Copy(src);
        CHECK_ARRAY_EQUAL(source, src.m_Data, 16);
        CHECK_ARRAY_EQUAL(source, dst.m_Data, 16);
        CHECK_ARRAY_EQUAL(source, copy.m_Data, 16);
    }

    TEST(AssignmentOperator_AssignsMatrix3x3ToMatrix4x4)
    {
        Matrix3x3f m3;
        const float values[9] = {-1, -2, -3, 0.1F, 0.2F, 0.3F, 1, 2, 3};
        std::memcpy(m3.m_Data, values, sizeof(values));
        const Matrix4x4f m4(m3);
        const float expected[16] = {-1, -2, -3, 0, 0.1F, 0.2F, 0.3F, 0, 1, 2, 3, 0, 0, 0, 0, 1};
        CHECK_ARRAY_EQUAL(expected, m4.m_Data, 16);

        // Assignment overwrites every element, the fourth column included.
        Matrix4x4f assigned(values[0], 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9);
        // 9 does not occur in expected, so an element the assignment left alone would be caught;
        // entry 0 alone already has its final value.
        assigned = m3;
        CHECK_ARRAY_EQUAL(expected, assigned.m_Data, 16);
    }
}
