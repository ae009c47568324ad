#pragma once
// 3x3 float matrix, column-major: element (row r, column c) is entry r + 3c.
// Acts on column vectors: p' = M·p.
#include "Runtime/Math/Vector3.h"

class Matrix4x4f;

class Matrix3x3f
{
public:
    float m_Data[9];

    // Uninitialised, like a plain float array.
    Matrix3x3f() {}
    // Arguments in reading order, row by row.
    constexpr Matrix3x3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
        : m_Data{m00, m10, m20, m01, m11, m21, m02, m12, m22}
    {
    }
    // The upper-left 3x3.
    explicit Matrix3x3f(const Matrix4x4f& other);

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 3]; }
    float& operator()(int row, int column) { return Get(row, column); }
    const float& operator()(int row, int column) const { return Get(row, column); }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetColumn(int column) const { return Vector3f(Get(0, column), Get(1, column), Get(2, column)); }

    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[3] * v.y + m_Data[6] * v.z,
                        m_Data[1] * v.x + m_Data[4] * v.y + m_Data[7] * v.z,
                        m_Data[2] * v.x + m_Data[5] * v.y + m_Data[8] * v.z);
    }
    Vector3f MultiplyPoint3(const Vector3f& v) const { return MultiplyVector3(v); }
    Vector3f MultiplyVector3Transpose(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[1] * v.y + m_Data[2] * v.z,
                        m_Data[3] * v.x + m_Data[4] * v.y + m_Data[5] * v.z,
                        m_Data[6] * v.x + m_Data[7] * v.y + m_Data[8] * v.z);
    }

    Matrix3x3f& SetIdentity();
    // Columns x, y, z.
    Matrix3x3f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Rows x, y, z.
    Matrix3x3f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix3x3f& SetScale(const Vector3f& scale);
    // M <- M·diag(scale): column c multiplied by scale[c].
    Matrix3x3f& Scale(const Vector3f& scale);
    // Rotation about a unit axis (not normalised here), right-handed.
    Matrix3x3f& SetAxisAngle(const Vector3f& axis, float angle);
    // Rotation taking the unit vector from onto the unit vector to.
    Matrix3x3f& SetFromToRotation(const Vector3f& from, const Vector3f& to);

    bool IsIdentity(float threshold = Vector3f::epsilon) const;
    float GetDeterminant() const;
    Matrix3x3f& Transpose();
    // Through the full 4x4 inverse; on failure the matrix becomes all zeros.
    bool Invert();
    void InvertTranspose();

    Matrix3x3f& operator*=(float f);
    Matrix3x3f& operator*=(const Matrix3x3f& other);
    // Uses the upper-left 3x3 of other.
    Matrix3x3f& operator*=(const Matrix4x4f& other);

    static const Matrix3x3f identity;
    static const Matrix3x3f zero;
};

inline constexpr Matrix3x3f Matrix3x3f::identity = Matrix3x3f(1, 0, 0, 0, 1, 0, 0, 0, 1);
inline constexpr Matrix3x3f Matrix3x3f::zero = Matrix3x3f(0, 0, 0, 0, 0, 0, 0, 0, 0);

inline Vector3f operator*(const Matrix3x3f& m, const Vector3f& v) { return m.MultiplyVector3(v); }

// The SetAxisAngle matrix into nine column-major floats.
void GetRotMatrixNormVec(float* out, const float* axis, float angle);
// The from-to rotation into a row-major array: mtx[r][c] = m(r, c).
void fromToRotation(const float from[3], const float to[3], float mtx[3][3]);

// m = Ry(e.y)·Rx(e.x)·Rz(e.z): rotation order ZXY.
void EulerToMatrix(const Vector3f& euler, Matrix3x3f& m);
// Inverse of EulerToMatrix, angles wrapped into [-0.0001, 2pi - 0.0001];
// false near gimbal lock (|m(1,2)| >= 0.999), where z is set to 0.
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& euler);
// Columns right, up and the normalised view; false (identity) when view is
// too short or parallel to up, false (m untouched) when the basis is not
// orthonormal.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f* m);
// Three-vector OrthoNormalize on the columns.
void OrthoNormalize(Matrix3x3f& m);
