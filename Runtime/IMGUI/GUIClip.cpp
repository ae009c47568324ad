/*
 * Keeps the stack of nested clip areas for a GUI pass and converts positions between the target
 * and the innermost clip. BeginOnGUI saves the event's absolute mouse position and lays down a
 * root clip; Push and Pop then change the top, and EndOnGUI restores the event. After each change
 * Apply rewrites the event's mouse values from the saved position and, for repaint events, sets up
 * the graphics device. Pushes and pops must balance within a pass.
 */
#include "Runtime/IMGUI/GUIClip.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Misc/InputEvent.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The scroll offset of 10000 cancels the origin at -10000, so coordinates directly under the
    // root equal absolute ones, while the area is large enough to leave ordinary rectangles uncut.
    const GUIClip kRootClip(Rectf(-10000, -10000, 40000, 40000), Rectf(-10000, -10000, 40000, 40000), Vector2f(10000, 10000),
                            Vector2f(0, 0), Vector2f(0, 0));
}

Vector2f GUIClipState::TransformPoint(const Matrix4x4f& m, const Vector2f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 3);
    // A point whose w is almost zero has no finite image, so the division is skipped and the
    // origin returned.
    if (std::fabs(w) <= 1e-7F)
        return Vector2f(0, 0);
    return Vector2f((m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 3)) / w,
                    (m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 3)) / w);
}

GUIClipState::GUIClipState() : m_Matrix(Matrix4x4f::identity), m_InverseMatrix(Matrix4x4f::identity) {}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    // Saved before Apply overwrites the event with clip-relative values. The last position is
    // derived: at 50 with a delta of 3 it is 47.
    m_AbsoluteMousePosition = event.mousePosition;
    m_AbsoluteLastMousePosition = event.mousePosition - event.delta;
    m_Matrix = Matrix4x4f::identity;
    m_InverseMatrix = Matrix4x4f::identity;
    // Drops clips that an unbalanced earlier pass may have left.
    m_Stack.resize_uninitialized(0);
    m_Stack.push_back(kRootClip);
    Apply(event, m_Stack.back());
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    // Balance is reported just for events that are neither ignored nor used. With surplus clips
    // the error is logged and the method goes on; one clip is popped, and the rest go at the next
    // BeginOnGUI.
    if (event.type != InputEvent::kIgnore && event.type != InputEvent::kUsed)
    {
        if (m_Stack.empty())
        {
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
            return;
        }
        if (m_Stack.size() > 1)
            ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    }
    if (!m_Stack.empty())
        m_Stack.pop_back();
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_AbsoluteLastMousePosition;
}

// Empties the stack without touching the event. Until the next BeginOnGUI, Push logs an error and
// Reapply does nothing.
void GUIClipState::EndThroughException() { m_Stack.resize_uninitialized(0); }

void GUIClipState::Push(InputEvent& event, const Rectf& rect, const Vector2f& scrollOffset, const Vector2f& renderOffset,
                        bool resetOffset)
{
    if (m_Stack.empty())
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    // A copy, because push_back can move the storage that a reference would point into.
    const GUIClip parent = m_Stack.back();
    Vector2f scroll = scrollOffset;
    float left = rect.x + parent.physicalRect.x + parent.scrollOffset.x;
    float top = rect.y + parent.physicalRect.y + parent.scrollOffset.y;
    float right = left + rect.width;
    float bottom = top + rect.height;
    // Cutting the left edge moves the lost part into the scroll offset, so local coordinates still
    // start at the uncut edge. With an unscrolled parent at 100 and a child at -20, 50 wide, left
    // is 80 and right is 130; left becomes 100, scroll -20 and width 30, and the origin stays 100
    // - 20 = 80. The right and bottom edges need no such correction.
    if (left < parent.physicalRect.x)
    {
        scroll.x += left - parent.physicalRect.x;
        left = parent.physicalRect.x;
    }
    if (top < parent.physicalRect.y)
    {
        scroll.y += top - parent.physicalRect.y;
        top = parent.physicalRect.y;
    }
    right = std::min(right, parent.physicalRect.x + parent.physicalRect.width);
    bottom = std::min(bottom, parent.physicalRect.y + parent.physicalRect.height);
    // A child wholly outside its parent gets a size of zero instead of a negative one.
    const float width = std::max(right, left) - left;
    const float height = std::max(bottom, top) - top;

    if (!resetOffset)
    {
        m_Stack.push_back(GUIClip(rect, Rectf(left, top, width, height), scroll, renderOffset + parent.renderOffset,
                                  scroll + parent.globalScrollOffset));
    }
    else
    {
        // Undoes the matrix scale about the centre of the area; the small term avoids dividing by
        // a scale of exactly zero. At scale 2, sx is about 0.5, so a width of 100 becomes 50 and
        // the left edge moves in by 25. The scroll gathered above goes into the render offset, and
        // the new scroll comes from the matrix translation.
        const float sx = 1.0F / (m_Matrix.Get(0, 0) + 0.000001F);
        const float sy = 1.0F / (m_Matrix.Get(1, 1) + 0.000001F);
        const Rectf physical(left + (1.0F - sx) * width * 0.5F, top + (1.0F - sy) * height * 0.5F, width * sx, height * sy);
        const Vector2f resetScroll(sx * m_Matrix.Get(0, 3), sy * m_Matrix.Get(1, 3));
        const Vector2f render(renderOffset.x + physical.x + scroll.x, renderOffset.y + physical.y + scroll.y);
        m_Stack.push_back(GUIClip(rect, physical, resetScroll, render, resetScroll + parent.globalScrollOffset));
    }
    Apply(event, m_Stack.back());
}

void GUIClipState::Pop(InputEvent& event)
{
    // The root clip cannot be popped here; only the end of the pass removes it.
    if (m_Stack.size() < 2)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    Apply(event, m_Stack.back());
}

void GUIClipState::Reapply(InputEvent& event)
{
    if (!m_Stack.empty())
        Apply(event, m_Stack.back());
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    // The inverse goes into a local first, so a matrix that cannot be inverted leaves the stored
    // pair unchanged and still matching.
    Matrix4x4f inverse;
    if (!InvertMatrix4x4_Full(matrix.GetPtr(), inverse.GetPtr()))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    if (!m_Stack.empty())
        Apply(event, m_Stack.back());
}

void GUIClipState::CalculateMouseValues(InputEvent& event)
{
    if (m_Stack.empty())
        return;
    const GUIClip& top = m_Stack.back();
    // Starts from the saved absolute position each time, so repeated calls do not add up. For the
    // clip with origin 80, a mouse at 130 becomes 50.
    const Vector2f mouse = TransformPoint(m_InverseMatrix, m_AbsoluteMousePosition);
    const Vector2f origin(top.scrollOffset.x + top.physicalRect.x, top.scrollOffset.y + top.physicalRect.y);
    event.mousePosition = mouse - origin;
    // Tested before the origin is subtracted, since physicalRect is in that same space.
    m_Enabled = top.physicalRect.Contains(mouse.x, mouse.y) ? -1 : 0;
    // The delta of a scroll wheel event is the wheel movement, so it must not be replaced by mouse
    // movement.
    if (event.type != InputEvent::kScrollWheel)
        event.delta = event.mousePosition - (TransformPoint(m_InverseMatrix, m_AbsoluteLastMousePosition) - origin);
}

void GUIClipState::Apply(InputEvent& event, const GUIClip& clip)
{
    CalculateMouseValues(event);
    // The visible part in local coordinates: a scroll of -20 and a width of 30 give 20 to 50, the
    // piece left after the first 20 were cut.
    m_VisibleRect = Rectf(-clip.scrollOffset.x, -clip.scrollOffset.y, clip.physicalRect.width, clip.physicalRect.height);
    if (event.type == InputEvent::kRepaint)
        SetupDrawing(clip);
}

void GUIClipState::SetupDrawing(const GUIClip& clip)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    const float w = std::max(0.0F, clip.physicalRect.width);
    const float h = std::max(0.0F, clip.physicalRect.height);
    const Vector2f origin(clip.physicalRect.x - clip.renderOffset.x, clip.physicalRect.y - clip.renderOffset.y);
    float targetWidth = 0.0F, targetHeight = 0.0F;
    // An active render texture takes precedence over the screen, so the scale fits the surface
    // being drawn to.
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        targetWidth = float(active->GetWidth());
        targetHeight = float(active->GetHeight());
    }
    else if (ScreenManager* screen = GetScreenManagerPtr())
    {
        targetWidth = float(screen->GetWidth());
        targetHeight = float(screen->GetHeight());
    }
    // An empty target has nothing to draw into; keep the scale finite.
    const float sx = targetWidth > 0.0F ? w / targetWidth : 0.0F;
    const float sy = targetHeight > 0.0F ? h / targetHeight : 0.0F;
    const Vector2f p = TransformPoint(m_Matrix, origin);
    Matrix4x4f placement;
    placement.SetScale(Vector3f(sx, sy, 1.0F));
    placement.Get(0, 3) = sx * p.x;
    placement.Get(1, 3) = sy * p.y;

    SetGLViewport(Rectf(0, 0, targetWidth, targetHeight));
    const Vector2f q = TransformPoint(m_Matrix, -clip.scrollOffset);
    // A factor that is zero or negative counts as 1, which keeps the divisions below finite.
    const float pixelsPerPoint = GetGUIState().m_PixelsPerPoint > 0.0F ? GetGUIState().m_PixelsPerPoint : 1.0F;
    // Starting one height down with a negative height turns the vertical axis over.
    const Rectf pixelRect(sx * q.x, sy * q.y + clip.physicalRect.height / pixelsPerPoint,
                          clip.physicalRect.width / pixelsPerPoint, -(clip.physicalRect.height / pixelsPerPoint));
    Matrix4x4f projection;
    CalcPixelMatrix(pixelRect, projection);
    // A vertex passes through the GUI matrix first, then the placement, then the pixel projection,
    // so the order of the factors matters.
    projection = projection * (placement * m_Matrix);
    ApplyTexelOffsetsToPixelMatrix(true, projection, IsActiveRenderTargetFlipped(*device));
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity);
    // GUI vertices are in GUI coordinates; a camera may have left its world matrix.
    device->SetWorldMatrix(Matrix4x4f::identity);
    GUIStyle::SetGUIClipRect(m_VisibleRect);
}

Vector2f GUIClipState::Unclip(const Vector2f& point) const
{
    if (m_Stack.empty())
        return Vector2f(0, 0);
    const GUIClip& top = m_Stack.back();
    // With an identity matrix, local 50 in a clip with origin 80 gives 130; the point form of Clip
    // takes 130 back to 50.
    return TransformPoint(m_Matrix, point) + top.scrollOffset + Vector2f(top.physicalRect.x, top.physicalRect.y);
}

Vector2f GUIClipState::Clip(const Vector2f& point) const
{
    if (m_Stack.empty())
        return Vector2f(0, 0);
    const GUIClip& top = m_Stack.back();
    return TransformPoint(m_InverseMatrix, point) - top.scrollOffset - Vector2f(top.physicalRect.x, top.physicalRect.y);
}

Rectf GUIClipState::Unclip(const Rectf& rect) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClip& top = m_Stack.back();
    // Only the position shifts; the matrix is not applied and the size is kept.
    return Rectf(rect.x + top.scrollOffset.x + top.physicalRect.x, rect.y + top.scrollOffset.y + top.physicalRect.y, rect.width,
                 rect.height);
}

Rectf GUIClipState::Clip(const Rectf& rect) const
{
    if (m_Stack.empty())
        return Rectf();
    const GUIClip& top = m_Stack.back();
    return Rectf(rect.x - top.globalScrollOffset.x - top.physicalRect.x, rect.y - top.globalScrollOffset.y - top.physicalRect.y,
                 rect.width, rect.height);
}

// The rectangle as it was passed to Push, in the parent's coordinates and before any cutting.
Rectf GUIClipState::GetTopRect() const { return m_Stack.empty() ? Rectf() : m_Stack.back().screenRect; }

Vector2f GUIClipState::GetOffset() const
{
    // Index 0 is the root and index 1 the first pushed clip, so an offset needs at least three
    // entries. With the first at 100 and the top at 130, x is 30.
    if (m_Stack.size() < 3)
        return Vector2f(0, 0);
    const Rectf& top = m_Stack.back().physicalRect;
    const Rectf& first = m_Stack[1].physicalRect;
    return Vector2f(top.x - first.x, top.y - first.y);
}
