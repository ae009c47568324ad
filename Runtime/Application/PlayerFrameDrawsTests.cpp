#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Application/PlayerLoopTestSupport.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/UI/testing/CanvasSceneHelpers.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include <UnitTest++/UnitTest++.h>
#include <optional>
#include <string>
#include <vector>

// Draws without a camera, a world-space canvas and a mesh drawn the way
// Graphics.DrawMesh draws it, through the player's own frames: each frame
// draws each of them once, and the frame's end lets go of them.
namespace playerframedrawstest
{
    // The recording device and the shaders first, the render manager next:
    // the objects go first, then the manager, then the device.
    struct SceneWideDrawsFixture : materialtest::MaterialFixture, cameratest::CameraScope
    {
        SceneWideDrawsFixture()
        {
            material = MakeMaterial(*MakeShader("SceneWide"));
            // The engine's own rendering steps, not the camera fixture's recorders.
            gCameraRenderingHooks.Install(savedHooks);
            gRenderPathLoopHooks.Install(savedLoops);
            screen.width = 64;
            screen.height = 64;
            time = NewTestObject<playerlooptest::SteppedTimeManager>(true);
            installedTime.emplace(time);
            time->ResetTime(true);
        }
        ~SceneWideDrawsFixture() override
        {
            canvases.DestroyMade();
            for (int instanceID : gameObjects)
                if (Object* gameObject = Object::IDToPointer(instanceID))
                    DestroyObjectHighLevel(gameObject);
        }

        // A world-space canvas in front of the camera with one image on it.
        void AddWorldSpaceCanvas()
        {
            UI::Canvas* canvas = canvases.MakeCanvas("World canvas");
            canvas->SetRenderMode(UI::Canvas::WorldSpace);
            Transform* canvasTransform = canvastest::CanvasObjects::TransformOf(canvas);
            canvasTransform->SetPosition(Vector3f(0, 0, 5));
            canvasTransform->SetLocalScale(Vector3f(0.01f, 0.01f, 0.01f));
            UI::CanvasRenderer* image = canvases.MakeRenderer("Image", canvasTransform);
            image->SetMesh(canvastest::NewQuadMesh(Rectf(-20, -20, 40, 40)));
            image->SetMaterialCount(1);
            image->SetMaterial(material, 0);
        }

        // A script's Graphics.DrawMesh without a camera, as its Update makes it.
        std::string DrawMeshWithoutCamera()
        {
            return runtimebindingstest::ProbeOf("SceneWideDrawProbe", "DrawMesh",
                                                runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(quad)),
                                                runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(material)));
        }

        void Frame()
        {
            time->nextFrameTime += 1.0 / 30.0;
            PlayerLoop(false, true, nullptr);
        }

        scriptmanagertest::LoadedTestGame game;
        Norvo::Material* material = nullptr;
        std::vector<int> gameObjects;
        canvastest::CanvasObjects canvases;
        playerlooptest::SteppedTimeManager* time = nullptr;
        std::optional<playerlooptest::ScopedTimeManager> installedTime;
        Mesh* quad = NewTestObject<Mesh>(true);
    };
}

using playerframedrawstest::SceneWideDrawsFixture;

SUITE(PlayerFrameDrawsTests)
{
    TEST_FIXTURE(SceneWideDrawsFixture, CanvasAndMeshWithoutCamera_DrawnOncePerFrameFor300Frames)
    {
        canvastest::GenerateQuadVertices(Rectf(-0.5f, -0.5f, 1, 1), *quad);
        Camera* camera = cameratest::NewActiveCamera(*this, "Main", 0.0f, gameObjects);
        REQUIRE CHECK(camera != nullptr);
        AddWorldSpaceCanvas();
        IntermediateRenderers& sceneWide = GetSceneIntermediateRenderers();

        for (int frame = 0; frame < 300; ++frame)
        {
            REQUIRE CHECK_EQUAL("drawn", DrawMeshWithoutCamera());
            // Only this frame's mesh waits; the canvas adds its batch during the frame.
            CHECK_EQUAL(1u, sceneWide.GetRendererCount());
            device.ClearEntries();
            Frame();
            const size_t left = sceneWide.GetRendererCount();
            CHECK_EQUAL(0u, left);
            // The canvas's batch and the mesh, each once.
            const size_t draws = device.CountOf("DrawBuffers");
            CHECK_EQUAL(2u, draws);
            if (left != 0u || draws != 2u)
                break;
        }
    }
}
