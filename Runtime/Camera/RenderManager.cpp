/*
 * Keeps the cameras in two lists sorted by depth, one for the screen and one for target textures,
 * and renders each list in turn. While a list is being walked, cameras that come or go wait in
 * delayed lists, which are applied once the walk is over. The single manager also answers hooks
 * from render textures, mesh drawing and script behaviours, so those reach the current camera
 * through function pointers. InitializeClass must run before GetRenderManager is used, and
 * CleanupClass ends that period.
 */
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderLoops/RenderLoopProfileScope.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Interfaces/IParticleSystem.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Camera/CameraDisplays.h"

namespace
{
    // Null outside the span from InitializeClass to CleanupClass, so the hook functions below test
    // it before use.
    RenderManager* s_RenderManager = nullptr;

    ProfilerInformation gCameraRenderMarker("Camera.Render", kGroupRender);
    ProfilerInformation gUpdateDirtyRenderersMarker("Rendering.UpdateDirtyRenderers", kGroupRender);

    // The camera's own target and viewport are set up by its render.
    const int kRenderFlagSetupTarget = 2;

    void InvokeScriptOnRenderObject(MonoBehaviour& behaviour)
    {
        behaviour.InvokeOnRenderObject();
    }

    void AddScriptOnRenderObject(ListNode<MonoBehaviour>& node)
    {
        if (s_RenderManager != nullptr)
            s_RenderManager->AddOnRenderObject(node);
    }

    // What render textures ask of the cameras.
    bool GetCurrentCameraScreenViewport(RectInt& viewport)
    {
        Camera* camera = s_RenderManager != nullptr ? s_RenderManager->GetCurrentCameraPtr() : nullptr;
        if (camera == nullptr)
            return false;
        viewport = camera->GetScreenViewportRectInt();
        return true;
    }

    // Stricter than the viewport query above: a current camera that is not rendering at the moment
    // gives no rectangle, and rect is left untouched.
    bool GetRenderingCameraRect(Rectf& rect)
    {
        Camera* camera = s_RenderManager != nullptr ? s_RenderManager->GetCurrentCameraPtr() : nullptr;
        if (camera == nullptr || !camera->IsCurrentlyRendering())
            return false;
        rect = camera->GetCameraRect();
        return true;
    }

    // What DrawMesh draws with: the current camera's view, when there is one.
    bool GetCurrentCameraView(Matrix4x4f& worldToCamera)
    {
        Camera* camera = s_RenderManager != nullptr ? s_RenderManager->GetCurrentCameraPtr() : nullptr;
        if (camera == nullptr)
            return false;
        worldToCamera = camera->GetWorldToCameraMatrix();
        return true;
    }

    void ForgetDestroyedSurface(RenderSurfaceBase* surface, RenderTexture* texture)
    {
        if (s_RenderManager != nullptr)
            s_RenderManager->OnRenderSurfaceDestroyed(RenderSurfaceHandle(surface), texture);
    }

    // Compares instance IDs without looking up the object, so entries of destroyed cameras can be
    // removed too. Does nothing when the ID is absent.
    void RemoveAll(RenderManager::CameraContainer& cameras, int instanceID)
    {
        cameras.remove_if([instanceID](const PPtr<Camera>& entry) { return entry.GetInstanceID() == instanceID; });
    }

    // A target texture counts only while it resolves to a live object.
    bool HasUsableTargetTexture(const Camera& camera)
    {
        PPtr<RenderTexture> target = camera.GetTargetTexture();
        return !target.IsNull() && static_cast<RenderTexture*>(target) != nullptr;
    }

    // Culls and, when the camera is still enabled after its culling
    // callbacks, renders. Scripts run inside both calls and may destroy the
    // camera, so it is looked up again after each.
    void CullAndRender(PPtr<Camera> entry, CullResults& results)
    {
        Camera* camera = entry;
        if (camera == nullptr || !camera->GetEnabled())
            return;
        camera->Cull(results);
        camera = entry;
        if (camera == nullptr || !camera->GetEnabled())
            return;
        camera->Render(results, *g_SharedPassContext, kRenderFlagSetupTarget);
    }
}

// Dereferences the pointer unchecked, so it may be called only while the manager exists. Code that
// can run earlier or later uses GetRenderManagerPtr and tests the result.
RenderManager& GetRenderManager()
{
    return *s_RenderManager;
}

RenderManager* GetRenderManagerPtr()
{
    return s_RenderManager;
}

RenderManager::RenderManager() = default;

RenderManager::~RenderManager()
{
    // The behaviours own their nodes.
    while (!m_OnRenderObjectCallbacks.empty())
        m_OnRenderObjectCallbacks.begin()->RemoveFromList();
}

void RenderManager::InitializeClass()
{
    // A second call leaves the existing manager and its hooks as they are.
    if (s_RenderManager != nullptr)
        return;
    s_RenderManager = NORVO_NEW(RenderManager, kMemRenderer)();
    RenderTextureCameraServices services;
    services.getCurrentCameraScreenViewport = &GetCurrentCameraScreenViewport;
    services.getRenderingCameraRect = &GetRenderingCameraRect;
    services.onRenderSurfaceDestroyed = &ForgetDestroyedSurface;
    gRenderTextureCameraHooks.Install(services);
    DrawUtil::gCurrentCameraViewHook.Install(&GetCurrentCameraView);
    gMonoBehaviourRenderObjectHook.Install(&AddScriptOnRenderObject);
    InitializeHaloManager();
}

void RenderManager::CleanupClass()
{
    if (s_RenderManager == nullptr)
        return;
    CleanupHaloManager();
    // Emptied before the manager is deleted, so no behaviour can join the callback list while the
    // destructor unlinks its nodes.
    gMonoBehaviourRenderObjectHook.Install(nullptr);
    NORVO_DELETE(s_RenderManager, kMemRenderer);
    gRenderTextureCameraHooks.Install(RenderTextureCameraServices());
    DrawUtil::gCurrentCameraViewHook.Install(nullptr);
}

// Holds the function that runs one behaviour's callback, by default the direct call above.
// constinit guarantees that the slot is filled before dynamic initialisation begins.
constinit HookSlot<RenderManager::RenderObjectInvoker> gRenderObjectInvokerHook(&InvokeScriptOnRenderObject);

Camera* RenderManager::GetCurrentCameraPtr() const
{
    return m_CurrentCamera;
}

void RenderManager::SetCurrentCamera(Camera* camera)
{
    m_CurrentCamera = camera;
}

void RenderManager::AddCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const int instanceID = camera->GetInstanceID();
    // The lists may be in the middle of a walk, so the camera is only noted for later. Each camera
    // waits in at most one delayed list: adding cancels a pending removal, and RemoveCamera
    // cancels a pending addition.
    if (m_InsideRenderPass)
    {
        RemoveAll(m_CamerasToRemove, instanceID);
        RemoveAll(m_CamerasToAdd, instanceID);
        m_CamerasToAdd.push_back(PPtr<Camera>(camera));
        return;
    }
    // The camera is taken out of every list first, so adding it again after a change of depth or
    // target moves it instead of duplicating it.
    RemoveAll(m_CamerasToAdd, instanceID);
    RemoveAll(m_CamerasToRemove, instanceID);
    RemoveAll(m_Cameras, instanceID);
    RemoveAll(m_OffScreenCameras, instanceID);

    CameraContainer& target = HasUsableTargetTexture(*camera) ? m_OffScreenCameras : m_Cameras;
    const float depth = camera->GetDepth();
    // Stops at the first camera with a greater depth, so equal depths keep the order in which they
    // were added. With depths 0, 1, 1, 2 in the list, a new camera of depth 1 goes between the
    // last 1 and the 2. Entries that no longer resolve are passed over.
    CameraContainer::iterator position = target.begin();
    for (; position != target.end(); ++position)
    {
        Camera* other = *position;
        // NaN never compares greater, so it sorts last.
        if (other != nullptr && other->GetDepth() > depth)
            break;
    }
    target.insert(position, PPtr<Camera>(camera));
}

void RenderManager::RemoveCamera(Camera* camera)
{
    if (camera == nullptr)
        return;
    const int instanceID = camera->GetInstanceID();
    RemoveAll(m_CamerasToAdd, instanceID);
    RemoveAll(m_CamerasToRemove, instanceID);
    // Erasing an entry now could invalidate the iterator of the running walk, so the camera stays
    // in its list until AddRemoveCamerasDelayed.
    if (m_InsideRenderPass)
        m_CamerasToRemove.push_back(PPtr<Camera>(camera));
    else
    {
        RemoveAll(m_Cameras, instanceID);
        RemoveAll(m_OffScreenCameras, instanceID);
    }
    // The current camera falls back to the front of the on-screen list, or to none when that list
    // is empty.
    if (m_CurrentCamera.GetInstanceID() == instanceID)
        m_CurrentCamera = m_Cameras.empty() ? PPtr<Camera>() : m_Cameras.front();
}

// Callers clear m_InsideRenderPass first; otherwise AddCamera and RemoveCamera would only queue
// the cameras again.
void RenderManager::AddRemoveCamerasDelayed()
{
    // Each call below edits the delayed lists, so they are taken out first.
    CameraContainer removals;
    removals.swap(m_CamerasToRemove);
    for (const PPtr<Camera>& entry : removals)
    {
        // RemoveCamera needs a live object. A camera destroyed since it was queued can only be
        // erased from the lists by its instance ID.
        if (Camera* camera = entry)
            RemoveCamera(camera);
        else
        {
            RemoveAll(m_Cameras, entry.GetInstanceID());
            RemoveAll(m_OffScreenCameras, entry.GetInstanceID());
        }
    }
    CameraContainer additions;
    additions.swap(m_CamerasToAdd);
    for (const PPtr<Camera>& entry : additions)
    {
        // A camera destroyed while it waited is dropped here.
        if (Camera* camera = entry)
            AddCamera(camera);
    }
}

void RenderManager::RenderOneOffscreenCamera(PPtr<Camera> entry)
{
    Camera* camera = entry;
    RenderLoopProfileScope event(gCameraRenderMarker, camera);
    m_CurrentCamera = camera;
    CullResults results;
    CullAndRender(entry, results);
    // Waits before results goes out of scope, also when CullAndRender returned early because a
    // culling callback disabled or destroyed the camera.
    SyncFenceCullResults(results);
}

void RenderManager::RenderOffscreenCameras()
{
    // Scripts run by the cameras may add or remove cameras; the flag sends those changes to the
    // delayed lists, so the iterators of this loop stay valid.
    m_InsideRenderPass = true;
    for (const PPtr<Camera>& entry : m_OffScreenCameras)
        RenderOneOffscreenCamera(entry);
    const CameraRenderingHooks& hooks = gCameraRenderingHooks.Get();
    const bool frameDebuggerEnabled = hooks.isFrameDebuggerEnabled != nullptr && hooks.isFrameDebuggerEnabled();
    // Reflection probes are not updated while the frame debugger is on. The update runs with the
    // flag still set, so cameras added or removed by it are delayed as well.
    if (!frameDebuggerEnabled)
    {
        if (ReflectionProbes* probes = GetReflectionProbesPtr())
            probes->Update();
    }
    // Must be cleared before the delayed changes are applied.
    m_InsideRenderPass = false;
    AddRemoveCamerasDelayed();
}

void RenderManager::RenderOneOnscreenCamera(PPtr<Camera> entry, int display)
{
    Camera* camera = entry;
    RenderLoopProfileScope event(gCameraRenderMarker, camera);
    // Leaves before the scene is told of a camera render, so BeginCameraRender and EndCameraRender
    // stay paired. The current camera is not changed either.
    if (camera == nullptr || camera->GetTargetDisplay() != display || !IsCameraDisplayActive(display))
        return;
    Norvo::RendererScene* scene = Norvo::GetRendererScenePtr();
    if (scene != nullptr)
        scene->BeginCameraRender();
    m_CurrentCamera = camera;
    // A disabled camera goes to the other branch even when stereo is on, and CullAndRender then
    // returns without drawing. RenderStereo receives no cull results from here.
    if (camera->GetEnabled() && camera->GetStereoEnabled())
        camera->RenderStereo(kRenderFlagSetupTarget);
    else
    {
        CullResults results;
        CullAndRender(entry, results);
        SyncFenceCullResults(results);
    }
    if (scene != nullptr)
        scene->EndCameraRender();
}

// Walks all on-screen cameras for each display and lets RenderOneOnscreenCamera pick those that
// target it. The list is in ascending depth, so cameras of greater depth draw later.
void RenderManager::RenderCameras(int display)
{
    m_InsideRenderPass = true;
    for (const PPtr<Camera>& entry : m_Cameras)
        RenderOneOnscreenCamera(entry, display);
    m_InsideRenderPass = false;
    AddRemoveCamerasDelayed();
}

// Does the upkeep without rendering any camera: dirty bounds are recalculated and the intermediate
// renderers of the cameras in both lists are cleared.
void RenderManager::BatchModeUpdate()
{
    if (Norvo::RendererScene* scene = Norvo::GetRendererScenePtr())
        scene->RecalculateDirtyBounds();
    for (const CameraContainer* cameras : {&m_OffScreenCameras, &m_Cameras})
    {
        for (const PPtr<Camera>& entry : *cameras)
        {
            if (Camera* camera = entry)
                camera->ClearIntermediateRenderers(0);
        }
    }
}

void RenderManager::UpdateAllRenderers()
{
    // Particle jobs are synced before the renderers are updated. The profiler marker starts after
    // this, so the wait is not counted in it.
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
    PROFILER_AUTO(gUpdateDirtyRenderersMarker);
    if (const auto updateAllRenderersInternal = gCameraRenderingHooks.Get().updateAllRenderersInternal)
        updateAllRenderersInternal(true);
}

// Looks at the on-screen list only, so a camera filed under a usable target texture does not
// count, whatever its target display.
bool RenderManager::IsDisplayReferencedByCameras(int display) const
{
    for (const PPtr<Camera>& entry : m_Cameras)
    {
        Camera* camera = entry;
        if (camera != nullptr && camera->GetTargetDisplay() == display && camera->GetEnabled())
            return true;
    }
    return false;
}

void RenderManager::AddCameraRenderable(Renderable* renderable, int queue)
{
    m_Renderables.insert(std::make_pair(queue, renderable));
}

void RenderManager::RemoveCameraRenderable(Renderable* renderable)
{
    // The container is keyed by queue, so finding a renderable takes a full walk. It removes the
    // renderable from every queue it was added to; erase returns the next entry, which keeps the
    // walk valid.
    for (Renderables::iterator it = m_Renderables.begin(); it != m_Renderables.end();)
    {
        if (it->second == renderable)
            it = m_Renderables.erase(it);
        else
            ++it;
    }
}

void RenderManager::AddOnRenderObject(ListNode<MonoBehaviour>& node)
{
    // Unlinking first keeps the node in one list at a time; a behaviour that is added again moves
    // to the end.
    node.RemoveFromList();
    m_OnRenderObjectCallbacks.push_back(node);
}

void RenderManager::InvokeOnRenderObjectCallbacks()
{
    if (m_OnRenderObjectCallbacks.empty())
        return;
    // A behaviour that leaves during a callback unlinks its node from
    // whichever list holds it, so it is never reached; one that joins lands
    // in the real list and waits for the next invocation.
    RenderObjectCallbacks pending;
    // Moves all nodes to the local list and leaves the member empty, ready to take each node back
    // as its turn comes.
    pending.swap(m_OnRenderObjectCallbacks);
    const RenderObjectInvoker invoke = gRenderObjectInvokerHook.Get();
    while (!pending.empty())
    {
        ListNode<MonoBehaviour>& node = *pending.begin();
        // The node returns to the real list before its callback runs, because the callback may
        // destroy the behaviour and the node with it; nothing touches the node afterwards. Nodes
        // A, B, C go back in that order, so the next invocation keeps it unless a callback changes
        // the list.
        node.RemoveFromList();
        m_OnRenderObjectCallbacks.push_back(node);
        invoke(*node.GetData());
    }
}

// Cameras in the off-screen list are not told, as they were filed there for rendering to a
// texture.
void RenderManager::OnWindowSizeHasChanged()
{
    for (const PPtr<Camera>& entry : m_Cameras)
    {
        if (Camera* camera = entry)
            camera->WindowSizeHasChanged();
    }
}

void RenderManager::OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture)
{
    // A camera that loses its target moves to the on-screen list while this
    // walks: walk a copy.
    const CameraContainer offscreen = m_OffScreenCameras;
    // The copy holds references by instance, so a camera destroyed by an earlier step of the walk
    // resolves to null and is skipped.
    for (const PPtr<Camera>& entry : offscreen)
    {
        if (Camera* camera = entry)
            camera->OnRenderSurfaceDestroyed(surface, texture);
    }
}
