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
#include "Runtime/Graphics/ScriptingRenderBuffer.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include <cstdint>
#include <string>
#include <vector>

namespace Norvo { class Material; }
class IntermediateRenderers;
class RenderTexture;
class Texture;
class Transform;
class Shader;
class AABB;
struct CullResults;
struct IndexList;
struct ImageFilter;
struct RenderLoop;
struct SceneNode;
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

// What a standalone render saves of the device, the active target, the
// current camera and the pass context, and puts back afterwards.
struct CameraRenderOldState
{
    RectT<int> viewport;
    int activeRenderTextureID = 0;
    bool sRGBWrite = false;
    int currentCameraID = 0;
    Matrix4x4f world;
    Matrix4x4f view;
    Matrix4x4f projection;
    // "_CameraDepthTexture" and "_CameraDepthNormalsTexture".
    TextureID depthTexture;
    TextureDimension depthTextureDimension = kTexDimNone;
    TextureID depthNormalsTexture;
    TextureDimension depthNormalsTextureDimension = kTexDimNone;
};


class Camera;
// The loop that draws a culled camera; tests and special passes give their
// own. The loop state is null while no render loop is installed.
typedef void (*CameraRenderLoopFunc)(Camera& camera, RenderLoop* loop, CullResults& results);
// Called after each culled block of a cube-face render, as the cull
// results' node filter.
typedef void (*CameraCubemapCullCallback)(const SceneNode* nodes, const AABB* bounds, IndexList& visible, void* userData);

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

    // Flags of Render, DoRender and SetupRender.
    enum RenderFlag
    {
        kRenderFlagStandalone = 1,
        kRenderFlagSetupTarget = 2,
        kRenderFlagPrepareImageFilters = 4,
        kRenderFlagDontRestoreRenderState = 8,
        kRenderFlagUseFinalFilterTarget = 0x10,
        kRenderFlagNoScriptCallbacks = 0x20,
        kRenderFlagKeepIntermediateRenderers = 0x40,
        kRenderFlagDontCopyTargetIntoFilters = 0x80
    };
    enum DepthTextureModeBits
    {
        kDepthTexDepthBit = 1,
        kDepthTexDepthNormalsBit = 2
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
    // Renderers queued for this camera alone; destroyed from startIndex on.
    void ClearIntermediateRenderers(unsigned long startIndex);
    IntermediateRenderers& GetIntermediateRenderers() { return *m_IntermediateRenderers; }

    // The render manager's cull: CustomCull with the camera's own settings.
    void Cull(CullResults& results);

    // Rendering a culled camera.
    void Render(CullResults& results, ShaderPassContext& context, int renderFlags);
    void Render(CullResults& results, ShaderPassContext& context, const CameraRenderingParams* params, int renderFlags);
    void DoRender(CullResults& results, CameraRenderLoopFunc renderLoop, int renderFlags);
    void SetupRender(ShaderPassContext& context, int renderFlags);
    void SetupRender(ShaderPassContext& context, const CameraRenderingParams& params, int renderFlags);
    void SetCameraShaderProps(ShaderPassContext& context, const CameraRenderingParams& params);
    void StandaloneSetup(ShaderPassContext& context);
    // Binds the current target; true when the bound colour surface is the
    // back buffer.
    bool ApplyRenderTexture();
    void CleanupAfterRendering(const CullResults* results);
    static void StoreRenderState(CameraRenderOldState& state, const ShaderPassContext& context);
    static void RestoreRenderState(CameraRenderOldState& state, ShaderPassContext& context);
    void DoRenderPostLayers();
    void DoRenderGUILayer();

    // Clears by the clear mode.
    void Clear();
    void ClearNoSkybox(bool colorOnly);
    void RenderSkybox();
    Norvo::Material* GetSkyboxMaterial() const;
    void ClearWithSkybox(bool clearDepth, const Camera* camera);
    static void ClearFramebuffer(uint32_t clearFlags, const Rectf& rect, const ColorRGBAf& color);
    // The device clear mask of a clear mode: Clear with and without a
    // skybox material, and ClearNoSkybox.
    static uint32_t GetClearMask(uint32_t clearMode, bool skyboxMaterial, bool forceFullClear);
    static uint32_t GetClearNoSkyboxMask(uint32_t clearMode, bool colorOnly);

    // Decisions of one render.
    int CalculateRenderingPath() const;
    bool CalculateUsingHDR() const;
    bool CalculateNeedsToRenderIntoRT() const;
    int CalculateAntiAliasingForRT() const;
    bool GetUsesScreenForCompositing(bool forceIntoRT) const;
    std::vector<std::string> GetHDRWarnings() const;
    bool IsUsingHDR() const { return m_UsingHDR; }

    // Depth textures of one render.
    void UpdateDepthTextures(const CullResults& results, ShaderPassContext& context);
    void RenderDepthTexture(const CullResults& results, ShaderPassContext& context);
    void RenderDepthNormalsTexture(const CullResults& results, ShaderPassContext& context);
    static Shader* GetCameraDepthNormalsTextureShader();
    void CleanupDepthTextures();
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    RenderTexture* GetDepthNormalsTexture() const { return m_DepthNormalsTexture; }
    // Type 2 is the camera's current target; the others are the render
    // loop's temporaries of that type.
    RenderTexture* GetBuiltinRenderTexture(int type) const;

    // Renders outside the render manager's pass.
    void StandaloneRender(unsigned renderFlags, Shader* replacement, const std::string& replacementTag);
    bool StandaloneRenderToCubemap(Texture* target, int faceMask, CameraCubemapCullCallback callback, void* userData);
    void RenderStereo(int renderFlags);

    // The chain of image filters of the behaviours on this game object; the
    // camera's render loop keeps it.
    void AddImageFilter(const ImageFilter& filter);
    // Runs the command buffers attached to one of the camera's events.
    void ExecuteCameraEvent(int cameraEvent, ShaderPassContext& context);
    void RemoveImageFilter(const ImageFilter& filter);

    // Settings.
    // A VR device that overrides the field of view (or the aspect) gives a
    // stereo game camera its own while the world plays.
    float GetFov() const;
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
    float GetAspect() const;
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
    // Bit 1 left eye, bit 2 right eye; 0 renders no eye.
    void SetTargetEye(int eyes) { m_TargetEye = eyes; }
    PPtr<RenderTexture> GetTargetTexture() const { return m_TargetTexture; }
    // The texture's surfaces, or the back buffer's for none.
    void SetTargetTexture(RenderTexture* texture);
    // Surfaces without a target texture; textures[i] owns colors[i] (null
    // for the screen). At most eight colour surfaces are kept.
    void SetTargetBuffers(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth, RenderTexture* const* textures);
    // Stores the target and re-sorts the camera in the manager when registered.
    // A count outside 1..8 is refused with an error.
    void SetTargetTextureBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                 RenderSurfaceHandle depth, RenderTexture* const* textures);
    // The script form: checks that the buffers agree before storing them.
    void SetTargetBuffersScript(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth);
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
    // 0 by the projection, 1 perspective, 2 orthographic.
    int GetTransparencySortMode() const { return m_TransparencySortMode; }
    void SetTransparencySortMode(int mode) { m_TransparencySortMode = mode; }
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
    // True until a script sets explicit stereo view matrices.
    bool GetImplicitStereoViewMatrices() const { return m_ImplicitStereoViewMatrices; }
    void ResetStereoProjectionMatrices() { m_ImplicitStereoProjectionMatrices = true; }
    // The device's own while it places the eyes and says its separation.
    float GetStereoSeparation() const;
    int GetStereoEyeBegin() const;
    int GetStereoEyeEnd() const;
    bool IsSingleCullStereoCamera() const;
    bool IsSingleRenderStereoCamera() const { return false; }

    CameraRenderingParams ExtractCameraRenderingParams() const;
    CameraRenderingParams ExtractStereoCameraRenderingParams(StereoscopicEye eye);

    // Culling; CameraCulling.cpp. Cull culls with the camera's own settings
    // (flags 4, plus 2 with occlusion culling), StandaloneCull also while the
    // camera is disabled, with an optional replacement shader and tag.
    void StandaloneCull(Shader* replacementShader, const std::string& replacementTag, CullResults& results);
    void CustomCull(const struct CameraCullingParameters& parameters, CullResults& results);
    void CalculateCullingParameters(struct CullingParameters& parameters) const;
    void CalculateCustomCullingParameters(CullingParameters& parameters, const Plane* planes, int planeCount) const;
    // Per layer: its distance (the far clip for 0) plus baseFarDistance.
    void CalculateFarCullDistances(float* distances, float baseFarDistance) const;
    // A cull's set-up without the culling.
    void PrepareCullingParameters(const CameraCullingParameters& parameters, int renderingPath,
                                  CullResults& results) const;
    void PrepareCullingParametersRendererArrays(const CameraCullingParameters& parameters, CullResults& results) const;
    static void PrepareLODCullingData(CullResults& results, const Camera* camera);
    bool GetRenderImmediateObjects() const { return false; }
    bool CalculateCanDoShadows() const;
    // 0 default, 1 front to back, 2 no distance sort.
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int mode) { m_OpaqueSortMode = mode; }
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool clear) { m_ClearStencilAfterLightingPass = clear; }
    float CalculateShadowDistance() const;
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool spherical) { m_LayerCullSpherical = spherical; }
    bool IsCulling() const { return m_IsCulling; }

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
    static int s_SoftParticlesKeyword;

    // Renders one depth texture into a fresh temporary; false when none
    // could be had.
    RenderTexture* BeginDepthTextureRender(const char* name, DepthBufferFormat depthFormat, RenderTextureFormat colorFormat,
                                           const ColorRGBAf& clearColor, int beforeEvent, ShaderPassContext& context);

    void RecomputeAspect();
    // Its masks and fades in every LOD manager.
    void DestroyLODData();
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
    // Written by the getters when the VR device gives them.
    mutable float m_FieldOfView;
    mutable Matrix4x4f m_StereoViewMatrices[2];
    mutable Matrix4x4f m_StereoProjectionMatrices[2];
    RenderLoop* m_RenderLoop;
    ShadowMapCache* m_ShadowCache;
    IntermediateRenderers* m_IntermediateRenderers;
    PPtr<RenderTexture> m_TargetTexture;
    static constexpr int kMaxTargetColorBuffers = 8;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxTargetColorBuffers];
    int32_t m_TargetColorBufferCount;
    RenderSurfaceHandle m_TargetDepthBuffer;
    // By reference: a texture may go without ever telling the camera.
    PPtr<RenderTexture> m_TargetBuffersOriginatingRT[kMaxTargetColorBuffers];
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
