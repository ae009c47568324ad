#pragma once
// Services UI scripts use on rect transforms: whether a screen point falls
// on a rectangle (pointer hit tests), and snapping of points and rectangles
// to a screen-space canvas's pixel grid. They read state and change nothing;
// missing objects give "no" or the input back, never a failure.
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Transform;

namespace UI
{
    class Canvas;
    class RectTransform;

    float DistancePointToLineSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b);
    // 0 when p lies inside the quadrilateral (x and y only), else the
    // distance to its nearest edge.
    float DistanceToRectangle(const Vector3f corners[4], const Vector2f& p);
    // Without a camera, world x and y are screen pixels (an overlay canvas).
    bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rt, Camera* camera);
    // The summed sub-pixel offsets of t's ancestors below stop, at s pixels
    // per unit.
    Vector3f GetInheritedPixelAdjustment(Transform* t, RectTransform* stop, float s);
    Vector2f PixelAdjustPoint(const Vector2f& point, Transform* t, Canvas* canvas);
    Rectf PixelAdjustRect(RectTransform* rt, Canvas* canvas);
}
