#pragma once
// The component that looks at the scene: view and projection settings,
// viewport, clear mode, render target, rendering path and stereo settings of
// one viewpoint. It registers with the render manager while enabled and
// active; the manager culls and renders it each frame. Its matrices are
// cached: an implicit matrix follows the transform and settings and is
// rebuilt when dirty, a matrix a script set stays until it is reset.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>
#include <string>

class RenderTexture;
class Transform;
class Shader;
struct CullResults;
struct RenderLoop;
struct ShaderPassContext;

// Rendering paths of a camera: -1 follows the player setting, then 0 vertex
// lit, 1 forward, 2 legacy deferred, 3 deferred shading.
const int kCameraRenderPathUsePlayerSettings = -1;
const int kCameraRenderPathLast = 3;

// The view state one render sets up.
struct CameraRenderingParams
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
};

// What a special render changes for one frame and puts back.
struct CameraTemporarySettings
{
    int32_t renderingPath;
    float fieldOfView;
    float aspect;
    bool implicitAspect;
    bool implicitFieldOfView;
};

class Camera : public Behaviour
{
    DECLARE_OBJECT_CLASS(Camera, Behaviour, 20)
    DECLARE_OBJECT_SERIALIZE()
public:
    enum ClearMode
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4
    };

    struct MatrixState
    {
        Matrix4x4f worldToCamera;
        Matrix4x4f projection;
        Matrix4x4f skyboxProjection;
        bool implicitWorldToCamera;
        bool implicitProjection;
        bool implicitSkyboxProjection;
    };

    Camera(MemLabelId label, ObjectCreationMode mode);
    ~Camera() override;

    static void InitializeClass();
    static void CleanupClass() {}
    // Keyword indices render setup enables: "NORVO_HDR_ON", "NORVO_COLORSPACE_GAMMA".
    static int GetHDRKeyword() { return s_HDRKeyword; }
    static int GetGammaColorSpaceKeyword() { return s_GammaColorSpaceKeyword; }

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void ThreadedCleanup();
    void AddToManager() override;
    void RemoveFromManager() override;

    void TransformChanged();
    void WindowSizeHasChanged();
    void OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture);
    void ClearIntermediateRenderers(unsigned long startIndex);

    // Culling and rendering proper belong to the rendering steps, which
    // install them (CameraRenderingHooks); until then they only pass the
    // call on.
    void Cull(CullResults& results);
    void Render(CullResults& results, ShaderPassContext& context, int renderFlags);
    void RenderStereo(int renderFlags);

    // Settings.
    float GetFov() const { return m_FieldOfView; }
    void SetFov(float fov);
    void ResetFieldOfView();
    float GetNear() const { return m_NearClip; }
    void SetNear(float nearClip);
    float GetFar() const { return m_FarClip; }
    void SetFar(float farClip);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float size);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool orthographic);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    bool IsAspectImplicit() const { return m_ImplicitAspect; }
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    const ColorRGBAf& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBAf& color) { m_BackGroundColor = color; }
    uint32_t GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(int flags) { m_ClearFlags = uint32_t(flags); }
    uint32_t GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(uint32_t mask) { m_CullingMask = mask; }
    uint32_t GetEventMask() const { return m_EventMask; }
    void SetEventMask(uint32_t mask) { m_EventMask = mask; }
    void SetReplacementShader(Shader* shader, const std::string& tag);
    PPtr<Shader> GetReplacementShader() const { return m_ReplacementShader; }
    const std::string& GetReplacementTag() const { return m_ReplacementTag; }
    int GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int display);
    int GetTargetEye() const { return m_TargetEye; }
    PPtr<RenderTexture> GetTargetTexture() const { return m_TargetTexture; }
    // The texture's surfaces, or the back buffer's for none.
    void SetTargetTexture(RenderTexture* texture);
    // Surfaces without a target texture; textures[i] owns colors[i] (null
    // for the screen). At most eight colour surfaces are kept.
    void SetTargetBuffers(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* const* textures);
    // Stores the target and re-sorts the camera in the manager when registered.
    void SetTargetTextureBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                 RenderSurfaceHandle depth, RenderTexture* const* textures);
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetColorBuffer(int index) const
    {
        return index >= 0 && index < kMaxTargetColorBuffers ? m_TargetColorBuffers[index] : RenderSurfaceHandle();
    }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    int GetRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool hdr) { m_HDR = hdr; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool use) { m_OcclusionCulling = use; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    void SetStereoConvergence(float convergence) { m_StereoConvergence = convergence; }
    void SetStereoSeparation(float separation) { m_StereoSeparation = separation; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    void SetStereoMirrorMode(bool mirror) { m_StereoMirrorMode = mirror; }
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode) { m_DepthTextureMode = mode; }
    int GetCameraType() const { return m_CameraType; }
    void SetCameraType(int type) { m_CameraType = type; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    const float* GetLayerCullDistances() const { return m_LayerCullDistances; }
    void SetLayerCullDistances(const float distances[32]);
    bool IsCurrentlyRendering() const { return m_IsRendering; }
    ShadowMapCache& GetShadowMapCache() { return *m_ShadowCache; }
    RenderLoop* GetRenderLoop() const { return m_RenderLoop; }

    CameraTemporarySettings GetTemporarySettings() const;
    void SetTemporarySettings(const CameraTemporarySettings& settings);
    // Makes this camera a copy of the other for rendering (HDR, skybox and
    // stereo matrices, command buffers and filters stay this camera's).
    void CopyFrom(const Camera& other);

    // Matrices.
    const Matrix4x4f& GetWorldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    Matrix4x4f GetCameraToWorldMatrix() const;
    const Matrix4x4f& GetProjectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    void GetImplicitProjectionMatrix(float nearClip, Matrix4x4f& out) const;
    void GetImplicitProjectionMatrix(float nearClip, float farClip, Matrix4x4f& out) const;
    void GetSkyboxProjectionMatrix(float nearClip, Matrix4x4f& out) const;
    float GetProjectionNear() const;
    float GetProjectionFar() const;
    const Matrix4x4f& GetWorldToClipMatrix() const;
    void GetClipToWorldMatrix(Matrix4x4f& out) const;
    void SaveMatrixState(MatrixState& state) const;
    void RestoreMatrixState(const MatrixState& state);
    bool IsWorldToCameraImplicit() const { return m_ImplicitWorldToCameraMatrix; }
    bool IsProjectionImplicit() const { return m_ImplicitProjectionMatrix; }
    bool IsSkyboxProjectionImplicit() const { return m_ImplicitSkyboxProjectionMatrix; }
    Vector3f GetPosition() const;

    // Stereo.
    bool GetStereoEnabled() const;
    const Matrix4x4f& GetStereoViewMatrix(StereoscopicEye eye) const;
    const Matrix4x4f& GetStereoProjectionMatrix(StereoscopicEye eye) const;
    void SetStereoViewMatrices(const Matrix4x4f& left, const Matrix4x4f& right);
    void SetStereoProjectionMatrices(const Matrix4x4f& left, const Matrix4x4f& right);
    void ResetStereoViewMatrices() { m_ImplicitStereoViewMatrices = true; }
    void ResetStereoProjectionMatrices() { m_ImplicitStereoProjectionMatrices = true; }
    float GetStereoSeparation() const { return m_StereoSeparation; }
    int GetStereoEyeBegin() const;
    int GetStereoEyeEnd() const;
    bool IsSingleCullStereoCamera() const;
    bool IsSingleRenderStereoCamera() const { return false; }

    CameraRenderingParams ExtractCameraRenderingParams() const;
    CameraRenderingParams ExtractStereoCameraRenderingParams(StereoscopicEye eye);

    // Rectangles.
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    Rectf GetCameraRect() const;
    RectInt GetScreenViewportRectInt() const;
    void SetScreenViewportRect(const Rectf& rect);
    Rectf GetRenderRectangle() const;
    bool IsValidToRender() const;

    // Conversions; screen points are pixels of the target, z the distance
    // in front of the camera.
    Vector3f WorldToScreenPoint(const Vector3f& point, bool* projected = nullptr) const;
    Vector3f ScreenToWorldPoint(const Vector3f& point) const;
    Vector3f WorldToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToWorldPoint(const Vector3f& point) const;
    Vector3f ScreenToViewportPoint(const Vector3f& point) const;
    Vector3f ViewportToScreenPoint(const Vector3f& point) const;
    Vector3f ViewportToCameraPoint(const Vector3f& point) const;
    Ray ScreenPointToRay(const Vector2f& point) const;
    Ray ViewportPointToRay(const Vector2f& point) const;
    float CalculateFarPlaneWorldSpaceLength() const;
    float CalculateNearPlaneWorldSpaceLength() const;
    // Planes 4 and 5 are near and far; baseFarDistance receives what the far
    // cull distances are measured from.
    void CalculateFrustumPlanes(Plane* planes, const Matrix4x4f& worldToClip, float farDistance,
                                float& baseFarDistance, bool useViewMatrix) const;

    // Command buffers of the camera's events; the render calls
    // ExecuteCommandBuffers at each event and ReleaseCommandBufferTempRTs
    // once it has rendered.
    void AddCommandBuffer(int event, RenderingCommandBuffer* buffer) { m_RenderEvents.AddCommandBuffer(event, buffer); }
    void RemoveCommandBuffer(int event, RenderingCommandBuffer* buffer) { m_RenderEvents.RemoveCommandBuffer(event, buffer); }
    void RemoveCommandBuffers(int event) { m_RenderEvents.RemoveCommandBuffers(event); }
    void RemoveAllCommandBuffers() { m_RenderEvents.RemoveAllCommandBuffers(); }
    const RenderEventsContext& GetRenderEventsContext() const { return m_RenderEvents; }
    void ExecuteCommandBuffers(int event, ShaderPassContext& context) const;
    void ReleaseCommandBufferTempRTs() const { m_RenderEvents.ReleaseTempRTs(); }

private:
    static int s_HDRKeyword;
    static int s_GammaColorSpaceKeyword;

    void RecomputeAspect();
    void DirtyProjection();
    void DirtyView();
    // Rebuilds the implicit projection into out with the given clip distances.
    void BuildImplicitProjection(float nearClip, float farClip, Matrix4x4f& out) const;
    // The target's size in pixels: texture, surface, display or screen.
    Vector2f GetTargetSize() const;
    Transform* GetTransformPtr() const;
    float UnprojectedWidthAt(float distance) const;

    mutable Matrix4x4f m_WorldToCameraMatrix;
    mutable Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldToClipMatrix;
    mutable Matrix4x4f m_SkyboxProjectionMatrix;
    float m_FieldOfView;
    Matrix4x4f m_StereoViewMatrices[2];
    Matrix4x4f m_StereoProjectionMatrices[2];
    RenderLoop* m_RenderLoop;
    ShadowMapCache* m_ShadowCache;
    PPtr<RenderTexture> m_TargetTexture;
    static constexpr int kMaxTargetColorBuffers = 8;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxTargetColorBuffers];
    int32_t m_TargetColorBufferCount;
    RenderSurfaceHandle m_TargetDepthBuffer;
    RenderTexture* m_TargetBuffersOriginatingRT[kMaxTargetColorBuffers];
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    RenderTexture* m_CurrentTargetTexture;
    int32_t m_TargetDisplay;
    int32_t m_TargetEye;
    PPtr<Shader> m_ReplacementShader;
    std::string m_ReplacementTag;
    uint32_t m_ClearFlags;
    ColorRGBAf m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    uint32_t m_CullingMask;
    uint32_t m_EventMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_NearClip;
    float m_FarClip;
    int32_t m_RenderingPath;
    float m_LayerCullDistances[32];
    float m_Aspect;
    int32_t m_OpaqueSortMode;
    int32_t m_TransparencySortMode;
    int32_t m_DepthTextureMode;
    mutable bool m_DirtyWorldToCameraMatrix;
    mutable bool m_DirtyProjectionMatrix;
    mutable bool m_DirtyWorldToClipMatrix;
    mutable bool m_DirtySkyboxProjectionMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitSkyboxProjectionMatrix;
    bool m_ImplicitStereoViewMatrices;
    bool m_ImplicitStereoProjectionMatrices;
    bool m_ImplicitAspect;
    bool m_ImplicitFieldOfView;
    bool m_Orthographic;
    bool m_OcclusionCulling;
    bool m_LayerCullSpherical;
    bool m_HDR;
    bool m_UsingHDR;
    bool m_IsRendering;
    bool m_IsStereoRenderingToTexture;
    bool m_IsCulling;
    bool m_ClearStencilAfterLightingPass;
    float m_StereoSeparation;
    float m_StereoConvergence;
    int32_t m_CameraType;
    bool m_StereoMirrorMode;
    RenderEventsContext m_RenderEvents{kRenderCameraEventCount};
};

// The camera's pixel rectangle, or the whole screen for no camera.
Rectf GetCameraOrWindowRect(const Camera* camera);

void RegisterClass_Camera();
