/*
 * Drives the VR module through its whole cycle: choosing a device type, publishing the device,
 * carrying out requests on the next frame, pausing on lost focus and reacting to scene loads. The
 * choice tests feed either a plain struct or a real command line, settings and preference, which a
 * scope object puts back. The other tests run in a fixture that registers a probe as the split
 * device and hand the module's frames out one by one by calling VREarlyUpdate. The module creates
 * and destroys the probe itself, so the probe reports through statics, which have to be reset
 * before each device under test is made.
 */
#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/VR/VRDevice.h"
#include "Runtime/VR/VRModule.h"
#include "Runtime/VR/VRModuleTestScope.h"

SUITE(VRModuleTests)
{
    // The order of precedence shows in the oculus rows: with stereo3D set and preference 1 the
    // project wins and gives stereo, while preference 0 lets the option through and gives oculus.
    // Names match in any case, as "sTeReO" shows.
    TEST(ChooseVRDevice_FollowsOptionSettingsAndPreference)
    {
        struct Case
        {
            // Kept apart from the text because the two differ: an option such as "warp-drive" asks
            // for no device even with vrSupported set, whereas no option at all leaves the choice
            // to the settings and gives oculus.
            bool hasOption;
            const char* option;
            bool vrSupported, stereo3D;
            int preference;
            VRDeviceType expected;
        };
        const Case cases[] = {
            {false, "", false, false, 1, kVRDeviceNone},
            {false, "", true, false, 1, kVRDeviceOculus},
            {true, "SPLIT", false, false, 1, kVRDeviceSplit},
            {true, "sTeReO", false, false, 1, kVRDeviceStereo},
            {true, "warp-drive", true, false, 1, kVRDeviceNone},
            {true, "", true, false, 1, kVRDeviceNone},
            {true, "morpheus", false, false, 1, kVRDeviceMorpheus},
            {true, "HoloLens", false, false, 1, kVRDeviceHoloLens},
            // A stereoscopic project overrides the option unless the player turned it off.
            {true, "oculus", true, true, 1, kVRDeviceStereo},
            {false, "", false, true, 1, kVRDeviceStereo},
            {true, "oculus", false, true, 0, kVRDeviceOculus},
            {false, "", true, true, 0, kVRDeviceOculus},
            {false, "", false, true, 0, kVRDeviceNone},
        };
        for (const Case& c : cases)
        {
            VRDeviceChoice choice;
            choice.hasOption = c.hasOption;
            choice.option = c.option;
            choice.vrSupported = c.vrSupported;
            choice.stereoscopic3D = c.stereo3D;
            choice.stereoPreference = c.preference;
            CHECK_EQUAL(static_cast<int>(c.expected), static_cast<int>(ChooseVRDevice(choice)));
        }
    }

    // Uses no DeviceChoiceScope, so it reads the command line of the test process itself and
    // relies on that counting as a native test run.
    TEST(DetermineWhichVRDeviceIsRequested_IsNoneDuringNativeTests)
    {
        CHECK_EQUAL(static_cast<int>(kVRDeviceNone), static_cast<int>(VRDevice::DetermineWhichVRDeviceIsRequested()));
    }

    // A command line, project settings and preferences of the test's own,
    // all put back when it ends.
    struct DeviceChoiceScope
    {
        DeviceChoiceScope() : savedArgc(GetArgc()), savedArgv(GetArgv()), settings(GetPlayerSettingsPtr())
        {
            // Moves the preferences to a domain of their own before a test writes the stereo key,
            // so the values already stored for the host are not touched.
            PlayerPrefs::SetDomainForTests("vr-module-tests");
            if (settings != nullptr)
            {
                savedSupported = settings->virtualRealitySupported;
                savedStereo = settings->m_Stereoscopic3D;
            }
        }
        // The key is deleted while the test domain is still selected; changing the domain back
        // first would delete the key from the host's preferences instead.
        ~DeviceChoiceScope()
        {
            SetupArgv(savedArgc, savedArgv);
            PlayerPrefs::DeleteKey("Screenmanager Stereo 3D");
            PlayerPrefs::SetDomainForTests("");
            // The scope can be built without player settings; a test that writes through the
            // pointer has to check it first.
            if (settings != nullptr)
            {
                settings->virtualRealitySupported = savedSupported;
                settings->m_Stereoscopic3D = savedStereo;
            }
        }
        // A copy would put the command line, the settings and the preference domain back a second
        // time, possibly in the middle of another test.
        DeviceChoiceScope(const DeviceChoiceScope&) = delete;
        DeviceChoiceScope& operator=(const DeviceChoiceScope&) = delete;

        int savedArgc;
        // Only the pointer is kept, not the strings, so the original argument array has to stay
        // alive as long as the scope.
        const char** savedArgv;
        PlayerSettings* settings;
        bool savedSupported = false;
        bool savedStereo = false;
    };

    // Covers the reading of the three sources as well as the decision, so each row sets up a real
    // command line, project settings and stored preference.
    TEST(DetermineWhichVRDeviceIsRequested_ReadsTheCommandLineTheProjectAndThePreference)
    {
        // Marks a row whose preference key is deleted rather than written. A missing key counts
        // like 1: with stereo3D set, both rows give stereo despite the oculus option.
        const int kAbsent = -1;
        struct Case
        {
            // Holds the argument array that SetupArgv is given, program name first. The table has
            // to outlive the loop body, because the pointer passed on leads straight into this
            // vector.
            std::vector<const char*> commandLine;
            bool vrSupported, stereo3D;
            int preference;
            VRDeviceType expected;
        };
        const Case cases[] = {
            {{"player"}, false, false, kAbsent, kVRDeviceNone},
            {{"player"}, true, false, kAbsent, kVRDeviceOculus},
            {{"player", "-vrmode", "SPLIT"}, false, false, kAbsent, kVRDeviceSplit},
            {{"player", "-VRMODE", "split"}, true, false, kAbsent, kVRDeviceSplit},
            {{"player", "-vrmode", "warp-drive"}, true, false, kAbsent, kVRDeviceNone},
            {{"player", "-vrmode"}, true, false, kAbsent, kVRDeviceNone},
            {{"player", "-vrmode", "morpheus"}, false, false, kAbsent, kVRDeviceMorpheus},
            // A stereoscopic project wins unless the player switched it off.
            {{"player", "-vrmode", "oculus"}, true, true, kAbsent, kVRDeviceStereo},
            {{"player", "-vrmode", "oculus"}, true, true, 1, kVRDeviceStereo},
            {{"player", "-vrmode", "oculus"}, true, true, 0, kVRDeviceOculus},
            {{"player"}, true, true, 0, kVRDeviceOculus},
            {{"player"}, false, true, 0, kVRDeviceNone},
            // A native test run never asks for a device.
            {{"player", "-runNativeTests", "-vrmode", "split"}, true, true, kAbsent, kVRDeviceNone},
        };
        DeviceChoiceScope scope;
        // Ends the test here when there are no settings, since the loop writes through the pointer
        // without a further check.
        REQUIRE CHECK(scope.settings != nullptr);
        for (const Case& test : cases)
        {
            // The row is const, so data() yields pointers that cannot be written, and the cast
            // only adapts the type to the parameter of SetupArgv.
            SetupArgv(int(test.commandLine.size()), const_cast<const char**>(test.commandLine.data()));
            scope.settings->virtualRealitySupported = test.vrSupported;
            scope.settings->m_Stereoscopic3D = test.stereo3D;
            // Both branches touch the key, so a 0 stored by one row cannot leak into a later row
            // that expects it absent.
            if (test.preference == kAbsent)
                PlayerPrefs::DeleteKey("Screenmanager Stereo 3D");
            else
                PlayerPrefs::SetInt("Screenmanager Stereo 3D", test.preference);
            const VRDeviceType chosen = VRDevice::DetermineWhichVRDeviceIsRequested();
            // The runner's own command line is back before the check, so a failure is reported
            // under the real arguments and not under the row's.
            SetupArgv(scope.savedArgc, scope.savedArgv);
            CHECK_EQUAL(static_cast<int>(test.expected), static_cast<int>(chosen));
        }
    }

    TEST(DescribeUnknownVRModeOption_NamesAMissingOrUnknownDevice)
    {
        // Both messages end in this text and are compared word for word, so a change to the device
        // list in the module's message has to be made here too.
        const char* const kDevices =
            " (the devices are none, stereo, split, oculus, morpheus, hololens): it asks for none";
        struct Case
        {
            std::vector<const char*> commandLine;
            std::string expected;
        };
        // An argument that starts with a dash is not taken as the value: "-vrmode" followed by
        // "-batchmode" gives the same message as "-vrmode" at the end of the line. Asking for
        // "none" by name is valid and gives no message.
        const Case cases[] = {
            {{"player"}, ""},
            {{"player", "-vrmode", "SPLIT"}, ""},
            {{"player", "-vrmode", "none"}, ""},
            {{"player", "-vrmode", "warp-drive"}, std::string("-vrmode 'warp-drive' names no VR device") + kDevices},
            {{"player", "-vrmode"}, std::string("-vrmode has no device name") + kDevices},
            {{"player", "-vrmode", "-batchmode"}, std::string("-vrmode has no device name") + kDevices},
        };
        DeviceChoiceScope scope;
        for (const Case& test : cases)
        {
            SetupArgv(int(test.commandLine.size()), const_cast<const char**>(test.commandLine.data()));
            const std::string described = DescribeUnknownVRModeOption();
            SetupArgv(scope.savedArgc, scope.savedArgv);
            CHECK_EQUAL(test.expected, described);
        }
    }

    // Records the calls that reach it; present and focused unless told otherwise.
    class ProbeDevice : public VRDevice
    {
    public:
        ProbeDevice() : VRDevice(nullptr) { ++s_Created; }
        // Notes how many fence waits the recorder had seen when the device died, which lets a test
        // prove that the drain came before the destruction. Without a recorder it stores -1, a
        // value no count can have.
        ~ProbeDevice() override
        {
            ++s_Destroyed;
            s_FenceWaitsBeforeDestruction = s_Gfx != nullptr ? int(s_Gfx->CountOf("WaitOnCPUFence")) : -1;
        }
        void SetStereoRenderTarget(int) override {}
        // Has to agree with the type the factory is registered for: the module compares it with
        // the requested type to decide whether a request is a change.
        VRDeviceType GetDeviceType() const override { return kVRDeviceSplit; }
        bool Initialize() override { return s_InitializeSucceeds; }
        bool GetApplicationHasVRFocus() const override { return s_Focus; }
        // Counts the attempt before answering, so refused rebuilds show up in the counter as well.
        bool RecreateEyeTextures() override
        {
            ++s_EyeTextureRebuilds;
            return s_EyeTexturesSucceed;
        }
        // Shares one log with the play mode callbacks, so a test can check the order between the
        // two kinds of call.
        void InitializeGfxResources() override { s_Log.push_back("InitializeGfx"); }
        void CleanupGfxResources() override { s_Log.push_back("CleanupGfx"); }

        // The caller takes over the device: the module destroys it on clean-up, on replacement or
        // when Initialize fails.
        static VRDevice* Create() { return NORVO_NEW_AS_ROOT(ProbeDevice, kMemVR, "VR", "Probe VR Device"); }

        // Sets a probe that initialises, has focus and accepts new eye textures. It leaves s_Gfx
        // alone, which belongs to the fixture, and a probe still alive at this point adds to
        // s_Destroyed when it goes later.
        static void Reset()
        {
            s_Created = s_Destroyed = s_EyeTextureRebuilds = s_PoseResets = 0;
            s_InitializeSucceeds = s_Focus = s_EyeTexturesSucceed = true;
            s_Log.clear();
            s_FenceWaitsBeforeDestruction = -1;
        }

        // Static because tests never hold the probe they ask for, and the counts have to be
        // readable after it is destroyed.
        static int s_Created, s_Destroyed, s_EyeTextureRebuilds, s_PoseResets, s_FenceWaitsBeforeDestruction;
        static const GfxDeviceRecording* s_Gfx;
        static bool s_InitializeSucceeds, s_Focus, s_EyeTexturesSucceed;
        static std::vector<std::string> s_Log;

    protected:
        void OnEnterPlayMode() override { s_Log.push_back("EnterPlayMode"); }
        void OnExitPlayMode() override { s_Log.push_back("ExitPlayMode"); }
        void OnInitializePoses() override { ++s_PoseResets; }
    };
    int ProbeDevice::s_Created, ProbeDevice::s_Destroyed, ProbeDevice::s_EyeTextureRebuilds, ProbeDevice::s_PoseResets,
        ProbeDevice::s_FenceWaitsBeforeDestruction;
    const GfxDeviceRecording* ProbeDevice::s_Gfx;
    // These start as false, so a probe made before the first Reset would refuse to initialise.
    bool ProbeDevice::s_InitializeSucceeds, ProbeDevice::s_Focus, ProbeDevice::s_EyeTexturesSucceed;
    std::vector<std::string> ProbeDevice::s_Log;

    // Globals rather than fixture members, because the pause hooks are plain function pointers and
    // cannot carry a pointer to the fixture.
    std::vector<int> g_PauseCalls;
    int g_PauseState = 0;

    // The module with the probe as its split device, a recording graphics
    // device and a pause state of its own; puts everything back afterwards.
    struct ModuleFixture : VRModuleTestScope
    {
        // The base class has already installed the recording graphics device, so gfx can be handed
        // to the probe here. The factory needs no undoing in this struct, since the base
        // destructor clears the factory of every type.
        ModuleFixture()
        {
            ProbeDevice::Reset();
            ProbeDevice::s_Gfx = &gfx;
            g_PauseCalls.clear();
            g_PauseState = 0;
            SetVRDeviceFactory(kVRDeviceSplit, &ProbeDevice::Create);
        }
        // Runs before the base destructor, whose CleanupVRModule destroys a probe that is still
        // published. That probe finds no recorder and stores -1, and no pointer to gfx is left
        // once gfx is gone.
        ~ModuleFixture() { ProbeDevice::s_Gfx = nullptr; }

        static VRPlayerPauseHooks RecordingPause()
        {
            VRPlayerPauseHooks hooks;
            // Stores the state besides recording it, so getPause afterwards answers with what the
            // module itself has set, as a real player would.
            hooks.setPause = [](int state) { g_PauseCalls.push_back(state); g_PauseState = state; };
            hooks.getPause = [] { return g_PauseState; };
            return hooks;
        }
        // Replaces the empty hooks that the base scope installed, and is taken off before them
        // because members of the derived struct are destroyed first.
        ScopedHook<VRPlayerPauseHooks> recordingPause{gVRPlayerPauseHooks, RecordingPause()};
    };

    TEST_FIXTURE(ModuleFixture, CreateVRModule_PublishesTheDeviceAndHooksTheFrame)
    {
        CreateVRModule(kVRDeviceSplit);
        REQUIRE CHECK(GetIVRDevice() != nullptr);
        CHECK_EQUAL(static_cast<int>(kVRDeviceSplit), static_cast<int>(GetIVRDevice()->GetDeviceType()));
        CHECK(gPlayerLoopCallbacks.VRFixedUpdate != nullptr);
        CHECK(gPlayerLoopCallbacks.VRBeginFrame != nullptr);
        CHECK(gPlayerLoopCallbacks.VRUpdate != nullptr);
        CHECK(gPlayerLoopCallbacks.VREndFrame != nullptr);

        // Called here to look at the result; the scope's destructor calls it again, so a clean-up
        // without a device has to work too.
        CleanupVRModule();
        CHECK(GetIVRDevice() == nullptr);
        CHECK_EQUAL(1, ProbeDevice::s_Destroyed);
        CHECK(gPlayerLoopCallbacks.VRBeginFrame == nullptr);
        CHECK(gPlayerLoopCallbacks.VREndFrame == nullptr);
    }

    TEST_FIXTURE(ModuleFixture, CreateVRModule_SaysOnTheConsoleWhichDeviceItMade)
    {
        logtest::LogCapture console;
        CreateVRModule(kVRDeviceSplit);
        const std::vector<logtest::CapturedLine> lines = console.Lines();
        REQUIRE CHECK_EQUAL(1u, lines.size());
        CHECK_EQUAL("[VRDevice] Successfully created device split.\n", lines[0].text);
        // The null device is not initialised, so nothing is said for it.
        CreateVRModule(kVRDeviceNone);
        // The count stays at one, so neither the null device nor the replacement of the split
        // device has written a line.
        CHECK_EQUAL(1u, console.Lines().size());
    }

    TEST_FIXTURE(ModuleFixture, CreateVRModule_TypesWithoutADevicePublishTheNullDevice)
    {
        // Oculus belongs here because only split has a factory in this fixture: a type that can be
        // chosen still needs one to get a device. The casts 9 and -3 have to end at the null
        // device too, instead of being used to look up a factory.
        const VRDeviceType types[] = {kVRDeviceNone, kVRDeviceMorpheus, kVRDeviceHoloLens, kVRDeviceOculus,
                                      static_cast<VRDeviceType>(9), static_cast<VRDeviceType>(-3)};
        for (VRDeviceType type : types)
        {
            // Emptied before each row, so a slot that is filled afterwards can only have been
            // filled by this call.
            gPlayerLoopCallbacks.VRBeginFrame = nullptr;
            CreateVRModule(type);
            REQUIRE CHECK(GetIVRDevice() != nullptr);
            CHECK_EQUAL(static_cast<int>(kVRDeviceNone), static_cast<int>(GetIVRDevice()->GetDeviceType()));
            CHECK(!GetIVRDevice()->GetActive());
            CHECK(gPlayerLoopCallbacks.VRBeginFrame == nullptr);
        }
    }

    TEST_FIXTURE(ModuleFixture, CreateVRModule_FailedInitialisationFallsBackToTheNullDevice)
    {
        ProbeDevice::s_InitializeSucceeds = false;
        // Has to be announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "[VRDevice] Initialization of device split failed.");
        CreateVRModule(kVRDeviceSplit);
        REQUIRE CHECK(GetIVRDevice() != nullptr);
        CHECK_EQUAL(static_cast<int>(kVRDeviceNone), static_cast<int>(GetIVRDevice()->GetDeviceType()));
        // The probe that failed is destroyed and not kept beside the null device that takes its
        // place.
        CHECK_EQUAL(1, ProbeDevice::s_Destroyed);
        CHECK(gPlayerLoopCallbacks.VRBeginFrame == nullptr);
    }

    TEST_FIXTURE(ModuleFixture, DeviceRequests_LastOneWinsAndRecreationWaitsForTheNextFrame)
    {
        CreateVRModule(kVRDeviceNone);
        VRDevice::RequestVRDevice(kVRDeviceStereo, false);
        VRDevice::RequestVRDevice(kVRDeviceSplit, false);
        // An invalid type is dropped even when forced and does not displace the pending request,
        // so split stays the last valid one.
        VRDevice::RequestVRDevice(static_cast<VRDeviceType>(42), true);
        // Requests only leave a note: the null device is still published until the next early
        // update.
        CHECK_EQUAL(static_cast<int>(kVRDeviceNone), static_cast<int>(GetIVRDevice()->GetDeviceType()));
        VREarlyUpdate();
        CHECK_EQUAL(static_cast<int>(kVRDeviceSplit), static_cast<int>(GetIVRDevice()->GetDeviceType()));
        CHECK_EQUAL(1, ProbeDevice::s_Created);
        // Re-creation sets up graphics resources and then enters play mode. CreateVRModule alone
        // does neither, as the empty logs in the scene load table show.
        REQUIRE CHECK_EQUAL(2u, ProbeDevice::s_Log.size());
        CHECK_EQUAL("InitializeGfx", ProbeDevice::s_Log[0]);
        CHECK_EQUAL("EnterPlayMode", ProbeDevice::s_Log[1]);
        // Nothing pending: the next frame rebuilds nothing.
        VREarlyUpdate();
        CHECK_EQUAL(1, ProbeDevice::s_Created);
        // The same type again is no change unless forced.
        VRDevice::RequestVRDevice(kVRDeviceSplit, false);
        VREarlyUpdate();
        CHECK_EQUAL(1, ProbeDevice::s_Created);
        // Taken before the forced request as a baseline: if it is 2, the old probe has to see
        // exactly 3 waits when it is destroyed.
        const size_t fenceWaits = gfx.CountOf("WaitOnCPUFence");
        VRDevice::RequestVRDevice(kVRDeviceSplit, true);
        VREarlyUpdate();
        CHECK_EQUAL(2, ProbeDevice::s_Created);
        CHECK_EQUAL(1, ProbeDevice::s_Destroyed);
        // The old device went only after the render thread was drained.
        CHECK_EQUAL(int(fenceWaits) + 1, ProbeDevice::s_FenceWaitsBeforeDestruction);
    }

    TEST_FIXTURE(ModuleFixture, DeviceRequests_WaitWhilePausedOrWithoutRenderer)
    {
        CreateVRModule(kVRDeviceNone);
        RequestRecreateVRDevice(kVRDeviceSplit);
        // Set directly and not through the hook, so it stands for a pause by the player and not
        // one the module made on lost focus.
        g_PauseState = 2;
        VREarlyUpdate();
        CHECK_EQUAL(0, ProbeDevice::s_Created);
        g_PauseState = 0;
        {
            // Replaces the recording device only inside this block; the usual renderer is back for
            // the last update.
            GfxDeviceRecording nullRenderer(kGfxRendererNull);
            ScopedGfxDeviceForTests scoped(&nullRenderer);
            VREarlyUpdate();
            CHECK_EQUAL(0, ProbeDevice::s_Created);
        }
        VREarlyUpdate();
        // The single request from the start outlived two blocked frames, so a frame that cannot
        // rebuild keeps the request instead of dropping it.
        CHECK_EQUAL(1, ProbeDevice::s_Created);
    }

    TEST_FIXTURE(ModuleFixture, RequestVRDevice_WithoutProjectSupportIsRefused)
    {
        // Changes the live settings; the scope puts back the value it saved at its start. The
        // forced request below shows that force does not get past missing project support.
        GetPlayerSettingsPtr()->virtualRealitySupported = false;
        CreateVRModule(kVRDeviceNone);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Virtual Reality is not supported in this project.");
        VRDevice::RequestVRDevice(kVRDeviceSplit, true);
        VREarlyUpdate();
        CHECK_EQUAL(0, ProbeDevice::s_Created);
    }

    TEST_FIXTURE(ModuleFixture, FocusLoss_PausesOnceAndResumesOnce)
    {
        CreateVRModule(kVRDeviceSplit);
        VREarlyUpdate();
        // The baseline: a frame with focus on a running player makes no pause call at all.
        CHECK(g_PauseCalls.empty());
        ProbeDevice::s_Focus = false;
        VREarlyUpdate();
        VREarlyUpdate();
        ProbeDevice::s_Focus = true;
        VREarlyUpdate();
        VREarlyUpdate();
        // Two frames without focus and two with it give the calls 1, 0 and not 1, 1, 0, 0: only a
        // change of focus reaches the player.
        REQUIRE CHECK_EQUAL(2u, g_PauseCalls.size());
        CHECK_EQUAL(1, g_PauseCalls[0]);
        CHECK_EQUAL(0, g_PauseCalls[1]);
    }

    TEST_FIXTURE(ModuleFixture, EyeTextureRebuild_IsRetriedUntilTheDeviceAccepts)
    {
        CreateVRModule(kVRDeviceSplit);
        ProbeDevice::s_EyeTexturesSucceed = false;
        GetIVRDevice()->RequestRecreateEyeTextures();
        VREarlyUpdate();
        VREarlyUpdate();
        // One request, two refused attempts: the request stays pending until the device reports
        // success. The third frame succeeds and brings the count to 3, and the fourth adds
        // nothing.
        CHECK_EQUAL(2, ProbeDevice::s_EyeTextureRebuilds);
        ProbeDevice::s_EyeTexturesSucceed = true;
        VREarlyUpdate();
        VREarlyUpdate();
        CHECK_EQUAL(3, ProbeDevice::s_EyeTextureRebuilds);
    }

    TEST_FIXTURE(ModuleFixture, ModuleStart_WithoutVRLeavesOnlyTheEarlySlotAndTheNullDevice)
    {
        // Emptied first, because a slot already filled by the host would let the check below pass
        // without InitializeVRModule doing anything.
        gPlayerLoopCallbacks.VREarlyUpdate = nullptr;
        InitializeVRModule();
        CreateVRModule(VRDevice::DetermineWhichVRDeviceIsRequested());
        CHECK(gPlayerLoopCallbacks.VREarlyUpdate != nullptr);
        CHECK(gPlayerLoopCallbacks.VRFixedUpdate == nullptr);
        CHECK(gPlayerLoopCallbacks.VRBeginFrame == nullptr);
        CHECK(gPlayerLoopCallbacks.VRUpdate == nullptr);
        CHECK(gPlayerLoopCallbacks.VREndFrame == nullptr);
        REQUIRE CHECK(GetIVRDevice() != nullptr);
        CHECK_EQUAL(std::string("none"), GetIVRDevice()->GetDeviceName());
        // The device's own requests reach the module.
        GetIVRDevice()->RequestRecreate();
        VREarlyUpdate();
        CHECK_EQUAL(static_cast<int>(kVRDeviceNone), static_cast<int>(GetIVRDevice()->GetDeviceType()));
    }

    // Mode 0 resets the poses, 2 and 4 enter play mode, 3 leaves it, and the remaining modes, -1
    // included, do nothing.
    TEST_FIXTURE(ModuleFixture, SceneLoads_ResetPosesEnterOrLeavePlayModeByLoadingMode)
    {
        struct Case
        {
            int mode;
            const char* log;
            int poseResets;
        };
        const Case cases[] = {
            {0, "", 1},
            {1, "", 0},
            {2, "EnterPlayMode", 0},
            {3, "ExitPlayMode", 0},
            {4, "EnterPlayMode", 0},
            {5, "", 0},
            {-1, "", 0},
        };
        for (const Case& test : cases)
        {
            // Comes before CreateVRModule, so the counts start at zero for the row's own probe,
            // while the probe of the row before is replaced by that call.
            ProbeDevice::Reset();
            CreateVRModule(kVRDeviceSplit);
            // Asks for the type already published, so modes 2 and 4 find nothing to rebuild and
            // s_Created stays at 1.
            VRLoadSceneWithChoice(test.mode, kVRDeviceSplit);
            // Joined into one string, so an extra or repeated entry fails the comparison as well
            // as a missing one.
            std::string log;
            for (const std::string& entry : ProbeDevice::s_Log)
                log += entry;
            CHECK_EQUAL(std::string(test.log), log);
            CHECK_EQUAL(test.poseResets, ProbeDevice::s_PoseResets);
            CHECK_EQUAL(1, ProbeDevice::s_Created);
        }
    }

    TEST_FIXTURE(ModuleFixture, FirstSceneLoad_RebuildsAtOnceWhenTheChoiceChangedOrTheDeviceIsOff)
    {
        struct Case
        {
            VRDeviceType wanted;
            bool enabled;
            bool supported;
            // Includes the probe made by CreateVRModule. So 2 means a rebuild into a new probe,
            // while 1 means either that the probe was kept or that the null device, which is no
            // probe, replaced it; the published type tells these apart.
            int created;
            VRDeviceType published;
        };
        // The last two rows differ only in project support: a disabled device is rebuilt when the
        // project wants VR and left alone when it does not.
        const Case cases[] = {
            {kVRDeviceSplit, true, true, 1, kVRDeviceSplit},
            {kVRDeviceNone, true, true, 1, kVRDeviceNone},
            // A type without a device of its own gets the null device, asked again at every first scene.
            {kVRDeviceMorpheus, true, true, 1, kVRDeviceNone},
            {kVRDeviceSplit, false, true, 2, kVRDeviceSplit},
            {kVRDeviceSplit, false, false, 1, kVRDeviceSplit},
        };
        for (const Case& test : cases)
        {
            ProbeDevice::Reset();
            GetPlayerSettingsPtr()->virtualRealitySupported = test.supported;
            CreateVRModule(kVRDeviceSplit);
            // Done after the creation, because it is the state of the published device at the
            // scene load that counts.
            GetCurrentVRDevice()->SetEnabled(test.enabled);
            VRLoadSceneWithChoice(2, test.wanted);
            CHECK_EQUAL(test.created, ProbeDevice::s_Created);
            CHECK_EQUAL(static_cast<int>(test.published), static_cast<int>(GetIVRDevice()->GetDeviceType()));
        }
    }

    TEST_FIXTURE(ModuleFixture, FirstSceneLoad_AskedForATypeWithoutADevice_RebuildsTheNullDeviceEveryTime)
    {
        struct Case
        {
            VRDeviceType created, wanted;
            bool vrSupported, rebuilt;
        };
        // The comparison is with the published device, not with the type once asked for. Asking
        // for morpheus leaves a null device of type none, so wanting morpheus again differs and
        // rebuilds, while wanting none matches and does not.
        const Case cases[] = {
            {kVRDeviceMorpheus, kVRDeviceMorpheus, false, true},
            {kVRDeviceHoloLens, kVRDeviceHoloLens, false, true},
            {kVRDeviceNone, kVRDeviceMorpheus, false, true},
            {kVRDeviceMorpheus, kVRDeviceNone, false, false},
            {kVRDeviceNone, kVRDeviceNone, false, false},
            // A project that wants VR tries again whenever its device is off.
            {kVRDeviceNone, kVRDeviceNone, true, true},
        };
        for (const Case& test : cases)
        {
            GetPlayerSettingsPtr()->virtualRealitySupported = test.vrSupported;
            CreateVRModule(test.created);
            REQUIRE CHECK_EQUAL(static_cast<int>(kVRDeviceNone), static_cast<int>(GetIVRDevice()->GetDeviceType()));
            // A rebuild drains the render thread before the old device goes.
            const size_t fenceWaits = gfx.CountOf("WaitOnCPUFence");
            VRLoadSceneWithChoice(2, test.wanted);
            CHECK_EQUAL(test.rebuilt, gfx.CountOf("WaitOnCPUFence") > fenceWaits);
            CHECK_EQUAL(static_cast<int>(kVRDeviceNone), static_cast<int>(GetIVRDevice()->GetDeviceType()));
            CHECK(gPlayerLoopCallbacks.VRBeginFrame == nullptr);
        }
    }

    TEST_FIXTURE(ModuleFixture, FirstSceneLoad_DropsRequestsMadeBeforeIt)
    {
        CreateVRModule(kVRDeviceSplit);
        VRDevice::RequestVRDevice(kVRDeviceNone, false);
        GetIVRDevice()->RequestRecreateEyeTextures();
        VRLoadSceneWithChoice(2, kVRDeviceSplit);
        // This frame is the real test: a request that had only been postponed would now replace
        // the probe with the null device or rebuild its eye textures.
        VREarlyUpdate();
        CHECK_EQUAL(static_cast<int>(kVRDeviceSplit), static_cast<int>(GetIVRDevice()->GetDeviceType()));
        CHECK_EQUAL(1, ProbeDevice::s_Created);
        CHECK_EQUAL(0, ProbeDevice::s_EyeTextureRebuilds);
    }

    TEST_FIXTURE(ModuleFixture, SceneLoads_WithoutADeviceDoNothing)
    {
        CleanupVRModule();
        // Split has a factory, so a device made by mistake in one of these modes would raise
        // s_Created.
        for (int mode = 0; mode <= 5; ++mode)
            VRLoadSceneWithChoice(mode, kVRDeviceSplit);
        CHECK(GetIVRDevice() == nullptr);
        CHECK_EQUAL(0, ProbeDevice::s_Created);
    }
}
