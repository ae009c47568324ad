#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Application/PlayerLoopTestSupport.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/Pass.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderImpl/SubShader.h"
#include "Runtime/UI/testing/CanvasSceneHelpers.h"
#include "Runtime/UI/testing/CanvasTestFixture.h"
#include <UnitTest++/UnitTest++.h>
#include <optional>
#include <string>
#include <vector>

// Draws without a camera, a world-space canvas and a mesh drawn the way
// Graphics.DrawMesh draws it, through the player's own frames: each frame
// draws each of them once, and the frame's end lets go of them. And overlay
// canvases, updated and drawn by the player's frames.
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

        // An overlay canvas with two overlapping images of two materials, so
        // that they cannot share a batch; returns the first image.
        UI::CanvasRenderer* AddOverlayOfTwoOverlappingImages()
        {
            UI::Canvas* canvas = canvases.MakeCanvas("Overlay canvas");
            canvas->SetRenderMode(UI::Canvas::ScreenSpaceOverlay);
            Norvo::Material* second = MakeMaterial(*material->GetShader());
            Norvo::Material* materials[2] = {material, second};
            UI::CanvasRenderer* images[2] = {};
            for (int i = 0; i < 2; ++i)
            {
                images[i] = canvases.MakeRenderer("Image", canvastest::CanvasObjects::TransformOf(canvas));
                images[i]->SetMesh(canvastest::NewQuadMesh(Rectf(float(i) * 10.0F, 0, 20, 20)));
                images[i]->SetMaterialCount(1);
                images[i]->SetMaterial(materials[i], 0);
            }
            return images[0];
        }

        // A script's Graphics.DrawMesh without a camera, as its Update makes it.
        std::string DrawMeshWithoutCamera()
        {
            return runtimebindingstest::ProbeOf("SceneWideDrawProbe", "DrawMesh",
                                                runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(quad)),
                                                runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(material)));
        }

        // A script's frame that animates a depth offset: the value set through
        // the material or as a global value, then its draw.
        std::string DrawWithOffset(Norvo::Material* animated, const char* property, float value, bool global)
        {
            return runtimebindingstest::ProbeOf(
                "AnimatedOffsetProbe", "DrawWithOffset", runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(quad)),
                runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(animated)), runtimebindingstest::Str(property),
                runtimebindingstest::Float(value), runtimebindingstest::Bool(global));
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

    // A script animates a depth offset every frame, through a value the
    // shader declares or a global one it does not: the pass keeps a bounded
    // number of state blocks and the device a bounded number of raster
    // states however many frames run, and each frame draws with its own
    // offset. A steady material of the same shader, whose block was reused
    // meanwhile, still draws with its own offset.
    TEST_FIXTURE(SceneWideDrawsFixture, AnimatedDepthOffset_KeepsStateBlocksAndRasterStatesBounded)
    {
        const size_t kBlocks = Prismal::ShaderState::kMaxStateBlocks;
        struct Case
        {
            const char* shader;
            const char* property;
            bool global;
        } cases[] = {
            {"MaterialOffset", "_Gloss", false},
            {"GlobalOffset", "_Wobble", true},
        };
        canvastest::GenerateQuadVertices(Rectf(-0.5f, -0.5f, 1, 1), *quad);
        Camera* camera = cameratest::NewActiveCamera(*this, "Main", 0.0f, gameObjects);
        REQUIRE CHECK(camera != nullptr);
        for (const Case& c : cases)
        {
            const std::string offset = std::string("Offset [") + c.property + "], [" + c.property + "]";
            Norvo::Material* animated = MakeMaterial(*MakeShader(c.shader, "", offset));
            const Prismal::ShaderState& state =
                animated->GetShader()->GetShader()->GetActiveSubShader()->GetPass(0)->GetState();
            Norvo::Material* steady = MakeMaterial(*animated->GetShader());
            if (!c.global)
            {
                REQUIRE CHECK_EQUAL("drawn", DrawWithOffset(steady, c.property, 7.5f, false));
                Frame();
            }
            const size_t rasterStatesBefore = device.GetRasterStateCount();
            bool everyOffsetDrawn = true;
            for (size_t frame = 0; frame < 3 * kBlocks; ++frame)
            {
                const float value = 0.5f + 0.25f * float(frame);
                REQUIRE CHECK_EQUAL("drawn", DrawWithOffset(animated, c.property, value, c.global));
                device.ClearEntries();
                Frame();
                const DeviceRasterState* drawn = device.GetCurrentRasterState();
                everyOffsetDrawn = everyOffsetDrawn && drawn != nullptr &&
                                   drawn->sourceState.slopeScaledDepthBias == value &&
                                   drawn->sourceState.depthBias == int(value);
            }
            CHECK(everyOffsetDrawn);
            if (!c.global)
            {
                REQUIRE CHECK_EQUAL("drawn", runtimebindingstest::ProbeOf(
                                                 "SceneWideDrawProbe", "DrawMesh",
                                                 runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(quad)),
                                                 runtimebindingstest::Obj(Scripting::ScriptingWrapperFor(steady))));
                Frame();
                const DeviceRasterState* drawn = device.GetCurrentRasterState();
                REQUIRE CHECK(drawn != nullptr);
                CHECK_EQUAL(7.5f, drawn->sourceState.slopeScaledDepthBias);
                CHECK_EQUAL(7, drawn->sourceState.depthBias);
            }
            CHECK(state.GetStateBlocks().size() <= kBlocks);
            CHECK(device.GetRasterStateCount() <= rasterStatesBefore + kBlocks);
            if (!everyOffsetDrawn || state.GetStateBlocks().size() > kBlocks)
                CHECK_EQUAL("", c.shader);
        }
    }

    // Each frame draws an overlay canvas's batches as the player's frame
    // updates and draws canvases: a frame in which nothing changed draws
    // the same without waiting for batch jobs; the frame after a change
    // batches the canvas again.
    TEST_FIXTURE(SceneWideDrawsFixture, OverlayCanvas_EachFrameDrawsItsBatches_OnlyAChangedFrameWaitsForBatchJobs)
    {
        UI::CanvasRenderer* first = AddOverlayOfTwoOverlappingImages();
        struct Step
        {
            const char* what;
            bool changeFirst;
            size_t draws;
            size_t jobWaits;
        } steps[] = {
            {"first frame", false, 2, 1},
            {"unchanged frame", false, 2, 0},
            {"frame after a colour change", true, 2, 1},
            {"unchanged again", false, 2, 0},
        };
        for (const Step& step : steps)
        {
            if (step.changeFirst)
                first->SetColor(ColorRGBAf(1, 0, 0, 0.5F));
            device.ClearEntries();
            Frame();
            CHECK_EQUAL(step.draws, device.CountOf("DrawBuffers"));
            CHECK_EQUAL(step.jobWaits, device.CountOf("PutGeometryJobFence"));
            if (device.CountOf("DrawBuffers") != step.draws || device.CountOf("PutGeometryJobFence") != step.jobWaits)
                CHECK_EQUAL("", step.what);
        }
    }

    // A loaded, active overlay canvas takes the screen's size in the player's
    // next frame.
    TEST_FIXTURE(SceneWideDrawsFixture, AwakenedOverlayCanvas_TakesTheScreensSizeInTheNextFrame)
    {
        UI::Canvas* canvas = canvases.MakeCanvas("Overlay canvas");
        canvas->SetRenderMode(UI::Canvas::ScreenSpaceOverlay);
        screen.width = 48;
        canvas->AwakeFromLoad(AwakeFromLoadMode(0));
        UI::RectTransform* rect = canvastest::CanvasObjects::RectOf(canvas);
        REQUIRE CHECK(rect != nullptr);
        CHECK(rect->GetSizeDelta().x != 48.0F);
        Frame();
        CHECK_EQUAL(48.0F, rect->GetSizeDelta().x);
        CHECK_EQUAL(64.0F, rect->GetSizeDelta().y);
    }
}
