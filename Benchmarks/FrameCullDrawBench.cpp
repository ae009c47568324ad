// How the CPU side of a camera frame grows with its renderers: the render
// manager's renderer update, the camera's cull and its forward render on the
// recording device counting calls, with 100, 1,000 and 10,000 mesh
// renderers of eight materials under one directional light. Half the
// renderers stand in front of the camera, the other half behind it, so the
// cull throws away as many as it keeps. Before timing, a frame must draw
// every renderer in front once. A job queue without workers runs the cull's
// jobs on the calling thread, so the figure is the work per renderer rather
// than its spread over a loaded machine's cores. Prints:
//   figure frame-cull-draw-<n>: <us per renderer> us
//   bench frame-cull-draw-growth: <cost at 100 / cost at 10,000> (...)
#include "Benchmarks/BenchGameManagers.h"
#include "Benchmarks/BenchGrowth.h"
#include "Benchmarks/BenchLine.h"
#include "Benchmarks/RoundComparison.h"
#include "Runtime/BaseClasses/ClassRegistration/ObjectModelStartup.h"
#include "Runtime/Camera/testing/SceneComponents.h"
#include "Runtime/Graphics/Mesh/MeshTestFixture.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/Internal/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
    const int kFramesPerRound = 4;
    const int kRounds = 4;
    const int kPasses = kMinBenchRounds;
    const int kMaterialCount = 8;

    // The recording device with materials of one forward-base shader and a
    // quad mesh; the screen the camera renders to.
    struct FrameAssets
    {
        FrameAssets()
        {
            materials.device.SetCountOnly(true);
            screen.width = 256;
            screen.height = 256;
            Shader* shader = materials.Make(shadertest::ShaderText(
                "Bench/Forward", materialtest::PropertiesBlock() + " SubShader { Tags { \"RenderType\" = \"Opaque\" } " +
                                     shadertest::PassWith("Tags { \"LightMode\" = \"ForwardBase\" }") + " }"));
            for (int i = 0; i < kMaterialCount; ++i)
                materialList.push_back(materials.MakeMaterial(*shader));
            quad = meshes.NewQuad(-0.5F, -0.5F, 1.0F);
        }

        materialtest::MaterialFixture materials;
        MeshFixture meshes;
        RecordingScreenManager screen;
        std::vector<Norvo::Material*> materialList;
        Mesh* quad = nullptr;
    };

    class FrameScene
    {
    public:
        FrameScene(FrameAssets& assets, int renderers) : m_Assets(assets), m_Renderers(renderers) {}

        ~FrameScene()
        {
            RenderTexture::SetActiveBackBuffer();
            for (int instanceID : m_GameObjects)
                if (Object* object = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(object);
        }

        bool Build()
        {
            m_Camera = scenekit::AddCamera(scenekit::NewPlacedObject(m_GameObjects, Vector3f(0, 0, 0)));
            if (m_Camera == nullptr)
                return false;
            scenekit::AddLight(scenekit::NewPlacedObject(m_GameObjects, Vector3f(0, 10, 0),
                                                         EulerToQuaternion(Vector3f(0.9F, -0.5F, 0))),
                               kLightDirectional, ColorRGBAf(1, 1, 1, 1), 10.0F);

            std::mt19937 random{uint32_t(m_Renderers)};
            std::uniform_real_distribution<float> unit(-1.0F, 1.0F), depth(6.0F, 30.0F);
            for (int i = 0; i < m_Renderers; ++i)
            {
                // Inside the 60 degree frustum with a margin, or the same spot behind the camera.
                const float z = depth(random);
                const Vector3f position(unit(random) * z * 0.5F, unit(random) * z * 0.5F, i % 2 == 0 ? z : -z);
                Norvo::GameObject& gameObject = scenekit::NewPlacedObject(m_GameObjects, position);
                gameObject.GetTransformPtr()->SetLocalScale(Vector3f(0.4F, 0.4F, 0.4F));
                scenekit::AddMeshRenderer(gameObject, *m_Assets.quad, *m_Assets.materialList[size_t(i % kMaterialCount)]);
            }
            return true;
        }

        void Frame() { scenekit::RenderCameraFrame(m_Assets.materials.device, *m_Camera); }

        // The draws of one frame, recorded call by call.
        size_t CountDraws()
        {
            GfxDeviceRecording& device = m_Assets.materials.device;
            device.SetCountOnly(false);
            device.ClearEntries();
            Frame();
            const size_t draws = device.CountOf("DrawBuffers");
            device.ClearEntries();
            device.SetCountOnly(true);
            return draws;
        }

        int InFront() const { return (m_Renderers + 1) / 2; }

    private:
        FrameAssets& m_Assets;
        int m_Renderers;
        Camera* m_Camera = nullptr;
        std::vector<int> m_GameObjects;
    };

    std::string g_Problem;

    // One pass's best frame cost per renderer, in microseconds.
    double FramePerRenderer(FrameAssets& assets, int renderers)
    {
        FrameScene scene(assets, renderers);
        if (!scene.Build())
        {
            g_Problem = "no camera";
            return 0.0;
        }
        scene.Frame();
        const size_t draws = scene.CountDraws();
        if (draws != size_t(scene.InFront()))
        {
            g_Problem = std::to_string(draws) + " draws of " + std::to_string(scene.InFront()) + " renderers in front";
            return 0.0;
        }
        BenchCandidate ours{[&] {
            for (int frame = 0; frame < kFramesPerRound; ++frame)
                scene.Frame();
        }};
        MeasureRounds(kRounds, {&ours});
        return ours.bestMs * 1000.0 / kFramesPerRound / renderers;
    }
}

int main()
{
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    InitializeObjectModel();
    CreateJobQueue("Norvo Job System", "Worker Thread", 0);
    int status = 0;
    {
        BenchGameManagers managers;
        GetBuildSettings().enableDynamicBatching = false;
        if (GetRenderBufferManagerPtr() == nullptr)
            RenderBufferManager::InitRenderBufferManager();
        FrameAssets assets;
        const std::vector<int> sizes = {100, 1000, 10000};
        const BenchPerItem perRenderer =
            MeasurePerItemBySize(sizes, kPasses, [&](int renderers) { return FramePerRenderer(assets, renderers); });
        if (g_Problem.empty())
            PrintBenchGrowth("frame-cull-draw", sizes, perRenderer, "us", "renderer");
        else
        {
            PrintBenchFailure("frame-cull-draw-growth", "%s", g_Problem.c_str());
            status = 1;
        }
        GetRenderBufferManager().DestroyAllTextures();
    }
    DestroyJobSystem();
    return status;
}
