#pragma once
// 4x4 float matrix, column-major: element (row r, column c) is entry r + 4c,
// the translation of an affine matrix in entries 12, 13, 14. Acts on column
// vectors; A·B applies B first. Projections follow the OpenGL clip
// convention (depth -1 to 1, the camera looking down -Z).
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/TransformType.h"
#include "Runtime/Math/Vector4.h"
#include <cstddef>

struct Quaternionf;

class Matrix4x4f
{
public:
    float m_Data[16];

    // Uninitialised, like a plain float array.
    Matrix4x4f() {}
    // 16 floats in memory (column-major) order.
    explicit Matrix4x4f(const float data[16]);
    // Arguments in reading order, row by row.
    constexpr Matrix4x4f(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                         float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m_Data{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33}
    {
    }
    // The 3x3 in the upper-left, (0, 0, 0, 1) as row 3 and column 3.
    explicit Matrix4x4f(const Matrix3x3f& other);
    Matrix4x4f& operator=(const Matrix3x3f& other);

    static const char* GetTypeString() { return "Matrix4x4f"; }

    // Written row by row, so the file holds the transpose of the memory order.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kFieldNames[4][4] = {
            {"e00", "e01", "e02", "e03"},
            {"e10", "e11", "e12", "e13"},
            {"e20", "e21", "e22", "e23"},
            {"e30", "e31", "e32", "e33"}};
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                transfer.Transfer(Get(row, column), kFieldNames[row][column]);
    }

    float& Get(int row, int column) { return m_Data[row + column * 4]; }
    const float& Get(int row, int column) const { return m_Data[row + column * 4]; }
    float& operator()(int row, int column) { return Get(row, column); }
    const float& operator()(int row, int column) const { return Get(row, column); }
    float& operator[](int index) { return m_Data[index]; }
    const float& operator[](int index) const { return m_Data[index]; }
    float* GetPtr() { return m_Data; }
    const float* GetPtr() const { return m_Data; }

    Vector3f GetAxisX() const { return Vector3f(m_Data[0], m_Data[1], m_Data[2]); }
    Vector3f GetAxisY() const { return Vector3f(m_Data[4], m_Data[5], m_Data[6]); }
    Vector3f GetAxisZ() const { return Vector3f(m_Data[8], m_Data[9], m_Data[10]); }
    Vector3f GetPosition() const { return Vector3f(m_Data[12], m_Data[13], m_Data[14]); }
    Vector4f GetRow(int row) const { return Vector4f(Get(row, 0), Get(row, 1), Get(row, 2), Get(row, 3)); }
    Vector4f GetColumn(int column) const { return Vector4f(m_Data + column * 4); }

    // Rows 0-2 applied to (v, 1): rotation, scale and translation, no divide.
    Vector3f MultiplyPoint3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12],
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13],
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14]);
    }
    // The upper-left 3x3 applied to a direction.
    Vector3f MultiplyVector3(const Vector3f& v) const
    {
        return Vector3f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z);
    }
    Vector4f MultiplyVector4(const Vector4f& v) const
    {
        return Vector4f(m_Data[0] * v.x + m_Data[4] * v.y + m_Data[8] * v.z + m_Data[12] * v.w,
                        m_Data[1] * v.x + m_Data[5] * v.y + m_Data[9] * v.z + m_Data[13] * v.w,
                        m_Data[2] * v.x + m_Data[6] * v.y + m_Data[10] * v.z + m_Data[14] * v.w,
                        m_Data[3] * v.x + m_Data[7] * v.y + m_Data[11] * v.z + m_Data[15] * v.w);
    }
    // The full product with (v, 1), divided by w; false (out untouched) when
    // w is zero.
    bool PerspectiveMultiplyPoint3(const Vector3f& v, Vector3f& out) const;

    static Matrix4x4f CreateIdentity();
    Matrix4x4f& SetIdentity();
    // Returns this matrix.
    Matrix4x4f& Copy(const Matrix4x4f& other);

    bool IsIdentity(float threshold = Vector3f::epsilon) const;
    // Expanded in double precision.
    float GetDeterminant() const;
    Matrix4x4f& Transpose();

    // M <- M·other.
    Matrix4x4f& operator*=(const Matrix4x4f& other);

    // Columns x, y, z as directions, identity elsewhere.
    Matrix4x4f& SetBasis(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    // Rows x, y, z, identity elsewhere.
    Matrix4x4f& SetBasisTransposed(const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetPositionAndOrthoNormalBasis(const Vector3f& position, const Vector3f& x, const Vector3f& y, const Vector3f& z);
    Matrix4x4f& SetScale(const Vector3f& scale);
    // M <- M·S(scale).
    Matrix4x4f& Scale(const Vector3f& scale);
    Matrix4x4f& SetTranslate(const Vector3f& translation);
    // M <- M·T(translation).
    Matrix4x4f& Translate(const Vector3f& translation);
    Matrix4x4f& SetFromToRotation(const Vector3f& from, const Vector3f& to);
    // T(position)·R(rotation).
    Matrix4x4f& SetTR(const Vector3f& position, const Quaternionf& rotation);
    // T(position)·R(rotation)·S(scale).
    Matrix4x4f& SetTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    // Inverse of T(position)·R(rotation) for a unit rotation.
    Matrix4x4f& SetTRInverse(const Vector3f& position, const Quaternionf& rotation);

    // Vertical field of view in degrees.
    Matrix4x4f& SetPerspective(float fovy, float aspect, float zNear, float zFar);
    // Off-centre perspective; note top comes before bottom. Same as
    // SetFrustum(left, right, bottom, top, zNear, zFar).
    Matrix4x4f& SetPerspective(float left, float right, float top, float bottom, float zNear, float zFar);
    // From the cotangent of half the field of view, aspect 1.
    Matrix4x4f& SetPerspectiveCotan(float cotangent, float zNear, float zFar);
    Matrix4x4f& SetFrustum(float left, float right, float bottom, float top, float zNear, float zFar);
    Matrix4x4f& SetOrtho(float left, float right, float bottom, float top, float zNear, float zFar);

    static const Matrix4x4f identity;
};

inline constexpr Matrix4x4f Matrix4x4f::identity = Matrix4x4f(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);

inline Vector4f operator*(const Matrix4x4f& m, const Vector4f& v) { return m.MultiplyVector4(v); }
inline Matrix4x4f operator*(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f product(a);
    product *= b;
    return product;
}

// Gauss-Jordan with partial pivoting; out may be in. On failure (a zero
// pivot) out becomes 16 zeros.
bool InvertMatrix4x4_Full(const float* in, float* out);
// For matrices whose row 3 is (0, 0, 0, 1) (not read); fails with 16 zeros
// when the squared determinant of the 3x3 part is below 1e-25. out must not be in.
bool InvertMatrix4x4_General3D(const float* in, float* out);
// Rows 0-2 of a·b as if both had row 3 (0, 0, 0, 1); out's row 3 is set so.
void MultiplyMatrices3x4(const Matrix4x4f& a, const Matrix4x4f& b, Matrix4x4f& out);

TransformType ComputeTransformType(const Matrix4x4f& m, float epsilon = Vector3f::epsilon);
// Length of column 0's first three entries.
float ComputeUniformScale(const Matrix4x4f& m);
bool CompareApproximately(const Matrix4x4f& a, const Matrix4x4f& b, float epsilon = Vector3f::epsilon);

// A count below 1 transforms nothing; in and out may be the same array.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, Vector3f* out, int count);
// Elements inStride and outStride bytes apart, for positions inside
// interleaved vertex data.
void TransformPoints3x3(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count);
void TransformPoints3x4(const Matrix4x4f& m, const Vector3f* in, size_t inStride, Vector3f* out, size_t outStride, int count);

// Plain reference forms; the products may write into either operand.
void TransposeMatrix4x4REF(const Matrix4x4f* src, Matrix4x4f* dst);
void MultiplyMatrices4x4REF(const Matrix4x4f* lhs, const Matrix4x4f* rhs, Matrix4x4f* res);
void MultiplyMatrixArray4x4REF(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* res, int count);
void MultiplyMatrixArrayWithBase4x4REF(const Matrix4x4f* base, const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* res, int count);
