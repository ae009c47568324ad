#pragma once
// Projection arithmetic shared by cameras, image effects, GUI and shadows:
// pixel matrices with the optional half-texel shift, rectangle rounding,
// projecting points to the screen and back, frustum planes, the world clip
// planes shaders read, and scope guards over the device's matrices.
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/ProjectionPlanes.h"
#include "Runtime/Graphics/RenderTexture.h" // RectfToRectInt
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"

class GfxDevice;

// Orthographic projection of the rectangle, near -1, far 100.
void CalcPixelMatrix(const Rectf& rect, Matrix4x4f& matrix);
// (0.5, 0.5), (0.5, -0.5) on a flipped target, or zeros without half-texel
// offsets.
void GetHalfTexelOffsets(float& x, float& y, bool flipped);
void ApplyTexelOffsetsToPixelMatrix(bool invert, Matrix4x4f& matrix, bool flipped);
// True when the device's bound colour target is stored upside down.
bool IsActiveRenderTargetFlipped(const GfxDevice& device);
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool setViewToIdentity, bool invert);
void LoadFullScreenOrthoMatrix(float nearPlane, float farPlane, bool noTexelOffset, GfxDevice& device);
// Viewport, projection and view for drawing in whole screen pixels.
void SetupPixelCorrectCoordinates();

Rectf RectIntToRectf(const RectInt& rect);
void SetGLViewport(const Rectf& rect);
// No viewport offset exists on this platform.
inline void ApplyViewportOffsetIfNeeded(const GfxDevice&, RectInt&) {}

// Screen x and y in pixels of the viewport, z the distance in front of the
// camera. Both fail (out zero) for a point on the camera plane and for an
// empty viewport. The last argument has no effect.
bool CameraProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& worldToClip,
                   const RectInt& viewport, Vector3f& out, bool offscreen);
bool CameraUnProject(const Vector3f& point, const Matrix4x4f& cameraToWorld, const Matrix4x4f& clipToWorld,
                     const RectInt& viewport, Vector3f& out, bool offscreen);

void ExtractProjectionNearPlane(const Matrix4x4f& projection, Plane* outPlane);
// The frustum planes of the device's projection times view, in world space,
// into the built-in "norvo_CameraWorldClipPlanes0..5".
void SetClippingPlaneShaderProps(GfxDevice& device);

// Puts back the device's world, view and projection matrices at scope end.
class DeviceMVPMatricesState
{
public:
    explicit DeviceMVPMatricesState(GfxDevice& device);
    ~DeviceMVPMatricesState();
    DeviceMVPMatricesState(const DeviceMVPMatricesState&) = delete;
    DeviceMVPMatricesState& operator=(const DeviceMVPMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};

// The same for the view and projection matrices only.
class DeviceViewProjMatricesState
{
public:
    explicit DeviceViewProjMatricesState(GfxDevice& device);
    ~DeviceViewProjMatricesState();
    DeviceViewProjMatricesState(const DeviceViewProjMatricesState&) = delete;
    DeviceViewProjMatricesState& operator=(const DeviceViewProjMatricesState&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
