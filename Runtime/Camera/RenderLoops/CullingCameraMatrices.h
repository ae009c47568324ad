#pragma once
// A stereo camera's shadow maps are drawn from the culling camera, which
// sees both eyes, not from the eye being drawn.
#include "Runtime/Math/Matrix4x4.h"

class Camera;
struct SceneCullingParameters;

// Gives the camera the culling view and projection for as long as this
// lives, then its own again (implicit ones stay implicit). Does nothing
// without a camera or culling parameters.
class ScopedCullingCameraMatrices
{
public:
    ScopedCullingCameraMatrices(Camera* camera, const SceneCullingParameters* culling);
    ~ScopedCullingCameraMatrices();
    ScopedCullingCameraMatrices(const ScopedCullingCameraMatrices&) = delete;
    ScopedCullingCameraMatrices& operator=(const ScopedCullingCameraMatrices&) = delete;

private:
    Camera* m_Camera;
    bool m_ImplicitView = true;
    bool m_ImplicitProjection = true;
    Matrix4x4f m_View;
    Matrix4x4f m_Projection;
};
