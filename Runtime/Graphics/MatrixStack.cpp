/*
 * Keeps the current matrix at m_Depth - 1 of a fixed array. A push writes the next slot and a pop
 * just lowers the depth; m_Depth stays within 1 to 16, so reading the top needs no check.
 */
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

MatrixStack g_WorldMatrixStack;
MatrixStack g_ViewMatrixStack;
MatrixStack g_ProjectionMatrixStack;

void MatrixStack::Reset()
{
    m_Depth = 1;
    m_Matrices[0] = Matrix4x4f::identity;
}

void MatrixStack::Push()
{
    Push(GetMatrix());
}

void MatrixStack::Push(const Matrix4x4f& matrix)
{
    if (m_Depth >= kStackDepth)
    {
        ErrorString("Matrix stack full depth reached");
        return;
    }
    // Copy first: matrix may be the current top.
    const Matrix4x4f top = matrix;
    m_Matrices[m_Depth++] = top;
}

void MatrixStack::Pop()
{
    if (m_Depth <= 1)
    {
        ErrorString("Matrix stack empty");
        return;
    }
    --m_Depth;
}

void MatrixStack::MultMatrix(const Matrix4x4f& matrix)
{
    Matrix4x4f& top = m_Matrices[m_Depth - 1];
    MultiplyMatrices4x4REF(&top, &matrix, &top);
}

const Matrix4x4f& MatrixStack::GetMatrix4x4f(int index) const
{
    // Compared with the capacity, not the depth: after one push and one pop, index 1 still gives
    // the pushed matrix.
    if (index < 0 || index >= kStackDepth)
    {
        ErrorString(Format("Matrix stack index %d is out of range", index));
        return Matrix4x4f::identity;
    }
    return m_Matrices[index];
}
