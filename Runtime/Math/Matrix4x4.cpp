/*
 * Builds affine and projection matrices, multiplies, inverts and classifies them, and applies them
 * to strided arrays of points. Elements lie column by column and act on column vectors, so Scale
 * and Translate multiply on the right and take effect before what the matrix already did. There
 * are two inverters: a general elimination, and a shorter one for matrices whose last row is 0 0 0
 * 1. Both write zeros and return false when they give up. The REF functions are plain scalar
 * products that build each result in a temporary.
 */
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Matrix4x4Vectorised.h"
#include "Runtime/Math/Quaternion.h"
#include <cstring>

Matrix4x4f::Matrix4x4f(const float data[16])
{
    // The sixteen floats must already be in column order, since they are copied without
    // rearranging.
    std::memcpy(m_Data, data, sizeof(m_Data));
}

Matrix4x4f::Matrix4x4f(const Matrix3x3f& other)
{
    *this = other;
}

Matrix4x4f& Matrix4x4f::operator=(const Matrix3x3f& other)
{
    for (int column = 0; column < 3; ++column)
    {
        for (int row = 0; row < 3; ++row)
            Get(row, column) = other.Get(row, column);
        // Clearing the last row and column and setting the corner to 1 makes the result a pure
        // linear transform: an earlier translation or projection is lost.
        Get(3, column) = 0.0F;
    }
    Get(0, 3) = 0.0F;
    Get(1, 3) = 0.0F;
    Get(2, 3) = 0.0F;
    Get(3, 3) = 1.0F;
    return *this;
}

bool Matrix4x4f::PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const
{
    const Vector4f p = MultiplyVector4(Vector4f(v, 1.0F));
    // A point with w exactly 0 has no finite image, and out is then left as it was. A negative w,
    // as for a point behind a perspective camera, is still divided and returns true.
    if (p.w == 0.0F)
        return false;
    out = Vector3f(p.x / p.w, p.y / p.w, p.z / p.w);
    return true;
}

Matrix4x4f Matrix4x4f::CreateIdentity()
{
    return identity;
}

Matrix4x4f& Matrix4x4f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix4x4f& Matrix4x4f::Copy(const Matrix4x4f& other)
{
    std::memcpy(m_Data, other.m_Data, sizeof(m_Data));
    return *this;
}

bool Matrix4x4f::IsIdentity(float threshold) const
{
    for (int i = 0; i < 16; ++i)
    {
        // The negated <= also rejects NaN, which would slip through a test for a difference
        // greater than threshold.
        if (!(std::fabs(m_Data[i] - identity.m_Data[i]) <= threshold))
            return false;
    }
    return true;
}

float Matrix4x4f::GetDeterminant() const
{
    // Doubles hold the product of two floats exactly, so the 2x2 minors lose little when nearly
    // equal terms cancel. Rounding to float happens once, at the return.
    double a[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            a[row][column] = Get(row, column);

    // Expansion along the first two rows: 2x2 minors of rows 0-1 times the
    // complementary minors of rows 2-3 give all 24 four-entry products.
    const double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const double c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const double c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const double c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const double c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const double c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const double c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    // Each s pairs with the c built from the two columns it leaves out: s1 uses columns 0 and 2,
    // c4 uses 1 and 3. The signs follow the column order; for the identity only s0·c5 = 1 remains.
    return (float)(s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0);
}

Matrix4x4f& Matrix4x4f::Transpose()
{
    // Only pairs above the diagonal are visited; a full pass over the columns would swap each pair
    // twice and restore the matrix.
    for (int row = 0; row < 4; ++row)
        for (int column = row + 1; column < 4; ++column)
            std::swap(Get(row, column), Get(column, row));
    return *this;
}

Matrix4x4f& Matrix4x4f::operator*=(const Matrix4x4f& other)
{
    // This matrix is both left operand and result, so MultiplyMatrices4x4 has to accept that
    // overlap.
    MultiplyMatrices4x4(this, &other, this);
    return *this;
}

// Goes through assignment from a 3x3 matrix, so the translation is reset to zero as well.
Matrix4x4f& Matrix4x4f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    *this = Matrix3x3f().SetBasis(x, y, z);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    *this = Matrix3x3f().SetBasisTransposed(x, y, z);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    // Must come before the position is stored, because it clears the last column.
    SetBasis(x, y, z);
    Get(0, 3) = position.x;
    Get(1, 3) = position.y;
    Get(2, 3) = position.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetScale(const Vector3f& scale)
{
    *this = identity;
    Get(0, 0) = scale.x;
    Get(1, 1) = scale.y;
    Get(2, 2) = scale.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Scale(const Vector3f& scale)
{
    // Row 3 is scaled too, so this is M·diag(x, y, z, 1) even for a projection matrix. Column 3 is
    // left alone, so an existing translation is not scaled.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 4; ++row)
            Get(row, column) *= scale[column];
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTranslate(const Vector3f& translation)
{
    *this = identity;
    Get(0, 3) = translation.x;
    Get(1, 3) = translation.y;
    Get(2, 3) = translation.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::Translate(const Vector3f& translation)
{
    // The offset is measured along the matrix's own axes: with an x scale of 2 and an x position
    // of 5, translating by 3 gives 2·3 + 5 = 11. A row reads only its own old column 3 entry, so
    // the update works in place.
    for (int row = 0; row < 4; ++row)
        Get(row, 3) = Get(row, 0) * translation.x + Get(row, 1) * translation.y + Get(row, 2) * translation.z + Get(row, 3);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    *this = Matrix3x3f().SetFromToRotation(from, to);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTR(const Vector3f& position, const Quaternionf& rotation)
{
    QuaternionToMatrix(rotation, *this);
    Get(0, 3) = position.x;
    Get(1, 3) = position.y;
    Get(2, 3) = position.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    QuaternionToMatrix(rotation, *this);
    // Scaling the rotation's columns gives T·R·S: scale first, then rotate, then move. With no
    // rotation, scale (2, 1, 1) and position (5, 0, 0), the point (1, 0, 0) lands on x = 7. The
    // position is stored afterwards and is not scaled.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) *= scale[column];
    Get(0, 3) = position.x;
    Get(1, 3) = position.y;
    Get(2, 3) = position.z;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetTRInverse(const Vector3f& position, const Quaternionf& rotation)
{
    // The inverse of T·R is R^-1·T^-1, and Translate supplies the right-hand factor. The conjugate
    // equals the inverse rotation only for a unit quaternion.
    QuaternionToMatrix(Conjugate(rotation), *this);
    Translate(-position);
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float fovy, float aspect, float zNear, float zFar)
{
    // fovy is the full vertical angle in degrees, turned into half of it in radians: 90 becomes
    // pi/4 and a cotangent of 1.
    const float halfAngle = fovy * 0.5F / 360.0F * 2.0F * kPI;
    const float cotangent = std::cos(halfAngle) / std::sin(halfAngle);
    const float deltaZ = zNear - zFar;

    std::memset(m_Data, 0, sizeof(m_Data));
    Get(0, 0) = cotangent / aspect;
    Get(1, 1) = cotangent;
    // Maps z = -zNear to -1 and z = -zFar to 1 after the divide by w = -z. With zNear 1 and zFar 3
    // the two entries are -2 and -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3. Equal planes
    // would make deltaZ zero.
    Get(2, 2) = (zFar + zNear) / deltaZ;
    Get(2, 3) = 2.0F * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar)
{
    // This overload takes top before bottom while SetFrustum takes bottom first, so the two are
    // exchanged in the call.
    return SetFrustum(left, right, bottom, top, zNear, zFar);
}

Matrix4x4f& Matrix4x4f::SetPerspectiveCotan(float cotangent, float zNear, float zFar)
{
    const float deltaZ = zNear - zFar;

    std::memset(m_Data, 0, sizeof(m_Data));
    // The same cotangent on both axes means an aspect ratio of 1; the depth entries match the
    // field-of-view form.
    Get(0, 0) = cotangent;
    Get(1, 1) = cotangent;
    Get(2, 2) = (zFar + zNear) / deltaZ;
    Get(2, 3) = 2.0F * zNear * zFar / deltaZ;
    Get(3, 2) = -1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar)
{
    const float width = right - left;
    const float height = top - bottom;
    const float depth = zFar - zNear;

    std::memset(m_Data, 0, sizeof(m_Data));
    Get(0, 0) = 2.0F * zNear / width;
    // The off-centre terms sit in column 2 so that they grow with distance and survive the divide
    // by -z. For left -1, right 3 and zNear 1 both x entries are 0.5: at z = -1, x = 3 gives 1.5 -
    // 0.5 = 1 and x = -1 gives -1.
    Get(0, 2) = (right + left) / width;
    Get(1, 1) = 2.0F * zNear / height;
    Get(1, 2) = (top + bottom) / height;
    Get(2, 2) = -(zFar + zNear) / depth;
    Get(2, 3) = -(2.0F * zFar * zNear) / depth;
    Get(3, 2) = -1.0F;
    return *this;
}

Matrix4x4f& Matrix4x4f::SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar)
{
    const float width = right - left;
    const float height = top - bottom;
    const float depth = zFar - zNear;

    std::memset(m_Data, 0, sizeof(m_Data));
    Get(0, 0) = 2.0F / width;
    // The offset is in column 3 because w stays 1 and nothing is divided by depth. For left 0 and
    // right 10 the entries are 0.2 and -1, so x runs from -1 to 1.
    Get(0, 3) = -(right + left) / width;
    Get(1, 1) = 2.0F / height;
    Get(1, 3) = -(top + bottom) / height;
    Get(2, 2) = -2.0F / depth;
    Get(2, 3) = -(zFar + zNear) / depth;
    Get(3, 3) = 1.0F;
    return *this;
}

namespace
{
// One row of the Gauss-Jordan work array: the matrix row, then the identity row.
typedef float EliminationRow[8];

// Exchanges the row pointers and leaves the rows in place. Equal magnitudes do not swap.
void SwapRowsIfLarger(EliminationRow*& upper, EliminationRow*& lower, int column)
{
    if (std::fabs((*lower)[column]) > std::fabs((*upper)[column]))
        std::swap(upper, lower);
}

// row -= pivotRow * factor in columns [first, 4), and in the identity half
// only where the pivot row is non-zero.
void EliminateBelow(EliminationRow& row, const EliminationRow& pivotRow, float factor, int first)
{
    // Columns before first are not cleared in memory; they keep stale values that the later steps
    // do not read.
    for (int k = first; k < 4; ++k)
        row[k] -= factor * pivotRow[k];
    for (int k = 4; k < 8; ++k)
    {
        if (pivotRow[k] != 0.0F)
            row[k] -= factor * pivotRow[k];
    }
}
} // namespace

bool InvertMatrix4x4_Full(const float* in, float* out)
{
    // The input is copied here in full before out is written, so in and out may be the same array.
    EliminationRow work[4];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            work[row][column] = in[row + column * 4];
            work[row][column + 4] = row == column ? 1.0F : 0.0F;
        }
    }
    EliminationRow* r0 = &work[0];
    EliminationRow* r1 = &work[1];
    EliminationRow* r2 = &work[2];
    EliminationRow* r3 = &work[3];

    bool inverted = false;
    // Runs once; the loop exists so that a break at a zero pivot skips to the failure path below.
    do
    {
        // Comparing from the bottom up carries the largest magnitude in column 0 to r0: 1, 4, 2, 3
        // becomes 1, 4, 3, 2 and then 4, 1, 3, 2. The row factors then stay at magnitude 1 or
        // less, which limits rounding growth.
        SwapRowsIfLarger(r2, r3, 0);
        SwapRowsIfLarger(r1, r2, 0);
        SwapRowsIfLarger(r0, r1, 0);
        // The largest entry being zero means the whole column is zero and the matrix is singular.
        // The test is exact, so a nearly singular matrix is still inverted, with large entries.
        if ((*r0)[0] == 0.0F)
            break;
        {
            const float m1 = (*r1)[0] / (*r0)[0];
            const float m2 = (*r2)[0] / (*r0)[0];
            const float m3 = (*r3)[0] / (*r0)[0];
            EliminateBelow(*r1, *r0, m1, 1);
            EliminateBelow(*r2, *r0, m2, 1);
            EliminateBelow(*r3, *r0, m3, 1);
        }

        // r0 is settled from here on; only the three rows below compete for the second pivot.
        SwapRowsIfLarger(r2, r3, 1);
        SwapRowsIfLarger(r1, r2, 1);
        if ((*r1)[1] == 0.0F)
            break;
        {
            const float m2 = (*r2)[1] / (*r1)[1];
            const float m3 = (*r3)[1] / (*r1)[1];
            EliminateBelow(*r2, *r1, m2, 2);
            EliminateBelow(*r3, *r1, m3, 2);
        }

        SwapRowsIfLarger(r2, r3, 2);
        if ((*r2)[2] == 0.0F)
            break;
        {
            const float m3 = (*r3)[2] / (*r2)[2];
            for (int k = 3; k < 8; ++k)
                (*r3)[k] -= m3 * (*r2)[k];
        }

        // No row is left to swap with, so a zero here ends the attempt.
        if ((*r3)[3] == 0.0F)
            break;

        // Back substitution on the identity half.
        float s = 1.0F / (*r3)[3];
        for (int k = 4; k < 8; ++k)
            (*r3)[k] *= s;

        // r3 is final now, so it can remove column 3 from the rows above. r2 has no other term
        // left and is divided by its pivot in the same pass.
        float m2 = (*r2)[3];
        s = 1.0F / (*r2)[2];
        for (int k = 4; k < 8; ++k)
            (*r2)[k] = s * ((*r2)[k] - (*r3)[k] * m2);
        // r1 and r0 are not divided yet: they still hold terms in columns 2 and 1 that must be
        // removed with the finished rows first.
        float m1 = (*r1)[3];
        for (int k = 4; k < 8; ++k)
            (*r1)[k] -= (*r3)[k] * m1;
        float m0 = (*r0)[3];
        for (int k = 4; k < 8; ++k)
            (*r0)[k] -= (*r3)[k] * m0;

        // With r2 final, column 2 is removed next. This completes r1, which then clears the last
        // term from r0.
        m1 = (*r1)[2];
        s = 1.0F / (*r1)[1];
        for (int k = 4; k < 8; ++k)
            (*r1)[k] = s * ((*r1)[k] - (*r2)[k] * m1);
        m0 = (*r0)[2];
        for (int k = 4; k < 8; ++k)
            (*r0)[k] -= (*r2)[k] * m0;

        m0 = (*r0)[1];
        s = 1.0F / (*r0)[0];
        for (int k = 4; k < 8; ++k)
            (*r0)[k] = s * ((*r0)[k] - (*r1)[k] * m0);

        inverted = true;
    } while (false);

    if (!inverted)
    {
        std::memset(out, 0, 16 * sizeof(float));
        return false;
    }

    // Row i of the inverse is wherever r[i] points after the swaps; reading work[] in storage
    // order would return the rows shuffled.
    const EliminationRow* rows[4] = {r0, r1, r2, r3};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            out[row + column * 4] = (*rows[row])[column + 4];
    return true;
}

bool InvertMatrix4x4_General3D(const float* inData, float* out)
{
    // A copy, so that out may be the same array as in.
    float in[16];
    std::memcpy(in, inData, sizeof(in));
// Both macros index column by column, row first, and are undefined again at the end of the
// function.
#define IN(r, c) in[(r) + (c) * 4]
#define OUT(r, c) out[(r) + (c) * 4]

    // Accumulating the signs apart keeps the cancellation to one final addition.
    const float products[6] = {
        IN(0, 0) * IN(1, 1) * IN(2, 2), IN(1, 0) * IN(2, 1) * IN(0, 2), IN(2, 0) * IN(0, 1) * IN(1, 2),
        -IN(2, 0) * IN(1, 1) * IN(0, 2), -IN(1, 0) * IN(0, 1) * IN(2, 2), -IN(0, 0) * IN(2, 1) * IN(1, 2)};
    // The six products are the terms of the upper 3x3 determinant. The last input row is not read,
    // so the result is an inverse only when that row is 0 0 0 1.
    float positive = 0.0F;
    float negative = 0.0F;
    for (float product : products)
    {
        if (product >= 0.0F)
            positive += product;
        else
            negative += product;
    }
    const float det = positive + negative;

    const float detSquared = det * det;
    // Rejects determinants of magnitude below about 3.2e-13. A uniform scale of 1e-4 has
    // determinant 1e-12 and passes, while 1e-5 has 1e-15 and is treated as singular.
    if ((double)detSquared < 1e-25)
    {
        std::memset(out, 0, 16 * sizeof(float));
        return false;
    }

    // These nine entries are the transposed cofactors over the determinant, which is why OUT(0, 1)
    // is built from IN(0, 1) and not from IN(1, 0).
    OUT(0, 0) = (IN(1, 1) * IN(2, 2) - IN(2, 1) * IN(1, 2)) / det;
    OUT(0, 1) = -(IN(0, 1) * IN(2, 2) - IN(2, 1) * IN(0, 2)) / det;
    OUT(0, 2) = (IN(0, 1) * IN(1, 2) - IN(1, 1) * IN(0, 2)) / det;
    OUT(1, 0) = -(IN(1, 0) * IN(2, 2) - IN(2, 0) * IN(1, 2)) / det;
    OUT(1, 1) = (IN(0, 0) * IN(2, 2) - IN(2, 0) * IN(0, 2)) / det;
    OUT(1, 2) = -(IN(0, 0) * IN(1, 2) - IN(1, 0) * IN(0, 2)) / det;
    OUT(2, 0) = (IN(1, 0) * IN(2, 1) - IN(2, 0) * IN(1, 1)) / det;
    OUT(2, 1) = -(IN(0, 0) * IN(2, 1) - IN(2, 0) * IN(0, 1)) / det;
    OUT(2, 2) = (IN(0, 0) * IN(1, 1) - IN(1, 0) * IN(0, 1)) / det;

    // The inverse translation is -(R^-1·t), so the nine entries above must be finished first. For
    // a scale of 2 and a position of 6 on x, it is -(0.5·6) = -3.
    for (int row = 0; row < 3; ++row)
        OUT(row, 3) = -(OUT(row, 0) * IN(0, 3) + OUT(row, 1) * IN(1, 3) + OUT(row, 2) * IN(2, 3));

    OUT(3, 0) = 0.0F;
    OUT(3, 1) = 0.0F;
    OUT(3, 2) = 0.0F;
    OUT(3, 3) = 1.0F;
#undef IN
#undef OUT
    return true;
}

void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out)
{
    // The temporary lets out be the same matrix as a or b. The last rows of a and b are taken to
    // be 0 0 0 1 and are not read, so a projection matrix would lose its projective part here.
    Matrix4x4f product;
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            product(row, column) = a(row, 0) * b(0, column) + a(row, 1) * b(1, column) + a(row, 2) * b(2, column);
        product(row, 3) = a(row, 0) * b(0, 3) + a(row, 1) * b(1, 3) + a(row, 2) * b(2, 3) + a(row, 3);
    }
    product(3, 0) = 0.0F;
    product(3, 1) = 0.0F;
    product(3, 2) = 0.0F;
    product(3, 3) = 1.0F;
    out = product;
}

TransformType ComputeTransformType(const Matrix4x4f& m, float epsilon)
{
    // Lengths carry no sign, so a mirrored matrix with unit axes is classed as having no scale.
    const float sx = Magnitude(m.GetAxisX());
    const float sy = Magnitude(m.GetAxisY());
    const float sz = Magnitude(m.GetAxisZ());
    const float lo = std::min(sx, std::min(sy, sz));
    const float hi = std::max(sx, std::max(sy, sz));

    const double e = epsilon;
    if (1.0 - e > (double)lo || (double)hi > 1.0 + e)
    {
        // Keeps the ratio below from dividing by zero; a matrix of all zeros is therefore classed
        // as non-uniform.
        if (lo == 0.0F)
            return kTransformNonUniformScale;
        // The ratio makes the tolerance relative to the size of the scale: axes of length 2, 2, 2
        // give 1 and are uniform, while 1, 1, 2 give 2 and are not.
        const float ratio = hi / lo;
        return 1.0 + e > (double)ratio ? kTransformUniformScale : kTransformNonUniformScale;
    }
    return kTransformNoScale;
}

float ComputeUniformScale(const Matrix4x4f& m)
{
    // Reads one axis only, so the value describes the whole matrix only when its scale is uniform.
    return Magnitude(m.GetAxisX());
}

bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!CompareApproximately(a.m_Data[i], b.m_Data[i], epsilon))
            return false;
    }
    return true;
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count)
{
    // Taking just the 3x3 part drops the translation, which suits directions rather than
    // positions.
    const Matrix3x3f rotation(m);
    const char* source = reinterpret_cast<const char*>(in);
    char* destination = reinterpret_cast<char*>(out);
    // The strides are in bytes, so vectors embedded in larger vertex records can be walked. A
    // count of zero or less does nothing.
    for (int i = 0; i < count; ++i, source += inStride, destination += outStride)
    {
        // The point is copied before the result is stored, so in and out may be the same array
        // with the same stride.
        const Vector3f point = *reinterpret_cast<const Vector3f*>(source);
        *reinterpret_cast<Vector3f*>(destination) = rotation.MultiplyVector3(point);
    }
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count)
{
    const char* source = reinterpret_cast<const char*>(in);
    char* destination = reinterpret_cast<char*>(out);
    // The same walk as in TransformPoints3x3, but with the full matrix in place of its 3x3 part.
    for (int i = 0; i < count; ++i, source += inStride, destination += outStride)
    {
        const Vector3f point = *reinterpret_cast<const Vector3f*>(source);
        *reinterpret_cast<Vector3f*>(destination) = m.MultiplyPoint3(point);
    }
}

void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    // Tightly packed arrays are the strided case with a step of one Vector3f.
    TransformPoints3x3(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count)
{
    TransformPoints3x4(m, in, sizeof(Vector3f), out, sizeof(Vector3f), count);
}

void TransposeMatrix4x4REF(const Matrix4x4f* src, Matrix4x4f* dst)
{
    // Copy uses memcpy, which must not be given overlapping memory, so an in-place call goes
    // straight to the transpose.
    if (src != dst)
        dst->Copy(*src);
    dst->Transpose();
}

void MultiplyMatrices4x4REF(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* res)
{
    // res may be lhs or rhs: their elements are read until the last sum, and only then is the
    // product stored. The order of the sums matters because float addition is not associative and
    // another order could change the last bits.
    Matrix4x4f product;
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            // Summed k = 0..3 in order, as the vectorised form does.
            product(row, column) = (*lhs)(row, 0) * (*rhs)(0, column) + (*lhs)(row, 1) * (*rhs)(1, column)
                                   + (*lhs)(row, 2) * (*rhs)(2, column) + (*lhs)(row, 3) * (*rhs)(3, column);
        }
    }
    *res = product;
}

void MultiplyMatrixArray4x4REF(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* res, int count)
{
    // res may be the same array as a or b, since pair i is read in full before res[i] is written.
    // An array shifted by one element would overwrite input that is still to come.
    for (int i = 0; i < count; ++i)
        MultiplyMatrices4x4REF(&a[i], &b[i], &res[i]);
}

void MultiplyMatrixArrayWithBase4x4REF(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* res, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Computes (base·a)·b, so a point meets b first and base last. base is read again on each
        // pass and must not lie inside res, or later products would use the overwritten value.
        Matrix4x4f baseTimesA;
        MultiplyMatrices4x4REF(base, &a[i], &baseTimesA);
        MultiplyMatrices4x4REF(&baseTimesA, &b[i], &res[i]);
    }
}
