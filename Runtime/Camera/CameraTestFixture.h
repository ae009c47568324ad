#pragma once
// Camera tests run on the render-texture test device with a render manager,
// a screen of a chosen size and a display table of the test's own. Cameras
// cull and render for real; what crosses into the libraries above the camera
// is left out (the frame debugger's answer is the test's). The terrain
// module's slot, which every cull of a visible camera asks, records the
// culls, and path loops of the scope's own record the renders. All of it is
// put back at tear-down; the cameras are destroyed while the manager still
// exists.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraDisplays.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Runtime/Camera/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/RenderLoops/DoRenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Interfaces/ITerrainManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Profiler/ProfilerInformation.h"
#include "PlatformDependent/OSX/WindowMode/DisplayManager.h"
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace cameratest
{
    // The display table and the hook recorders are process-wide, as the
    // hooks are plain functions.
    struct World
    {
        int displayCount = 1;
        bool active[kMaxDisplayDevices] = {true};
        DisplayDevice devices[kMaxDisplayDevices];
        // "cull:<name>", "render:<name>" in call order.
        std::vector<std::string> calls;
        // Runs inside the cull, after the camera's pre-cull callbacks.
        std::function<void(const Camera&)> onCull;
        // Both run inside the render loop, with the camera's cull results.
        std::function<void(Camera&)> onRender;
        std::function<void(Camera&, const CullResults&)> onRenderResults;
        bool frameDebugger = false;
    };

    inline World& TheWorld()
    {
        static World world;
        return world;
    }

    inline std::string NameOf(const Camera& camera)
    {
        return camera.GetGameObjectPtr() != nullptr ? camera.GetName() : "?";
    }

    // Stands in the terrain module's place: records each camera culled and
    // passes every call on to the module it replaced, if any.
    class CullRecorder : public ITerrainManager
    {
    public:
        explicit CullRecorder(ITerrainManager* next) : m_Next(next) {}

        void CullAllTerrains(const Camera& camera, SceneCullingParameters& parameters) override
        {
            TheWorld().calls.push_back("cull:" + NameOf(camera));
            if (TheWorld().onCull)
                TheWorld().onCull(camera);
            if (m_Next != nullptr)
                m_Next->CullAllTerrains(camera, parameters);
        }
        void CollectTreeRenderers(const Camera& camera, CullResults& results) override
        {
            if (m_Next != nullptr)
                m_Next->CollectTreeRenderers(camera, results);
        }
        void CollectLODGroupManagers(const Camera* camera, LODGroupManager** managers, size_t count) const override
        {
            if (m_Next != nullptr)
                m_Next->CollectLODGroupManagers(camera, managers, count);
        }
        void OffsetLightmapIndices(AwakeFromLoadQueue& queue, int bakedOffset, int realtimeOffset) override
        {
            if (m_Next != nullptr)
                m_Next->OffsetLightmapIndices(queue, bakedOffset, realtimeOffset);
        }
        void OffsetLightmapIndices(const RemapLightmapIndex& baked, const RemapLightmapIndex& realtime) override
        {
            if (m_Next != nullptr)
                m_Next->OffsetLightmapIndices(baked, realtime);
        }
        bool GetWorldAABB(const Norvo::Component& terrain, AABB& bounds) override
        {
            return m_Next != nullptr && m_Next->GetWorldAABB(terrain, bounds);
        }
        Mesh* GetEnlightenProxyMesh(Norvo::Component& terrain) override
        {
            return m_Next != nullptr ? m_Next->GetEnlightenProxyMesh(terrain) : nullptr;
        }
        Norvo::Material* TryGetSplatBaseMaterial(Norvo::Component& terrain) override
        {
            return m_Next != nullptr ? m_Next->TryGetSplatBaseMaterial(terrain) : nullptr;
        }
        void UnloadTerrainsFromGfxDevice() override
        {
            if (m_Next != nullptr)
                m_Next->UnloadTerrainsFromGfxDevice();
        }
        void ReloadTerrainsToGfxDevice() override
        {
            if (m_Next != nullptr)
                m_Next->ReloadTerrainsToGfxDevice();
        }
        bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition, const Vector3f& position,
                                   float& height) const override
        {
            return m_Next != nullptr && m_Next->GetInterpolatedHeight(terrainData, terrainPosition, position, height);
        }

        ITerrainManager* Next() const { return m_Next; }

    private:
        ITerrainManager* m_Next;
    };

    // Every rendering path ends with the forward loop's transparent list:
    // one record per render loop. The opaque lists draw nothing.
    inline void RecordForwardLoop(RenderLoopContext& context, RenderObjectDataContainer&, bool opaque, bool,
                                  ActiveLights&, bool, int)
    {
        if (opaque)
            return;
        Camera& camera = *context.m_Camera;
        TheWorld().calls.push_back("render:" + NameOf(camera));
        if (TheWorld().onRender)
            TheWorld().onRender(camera);
        if (TheWorld().onRenderResults)
            TheWorld().onRenderResults(camera, *context.m_CullResults);
    }

    inline void SkipDeferredLoop(RenderLoopContext&, RenderObjectDataContainer&, RenderObjectDataContainer&,
                                 RenderTexture*&, RenderTexture*&, ActiveLights&, bool*)
    {}

    struct CameraScope
    {
        CameraScope() : savedHooks(gCameraRenderingHooks.Get()), cullRecorder(GetITerrainManager())
        {
            TheWorld() = World();
            for (int i = 0; i < kMaxDisplayDevices; ++i)
            {
                TheWorld().devices[i].index = i;
                TheWorld().devices[i].renderingWidth = 640 * (i + 1);
                TheWorld().devices[i].renderingHeight = 480 * (i + 1);
            }
            displays.count = [] { return TheWorld().displayCount; };
            displays.isActive = [](int index) {
                return index == 0 || (index > 0 && index < TheWorld().displayCount && TheWorld().active[index]);
            };
            displays.at = [](int index) -> const DisplayDevice* {
                return index >= 0 && index < TheWorld().displayCount ? &TheWorld().devices[index] : nullptr;
            };
            SetCameraDisplaysForTests(&displays);

            SetITerrainManager(&cullRecorder);
            CameraRenderingHooks hooks;
            hooks.isFrameDebuggerEnabled = [] { return TheWorld().frameDebugger; };
            // A render manager of the scope's own, made with its hooks; the
            // host's goes (with the host's hooks) for the while and is made
            // again at the end.
            hostHadRenderManager = GetRenderManagerPtr() != nullptr;
            RenderManager::CleanupClass();
            installedHooks.emplace(gCameraRenderingHooks, hooks);
            RenderPathLoops loops;
            loops.forward = &RecordForwardLoop;
            loops.prePass = &SkipDeferredLoop;
            loops.deferred = &SkipDeferredLoop;
            installedLoops.emplace(gRenderPathLoopHooks, loops);
            RenderManager::InitializeClass();
        }
        ~CameraScope()
        {
            RenderManager::CleanupClass();
            installedHooks.reset();
            installedLoops.reset();
            // The suites after find a render manager when the host had one.
            if (hostHadRenderManager)
                RenderManager::InitializeClass();
            SetCameraDisplaysForTests(nullptr);
            SetITerrainManager(cullRecorder.Next());
            TheWorld() = World();
        }

        // Calls of the given kind ("cull", "render"...) only, as names.
        static std::string CallsOf(const std::string& kind)
        {
            std::string text;
            for (const std::string& call : TheWorld().calls)
            {
                if (call.compare(0, kind.size() + 1, kind + ":") == 0)
                    text += (text.empty() ? "" : " ") + call.substr(kind.size() + 1);
            }
            return text;
        }

        // The host's hooks: frame fixtures take the real steps from them.
        CameraRenderingHooks savedHooks;
        // The host's path loops, for the same.
        RenderPathLoops savedLoops = gRenderPathLoopHooks.Get();
        CullRecorder cullRecorder;
        std::optional<ScopedHook<CameraRenderingHooks>> installedHooks;
        std::optional<ScopedHook<RenderPathLoops>> installedLoops;
        bool hostHadRenderManager = false;
        CameraDisplays displays;
        RecordingScreenManager screen;
    };

    // A pooled intermediate renderer in the camera's own list, as a script's
    // Graphics.DrawMesh for one camera adds it.
    inline void AddIntermediateRendererTo(Camera& camera)
    {
        AddMeshIntermediateRenderer(Matrix4x4f::identity, nullptr, PPtr<Norvo::Material>(), 0, kShadowCastingOff, false,
                                    0, &camera);
    }

    inline size_t IntermediateRenderersOf(Camera& camera)
    {
        return camera.GetIntermediateRenderers().GetRendererCount();
    }

    // An empty command buffer at each of the camera's events, as a script
    // attaches them: each event a render runs opens its profile block.
    inline void AttachBufferToEveryEvent(Camera& camera)
    {
        for (int event = 0; event < kRenderCameraEventCount; ++event)
        {
            RenderingCommandBuffer* buffer = new RenderingCommandBuffer();
            camera.AddCommandBuffer(event, buffer);
            buffer->Release();
        }
    }

    // The camera events whose command buffers the device saw run, in order.
    inline std::vector<int> CameraEventsRun(const GfxDeviceRecording& device)
    {
        std::vector<int> events;
        const std::string begin = "BeginProfileEvent(\"";
        for (const std::string& line : device.GetLines())
        {
            if (line.compare(0, begin.size(), begin) != 0)
                continue;
            const std::string name = line.substr(begin.size(), line.find('"', begin.size()) - begin.size());
            for (int event = 0; event < kRenderCameraEventCount; ++event)
                if (name == kProfilerBlocksForRenderCameraEvents[event].name)
                    events.push_back(event);
        }
        return events;
    }

    // An active game object with a transform and an enabled camera, its
    // instance ID appended to gameObjects for the caller to destroy.
    inline Camera* NewActiveCamera(TestFixtureBase& fixture, const char* name, float depth, std::vector<int>& gameObjects)
    {
        Norvo::GameObject* gameObject = fixture.NewTestObject<Norvo::GameObject>(false);
        gameObjects.push_back(gameObject->GetInstanceID());
        gameObject->SetName(name);
        std::string error;
        AddComponent(*gameObject, Transform::kClassID, nullptr, &error);
        Camera* camera = static_cast<Camera*>(AddComponent(*gameObject, Camera::kClassID, nullptr, &error));
        if (camera == nullptr)
            return nullptr;
        camera->SetDepth(depth);
        if (!gameObject->IsActive())
            gameObject->Activate();
        return camera;
    }

    // The device scope comes first and the object base last: objects are
    // destroyed first, then the manager, then the device.
    struct CameraFixture : RenderTextureDeviceScope, CameraScope, TestFixtureBase
    {
        // Game objects go with their components, before the manager.
        ~CameraFixture() override
        {
            // A render leaves its target bound; the test's textures go next.
            RenderTexture::SetActiveBackBuffer();
            for (int instanceID : m_GameObjects)
            {
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
            }
        }

        // An active game object with a transform and an enabled camera; a
        // test may destroy it itself.
        Camera* NewCamera(const char* name, float depth = 0.0F)
        {
            return NewActiveCamera(*this, name, depth, m_GameObjects);
        }

        Transform& TransformOf(Camera& camera)
        {
            return *static_cast<Transform*>(camera.GetGameObjectPtr()->QueryComponentTransform());
        }

        RenderTexture* NewRenderTexture(int width, int height)
        {
            RenderTexture* texture = NewTestObject<RenderTexture>(true);
            texture->SetWidth(width);
            texture->SetHeight(height);
            texture->AwakeFromLoad(kAwakeDefault);
            return texture;
        }

        static std::string Names(const RenderManager::CameraContainer& cameras)
        {
            std::string text;
            for (const PPtr<Camera>& entry : cameras)
            {
                Camera* camera = entry;
                text += (text.empty() ? "" : " ") + (camera != nullptr ? NameOf(*camera) : std::string("dead"));
            }
            return text;
        }

        RenderManager& manager = GetRenderManager();

    private:
        std::vector<int> m_GameObjects;
    };
}
