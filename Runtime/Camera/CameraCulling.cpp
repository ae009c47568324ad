/*
 * Turns a camera's settings into a filled CullResults. Cull and StandaloneCull build a request and
 * hand it to CustomCull, which notifies scripts, prepares the parameters, culls terrain, static
 * occlusion and culling groups, gathers the renderer lists and LOD data, and ends with CullScene.
 * The steps share the CullResults: its parameters hold pointers into its own arrays and into the
 * renderer scene, so the order of the steps matters. The remaining methods compute planes, layer
 * distances and shadow limits from the camera's fields.
 */
#include "Runtime/Camera/CameraCulling.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CameraScriptEvents.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShadowCullData.h"
#include "Runtime/Graphics/LOD/LODGroupManager.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Interfaces/IUmbra.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Utilities/LogAssert.h"
#include <algorithm>

namespace
{
    ProfilerInformation gCulling("Culling", kGroupRender);
    ProfilerInformation gPrepareSceneCullingParameters("PrepareSceneCullingParameters", kGroupRender);

    const int kForwardPath = 1;

    // An empty tag maps to -1, the same value a request without a replacement tag carries.
    int TagIDOf(const std::string& tag)
    {
        return tag.empty() ? -1 : shadertag::GetShaderTagID(tag);
    }

    int RenderingPathOf(const Camera& camera)
    {
        return camera.CalculateRenderingPath();
    }

    bool IsActiveAndEnabled(const Camera& camera)
    {
        const Norvo::GameObject* gameObject = camera.GetGameObjectPtr();
        return gameObject != nullptr && gameObject->IsActive() && camera.GetEnabled();
    }

    // Compares addresses without reading the camera, so it can be asked after the camera may have
    // been destroyed; the ID then no longer leads to this address.
    bool IsAlive(const Camera& camera, int instanceID)
    {
        return Object::IDToPointer(instanceID) == &camera;
    }

    // "OnPreCull" to the camera's components, then the scripts' camera
    // callback. False when one of them destroyed the camera.
    bool SendPreCull(Camera& camera)
    {
        // Read before any callback runs, because a destroyed camera can no longer be asked for its
        // ID.
        const int instanceID = camera.GetInstanceID();
        MessageData data;
        camera.SendMessageAny(kPreCull, data);
        // The script callback takes the camera by reference, so it must not fire once a component
        // has destroyed it.
        if (!IsAlive(camera, instanceID))
            return false;
        FireCameraScriptEvent(camera, "OnPreCull");
        return IsAlive(camera, instanceID);
    }

    // Cleared on every way out of the cull.
    class CullingGuard
    {
    public:
        explicit CullingGuard(bool& flag) : m_Flag(&flag) { *m_Flag = true; }
        ~CullingGuard()
        {
            // Null after Forget, when the flag's memory is gone along with the camera.
            if (m_Flag != nullptr)
                *m_Flag = false;
        }
        CullingGuard(const CullingGuard&) = delete;
        CullingGuard& operator=(const CullingGuard&) = delete;
        // The camera went with its flag.
        void Forget() { m_Flag = nullptr; }

    private:
        bool* m_Flag;
    };

    LODViewParameters LODViewOf(const CullingParameters& parameters)
    {
        LODViewParameters view;
        view.isOrthographic = parameters.isOrthographic;
        view.position = parameters.lodPosition;
        view.fieldOfView = parameters.lodFieldOfView;
        view.orthoSize = parameters.orthoSize;
        return view;
    }
}

uint32_t CameraCullFlags(const Camera& camera, bool standalone)
{
    // Both kinds of cull ask for lighting. A standalone cull with occlusion culling on gives 4 | 1
    // | 2 = 7.
    uint32_t flags = kCullFlagNeedsLighting;
    if (standalone)
        flags |= kCullFlagForceEvenIfCameraIsNotActive;
    if (camera.GetUseOcclusionCulling())
        flags |= kCullFlagOcclusionCull;
    return flags;
}

void Camera::Cull(CullResults& results)
{
    CustomCull(CameraCullingParameters(*this, CameraCullFlags(*this, false)), results);
}

void Camera::StandaloneCull(Shader* replacementShader, const std::string& replacementTag, CullResults& results)
{
    CameraCullingParameters parameters(*this, CameraCullFlags(*this, true));
    // Without a shader the tag is ignored and the request stays at null and -1, which makes
    // CustomCull fall back to the camera's own replacement.
    if (replacementShader != nullptr)
    {
        parameters.replacementShader = replacementShader;
        parameters.replacementTagID = TagIDOf(replacementTag);
    }
    CustomCull(parameters, results);
}

// Two cameras can be involved. The recursion flag, the validity and activity tests, OnPreCull and
// the fallback replacement shader belong to this object; the matrices, layer mask, terrain and LOD
// view come from parameters.camera.
void Camera::CustomCull(const CameraCullingParameters& parameters, CullResults& results)
{
    PROFILER_AUTO_OBJECT(gCulling, this);
    // A refused inner cull leaves its results untouched, and the outer cull carries on.
    if (m_IsCulling)
    {
        ErrorStringObject("Recursive culling with the same camera is not possible.", this);
        return;
    }
    // Comes before OnPreCull, so a camera that cannot render sends no message, and the force flag
    // does not get past this test.
    if (!IsValidToRender())
        return;
    // Guarded from here on: an OnPreCull script that culls this camera again
    // would otherwise recurse without end.
    CullingGuard guard(m_IsCulling);
    if (!SendPreCull(*this))
    {
        // The flag is a member of the destroyed camera; resetting it from the guard's destructor
        // would write to freed memory.
        guard.Forget();
        return;
    }
    // Tested after the callbacks, because a script may have switched the camera on or off in
    // OnPreCull.
    if (!IsActiveAndEnabled(*this) && (parameters.cullFlags & kCullFlagForceEvenIfCameraIsNotActive) == 0)
        return;

    Camera& camera = *parameters.camera;
    // Initialises the results, so it has to come before the steps below that write into them.
    PrepareCullingParameters(parameters, RenderingPathOf(camera), results);
    SceneCullingParameters& scene = results.sceneCullParameters;

    ITerrainManager* terrain = GetITerrainManager();
    if (terrain != nullptr && scene.cullingMask != 0)
        terrain->CullAllTerrains(camera, scene);

    // Set by PrepareCullingParameters when there is an occlusion tome. The fence is handed on to
    // the culling groups below.
    if (results.output.useOcclusion)
        CullStaticSceneWithUmbra(results.staticFence, scene, results.output);

    if (CullingGroupManager::s_CullingGroupManager != nullptr)
    {
        CullingGroupCullParameters groups;
        groups.planes = scene.cullingPlanes;
        groups.planeCount = scene.cullingPlaneCount;
        groups.useOcclusion = &results.output.useOcclusion;
        IUmbra* umbra = GetIUmbra();
        if (umbra != nullptr && results.output.umbraVisibility != nullptr)
            groups.occlusionBuffer = umbra->GetUmbraVisibilityOutputBuffer(results.output.umbraVisibility);
        GetCullingGroupManager().CullAndSendEvents(groups, PPtr<Camera>(this), results.staticFence);
    }

    // Renderers update first, then the scene recalculates the bounds this made dirty. Both must
    // precede the gathering of the renderer arrays, or a renderer that has just moved would be
    // culled at its old place.
    const CameraRenderingHooks& hooks = gCameraRenderingHooks.Get();
    if (hooks.updateAllRenderersInternal != nullptr)
        hooks.updateAllRenderersInternal(false);
    if (Norvo::RendererScene* rendererScene = Norvo::GetRendererScenePtr())
        rendererScene->RecalculateDirtyBounds();

    PrepareCullingParametersRendererArrays(parameters, results);

    // Shader and tag are taken as a pair from one source: the request, else the camera, else null
    // and -1. A request's shader is not combined with the camera's tag.
    if (parameters.replacementShader != nullptr)
    {
        results.replacementShader = parameters.replacementShader;
        results.replacementTagID = parameters.replacementTagID;
    }
    else if (Shader* shader = m_ReplacementShader)
    {
        results.replacementShader = shader;
        results.replacementTagID = TagIDOf(m_ReplacementTag);
    }
    else
    {
        results.replacementShader = nullptr;
        results.replacementTagID = -1;
    }

    if (scene.needsLights)
    {
        // Results that are used again may still own the data of an earlier cull; it is freed under
        // the label it was allocated with.
        if (results.shadowCullData != nullptr)
            NORVO_DELETE(results.shadowCullData, kMemTempAlloc);
        results.shadowCullData = NORVO_NEW(ShadowCullData, kMemTempAlloc)();
        // Needs the replacement shader and tag settled above.
        SetupShadowCullData(camera, camera.GetPosition(), results.replacementShader, results.replacementTagID, &scene,
                            *results.shadowCullData);
    }

    CullScene(scene, &camera, results);
    // Set last, so the early returns above do not mark the results as valid.
    results.isValid = true;
}

void Camera::PrepareCullingParameters(const CameraCullingParameters& parameters, int renderingPath,
                                      CullResults& results) const
{
    const Camera& camera = *parameters.camera;
    const Umbra::Tome* tome = nullptr;
    Norvo::RendererScene* rendererScene = Norvo::GetRendererScenePtr();
    // Occlusion needs both the flag and a scene that has a tome. With no tome, useOcclusion ends
    // up false even if the flag is set.
    if ((parameters.cullFlags & kCullFlagOcclusionCull) != 0 && rendererScene != nullptr)
        tome = rendererScene->GetUmbraTome();
    results.Init(tome);

    SceneCullingParameters& scene = results.sceneCullParameters;
    // Fills the view-dependent part; the assignments after it add what depends on the request and
    // the scene.
    camera.CalculateCullingParameters(scene);
    scene.cullingOutput = &results.output;
    scene.umbraDebugRenderer = parameters.umbraDebugRenderer;
    scene.umbraQueryFlags = parameters.umbraQueryFlags;
    scene.umbraTome = tome;
    scene.umbraGateState = rendererScene != nullptr ? rendererScene->GetUmbraGateState() : nullptr;
    scene.cameraType = camera.GetCameraType();
    scene.needsLights = (parameters.cullFlags & kCullFlagNeedsLighting) != 0;
    scene.isForwardPath = renderingPath == kForwardPath;
    scene.renderPath = renderingPath;
    results.output.useOcclusion = tome != nullptr;
}

void Camera::PrepareCullingParametersRendererArrays(const CameraCullingParameters& parameters, CullResults& results) const
{
    PROFILER_AUTO(gPrepareSceneCullingParameters);
    Camera& camera = *parameters.camera;
    RendererCullData* lists = results.sceneCullParameters.renderers;
    // Clears what an earlier cull left, so a source that is absent now shows as an empty list and
    // not as stale pointers.
    for (int list = 0; list < kVisibleListCount; ++list)
        lists[list] = RendererCullData();

    if (Norvo::RendererScene* scene = Norvo::GetRendererScenePtr())
    {
        // The lists below point straight into the scene's arrays, so removals are put off while
        // these results refer to them. The flag keeps a second cull into the same results from
        // asking for that again.
        if (!results.holdsSceneNodes)
        {
            scene->DeferRemovals(true);
            results.holdsSceneNodes = true;
        }
        lists[kStaticRenderers] = {scene->GetStaticBoundingBoxes(), scene->GetStaticSceneNodes(),
                                   scene->GetStaticObjectCount()};
        lists[kDynamicRenderers] = {scene->GetDynamicBoundingBoxes(), scene->GetDynamicSceneNodes(),
                                    scene->GetDynamicObjectCount()};
        const IntermediateRenderers& sceneWide = scene->GetIntermediateRenderers();
        lists[kSceneIntermediateRenderers] = {sceneWide.GetBoundingBoxes(), sceneWide.GetSceneNodes(),
                                              int(sceneWide.GetRendererCount())};
    }
    if (const IntermediateRenderers* own = GetCameraIntermediateRenderers(camera))
        lists[kCameraIntermediateRenderers] = {own->GetBoundingBoxes(), own->GetSceneNodes(), int(own->GetRendererCount())};

    results.treeCount = 0;
    if (ITerrainManager* terrain = GetITerrainManager())
    {
        // Collect first, take the pointers second: the tree arrays may reallocate while they are
        // being filled. The count was reset so that it does not carry over from an earlier cull.
        terrain->CollectTreeRenderers(camera, results);
        lists[kTreeRenderers] = {results.treeBoundingBoxes.data(), results.treeSceneNodes.data(), results.treeCount};
    }

    // Runs once the lists above are complete, since it receives them as they stand.
    results.InitDynamic(lists);
    PrepareLODCullingData(results, &camera);
}

void Camera::PrepareLODCullingData(CullResults& results, const Camera* camera)
{
    dynamic_array<LODGroupManager*> managers(kMemTempAlloc);
    LODGroupManager::CollectAllLODGroupManagers(camera, managers, false);
    // One entry for each manager slot, null ones included, so that lodData[i] keeps belonging to
    // managers[i].
    results.lodData.resize_initialized(managers.size(), LODDataArray());

    const LODViewParameters view = LODViewOf(results.sceneCullParameters);
    const TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    for (size_t i = 0; i < managers.size(); ++i)
    {
        if (managers[i] == nullptr)
        {
            results.lodData[i] = LODDataArray();
            continue;
        }
        results.lodData[i] = managers[i]->CalculateLODDataArray(view, camera, deltaTime);
        managers[i]->GarbageCollectCameraLODData();
    }
    // Taken after the resize; resizing lodData later would leave this pointer dangling.
    results.sceneCullParameters.lodDataArrays = results.lodData.data();
    results.sceneCullParameters.lodDataArrayCount = int(results.lodData.size());
}

void Camera::CalculateCullingParameters(CullingParameters& parameters) const
{
    parameters.worldToClipMatrix = GetWorldToClipMatrix();
    parameters.worldToCameraMatrix = GetWorldToCameraMatrix();
    parameters.projectionMatrix = GetProjectionMatrix();
    parameters.position = GetPosition();
    Plane planes[6];
    float baseFarDistance = 0.0f;
    // Also yields baseFarDistance, the offset that CalculateFarCullDistances adds to the planar
    // layer distances.
    CalculateFrustumPlanes(planes, parameters.worldToClipMatrix, m_FarClip, baseFarDistance, false);
    // Sets layerCull to none, so the real mode has to be assigned after this call.
    CalculateCustomCullingParameters(parameters, planes, 6);
    if (m_LayerCullSpherical)
    {
        // Spherical distances are measured from the eye and need no offset. They are copied raw,
        // so a 0 stays 0 here.
        std::copy(m_LayerCullDistances, m_LayerCullDistances + kCullingLayerCount, parameters.layerFarCullDistances);
        parameters.layerCull = kLayerCullSpherical;
    }
    else
    {
        CalculateFarCullDistances(parameters.layerFarCullDistances, baseFarDistance);
        parameters.layerCull = kLayerCullPlanar;
    }
}

// Used for the camera's own six planes and for planes given by a caller. It leaves the layer
// distances unfilled, which is why layer culling is switched off here.
void Camera::CalculateCustomCullingParameters(CullingParameters& parameters, const Plane* planes, int planeCount) const
{
    parameters.isOrthographic = m_Orthographic;
    parameters.lodPosition = GetPosition();
    parameters.lodFieldOfView = GetFov();
    parameters.orthoSize = m_OrthographicSize;
    parameters.cameraPixelHeight = int(GetCameraRect().height);
    SetCullingPlanes(parameters, planes, planeCount);
    parameters.layerCull = kLayerCullNone;
    parameters.cullingMask = m_CullingMask;
}

void Camera::CalculateFarCullDistances(float* distances, float baseFarDistance) const
{
    for (int layer = 0; layer < kCullingLayerCount; ++layer)
    {
        // A layer distance of 0 means the far clip. With a far clip of 1000 and a base of -10, a
        // layer at 0 gets 990 and a layer at 50 gets 40.
        const float distance = m_LayerCullDistances[layer] == 0.0f ? m_FarClip : m_LayerCullDistances[layer];
        distances[layer] = distance + baseFarDistance;
    }
}

bool Camera::CalculateCanDoShadows() const
{
    if (!gShouldUseShadowsHook.Get()(true))
        return false;
    // Not with an oblique near plane.
    const Matrix4x4f& projection = GetProjectionMatrix();
    return projection.Get(2, 0) == 0.0f && projection.Get(2, 1) == 0.0f;
}

float Camera::CalculateShadowDistance() const
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    const float distance = quality != nullptr ? quality->GetShadowDistanceForRendering() : m_FarClip;
    // Shadows do not reach past the far clip: a quality setting of 150 with a far clip of 20 gives
    // 20. Without quality settings the far clip itself is the distance.
    return std::min(distance, m_FarClip);
}
