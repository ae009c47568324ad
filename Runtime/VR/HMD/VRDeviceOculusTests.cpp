/*
 * Checks the Oculus device class against stub run time libraries that log each call and let a test
 * script their answers. The fixture sends plug-in lookups to those libraries, resets the stub
 * state and turns VR support on; a test then publishes a device, starts it and compares the log
 * text with the calls it expects. Rebuild requests and pause states are recorded in file-level
 * vectors through hooks. Two tests put a threaded graphics client in front of the device, so they
 * must drain the render thread before reading the log. Scoped members put hooks, settings and
 * published devices back at the end of a test.
 */
#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <dlfcn.h>
#include <pthread.h>
#include <string>
#include <vector>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/ShaderImpl/FastPropertyName.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/Plugins.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestDataPaths.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/VR/HMD/OVRPlugin.h"
#include "Runtime/VR/HMD/VRDeviceOculus.h"
#include "Runtime/VR/HMD/VRInputOculus.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/VR/VRWindowTestFixture.h"
#include "Runtime/VR/testing/OVRPluginStub.h"

namespace
{
    // Turns a plug-in name into the path of a test library. A name outside the list, such as
    // "NoSuchRunTime", is handed back unchanged, which is how the tests get a library that cannot
    // be found.
    core::string FindRunTimeStandIns(const char* name)
    {
        // A std::string cannot be built from a null pointer, so a null name is compared as an
        // empty one and matches no entry.
        const std::string plain = name != nullptr ? name : "";
        if (plain == "OVRPlugin")
            return TestDataPaths::OVRPlugin().c_str();
        if (plain == "OVRPluginNoStatus2")
            return TestDataPaths::OVRPluginNoStatus2().c_str();
        if (plain == "OVRPluginNoStatus")
            return TestDataPaths::OVRPluginNoStatus().c_str();
        if (plain == "OVRPluginNoAdapterId")
            return TestDataPaths::OVRPluginNoAdapterId().c_str();
        return name;
    }

    // The device over one of the run time stand-ins.
    class StandInDevice : public VRDeviceOculus
    {
    public:
        // Keeps the pointer itself and not a copy of the text, so the string has to outlive the
        // device; the tests pass literals.
        explicit StandInDevice(const char* plugin = "OVRPlugin") : m_Plugin(plugin) {}
        const char* GetPluginName() const override { return m_Plugin; }
        // Reaches the protected counter, so a test can start next to the wrap point without
        // running two billion frames.
        void SetFrameIndex(unsigned frame) { m_FrameIndex = frame; }

    private:
        // Holds a library name and is separate from the base's private member of the same name,
        // which holds the entry point table.
        const char* m_Plugin;
    };

    // Device types for which a rebuild was asked, in order. It is at file level because the
    // recording lambda captures nothing; the fixture empties it before each test.
    std::vector<VRDeviceType> g_Recreations;
    // Pause states passed to the player, in order; ModuleWithStandIn empties it on construction.
    std::vector<int> g_Pauses;

    // The module with the stand-in as its head-mounted display and a pause
    // state of the test's own; everything goes back at the end.
    struct ModuleWithStandIn
    {
        // The members are initialised before this body runs, so the loop callbacks are already
        // saved and the pause recorder is in place when the module is created.
        ModuleWithStandIn() : savedLoop(gPlayerLoopCallbacks)
        {
            g_Pauses.clear();
            // The factory has to be replaced before CreateVRModule, or the module would make its
            // device with the previous one.
            SetVRDeviceFactory(kVRDeviceOculus, []() -> VRDevice* {
                return NORVO_NEW_AS_ROOT(StandInDevice, kMemVR, "VR", "OculusVRDevice");
            });
            CreateVRModule(kVRDeviceOculus);
        }
        // Undoes the constructor in reverse: the module goes first, while its factory is still
        // set. The pause hook is a member and so outlives this body, which keeps a pause sent
        // during clean-up away from the real player.
        ~ModuleWithStandIn()
        {
            CleanupVRModule();
            SetVRDeviceFactory(kVRDeviceOculus, nullptr);
            gPlayerLoopCallbacks = savedLoop;
        }
        // A copy would run the clean-up a second time on the one global module.
        ModuleWithStandIn(const ModuleWithStandIn&) = delete;
        ModuleWithStandIn& operator=(const ModuleWithStandIn&) = delete;

        // Replaces only setPause; the other hooks keep whatever a default VRPlayerPauseHooks
        // holds. It is static because it runs while the struct is still being built.
        static VRPlayerPauseHooks RecordingPause()
        {
            VRPlayerPauseHooks hooks;
            hooks.setPause = [](int state) { g_Pauses.push_back(state); };
            return hooks;
        }
        PlayerLookCallbacks savedLoop;
        ScopedHook<VRPlayerPauseHooks> recordingPause{gVRPlayerPauseHooks, RecordingPause()};
    };

    // The module as the player starts it with "-vrmode oculus": its own
    // hooks and devices, the device the command line chooses, a graphics
    // device of a real renderer (a null one holds every rebuild back); the
    // loop and the graphics device go back at the end.
    struct VRModeOculusStartUp
    {
        // The graphics device members are declared ahead of savedLoop, so the recording device is
        // already current when the module starts.
        VRModeOculusStartUp() : savedLoop(gPlayerLoopCallbacks)
        {
            InitializeVRModule();
            CreateVRModule(Choice());
        }
        // Members are destroyed after this body, so the module is cleaned up while the recording
        // graphics device is still current.
        ~VRModeOculusStartUp()
        {
            CleanupVRModule();
            gPlayerLoopCallbacks = savedLoop;
        }
        VRModeOculusStartUp(const VRModeOculusStartUp&) = delete;
        VRModeOculusStartUp& operator=(const VRModeOculusStartUp&) = delete;

        // Only while choosing: the rest of the run keeps the test runner's line.
        static VRDeviceType Choice()
        {
            const int savedArgc = GetArgc();
            const char** savedArgv = GetArgv();
            // Static storage keeps the array valid after the call, whoever may still hold its
            // address.
            static const char* commandLine[] = {"player", "-vrmode", "oculus"};
            SetupArgv(3, commandLine);
            const VRDeviceType chosen = VRDevice::DetermineWhichVRDeviceIsRequested();
            SetupArgv(savedArgc, savedArgv);
            return chosen;
        }
        // Declared before scopedGfx, which takes its address: it is built first and destroyed
        // last.
        GfxDeviceRecording gfx{kGfxRendererOpenGLCore};
        ScopedGfxDeviceForTests scopedGfx{&gfx, &gfx};
        PlayerLookCallbacks savedLoop;
    };

    // A scripted run time behind the plug-in loader, VR support on, the world
    // playing, and the device published while the test runs.
    struct OculusFixture : VRWindowFixture
    {
        // Saves the published device and the play state before changing either. The finder hook is
        // a member and is therefore active before the body, and before a test loads a plug-in.
        OculusFixture() : previousDevice(GetIVRDevice()), wasPlaying(IsWorldPlaying())
        {
            // The finder gives the plug-in loader this same path, and a process holds one instance
            // of a library per path, so what a test writes through the stub state is what the
            // device under test reads.
            library = dlopen(TestDataPaths::OVRPlugin().c_str(), RTLD_NOW);
            stub_ResetFunc reset = library != nullptr ? (stub_ResetFunc)dlsym(library, "stub_Reset") : nullptr;
            stub_StateFunc state = library != nullptr ? (stub_StateFunc)dlsym(library, "stub_State") : nullptr;
            // The state stays null if the library or either symbol is missing. The reset comes
            // first, so no test inherits values scripted by an earlier one.
            if (reset != nullptr && state != nullptr)
            {
                reset();
                stub = state();
            }
            settings = GetPlayerSettingsPtr();
            if (settings != nullptr)
            {
                savedSupported = settings->virtualRealitySupported;
                savedRunInBackground = settings->runInBackground;
                settings->virtualRealitySupported = true;
                // Cleared so that a true value seen later can only have been set by the device.
                settings->runInBackground = false;
            }
            SetIsWorldPlaying(true);
            g_Recreations.clear();
            // Starts from the hooks in force and swaps only the device entry. keepRecreate took
            // its copy beforehand and restores the set at the end.
            VRDeviceRecreateHooks recorded = gVRDeviceRecreateHooks.Get();
            recorded.device = [](VRDeviceType type) { g_Recreations.push_back(type); };
            gVRDeviceRecreateHooks.Install(recorded);
        }
        ~OculusFixture() override
        {
            SetIsWorldPlaying(wasPlaying);
            if (settings != nullptr)
            {
                settings->virtualRealitySupported = savedSupported;
                settings->runInBackground = savedRunInBackground;
            }
            SetIVRDevice(previousDevice);
            // Comes last because the stub state lives inside the library and its pointer is dead
            // once the library is unloaded.
            if (library != nullptr)
                dlclose(library);
        }

        // Published, initialised and in play mode, as the module leaves it.
        void Start(VRDeviceOculus& device)
        {
            // Published before it starts, because code on the graphics side, such as
            // EyeSurfaceDevice below, finds the device through GetIVRDevice while the eye textures
            // are being made.
            SetIVRDevice(&device);
            // REQUIRE ends the test here on failure, so a test that expects Initialize to fail has
            // to call it directly and not through Start.
            REQUIRE CHECK(device.Initialize());
            device.InitializeGfxResources();
            device.EnterPlayMode();
        }

        // Returns the calls logged since the last take and empties the log, so two takes in a row
        // give the text and then an empty string. Needs a loaded stub.
        std::string TakeLog()
        {
            const std::string log = stub->log;
            // The log is a character array, so ending it at its first byte empties it for the next
            // append.
            stub->log[0] = '\0';
            return log;
        }

        IVRDevice* previousDevice;
        bool wasPlaying;
        ScopedHook<PluginExecutableFinder> finder{gPluginExecutableFinderHook, &FindRunTimeStandIns};
        ScopedHook<VRDeviceRecreateHooks> keepRecreate{gVRDeviceRecreateHooks, gVRDeviceRecreateHooks.Get()};
        void* library = nullptr;
        // Points into the library's own memory and is not owned here.
        OVRPluginStubState* stub = nullptr;
        PlayerSettings* settings = nullptr;
        // Both saved settings are filled, and put back, only when the player settings exist.
        bool savedSupported = false;
        bool savedRunInBackground = false;
    };
}

SUITE(VRDeviceOculusTests)
{
    // Loads one complete library and several that lack an entry point, to show which gaps the
    // loader bridges and which make it refuse the table. Expected log messages are announced
    // before the call that writes them.
    TEST_FIXTURE(OculusFixture, LoadOVRPlugin_BindsEveryEntryPoint_AndPicksTheStatusEntry)
    {
        REQUIRE CHECK(stub != nullptr);
        OVRPlugin table;
        REQUIRE CHECK(LoadOVRPlugin(table, "OVRPlugin"));
        CHECK(table.usesStatus2);
        CHECK(table.ovrp_GetStatus2 != nullptr);
        CHECK(table.ovrp_Initialize != nullptr && table.ovrp_GetAdapterId != nullptr);

        OVRPlugin older;
        REQUIRE CHECK(LoadOVRPlugin(older, "OVRPluginNoStatus2"));
        CHECK(!older.usesStatus2);
        REQUIRE CHECK(older.ovrp_GetStatus != nullptr);
        // Without the two-argument entry, focus is bit 0x01 of the status.
        void* olderLibrary = dlopen(TestDataPaths::OVRPluginNoStatus2().c_str(), RTLD_NOW | RTLD_NOLOAD);
        // RTLD_NOLOAD gives a handle only for a library that is already loaded, so a handle here
        // shows that LoadOVRPlugin still has it open.
        REQUIRE CHECK(olderLibrary != nullptr);
        ((stub_ResetFunc)dlsym(olderLibrary, "stub_Reset"))();
        OVRPluginStubState* olderState = ((stub_StateFunc)dlsym(olderLibrary, "stub_State"))();
        // Drops only the reference taken just above. The loader's own reference keeps the library,
        // and with it olderState, alive for the loop.
        dlclose(olderLibrary);
        const bool focus[] = {true, false};
        for (bool hasFocus : focus)
        {
            olderState->hasVRFocus = hasFocus;
            CHECK_EQUAL(hasFocus, GetOVRStatus(older, kOVRStatusHasVRFocus));
            // Presence must stay true while focus goes on and off, which shows that one flag is
            // picked out of the status and not the whole value.
            CHECK(GetOVRStatus(older, kOVRStatusHeadsetPresent));
        }

        OVRPlugin none;
        ExpectLogMessageTriggeredByTest(LogType_Error, "VR: Oculus could not be loaded: ovrp_GetStatus.");
        CHECK(!LoadOVRPlugin(none, "OVRPluginNoStatus"));
        // With no status entry bound, the query answers false and does not call through a null
        // pointer.
        CHECK(!GetOVRStatus(none, kOVRStatusInitialized));

        // Every other entry point is still bound; the table is refused all the same.
        OVRPlugin partial;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Could not load symbol ovrp_GetAdapterId");
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "VR: Oculus could not be loaded: Failed to load symbol ovrp_GetAdapterId.");
        CHECK(!LoadOVRPlugin(partial, "OVRPluginNoAdapterId"));
        CHECK(partial.ovrp_RecenterPose != nullptr);
        CHECK(partial.ovrp_GetAdapterId == nullptr);

        OVRPlugin missing;
        // A library that is not found is refused as well, but no log message is announced for it,
        // unlike the two incomplete ones.
        CHECK(!LoadOVRPlugin(missing, "NoSuchRunTime"));
    }

    // Covers three ways to fail: no library, a library without a status entry, and a run time
    // whose pre-initialisation returns 0.
    TEST_FIXTURE(OculusFixture, Initialize_FailsWithoutTheRunTimeOrWhenItRefusesToStart)
    {
        {
            StandInDevice device("NoSuchRunTime");
            CHECK(!device.Initialize());
            CHECK(!device.GetDevicePresent());
            CHECK(!device.GetActive());
        }
        {
            StandInDevice device("OVRPluginNoStatus");
            ExpectLogMessageTriggeredByTest(LogType_Error, "VR: Oculus could not be loaded: ovrp_GetStatus.");
            CHECK(!device.Initialize());
        }
        stub->preInitializeResult = 0;
        StandInDevice device;
        CHECK(!device.Initialize());
        stub->preInitializeResult = 1;
        // The same object succeeds on the second try, so a refused start must leave nothing behind
        // that blocks a later one.
        CHECK(device.Initialize());
    }

    // Follows one play session from start to stop. Three buffers for two eyes give the 6 textures
    // expected below.
    TEST_FIXTURE(OculusFixture, EnterPlayMode_StartsTheRunTimeOnTheRenderThread_AndReadsItsFieldOfView)
    {
        stub->bufferCount = 3;
        StandInDevice device;
        Start(device);
        const std::string log = TakeLog();
        REQUIRE CHECK(log.find("Initialize(") != std::string::npos);
        CHECK(log.find("Initialize(") < log.find("SetupDistortionWindow;"));
        CHECK(device.IsInitialized());
        CHECK(device.GetActive());
        CHECK_EQUAL(6u, device.GetEyeTextures().size());
        for (RenderTexture* texture : device.GetEyeTextures())
        {
            REQUIRE CHECK(texture != nullptr);
            CHECK_EQUAL(64, texture->GetWidth());
            CHECK(texture->IsCreated());
        }
        // The stub's reset state describes a square frustum: 90 degrees up and down, and equal
        // half-angle tangents, whose ratio is 1.
        CHECK_CLOSE(90.0F, device.GetFieldOfView(), 1e-3F);
        CHECK_CLOSE(1.0F, device.GetAspect(), 1e-4F);
        // The fixture cleared this setting, so the device has turned it on for the session; the
        // check after ExitPlayMode shows it gets the project's value back.
        CHECK(settings->runInBackground);
        CHECK(device.GetDisableVSync());
        CHECK(device.GetDisableBackBufferMSAA());
        CHECK_EQUAL(std::string("Stub Headset"), device.GetDeviceModel());

        device.ExitPlayMode();
        CHECK(device.GetEyeTextures().empty());
        CHECK(!settings->runInBackground);
        CHECK(!device.IsInitialized());
    }

    // The inputs are full angles in radians. For 1.8 by 1.2 the result is 1.2 * 180 / pi = 68.7549
    // degrees, and the aspect is tan(0.9) / tan(0.6) = 1.84197, not the plain ratio 1.5.
    TEST(FieldOfViewFromFrustum_TakesTheVerticalAngle_AndRefusesDegenerateOnes)
    {
        struct Case
        {
            float fovX, fovY;
            bool accepted;
            float degrees, aspect;
        };
        // The refused rows are a zero, a negative and a NaN angle, and 3.2, which lies past pi:
        // its half, 1.6, is beyond a right angle, where the tangent turns negative.
        const Case cases[] = {
            {1.5708F, 1.5708F, true, 90.0F, 1.0F},
            {1.8F, 1.2F, true, 68.7549F, 1.84197F},
            {0.0F, 1.5708F, false, 0.0F, 0.0F},
            {1.5708F, 3.2F, false, 0.0F, 0.0F},
            {-1.0F, 1.0F, false, 0.0F, 0.0F},
            {1.0F, std::nanf(""), false, 0.0F, 0.0F},
        };
        for (const Case& test : cases)
        {
            // Starting from -1, which matches no accepted row, shows that the function really
            // writes both outputs.
            float degrees = -1.0F, aspect = -1.0F;
            CHECK_EQUAL(test.accepted, VRDeviceOculus::FieldOfViewFromFrustum(test.fovX, test.fovY, degrees, aspect));
            // Outputs of a refused frustum are not compared, so callers should not rely on what
            // they hold.
            if (!test.accepted)
                continue;
            CHECK_CLOSE(test.degrees, degrees, 1e-3F);
            CHECK_CLOSE(test.aspect, aspect, 1e-3F);
        }
    }

    // Each row spoils one value and leaves the others usable. 9 buffers and a height of 16385 are
    // one past kMaxBufferCount and kMaxEyeTextureSize, so they pin the exact limits.
    TEST_FIXTURE(OculusFixture, RunTimeValuesNoEyeTextureCanBeMadeFrom_DisableTheDevice)
    {
        struct Case
        {
            int bufferCount;
            int width, height;
            float fovY;
        };
        const Case cases[] = {
            {0, 64, 64, 1.5708F},
            {9, 64, 64, 1.5708F},
            {-1, 64, 64, 1.5708F},
            {2, 0, 64, 1.5708F},
            {2, 64, 16385, 1.5708F},
            {2, 64, 64, 0.0F},
        };
        for (const Case& test : cases)
        {
            stub->bufferCount = test.bufferCount;
            // Only the second eye's size is changed, so a check that looked at the first eye alone
            // would miss these rows.
            stub->eyeTextureSize[1].w = test.width;
            stub->eyeTextureSize[1].h = test.height;
            stub->frustum.fovY = test.fovY;
            // A refused device ends up disabled, so each row needs a new one.
            StandInDevice device;
            ExpectLogMessageTriggeredByTest(LogType_Error, "[VRDevice] Initialization of device oculus failed.");
            // Start requires Initialize to succeed, so the refusal has to come later, once the eye
            // values are read.
            Start(device);
            CHECK(!device.GetEnabled());
            CHECK(!device.GetActive());
            CHECK(device.GetEyeTextures().empty());
            CHECK(!settings->runInBackground);
        }
    }

    // Runs seven frames to get past the start, then checks the order of calls within the eighth.
    TEST_FIXTURE(OculusFixture, Frames_RotateThroughTheBuffers_AndReachTheRunTimeInOrder)
    {
        stub->bufferCount = 3;
        StandInDevice device;
        Start(device);
        device.SetShowDeviceView(false);
        for (int frame = 1; frame <= 7; ++frame)
        {
            device.BeginFrame();
            device.EndFrame();
        }
        // The counter starts at 0 and BeginFrame raises it before use, so the first frame is
        // number 1 and seven frames leave it at 7.
        CHECK_EQUAL(7u, device.GetFrameIndex());
        TakeLog();
        device.BeginFrame();
        CHECK_EQUAL(8u, device.GetFrameIndex());
        device.EndEye(0);
        device.EndEye(1);
        device.EndFrame();
        const std::string log = TakeLog();
        const size_t begin = log.find("BeginFrame(8);");
        const size_t left = log.find("EndEye(0);");
        const size_t right = log.find("EndEye(1);");
        const size_t end = log.find("EndFrame(8);");
        // A missing call gives npos, the largest size_t, which could pass an order check, so
        // presence is required first.
        REQUIRE CHECK(begin != std::string::npos && left != std::string::npos && right != std::string::npos &&
                      end != std::string::npos);
        CHECK(begin < left && left < right && right < end);
    }

    // Gives the factory lambda, which captures nothing, a way to reach the fixture's device.
    GfxDevice* g_RenderThreadDevice = nullptr;

    // Runs a whole frame through a threaded client and checks both the order of calls and the
    // thread they arrive on. In this test "device" is the fixture's graphics device and "vr" the
    // headset.
    TEST_FIXTURE(OculusFixture, OnARenderThread_TheRunTimeGetsTheFrameStepsInOrder)
    {
        // The fixture's recording device serves a client that replays on a render thread.
        g_RenderThreadDevice = &device;
        RealGfxDeviceFactory factory;
        factory.create = [](GfxDeviceRenderer, bool) { return g_RenderThreadDevice; };
        // Destroys nothing, because the fixture owns the device that the client was given.
        factory.destroy = [](GfxDevice*) {};
        GfxDeviceClient* client =
            static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererNull, 1u, factory));
        // Without a second thread the calls would run on this one and the thread checks below
        // would mean nothing.
        REQUIRE CHECK(client != nullptr && client->IsThreaded());
        {
            ScopedGfxDeviceForTests threaded(client, &device);
            StandInDevice vr;
            Start(vr);
            // True without a flush in between, so starting the device has to wait for the render
            // thread to finish initialising.
            CHECK(vr.IsInitialized());
            REQUIRE CHECK(vr.GetActive());
            vr.SetShowDeviceView(false);
            TakeLog();
            // Zeroed so that a non-zero value afterwards proves a frame call of this frame wrote
            // it.
            stub->frameCallThread = 0;
            vr.BeginFrame();
            vr.EndEye(0);
            vr.EndEye(1);
            vr.EndFrame();
            // Waits for the queued commands to be replayed; reading the log earlier would race
            // with the render thread.
            client->FinishRendering();
            CHECK_EQUAL(std::string("BeginFrame(1);EndEye(0);EndEye(1);EndFrame(1);"), TakeLog());
            CHECK(stub->frameCallThread != 0);
            CHECK(stub->frameCallThread != static_cast<unsigned long>(pthread_self()));
            // Done while the client still exists, since the shutdown has to travel through it to
            // the render thread.
            vr.CleanupGfxResources();
            client->FinishRendering();
            CHECK(!vr.IsInitialized());
        }
        // Deleted only after the inner block has destroyed the headset and put the previous
        // graphics device back, as both use the client until then.
        NORVO_DELETE(client, kMemGfxDevice);
    }

    // Stands for the GL device on the render thread: it offers every eye
    // surface it makes to the published VR device and tells it of every one
    // it destroys.
    struct EyeSurfaceDevice : GfxDeviceRecording
    {
        EyeSurfaceDevice() : GfxDeviceRecording(kGfxRendererNull) {}
        bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, RenderTextureFormat format) override
        {
            // The surface is made first, so the headset is offered one that already exists.
            const bool made = GfxDeviceRecording::CreateColorRenderSurfacePlatform(surface, format);
            // Surfaces without the eye mark never reach the headset, and nothing is offered while
            // no device is published.
            if (IVRDevice* vr = IsEye(surface) ? GetIVRDevice() : nullptr)
                vr->CreateEyeTexture(1, surface, nullptr, nullptr);
            return made;
        }
        void DestroyRenderSurfacePlatform(RenderSurfaceBase* surface) override
        {
            // Told before the surface is destroyed, because the headset still has to recognise it
            // to work out which eye and buffer it was.
            if (IVRDevice* vr = IsEye(surface) ? GetIVRDevice() : nullptr)
                vr->ReleaseEyeTexture(nullptr, surface);
            GfxDeviceRecording::DestroyRenderSurfacePlatform(surface);
        }
        // The mark a VR eye texture gives its colour surface.
        static bool IsEye(const RenderSurfaceBase* surface) { return (surface->flags & 0x400u) != 0; }
    };
    // Serves the factory lambda below in the same way as g_RenderThreadDevice above.
    EyeSurfaceDevice* g_EyeSurfaceDevice = nullptr;

    // With two buffers per eye there are four surfaces, and each must be released exactly by its
    // eye and buffer when play mode ends.
    TEST_FIXTURE(OculusFixture, OnARenderThread_EveryEyeSurfaceDestroyedIsReleasedToTheRunTime)
    {
        EyeSurfaceDevice real;
        g_EyeSurfaceDevice = &real;
        RealGfxDeviceFactory factory;
        factory.create = [](GfxDeviceRenderer, bool) -> GfxDevice* { return g_EyeSurfaceDevice; };
        factory.destroy = [](GfxDevice*) {};
        GfxDeviceClient* client =
            static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererNull, 1u, factory));
        REQUIRE CHECK(client != nullptr && client->IsThreaded());
        {
            ScopedGfxDeviceForTests threaded(client, &real);
            stub->bufferCount = 2;
            StandInDevice vr;
            Start(vr);
            REQUIRE CHECK_EQUAL(4u, vr.GetEyeTextures().size());
            const std::string made = TakeLog();
            CHECK(made.find("RecreateEyeTexture(0,0,64x64);") != std::string::npos);
            CHECK(made.find("RecreateEyeTexture(1,1,64x64);") != std::string::npos);
            vr.ExitPlayMode();
            // The surfaces are destroyed on the render thread, so the log is complete only after
            // this wait.
            client->FinishRendering();
            const std::string released = TakeLog();
            for (const char* call : {"ReleaseEyeTexture(0,0);", "ReleaseEyeTexture(0,1);", "ReleaseEyeTexture(1,0);",
                                     "ReleaseEyeTexture(1,1);"})
                CHECK(released.find(call) != std::string::npos);
            // Releases have to reach the run time while it is still running, so they come ahead of
            // the shutdown.
            CHECK(released.find("ReleaseEyeTexture(") < released.find("Shutdown;"));
        }
        NORVO_DELETE(client, kMemGfxDevice);
    }

    // Frame numbers share one 32-bit argument with the control events, whose values -1 to -4 read
    // as 0xFFFFFFFF to 0xFFFFFFFC unsigned. The counter therefore goes from 0x7FFFFFFF back to 1,
    // never setting the top bit and skipping 0.
    TEST_FIXTURE(OculusFixture, FrameNumbers_NeverReachTheControlEventValues)
    {
        StandInDevice device;
        Start(device);
        device.SetShowDeviceView(false);
        struct Case
        {
            unsigned before, after;
            const char* sent;
        };
        // The first row is the highest frame number, 2147483647, which the log shows with six
        // significant digits. In the last row adding one would overflow to 0, and 1 is still
        // expected.
        const Case cases[] = {{0x7FFFFFFEu, 0x7FFFFFFFu, "BeginFrame(2.14748e+09);"},
                              {0x7FFFFFFFu, 1u, "BeginFrame(1);"},
                              {0xFFFFFFFFu, 1u, "BeginFrame(1);"}};
        for (const Case& test : cases)
        {
            device.SetFrameIndex(test.before);
            TakeLog();
            device.BeginFrame();
            device.EndFrame();
            CHECK_EQUAL(test.after, device.GetFrameIndex());
            // A match at position 0 means the frame call is the first thing logged, with no
            // control call ahead of it.
            CHECK(TakeLog().find(test.sent) == 0);
            // Still initialised, so no frame number was taken for the shutdown event.
            CHECK(device.IsInitialized());
        }
    }

    // The buffer is the frame number modulo the buffer count: 7 % 3 = 1. The texture list holds
    // all buffers of one eye before the other's, so the left eye uses index 1 and the right 1 * 3
    // + 1 = 4.
    TEST_FIXTURE(OculusFixture, FrameSeven_RendersIntoBufferOne)
    {
        stub->bufferCount = 3;
        StandInDevice device;
        Start(device);
        Camera* camera = NewCamera("Eye");
        device.SetShowDeviceView(false);
        for (int frame = 1; frame <= 7; ++frame)
        {
            device.BeginFrame();
            // Frame seven stays open, because the render targets are chosen between its begin and
            // its end.
            if (frame < 7)
                device.EndFrame();
        }
        // SetStereoRenderTarget takes no camera and sets the target of the one named here, so this
        // call has to come first.
        device.SetActiveCameraPreRender(camera);
        device.SetStereoRenderTarget(0);
        CHECK(camera->GetTargetTexture() == PPtr<RenderTexture>(device.GetEyeTextures()[1]));
        device.SetStereoRenderTarget(1);
        CHECK(camera->GetTargetTexture() == PPtr<RenderTexture>(device.GetEyeTextures()[4]));
        // As the camera's stereo render leaves it: back on the window.
        camera->SetTargetTexture(nullptr);
        device.EndFrame();
    }

    TEST(RenderAPIType_FollowsTheRenderer)
    {
        // Pairs of renderer value and expected API type. Several renderers may share a type, and a
        // value with no match, negative or too large included, gives 0.
        const int cases[][2] = {{0, 1}, {17, 1}, {1, 3}, {2, 5}, {8, 2}, {11, 2}, {4, 0}, {-1, 0}, {99, 0}};
        for (const auto& test : cases)
            CHECK_EQUAL(test[1], GetOVRRenderAPIType(test[0]));
    }

    // A 1280 by 720 window over a square image keeps the full width and 720 / 1280 = 0.5625 of the
    // height; the offset (1 - 0.5625) / 2 = 0.21875 centres that band. A tall window swaps the
    // axes.
    TEST(MirrorScaleOffset_ShowsTheImageCentreAtTheWindowsAspect)
    {
        struct Case
        {
            float windowWidth, windowHeight, textureWidth, textureHeight;
            Vector2f scale, offset;
        };
        // The last two rows have a zero size, for which the whole image is shown instead of
        // dividing by zero.
        const Case cases[] = {
            {1280, 720, 1000, 1000, Vector2f(1.0F, 0.5625F), Vector2f(0.0F, 0.21875F)},
            {720, 1280, 1000, 1000, Vector2f(0.5625F, 1.0F), Vector2f(0.21875F, 0.0F)},
            {800, 600, 800, 600, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F)},
            {0, 720, 1000, 1000, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F)},
            {1280, 720, 1000, 0, Vector2f(1.0F, 1.0F), Vector2f(0.0F, 0.0F)},
        };
        for (const Case& test : cases)
        {
            Vector2f scale, offset;
            VRDeviceOculus::GetMirrorScaleOffset(test.windowWidth, test.windowHeight, test.textureWidth,
                                                 test.textureHeight, scale, offset);
            CHECK_CLOSE(test.scale.x, scale.x, 1e-5F);
            CHECK_CLOSE(test.scale.y, scale.y, 1e-5F);
            CHECK_CLOSE(test.offset.x, offset.x, 1e-5F);
            CHECK_CLOSE(test.offset.y, offset.y, 1e-5F);
        }
    }

    // The run time receives the scale limited to the range 0.01 to 4, so 5 is sent as 4 and 0.001
    // as 0.01.
    TEST_FIXTURE(OculusFixture, RenderScale_ReachesTheRunTimeClamped_AndRebuildsTheEyeTextures)
    {
        StandInDevice device;
        Start(device);
        struct Case
        {
            float scale;
            const char* sent;
        };
        const Case cases[] = {{5.0F, "SetFloat(13,1);SetFloat(12,4);"},
                              {0.001F, "SetFloat(13,1);SetFloat(12,0.01);"},
                              {1.5F, "SetFloat(13,1);SetFloat(12,1.5);"}};
        for (const Case& test : cases)
        {
            // Instance IDs tell a rebuilt texture from the old one, even where its size has not
            // changed.
            const int before = device.GetEyeTextures()[0]->GetInstanceID();
            TakeLog();
            device.SetRenderScale(test.scale);
            CHECK(TakeLog().find(test.sent) == 0);
            // The device reports the scale as it was set, 5 included; only the value sent to the
            // run time is limited.
            CHECK_EQUAL(test.scale, device.GetRenderScale());
            REQUIRE CHECK(!device.GetEyeTextures().empty());
            CHECK(device.GetEyeTextures()[0]->GetInstanceID() != before);
        }
    }

    // A surface is matched to an eye texture by its texture ID. Index 4 with 3 buffers per eye
    // gives eye 4 / 3 = 1 and buffer 4 % 3 = 1.
    TEST_FIXTURE(OculusFixture, EyeSurfaces_AreHandedToTheRunTimeByEyeAndBuffer)
    {
        stub->bufferCount = 3;
        stub->recreateEyeTextureResult = 1;
        StandInDevice device;
        Start(device);
        RenderSurfaceBase surface;
        surface.textureID = device.GetEyeTextures()[4]->GetTextureID();
        surface.width = 64;
        surface.height = 64;
        TakeLog();
        CHECK(device.CreateEyeTexture(7, &surface, nullptr, nullptr));
        CHECK_EQUAL(std::string("RecreateEyeTexture(1,1,64x64);"), TakeLog());
        RenderSurfaceBase stranger;
        // A surface that belongs to no eye texture is refused, as is a null one, and neither adds
        // a call to the log.
        CHECK(!device.CreateEyeTexture(8, &stranger, nullptr, nullptr));
        CHECK(!device.CreateEyeTexture(8, nullptr, nullptr, nullptr));
        device.ReleaseEyeTexture(nullptr, &surface);
        // The second release of the same surface is ignored, so the log below holds a single call.
        device.ReleaseEyeTexture(nullptr, &surface);
        CHECK_EQUAL(std::string("ReleaseEyeTexture(1,1);"), TakeLog());
    }

    // A missing headset makes the device inactive but still reports focus, so the player is not
    // paused. The device remembers the absence and asks for one rebuild when the headset returns.
    TEST_FIXTURE(OculusFixture, HeadsetUnplugged_IsInactiveWithoutPausing_AndAsksForARebuildOnceBack)
    {
        StandInDevice device;
        Start(device);
        g_Recreations.clear();
        stub->headsetPresent = 0;
        CHECK(!device.GetActive());
        CHECK(device.GetApplicationHasVRFocus());
        device.Update();
        // Nothing is asked for while the headset is away, since a rebuilt device would have no
        // display to use.
        CHECK(g_Recreations.empty());
        stub->headsetPresent = 1;
        device.Update();
        REQUIRE CHECK_EQUAL(1u, g_Recreations.size());
        CHECK_EQUAL(static_cast<int>(kVRDeviceOculus), static_cast<int>(g_Recreations[0]));
        // One more update shows that the request was cleared once made and is not repeated every
        // frame.
        device.Update();
        CHECK_EQUAL(1u, g_Recreations.size());
    }

    // A device chosen on the command line runs even where the project has VR turned off. When its
    // headset returns, the rebuild it asks for must end in a warning and leave the current device
    // in place.
    TEST_FIXTURE(OculusFixture, ProjectWithoutVRSupport_HeadsetBackAfterAVRModeStart_IsWarnedAndKeepsItsDevice)
    {
        REQUIRE CHECK(stub != nullptr && settings != nullptr);
        // Turned off before the start-up object is built, so the module sees a project without VR
        // from the beginning.
        settings->virtualRealitySupported = false;
        VRModeOculusStartUp startUp;
        REQUIRE CHECK_EQUAL(static_cast<int>(kVRDeviceOculus), static_cast<int>(GetIVRDevice()->GetDeviceType()));
        GetCurrentVRDevice()->InitializeGfxResources();
        VRLoadSceneWithChoice(2, VRModeOculusStartUp::Choice());
        REQUIRE CHECK(gPlayerLoopCallbacks.VRUpdate != nullptr);
        stub->headsetPresent = 0;
        // This update has to run while the headset is away: it is where the device notes the
        // absence that leads to the later request.
        gPlayerLoopCallbacks.VRUpdate();
        VREarlyUpdate();
        stub->headsetPresent = 1;
        // Drops the start-up calls, so a "PreInitialize;" found below could only come from a
        // rebuild.
        TakeLog();
        // Back again, the device asks to be rebuilt; the project has no VR.
        ExpectLogMessageTriggeredByTest(
            LogType_Warning,
            "Virtual Reality is not supported in this project. Enable Virtual Reality Supported in Player Settings.");
        gPlayerLoopCallbacks.VRUpdate();
        VREarlyUpdate();
        // A second early update gives a request that is carried over one more frame the chance to
        // show itself.
        VREarlyUpdate();
        const std::string runTimeCalls = TakeLog();
        CHECK(runTimeCalls.find("PreInitialize;") == std::string::npos);
        CHECK_EQUAL(static_cast<int>(kVRDeviceOculus), static_cast<int>(GetIVRDevice()->GetDeviceType()));
    }

    // The render thread only raises a flag when a start fails; the main thread acts on it and
    // writes the warning. Row one fails the initialisation itself, row two lets it pass and fails
    // the caps that follow.
    TEST_FIXTURE(OculusFixture, RenderThreadFailures_DisableTheDeviceAtTheNextEarlyUpdate)
    {
        struct Case
        {
            int initializeResult, setCapsResult;
            const char* warning;
        };
        const Case cases[] = {{0, 1, "Bad config or LibOVR not found. VR disabled."},
                              {1, 0, "Could not set Oculus caps. VR disabled."}};
        for (const Case& test : cases)
        {
            stub->initializeResult = test.initializeResult;
            stub->setCapsResult = test.setCapsResult;
            // Built anew for each row, since the device of the previous row ends up disabled.
            ModuleWithStandIn module;
            VRDevice* device = GetCurrentVRDevice();
            REQUIRE CHECK(device != nullptr && device->GetDeviceType() == kVRDeviceOculus);
            ExpectLogMessageTriggeredByTest(LogType_Warning, test.warning);
            // As the render thread runs it: through the graphics device.
            GetGfxDevice()->BeginFrameVR(static_cast<uint32_t>(VRDeviceOculus::kEventInitialize));
            // Still enabled directly after the failure, which shows that the disabling is left to
            // the early update.
            CHECK(device->GetEnabled());
            VREarlyUpdate();
            CHECK(!device->GetEnabled());
        }
    }

    // Pauses follow changes of focus and not its state: for true, false, false, true, true only
    // the second and fourth updates act, giving 1 and then 0.
    TEST_FIXTURE(OculusFixture, FocusLost_PausesThePlayerOnce_AndRegainedResumesOnce)
    {
        ModuleWithStandIn module;
        REQUIRE CHECK_EQUAL(static_cast<int>(kVRDeviceOculus), static_cast<int>(GetIVRDevice()->GetDeviceType()));
        GetCurrentVRDevice()->InitializeGfxResources();
        GetCurrentVRDevice()->EnterPlayMode();
        const bool focus[] = {true, false, false, true, true};
        for (bool hasFocus : focus)
        {
            stub->hasVRFocus = hasFocus;
            VREarlyUpdate();
        }
        REQUIRE CHECK_EQUAL(2u, g_Pauses.size());
        CHECK_EQUAL(1, g_Pauses[0]);
        CHECK_EQUAL(0, g_Pauses[1]);
        // An unplugged headset is no loss of focus: nothing pauses.
        stub->headsetPresent = 0;
        // Both flags go off together, as the missing headset has to outweigh the lost focus for
        // the count to stay at 2.
        stub->hasVRFocus = 0;
        VREarlyUpdate();
        VREarlyUpdate();
        CHECK(!GetIVRDevice()->GetActive());
        CHECK_EQUAL(2u, g_Pauses.size());
    }

    // Pausing is acted on only when the state changes. An update that runs while the player
    // reports a pause goes further: it disables the device and asks for a new one.
    TEST_FIXTURE(OculusFixture, Pauses_TakeTheDistortionWindowDownAndUp_AndAPausedUpdateDisablesUntilRebuilt)
    {
        StandInDevice device;
        Start(device);
        TakeLog();
        device.SetPause(true);
        CHECK_EQUAL(std::string("DestroyDistortionWindow;"), TakeLog());
        device.SetPause(true);
        CHECK_EQUAL(std::string(""), TakeLog());
        device.SetPause(false);
        CHECK_EQUAL(std::string("SetupDistortionWindow;"), TakeLog());

        {
            VRPlayerPauseHooks hooks;
            hooks.getPause = [] { return 2; };
            // Lives until the end of this block, so only the update inside it sees a paused
            // player.
            ScopedHook paused(gVRPlayerPauseHooks, hooks);
            g_Recreations.clear();
            device.Update();
        }
        CHECK(!device.GetEnabled());
        REQUIRE CHECK_EQUAL(1u, g_Recreations.size());
        CHECK_EQUAL(static_cast<int>(kVRDeviceOculus), static_cast<int>(g_Recreations[0]));
    }

    // The local headset hides the fixture's graphics device of the same name, which is why the
    // latter is reached through "this".
    TEST_FIXTURE(OculusFixture, FrameEnd_MirrorsTheLeftEyeIntoTheWindowOnlyWithTheDeviceView)
    {
        StandInDevice device;
        Start(device);
        const bool views[] = {true, false};
        for (bool show : views)
        {
            device.SetShowDeviceView(show);
            device.BeginFrame();
            // Cleared after BeginFrame, so only what EndFrame does is counted.
            this->device.ClearEntries();
            device.EndFrame();
            // The mirror is the only immediate draw at frame end, so one begin means it was drawn.
            // The frame is handed to the run time either way.
            CHECK_EQUAL(show ? 1u : 0u, this->device.CountOf("ImmediateBegin"));
            CHECK_EQUAL(1u, this->device.CountOf("EndFrameVR"));
        }
    }

    // Checks that the scale and offset from GetMirrorScaleOffset reach the material that draws the
    // mirror, with the live window size.
    TEST_FIXTURE(OculusFixture, FrameEnd_MirrorShowsTheLeftEyesCentreAtTheWindowsAspect)
    {
        struct Case
        {
            int windowWidth, windowHeight;
            Vector4f scaleOffset;
        };
        const Case cases[] = {
            {1280, 720, Vector4f(1.0F, 0.5625F, 0.0F, 0.21875F)},
            {720, 1280, Vector4f(0.5625F, 1.0F, 0.21875F, 0.0F)},
            {1000, 1000, Vector4f(1.0F, 1.0F, 0.0F, 0.0F)},
        };
        // Set before Start, because the eye textures are made from these sizes when play mode
        // begins.
        for (int eye = 0; eye < 2; ++eye)
            stub->eyeTextureSize[eye] = {1000, 1000};
        StandInDevice device;
        Start(device);
        REQUIRE CHECK(device.GetActive());
        Prismal::FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        for (const Case& test : cases)
        {
            // The window changes between frames without a restart, so the mirror has to read its
            // size again at each frame end.
            screen.width = test.windowWidth;
            screen.height = test.windowHeight;
            device.BeginFrame();
            device.EndFrame();
            // The mirror draws with this shared material, so the values of the last draw can still
            // be read from it after the frame.
            Norvo::Material* copy = ImageFilters::GetBlitCopyMaterial();
            REQUIRE CHECK(copy != nullptr);
            const Vector4f sent = copy->GetTextureScaleAndOffset(mainTex);
            CHECK_CLOSE(test.scaleOffset.x, sent.x, 1e-5F);
            CHECK_CLOSE(test.scaleOffset.y, sent.y, 1e-5F);
            CHECK_CLOSE(test.scaleOffset.z, sent.z, 1e-5F);
            CHECK_CLOSE(test.scaleOffset.w, sent.w, 1e-5F);
        }
    }

    // The run time's z axis points the other way, so z of a position and y of the turn change sign
    // while w is kept. The head is the mean of both eyes: x is (-0.03 + 0.03) / 2 = 0.
    TEST_FIXTURE(OculusFixture, EyePoses_AreMirroredIntoThisSpace_AndTheHeadSitsBetweenTheEyes)
    {
        OVRPlugin table;
        REQUIRE CHECK(LoadOVRPlugin(table, "OVRPlugin"));
        VRInputOculus input;
        input.Update(1);
        // With no plug-in table set, the update makes no call at all.
        CHECK_EQUAL(std::string(""), TakeLog());
        // The input is given the table's address; the table is declared first and so outlives it.
        input.SetOculusPlugin(&table);
        // A quarter turn about y for the left eye, its opposite sign for the right.
        const float h = 0.70710678F;
        // The first four numbers are the rotation as x, y, z and w, the last three the position. A
        // quaternion and its negative are the same turn, so adding the two eyes as they stand
        // would give zero.
        stub->eyePose[0] = {0.0F, h, 0.0F, h, -0.03F, 1.6F, 0.2F};
        stub->eyePose[1] = {0.0F, -h, 0.0F, -h, 0.03F, 1.6F, 0.2F};
        input.Update(3);
        CHECK_EQUAL(std::string("Update(3);"), TakeLog());
        const Vector3f left = input.GetLocalPosition(kVRNodeLeftEye);
        CHECK_CLOSE(-0.03F, left.x, 1e-6F);
        CHECK_CLOSE(1.6F, left.y, 1e-6F);
        CHECK_CLOSE(-0.2F, left.z, 1e-6F);
        const Quaternionf leftRotation = input.GetLocalRotation(kVRNodeLeftEye);
        CHECK_CLOSE(-h, leftRotation.y, 1e-6F);
        CHECK_CLOSE(h, leftRotation.w, 1e-6F);
        for (int node : {int(kVRNodeCenterEye), int(kVRNodeHead)})
        {
            const Vector3f position = input.GetLocalPosition(node);
            CHECK_CLOSE(0.0F, position.x, 1e-6F);
            CHECK_CLOSE(-0.2F, position.z, 1e-6F);
            // The same turn both ways round: the mean is that turn, not a blend to nothing.
            const Quaternionf rotation = input.GetLocalRotation(node);
            // The sign has to follow the left eye's, so the right eye's rotation is flipped to
            // agree before the mean is taken.
            CHECK_CLOSE(-h, rotation.y, 1e-5F);
            CHECK_CLOSE(h, rotation.w, 1e-5F);
        }

        // A pose the run time could not compute keeps the last good one.
        stub->eyePose[0].px = std::nanf("");
        input.Update(4);
        // One NaN coordinate is enough to keep the earlier position, so a bad reading does not
        // reach the cameras.
        CHECK_CLOSE(-0.03F, input.GetLocalPosition(kVRNodeLeftEye).x, 1e-6F);
    }
}
