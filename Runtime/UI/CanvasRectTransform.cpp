// Screen-space root canvases lay out their own rect transform: an overlay
// canvas covers the screen in pixels, a camera canvas the camera's view at
// its plane distance. Values are written only when they differ, so an
// unchanged screen dirties nothing and notifies nothing.
#include "Runtime/UI/Canvas.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/ScreenManager.h"
#include <cmath>

namespace
{
    // GetFov is used as degrees, while std::tan takes radians.
    const float kDegreesToRadians = 3.14159265358979323846F / 180.0F;

    // There is no tolerance: q and -q describe the same rotation yet count as different, and a NaN
    // component equals nothing. The cost of such a mismatch is one extra write.
    bool ExactlyEqual(const Quaternionf& a, const Quaternionf& b)
    {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    }

    Rectf ScreenRect()
    {
        ScreenManager* screen = GetScreenManagerPtr();
        if (screen == nullptr)
            return Rectf();
        return Rectf(0.0F, 0.0F, float(screen->GetWidth()), float(screen->GetHeight()));
    }

    // The class check has to come before the static_cast, because a canvas may sit on a plain
    // Transform. Callers must handle null.
    UI::RectTransform* RectTransformOf(Transform* transform)
    {
        if (transform == nullptr || !transform->IsDerivedFrom(UI::RectTransform::kClassID))
            return nullptr;
        return static_cast<UI::RectTransform*>(transform);
    }
}

namespace UI
{
    // A nested camera canvas passes the question up, so the recursion ends at its root. A root
    // with no camera to ask falls through to the screen.
    Rectf Canvas::GetPixelRect() const
    {
        if (GetRenderMode() == ScreenSpaceCamera)
        {
            if (m_ParentCanvas != nullptr)
                return m_ParentCanvas->GetPixelRect();
            if (Camera* camera = m_Camera)
                return camera->GetCameraRect();
        }
        return ScreenRect();
    }

    // Drives this canvas if it is a screen-space root, then passes the call down to the nested
    // canvases. A canvas with a parent keeps its own rect. With alignWithCamera false, a camera
    // canvas still gets its size and scale but is not moved.
    void Canvas::UpdateCanvasRectTransform(bool alignWithCamera)
    {
        RectTransform* rect = RectTransformOf(GetTransform());
        // Tests the stored mode, so a root set to camera mode is driven even when it has no
        // camera.
        const bool screenSpaceRoot =
            m_ParentCanvas == nullptr && (m_RenderMode == ScreenSpaceOverlay || m_RenderMode == ScreenSpaceCamera);
        if (rect != nullptr && screenSpaceRoot)
        {
            rect->SetDrivenByObject(this);
            rect->SetDrivenProperties(RectTransform::kDrivenAll);
            // The setters compare within the rect tolerance themselves.
            rect->SetAnchorMin(Vector2f(0.0F, 0.0F));
            rect->SetAnchorMax(Vector2f(0.0F, 0.0F));
            // With both anchors on one corner, sizeDelta is the full size of the rect, and the
            // centre pivot makes the anchored position its middle.
            rect->SetPivot(Vector2f(0.5F, 0.5F));

            // The mode in effect can differ from m_RenderMode. The camera branch uses m_Camera
            // unchecked, so it relies on this being ScreenSpaceCamera only when a camera is set.
            const RenderMode mode = GetRenderMode();
            float width = 0.0F;
            float height = 0.0F;
            float scale = m_ScaleFactor;
            if (mode == ScreenSpaceCamera)
            {
                Camera* camera = m_Camera;
                const Rectf pixels = camera->GetCameraRect();
                width = pixels.width;
                height = pixels.height;
                // A view without height would divide by zero; the scale then stays at
                // m_ScaleFactor.
                if (height != 0.0F)
                {
                    // Height of the view in world units at the plane distance. With 60 degrees and
                    // distance 100 it is 2 * 100 * tan(30 degrees) = 115.47; over 1000 pixels that
                    // gives a scale of 0.11547.
                    const float view = camera->GetOrthographic()
                                           ? 2.0F * camera->GetOrthographicSize()
                                           : 2.0F * m_PlaneDistance * std::tan(camera->GetFov() * 0.5F * kDegreesToRadians);
                    scale = view / height * m_ScaleFactor;
                }
            }
            else
            {
                const Rectf screen = ScreenRect();
                width = screen.width;
                height = screen.height;
            }
            // The scale factor is divided out of the size because the local scale puts it back:
            // 800 x 600 at factor 2 becomes 400 x 300, scaled by 2.
            rect->SetSizeDelta(Vector2f(width / m_ScaleFactor, height / m_ScaleFactor));

            // Collects what the silent setters below change, so that scale, rotation and position
            // go out in one notification after the last write.
            int changeMask = 0;
            const Vector3f& localScale = rect->GetLocalScale();
            // Exact: NaN always differs.
            if (!(localScale.x == scale && localScale.y == scale && localScale.z == scale))
            {
                rect->SetLocalScaleOnCompareWithoutNotification(Vector3f(scale, scale, scale));
                if ((rect->GetPendingChangeMask() & kScaleChanged) != 0)
                    changeMask |= kScaleChanged;
            }
            if (mode == ScreenSpaceOverlay)
            {
                // Half the size puts the lower left corner at the origin: (400, 300) for an 800 x
                // 600 screen.
                rect->SetAnchoredPosition(Vector2f(width * 0.5F, height * 0.5F));
                if (!ExactlyEqual(rect->GetRotation(), Quaternionf::identity()))
                {
                    rect->SetRotationWithoutNotification(Quaternionf::identity());
                    changeMask |= kRotationChanged;
                }
            }
            else if (alignWithCamera)
            {
                AlignCanvasRectTransformWithCamera(changeMask);
            }
            if (changeMask != 0)
                rect->SendTransformChanged(changeMask);
        }
        for (size_t i = 0; i < m_NestedCanvases.size(); ++i)
            m_NestedCanvases[i]->UpdateCanvasRectTransform(true);
    }

    // Adds its bits to the caller's mask and sends nothing, so the caller must notify.
    void Canvas::AlignCanvasRectTransformWithCamera(int& changeMask)
    {
        // Repeated here because the overload without arguments arrives without the root check.
        if (m_ParentCanvas != nullptr || GetRenderMode() != ScreenSpaceCamera)
            return;
        Camera* camera = m_Camera;
        Transform* transform = GetTransform();
        Norvo::GameObject* cameraObject = camera->GetGameObjectPtr();
        Transform* cameraTransform = cameraObject != nullptr ? cameraObject->GetTransformPtr() : nullptr;
        // If the camera hangs below the canvas, moving the canvas would move the camera too, and
        // every pass would push both further away.
        if (transform == nullptr || cameraTransform == nullptr || IsChildOrSameTransform(cameraTransform, transform))
            return;

        Vector3f cameraPosition;
        Quaternionf cameraRotation;
        cameraTransform->GetPositionAndRotation(cameraPosition, cameraRotation);
        const Vector3f target = cameraPosition + RotateVectorByQuaternion(cameraRotation, Vector3f(0.0F, 0.0F, m_PlaneDistance));
        const Vector3f position = transform->GetPosition();
        if (!(position.x == target.x && position.y == target.y && position.z == target.z))
        {
            transform->SetPositionWithoutNotification(target);
            changeMask |= kPositionChanged;
        }
        if (!ExactlyEqual(transform->GetRotation(), cameraRotation))
        {
            transform->SetRotationWithoutNotification(cameraRotation);
            changeMask |= kRotationChanged;
        }
    }

    // Alignment on its own, for a camera that moved while size and scale stay valid. It sends the
    // notification itself.
    void Canvas::AlignCanvasRectTransformWithCamera()
    {
        int changeMask = 0;
        AlignCanvasRectTransformWithCamera(changeMask);
        if (changeMask != 0)
        {
            if (Transform* transform = GetTransform())
                transform->SendTransformChanged(changeMask);
        }
    }
}
