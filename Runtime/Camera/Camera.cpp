#include "Runtime/Camera/Camera.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RenderLoops/CameraRenderSteps.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/StoredCullingMask.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Serialize/AllowNameConversions.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Camera/CameraDisplays.h"
#include <algorithm>
#include <cstring>

namespace
{
    const float kDefaultFieldOfView = 60.0F;
    const float kMinimumClipGap = 0.01F;
    const TransferMetaFlags kHideInEditorFlag = TransferMetaFlags(0x800);

    void OnTransformChangedMessage(void* receiver, int, MessageData&)
    {
        static_cast<Camera*>(receiver)->TransformChanged();
    }

    IntermediateRenderers* OwnIntermediateRenderers(Camera& camera)
    {
        return &camera.GetIntermediateRenderers();
    }

    // The stored forms of the viewport and the culling mask carry their own
    // versions.
    struct StoredViewportRect
    {
        Rectf& rect;
        static const char* GetTypeString() { return "Rectf"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            rect.Transfer(transfer);
        }
    };
}

constinit HookSlot<CameraIntermediateRenderersFunc> gCameraIntermediateRenderersHook(&OwnIntermediateRenderers);

int Camera::s_HDRKeyword = -1;
int Camera::s_GammaColorSpaceKeyword = -1;
int Camera::s_SoftParticlesKeyword = -1;

Camera::Camera(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_FieldOfView(kDefaultFieldOfView), m_RenderLoop(nullptr), m_ShadowCache(nullptr),
      m_IntermediateRenderers(nullptr),
      m_TargetColorBufferCount(1), m_DepthTexture(nullptr), m_DepthNormalsTexture(nullptr),
      m_CurrentTargetTexture(nullptr), m_TargetDisplay(0), m_TargetEye(3), m_ClearFlags(kSkybox),
      m_BackGroundColor(49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F),
      m_NormalizedViewPortRect(0, 0, 0, 0), m_CullingMask(~0u), m_EventMask(~0u), m_Depth(0.0F),
      m_OrthographicSize(5.0F), m_NearClip(0.3F), m_FarClip(1000.0F), m_RenderingPath(kCameraRenderPathUsePlayerSettings),
      m_Aspect(1.0F), m_OpaqueSortMode(0), m_TransparencySortMode(0), m_DepthTextureMode(0),
      m_DirtyWorldToCameraMatrix(true), m_DirtyProjectionMatrix(true), m_DirtyWorldToClipMatrix(true),
      m_DirtySkyboxProjectionMatrix(true), m_ImplicitWorldToCameraMatrix(true), m_ImplicitProjectionMatrix(true),
      m_ImplicitSkyboxProjectionMatrix(true), m_ImplicitStereoViewMatrices(true), m_ImplicitStereoProjectionMatrices(true),
      m_ImplicitAspect(true), m_ImplicitFieldOfView(true), m_Orthographic(false), m_OcclusionCulling(true),
      m_LayerCullSpherical(false), m_HDR(false), m_UsingHDR(false), m_IsRendering(false),
      m_IsStereoRenderingToTexture(false), m_IsCulling(false), m_ClearStencilAfterLightingPass(false),
      m_StereoSeparation(0.022F), m_StereoConvergence(10.0F), m_CameraType(1), m_StereoMirrorMode(false)
{
    m_WorldToCameraMatrix.SetIdentity();
    m_ProjectionMatrix.SetIdentity();
    m_WorldToClipMatrix.SetIdentity();
    m_SkyboxProjectionMatrix.SetIdentity();
    for (int eye = 0; eye < 2; ++eye)
    {
        m_StereoViewMatrices[eye].SetIdentity();
        m_StereoProjectionMatrices[eye].SetIdentity();
    }
    for (int i = 0; i < kMaxTargetColorBuffers; ++i)
        m_TargetBuffersOriginatingRT[i] = PPtr<RenderTexture>();
    std::fill(m_LayerCullDistances, m_LayerCullDistances + 32, 0.0F);
    m_RenderLoop = CreateRenderLoop(*this);
    m_ShadowCache = CreateShadowMapCache();
    m_IntermediateRenderers = new IntermediateRenderers();
}

Camera::~Camera()
{
    ThreadedCleanup();
}

void Camera::ThreadedCleanup()
{
    DeleteRenderLoop(m_RenderLoop);
    m_RenderLoop = nullptr;
    DestroyShadowMapCache(m_ShadowCache);
    m_ShadowCache = nullptr;
    // Emptied by the main-thread clean-up already.
    delete m_IntermediateRenderers;
    m_IntermediateRenderers = nullptr;
}

void Camera::RegisterClass()
{
    RegisterObjectClass<Camera>(kClassSealed);
}

void Camera::InitializeClass()
{
    Norvo::GameObject::RegisterMessageHandler(kClassID, kTransformChanged, &OnTransformChangedMessage, kMessageParamInt);
    RegisterAllowNameConversion(GetClassStringStatic(), "is ortho graphic", "orthographic");
    s_SoftParticlesKeyword = keywords::Create("SOFTPARTICLES_ON");
    s_HDRKeyword = keywords::Create("NORVO_HDR_ON");
    s_GammaColorSpaceKeyword = keywords::Create("NORVO_COLORSPACE_GAMMA");
}

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0F, 0.0F, 1.0F, 1.0F);
    m_BackGroundColor = ColorRGBAf(49.0F / 255.0F, 77.0F / 255.0F, 121.0F / 255.0F, 5.0F / 255.0F);
    m_Depth = 0.0F;
    m_NearClip = 0.3F;
    m_FarClip = 1000.0F;
    m_RenderingPath = kCameraRenderPathUsePlayerSettings;
    m_Aspect = 1.0F;
    m_Orthographic = false;
    m_HDR = false;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = 0;
    m_OrthographicSize = 5.0F;
    m_FieldOfView = kDefaultFieldOfView;
    m_ClearFlags = kSkybox;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
    DirtyView();
    DirtyProjection();
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = std::clamp<int32_t>(m_RenderingPath, kCameraRenderPathUsePlayerSettings, kCameraRenderPathLast);
    if (!m_Orthographic && m_NearClip < kMinimumClipGap)
        m_NearClip = kMinimumClipGap;
    if (m_FarClip < m_NearClip + kMinimumClipGap)
        m_FarClip = m_NearClip + kMinimumClipGap;
}

void Camera::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode & kAwakeLoadedFromFile) == 0 && IsAddedToManager() && GetRenderManagerPtr() != nullptr)
    {
        GetRenderManager().RemoveCamera(this);
        GetRenderManager().AddCamera(this);
    }
    DirtyView();
    DirtyProjection();
    if (m_ImplicitAspect)
        RecomputeAspect();
}

void Camera::AddToManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->AddCamera(this);
    if (m_ImplicitAspect)
        RecomputeAspect();
    if (Transform* transform = GetTransformPtr())
        m_LastPosition = transform->GetPosition();
    m_Velocity = Vector3f::zero;
    // A display that does not exist (negative or past the last) would never
    // draw the camera.
    if (!CameraDisplayExists(m_TargetDisplay))
        SetEnabled(false);
}

void Camera::RemoveFromManager()
{
    if (RenderManager* manager = GetRenderManagerPtr())
        manager->RemoveCamera(this);
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    if (m_RenderLoop != nullptr)
        GetRenderLoopImageFilters(*m_RenderLoop).AddImageFilter(filter);
}

void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    if (m_RenderLoop != nullptr)
        GetRenderLoopImageFilters(*m_RenderLoop).RemoveImageFilter(filter);
}

void Camera::MainThreadCleanup()
{
    if (RenderTexture* target = m_TargetTexture)
        target->Release();
    CleanupCameraAfterRendering(*this, nullptr);
    // A script may destroy the camera in the middle of its render.
    CleanupDepthTextures();
    ClearShadowMapCache(m_ShadowCache);
    m_RenderEvents.RemoveAllCommandBuffers();
    // Its renderers may be pooled, and the pools belong to the main thread.
    m_IntermediateRenderers->Clear(0);
    DestroyLODData();
    Super::MainThreadCleanup();
}

// A camera made later at the same address would take over its masks and
// cross-fades.
void Camera::DestroyLODData()
{
    dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
    LODGroupManager::CollectAllLODGroupManagers(this, managers, false);
    for (LODGroupManager* manager : managers)
        if (manager != nullptr)
            manager->DestroyCameraLODData(this);
}

void Camera::ExecuteCommandBuffers(int event, ShaderPassContext& context) const
{
    m_RenderEvents.ExecuteCommandBuffers(event, context, kProfilerBlocksForRenderCameraEvents, GetInstanceID());
}

void Camera::TransformChanged()
{
    DirtyView();
}

void Camera::WindowSizeHasChanged()
{
    if (m_ImplicitAspect)
        RecomputeAspect();
}

void Camera::OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture)
{
    RenderTexture* target = m_TargetTexture;
    const bool isTarget = texture != nullptr && texture == target;
    if (isTarget && texture->IsPersistent())
    {
        // An asset's surfaces come back when it is next created.
        m_TargetColorBuffers[0].Reset();
        m_TargetDepthBuffer.Reset();
        m_TargetColorBufferCount = 1;
        return;
    }
    const bool isTargetSurface = surface.IsValid() && (surface == m_TargetColorBuffers[0] || surface == m_TargetDepthBuffer);
    if (!isTarget && !isTargetSurface)
        return;
    RenderSurfaceHandle color, depth;
    if (GfxDevice* device = GetGfxDevice())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    RenderTexture* const none[1] = {nullptr};
    SetTargetTextureBuffers(nullptr, 1, &color, depth, none);
    ErrorStringObject("Releasing render texture that is set as Camera.targetTexture!", this);
}

void Camera::ClearIntermediateRenderers(unsigned long startIndex)
{
    m_IntermediateRenderers->Clear(startIndex);
}

void Camera::DirtyView()
{
    m_DirtyWorldToCameraMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::DirtyProjection()
{
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
}

void Camera::RecomputeAspect()
{
    const Rectf rect = GetCameraRect();
    m_Aspect = rect.height != 0.0F ? rect.width / rect.height : 1.0F;
    DirtyProjection();
}

void Camera::SetFov(float fov)
{
    m_FieldOfView = fov;
    m_ImplicitFieldOfView = false;
    DirtyProjection();
}

void Camera::ResetFieldOfView()
{
    m_FieldOfView = kDefaultFieldOfView;
    m_ImplicitFieldOfView = true;
    DirtyProjection();
}

void Camera::SetNear(float nearClip)
{
    m_NearClip = nearClip;
    DirtyProjection();
}

void Camera::SetFar(float farClip)
{
    m_FarClip = farClip;
    DirtyProjection();
}

void Camera::SetOrthographicSize(float size)
{
    m_OrthographicSize = size;
    DirtyProjection();
}

void Camera::SetOrthographic(bool orthographic)
{
    m_Orthographic = orthographic;
    DirtyProjection();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    m_ImplicitAspect = false;
    DirtyProjection();
}

void Camera::ResetAspect()
{
    m_ImplicitAspect = true;
    RecomputeAspect();
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive() && GetEnabled())
    {
        RemoveFromManager();
        AddToManager();
    }
}

void Camera::SetReplacementShader(Shader* shader, const std::string& tag)
{
    m_ReplacementShader = shader;
    m_ReplacementTag = tag;
}

void Camera::SetTargetDisplay(int display)
{
    m_TargetDisplay = display;
    if (m_ImplicitAspect)
        RecomputeAspect();
}

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color, depth;
    if (texture != nullptr)
    {
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    else if (GfxDevice* device = GetGfxDevice())
    {
        color = device->GetBackBufferColorSurface();
        depth = device->GetBackBufferDepthSurface();
    }
    RenderTexture* const textures[1] = {texture};
    SetTargetTextureBuffers(texture, 1, &color, depth, textures);
}

void Camera::SetTargetBuffers(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                              RenderTexture* const* textures)
{
    SetTargetTextureBuffers(nullptr, count, colors, depth, textures);
}

void Camera::SetTargetTextureBuffers(RenderTexture* texture, int count, const RenderSurfaceHandle* colors,
                                     RenderSurfaceHandle depth, RenderTexture* const* textures)
{
    // The camera keeps eight colour slots; a larger count would write past them.
    if (count < 1 || count > kMaxTargetColorBuffers)
    {
        ErrorStringObject("Camera target buffer count must be between 1 and 8.", this);
        return;
    }
    const int instanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (instanceID == m_TargetTexture.GetInstanceID())
    {
        if (texture != nullptr)
            return;
        bool same = count == m_TargetColorBufferCount && depth == m_TargetDepthBuffer;
        for (int i = 0; same && i < count; ++i)
            same = colors[i] == m_TargetColorBuffers[i];
        if (same)
            return;
    }
    RenderTexture* previousTarget = m_TargetTexture;
    const bool wasOnScreen = previousTarget == nullptr && m_TargetBuffersOriginatingRT[0].GetInstanceID() == 0;
    RenderManager* manager = GetRenderManagerPtr();
    const bool wasCurrent = manager != nullptr && manager->GetCurrentCameraID() == GetInstanceID();

    m_TargetTexture = texture;
    for (int i = 0; i < kMaxTargetColorBuffers; ++i)
    {
        m_TargetColorBuffers[i] = i < count ? colors[i] : RenderSurfaceHandle();
        m_TargetBuffersOriginatingRT[i] = PPtr<RenderTexture>(i < count && textures != nullptr ? textures[i] : nullptr);
    }
    m_TargetColorBufferCount = count;
    m_TargetDepthBuffer = depth;
    if (m_ImplicitAspect)
        RecomputeAspect();

    if (manager != nullptr && IsAddedToManager())
    {
        manager->RemoveCamera(this);
        manager->AddCamera(this);
        if (wasCurrent && !wasOnScreen && (texture != nullptr || m_TargetBuffersOriginatingRT[0].GetInstanceID() != 0))
            manager->SetCurrentCamera(this);
    }
}

void Camera::SetTargetBuffersScript(int count, const ScriptingRenderBuffer* colors, const ScriptingRenderBuffer* depth)
{
    if (count < 1 || count > kMaxTargetColorBuffers || colors == nullptr)
    {
        ErrorStringObject("Camera target buffer count must be between 1 and 8.", this);
        return;
    }
    GfxDevice* device = GetGfxDevice();
    const RenderSurfaceHandle backColor = device != nullptr ? device->GetBackBufferColorSurface() : RenderSurfaceHandle();
    const RenderSurfaceHandle backDepth = device != nullptr ? device->GetBackBufferDepthSurface() : RenderSurfaceHandle();

    // A buffer kept from a released or destroyed texture, or an address a
    // script made up, names no surface and is never read.
    RenderSurfaceHandle colorSurfaces[kMaxTargetColorBuffers];
    RenderTexture* colorTextures[kMaxTargetColorBuffers] = {};
    for (int i = 0; i < count; ++i)
    {
        RenderSurfaceBase* surface = colors[i].surface != nullptr ? ScriptRenderBufferSurface(&colors[i]) : backColor.object;
        if (colors[i].surface != nullptr && surface == nullptr)
        {
            ErrorStringObject("Camera.SetTargetBuffers called with bad color RenderBuffer.", this);
            return;
        }
        colorSurfaces[i] = RenderSurfaceHandle(surface);
        colorTextures[i] = colors[i].renderTextureInstanceID != 0
                               ? dynamic_cast<RenderTexture*>(Object::IDToPointer(colors[i].renderTextureInstanceID))
                               : nullptr;
    }
    const bool depthFromScreen = depth == nullptr || depth->renderTextureInstanceID == 0;
    RenderSurfaceBase* const depthObject = depth != nullptr && depth->surface != nullptr ? ScriptRenderBufferSurface(depth) : backDepth.object;
    if (depth != nullptr && depth->surface != nullptr && depthObject == nullptr)
    {
        ErrorStringObject("Camera.SetTargetBuffers called with bad depth RenderBuffer.", this);
        return;
    }
    const RenderSurfaceHandle depthSurface(depthObject);

    const bool firstFromTexture = colorTextures[0] != nullptr;
    for (int i = 1; i < count; ++i)
    {
        if ((colorTextures[i] != nullptr) != firstFromTexture)
        {
            ErrorStringObject("You're trying to mix color buffers from RenderTexture and from screen.", this);
            return;
        }
    }
    if (depthFromScreen == firstFromTexture)
    {
        ErrorStringObject("You're trying to mix color and depth buffers from RenderTexture and from screen.", this);
        return;
    }
    const RenderSurfaceBase* first = colorSurfaces[0].object;
    auto sameSize = [first](const RenderSurfaceBase* other) {
        return first == nullptr || other == nullptr || (other->width == first->width && other->height == first->height);
    };
    bool sizesMatch = sameSize(depthSurface.object);
    for (int i = 1; sizesMatch && i < count; ++i)
        sizesMatch = sameSize(colorSurfaces[i].object);
    if (!sizesMatch)
    {
        ErrorStringObject("Camera.SetTargetBuffers can only accept RenderBuffers with same size.", this);
        return;
    }
    SetTargetTextureBuffers(nullptr, count, colorSurfaces, depthSurface, colorTextures);
}

void Camera::SetLayerCullDistances(const float distances[32])
{
    std::copy(distances, distances + 32, m_LayerCullDistances);
}

CameraTemporarySettings Camera::GetTemporarySettings() const
{
    CameraTemporarySettings settings;
    settings.renderingPath = m_RenderingPath;
    settings.fieldOfView = m_FieldOfView;
    settings.aspect = m_Aspect;
    settings.implicitAspect = m_ImplicitAspect;
    settings.implicitFieldOfView = m_ImplicitFieldOfView;
    return settings;
}

void Camera::SetTemporarySettings(const CameraTemporarySettings& settings)
{
    m_RenderingPath = settings.renderingPath;
    m_FieldOfView = settings.fieldOfView;
    m_Aspect = settings.aspect;
    m_ImplicitAspect = settings.implicitAspect;
    m_ImplicitFieldOfView = settings.implicitFieldOfView;
    DirtyProjection();
}

void Camera::CopyFrom(const Camera& other)
{
    Transform* transform = GetTransformPtr();
    Transform* otherTransform = other.GetTransformPtr();
    if (transform != nullptr && otherTransform != nullptr)
    {
        transform->SetLocalScale(otherTransform->GetLocalScale());
        transform->SetPosition(otherTransform->GetPosition());
        transform->SetRotation(NormalizeSafe(otherTransform->GetRotation()));
    }
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    Norvo::GameObject* otherGameObject = other.GetGameObjectPtr();
    if (gameObject != nullptr && otherGameObject != nullptr)
        gameObject->SetLayer(int(otherGameObject->GetLayer()));

    m_ClearFlags = other.m_ClearFlags;
    m_BackGroundColor = other.m_BackGroundColor;
    m_NormalizedViewPortRect = other.m_NormalizedViewPortRect;
    m_CullingMask = other.m_CullingMask;
    m_EventMask = other.m_EventMask;
    m_Depth = other.m_Depth;
    m_Velocity = other.m_Velocity;
    m_LastPosition = other.m_LastPosition;
    m_OrthographicSize = other.m_OrthographicSize;
    m_FieldOfView = other.m_FieldOfView;
    m_NearClip = other.m_NearClip;
    m_FarClip = other.m_FarClip;
    m_Aspect = other.m_Aspect;
    m_WorldToCameraMatrix = other.m_WorldToCameraMatrix;
    m_ProjectionMatrix = other.m_ProjectionMatrix;
    m_WorldToClipMatrix = other.m_WorldToClipMatrix;
    m_DirtyWorldToCameraMatrix = other.m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other.m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other.m_DirtyWorldToClipMatrix;
    m_ImplicitWorldToCameraMatrix = other.m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other.m_ImplicitProjectionMatrix;
    m_ImplicitAspect = other.m_ImplicitAspect;
    m_ImplicitFieldOfView = other.m_ImplicitFieldOfView;
    m_Orthographic = other.m_Orthographic;
    m_TargetTexture = other.m_TargetTexture;
    m_CurrentTargetTexture = other.m_CurrentTargetTexture;
    m_TargetColorBufferCount = other.m_TargetColorBufferCount;
    for (int i = 0; i < kMaxTargetColorBuffers; ++i)
    {
        m_TargetColorBuffers[i] = other.m_TargetColorBuffers[i];
        m_TargetBuffersOriginatingRT[i] = other.m_TargetBuffersOriginatingRT[i];
    }
    m_TargetDepthBuffer = other.m_TargetDepthBuffer;
    m_ReplacementShader = other.m_ReplacementShader;
    m_ReplacementTag = other.m_ReplacementTag;
    m_DepthTextureMode = other.m_DepthTextureMode;
    m_ClearStencilAfterLightingPass = other.m_ClearStencilAfterLightingPass;
    m_StereoSeparation = other.m_StereoSeparation;
    m_StereoConvergence = other.m_StereoConvergence;
    m_StereoMirrorMode = other.m_StereoMirrorMode;
    m_TargetDisplay = other.m_TargetDisplay;
    m_TargetEye = other.m_TargetEye;
    m_RenderingPath = other.m_RenderingPath;
    std::copy(other.m_LayerCullDistances, other.m_LayerCullDistances + 32, m_LayerCullDistances);
    m_OpaqueSortMode = other.m_OpaqueSortMode;
    m_TransparencySortMode = other.m_TransparencySortMode;
    m_LayerCullSpherical = other.m_LayerCullSpherical;
    m_OcclusionCulling = other.m_OcclusionCulling;
    m_CameraType = other.m_CameraType;
}

Transform* Camera::GetTransformPtr() const
{
    Norvo::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryComponentTransform()) : nullptr;
}

template<class TransferFunction>
void Camera::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags", kHideInEditorFlag);
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor", kHideInEditorFlag);
    StoredViewportRect viewport{m_NormalizedViewPortRect};
    transfer.Transfer(viewport, "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view", kHideInEditorFlag);
    transfer.Transfer(m_Orthographic, "orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    StoredCullingMask cullingMask{m_CullingMask};
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(Camera)
