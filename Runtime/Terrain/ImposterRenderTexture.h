#pragma once
// One picture of every tree prototype, seen from the drawing camera's
// direction, side by side in one render texture that distant tree
// billboards sample. Pictures are redrawn only when the camera turns by at
// least 0.1 degree. Without render-texture support the object stays inert.
// Main thread.
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Utilities/dynamic_array.h"

class Camera;
class RenderTexture;
class TreeDatabase;

class ImposterRenderTexture
{
public:
    enum
    {
        kPictureHeight = 256,
        kMaxWidth = 2048,
    };

    explicit ImposterRenderTexture(const TreeDatabase& trees);
    ~ImposterRenderTexture();
    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    // Re-renders every picture when the camera turned; true only when the
    // texture was replaced (never here: it is kept for the object's life).
    bool UpdateImposters(const Camera& camera);
    // From the pitch of the last update: how far the billboards tilt towards
    // the view (1 - cos) and how much they fade (at least 0.1).
    void GetBillboardParams(float& angleFactor, float& fadeFactor) const;

    bool IsSupported() const { return m_Supported; }
    RenderTexture* GetTexture() const { return m_Texture; }
    Camera* GetCamera() const { return m_Camera; }
    // The imposter camera's camera-to-world matrix at the last update: its
    // first three columns are the camera's axes.
    const Matrix4x4f& GetCameraMatrix() const { return m_CameraMatrix; }
    const dynamic_array<Rectf>& GetAreas() const { return m_Areas; }
    int GetQuietFrames() const { return m_QuietFrames; }

    // The texture width for prototypes of these aspects (width / height)
    // and each one's normalised area, one texel clear on either side.
    static int ComputeLayout(const float* aspects, size_t count, Rectf* areas);
    // Whether a camera at (pitch, yaw) needs new pictures, radians; stored
    // angles that are not finite always do.
    static bool HasTurned(float lastPitch, float lastYaw, float pitch, float yaw);
    static void ComputeBillboardParams(float pitch, float& angleFactor, float& fadeFactor);

private:
    void UpdateImposter(const Rectf& area, size_t prototypeIndex);

    const TreeDatabase& m_Trees;
    dynamic_array<Rectf> m_Areas;
    Camera* m_Camera = nullptr;
    RenderTexture* m_SecondTarget = nullptr;
    RenderTexture* m_Texture = nullptr;
    // What the destructor destroys, reached by instance ID: a clean-up
    // that destroys every game object and texture may have taken them
    // first.
    int m_CameraObjectID = 0;
    int m_TextureID = 0;
    bool m_Supported = false;
    float m_LastPitch;
    float m_LastYaw;
    int m_QuietFrames = 0;
    Matrix4x4f m_CameraMatrix;
};
