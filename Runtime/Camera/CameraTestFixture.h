#pragma once
// Camera tests run on the render-texture test device with a render manager,
// a screen of a chosen size, a display table of the test's own and the
// rendering steps' hooks recording what the manager asks of them. All of it
// is put back at tear-down; the cameras are destroyed while the manager
// still exists.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraDisplays.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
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
        // "cull:<name>", "render:<name>", "clear:<name>",
        // "probes", "begin", "end", "bounds" in call order.
        std::vector<std::string> calls;
        std::function<void(Camera&)> onCull;
        std::function<void(Camera&)> onRender;
        bool frameDebugger = false;
    };

    inline World& TheWorld()
    {
        static World world;
        return world;
    }

    inline std::string NameOf(Camera& camera)
    {
        return camera.GetGameObjectPtr() != nullptr ? camera.GetName() : "?";
    }

    struct CameraScope
    {
        CameraScope() : savedHooks(gCameraRenderingHooks.Get())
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

            CameraRenderingHooks hooks;
            // A cull gives valid results, so the camera's render runs up to
            // its render loop, which is recorded.
            hooks.cull = [](Camera& camera, CullResults& results) {
                TheWorld().calls.push_back("cull:" + NameOf(camera));
                results.isValid = true;
                if (TheWorld().onCull)
                    TheWorld().onCull(camera);
            };
            hooks.doRenderLoop = [](Camera& camera, RenderLoop*, CullResults&) {
                TheWorld().calls.push_back("render:" + NameOf(camera));
                if (TheWorld().onRender)
                    TheWorld().onRender(camera);
            };
            hooks.beginCameraRender = [] { TheWorld().calls.push_back("begin"); };
            hooks.endCameraRender = [] { TheWorld().calls.push_back("end"); };
            hooks.recalculateDirtyBounds = [] { TheWorld().calls.push_back("bounds"); };
            hooks.updateReflectionProbes = [] { TheWorld().calls.push_back("probes"); };
            hooks.isFrameDebuggerEnabled = [] { return TheWorld().frameDebugger; };
            hooks.clearIntermediateRenderers = [](Camera& camera, unsigned long) {
                TheWorld().calls.push_back("clear:" + NameOf(camera));
            };
            // A render manager of the scope's own, made with its hooks; the
            // host's goes (with the host's hooks) for the while and is made
            // again at the end.
            hostHadRenderManager = GetRenderManagerPtr() != nullptr;
            RenderManager::CleanupClass();
            installedHooks.emplace(gCameraRenderingHooks, hooks);
            RenderManager::InitializeClass();
        }
        ~CameraScope()
        {
            RenderManager::CleanupClass();
            installedHooks.reset();
            // The suites after find a render manager when the host had one.
            if (hostHadRenderManager)
                RenderManager::InitializeClass();
            SetCameraDisplaysForTests(nullptr);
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
        std::optional<ScopedHook<CameraRenderingHooks>> installedHooks;
        bool hostHadRenderManager = false;
        CameraDisplays displays;
        RecordingScreenManager screen;
    };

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
