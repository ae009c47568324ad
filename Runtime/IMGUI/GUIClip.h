#pragma once
// The stack of nested GUI clip areas of one GUI state and the GUI matrix:
// maps the event's absolute mouse into the innermost area, converts points
// between clip and absolute coordinates and, on repaint events, sets up the
// device so that clip coordinates land in the right screen place.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"

struct InputEvent;

struct GUIClip
{
    GUIClip() = default;
    GUIClip(const Rectf& screenRect, const Rectf& physicalRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
            const Vector2f& globalScrollOffset)
        : physicalRect(physicalRect), screenRect(screenRect), scrollOffset(scrollOffset),
          globalScrollOffset(globalScrollOffset), renderOffset(renderOffset)
    {
    }

    Rectf physicalRect;
    Rectf screenRect;
    Vector2f scrollOffset;
    Vector2f globalScrollOffset;
    Vector2f renderOffset;
};

class GUIClipState
{
public:
    GUIClipState();

    void BeginOnGUI(InputEvent& event);
    void EndOnGUI(InputEvent& event);
    // After a script exception: empties the stack, no balance check.
    void EndThroughException();

    void Push(InputEvent& event, const Rectf& screenRect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
              bool resetOffset);
    void Pop(InputEvent& event);
    void Reapply(InputEvent& event);

    // Refused and logged when the matrix has no inverse.
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }
    const Matrix4x4f& GetInverseMatrix() const { return m_InverseMatrix; }

    Vector2f Clip(const Vector2f& absolute) const;
    Vector2f Unclip(const Vector2f& clipped) const;
    Rectf Clip(const Rectf& absolute) const;
    Rectf Unclip(const Rectf& clipped) const;

    Rectf GetTopRect() const;
    // The stack must not be empty.
    Rectf GetTopMostPhysicalRect() const { return m_Stack.back().physicalRect; }
    Vector2f GetOffset() const;
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool GetEnabled() const { return m_Enabled != 0; }
    int GetEnabledFlag() const { return m_Enabled; }
    size_t GetCount() const { return m_Stack.size(); }
    const GUIClip& GetTop() const { return m_Stack.back(); }

    void SetAbsoluteMousePosition(const Vector2f& position) { m_AbsoluteMousePosition = position; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }

    // p transformed by the matrix as a 2D point with z 0; (0, 0) when w
    // vanishes.
    static Vector2f TransformPoint(const Matrix4x4f& matrix, const Vector2f& point);

private:
    void Apply(InputEvent& event, const GUIClip& clip);
    void CalculateMouseValues(InputEvent& event);
    void SetupDrawing(const GUIClip& clip);

    dynamic_array<GUIClip> m_Stack{kMemEditorGui};
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsoluteLastMousePosition;
    Rectf m_VisibleRect;
    int m_Enabled = 0;
};
