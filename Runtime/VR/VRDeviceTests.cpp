/*
 * Tests the shared VRDevice behaviour without real VR hardware. CountingDevice counts hook calls
 * and lets a test choose presence, while ScriptedInput supplies a fixed head pose.
 * ScopedVRSupported sets the project's VR switch, which SetEnabled and RequestRecreate consult.
 * Camera tests build their cameras through TrackedCameraFixture and run
 * UpdateInputAndCameraTransforms by hand, one call per frame.
 */
#include <UnitTest++/UnitTest++.h>
#include <cstring>
#include <string>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/VR/Null/VRDeviceNull.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRInput.h"
#include "Runtime/VR/VRTrackedCameraFixture.h"

SUITE(VRDeviceTests)
{
    // Head pose fixed by the test; no run time behind it.
    class ScriptedInput : public VRInput
    {
    public:
        // Copies the scripted pose into the base class's node arrays, where GetLocalPosition and
        // GetLocalRotation of the input can find it, and keeps the frame number for the test to
        // compare.
        void Update(unsigned frame) override
        {
            lastFrame = frame;
            m_LocalPosition[kVRNodeHead] = headPosition;
            m_LocalRotation[kVRNodeHead] = headRotation;
        }
        Vector3f headPosition = Vector3f(0.0F, 0.1F, 0.0F);
        Quaternionf headRotation = Quaternionf::identity();
        unsigned lastFrame = 0;
    };

    // Reports a fixed type and a presence the test can switch, and counts how often the render
    // scale and device view hooks run.
    class CountingDevice : public VRDevice
    {
    public:
        explicit CountingDevice(VRInput* input = nullptr) : VRDevice(input) {}
        void SetStereoRenderTarget(int) override {}
        VRDeviceType GetDeviceType() const override { return kVRDeviceSplit; }
        bool GetDevicePresent() const override { return present; }

        bool present = true;
        int renderScaleHooks = 0;
        int showDeviceViewHooks = 0;

    protected:
        void OnRenderScaleUpdated() override { ++renderScaleHooks; }
        void OnShowDeviceViewUpdated() override
        {
            ++showDeviceViewHooks;
            // The base hook must still run, since it raises the flag that makes the next
            // BeginFrame clear the window.
            VRDevice::OnShowDeviceViewUpdated();
        }
    };

    // Lets a test turn VR support on and puts the project's value back.
    struct ScopedVRSupported
    {
        explicit ScopedVRSupported(bool supported) : settings(GetPlayerSettingsPtr())
        {
            // Without player settings there is nothing to switch; the destructor makes the same
            // check before restoring.
            if (settings == nullptr)
                return;
            saved = settings->virtualRealitySupported;
            settings->virtualRealitySupported = supported;
        }
        ~ScopedVRSupported()
        {
            // Restores the value found at construction, even if the test changed the setting again
            // in between.
            if (settings != nullptr)
                settings->virtualRealitySupported = saved;
        }
        PlayerSettings* settings;
        bool saved = false;
    };

    TEST(SetRenderScale_IgnoresRoundingAndHooksRealChanges)
    {
        CountingDevice device;
        // The difference of about 5e-7 lies under the tolerance of 1e-6, so neither the field nor
        // the hook may react.
        device.SetRenderScale(1.0000005F);
        CHECK_EQUAL(1.0F, device.GetRenderScale());
        CHECK_EQUAL(0, device.renderScaleHooks);
        device.SetRenderScale(1.5F);
        CHECK_EQUAL(1.5F, device.GetRenderScale());
        CHECK_EQUAL(1, device.renderScaleHooks);
        // Setting the stored value again gives a difference of 0, so the hook count stays at 1.
        device.SetRenderScale(1.5F);
        CHECK_EQUAL(1, device.renderScaleHooks);
    }

    TEST(SetShowDeviceView_OffTwice_HooksOnceAndClearsTheWindowOnce)
    {
        GfxDeviceRecording recording;
        // Declared after the recording, so it is destroyed first and the recording outlives its
        // use as graphics device.
        ScopedGfxDeviceForTests scoped(&recording);
        CountingDevice device;
        device.SetShowDeviceView(false);
        device.SetShowDeviceView(false);
        CHECK_EQUAL(1, device.showDeviceViewHooks);
        device.BeginFrame();
        // The first BeginFrame lowers the flag, so this one must not clear again.
        device.BeginFrame();
        REQUIRE CHECK_EQUAL(1u, recording.CountOf("Clear"));
        bool sawClear = false;
        // rfind with position 0 matches only at the start of a line, so this picks out the
        // recorded Clear calls and nothing that merely contains the word.
        for (const std::string& line : recording.GetLines())
            if (line.rfind("Clear(", 0) == 0)
            {
                sawClear = true;
                CHECK(line.find("7") != std::string::npos);
            }
        CHECK(sawClear);
    }

    TEST(GetActive_NeedsEnabledAndPresent)
    {
        // Needed for the enabled cases: SetEnabled(true) asks for project support even though the
        // device already starts enabled, and would warn without it.
        ScopedVRSupported supported(true);
        struct Case
        {
            bool enabled, present, active;
        };
        // All four combinations; only enabled and present together make the device active.
        const Case cases[] = {{true, true, true}, {true, false, false}, {false, true, false}, {false, false, false}};
        for (const Case& c : cases)
        {
            CountingDevice device;
            device.present = c.present;
            device.SetEnabled(c.enabled);
            CHECK_EQUAL(c.enabled, device.GetEnabled());
            CHECK_EQUAL(c.active, device.GetActive());
        }
    }

    TEST(SetEnabled_WithoutProjectSupport_StaysDisabled)
    {
        ScopedVRSupported supported(false);
        CountingDevice device;
        // The device starts enabled, so it is switched off first. That needs no project support
        // and must not warn.
        device.SetEnabled(false);
        // Announced before the call that triggers it, so the reporter expects the warning.
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings.");
        device.SetEnabled(true);
        CHECK(!device.GetEnabled());
    }

    TEST(RequestHooks_ReachTheModuleWhenInstalled)
    {
        // Static because the hooks are plain function pointers: the lambdas below can convert to
        // them only without captures, and they can use static locals without capturing.
        static int recreatedType = -1;
        static int eyeTextureRequests = 0;
        ScopedVRSupported supported(true);
        // A later step writes through this pointer, so the test ends here if the settings are
        // missing.
        REQUIRE CHECK(supported.settings != nullptr);
        CountingDevice device;
        // No counting hooks are installed yet. The final count of 1 shows that the eye texture
        // request made here was not counted or replayed later.
        device.RequestRecreate();
        device.RequestRecreateEyeTextures();
        {
            VRDeviceRecreateHooks counting;
            counting.device = [](VRDeviceType type) { recreatedType = type; };
            counting.eyeTextures = [] { ++eyeTextureRequests; };
            // Installed for this block only.
            ScopedHook recreate(gVRDeviceRecreateHooks, counting);
            device.RequestRecreate();
            device.RequestRecreateEyeTextures();
            CHECK_EQUAL(static_cast<int>(kVRDeviceSplit), recreatedType);

            // Without the project's support the device is kept, with a warning.
            recreatedType = -1;
            supported.settings->virtualRealitySupported = false;
            ExpectLogMessageTriggeredByTest(LogType_Warning, "Virtual Reality is not supported in this project. Enable "
                                                             "Virtual Reality Supported in Player Settings.");
            // RequestVRDevice refuses before reaching the hook, so recreatedType keeps the -1 set
            // above.
            device.RequestRecreate();
            CHECK_EQUAL(-1, recreatedType);
        }
        CHECK_EQUAL(1, eyeTextureRequests);
    }

    TEST_FIXTURE(TrackedCameraFixture, HeadTracking_MovesOnlyCamerasThatRenderEyesFromTheDevice)
    {
        Camera* tracked = MakeCamera(Vector3f(0.0F, 0.0F, 1.0F), 3);
        Camera* noEyes = MakeCamera(Vector3f(5.0F, 0.0F, 0.0F), 0);
        // Has eyes to render like the tracked camera, so only the explicit matrices set on the
        // next line can exclude it.
        Camera* explicitView = MakeCamera(Vector3f(0.0F, 5.0F, 0.0F), 3);
        explicitView->SetStereoViewMatrices(Matrix4x4f::identity, Matrix4x4f::identity);

        // The device takes ownership and deletes the input in its destructor, so the test does
        // not. The pointer stays usable as long as device lives.
        ScriptedInput* input = NORVO_NEW(ScriptedInput, kMemVR)();
        CountingDevice device(input);
        device.UpdateInputAndCameraTransforms(7);
        CHECK_EQUAL(7u, input->lastFrame);
        // The head offset of 0.1 is added to the camera's own position, (0, 0, 1); the two skipped
        // cameras keep theirs.
        CHECK(CompareApproximately(Vector3f(0.0F, 0.1F, 1.0F), TransformOf(tracked)->GetLocalPosition()));
        CHECK(CompareApproximately(Vector3f(5.0F, 0.0F, 0.0F), TransformOf(noEyes)->GetLocalPosition()));
        CHECK(CompareApproximately(Vector3f(0.0F, 5.0F, 0.0F), TransformOf(explicitView)->GetLocalPosition()));

        // A second frame still adds the head to the recorded pose, not to the moved one.
        device.UpdateInputAndCameraTransforms(8);
        CHECK(CompareApproximately(Vector3f(0.0F, 0.1F, 1.0F), TransformOf(tracked)->GetLocalPosition()));
    }

    TEST_FIXTURE(TrackedCameraFixture, Disabling_RestoresTrackedCameras)
    {
        ScopedVRSupported supported(true);
        Camera* tracked = MakeCamera(Vector3f(0.0F, 0.0F, 1.0F), 3);
        ScriptedInput* input = NORVO_NEW(ScriptedInput, kMemVR)();
        CountingDevice device(input);
        device.UpdateInputAndCameraTransforms(1);
        CHECK(CompareApproximately(Vector3f(0.0F, 0.1F, 1.0F), TransformOf(tracked)->GetLocalPosition()));
        // Runs OnEnabledUpdated, which resets the recorded reference transforms and so takes the
        // head offset out again.
        device.SetEnabled(false);
        CHECK(CompareApproximately(Vector3f(0.0F, 0.0F, 1.0F), TransformOf(tracked)->GetLocalPosition()));
        // Disabled, the device no longer drives anything.
        device.UpdateInputAndCameraTransforms(2);
        CHECK(CompareApproximately(Vector3f(0.0F, 0.0F, 1.0F), TransformOf(tracked)->GetLocalPosition()));
    }

    // VRDevice itself answers enabled, present and forced to run in background, so these checks
    // hold only if the null device answers differently.
    TEST(NullDevice_AnswersDisabled)
    {
        VRDevice* device = CreateNullVRDevice();
        REQUIRE CHECK(device != nullptr);
        CHECK_EQUAL(static_cast<int>(kVRDeviceNone), static_cast<int>(device->GetDeviceType()));
        CHECK_EQUAL(std::string("none"), device->GetDeviceName());
        CHECK_EQUAL(std::string(""), device->GetDeviceModel());
        CHECK(!device->GetEnabled());
        CHECK(!device->GetDevicePresent());
        CHECK(!device->GetActive());
        CHECK(!device->GetForceRunInbackground());
        CHECK(!device->GetShowVRSplashScreen());
        CHECK(!device->GetDisableVSync());
        Matrix4x4f view, projection;
        CHECK(!device->GetCullingParameters(view, projection));
        // The caller owns the device that CreateNullVRDevice returns.
        NORVO_DELETE(device, kMemVR);
    }

    TEST(DeviceNames_CoverEveryTypeAndRefuseOthers)
    {
        // 6 equals kVRDeviceTypeCount, the first index past the name table, and -1 lies below it.
        // VRDeviceType has int as its fixed underlying type, so the casts of these values are well
        // defined.
        const struct
        {
            int type;
            const char* name;
        } cases[] = {{0, "none"}, {1, "stereo"}, {2, "split"}, {3, "oculus"}, {4, "morpheus"},
                     {5, "hololens"}, {6, "unknown"}, {7, "unknown"}, {-1, "unknown"}};
        for (const auto& c : cases)
            CHECK_EQUAL(std::string(c.name), VRDevice::GetDeviceName(static_cast<VRDeviceType>(c.type)));
    }
}
