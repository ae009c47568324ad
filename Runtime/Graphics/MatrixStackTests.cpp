/*
 * Checks the stack at its limits and the order of multiplication. Matrices are told apart by their
 * x translation, and refused calls must log their error and leave the top as it was.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    Matrix4x4f Translation(float x)
    {
        Matrix4x4f m = Matrix4x4f::identity;
        m.Get(0, 3) = x;
        return m;
    }

    // Exact comparison is enough, because the matrices compared were copied and not calculated.
    bool Equal(const Matrix4x4f& a, const Matrix4x4f& b)
    {
        for (int i = 0; i < 16; ++i)
            if (a.m_Data[i] != b.m_Data[i])
                return false;
        return true;
    }
}

SUITE(MatrixStackTests)
{
    TEST(Push_RefusesTheSixteenthPush_AndKeepsTheTop)
    {
        MatrixStack stack;
        stack.Reset();
        // The bottom entry already counts as one, so fifteen pushes reach depth 16 and the top
        // lies in slot 15.
        for (int i = 1; i <= 15; ++i)
            stack.Push(Translation(float(i)));
        CHECK_EQUAL(16, stack.GetDepth());
        ExpectLogMessageTriggeredByTest(LogType_Error, "Matrix stack full depth reached");
        stack.Push(Translation(99.0f));
        CHECK_EQUAL(16, stack.GetDepth());
        CHECK(Equal(Translation(15.0f), stack.GetMatrix()));
        CHECK(Equal(Translation(15.0f), stack.GetMatrix4x4f(15)));
    }

    TEST(Pop_AtDepthOne_LogsAndKeepsIdentity)
    {
        MatrixStack stack;
        stack.Reset();
        ExpectLogMessageTriggeredByTest(LogType_Error, "Matrix stack empty");
        stack.Pop();
        CHECK_EQUAL(1, stack.GetDepth());
        CHECK(Equal(Matrix4x4f::identity, stack.GetMatrix()));
    }

    TEST(MultMatrix_AppliesTheGivenMatrixFirst_AndPopRestores)
    {
        MatrixStack stack;
        // No Reset here: the constructor has already set depth 1.
        stack.SetMatrix(Translation(1.0f));
        Matrix4x4f scale = Matrix4x4f::identity;
        scale.Get(0, 0) = 2.0f;
        stack.Push(Translation(3.0f));
        stack.MultMatrix(scale);
        // M x N: scale first, then translate: x' = 2x + 3.
        const Vector4f p = stack.GetMatrix() * Vector4f(1.0f, 0.0f, 0.0f, 1.0f);
        // 2 * 1 + 3 = 5. With the order reversed it would be 2 * (1 + 3) = 8.
        CHECK_EQUAL(5.0f, p.x);
        stack.Pop();
        CHECK(Equal(Translation(1.0f), stack.GetMatrix()));
        // A plain push copies the top.
        stack.Push();
        CHECK(Equal(Translation(1.0f), stack.GetMatrix()));
        stack.SetCurrentIdentity();
        CHECK(Equal(Matrix4x4f::identity, stack.GetMatrix()));
        // The identity went into the pushed copy, so the entry below keeps its translation.
        CHECK(Equal(Translation(1.0f), stack.GetMatrix4x4f(0)));
    }

    TEST(GetMatrix4x4f_OutsideTheStack_GivesIdentityWithError)
    {
        MatrixStack stack;
        stack.SetMatrix(Translation(4.0f));
        // Both messages are announced before the calls that log them. 16 is the first index past
        // the array.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Matrix stack index 16 is out of range");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Matrix stack index -1 is out of range");
        CHECK(Equal(Matrix4x4f::identity, stack.GetMatrix4x4f(16)));
        CHECK(Equal(Matrix4x4f::identity, stack.GetMatrix4x4f(-1)));
    }
}
