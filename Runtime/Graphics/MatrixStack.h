#pragma once
// A fixed-depth stack of matrices; the bottom entry is always present.
#include "Runtime/Math/Matrix4x4.h"
#include <cstdint>

class MatrixStack
{
public:
    enum { kStackDepth = 16 };

    MatrixStack() { Reset(); }

    void Reset();
    // Both refuse with an error at full depth.
    void Push();
    void Push(const Matrix4x4f& matrix);
    // Refuses with an error at depth 1.
    void Pop();

    void SetMatrix(const Matrix4x4f& matrix) { m_Matrices[m_Depth - 1] = matrix; }
    void SetCurrentIdentity() { m_Matrices[m_Depth - 1] = Matrix4x4f::identity; }
    // top = top x matrix: the given matrix applies to vectors first.
    void MultMatrix(const Matrix4x4f& matrix);

    const Matrix4x4f& GetMatrix() const { return m_Matrices[m_Depth - 1]; }
    // Any entry, whatever the depth; identity with an error outside 0..15.
    const Matrix4x4f& GetMatrix4x4f(int index) const;
    int GetDepth() const { return m_Depth; }

private:
    Matrix4x4f m_Matrices[kStackDepth];
    int32_t m_Depth;
};

extern MatrixStack g_WorldMatrixStack;
extern MatrixStack g_ViewMatrixStack;
extern MatrixStack g_ProjectionMatrixStack;
