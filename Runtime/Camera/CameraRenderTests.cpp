/*
 * Checks what a camera asks of the graphics device when it clears, sets up shader values, renders,
 * makes depth textures and takes target buffers. The tests drive a camera through its clears,
 * SetupRender, or a cull followed by Render, then read the outcome from recorded device calls,
 * from the shader pass context or from values that installed hooks store. RenderFixture saves
 * shared engine state on entry and puts it back on exit, while SkyClearFixture reads a separate
 * sky device. Recorded entries pile up until they are cleared, so tests empty them right before
 * the calls they want to look at.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Camera/CameraTestFixture.h"
#include "Runtime/Camera/testing/SkyTestFixture.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/NorvoProfilerPerThread.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Camera/CameraRenderingHooks.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include <string>
#include <vector>

using namespace cameratest;

namespace
{
    // The render-texture pool, the quality level's anti-aliasing and soft
    // particles, the colour space and the capabilities are put back.
    struct RenderFixture : CameraFixture
    {
        // The initialiser list runs before the body, so savedColorSpace holds the value found on
        // entry and not the gamma set below. ownsPool notes that no pool existed, which keeps the
        // destructor from tearing down a pool this fixture did not make.
        RenderFixture()
            : ownsPool(GetRenderBufferManagerPtr() == nullptr), savedColorSpace(GetActiveColorSpace())
        {
            if (ownsPool)
                RenderBufferManager::InitRenderBufferManager();
            // Without quality settings the saved members keep their defaults of 0 and false, and
            // the destructor skips its restore by the same test.
            if (QualitySettings* quality = GetQualitySettingsPtr())
            {
                savedAntiAliasing = quality->GetCurrent().antiAliasing;
                savedSoftParticles = quality->GetCurrent().softParticles;
            }
            // Gamma is the fixed starting point, whatever ran before; a test that needs linear
            // switches to it itself.
            SetActiveColorSpaceForTests(kColorSpaceGamma);
            // Drops whatever the set-up has recorded, so that Clears and ClearArguments see the
            // test's own calls.
            device.ClearEntries();
        }
        ~RenderFixture() override
        {
            if (QualitySettings* quality = GetQualitySettingsPtr())
            {
                quality->SetAntiAliasing(savedAntiAliasing);
                quality->SetSoftParticles(savedSoftParticles);
            }
            // An unset colour space found on entry is not put back as unset; gamma takes its
            // place.
            SetActiveColorSpaceForTests(savedColorSpace == kColorSpaceUnset ? kColorSpaceGamma : savedColorSpace);
            // The back buffer becomes the active target first, so that no pooled texture is still
            // being rendered to when DestroyAllTextures removes it. The pool itself can go only
            // after that.
            RenderTexture::SetActiveBackBuffer();
            GetRenderBufferManager().DestroyAllTextures();
            if (ownsPool)
                RenderBufferManager::CleanupRenderBufferManager();
        }

        // The clear masks and colours the device was asked for.
        std::string Clears()
        {
            // The arguments are recorded as text such as "7, (0.5,0.5,0.5,0.5), 1, 0", and the
            // part before the first comma is the mask, here "7". Several masks are joined by
            // spaces in call order, and no clear at all gives an empty string.
            std::string text;
            for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
            {
                if (std::string(entry.operation) == "Clear")
                    text += (text.empty() ? "" : " ") + entry.arguments.substr(0, entry.arguments.find(','));
            }
            return text;
        }
        std::string ClearArguments()
        {
            // Returns the first clear in the recording, so a test that compares two clears must
            // empty the entries between them.
            for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
            {
                if (std::string(entry.operation) == "Clear")
                    return entry.arguments;
            }
            return "";
        }
        // Culls as the render manager does, or as a stand-alone render does.
        void CullAndRender(Camera& camera, CullResults& results, int flags = Camera::kRenderFlagSetupTarget)
        {
            // The same flags pick the kind of cull and go on to Render, so both halves agree on
            // whether this is a stand-alone render. Render reads the results the cull filled in,
            // hence the order.
            if ((flags & Camera::kRenderFlagStandalone) != 0)
                camera.StandaloneCull(nullptr, std::string(), results);
            else
                camera.Cull(results);
            camera.Render(results, context, flags);
        }

        bool ownsPool;
        ColorSpace savedColorSpace;
        int savedAntiAliasing = 0;
        bool savedSoftParticles = false;
        // Shared by the renders of one test. Keywords and texture properties that a camera leaves
        // here stay for the next call, which is how tests see that a later call turns a keyword
        // off again.
        ShaderPassContext context;
    };

    // A camera clearing with the scene's sky on the sky device: the clear
    // masks it asked for, and its command buffer events and sky draws.
    struct SkyClearFixture : skytest::SkyFixture
    {
        // Builds the same text as RenderFixture::Clears, but from the entries of the sky device.
        std::string Clears()
        {
            std::string text;
            for (const GfxDeviceRecording::Entry& entry : sky.GetEntries())
            {
                if (std::string(entry.operation) == "Clear")
                    text += (text.empty() ? "" : " ") + entry.arguments.substr(0, entry.arguments.find(','));
            }
            return text;
        }
        // Turns the recorded event lines into short words in order: an event named
        // "CommandBuffer.BeforeSkybox" gives "BeforeSkybox", "Camera.RenderSkybox" gives "sky",
        // and other events are left out.
        std::string Events()
        {
            std::string text;
            const std::string begin = "BeginProfileEvent(\"";
            const std::string buffers = "CommandBuffer.";
            for (const std::string& line : sky.GetLines())
            {
                if (line.compare(0, begin.size(), begin) != 0)
                    continue;
                // The name runs from just past the opening quote to the next quote. The prefix is
                // 19 characters long, so a closing quote at index 45 gives a name of 45 - 19 = 26
                // characters, the length of "CommandBuffer.BeforeSkybox".
                const std::string name = line.substr(begin.size(), line.find('"', begin.size()) - begin.size());
                if (name.compare(0, buffers.size(), buffers) == 0)
                    text += (text.empty() ? "" : " ") + name.substr(buffers.size());
                else if (name == "Camera.RenderSkybox")
                    text += (text.empty() ? "" : " ") + std::string("sky");
            }
            return text;
        }
    };

    // With the test game's scripts loaded, for the static render delegates.
    struct ScriptedRenderFixture : RenderFixture
    {
        // As a member of the derived fixture it is built after RenderFixture and destroyed before
        // it, so the scripts go while the render-buffer pool still exists.
        scriptframetest::ScriptFrameFixture script;
    };

    // The device's profile events, also those opened inside another call
    // (a pass's job), whose names start with one of the prefixes, in order.
    std::string ProfileEventsNamed(const GfxDeviceRecording& device, std::initializer_list<const char*> prefixes)
    {
        std::string text;
        for (const GfxDeviceRecording::Entry& entry : device.GetEntries())
        {
            // The argument is the name in quotes. Text shorter than two characters cannot hold
            // both quotes, and size() - 2 below would wrap round to a huge length.
            if (std::string(entry.operation) != "BeginProfileEvent" || entry.arguments.size() < 2)
                continue;
            // Strips the quotes: the 15 characters of a quoted DepthPass.Job become the 13 of the
            // bare name.
            const std::string name = entry.arguments.substr(1, entry.arguments.size() - 2);
            // rfind with position 0 is a starts-with test. The loop does not stop at a match, so a
            // name that fits two prefixes would be listed twice; callers pass prefixes that do not
            // overlap.
            for (const char* prefix : prefixes)
                if (name.rfind(prefix, 0) == 0)
                    text += (text.empty() ? "" : " ") + name;
        }
        return text;
    }

    // Reads back the built-in value held by the device, which is where SetupRender's results are
    // checked.
    Vector4f VectorParam(GfxDevice& device, BuiltinShaderVectorParam param)
    {
        return device.GetBuiltinParamValues().GetVectorParam(param);
    }
}

SUITE(CameraRender)
{
    // With a sky to draw, mode 1 leaves the colour bit out of the mask (6 instead of 7) because
    // the sky covers the colour. It falls back to 7 when there is no sky material, when the
    // capability demands a full clear, or in the form without skybox. The sky and its two events
    // appear only when the sky is really drawn.
    TEST_FIXTURE(SkyClearFixture, Clear_ByMode_MasksSkyboxAndItsEvents)
    {
        // colorOnly matters only in rows with noSkyboxForm, since Clear takes no such argument.
        struct Case
        {
            int mode;
            bool skybox;
            bool fullClears;
            bool colorOnly;
            bool noSkyboxForm;
            const char* clears;
            const char* events;
        };
        // colorOnly keeps just bit 1 of the mask: 7 becomes 1, while 6 has nothing left and no
        // clear is issued at all. Mode 4 never clears in these rows, and the out-of-range mode 9
        // acts like mode 2.
        const Case cases[] = {
            {1, true, false, false, false, "6", "BeforeSkybox sky AfterSkybox"},
            {1, true, true, false, false, "7", "BeforeSkybox sky AfterSkybox"},
            {1, false, false, false, false, "7", ""},
            {2, true, false, false, false, "7", ""},
            {3, true, false, false, false, "6", ""},
            {4, true, false, false, false, "", ""},
            {9, true, false, false, false, "7", ""},
            {1, true, false, false, true, "7", ""},
            {1, true, false, true, true, "1", ""},
            {2, true, false, true, true, "1", ""},
            {3, true, false, false, true, "6", ""},
            {3, true, false, true, true, "", ""},
            {4, true, false, false, true, "", ""},
            {9, true, false, true, true, "1", ""},
        };
        Camera& camera = NewCamera();
        // With a buffer on each event, an event that runs leaves a trace in the recording; an
        // empty events column then shows that the event did not run.
        cameratest::AttachBufferToEveryEvent(camera);
        Norvo::Material* skyMaterial = SkyMaterial("SubShader { " + skytest::Pass("Always") + " }");
        // The capability is global, so it is put back after the loop. A failed CHECK_EQUAL is
        // noted and the test goes on, so the restore is still reached.
        const bool savedFull = GetGraphicsCaps().requiresFullClearBeforeSkybox;
        for (const Case& c : cases)
        {
            settings->SetSkyboxMaterial(c.skybox ? skyMaterial : nullptr);
            GetGraphicsCaps().requiresFullClearBeforeSkybox = c.fullClears;
            camera.SetClearFlags(c.mode);
            sky.ClearEntries();
            if (c.noSkyboxForm)
                camera.ClearNoSkybox(c.colorOnly);
            else
                camera.Clear();
            CHECK_EQUAL(c.clears, Clears());
            CHECK_EQUAL(c.events, Events());
        }
        GetGraphicsCaps().requiresFullClearBeforeSkybox = savedFull;
    }

    // A stored 0.5 converts to ((0.5 + 0.055) / 1.055)^2.4, about 0.214041, in the three colour
    // channels, while alpha stays 0.5. Under the same linear setting Clear hands the stored 0.5
    // through unchanged.
    TEST_FIXTURE(RenderFixture, ClearNoSkybox_ConvertsTheBackgroundToLinear_ClearKeepsItAsStored)
    {
        Camera* camera = NewCamera("cam");
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.5F, 0.5F, 0.5F, 0.5F));
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        camera->ClearNoSkybox(false);
        CHECK_EQUAL("7, (0.214041,0.214041,0.214041,0.5), 1, 0", ClearArguments());
        device.ClearEntries();
        camera->Clear();
        CHECK_EQUAL("7, (0.5,0.5,0.5,0.5), 1, 0", ClearArguments());
    }

    TEST_FIXTURE(RenderFixture, Clear_AddsItsTimeToTheDevicesClearTime_OnlyWhileCollecting)
    {
        Camera* camera = NewCamera("cam");
        camera->SetClearFlags(Camera::kSolidColor);
        GfxDeviceStats& stats = GetGfxDevice()->GetFrameStats();
        // The statistics belong to the device and may already hold ticks, so they are zeroed
        // before the check that a clear outside a collecting frame adds nothing.
        stats.ResetClientStats();
        camera->Clear();
        CHECK_EQUAL(0, stats.GetClientStats().clearTicks);

        stats.BeginFrameStats();
        camera->Clear();
        // The ticks are measured time, so no exact figure can be expected; the checks ask only
        // that the sum is above zero and grows with the second clear.
        const int64_t once = stats.GetClientStats().clearTicks;
        CHECK(once > 0);
        camera->Clear();
        CHECK(stats.GetClientStats().clearTicks > once);
        // Stops collecting and drops the ticks, so that neither carries over to the next user of
        // the device.
        stats.EndClientFrameStats();
        stats.ResetClientStats();
    }

    // Both projections share the same expected values; only the w of the ortho parameters tells
    // them apart. The loop reuses one camera and one context, so the orthographic pass also shows
    // that the flag is updated on a later set-up.
    TEST_FIXTURE(RenderFixture, ShaderValues_ForNearFarAndTargetSize_OrthoFlagOnlyForOrthographic)
    {
        Camera* camera = NewCamera("cam");
        camera->SetTargetTexture(NewRenderTexture(320, 200));
        camera->SetNear(0.3F);
        camera->SetFar(1000.0F);
        for (bool orthographic : {false, true})
        {
            camera->SetOrthographic(orthographic);
            camera->SetupRender(context, Camera::kRenderFlagSetupTarget);

            const Vector4f projection = VectorParam(device, kShaderVecProjectionParams);
            // Render textures are drawn upside down here.
            CHECK(device.GetInvertProjectionMatrix());
            // The sign in x goes with the inverted projection checked above. The w component is
            // one over the far distance, 1 / 1000 = 0.001.
            CHECK_EQUAL(-1.0F, projection.x);
            CHECK_CLOSE(0.3F, projection.y, 1e-6F);
            CHECK_CLOSE(1000.0F, projection.z, 1e-3F);
            CHECK_CLOSE(0.001F, projection.w, 1e-7F);
            // z and w are one plus the inverse size: 1 + 1/320 = 1.003125 and 1 + 1/200 = 1.005.
            const Vector4f screen = VectorParam(device, kShaderVecScreenParams);
            CHECK_EQUAL(320.0F, screen.x);
            CHECK_EQUAL(200.0F, screen.y);
            CHECK_CLOSE(1.003125F, screen.z, 1e-6F);
            CHECK_CLOSE(1.005F, screen.w, 1e-6F);
            // Far over near is about 3333.33, so x is about -3332.33 and y about 3333.33. The
            // other two are the same numbers divided by the far distance, about -3.3323 and
            // 3.3333. The tolerance is wider for the first pair because the values are a thousand
            // times larger.
            const float ratio = 1000.0F / 0.3F;
            const Vector4f zbuffer = VectorParam(device, kShaderVecZBufferParams);
            CHECK_CLOSE(1.0F - ratio, zbuffer.x, 1e-2F);
            CHECK_CLOSE(ratio, zbuffer.y, 1e-2F);
            CHECK_CLOSE((1.0F - ratio) / 1000.0F, zbuffer.z, 1e-5F);
            CHECK_CLOSE(ratio / 1000.0F, zbuffer.w, 1e-5F);
            CHECK_EQUAL(orthographic ? 1.0F : 0.0F, VectorParam(device, kShaderVecNorvoOrthoParams).w);
        }
        // The viewport of a texture target is its whole size.
        REQUIRE CHECK(!device.viewports.empty());
        // back() on an empty vector is undefined, which is why the check before it must stop the
        // test when it fails.
        CHECK_EQUAL(320, device.viewports.back().width);
        CHECK_EQUAL(200, device.viewports.back().height);
    }

    TEST_FIXTURE(RenderFixture, Render_WithInvalidResults_ChangesNothing_NotEvenVelocity)
    {
        Camera* camera = NewCamera("cam");
        // The move is there so that a velocity update made before the validity test would have a
        // displacement to work with.
        TransformOf(*camera).SetPosition(Vector3f(5.0F, 0.0F, 0.0F));
        CullResults results;
        results.isValid = false;
        device.ClearEntries();
        camera->Render(results, context, Camera::kRenderFlagSetupTarget);
        CHECK(camera->GetVelocity() == Vector3f::zero);
        CHECK_EQUAL("", CameraScope::CallsOf("render"));
        CHECK_EQUAL(0u, device.GetCallCount());
        CHECK(!camera->IsCurrentlyRendering());
    }

    TEST_FIXTURE(RenderFixture, Render_RunsTheLoopOnce_AndRefusesToRenderFromInsideItself)
    {
        Camera* camera = NewCamera("cam");
        // The nested render gets the outer render's results, which are valid, so its refusal comes
        // from the camera being in use and not from the results. They live on this test's stack
        // and outlast the callback.
        static CullResults* inner;
        CullResults results;
        inner = &results;
        AddIntermediateRendererTo(*camera);
        REQUIRE CHECK_EQUAL(1u, IntermediateRenderersOf(*camera));
        TheWorld().onRender = [this](Camera& rendering) {
            CHECK(rendering.IsCurrentlyRendering());
            // The warning has to be announced before the nested call that logs it.
            ExpectLogMessageTriggeredByTest(LogType_Warning,
                                            "Attempting to render from a camera that is currently rendering. Create a copy "
                                            "of the camera (Camera.CopyFrom) if you wish to do this.");
            rendering.Render(*inner, context, Camera::kRenderFlagSetupTarget);
        };
        CullAndRender(*camera, results);
        // One name means the nested call never reached the render loop.
        CHECK_EQUAL("cam", CameraScope::CallsOf("render"));
        CHECK(!camera->IsCurrentlyRendering());
        // Intermediate renderers go after the render.
        CHECK_EQUAL(0u, IntermediateRenderersOf(*camera));
        CHECK_EQUAL(GetRenderManager().GetCurrentCameraID(), camera->GetInstanceID());
    }

    // Destroyed in OnPreRender, the camera must reach neither the render loop nor the viewport
    // set-up. Destroyed in OnPostRender, it has already done both, and the render still has to
    // finish without the camera.
    TEST_FIXTURE(ScriptedRenderFixture, ACameraDestroyedByItsPreRenderScript_EndsTheRender)
    {
        struct Case
        {
            const char* callback;
            const char* renders;
            bool setUp;
        };
        // A render that went on would set the destroyed camera's view up
        // and clear its list.
        const Case cases[] = {{"OnPreRender", "", false}, {"OnPostRender", "cam", true}};
        for (const Case& c : cases)
        {
            Camera* camera = NewCamera("cam");
            // Taken while the camera is alive. After Render the pointer is stale, so the check
            // below looks the object up by this ID.
            const int id = camera->GetInstanceID();
            CHECK_EQUAL("ok", runtimebindingstest::ProbeOf("CameraEventProbe", "DestroyCameraIn",
                                                           runtimebindingstest::Str(c.callback)));
            TheWorld().calls.clear();
            CullResults results;
            camera->Cull(results);
            // Emptied after the cull, so that a viewport seen later was set by Render.
            device.viewports.clear();
            camera->Render(results, context, Camera::kRenderFlagSetupTarget);
            CHECK_EQUAL("ok", runtimebindingstest::ProbeOf("CameraEventProbe", "DestroyCameraIn",
                                                           runtimebindingstest::Str("")));
            CHECK(Object::IDToPointer(id) == nullptr);
            CHECK_EQUAL(c.renders, CameraScope::CallsOf("render"));
            CHECK_EQUAL(c.setUp, !device.viewports.empty());
        }
    }

    TEST_FIXTURE(ScriptedRenderFixture, AScriptImageFilter_IsSampledAndCapturedUnderItsClassName)
    {
        Camera* camera = NewCamera("cam");
        Norvo::GameObject& gameObject = *camera->GetGameObjectPtr();
        MonoBehaviour& filter = scriptframetest::AddGameScript(gameObject, "LDRImageEffect");
        script.Calls();

        NorvoProfiler& profiler = NorvoProfiler::Get();
        // The profiler is shared, so it is reset before the samples are taken and again after they
        // are read.
        profiler.ResetForTests();
        profiler.SetModeFlags(kModeEnabled | kModePlaying);
        NorvoProfiler::StartNewFrame(kModePlaying);
        device.ClearEntries();
        CullResults results;
        CullAndRender(*camera, results);
        // Each recorded instance ID points at a sample by index, and the sample's marker holds the
        // name. Collecting the IDs under the class name shows both that the filter was sampled and
        // for which object.
        std::vector<int> sampled;
        const NorvoProfilerPerThread& recorder = *NorvoProfilerPerThread::GetCurrent();
        for (const ProfilerData::InstanceID& named : recorder.GetInstanceIDs())
        {
            // The index is used to address the sample array on the next line, so a bad one must
            // end the test here.
            REQUIRE CHECK(named.sampleIndex < recorder.GetSampleCount());
            const ProfilerInformation* marker = recorder.GetSamples()[named.sampleIndex].information;
            if (marker != nullptr && std::string(marker->name) == "LDRImageEffect")
                sampled.push_back(named.instanceID);
        }
        // The matching IDs were copied out first, as the recorder's samples belong to the state
        // being reset.
        profiler.ResetForTests();

        CHECK_EQUAL("LDR", script.Calls());
        CHECK_EQUAL("LDRImageEffect", ProfileEventsNamed(device, {"LDRImageEffect"}));
        CHECK(std::vector<int>{filter.GetInstanceID()} == sampled);
        DestroyObjectHighLevel(&gameObject);
        script.Calls();
    }

    TEST_FIXTURE(RenderFixture, GIOverlays_FollowTheRenderOfAnEnabledCameraOrAStandaloneRender)
    {
        struct Case
        {
            bool enabled;
            int flags;
            int overlays;
        };
        // A disabled camera gets no overlay from an ordinary render, but the stand-alone flag
        // alone is enough to bring it.
        const Case cases[] = {
            {true, Camera::kRenderFlagSetupTarget, 1},
            {false, Camera::kRenderFlagSetupTarget, 0},
            {false, Camera::kRenderFlagSetupTarget | Camera::kRenderFlagStandalone, 1},
            // Without script callbacks the overlays still follow.
            {true, Camera::kRenderFlagSetupTarget | Camera::kRenderFlagNoScriptCallbacks, 1},
        };
        // The hook is a plain function pointer, so its lambda cannot capture, and the count has to
        // be static. It is zeroed for each row.
        static int overlays;
        // A copy of the installed set is changed in one entry and installed whole, which keeps the
        // other hooks as they were.
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.renderGIOverlays = [](Camera&) { ++overlays; };
        gCameraRenderingHooks.Install(hooks);
        for (const Case& c : cases)
        {
            Camera* camera = NewCamera("cam");
            camera->SetEnabled(c.enabled);
            overlays = 0;
            CullResults results;
            CullAndRender(*camera, results, c.flags);
            CHECK_EQUAL(c.overlays, overlays);
        }
    }

    TEST_FIXTURE(RenderFixture, Velocity_IsTheMoveTimesTheInverseFrameTime)
    {
        Camera* camera = NewCamera("cam");
        TransformOf(*camera).SetPosition(Vector3f(0.0F, 2.0F, 0.0F));
        CullResults results;
        CullAndRender(*camera, results);
        // The new camera counts as having been at the origin, so moving to y = 2 with an inverse
        // frame time of 50 would give a velocity of 100. With no time manager the expected
        // velocity is zero.
        const float inverseDelta = GetTimeManagerPtr() != nullptr ? GetTimeManager().GetInvDeltaTime() : 0.0F;
        CHECK_CLOSE(2.0F * inverseDelta, camera->GetVelocity().y, 1e-3F);
    }

    TEST_FIXTURE(RenderFixture, Decisions_HDRWithAntiAliasing_AndDeferredOrthographic)
    {
        REQUIRE CHECK(GetQualitySettingsPtr() != nullptr);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsDeferredRenderLoop = true;
        caps.supportsPrePassRenderLoop = true;
        caps.supportsMixedBitDepthMRT = true;
        Camera* camera = NewCamera("cam");
        camera->SetHDR(true);

        // Path 1 is forward and path 3 deferred. In forward, four-sample anti-aliasing rules HDR
        // out and produces exactly one warning; setting it to 0 makes HDR available again.
        camera->SetRenderingPath(1);
        GetQualitySettings().SetAntiAliasing(4);
        CHECK(!camera->CalculateUsingHDR());
        const std::vector<std::string> warnings = camera->GetHDRWarnings();
        REQUIRE CHECK_EQUAL(1u, warnings.size());
        CHECK_EQUAL("HDR and MultisampleAntiAliasing (in Forward Rendering Path) is not supported. This camera will render "
                    "without HDR buffers. Disable Antialiasing in the Quality settings if you want to use HDR.",
                    warnings[0]);
        GetQualitySettings().SetAntiAliasing(0);
        CHECK(camera->CalculateUsingHDR());

        camera->SetRenderingPath(3);
        CHECK_EQUAL(3, camera->CalculateRenderingPath());
        // In the deferred path HDR depends on this capability, so taking it away turns HDR off
        // with anti-aliasing still at 0.
        caps.supportsMixedBitDepthMRT = false;
        CHECK(!camera->CalculateUsingHDR());
        // The requested path stays 3 throughout; an orthographic camera, or a device without the
        // deferred loop, makes the calculated path fall back to 1.
        camera->SetOrthographic(true);
        CHECK_EQUAL(1, camera->CalculateRenderingPath());
        camera->SetOrthographic(false);
        caps.supportsDeferredRenderLoop = false;
        CHECK_EQUAL(1, camera->CalculateRenderingPath());

        // Keyword of the decision.
        caps.supportsMixedBitDepthMRT = true;
        camera->SetRenderingPath(1);
        camera->SetupRender(context, 0);
        CHECK(context.keywords.IsEnabled(Camera::GetHDRKeyword()));
        // The keyword is still enabled in the shared context from the previous set-up, so this
        // shows that SetupRender turns it off and does not merely leave it alone.
        camera->SetHDR(false);
        camera->SetupRender(context, 0);
        CHECK(!context.keywords.IsEnabled(Camera::GetHDRKeyword()));
    }

    TEST_FIXTURE(RenderFixture, SetupRender_GivesTheBillboardsTheQualityFlagAndTheCamerasViewAndPosition)
    {
        REQUIRE CHECK(GetQualitySettingsPtr() != nullptr);
        struct Seen
        {
            int calls = 0;
            bool faceCameraPosition = false;
            Matrix4x4f view;
            Vector3f position;
            ShaderKeywordSet* keywords = nullptr;
        };
        // Static because the hook's lambda cannot capture, and reset on the next line because a
        // static keeps its values between runs.
        static Seen seen;
        seen = Seen();
        CameraRenderingHooks hooks = gCameraRenderingHooks.Get();
        hooks.setBillboardShaderProps = [](ShaderKeywordSet& keywords, BuiltinShaderParamValues&, bool faceCameraPosition,
                                           const Matrix4x4f& view, const Vector3f& position) {
            ++seen.calls;
            seen.faceCameraPosition = faceCameraPosition;
            seen.view = view;
            seen.position = position;
            seen.keywords = &keywords;
        };
        gCameraRenderingHooks.Install(hooks);
        Camera* camera = NewCamera("cam");
        TransformOf(*camera).SetPosition(Vector3f(1, 2, 3));
        const bool saved = GetQualitySettings().GetCurrent().billboardsFaceCameraPosition;
        for (bool face : {true, false})
        {
            GetQualitySettings().SetBillboardsFaceCameraPosition(face);
            camera->SetupRender(context, 0);
            CHECK_EQUAL(face, seen.faceCameraPosition);
        }
        GetQualitySettings().SetBillboardsFaceCameraPosition(saved);
        // One hook call for each SetupRender, so the two flag values give two.
        CHECK_EQUAL(2, seen.calls);
        // Compares addresses: the hook must get the context's own keyword set, since changes to a
        // copy would be lost.
        CHECK(seen.keywords == &context.keywords);
        CHECK(seen.position == Vector3f(1, 2, 3));
        // For an unrotated camera at (1, 2, 3) the translation column of the view matrix holds the
        // negated x and y.
        CHECK_CLOSE(-1.0f, seen.view.Get(0, 3), 1e-5f);
        CHECK_CLOSE(-2.0f, seen.view.Get(1, 3), 1e-5f);
    }

    TEST_FIXTURE(RenderFixture, DepthTextures_ByPathModeAndSoftParticles)
    {
        REQUIRE CHECK(GetQualitySettingsPtr() != nullptr);
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.supportsDeferredRenderLoop = true;
        const int softParticles = keywords::Create("SOFTPARTICLES_ON");
        struct Case
        {
            int path;
            int mode;
            bool soft;
            bool depth;
            bool depthNormals;
            bool keyword;
        };
        // The keyword needs both the soft particles setting and some depth to read. Path 1 with
        // mode 0 has the setting but no depth, so it stays off; path 3 has the G-buffer's depth,
        // so it is on although no depth texture is made.
        const Case cases[] = {
            // The G-buffer's depth serves a deferred camera.
            {3, 3, false, false, false, false},
            {3, 3, true, false, false, true},
            {1, 0, true, false, false, false},
            {1, 1, true, true, false, true},
            {1, 1, false, true, false, false},
            // No depth-normals shader in the test: nothing is made for it.
            {1, 2, true, false, false, false},
        };
        Camera* camera = NewCamera("cam");
        manager.SetCurrentCamera(camera);
        for (const Case& c : cases)
        {
            camera->SetRenderingPath(c.path);
            camera->SetDepthTextureMode(c.mode);
            GetQualitySettings().SetSoftParticles(c.soft);
            CullResults results;
            // No cull runs here, so the results are marked valid by hand.
            results.isValid = true;
            // Enabled before each row, so an expected false shows that the update switched it off.
            context.keywords.Enable(softParticles);
            camera->UpdateDepthTextures(results, context);
            CHECK_EQUAL(c.depth, camera->GetDepthTexture() != nullptr);
            CHECK_EQUAL(c.depthNormals, camera->GetDepthNormalsTexture() != nullptr);
            CHECK_EQUAL(c.keyword, context.keywords.IsEnabled(softParticles));
            // Releases this row's textures; otherwise the next row's check could find a leftover
            // one.
            camera->CleanupDepthTextures();
        }
    }

    TEST_FIXTURE(RenderFixture, DepthTexture_IsClearedToWhite_NamedAndPublished_ThenReleased)
    {
        Camera* camera = NewCamera("cam");
        camera->SetRenderingPath(1);
        camera->SetDepthTextureMode(Camera::kDepthTexDepthBit);
        AttachBufferToEveryEvent(*camera);
        CullResults results;
        manager.SetCurrentCamera(camera);
        results.isValid = true;
        camera->UpdateDepthTextures(results, context);

        RenderTexture* depth = camera->GetDepthTexture();
        REQUIRE CHECK(depth != nullptr);
        CHECK_EQUAL("Camera DepthTexture", std::string(depth->GetName()));
        CHECK_EQUAL(kRTFormatDepth, depth->GetColorFormat());
        // White is the value left in texels that no draw covers. ClearArguments gives the first
        // clear, the one made for this texture.
        CHECK_EQUAL("7, (1,1,1,1), 1, 0", ClearArguments());
        // Around the depth pass, whose draws DoRenderLoopTests checks.
        CHECK(std::vector<int>({kRenderCameraEventBeforeDepthTexture, kRenderCameraEventAfterDepthTexture}) ==
              CameraEventsRun(device));
        // The job's event lies between the two command buffer events, so buffers attached before
        // and after really enclose the pass.
        CHECK_EQUAL("CommandBuffer.BeforeDepthTexture DepthPass.Job CommandBuffer.AfterDepthTexture",
                    ProfileEventsNamed(device, {"CommandBuffer.", "DepthPass."}));
        Prismal::FastPropertyName name;
        name.Init("_CameraDepthTexture");
        // A negative offset means the texture was not published under this name, and it must not
        // be used for the lookup below.
        const int offset = context.properties.FindTextureOffset(name);
        REQUIRE CHECK(offset >= 0);
        CHECK(context.properties.GetTextureProperty(offset).texEnv.m_TextureID == depth->GetTextureID());

        // Releases the depth texture, so the pointer kept in depth is not used after this call.
        camera->CleanupAfterRendering(&results);
        CHECK(camera->GetDepthTexture() == nullptr);
    }

    TEST_FIXTURE(RenderFixture, ScriptTargetBuffers_RefuseMixedSourcesAndSizes_AndBadCounts)
    {
        Camera* camera = NewCamera("cam");
        RenderTexture* a = NewRenderTexture(64, 64);
        RenderTexture* b = NewRenderTexture(64, 64);
        RenderTexture* small = NewRenderTexture(32, 32);
        for (RenderTexture* texture : {a, b, small})
            REQUIRE CHECK(texture->Create());
        // A null texture yields a default buffer, which stands for the screen in the cases below.
        auto buffer = [](RenderTexture* texture, bool depth) {
            ScriptingRenderBuffer result;
            if (texture != nullptr)
            {
                result.renderTextureInstanceID = texture->GetInstanceID();
                result.surface = (depth ? texture->GetDepthSurfaceHandle() : texture->GetColorSurfaceHandle()).object;
            }
            return result;
        };
        struct Case
        {
            std::vector<ScriptingRenderBuffer> colors;
            ScriptingRenderBuffer depth;
            const char* error;
        };
        // Each row breaks one rule: screen and texture colours mixed, colour and depth from
        // different sources in both directions, a 32 x 32 buffer next to a 64 x 64 one as colour
        // and as depth, and nine colours where eight is the limit.
        const Case cases[] = {
            {{buffer(a, false), buffer(nullptr, false)}, buffer(a, true),
             "You're trying to mix color buffers from RenderTexture and from screen."},
            {{buffer(nullptr, false)}, buffer(a, true),
             "You're trying to mix color and depth buffers from RenderTexture and from screen."},
            {{buffer(a, false)}, buffer(nullptr, true),
             "You're trying to mix color and depth buffers from RenderTexture and from screen."},
            {{buffer(a, false), buffer(small, false)}, buffer(a, true),
             "Camera.SetTargetBuffers can only accept RenderBuffers with same size."},
            {{buffer(a, false)}, buffer(small, true), "Camera.SetTargetBuffers can only accept RenderBuffers with same size."},
            {std::vector<ScriptingRenderBuffer>(9, buffer(a, false)), buffer(a, true),
             "Camera target buffer count must be between 1 and 8."},
        };
        // A refused call must leave the camera as it was, so its first colour buffer and its count
        // of one are compared after every row.
        const RenderSurfaceHandle before = camera->GetTargetColorBuffer(0);
        for (const Case& c : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, c.error);
            camera->SetTargetBuffersScript(int(c.colors.size()), c.colors.data(), &c.depth);
            CHECK(camera->GetTargetColorBuffer(0) == before);
            CHECK_EQUAL(1, camera->GetTargetColorBufferCount());
        }
        // Zero tests the lower bound through the native call, as the nine buffers tested the upper
        // one through the script call.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Camera target buffer count must be between 1 and 8.");
        camera->SetTargetBuffers(0, nullptr, RenderSurfaceHandle(), nullptr);
        CHECK_EQUAL(1, camera->GetTargetColorBufferCount());

        // Two same-size colour buffers with a texture's depth are taken.
        const ScriptingRenderBuffer colors[2] = {buffer(a, false), buffer(b, false)};
        const ScriptingRenderBuffer depth = buffer(a, true);
        camera->SetTargetBuffersScript(2, colors, &depth);
        CHECK_EQUAL(2, camera->GetTargetColorBufferCount());
        // Checking index 1 against the second texture shows that the buffers keep their order.
        CHECK(camera->GetTargetColorBuffer(1) == b->GetColorSurfaceHandle());
        CHECK(camera->GetTargetDepthBuffer() == a->GetDepthSurfaceHandle());
    }
}
