/*
 * Measures screen points against UI rectangles and rounds points and rectangles to a canvas's
 * pixel grid. The hit test turns a rectangle into four world corners, then either shoots a camera
 * ray at two triangles or, without a camera, measures the distance in x and y. Pixel adjustment
 * shifts the input by what rounding the ancestors' positions adds, takes it to canvas space, snaps
 * it there and brings it back. A canvas that does not snap leaves the input unchanged.
 */
#include "Runtime/UI/RectTransformUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/UI/Canvas.h"
#include <algorithm>
#include <cmath>

namespace
{
    // The corners go round the outline, so neighbours in the array share an edge; the edge loops
    // and the triangle split rely on this order.
    void RectCorners(const Rectf& r, Vector3f corners[4])
    {
        corners[0] = Vector3f(r.x, r.y, 0.0F);
        corners[1] = Vector3f(r.x, r.y + r.height, 0.0F);
        corners[2] = Vector3f(r.x + r.width, r.y + r.height, 0.0F);
        corners[3] = Vector3f(r.x + r.width, r.y, 0.0F);
    }

    UI::RectTransform* RectOf(Transform* transform)
    {
        if (transform == nullptr || !transform->IsDerivedFrom(UI::RectTransform::kClassID))
            return nullptr;
        return static_cast<UI::RectTransform*>(transform);
    }

    // A point through a full matrix with the homogeneous divide; a
    // degenerate w gives the origin.
    Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
    {
        const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
        // The negated comparison makes a NaN w count as degenerate too.
        if (!(std::fabs(w) > 1e-7F))
            return Vector3f(0.0F, 0.0F, 0.0F);
        return m.MultiplyPoint3(p) / w;
    }

    // Rounds v * s to a whole number of steps from origin and scales back, with halves going up.
    // For v = 3.3, origin = -0.5 and s = 2, 6.6 + 0.5 + 0.5 = 7.6 floors to 7, and (7 - 0.5) / 2
    // gives 3.25. s must not be zero, which Build checks.
    float Snap(float v, float origin, float s)
    {
        return (origin + std::floor(v * s - origin + 0.5F)) / s;
    }

    // Element space to the canvas's rect space and back, the canvas's
    // rectangle origin and the root's scale; false when nothing snaps.
    struct PixelSnapContext
    {
        Matrix4x4f toCanvas;
        Matrix4x4f fromCanvas;
        float originX = 0.0F, originY = 0.0F, scale = 1.0F;
        UI::RectTransform* canvasRect = nullptr;

        // Both matrices are filled only when this returns true, so callers must test the result
        // before snapping.
        bool Build(Transform& element, UI::Canvas* canvas)
        {
            if (canvas == nullptr || canvas->GetRenderMode() == UI::Canvas::WorldSpace)
                return false;
            scale = canvas->GetRootCanvas().GetScaleFactor();
            canvasRect = RectOf(canvas->GetTransform());
            if (scale == 0.0F || canvasRect == nullptr)
                return false;
            const Rectf& rect = canvasRect->GetRect();
            originX = rect.x;
            originY = rect.y;
            const Matrix4x4f worldToCanvas = canvasRect->GetWorldToLocalMatrix();
            const Matrix4x4f elementToWorld = element.GetLocalToWorldMatrix();
            MultiplyMatrices4x4REF(&worldToCanvas, &elementToWorld, &toCanvas);
            InvertMatrix4x4_Full(toCanvas.GetPtr(), fromCanvas.GetPtr());
            return true;
        }

        Vector3f SnapPoint(const Vector3f& p) const
        {
            Vector3f q = ProjectPoint(toCanvas, p);
            q.x = Snap(q.x, originX, scale);
            q.y = Snap(q.y, originY, scale);
            return ProjectPoint(fromCanvas, q);
        }
    };
}

namespace UI
{
    float DistancePointToLineSegment(const Vector3f& p, const Vector3f& a, const Vector3f& b)
    {
        const Vector3f d = b - a;
        const float length = SqrMagnitude(d);
        if (length == 0.0F)
            return Magnitude(p - a);
        // The divisor is the squared length, so t runs from 0 at a to 1 at b. With a = (0, 0), b =
        // (4, 0) and p = (6, 3), t = 24 / 16 = 1.5, and the distance is taken from b.
        const float t = Dot(p - a, d) / length;
        if (t < 0.0F)
            return Magnitude(p - a);
        if (t > 1.0F)
            return Magnitude(p - b);
        return Magnitude(p - (a + t * d));
    }

    float DistanceToRectangle(const Vector3f corners[4], const Vector2f& p)
    {
        bool inside = false;
        const int edges[4][2] = {{1, 0}, {2, 1}, {3, 2}, {0, 3}};
        for (const auto& edge : edges)
        {
            const Vector3f& a = corners[edge[0]];
            const Vector3f& b = corners[edge[1]];
            // Counts the edges crossed to the right of p; an odd number means inside. The strict y
            // tests count a shared corner once and skip horizontal edges, so the division never
            // sees b.y equal to a.y.
            if ((p.y < a.y) != (p.y < b.y) && p.x < (p.y - a.y) * (b.x - a.x) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        if (inside)
            return 0.0F;
        const Vector3f point(p.x, p.y, 0.0F);
        float best = DistancePointToLineSegment(point, Vector3f(corners[0].x, corners[0].y, 0), Vector3f(corners[1].x, corners[1].y, 0));
        for (int i = 1; i < 4; ++i)
        {
            const Vector3f& a = corners[i];
            const Vector3f& b = corners[(i + 1) % 4];
            best = std::min(best, DistancePointToLineSegment(point, Vector3f(a.x, a.y, 0), Vector3f(b.x, b.y, 0)));
        }
        return best;
    }

    bool PointInRectangle(const Vector2f& screenPoint, RectTransform* rt, Camera* camera)
    {
        if (rt == nullptr)
            return false;
        Vector3f corners[4];
        RectCorners(rt->GetRect(), corners);
        for (Vector3f& corner : corners)
            corner = rt->TransformPoint(corner);
        if (camera != nullptr)
        {
            const Ray ray = camera->ScreenPointToRay(screenPoint);
            return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
                   IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
        }
        // World x and y are compared directly with the screen point. A point exactly on an edge
        // has distance 0 and counts as inside.
        return DistanceToRectangle(corners, screenPoint) == 0.0F;
    }

    // Sums the rounding offsets of the ancestors below stop; the positions of t and stop are left
    // out. With s = 2 and one parent at x = 1.3, 2.6 rounds to 3, and the 0.4 gained returns as
    // 0.2. s must not be zero.
    Vector3f GetInheritedPixelAdjustment(Transform* t, RectTransform* stop, float s)
    {
        Vector3f a(0.0F, 0.0F, 0.0F);
        if (t == nullptr)
            return a;
        for (Transform* p = t->GetParent(); p != nullptr && p != stop; p = p->GetParent())
        {
            const Vector3f& local = p->GetLocalPosition();
            const float fx = local.x * s;
            const float fy = local.y * s;
            // The bias rounds an exact half down.
            a.x += std::floor(fx + 0.4999F) - fx;
            a.y += std::floor(fy + 0.4999F) - fy;
        }
        return a / s;
    }

    Vector2f PixelAdjustPoint(const Vector2f& point, Transform* t, Canvas* canvas)
    {
        PixelSnapContext context;
        if (t == nullptr || !context.Build(*t, canvas))
            return point;
        const Vector3f a = GetInheritedPixelAdjustment(t, context.canvasRect, context.scale);
        const Vector3f r = context.SnapPoint(Vector3f(point.x + a.x, point.y + a.y, a.z));
        return Vector2f(r.x, r.y);
    }

    Rectf PixelAdjustRect(RectTransform* rt, Canvas* canvas)
    {
        if (rt == nullptr)
            return Rectf(0.0F, 0.0F, 0.0F, 0.0F);
        const Rectf rect = rt->GetRect();
        PixelSnapContext context;
        if (!context.Build(*rt, canvas))
            return rect;
        const Vector3f a = GetInheritedPixelAdjustment(rt, context.canvasRect, context.scale);
        const float x = rect.x, y = rect.y, w = rect.width, h = rect.height;
        // Snaps the middle of each edge and derives the size from the results. With scale 1,
        // origin 0, no inherited shift and matching spaces, x = 0.4 and w = 10.3 put the edges at
        // 0 and 11, so the width becomes 11, though 10.3 alone would round to 10.
        const Vector3f left = context.SnapPoint(Vector3f(x + a.x, y + h / 2 + a.y, a.z));
        const Vector3f bottom = context.SnapPoint(Vector3f(x + w / 2 + a.x, y + a.y, a.z));
        const Vector3f right = context.SnapPoint(Vector3f(x + w + a.x, y + h / 2 + a.y, a.z));
        const Vector3f top = context.SnapPoint(Vector3f(x + w / 2 + a.x, y + h + a.y, a.z));
        return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
    }
}
