// The camera's cached matrices, pixel rectangles and point conversions.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Camera/CameraDisplays.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include <algorithm>
#include <cmath>

namespace
{
    // Row 2 of the matrix yields clip depth. When x or y contributes to it, the near plane is
    // tilted against the view direction.
    bool HasObliqueNearPlane(const Matrix4x4f& projection)
    {
        return projection.Get(2, 0) != 0.0F || projection.Get(2, 1) != 0.0F;
    }

    Matrix4x4f Inverse(const Matrix4x4f& matrix)
    {
        Matrix4x4f inverse;
        InvertMatrix4x4_Full(matrix.GetPtr(), inverse.GetPtr());
        return inverse;
    }

    // The product applies rhs to a point first and lhs second.
    Matrix4x4f Multiply(const Matrix4x4f& lhs, const Matrix4x4f& rhs)
    {
        Matrix4x4f result;
        MultiplyMatrices4x4REF(&lhs, &rhs, &result);
        return result;
    }

    // How far beyond the near plane ScreenPointToRay takes its second point, from which it gets
    // the ray's direction.
    const float kRayFarOffset = 1000.0F;
}

Vector3f Camera::GetPosition() const
{
    Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f::zero;
}

// Rebuilds the view matrix only when it is implicit and marked dirty; a matrix set by a script is
// returned as it stands. The cached members change inside a const method, so even a read can write
// to the camera.
const Matrix4x4f& Camera::GetWorldToCameraMatrix() const
{
    if (m_ImplicitWorldToCameraMatrix && m_DirtyWorldToCameraMatrix)
    {
        Matrix4x4f worldToLocal;
        // The identity remains in use when the camera has no transform, which puts it at the
        // world's origin.
        worldToLocal.SetIdentity();
        if (Transform* transform = GetTransformPtr())
            transform->GetWorldToLocalMatrixNoScale(worldToLocal);
        // The transform looks down its +Z while camera space looks down -Z. For a camera at the
        // origin, a world point at z = 10 gets z = -10.
        Matrix4x4f flipZ;
        flipZ.SetScale(Vector3f(1.0F, 1.0F, -1.0F));
        m_WorldToCameraMatrix = Multiply(flipZ, worldToLocal);
        m_DirtyWorldToCameraMatrix = false;
    }
    return m_WorldToCameraMatrix;
}

// The view's own dirty flag can stay set, because the getter ignores it once the matrix is not
// implicit. The world-to-clip product must be marked, or it would keep the old view.
void Camera::SetWorldToCameraMatrix(const Matrix4x4f& matrix)
{
    m_WorldToCameraMatrix = matrix;
    m_ImplicitWorldToCameraMatrix = false;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::ResetWorldToCameraMatrix()
{
    m_ImplicitWorldToCameraMatrix = true;
    DirtyView();
}

// The inverse is worked out at each call and not cached, so loops should keep the result.
Matrix4x4f Camera::GetCameraToWorldMatrix() const
{
    return Inverse(GetWorldToCameraMatrix());
}

namespace
{
    // The installed VR device when it is there and switched on.
    IVRDevice* EnabledVRDevice()
    {
        IVRDevice* vr = GetIVRDevice();
        return vr != nullptr && vr->GetDevicePresent() && vr->GetEnabled() ? vr : nullptr;
    }
}

// The device's angle is written into the camera's field, so it remains there after the device is
// switched off, and IsValidToRender, which reads the field directly, sees it too.
float Camera::GetFov() const
{
    if (m_ImplicitFieldOfView && m_CameraType == 1 && IsWorldPlaying())
    {
        IVRDevice* vr = EnabledVRDevice();
        if (vr != nullptr && vr->GetOverrideFieldOfView() && GetStereoEnabled())
            m_FieldOfView = vr->GetFieldOfView();
    }
    return m_FieldOfView;
}

// Unlike GetFov, this returns the device's value without storing it and does not ask whether
// stereo is enabled.
float Camera::GetAspect() const
{
    if (m_ImplicitAspect && m_CameraType == 1 && IsWorldPlaying())
    {
        IVRDevice* vr = EnabledVRDevice();
        if (vr != nullptr && vr->GetOverrideAspect())
            return vr->GetAspect();
    }
    return m_Aspect;
}

// The orthographic size is half the view's height. With size 5 and aspect 2 the volume spans -10
// to 10 across and -5 to 5 upwards.
void Camera::BuildImplicitProjection(float nearClip, float farClip, Matrix4x4f& out) const
{
    const float aspect = GetAspect();
    if (m_Orthographic)
        out.SetOrtho(-m_OrthographicSize * aspect, m_OrthographicSize * aspect, -m_OrthographicSize, m_OrthographicSize,
                     nearClip, farClip);
    else
        out.SetPerspective(GetFov(), aspect, nearClip, farClip);
}

const Matrix4x4f& Camera::GetProjectionMatrix() const
{
    if (m_ImplicitProjectionMatrix && m_DirtyProjectionMatrix)
    {
        BuildImplicitProjection(m_NearClip, m_FarClip, m_ProjectionMatrix);
        m_DirtyProjectionMatrix = false;
    }
    return m_ProjectionMatrix;
}

// Makes the projection explicit, so later changes of field of view, aspect or clip distances no
// longer alter it until ResetProjectionMatrix is called.
void Camera::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_ProjectionMatrix = matrix;
    m_ImplicitProjectionMatrix = false;
    m_DirtyWorldToClipMatrix = true;
    // An oblique near plane would cut the skybox; it keeps its previous
    // projection.
    if (!HasObliqueNearPlane(matrix))
    {
        // Matrix and flag change together: an explicit flag with an old matrix would make
        // GetSkyboxProjectionMatrix scale the wrong frustum.
        m_SkyboxProjectionMatrix = matrix;
        m_ImplicitSkyboxProjectionMatrix = false;
    }
}

// The skybox goes back to implicit as well, since SetProjectionMatrix may have made both explicit.
void Camera::ResetProjectionMatrix()
{
    m_ImplicitProjectionMatrix = true;
    m_ImplicitSkyboxProjectionMatrix = true;
    m_DirtySkyboxProjectionMatrix = true;
    DirtyProjection();
}

// Builds from the camera's settings even while a script projection is set, and leaves the cached
// matrix alone.
void Camera::GetImplicitProjectionMatrix(float nearClip, Matrix4x4f& out) const
{
    BuildImplicitProjection(nearClip, m_FarClip, out);
}

void Camera::GetImplicitProjectionMatrix(float nearClip, float farClip, Matrix4x4f& out) const
{
    BuildImplicitProjection(nearClip, farClip, out);
}

// Gives the skybox frustum with its near plane at nearClip and its far plane at the camera's far
// distance. An implicit skybox is built from the camera's settings, an explicit one is recovered
// from the stored matrix.
void Camera::GetSkyboxProjectionMatrix(float nearClip, Matrix4x4f& out) const
{
    if (m_ImplicitSkyboxProjectionMatrix)
    {
        if (m_DirtySkyboxProjectionMatrix)
        {
            // This refreshes the stored matrix, which SaveMatrixState copies; the output is built
            // separately below with the asked near distance.
            BuildImplicitProjection(m_NearClip, m_FarClip, m_SkyboxProjectionMatrix);
            m_DirtySkyboxProjectionMatrix = false;
        }
        BuildImplicitProjection(nearClip, m_FarClip, out);
        return;
    }
    // Scale the stored frustum's near-plane extents to the asked distance.
    const Matrix4x4f& stored = m_SkyboxProjectionMatrix;
    const float cameraNear = m_NearClip;
    // The camera's near distance cancels out: width times scale equals 2 * nearClip / stored(0,
    // 0). It must still not be zero, because it is a divisor here.
    const float scale = nearClip / cameraNear;
    const float width = 2.0F * cameraNear / stored.Get(0, 0);
    const float height = 2.0F * cameraNear / stored.Get(1, 1);
    // Element (0, 2) shifts the frustum sideways. At 0 the width splits evenly; at 0.2 the right
    // edge lies at 0.6 of the width and the left at -0.4. With near 0.5, stored(0, 0) = 1 and no
    // shift, the width is 1, and asking for near 1 gives -1 to 1.
    const float left = ((stored.Get(0, 2) + 1.0F) * 0.5F - 1.0F) * width * scale;
    const float right = (stored.Get(0, 2) + 1.0F) * 0.5F * width * scale;
    const float top = 0.5F * (1.0F + stored.Get(1, 2)) * height * scale;
    const float bottom = ((1.0F + stored.Get(1, 2)) * 0.5F - 1.0F) * height * scale;
    out.SetPerspective(left, right, top, bottom, nearClip, m_FarClip);
}

// Reads the near distance back out of a script projection, so that it can differ from the camera's
// own setting.
float Camera::GetProjectionNear() const
{
    if (m_ImplicitProjectionMatrix)
        return m_NearClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    // The formula below holds for a centred projection. With a skewed, off-centre or oblique one,
    // the camera's setting is the answer.
    if (m.Get(0, 1) != 0.0F || m.Get(0, 2) != 0.0F || m.Get(1, 0) != 0.0F || m.Get(1, 2) != 0.0F ||
        m.Get(2, 0) != 0.0F || m.Get(2, 1) != 0.0F)
        return m_NearClip;
    // The near plane is row 3 plus row 2, and its distance is divided by the length of its normal.
    // For a perspective from 2 to 50, element (2, 2) is -1.0833 and (2, 3) is -4.1667, so the
    // result is 4.1667 / 2.0833 = 2.
    const Vector3f normal(m.Get(3, 0) + m.Get(2, 0), m.Get(3, 1) + m.Get(2, 1), m.Get(3, 2) + m.Get(2, 2));
    return -(m.Get(3, 3) + m.Get(2, 3)) / Magnitude(normal);
}

float Camera::GetProjectionFar() const
{
    if (m_ImplicitProjectionMatrix)
        return m_FarClip;
    const Matrix4x4f& m = GetProjectionMatrix();
    if (m.Get(0, 1) != 0.0F || m.Get(0, 2) != 0.0F || m.Get(1, 0) != 0.0F || m.Get(1, 2) != 0.0F ||
        m.Get(2, 0) != 0.0F || m.Get(2, 1) != 0.0F)
        return m_FarClip;
    // The far plane is row 3 minus row 2. For the same perspective from 2 to 50 this gives 4.1667
    // / 0.0833 = 50.
    const Vector3f normal(m.Get(3, 0) - m.Get(2, 0), m.Get(3, 1) - m.Get(2, 1), m.Get(3, 2) - m.Get(2, 2));
    return (m.Get(3, 3) - m.Get(2, 3)) / Magnitude(normal);
}

// Both getters refresh their own caches before the product is taken. The flag here is separate
// from theirs, so whatever changes the view or the projection has to set this one too.
const Matrix4x4f& Camera::GetWorldToClipMatrix() const
{
    if (m_DirtyWorldToClipMatrix)
    {
        m_WorldToClipMatrix = Multiply(GetProjectionMatrix(), GetWorldToCameraMatrix());
        m_DirtyWorldToClipMatrix = false;
    }
    return m_WorldToClipMatrix;
}

void Camera::GetClipToWorldMatrix(Matrix4x4f& out) const
{
    out = Inverse(GetWorldToClipMatrix());
}

// The getters bring view and projection up to date before the copy. The skybox matrix is copied
// without that step and may be stale if implicit, which does no harm because restoring marks it
// dirty.
void Camera::SaveMatrixState(MatrixState& state) const
{
    state.worldToCamera = GetWorldToCameraMatrix();
    state.projection = GetProjectionMatrix();
    state.skyboxProjection = m_SkyboxProjectionMatrix;
    state.implicitWorldToCamera = m_ImplicitWorldToCameraMatrix;
    state.implicitProjection = m_ImplicitProjectionMatrix;
    state.implicitSkyboxProjection = m_ImplicitSkyboxProjectionMatrix;
}

// Every dirty flag is set. Explicit matrices ignore theirs and come back exactly as saved, while
// implicit ones are rebuilt from the camera's present transform and settings, not from those at
// the time of saving.
void Camera::RestoreMatrixState(const MatrixState& state)
{
    m_WorldToCameraMatrix = state.worldToCamera;
    m_ProjectionMatrix = state.projection;
    m_SkyboxProjectionMatrix = state.skyboxProjection;
    m_ImplicitWorldToCameraMatrix = state.implicitWorldToCamera;
    m_ImplicitProjectionMatrix = state.implicitProjection;
    m_ImplicitSkyboxProjectionMatrix = state.implicitSkyboxProjection;
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
    m_DirtySkyboxProjectionMatrix = true;
}

bool Camera::GetStereoEnabled() const
{
    RenderTexture* target = m_TargetTexture;
    // A camera that draws into a texture counts as stereo only when it is flagged as rendering
    // stereo to that texture.
    if (target != nullptr && !m_IsStereoRenderingToTexture)
        return false;
    const IVRDevice* vr = GetIVRDevice();
    // A target eye of 0 means no eye, so the device does not make this camera stereo; the screen's
    // own stereo mode still can.
    if (vr != nullptr && vr->GetActive() && m_TargetEye != 0)
        return true;
    ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && screen->IsStereoscopic();
}

// While the matrices are implicit, each call fetches the eye's view from the device again. Without
// an enabled device the last stored matrix is returned. The reference points into the camera, so a
// later call for the same eye can change what it shows.
const Matrix4x4f& Camera::GetStereoViewMatrix(StereoscopicEye eye) const
{
    const int slot = eye == kStereoscopicEyeRight ? 1 : 0;
    if (m_ImplicitStereoViewMatrices)
        if (IVRDevice* vr = EnabledVRDevice())
            m_StereoViewMatrices[slot] = vr->GetViewMatrix(slot);
    return m_StereoViewMatrices[slot];
}

const Matrix4x4f& Camera::GetStereoProjectionMatrix(StereoscopicEye eye) const
{
    const int slot = eye == kStereoscopicEyeRight ? 1 : 0;
    // The projection has its own implicit flag, so a script can replace the eyes' projections and
    // leave the views to the device.
    if (m_ImplicitStereoProjectionMatrices)
        if (IVRDevice* vr = EnabledVRDevice())
            m_StereoProjectionMatrices[slot] = vr->GetProjectionMatrix(slot);
    return m_StereoProjectionMatrices[slot];
}

// Clearing the flag has two further effects: GetStereoSeparation stops asking the device, and
// IsSingleCullStereoCamera no longer holds outside mirror mode.
void Camera::SetStereoViewMatrices(const Matrix4x4f& left, const Matrix4x4f& right)
{
    m_StereoViewMatrices[0] = left;
    m_StereoViewMatrices[1] = right;
    m_ImplicitStereoViewMatrices = false;
}

void Camera::SetStereoProjectionMatrices(const Matrix4x4f& left, const Matrix4x4f& right)
{
    m_StereoProjectionMatrices[0] = left;
    m_StereoProjectionMatrices[1] = right;
    m_ImplicitStereoProjectionMatrices = false;
}

float Camera::GetStereoSeparation() const
{
    if (m_ImplicitStereoViewMatrices)
    {
        const IVRDevice* vr = EnabledVRDevice();
        if (vr != nullptr && vr->GetOverrideStereoSeparation())
            return vr->GetStereoSeparation();
    }
    return m_StereoSeparation;
}

// Begin and end form a half-open range of eye indices taken from the bits of the target eye: 1
// gives [0, 1), 2 gives [1, 2) and 3 gives [0, 2). With 0 both are 1 and the range is empty.
// Mirror mode draws a single pass with index 0.
int Camera::GetStereoEyeBegin() const
{
    if (m_StereoMirrorMode)
        return 0;
    return (m_TargetEye & 1) != 0 ? 0 : 1;
}

int Camera::GetStereoEyeEnd() const
{
    if (m_StereoMirrorMode)
        return 1;
    return (m_TargetEye & 2) != 0 ? 2 : 1;
}

// One culling pass can serve both eyes only if both are drawn and neither views nor projections
// come from a script.
bool Camera::IsSingleCullStereoCamera() const
{
    return m_StereoMirrorMode || (GetStereoEnabled() && m_ImplicitStereoViewMatrices &&
                                  m_ImplicitStereoProjectionMatrices && m_TargetEye == 3);
}

CameraRenderingParams Camera::ExtractCameraRenderingParams() const
{
    CameraRenderingParams params;
    params.worldToCamera = GetWorldToCameraMatrix();
    params.projection = GetProjectionMatrix();
    params.position = GetPosition();
    return params;
}

// Unlike ExtractCameraRenderingParams, this changes the camera: the eye's matrices become its
// explicit view and projection. Callers who need the earlier state save it first with
// SaveMatrixState and restore it afterwards.
CameraRenderingParams Camera::ExtractStereoCameraRenderingParams(StereoscopicEye eye)
{
    const Matrix4x4f view = GetStereoViewMatrix(eye);
    const Matrix4x4f projection = GetStereoProjectionMatrix(eye);
    SetWorldToCameraMatrix(view);
    SetProjectionMatrix(projection);
    CameraRenderingParams params;
    params.worldToCamera = view;
    params.projection = projection;
    // The eye's place comes from its view matrix, as the transform gives one position for both
    // eyes.
    params.position = Inverse(view).GetPosition();
    return params;
}

// The first match decides: the target texture, then a colour buffer that is not the back buffer,
// then a secondary display, then the screen. A display index with no display behind it falls
// through to the screen.
Vector2f Camera::GetTargetSize() const
{
    if (RenderTexture* target = m_TargetTexture)
        return Vector2f(float(target->GetWidth()), float(target->GetHeight()));
    const RenderSurfaceBase* color = m_TargetColorBuffers[0].object;
    if (color != nullptr && !color->backBuffer)
        return Vector2f(float(color->width), float(color->height));
    if (m_TargetDisplay != 0)
    {
        if (const DisplayDevice* display = GetCameraDisplayAt(m_TargetDisplay))
            return Vector2f(float(display->renderingWidth), float(display->renderingHeight));
    }
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return Vector2f(0.0F, 0.0F);
    return Vector2f(float(screen->GetWidth()), float(screen->GetHeight()));
}

Rectf Camera::GetCameraRect() const
{
    const Vector2f size = GetTargetSize();
    const Rectf& n = m_NormalizedViewPortRect;
    Rectf rect;
    // The edges are clamped to the target and the size follows from them. On a 200 wide target, x
    // = -0.5 with width 1 starts at 0 and ends at min(200, 100), so 100 pixels remain.
    rect.x = std::max(0.0F, n.x * size.x);
    rect.y = std::max(0.0F, n.y * size.y);
    rect.width = std::max(0.0F, std::min(size.x, n.x * size.x + n.width * size.x) - rect.x);
    // The origin has no upper clamp. On a height of 100, y = 1.5 stays at pixel 150 and the
    // height, 100 - 150, is raised to 0.
    rect.height = std::max(0.0F, std::min(size.y, n.y * size.y + n.height * size.y) - rect.y);
    return rect;
}

RectInt Camera::GetScreenViewportRectInt() const
{
    // A stored viewport can be any float; whole pixels must fit an int.
    const float kLimit = float(1 << 30);
    // Only upper limits are needed below, since GetCameraRect has already raised negative values
    // to 0.
    Rectf rect = GetCameraRect();
    rect.x = std::min(rect.x, kLimit);
    rect.y = std::min(rect.y, kLimit);
    rect.width = std::min(rect.width, kLimit);
    rect.height = std::min(rect.height, kLimit);
    return RectfToRectInt(rect);
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        RecomputeAspect();
}

void Camera::SetScreenViewportRect(const Rectf& rect)
{
    const Vector2f size = GetTargetSize();
    // An empty target would mean a division by zero, so the viewport becomes empty instead.
    if (size.x <= 0.0F || size.y <= 0.0F)
        m_NormalizedViewPortRect = Rectf(0.0F, 0.0F, 0.0F, 0.0F);
    else
        m_NormalizedViewPortRect = Rectf(rect.x / size.x, rect.y / size.y, rect.width / size.x, rect.height / size.y);
    if (m_ImplicitAspect)
        RecomputeAspect();
}

Rectf GetCameraOrWindowRect(const Camera* camera)
{
    if (camera != nullptr)
        return camera->GetCameraRect();
    ScreenManager* screen = GetScreenManagerPtr();
    if (screen == nullptr)
        return Rectf();
    return Rectf(0.0F, 0.0F, float(screen->GetWidth()), float(screen->GetHeight()));
}

Rectf Camera::GetRenderRectangle() const
{
    RenderTexture* target = m_TargetTexture;
    // When another texture stands in for the camera's own target, its whole area is drawn and the
    // normalized viewport is left out.
    if (m_CurrentTargetTexture != nullptr && m_CurrentTargetTexture != target)
        return Rectf(0.0F, 0.0F, float(m_CurrentTargetTexture->GetWidth()), float(m_CurrentTargetTexture->GetHeight()));
    return GetCameraRect();
}

bool Camera::IsValidToRender() const
{
    const Rectf& n = m_NormalizedViewPortRect;
    if (n.width <= 0.00001F || n.height <= 0.00001F)
        return false;
    // A viewport that merely touches the target's edge counts as outside: x = -1 with width 1 ends
    // at 0 and is refused.
    if (n.x >= 1.0F || n.x + n.width <= 0.0F || n.y >= 1.0F || n.y + n.height <= 0.0F)
        return false;
    if (m_NearClip >= m_FarClip)
        return false;
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 0.000001F;
    // A perspective needs its near plane in front of the camera. The orthographic case returned
    // above, so a negative near distance is accepted there.
    return m_NearClip > 0.0F && std::fabs(m_FieldOfView) >= 0.000001F;
}

// The result's z is the distance in front of the camera: from z = -5 to a point at z = 3 it is 8.
// Whether the point could be projected is told through projected, which may be null.
Vector3f Camera::WorldToScreenPoint(const Vector3f& point, bool* projected) const
{
    Vector3f out;
    const bool ok = CameraProject(point, GetCameraToWorldMatrix(), GetWorldToClipMatrix(), GetScreenViewportRectInt(),
                                  out, !m_TargetTexture.IsNull());
    if (projected != nullptr)
        *projected = ok;
    return out;
}

Vector3f Camera::ScreenToWorldPoint(const Vector3f& point) const
{
    Matrix4x4f clipToWorld;
    GetClipToWorldMatrix(clipToWorld);
    Vector3f out;
    CameraUnProject(point, GetCameraToWorldMatrix(), clipToWorld, GetScreenViewportRectInt(), out,
                    !m_TargetTexture.IsNull());
    return out;
}

// Divides by the rectangle's width and height, so the camera needs a visible area. Here z passes
// through unchanged.
Vector3f Camera::ScreenToViewportPoint(const Vector3f& point) const
{
    const Rectf rect = GetCameraRect();
    return Vector3f((point.x - rect.x) / rect.width, (point.y - rect.y) / rect.height, point.z);
}

Vector3f Camera::ViewportToScreenPoint(const Vector3f& point) const
{
    const Rectf rect = GetCameraRect();
    return Vector3f(point.x * rect.width + rect.x, point.y * rect.height + rect.y, point.z);
}

Vector3f Camera::WorldToViewportPoint(const Vector3f& point) const
{
    return ScreenToViewportPoint(WorldToScreenPoint(point));
}

Vector3f Camera::ViewportToWorldPoint(const Vector3f& point) const
{
    return ScreenToWorldPoint(ViewportToScreenPoint(point));
}

Vector3f Camera::ViewportToCameraPoint(const Vector3f& point) const
{
    const Vector4f clip(2.0F * point.x - 1.0F, 2.0F * point.y - 1.0F, 2.0F * (point.z - m_NearClip) / m_FarClip - 1.0F, 1.0F);
    const Vector4f onPlane = Inverse(GetProjectionMatrix()).MultiplyVector4(clip);
    // Close to w = 0 the division has no useful result, so the point falls on the camera's axis.
    // In both cases z is the caller's own.
    if (std::fabs(onPlane.w) > 0.0000001F)
        return Vector3f(onPlane.x / onPlane.w, onPlane.y / onPlane.w, point.z);
    return Vector3f(0.0F, 0.0F, point.z);
}

// Unprojects the pixel at the near plane and again 1000 units further on; the line between the two
// points is the ray. If either step fails, the ray starts at the camera and points along world +Z.
Ray Camera::ScreenPointToRay(const Vector2f& point) const
{
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Matrix4x4f clipToWorld;
    GetClipToWorldMatrix(clipToWorld);
    const RectInt viewport = GetScreenViewportRectInt();
    const bool offscreen = !m_TargetTexture.IsNull();
    const Ray fallback(GetPosition(), Vector3f(0.0F, 0.0F, 1.0F));

    Vector3f origin;
    if (!CameraUnProject(Vector3f(point.x, point.y, m_NearClip), cameraToWorld, clipToWorld, viewport, origin, offscreen))
        return fallback;
    // Orthographic rays are parallel, so one point is enough. The minus sign is there because the
    // camera looks down its -Z.
    if (m_Orthographic)
        return Ray(origin, -Normalize(cameraToWorld.GetAxisZ()));
    Vector3f farPoint;
    if (!CameraUnProject(Vector3f(point.x, point.y, m_NearClip + kRayFarOffset), cameraToWorld, clipToWorld, viewport,
                         farPoint, offscreen))
        return fallback;
    return Ray(origin, Normalize(farPoint - origin));
}

Ray Camera::ViewportPointToRay(const Vector2f& point) const
{
    const Rectf rect = GetCameraRect();
    return ScreenPointToRay(Vector2f(point.x * rect.width + rect.x, point.y * rect.height + rect.y));
}

// Measures along the bottom edge of the picture, from corner to corner. With orthographic size 5
// and aspect 2 this is 20 at any distance, while in a perspective it grows with the distance.
float Camera::UnprojectedWidthAt(float distance) const
{
    const Rectf rect = GetCameraRect();
    const Vector3f left = ScreenToWorldPoint(Vector3f(rect.x, rect.y, distance));
    const Vector3f right = ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, distance));
    return Magnitude(right - left);
}

float Camera::CalculateFarPlaneWorldSpaceLength() const
{
    return UnprojectedWidthAt(m_FarClip);
}

float Camera::CalculateNearPlaneWorldSpaceLength() const
{
    return UnprojectedWidthAt(m_NearClip);
}

// The side planes come from worldToClip in both cases. On return the far plane's distance equals
// baseFarDistance plus farDistance, so a caller can move the far plane for another cull distance
// by a plain addition.
void Camera::CalculateFrustumPlanes(Plane* planes, const Matrix4x4f& worldToClip, float farDistance,
                                    float& baseFarDistance, bool useViewMatrix) const
{
    ExtractProjectionPlanes(worldToClip, planes);
    // With a script's view the near and far planes stay as the matrix gives them, unless the
    // caller asks for the view matrix to be used.
    if (!m_ImplicitWorldToCameraMatrix && !useViewMatrix)
    {
        baseFarDistance = planes[kPlaneFrustumFar].distance - farDistance;
        return;
    }
    const Matrix4x4f cameraToWorld = GetCameraToWorldMatrix();
    Vector3f axis = cameraToWorld.GetAxisZ();
    const float length = Magnitude(axis);
    // A view without a usable Z axis gives a zero axis rather than a division by almost nothing.
    axis = length > Vector3f::epsilon ? axis / length : Vector3f::zero;
    const Vector3f position = cameraToWorld.GetPosition();
    const float along = Dot(axis, position);
    // The axis points backwards, out of the view. For a camera at z = 2 looking down +Z with near
    // 0.3, the axis is (0, 0, -1) and along is -2, so the near plane is (0, 0, 1) with distance
    // -2.3. With a far distance of 50 the far plane's distance is 52 and the base is 2.
    planes[kPlaneFrustumNear] = Plane(-axis, along - m_NearClip);
    planes[kPlaneFrustumFar] = Plane(axis, -along + farDistance);
    baseFarDistance = -along;
}
