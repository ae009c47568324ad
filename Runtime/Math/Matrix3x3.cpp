/*
 * Builds 3x3 rotation, scale and basis matrices, multiplies and inverts them, and converts between
 * matrices and Euler angles in radians. The setters overwrite the whole matrix and return it, so
 * calls can be chained. The rotation maths sits in free functions that the members wrap, copying
 * element by element where the array layout differs. Inversion goes through the 4x4 code.
 */
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/EulerAngles.h"
#include "Runtime/Math/Matrix4x4.h"

Matrix3x3f::Matrix3x3f(const Matrix4x4f& other)
{
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = other.Get(row, column);
}

Matrix3x3f& Matrix3x3f::SetIdentity()
{
    *this = identity;
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    const Vector3f* columns[3] = {&x, &y, &z};
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) = (*columns[column])[row];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z)
{
    // For an orthonormal basis this is the inverse of the SetBasis matrix: it takes a vector to
    // its components along x, y and z.
    const Vector3f* rows[3] = {&x, &y, &z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Get(row, column) = (*rows[row])[column];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetScale(const Vector3f& scale)
{
    *this = zero;
    Get(0, 0) = scale.x;
    Get(1, 1) = scale.y;
    Get(2, 2) = scale.z;
    return *this;
}

Matrix3x3f& Matrix3x3f::Scale(const Vector3f& scale)
{
    // Scaling columns means the scale acts on a vector before the matrix's earlier effect does;
    // scaling rows would apply it afterwards.
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            Get(row, column) *= scale[column];
    return *this;
}

Matrix3x3f& Matrix3x3f::SetAxisAngle(const Vector3f& axis, float angle)
{
    GetRotMatrixNormVec(m_Data, axis.GetPtr(), angle);
    return *this;
}

Matrix3x3f& Matrix3x3f::SetFromToRotation(const Vector3f& from, const Vector3f& to)
{
    // fromToRotation writes row by row while m_Data is column by column, so passing m_Data
    // directly would give the transposed, opposite rotation.
    float mtx[3][3];
    fromToRotation(from.GetPtr(), to.GetPtr(), mtx);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            Get(row, column) = mtx[row][column];
    return *this;
}

bool Matrix3x3f::IsIdentity(float threshold) const
{
    for (int i = 0; i < 9; ++i)
    {
        // Written as a negated <= so that a NaN element, for which the comparison is false, counts
        // as not identity.
        if (!(std::fabs(m_Data[i] - identity.m_Data[i]) <= threshold))
            return false;
    }
    return true;
}

float Matrix3x3f::GetDeterminant() const
{
    const Matrix3x3f& m = *this;
    return m(0, 0) * m(1, 1) * m(2, 2) + m(0, 1) * m(1, 2) * m(2, 0) + m(0, 2) * m(1, 0) * m(2, 1)
           - m(1, 1) * m(0, 2) * m(2, 0) - m(0, 1) * m(1, 0) * m(2, 2) - m(0, 0) * m(1, 2) * m(2, 1);
}

Matrix3x3f& Matrix3x3f::Transpose()
{
    std::swap(Get(0, 1), Get(1, 0));
    std::swap(Get(0, 2), Get(2, 0));
    std::swap(Get(1, 2), Get(2, 1));
    return *this;
}

bool Matrix3x3f::Invert()
{
    // Widening adds a last row and column of the identity, so the 4x4 inverse holds the 3x3
    // inverse in its upper-left corner. The inverter copies its input before writing, which lets
    // the same array be input and output.
    Matrix4x4f widened(*this);
    const bool inverted = InvertMatrix4x4_Full(widened.m_Data, widened.m_Data);
    *this = Matrix3x3f(widened);
    return inverted;
}

void Matrix3x3f::InvertTranspose()
{
    // A singular matrix ends as zeros here too, since transposing zeros changes nothing, and the
    // caller gets no failure result.
    Invert();
    Transpose();
}

Matrix3x3f& Matrix3x3f::operator*=(float f)
{
    for (int i = 0; i < 9; ++i)
        m_Data[i] *= f;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix3x3f& other)
{
    // Collected apart because other may be this same matrix, as in m *= m, and its elements are
    // still needed until the last sum.
    Matrix3x3f product;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            product(row, column) = Get(row, 0) * other(0, column) + Get(row, 1) * other(1, column) + Get(row, 2) * other(2, column);
    *this = product;
    return *this;
}

Matrix3x3f& Matrix3x3f::operator*=(const Matrix4x4f& other)
{
    return *this *= Matrix3x3f(other);
}

void GetRotMatrixNormVec(float* out, const float* axis, float angle)
{
    // Rodrigues' formula: cos·I + (1 - cos)·a·aT plus sin times the cross-product matrix of a. For
    // the z axis and a quarter turn, s = 1, c = 0 and t = 1, so out[1] = 1 and out[3] = -1: x goes
    // to y and y to -x.
    const float ax = axis[0], ay = axis[1], az = axis[2];
    const float s = std::sin(angle);
    const float c = std::cos(angle);
    const float t = 1.0F - c;

    // Column-major: entry r + 3c.
    out[0] = ax * ax * t + c;
    out[1] = ax * ay * t + s * az;
    out[2] = ax * az * t - s * ay;
    out[3] = ax * ay * t - s * az;
    out[4] = ay * ay * t + c;
    out[5] = ay * az * t + s * ax;
    out[6] = ax * az * t + s * ay;
    out[7] = ay * az * t - s * ax;
    out[8] = az * az * t + c;
}

void fromToRotation(const float from[3], const float to[3], float mtx[3][3])
{
    const Vector3f f(from);
    const Vector3f t(to);
    const float e = Dot(f, t);

    // Nearly equal directions give a cross product close to zero, which the general case below
    // would divide by, so the identity is used.
    if ((double)e > 0.999999)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = r == c ? 1.0F : 0.0F;
        return;
    }

    if ((double)e < -0.999999)
    {
        // Opposite vectors: a half turn about any axis k perpendicular to f,
        // which for unit f is k·kT - f·fT - n·nT with n = k x f.
        Vector3f n = f.y * f.y + f.z * f.z < 0.000001F ? Cross(f, Vector3f::yAxis) : Cross(f, Vector3f::xAxis);
        // The choice of helper axis keeps this length away from zero. For f = (1, 0, 0) the y axis
        // is used: n = (0, 0, 1), k = (0, 1, 0), and the result is diag(-1, 1, -1).
        n = Normalize(n);
        const Vector3f k = Cross(n, f);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                mtx[r][c] = k[r] * k[c] - f[r] * f[c] - n[r] * n[c];
        return;
    }

    const Vector3f v = Cross(f, t);
    // For unit vectors Dot(v, v) is 1 - e·e, so h equals 1 / (1 + e). Turning x onto y gives e =
    // 0, v = (0, 0, 1) and h = 1, hence mtx[1][0] = 1 and mtx[0][1] = -1.
    const float h = (1.0F - e) / Dot(v, v);
    const float hvx = h * v.x;
    const float hvy = h * v.y;
    const float hvz = h * v.z;
    const float hvxy = hvx * v.y;
    const float hvxz = hvx * v.z;
    const float hvyz = hvy * v.z;

    mtx[0][0] = e + hvx * v.x;
    mtx[0][1] = hvxy - v.z;
    mtx[0][2] = hvxz + v.y;
    mtx[1][0] = hvxy + v.z;
    mtx[1][1] = e + hvy * v.y;
    mtx[1][2] = hvyz - v.x;
    mtx[2][0] = hvxz - v.y;
    mtx[2][1] = hvyz + v.x;
    mtx[2][2] = e + hvz * v.z;
}

void EulerToMatrix(const Vector3f& euler, Matrix3x3f& m)
{
    const float cx = std::cos(euler.x), sx = std::sin(euler.x);
    const float cy = std::cos(euler.y), sy = std::sin(euler.y);
    const float cz = std::cos(euler.z), sz = std::sin(euler.z);

    m(0, 0) = sx * sy * sz + cy * cz;
    m(0, 1) = sx * sy * cz - cy * sz;
    m(0, 2) = cx * sy;
    m(1, 0) = cx * sz;
    m(1, 1) = cx * cz;
    m(1, 2) = -sx;
    m(2, 0) = sx * cy * sz - sy * cz;
    m(2, 1) = sy * sz + sx * cy * cz;
    m(2, 2) = cx * cy;
}

bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler)
{
    bool regular;
    // Element (1, 2) is -sin(x). Inside these limits, about 87.4 degrees either way, cos(x) is
    // large enough for the two atan2 calls, and asin stays within its domain.
    if (m(1, 2) < 0.999F && m(1, 2) > -0.999F)
    {
        euler.x = std::asin(-m(1, 2));
        // Both arguments carry the factor cos(x), which is positive for an asin result, so it
        // cancels and leaves y; the next line does the same for z.
        euler.y = std::atan2(m(0, 2), m(2, 2));
        euler.z = std::atan2(m(1, 0), m(1, 1));
        regular = true;
    }
    else if (m(1, 2) <= -0.999F)
    {
        // X at +90 degrees: only y - z is defined, so z is taken as 0.
        euler.x = kHalfPI;
        euler.y = std::atan2(m(0, 1), m(0, 0));
        euler.z = 0.0F;
        regular = false;
    }
    else
    {
        // X at -90 degrees: the first row holds cos(y + z) and -sin(y + z), so only the sum is
        // defined and y takes it whole.
        euler.x = -kHalfPI;
        euler.y = std::atan2(-m(0, 1), m(0, 0));
        euler.z = 0.0F;
        regular = false;
    }
    euler = WrapEulerAngles(euler);
    return regular;
}

bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m)
{
    const float viewLength = Magnitude(view);
    if (viewLength < Vector3f::epsilon)
    {
        m->SetIdentity();
        return false;
    }
    const Vector3f z = view / viewLength;

    // up need not have unit length or be perpendicular to view, because y is rebuilt from z and x
    // below. With view (0, 0, 2) and up (0, 1, 0), z = (0, 0, 1), x = (1, 0, 0) and y = (0, 1, 0),
    // the identity.
    Vector3f x = Cross(up, z);
    const float xLength = Magnitude(x);
    // This length is |up| times the sine of the angle to view, so an up vector near zero also ends
    // here.
    if (xLength < Vector3f::epsilon)
    {
        m->SetIdentity();
        return false;
    }
    x /= xLength;

    const Vector3f y = Cross(z, x);
    if (!CompareApproximately(SqrMagnitude(y), 1.0F))
        return false;

    m->SetBasis(x, y, z);
    return true;
}

void OrthoNormalize(Matrix3x3f& m)
{
    // GetColumn returns copies, so the adjusted vectors have to be written back with SetBasis.
    Vector3f x = m.GetColumn(0);
    Vector3f y = m.GetColumn(1);
    Vector3f z = m.GetColumn(2);
    OrthoNormalize(&x, &y, &z);
    m.SetBasis(x, y, z);
}
