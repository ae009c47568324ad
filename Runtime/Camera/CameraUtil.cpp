/*
 * Builds pixel and full-screen projections for a device, converts points between world and screen,
 * and feeds the frustum planes to shaders. Where the graphics caps ask for half-texel offsets, the
 * projections are shifted by half a pixel, with the vertical sign depending on whether the bound
 * target is flipped; the target therefore has to be bound before a matrix is loaded. The guards at
 * the end copy the device's matrices and put them back, then recompute the clip planes, which the
 * matrix loaders here do not do themselves.
 */
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include <cmath>

namespace
{
    const float kProjectEpsilon = 1e-7F;
    const float kUnProjectDistanceEpsilon = 1e-6F;

    // Treats the point as having w = 1, so the row's translation part counts in full.
    float Dot4(const Vector4f& row, const Vector3f& p) { return row.x * p.x + row.y * p.y + row.z * p.z + row.w; }
    float Dot4(const Vector4f& row, const Vector4f& v) { return row.x * v.x + row.y * v.y + row.z * v.z + row.w * v.w; }

    bool UsesHalfTexelOffsets() { return GetGraphicsCaps().usesHalfTexelOffset; }

    // Adds or subtracts a matrix row and the w row to get a frustum plane. The distance is divided
    // by the length of the normal too, which keeps the plane where it was: (0, 0, 2, 4) becomes
    // (0, 0, 1, 2). A zero normal is left unscaled to avoid dividing by zero.
    Plane NormalizedPlane(const Vector4f& row3, const Vector4f& row, float sign)
    {
        Plane plane(row3.x + sign * row.x, row3.y + sign * row.y, row3.z + sign * row.z, row3.w + sign * row.w);
        const float length = Magnitude(plane.normal);
        if (length > 0.0F)
        {
            plane.normal /= length;
            plane.distance /= length;
        }
        return plane;
    }
}

void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& matrix)
{
    matrix.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0F, 100.0F);
}

void GetHalfTexelOffsets(float& x, float& y, bool flipped)
{
    if (!UsesHalfTexelOffsets())
    {
        x = y = 0.0F;
        return;
    }
    x = 0.5F;
    y = flipped ? -0.5F : 0.5F;
}

// Both invert and flipped negate the vertical offset, so together they cancel out.
void ApplyTexelOffsetsToPixelMatrix(bool invert, Matrix4x4f& matrix, bool flipped)
{
    if (!UsesHalfTexelOffsets())
        return;
    float x, y;
    GetHalfTexelOffsets(x, y, flipped);
    if (invert)
        y = -y;
    // Scaling the offset by the diagonal turns pixels into clip units. For a rectangle 100 wide
    // the element is 0.02, so 0.5 pixel moves the result by 0.01. This holds for matrices without
    // rotation or skew, such as those from CalcPixelMatrix.
    matrix.Get(0, 3) -= x * matrix.Get(0, 0);
    matrix.Get(1, 3) -= y * matrix.Get(1, 1);
}

bool IsActiveRenderTargetFlipped(const GfxDevice& device)
{
    // Binding a target sets the device's projection inversion exactly for
    // targets stored upside down.
    return device.GetInvertProjectionMatrix();
}

// The invert flag affects just the half-texel shift; it does not turn the projection over. Without
// setViewToIdentity the device's current view still applies on top of the pixel coordinates.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity, bool invert)
{
    Matrix4x4f matrix;
    CalcPixelMatrix(rect, matrix);
    ApplyTexelOffsetsToPixelMatrix(invert, matrix, IsActiveRenderTargetFlipped(device));
    device.SetProjectionMatrix(matrix);
    if (setViewToIdentity)
        device.SetViewMatrix(Matrix4x4f::identity);
}

void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool noTexelOffset, GfxDevice& device)
{
    float x = 0.0F;
    float y = 0.0F;
    if (UsesHalfTexelOffsets() && !noTexelOffset)
    {
        // The range here is 0 to 1, so half a pixel is 0.5 divided by the viewport size: 0.0025
        // for a width of 200. The viewport must be set before this call, and an empty one gives no
        // shift instead of a division by zero.
        const RectInt viewport = device.GetViewport();
        x = viewport.width != 0 ? 0.5F / float(viewport.width) : 0.0F;
        y = viewport.height != 0 ? 0.5F / float(viewport.height) : 0.0F;
        if (IsActiveRenderTargetFlipped(device))
            y = -y;
    }
    Matrix4x4f projection;
    projection.SetOrtho(x, x + 1.0F, y, y + 1.0F, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void SetupPixelCorrectCoordinates()
{
    GfxDevice* device = GetGfxDevice();
    ScreenManager* screen = GetScreenManagerPtr();
    if (device == nullptr || screen == nullptr)
        return;
    const float width = float(screen->GetWidth());
    const float height = float(screen->GetHeight());
    // Adding 0.5 before the cast rounds to the nearest pixel, where the cast alone would cut the
    // fraction off.
    device->SetViewport(RectInt(0, 0, int(width + 0.5F), int(height + 0.5F)));
    Matrix4x4f projection;
    projection.SetOrtho(0.0F, width, 0.0F, height, -1.0F, 100.0F);
    if (UsesHalfTexelOffsets())
    {
        const float y = IsActiveRenderTargetFlipped(*device) ? -0.5F : 0.5F;
        projection.Get(0, 3) -= 0.5F * projection.Get(0, 0);
        projection.Get(1, 3) -= y * projection.Get(1, 1);
    }
    device->SetProjectionMatrix(projection);
    device->SetViewMatrix(Matrix4x4f::identity);
}

Rectf RectIntToRectf(const RectInt& rect)
{
    return Rectf(float(rect.x), float(rect.y), float(rect.width), float(rect.height));
}

void SetGLViewport(const Rectf& rect)
{
    GfxDevice* device = GetGfxDevice();
    if (device == nullptr)
        return;
    RectInt viewport = RectfToRectInt(rect);
    // Takes the rectangle by reference and may change it, so it has to run before the viewport
    // reaches the device.
    ApplyViewportOffsetIfNeeded(*device, viewport);
    device->SetViewport(viewport);
}

bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out, bool)
{
    const float w = Dot4(worldToClip.GetRow(3), point);
    // An empty viewport has no pixels to land on.
    if (std::fabs(w) <= kProjectEpsilon || viewport.width == 0 || viewport.height == 0)
    {
        out = Vector3f::zero;
        return false;
    }
    const float invW = 1.0F / w;
    // Maps -1..1 onto the viewport. With x = 10 and width 200, a clip position of 0.5 gives 200 *
    // 1.5 * 0.5 + 10 = 160.
    out.x = float(viewport.width) * (Dot4(worldToClip.GetRow(0), point) * invW + 1.0F) * 0.5F + float(viewport.x);
    out.y = float(viewport.height) * (Dot4(worldToClip.GetRow(1), point) * invW + 1.0F) * 0.5F + float(viewport.y);
    const Vector3f cameraPosition = cameraToWorld.GetPosition();
    const Vector3f cameraZ = cameraToWorld.GetAxisZ();
    // The camera looks along its negative z axis, so the sign is turned to make distances in front
    // positive.
    out.z = -Dot(point - cameraPosition, cameraZ);
    return true;
}

bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out, bool)
{
    // Cleared first so that each early return below leaves zero behind.
    out = Vector3f::zero;
    if (viewport.width == 0 || viewport.height == 0)
        return false;
    // Undoes the mapping in CameraProject: pixel 160 gives 150 * 2 / 200 - 1 = 0.5. The depth 0.95
    // merely picks some point on the pixel's ray, as the requested distance is applied afterwards.
    const Vector4f ndc((point.x - float(viewport.x)) * 2.0F / float(viewport.width) - 1.0F,
                       (point.y - float(viewport.y)) * 2.0F / float(viewport.height) - 1.0F, 0.95F, 1.0F);
    const float w = Dot4(clipToWorld.GetRow(3), ndc);
    if (std::fabs(w) <= kProjectEpsilon)
        return false;
    const Vector3f onRay = Vector3f(Dot4(clipToWorld.GetRow(0), ndc), Dot4(clipToWorld.GetRow(1), ndc),
                                    Dot4(clipToWorld.GetRow(2), ndc)) / w;
    const Vector3f cameraPosition = cameraToWorld.GetPosition();
    const Vector3f forward = -cameraToWorld.GetAxisZ();
    const Vector3f toPoint = onRay - cameraPosition;
    const float distance = Dot(toPoint, forward);
    if (std::fabs(distance) < kUnProjectDistanceEpsilon)
        return false;
    const Vector4f row3 = clipToWorld.GetRow(3);
    // The inverse of an orthographic projection times a view keeps the last row 0, 0, 0, 1. The
    // comparison is exact, so any other row takes the perspective path.
    const bool orthographic = row3.x == 0.0F && row3.y == 0.0F && row3.z == 0.0F && row3.w == 1.0F;
    // Orthographic rays are parallel, so the point slides along forward: at distance 95 with 10
    // requested it moves back by 85. Perspective rays meet at the camera, so the offset is scaled
    // instead: at distance 20 with 5 requested it shrinks to a quarter.
    if (orthographic)
        out = onRay - forward * (distance - point.z);
    else
        out = cameraPosition + toPoint * (point.z / distance);
    return true;
}

// Points on this plane have clip z equal to -w, which makes the sum of the two rows zero; the
// normal points to the visible side.
void ExtractProjectionNearPlane(const Matrix4x4f& projection, Plane* outPlane)
{
    *outPlane = NormalizedPlane(projection.GetRow(3), projection.GetRow(2), 1.0F);
}

void SetClippingPlaneShaderProps(GfxDevice& device)
{
    Matrix4x4f worldToClip;
    // Projection times view gives planes in world space. The shader values are copies, so this has
    // to run again after either matrix changes.
    MultiplyMatrices4x4REF(&device.GetProjectionMatrix(), &device.GetViewMatrix(), &worldToClip);
    Plane planes[kPlaneFrustumNum];
    ExtractProjectionPlanes(worldToClip, planes);
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    for (int i = 0; i < kPlaneFrustumNum; ++i)
    {
        const Plane& plane = planes[i];
        // Adding i to the first parameter relies on the plane parameters having consecutive
        // numbers, in the order ExtractProjectionPlanes fills the array.
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVecNorvoCameraWorldClipPlanes0 + i),
                              Vector4f(plane.normal.x, plane.normal.y, plane.normal.z, plane.distance));
    }
}

// The matrices are copied into members, so later changes on the device do not reach the saved
// ones. The device is held by reference and must outlive the guard.
DeviceMVPMatricesState::DeviceMVPMatricesState(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMVPMatricesState::~DeviceMVPMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
    // Comes last because it reads the projection and view back from the device.
    SetClippingPlaneShaderProps(m_Device);
}

DeviceViewProjMatricesState::DeviceViewProjMatricesState(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

// The world matrix is not saved here, so a change made to it inside the scope stays.
DeviceViewProjMatricesState::~DeviceViewProjMatricesState()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    SetClippingPlaneShaderProps(m_Device);
}
