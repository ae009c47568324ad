/*
 * Checks how start-up reads its graphics options and picks a device. Cases that change the process
 * for good, such as parsing a command line or installing a device, run in a child that prints one
 * line, which the parent finds in the output and compares. The order of attempts is checked in the
 * host process: SelectionFixture puts a recording creator into the selection environment, runs
 * InitializeGfxDevice and compares the renderers and flags it was asked for. The fixture
 * overwrites the global forced values, so it saves them first and restores them at the end of each
 * test.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <cstdio>
#include <string>
#include <vector>

SUITE(GfxDeviceSetupTests)
{
    // Runs the option parser on args in a child, so the host's command
    // line and forced values stay as they are; prints renderer, level, mode.
    std::string ParseInChild(std::vector<const char*> args)
    {
        // The program name takes slot 0 of the argument vector, so the case's options start at
        // index 1.
        args.insert(args.begin(), "norvo-player");
        const logtest::ChildResult child = logtest::RunInChildProcess([&args] {
            SetupArgv(int(args.size()), args.data());
            ParseGfxDeviceArgs();
            printf("parsed %d %d %d\n", int(g_ForcedGfxRenderer), int(g_ForcedGLLevel), g_ForcedGfxThreadingMode);
        });
        // The marker separates the result from whatever else the child logs. It is 7 characters
        // long, so the text from at + 7 up to the line's end is the result: "parsed 17 13 3" gives
        // "17 13 3".
        const size_t at = child.output.find("parsed ");
        if (child.exitCode != 0 || at == std::string::npos)
            return "child failed: " + child.output;
        return child.output.substr(at + 7, child.output.find('\n', at) - at - 7);
    }

    TEST(ParseGfxDeviceArgs_OptionsSetRendererLevelAndThreading)
    {
        struct Case { std::vector<const char*> args; const char* expected; };
        // The pairs fix which option wins. With both 32 and 45 the level is 6, -force-opengl
        // beside -force-glcore41 gives the same 0 and 5 as it does alone, st with mt gives mode 2,
        // and direct with st gives mode 0. Without options the renderer stays -1, the level 0 and
        // the mode 3.
        const Case cases[] = {
            {{}, "-1 0 3"},
            {{"-force-glcore"}, "17 13 3"},
            {{"-force-glcore33"}, "17 7 3"},
            {{"-force-glcore32", "-force-glcore45"}, "17 6 3"},
            {{"-force-glcore41", "-force-opengl"}, "0 5 3"},
            {{"-force-opengl"}, "0 5 3"},
            {{"-force-gfx-mt"}, "-1 0 1"},
            {{"-force-gfx-st", "-force-gfx-mt"}, "-1 0 2"},
            {{"-force-gfx-direct", "-force-gfx-st"}, "-1 0 0"},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, ParseInChild(c.args));
    }

    TEST(IsThreadableGfxDevice_FollowsTheRendererMask)
    {
        const int threadable[] = {0, 1, 2, 6, 8, 11, 12, 13, 14, 16, 17, 18, 20};
        // The last three lie outside the renderer range 0 to 20 and must answer false like the
        // listed renderers that cannot be threaded.
        const int direct[] = {3, 4, 5, 7, 9, 10, 15, 19, 21, -1, 1000};
        for (int renderer : threadable)
            CHECK(IsThreadableGfxDevice(GfxDeviceRenderer(renderer)));
        for (int renderer : direct)
            CHECK(!IsThreadableGfxDevice(GfxDeviceRenderer(renderer)));
    }

    // Records which renderers the selection tries with which flags and
    // answers with a device only for the renderer it is told to.
    struct SelectionFixture
    {
        struct Attempt { int renderer; unsigned flags; };
        // Static because Create is handed over as a plain function pointer and has no fixture
        // object to write to. The values therefore outlive a test, and the constructor has to
        // reset them.
        static std::vector<Attempt> attempts;
        static int succeedFor;

        static GfxDevice* Create(GfxDeviceRenderer renderer, unsigned flags)
        {
            // Recorded before the answer is decided, so failed attempts show up in the list too.
            attempts.push_back({int(renderer), flags});
            return int(renderer) == succeedFor ? new GfxDeviceRecording(renderer) : nullptr;
        }

        // The globals are saved in the initializer list, which runs before the body overwrites
        // them.
        SelectionFixture()
            : savedRenderer(g_ForcedGfxRenderer), savedLevel(g_ForcedGLLevel), savedMode(g_ForcedGfxThreadingMode),
              savedBatch(GetGraphicsBatchMode())
        {
            attempts.clear();
            // Matches no renderer, so every attempt fails unless a test names one that should
            // succeed.
            succeedFor = -100;
            g_ForcedGfxRenderer = GfxDeviceRenderer(-1);
            g_ForcedGfxThreadingMode = 3;
            SetGraphicsBatchMode(false);
            env.createClientDevice = &Create;
            // Four processors, a human and no batch run: with mode 3 this asks for a threaded
            // device. Setting all three keeps the host machine's own values out of the result.
            env.processorCount = 4;
            env.humanControlled = 1;
            env.batchRun = 0;
        }
        ~SelectionFixture()
        {
            g_ForcedGfxRenderer = savedRenderer;
            g_ForcedGLLevel = savedLevel;
            g_ForcedGfxThreadingMode = savedMode;
            SetGraphicsBatchMode(savedBatch);
        }

        // Not made current (flag 32), so the host's device stays.
        GfxDevice* Select(unsigned flags = kGfxCreateNotCurrent)
        {
            // The scope ends only after InitializeGfxDevice has returned, so the whole selection
            // sees env.
            ScopedGfxDeviceSelectionForTests scope(env);
            return InitializeGfxDevice(flags);
        }

        // Writes each attempt as renderer, colon, flags and a space, in the order made: renderer
        // 17 with flags 33 becomes "17:33 ".
        std::string Attempts() const
        {
            std::string text;
            for (const Attempt& attempt : attempts)
                text += std::to_string(attempt.renderer) + ":" + std::to_string(attempt.flags) + " ";
            return text;
        }

        GfxDeviceSelectionEnvironment env;
        GfxDeviceRenderer savedRenderer;
        GfxDeviceLevelGL savedLevel;
        int savedMode;
        bool savedBatch;
    };
    std::vector<SelectionFixture::Attempt> SelectionFixture::attempts;
    int SelectionFixture::succeedFor = -100;

    TEST_FIXTURE(SelectionFixture, InitializeGfxDevice_TriesBuildSettingsInOrderThenMetalThenOpenGL)
    {
        // 4 is not threadable, so it is asked for directly (bit 4).
        const int32_t apis[] = {17, 4, 11};
        env.graphicsAPIs = apis;
        env.graphicsAPICount = 3;
        CHECK(Select() == nullptr);
        // 33 is the caller's 32 plus 1 for threaded. Renderer 4 adds the direct bit and keeps the
        // threaded one: 32 + 4 + 1 = 37. After the list come the fallbacks 16 and 0.
        CHECK_EQUAL("17:33 4:37 11:33 16:33 0:33 ", Attempts());

        attempts.clear();
        // The pointer stays set, so this is an empty list and not a request for the build
        // settings; only the fallbacks remain.
        env.graphicsAPICount = 0;
        succeedFor = 0;
        GfxDevice* device = Select();
        CHECK_EQUAL("16:33 0:33 ", Attempts());
        // With kGfxCreateNotCurrent the new device is returned but not installed, so the test owns
        // it and deletes it.
        CHECK(device != nullptr && device != GetGfxDevicePtr());
        delete device;
    }

    TEST_FIXTURE(SelectionFixture, InitializeGfxDevice_ThreadedOnlyWithProcessorsAndAHumanUnlessForced)
    {
        const int32_t apis[] = {17};
        env.graphicsAPIs = apis;
        env.graphicsAPICount = 1;
        succeedFor = 17;
        struct Case { int processors; int human; int mode; unsigned flags; };
        // Mode 3 sets the threaded bit from two processors up, and only with a human. Mode 2
        // leaves it out even on four processors, and mode 1 sets it even on one without a human.
        // Mode 0 adds the direct bit while bit 1 still follows the processors: 37 with four, 36
        // with one.
        const Case cases[] = {
            {4, 1, 3, 33}, {2, 1, 3, 33}, {1, 1, 3, 32}, {4, 0, 3, 32},
            {4, 1, 2, 32}, {1, 0, 1, 33}, {4, 1, 0, 37}, {1, 1, 0, 36},
        };
        for (const Case& c : cases)
        {
            attempts.clear();
            env.processorCount = c.processors;
            env.humanControlled = c.human;
            g_ForcedGfxThreadingMode = c.mode;
            delete Select();
            CHECK_EQUAL(1u, attempts.size());
            // CHECK_EQUAL records a failure and goes on, so an empty list must not be indexed
            // here.
            if (!attempts.empty())
                CHECK_EQUAL(c.flags, attempts[0].flags);
        }
    }

    TEST_FIXTURE(SelectionFixture, InitializeGfxDevice_ForcedRendererComesFirstAndIsAnnounced)
    {
        const int32_t apis[] = {11};
        env.graphicsAPIs = apis;
        env.graphicsAPICount = 1;
        g_ForcedGfxRenderer = kGfxRendererOpenGLCore;
        logtest::LogCapture capture;
        CHECK(Select() == nullptr);
        // Forcing a renderer puts it in front but does not drop the rest: when 17 fails, the list
        // and the fallbacks are still tried.
        CHECK_EQUAL("17:33 11:33 16:33 0:33 ", Attempts());
        CHECK(capture.Text().find("Forcing GfxDevice: OpenGL Core\n") != std::string::npos);
    }

    TEST_FIXTURE(SelectionFixture, InitializeGfxDevice_NoForcedRendererPrintsNothing)
    {
        logtest::LogCapture capture;
        CHECK(Select() == nullptr);
        CHECK(capture.Text().find("Forcing GfxDevice") == std::string::npos);
    }

    TEST_FIXTURE(SelectionFixture, InitializeGfxDevice_BatchRunForcesTheNullDeviceDirectly)
    {
        env.batchRun = 1;
        succeedFor = 4;
        logtest::LogCapture capture;
        GfxDevice* device = Select();
        // The batch run asks for renderer 4 before anything else, and its success ends the search.
        CHECK_EQUAL("4:37 ", Attempts());
        CHECK(capture.Text().find("Forcing GfxDevice: Null\n") != std::string::npos);
        delete device;

        // A forced renderer still wins in a batch run.
        attempts.clear();
        g_ForcedGfxRenderer = kGfxRendererOpenGLCore;
        // succeedFor is still 4, so the null result also shows that the Null device was not asked
        // for this time.
        CHECK(Select() == nullptr);
        CHECK_EQUAL(0u, Attempts().find("17:"));
    }

    TEST(InitializeGfxDevice_BatchRunMakesTheNullDeviceCurrentWithTheTextureMap)
    {
        const logtest::ChildResult child = logtest::RunInChildProcess([] {
            // Starts without a device or texture map, so both can be put down to
            // InitializeGfxDevice. Flags of 0 let it install the device, which is why this runs in
            // a child.
            SetGfxDeviceForTests(nullptr);
            TextureIdMap::Cleanup();
            SetGraphicsBatchMode(true);
            GfxDevice* device = InitializeGfxDevice(0);
            printf("selected %d %d %d %d\n", device != nullptr && device == GetGfxDevicePtr(),
                   device != nullptr ? int(device->GetRenderer()) : -1, int(GetGfxThreadingMode()),
                   TextureIdMap::IsInitialized());
            DestroyGfxDevice();
        });
        CHECK_EQUAL(0, child.exitCode);
        CHECK(child.output.find("Forcing GfxDevice: Null\n") != std::string::npos);
        // The fields are: returned device is the current one, renderer 4, threading mode 0,
        // texture map initialized.
        CHECK(child.output.find("selected 1 4 0 1") != std::string::npos);
    }
    TEST(RasterizesOnEveryProcessor_OnlyLlvmpipeWithThreadsForEveryProcessor)
    {
        struct Case { const char* name; const char* threads; int processors; bool expected; };
        // The name has to begin with llvmpipe, not just contain it. A thread count covers 8
        // processors from 8 up, so "16" passes and "7" does not; "0", "lots" and "8x" are not
        // taken as a full count.
        const Case cases[] = {
            {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, 8, true},
            {"llvmpipe (LLVM 15.0.6, 256 bits)", "", 8, true},
            {"llvmpipe", "8", 8, true},
            {"llvmpipe", "16", 8, true},
            {"llvmpipe", "7", 8, false},
            {"llvmpipe", "0", 8, false},
            {"llvmpipe", "lots", 8, false},
            {"llvmpipe", "8x", 8, false},
            {"softpipe", nullptr, 8, false},
            {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", nullptr, 8, false},
            {"AMD Radeon llvmpipe-like", nullptr, 8, false},
            {"", nullptr, 8, false},
            {nullptr, nullptr, 8, false},
        };
        for (const Case& c : cases)
            CHECK_EQUAL(c.expected, RasterizesOnEveryProcessor(c.name, c.threads, c.processors));
    }

    // The whole choice in a child (the real client starts a render thread
    // and installs the real device): the real back end is a recording
    // device carrying the driver name of the case.
    const char* gFakeDeviceName = "";
    GfxDevice* CreateNamedRecordingDevice(GfxDeviceRenderer renderer, bool)
    {
        // The selection judges the driver by this name, so it has to be in place by the time the
        // device is returned.
        GetGraphicsCaps().graphicsDeviceName = gFakeDeviceName;
        return NORVO_NEW(GfxDeviceRecording, kMemGfxDevice)(renderer);
    }

    TEST(InitializeGfxDevice_AutomaticRenderThreadIsLeftOutOverARasterizerOnEveryProcessor)
    {
        struct Case { const char* name; int mode; const char* expected; };
        // Printed: the real device itself (1) or a client (0), then the threading mode.
        const Case cases[] = {
            {"llvmpipe (LLVM 15.0.6, 256 bits)", 3, "chose 1 0"},
            {"Mesa Intel(R) UHD Graphics 620", 3, "chose 0 1"},
            {"llvmpipe (LLVM 15.0.6, 256 bits)", 1, "chose 0 1"},
            {"llvmpipe (LLVM 15.0.6, 256 bits)", 2, "chose 0 2"},
        };
        for (const Case& c : cases)
        {
            const logtest::ChildResult child = logtest::RunInChildProcess([&c] {
                // An inherited value below the 4 processors set here would turn the first case
                // into a threaded one.
                unsetenv("LP_NUM_THREADS");
                gFakeDeviceName = c.name;
                g_ForcedGfxRenderer = GfxDeviceRenderer(-1);
                g_ForcedGfxThreadingMode = c.mode;
                const int32_t apis[] = {17};
                GfxDeviceSelectionEnvironment env;
                // createClientDevice stays null, so the real client is built over this creator's
                // device.
                env.createRealDevice = &CreateNamedRecordingDevice;
                env.processorCount = 4;
                env.humanControlled = 1;
                env.batchRun = 0;
                env.graphicsAPIs = apis;
                env.graphicsAPICount = 1;
                ScopedGfxDeviceSelectionForTests scope(env);
                GfxDevice* device = InitializeGfxDevice(kGfxCreateNotCurrent);
                if (device == nullptr)
                {
                    printf("no device\n");
                    return;
                }
                // The cast succeeds only when the recording device itself came back, and fails for
                // a client wrapped around it.
                printf("chose %d %d\n", dynamic_cast<GfxDeviceRecording*>(device) != nullptr, int(GetGfxThreadingMode()));
                NORVO_DELETE(device, kMemGfxDevice);
            });
            CHECK_EQUAL(0, child.exitCode);
            const size_t at = child.output.find("chose ");
            // The expected text is 9 characters long. If the marker is absent, the child's whole
            // output goes into the failure message.
            CHECK_EQUAL(c.expected, at == std::string::npos ? child.output : child.output.substr(at, 9));
        }
    }
}
