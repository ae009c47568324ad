/*
 * Drives standalone, cubemap and stereo renders and compares what they leave behind. Culls,
 * renders and VR calls land in one shared call list, while hooks that run inside the render loop
 * look at the camera in mid-render. Those hooks capture nothing and report through static
 * variables, which a test resets before use because they outlive it. VR devices are doubles,
 * installed for one scope at a time.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/VR/VRDeviceInterface.h"
#include <string>

using namespace cameratest;

namespace
{
    struct SpecialRenderFixture : CameraFixture
    {
        // The pool is created only when the host has none. The flag remembers that, so tear-down
        // removes the manager only if this fixture made it.
        SpecialRenderFixture() : ownsPool(GetRenderBufferManagerPtr() == nullptr)
        {
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
        }
        ~SpecialRenderFixture() override
        {
            // Unbinds first, so that no pooled texture is still the active target when the pool is
            // emptied. This body runs before the base destructors, so the cameras and the render
            // manager still exist.
            RenderTexture::SetActiveBackBuffer();
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        Cubemap* NewCube(int size, TextureFormat format, bool readable = true)
        {
            Cubemap* cube = NewTestObject<Cubemap>(true);
            cube->InitTexture(size, size, format, 0, 6, -1, 0);
            cube->SetIsReadable(readable);
            return cube;
        }

        bool ownsPool;
    };

    // With the test game's scripts loaded, for the static render delegates.
    struct ScriptedSpecialRenderFixture : SpecialRenderFixture
    {
        // As a member of the derived fixture it is built after the pool and the render manager,
        // and destroyed before them.
        scriptframetest::ScriptFrameFixture script;
    };

    // Records the stereo calls in the world's call list.
    class RecordingVRDevice : public IVRDevice
    {
    public:
        void RequestRecreateEyeTextures() override {}
        // The "vr:" prefix lets these entries share one list with culls and renders and still be
        // picked out, in order, by CallsWithPrefix.
        void SetActiveCameraPreRender(Camera*) override { TheWorld().calls.push_back("vr:active"); }
        void SetStereoRenderTarget(int eye) override { TheWorld().calls.push_back("vr:target" + std::to_string(eye)); }
        void EndEye(int eye) override { TheWorld().calls.push_back("vr:end" + std::to_string(eye)); }
        void PostRender() override { TheWorld().calls.push_back("vr:post"); }
    };

    // Points the rendering camera at an eye texture of its own for each eye,
    // as a device that renders eyes off screen does.
    class EyeTargetVRDevice : public RecordingVRDevice
    {
    public:
        // Later calls carry only an eye number, so the camera has to be remembered here for them
        // to retarget it.
        void SetActiveCameraPreRender(Camera* camera) override { active = camera; }
        void SetStereoRenderTarget(int eye) override
        {
            // Eye 1 gets the second texture and any other number the first. The closing
            // SetStereoRenderTarget(0) of a stereo render therefore leaves the first eye texture
            // on the camera, which the camera must then replace.
            if (active != nullptr)
                active->SetTargetTexture(eyes[eye == 1 ? 1 : 0]);
        }
        Camera* active = nullptr;
        // Borrowed pointers: the test creates the textures and the device never frees them.
        RenderTexture* eyes[2] = {nullptr, nullptr};
    };

    // Installs a device for the length of a scope and puts the former one back. Declare the device
    // before the scope, so that it is still alive when it is uninstalled.
    struct ScopedVRDevice
    {
        // The former device is read in the initialiser list, before the body replaces it.
        explicit ScopedVRDevice(IVRDevice* device) : previous(GetIVRDevice()) { SetIVRDevice(device); }
        ~ScopedVRDevice() { SetIVRDevice(previous); }
        IVRDevice* previous;
    };

    // Joins matching entries with spaces and, unlike CallsOf, keeps the prefix, as in "vr:active
    // vr:target0".
    std::string CallsWithPrefix(const char* prefix)
    {
        std::string text;
        for (const std::string& call : TheWorld().calls)
        {
            // A reverse search that starts at position 0 can match only there, which makes this a
            // starts-with test.
            if (call.rfind(prefix, 0) == 0)
                text += (text.empty() ? "" : " ") + call;
        }
        return text;
    }
}

SUITE(CameraSpecialRenders)
{
    TEST_FIXTURE(SpecialRenderFixture, RenderToCubemap_RefusesUnfitTargets_AndRendersNothing)
    {
        Camera* camera = NewCamera("cam");
        RenderTexture* flat = NewRenderTexture(16, 16);
        Texture2D* plain = NewTestObject<Texture2D>(true);
        plain->InitTexture(16, 16, kTexFormatARGB32, 0, 1, -1, 0);
        struct Case
        {
            Texture* target;
            const char* error;
        };
        // Each target fails one check only: the cube with the wrong format is readable, and the
        // unreadable one has an accepted format. So each case reaches its own message.
        const Case cases[] = {
            {NewCube(16, kTexFormatRGBA4444), "Unsupported cubemap format - needs to be ARGB32 or RGB24"},
            {NewCube(16, kTexFormatARGB32, false), "Unable to render to cubemap, make sure it's marked as'Readable'"},
            {flat, "Render texture must be a cubemap"},
            {plain, "A valid Cubemap texture or render texture must be provided"},
            {nullptr, "A valid Cubemap texture or render texture must be provided"},
        };
        for (const Case& c : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, c.error);
            // Mask 63 asks for all six faces, so a target accepted by mistake would show up as
            // renders.
            CHECK(!camera->StandaloneRenderToCubemap(c.target, 63, nullptr, nullptr));
        }
        // The call list is not cleared between cases, so these two checks cover all five refusals.
        CHECK_EQUAL("", CameraScope::CallsOf("render"));
        CHECK_EQUAL("", CameraScope::CallsOf("cull"));
    }

    TEST_FIXTURE(SpecialRenderFixture, RenderToCubemap_RendersTheMaskedFacesOnly_AndPutsTheSettingsBack)
    {
        Camera* camera = NewCamera("cam");
        // Path 3 is one that the cubemap render swaps for 1, so both the swap and the return to 3
        // can be seen.
        camera->SetRenderingPath(3);
        const float aspect = camera->GetAspect();
        static std::string faces;
        faces.clear();
        // Each face renders with a field of view of 90 and aspect 1 into the temporary.
        TheWorld().onRender = [](Camera& rendering) {
            CHECK_EQUAL(90.0F, rendering.GetFov());
            CHECK_EQUAL(1.0F, rendering.GetAspect());
            CHECK_EQUAL(1, rendering.CalculateRenderingPath());
            const Matrix4x4f& view = rendering.GetWorldToCameraMatrix();
            // Row 0, column 2 of the view tells the faces under test apart: it is -1 for face 0
            // and 0 for face 5.
            faces += std::to_string(int(view.Get(0, 2))) + ";";
        };
        struct Case
        {
            int mask;
            const char* renders;
            const char* forward;
        };
        // Face 0 looks down +X: its view's first row is (0, 0, -1).
        const Case cases[] = {{1, "cam", "-1;"}, {0x21, "cam cam", "-1;0;"}, {0, "", ""}};
        // Mask 1 draws one face, 0x21 draws faces 0 and 5, and 0 draws none but still succeeds.
        // One camera serves all three cases, so a setting left behind by one would disturb the
        // next.
        for (const Case& c : cases)
        {
            TheWorld().calls.clear();
            faces.clear();
            CHECK(camera->StandaloneRenderToCubemap(NewCube(16, kTexFormatARGB32), c.mask, nullptr, nullptr));
            CHECK_EQUAL(c.renders, CameraScope::CallsOf("render"));
            CHECK_EQUAL(c.forward, faces);
            // The test never sets a field of view, so 60 is what the new camera came with, and
            // finding it shows that the 90 is gone.
            CHECK_EQUAL(60.0F, camera->GetFov());
            CHECK_EQUAL(aspect, camera->GetAspect());
            CHECK_EQUAL(3, camera->GetRenderingPath());
            // The flags matter as well as the values: a view or aspect left explicit would no
            // longer follow the transform or the target.
            CHECK(camera->IsWorldToCameraImplicit());
            CHECK(camera->IsAspectImplicit());
            CHECK(camera->GetTargetTexture().GetInstanceID() == 0);
        }
    }

    TEST_FIXTURE(SpecialRenderFixture, RenderToCubemap_PassesTheCullCallbackToEachFacesResults_EvenForADisabledCamera)
    {
        static int renderedWithCallback;
        static int userData;
        TheWorld().onRenderResults = [](Camera&, const CullResults& results) {
            // Counts a render only if its results carry a filter and this very user data pointer.
            // Six hits for mask 0x3F mean that no face went without.
            if (results.sceneCullParameters.filterNode != nullptr && results.sceneCullParameters.filterNodeUserData == &userData)
                ++renderedWithCallback;
        };
        // Does nothing when called; the test only needs a callback that is not null.
        CameraCubemapCullCallback callback = [](const SceneNode*, const AABB*, IndexList&, void*) {};
        // A probe's hidden camera is disabled: standalone renders cull it all the same.
        for (bool enabled : {true, false})
        {
            Camera* camera = NewCamera(enabled ? "enabled" : "disabled");
            camera->SetEnabled(enabled);
            renderedWithCallback = 0;
            CHECK(camera->StandaloneRenderToCubemap(NewCube(8, kTexFormatRGB24), 0x3F, callback, &userData));
            CHECK_EQUAL(6, renderedWithCallback);
        }
    }

    TEST_FIXTURE(ScriptedSpecialRenderFixture,
                 StandaloneRender_RestoresTheCurrentCamera_AndSkipsScriptsWithAReplacement)
    {
        Camera* main = NewCamera("main");
        Camera* other = NewCamera("other");
        // A camera other than the one rendered is made current, so that a missing restore would
        // show.
        manager.SetCurrentCamera(main);
        CHECK_EQUAL(
            "ok", runtimebindingstest::ProbeOf("CameraEventProbe", "ListenToRenders", runtimebindingstest::Bool(true)));

        other->SetEnabled(false);
        other->StandaloneRender(Camera::kRenderFlagSetupTarget, nullptr, "");
        CHECK_EQUAL("other", CameraScope::CallsOf("render"));
        // The later Take expects an empty string, so this one also has to use up what the first
        // render recorded.
        CHECK_EQUAL("pre:other post:other", runtimebindingstest::ProbeOf("CameraEventProbe", "Take"));
        CHECK_EQUAL(main->GetInstanceID(), manager.GetCurrentCameraID());

        // With a replacement shader no script sees the render.
        static Shader* seenReplacement;
        seenReplacement = nullptr;
        TheWorld().onRender = [](Camera&) {};
        // Only the pointer's identity is compared below, so the address of a local is enough to
        // stand for a shader.
        int shaderStorage = 0;
        Shader* replacement = reinterpret_cast<Shader*>(&shaderStorage);
        TheWorld().onRenderResults = [](Camera&, const CullResults& results) {
            seenReplacement = results.replacementShader;
        };
        // The flag against restoring is passed here so that the last check can find the rendered
        // camera still current, unlike after the first render.
        other->StandaloneRender(Camera::kRenderFlagSetupTarget | Camera::kRenderFlagDontRestoreRenderState, replacement,
                                "RenderType");
        CHECK(seenReplacement == replacement);
        CHECK_EQUAL("", runtimebindingstest::ProbeOf("CameraEventProbe", "Take"));
        CHECK_EQUAL("ok", runtimebindingstest::ProbeOf("CameraEventProbe", "ListenToRenders",
                                                       runtimebindingstest::Bool(false)));
        CHECK_EQUAL(other->GetInstanceID(), manager.GetCurrentCameraID());
    }

    // Canvases take part in a stand-alone render: aligned, rebuilt, then
    // handed the camera, before the camera culls.
    TEST_FIXTURE(SpecialRenderFixture, StandaloneRender_RunsTheCanvasSlotsThenTheCameraList)
    {
        static std::string order;
        static Camera* seen;
        order.clear();
        seen = nullptr;
        // The slots and the camera list are process-wide, so the former slots are kept and the
        // callback is unregistered once the render is done.
        PlayerLookCallbacks saved = gPlayerLoopCallbacks;
        gPlayerLoopCallbacks.AlignCanvasRectTransformWithCamera = [] { order += "align "; };
        gPlayerLoopCallbacks.WillRenderCanvases = [] { order += "batches "; };
        GlobalCallbacks::CameraCallback record = [](Camera* camera) {
            order += "camera";
            seen = camera;
        };
        GlobalCallbacks::Get().standaloneCameraRender.Register(record);

        Camera* camera = NewCamera("cam");
        camera->StandaloneRender(Camera::kRenderFlagSetupTarget, nullptr, "");
        GlobalCallbacks::Get().standaloneCameraRender.Unregister(record);
        gPlayerLoopCallbacks = saved;
        // The slots append a trailing space and the camera callback none, so this text proves both
        // the order and that each ran exactly once.
        CHECK_EQUAL("align batches camera", order);
        CHECK(seen == camera);
    }

    TEST_FIXTURE(SpecialRenderFixture, RenderStereo_RendersEachEye_KeepingIntermediateRenderersUntilTheLast)
    {
        Camera* camera = NewCamera("cam");
        // Without a VR device the call returns before any cull or render.
        camera->RenderStereo(Camera::kRenderFlagSetupTarget);
        CHECK_EQUAL("", CameraScope::CallsOf("render"));

        RecordingVRDevice vr;
        ScopedVRDevice scope(&vr);
        Camera::MatrixState before;
        camera->SaveMatrixState(before);
        TheWorld().calls.clear();
        AddIntermediateRendererTo(*camera);
        static std::string keptPerEye;
        keptPerEye.clear();
        TheWorld().onRender = [](Camera& rendering) {
            // Read inside each eye's render. The expected "1 1" shows that the second eye still
            // had the renderer, and the later count of 0 that it was dropped after the last.
            keptPerEye += (keptPerEye.empty() ? "" : " ") + std::to_string(IntermediateRenderersOf(rendering));
        };
        camera->RenderStereo(Camera::kRenderFlagSetupTarget);
        // Two culls for two eyes: this camera does not take the single-cull route.
        CHECK_EQUAL("cam cam", CameraScope::CallsOf("cull"));
        CHECK_EQUAL("cam cam", CameraScope::CallsOf("render"));
        CHECK_EQUAL("1 1", keptPerEye);
        CHECK_EQUAL(0u, IntermediateRenderersOf(*camera));
        // Each eye is targeted, rendered and ended before the next begins. The second "vr:target0"
        // is the reset after the last eye, which has to come before "vr:post".
        CHECK_EQUAL("vr:active vr:target0 vr:end0 vr:target1 vr:end1 vr:target0 vr:post", CallsWithPrefix("vr:"));
        CHECK(camera->IsWorldToCameraImplicit());
        CHECK(camera->IsProjectionImplicit());
    }

    TEST_FIXTURE(SpecialRenderFixture, RenderStereo_PutsTheCamerasOwnTargetBackAfterTheEyes)
    {
        EyeTargetVRDevice vr;
        vr.eyes[0] = NewRenderTexture(32, 32);
        vr.eyes[1] = NewRenderTexture(32, 32);
        ScopedVRDevice scope(&vr);
        RenderTexture* own = NewRenderTexture(16, 16);
        // Null stands for a camera that draws to the window, the other for one with a texture of
        // its own. Neither is an eye texture, so a target left by the device would fail the check.
        RenderTexture* const targets[] = {nullptr, own};
        for (RenderTexture* target : targets)
        {
            Camera* camera = NewCamera("cam");
            camera->SetTargetTexture(target);
            camera->RenderStereo(Camera::kRenderFlagSetupTarget);
            CHECK(camera->GetTargetTexture() == PPtr<RenderTexture>(target));
        }
    }
}
