#pragma once
// The registry of cameras and the entry of all camera rendering. Cameras are
// held by instance ID in two depth-ordered lists (drawing into a render
// texture, drawing to a display) and resolved each time they are used, so a
// camera destroyed by a script during a pass is simply skipped. While a pass
// walks the lists, additions and removals are queued and applied when it
// ends. Also owns the camera renderables and the behaviours that receive
// OnRenderObject. One instance; main thread only.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Hook.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Utilities/LinkedList.h"
#include <list>
#include <map>

class Camera;
class MonoBehaviour;
class Renderable;
class RenderTexture;

class RenderManager
{
public:
    typedef std::list<PPtr<Camera>, stl_allocator<PPtr<Camera>, kMemRendererId> > CameraContainer;
    // Equal keys keep their order of insertion.
    typedef std::multimap<int, Renderable*, std::less<int>, stl_allocator<std::pair<const int, Renderable*>, kMemRendererId> >
        Renderables;
    typedef List<ListNode<MonoBehaviour> > RenderObjectCallbacks;

    RenderManager();
    ~RenderManager();
    RenderManager(const RenderManager&) = delete;
    RenderManager& operator=(const RenderManager&) = delete;

    static void InitializeClass();
    static void CleanupClass();

    Camera* GetCurrentCameraPtr() const;
    int GetCurrentCameraID() const { return m_CurrentCamera.GetInstanceID(); }
    void SetCurrentCamera(Camera* camera);

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);

    void RenderOffscreenCameras();
    void RenderCameras(int display);
    void BatchModeUpdate();
    void UpdateAllRenderers();
    bool IsDisplayReferencedByCameras(int display) const;
    bool IsInsideRender() const { return m_InsideRenderPass; }

    void AddCameraRenderable(Renderable* renderable, int queue);
    void RemoveCameraRenderable(Renderable* renderable);
    const Renderables& GetRenderables() const { return m_Renderables; }

    // Unlinks the node from any list first.
    void AddOnRenderObject(ListNode<MonoBehaviour>& node);
    void InvokeOnRenderObjectCallbacks();

    void OnWindowSizeHasChanged();
    void OnRenderSurfaceDestroyed(RenderSurfaceHandle surface, RenderTexture* texture);

    const CameraContainer& GetOnscreenCameras() const { return m_Cameras; }
    const CameraContainer& GetOffscreenCameras() const { return m_OffScreenCameras; }
    const CameraContainer& GetCamerasToAdd() const { return m_CamerasToAdd; }
    const CameraContainer& GetCamerasToRemove() const { return m_CamerasToRemove; }

    // gRenderObjectInvokerHook.
    typedef void (*RenderObjectInvoker)(MonoBehaviour& behaviour);

private:
    void AddRemoveCamerasDelayed();
    void RenderOneOffscreenCamera(PPtr<Camera> entry);
    void RenderOneOnscreenCamera(PPtr<Camera> entry, int display);

    PPtr<Camera> m_CurrentCamera;
    CameraContainer m_Cameras;
    CameraContainer m_OffScreenCameras;
    CameraContainer m_CamerasToAdd;
    CameraContainer m_CamerasToRemove;
    bool m_InsideRenderPass = false;
    Renderables m_Renderables;
    RenderObjectCallbacks m_OnRenderObjectCallbacks;
};

// The script call of each behaviour; tests stand in for it.
extern HookSlot<RenderManager::RenderObjectInvoker> gRenderObjectInvokerHook;

// Null before InitializeClass and after CleanupClass.
RenderManager& GetRenderManager();
RenderManager* GetRenderManagerPtr();
