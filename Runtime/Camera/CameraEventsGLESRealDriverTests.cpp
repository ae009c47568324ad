/*
 * Runs whole frames over small scenes and checks what scripts and command buffers did in them.
 * Scripts write to a log on the managed side; Take() returns that log and empties it, so each
 * check sees only what happened since the last one. Frame() reports lost visibility before it
 * renders, which is why those messages arrive one frame after the renderer went out of view.
 * Pixels are valid only after ReadBack() has followed the frame. The fixture empties the log at
 * both ends, so that no test reads another's messages.
 */
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/CommandBuffer/RenderEventsContext.h"
#include "Platform/Occlusion/testing/TomeWriter.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/testing/FrameGLESFixture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Umbra/UmbraModule.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// What a game's scripts attach to a camera's render, on the core device over
// the software renderer: frames run as the player runs them (the render
// manager's passes over the cameras, the renderer scene's became-invisible
// pass), with the rendering steps the engine's start-up installed.
namespace CameraEventsGLESRealDriverTestsDetail
{
    using runtimebindingstest::ProbeOf;

    struct ScriptedFrameFixture : cameratest::FrameFixture
    {
        ScriptedFrameFixture()
        {
            // The scope records the manager's calls; these frames take the
            // steps the start-up installed.
            gCameraRenderingHooks.Install(savedHooks);
            // Both sets of hooks have to go back: with either one still recording, a frame would
            // not run the installed steps.
            gRenderPathLoopHooks.Install(savedLoops);
            // Discards whatever was logged before this test began.
            Take();
        }

        // The body runs before the script member is destroyed, so the probe is called while the
        // script fixture still exists.
        ~ScriptedFrameFixture() override { Take(); }

        static std::string Take() { return ProbeOf("CameraEventProbe", "Take"); }

        // One frame's rendering as the player loop runs it.
        void Frame()
        {
            // Judges visibility by the renders of earlier frames, since it runs before this
            // frame's cameras. A renderer seen in frame 1 and missed in frame 2 is told at the
            // start of frame 3.
            Norvo::GetRendererScene().NotifyInvisible();
            // Comes before the cameras so that new and moved renderers are in the scene, at their
            // current place, when culling runs.
            GetRenderManager().UpdateAllRenderers();
            GetRenderManager().RenderOffscreenCameras();
            GetRenderManager().RenderCameras(0);
            RenderTexture::SetActiveBackBuffer();
        }

        // Makes a material for each call, so setting one color does not alter another draw. The
        // state string adds render state to the shader, as the overlay quads below need.
        Norvo::Material* Unlit(const ColorRGBAf& color, const std::string& state = "")
        {
            Norvo::Material* material = kit.UnlitMaterialColor(state);
            material->SetColor(cameratest::ColorName(), color);
            return material;
        }

        static MonoObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }

        scriptframetest::ScriptFrameFixture script;
    };
}

using CameraEventsGLESRealDriverTestsDetail::ScriptedFrameFixture;
using runtimebindingstest::Float;
using runtimebindingstest::Int;
using runtimebindingstest::Obj;
using runtimebindingstest::ProbeOf;

SUITE(CameraEventsGLESRealDriver)
{
    TEST_FIXTURE(ScriptedFrameFixture, CommandBuffers_AtTheForwardEvents_DrawIntoTheFrameInRenderOrder)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(true);
        camera->GetGameObjectPtr()->SetName("Main");
        NewRenderer(*kit.Plane(), *Unlit(ColorRGBAf(0, 1, 0, 1)), Vector3f(0, 0, 5));
        // All the quads lie at z 5, the same as the plane. With the depth test always passing and
        // no depth written, only the order of drawing decides which color is left on top.
        const std::string overlay = "ZTest Always ZWrite Off";
        Mesh& quad = *kit.Plane();
        struct Draw
        {
            int event;
            ColorRGBAf color;
            float x, scale;
        };
        // Added last event first: the render's order decides, not the script's.
        const Draw draws[] = {
            {kRenderCameraEventAfterEverything, ColorRGBAf(1, 1, 1, 1), 0.0F, 0.25F},
            {kRenderCameraEventAfterForwardOpaque, ColorRGBAf(0, 0, 1, 1), 0.5F, 1.0F},
            {kRenderCameraEventBeforeForwardOpaque, ColorRGBAf(1, 0, 0, 1), 0.0F, 2.0F},
        };
        // Each command buffer is attached through a script call, with the quad's position and
        // scale passed as separate floats.
        for (const Draw& draw : draws)
            CHECK_EQUAL("1", ProbeOf("CameraEventProbe", "DrawAtEvent", Obj(Wrap(camera)), Int(draw.event),
                                     Obj(Wrap(&quad)), Obj(Wrap(Unlit(draw.color, overlay))), Float(draw.x),
                                     Float(0.0F), Float(5.0F), Float(draw.scale)));
        Frame();
        ReadBack();
        const ColorRGBA32 red(255, 0, 0, 255), green(0, 255, 0, 255), blue(0, 0, 255, 255), white(255, 255, 255, 255);
        // Before the opaque pass, under the plane: red only round it.
        CHECK_PIXEL(red, At(4, 32));
        CHECK_PIXEL(red, At(32, 4));
        // Green at both points shows two things: the plane covered the earlier red quad, and
        // neither the shifted blue quad nor the small white one reaches this far left.
        CHECK_PIXEL(green, At(20, 32));
        CHECK_PIXEL(green, At(26, 32));
        // After the opaque pass: over the plane's right half and beyond.
        CHECK_PIXEL(blue, At(40, 32));
        // The blue quad is shifted half a unit to the right, so it runs on past the plane's edge,
        // where red would otherwise show.
        CHECK_PIXEL(blue, At(56, 32));
        // After everything: over both.
        CHECK_PIXEL(white, At(32, 32));
        // OpenGL keeps an error flag until it is read, so this one call also catches an error
        // raised earlier in the frame.
        CHECK_EQUAL(GLenum(GL_NO_ERROR), device->GetApi().glGetError());
    }

    TEST_FIXTURE(ScriptedFrameFixture, StaticRenderDelegates_FireOncePerCameraPerFrame)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* first = NewFrameCamera(true);
        first->GetGameObjectPtr()->SetName("First");
        // Collects the instance IDs of what the helper creates, for the cleanup at the end.
        std::vector<int> others;
        Camera* second = cameratest::NewActiveCamera(*this, "Second", 1.0F, others);
        REQUIRE CHECK(second != nullptr);
        second->SetClearFlags(Camera::kDontClear);
        CHECK_EQUAL("ok", ProbeOf("CameraEventProbe", "ListenToRenders", runtimebindingstest::Bool(true)));
        Frame();
        // Each camera's pre and post calls stay together: the second camera does not start until
        // the first has finished.
        CHECK_EQUAL("pre:First post:First pre:Second post:Second", Take());
        Frame();
        // The same text again, not twice as long, shows that one subscription gives one call per
        // camera in every frame.
        CHECK_EQUAL("pre:First post:First pre:Second post:Second", Take());
        // Static delegates belong to no object and outlive this scene, so they must be removed
        // here or later tests' renders would be logged too.
        CHECK_EQUAL("ok", ProbeOf("CameraEventProbe", "ListenToRenders", runtimebindingstest::Bool(false)));
        for (int instanceID : others)
            DestroyObjectHighLevel(Object::IDToPointer(instanceID));
    }

    // The renderer goes away from inside a callback sent during rendering, while the scene's nodes
    // are in use. The count must return to its old value, neither keeping the node nor removing it
    // twice.
    TEST_FIXTURE(ScriptedFrameFixture, RendererThatLeavesInOnWillRenderObject_LeavesTheNodeCountWhereItWas)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        NewFrameCamera(true);
        Norvo::RendererScene& scene = Norvo::GetRendererScene();
        const int before = scene.GetNodeCount();
        MeshRenderer& renderer = NewRenderer(*kit.Plane(), *Unlit(ColorRGBAf(0, 1, 0, 1)), Vector3f(0, 0, 5));
        renderer.GetGameObjectPtr()->SetName("Leaving");
        script.AddScript(*renderer.GetGameObjectPtr(), "DestroyRendererOnWillRender");
        // Called by hand so that the node is in the scene and can be counted before any camera
        // renders.
        GetRenderManager().UpdateAllRenderers();
        CHECK_EQUAL(before + 1, scene.GetNodeCount());

        Frame();
        CHECK_EQUAL("will:Leaving", Take());
        // The node has already gone here, before script.Frames(1) carries out the destruction.
        CHECK_EQUAL(before, scene.GetNodeCount());
        // The destruction the script asked for, then frames without it.
        script.Frames(1);
        Frame();
        Frame();
        CHECK_EQUAL("", Take());
        // Checked again after the object is destroyed: a second removal would show up as one less
        // than before.
        CHECK_EQUAL(before, scene.GetNodeCount());
    }

    // Fifty renderers leave the scene during the very pass that is telling them they became
    // invisible. None may be skipped, told twice or left behind as the node list shrinks.
    TEST_FIXTURE(ScriptedFrameFixture, FiftyPooledObjects_DeactivatingInOnBecameInvisible_AreEachToldOnceAndLeave)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        Camera* camera = NewFrameCamera(false);
        Norvo::RendererScene& scene = Norvo::GetRendererScene();
        const int before = scene.GetNodeCount();
        Mesh& plane = *kit.Plane();
        Norvo::Material& material = *Unlit(ColorRGBAf(0, 1, 0, 1));
        std::vector<MeshRenderer*> pooled;
        for (int i = 0; i < 50; ++i)
        {
            // Lays out a grid of ten columns and five rows, ten units ahead. The integer division
            // gives the row: i = 37 lands at x = 7 - 4.5 = 2.5 and y = 3 - 2 = 1.
            MeshRenderer& renderer = NewRenderer(plane, material,
                                                 Vector3f(float(i % 10) - 4.5F, float(i / 10) - 2.0F, 10));
            script.AddScript(*renderer.GetGameObjectPtr(), "PoolOnBecameInvisible");
            // The script deactivates its object and does not destroy it, so these pointers can
            // still be read after the pass.
            pooled.push_back(&renderer);
        }
        // One that stays, made last, seen with them.
        MeshRenderer& staying = NewRenderer(plane, material, Vector3f(0, 3, 10));
        staying.GetGameObjectPtr()->SetName("Staying");
        script.AddScript(*staying.GetGameObjectPtr(), "LogOnBecameInvisible");

        Frame();
        // Fifty pooled renderers and the staying one make 51.
        CHECK_EQUAL(before + 51, scene.GetNodeCount());
        // The camera turns away: seen in the first frame only.
        camera->GetGameObjectPtr()->GetTransformPtr()->SetLocalRotation(EulerToQuaternion(Vector3f(0, 3.14159265F, 0)));
        // Nothing is logged yet: this frame's invisibility pass ran before its render and still
        // went by the first frame, in which everything was seen.
        Frame();
        CHECK_EQUAL("", Take());
        Frame();
        // Messages are joined by single spaces, so each of the fifty brings its own trailing space
        // and the last message follows directly. The staying renderer was made last and must be
        // reached even after the fifty before it have left.
        std::string expected;
        for (int i = 0; i < 50; ++i)
            expected += "invisible ";
        CHECK_EQUAL(expected + "invisible:Staying", Take());
        // Only the staying renderer still has a node.
        CHECK_EQUAL(before + 1, scene.GetNodeCount());
        for (MeshRenderer* renderer : pooled)
            CHECK(!renderer->GetGameObjectPtr()->IsActive() && !renderer->IsInScene());
        // One further frame proves that the message is not repeated while the renderers stay out
        // of view.
        Frame();
        CHECK_EQUAL("", Take());
    }

    // A renderer is culled where it is now, not where it was made: one moved
    // into view is drawn and told it became visible, one moved out is told
    // it became invisible.
    TEST_FIXTURE(ScriptedFrameFixture, RendererMovedByAScript_IsDrawnAndToldWhereItNowIs)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        NewFrameCamera(false);
        // Made behind the camera.
        MeshRenderer& renderer = NewRenderer(*kit.Plane(), *Unlit(ColorRGBAf(0, 1, 0, 1)), Vector3f(0, 0, -5));
        renderer.GetGameObjectPtr()->SetName("Mover");
        script.AddScript(*renderer.GetGameObjectPtr(), "LogVisibility");
        // The script moves the object through this wrapper, so the move reaches the scene as a
        // game's own would.
        MonoObject* transform = Wrap(renderer.GetGameObjectPtr()->GetTransformPtr());
        Frame();
        ReadBack();
        // Never having been seen, the renderer gets neither a visible nor an invisible message.
        CHECK_EQUAL("", Take());
        CHECK_EQUAL(0, int(At(32, 32).g));

        CHECK_EQUAL("ok", ProbeOf("CameraEventProbe", "MoveTo", Obj(transform), Float(0), Float(0), Float(5)));
        Frame();
        ReadBack();
        // Becoming visible is reported in the same frame that first draws the renderer.
        CHECK_EQUAL("visible:Mover", Take());
        CHECK_PIXEL(ColorRGBA32(0, 255, 0, 255), At(32, 32));

        CHECK_EQUAL("ok", ProbeOf("CameraEventProbe", "MoveTo", Obj(transform), Float(0), Float(0), Float(-5)));
        Frame();
        ReadBack();
        // Already absent from the picture, though the script hears of it only in the next frame.
        CHECK_EQUAL(0, int(At(32, 32).g));
        CHECK_EQUAL("", Take());
        Frame();
        CHECK_EQUAL("invisible:Mover", Take());
    }

    // "OnRenderObject" follows every camera's render, while the behaviour is
    // enabled.
    TEST_FIXTURE(ScriptedFrameFixture, OnRenderObject_IsSentAfterEachCameraRender_WhileEnabled)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        NewFrameCamera(false)->GetGameObjectPtr()->SetName("First");
        std::vector<int> others;
        Camera* second = cameratest::NewActiveCamera(*this, "Second", 1.0F, others);
        REQUIRE CHECK(second != nullptr);
        second->SetClearFlags(Camera::kDontClear);
        Norvo::GameObject& watcher = NewObject(Vector3f(0, 0, 0));
        watcher.SetName("Watcher");
        watcher.Activate();
        MonoBehaviour& behaviour = script.AddScript(watcher, "LogOnRenderObject");
        Frame();
        // The text after the @ names the camera whose render had just ended, so one behaviour logs
        // once for each camera.
        CHECK_EQUAL("renderObject:Watcher@First renderObject:Watcher@Second", Take());
        behaviour.SetEnabled(false);
        Frame();
        CHECK_EQUAL("", Take());
        behaviour.SetEnabled(true);
        Frame();
        // Enabling the behaviour again brings back exactly one message per camera, not two.
        CHECK_EQUAL("renderObject:Watcher@First renderObject:Watcher@Second", Take());
        for (int instanceID : others)
            DestroyObjectHighLevel(Object::IDToPointer(instanceID));
    }

    TEST_FIXTURE(ScriptedFrameFixture, OcclusionDataOfTheScene_IsBuiltAtTheFirstCameraRender_AndABoxOutOfViewIsCulled)
    {
        REQUIRE CHECK(device != nullptr);
        ScopedIgnoreDriverAllocationsGL ignore;
        // Lives on the test's stack while a global pointer refers to it, so the saved pointer must
        // be restored before the test returns.
        UmbraModule module;
        IUmbra* savedUmbra = GetIUmbra();
        SetIUmbra(&module);
        // The scene settings are swapped in the same way and put back at the end.
        Object* savedSettings = GetManagerPtrFromContext(ManagerContext::kSceneSettings);
        SceneSettings* settings = NewTestObject<SceneSettings>(false);
        SetManagerPtrInContext(ManagerContext::kSceneSettings, settings);

        NewFrameCamera(false);
        Mesh& plane = *kit.Plane();
        Norvo::Material& material = *Unlit(ColorRGBAf(0, 1, 0, 1));
        // The baked objects: one in view, one behind the camera.
        MeshRenderer& inView = NewRenderer(plane, material, Vector3f(0, 0, 5));
        MeshRenderer& behind = NewRenderer(plane, material, Vector3f(0, 0, -5));
        Umbra::TomeContents contents;
        // The IDs are indices into the objects array filled below: 0 is the renderer in view, 1
        // the one behind the camera. Changing the order of the push_back calls would swap them.
        contents.objectUserIDs = {0, 1};
        contents.clusterCount = 1;
        const std::vector<uint8_t> tome = Umbra::WriteTome(contents);
        SceneSettings::RendererArray objects(kMemTempAlloc);
        objects.push_back(PPtr<Renderer>(&inView));
        objects.push_back(PPtr<Renderer>(&behind));
        // A null result would mean the data was not taken, and the checks below would then have no
        // occlusion data to work on.
        CHECK(settings->SetUmbraTome(objects, SceneSettings::PortalArray(kMemTempAlloc), tome.data(),
                                     int(tome.size())) != nullptr);

        Norvo::RendererScene& scene = Norvo::GetRendererScene();
        Frame();
        // After the first frame both baked renderers count as static objects, and each one's scene
        // handle equals its index in the baked array.
        CHECK_EQUAL(2, scene.GetStaticObjectCount());
        CHECK_EQUAL(0, inView.GetSceneHandle());
        CHECK_EQUAL(1, behind.GetSceneHandle());
        // The scene uses the very tome the settings hold, not a second copy.
        CHECK(scene.GetUmbraTome() == settings->GetUmbraTome());
        CHECK_EQUAL("visible", ProbeOf("CameraEventProbe", "IsVisible", Obj(ScriptedFrameFixture::Wrap(&inView))));
        // Being in the baked data does not make a renderer visible: the one behind the camera is
        // still culled.
        CHECK_EQUAL("hidden", ProbeOf("CameraEventProbe", "IsVisible", Obj(ScriptedFrameFixture::Wrap(&behind))));
        ReadBack();
        CHECK_PIXEL(ColorRGBA32(0, 255, 0, 255), At(32, 32));

        // The renderers, the settings and the scene's occlusion data are all disposed of while the
        // module is still installed; only then do the saved pointers return.
        DestroySceneObjects();
        DestroySingleObject(settings);
        scene.CleanupUmbra();
        SetManagerPtrInContext(ManagerContext::kSceneSettings, savedSettings);
        SetIUmbra(savedUmbra);
    }
}
