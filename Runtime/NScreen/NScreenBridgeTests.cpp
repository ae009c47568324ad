#include "Runtime/NScreen/NScreenBridge.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Core/Callbacks/PlayerLoopCallbacks.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputTestFixture.h"
#include "Runtime/Input/SimulatedInputEvents.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/NScreen/NScreenSharedMem.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Argv.h"

#include <UnitTest++/UnitTest++.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
    // The host program, beside the test binary, spoken to over two pipes.
    class TestHost
    {
    public:
        explicit TestHost(int client)
        {
            char self[PATH_MAX] = {};
            const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
            std::string path = length > 0 ? std::string(self, size_t(length)) : std::string();
            path = path.substr(0, path.rfind('/') + 1) + "norvo-nscreen-testhost";
            int toHost[2], fromHost[2];
            if (pipe(toHost) != 0 || pipe(fromHost) != 0)
                return;
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_adddup2(&actions, toHost[0], 0);
            posix_spawn_file_actions_adddup2(&actions, fromHost[1], 1);
            posix_spawn_file_actions_addclose(&actions, toHost[1]);
            posix_spawn_file_actions_addclose(&actions, fromHost[0]);
            const std::string number = std::to_string(client);
            char* arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>(number.c_str()), nullptr};
            m_Started = posix_spawn(&m_Pid, path.c_str(), &actions, nullptr, arguments, environ) == 0;
            posix_spawn_file_actions_destroy(&actions);
            close(toHost[0]);
            close(fromHost[1]);
            m_In = fdopen(toHost[1], "w");
            m_Out = fdopen(fromHost[0], "r");
        }

        ~TestHost()
        {
            if (m_Started)
                Ask("quit");
            if (m_In != nullptr)
                fclose(m_In);
            if (m_Out != nullptr)
                fclose(m_Out);
            if (m_Started)
                waitpid(m_Pid, nullptr, 0);
        }

        std::string Ask(const std::string& command)
        {
            if (!m_Started || m_In == nullptr || m_Out == nullptr)
                return "no host";
            std::fprintf(m_In, "%s\n", command.c_str());
            std::fflush(m_In);
            char line[256] = {};
            if (std::fgets(line, sizeof(line), m_Out) == nullptr)
                return "no answer";
            std::string answer(line);
            while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
                answer.pop_back();
            return answer;
        }

        // After a command that ends the host: nothing more is sent to it.
        void WaitForItsEnd()
        {
            if (m_Started)
                waitpid(m_Pid, nullptr, 0);
            m_Started = false;
        }

        void Set(size_t offset, int value) { Ask("set " + std::to_string(offset) + " " + std::to_string(value)); }
        int Get(size_t offset) { return std::atoi(Ask("get " + std::to_string(offset)).c_str()); }

    private:
        pid_t m_Pid = 0;
        bool m_Started = false;
        FILE* m_In = nullptr;
        FILE* m_Out = nullptr;
    };

    // A frame buffer of one colour per row, alpha 0: the bridge must make it opaque.
    class CaptureDevice : public GfxDeviceNull
    {
    public:
        CaptureDevice() : m_Previous(GetGfxDevicePtr()) { SetGfxDeviceForTests(this); }
        ~CaptureDevice() override { SetGfxDeviceForTests(m_Previous); }

        bool IsValidState() override { return valid; }
        bool CaptureScreenshot(int, int, int width, int height, uint8_t* pixels) override
        {
            ++captures;
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                {
                    uint8_t* pixel = pixels + (size_t(row) * size_t(width) + size_t(column)) * 4;
                    pixel[0] = uint8_t(row);
                    pixel[1] = 20;
                    pixel[2] = 30;
                    pixel[3] = 0;
                }
            return true;
        }

        bool valid = true;
        int captures = 0;

    private:
        GfxDevice* m_Previous;
    };

    int s_NextClient = 0;

    struct BridgeFixture : InputTestFixture
    {
        // Numbers of this process alone, so parallel runs never share a segment.
        BridgeFixture() : client(int(getpid() % 100000) * 100 + s_NextClient++ % 100), host(client)
        {
            screen.width = 64;
            screen.height = 32;
            ResetSimulatedInputStateForTests();
            GetGUIEventManager().ClearEvents();
        }
        ~BridgeFixture() override
        {
            if (bridge != nullptr)
                DestroySingleObject(bridge);
            GetGUIEventManager().ClearEvents();
            ResetSimulatedInputStateForTests();
        }

        bool Attach(const char* create = "create")
        {
            if (host.Ask(create) != "ok")
                return false;
            host.Set(nscreen::kRequestedWidth, 64);
            host.Set(nscreen::kRequestedHeight, 32);
            host.Set(nscreen::kMouseButtonState, 2);
            bridge = CreateObjectFromCode<NScreenBridge>();
            return bridge->InitClient(client);
        }

        // The previous frame ends, then the bridge runs for this one.
        void Frame()
        {
            input->InputEndFrame();
            bridge->Update();
        }

        int client;
        TestHost host;
        RecordingScreenManager screen;
        CaptureDevice device;
        NScreenBridge* bridge = nullptr;
    };
}

SUITE(NScreenBridgeTests)
{
    TEST(WithoutTheOption_NoBridgeAndNoFrameWork)
    {
        InitializeModule_NScreen();
        CHECK(GetNScreenBridge() == nullptr);
        CHECK(gPlayerLoopCallbacks.NScreenUpdate == nullptr);
        CleanupModule_NScreen();
    }

    TEST_FIXTURE(BridgeFixture, WithTheOption_TheModuleAttaches_AndABridgeDestroyedFirstIsLeftAlone)
    {
        REQUIRE CHECK(host.Ask("create") == "ok");
        const int savedArgc = GetArgc();
        const char** savedArgv = GetArgv();
        const std::string number = std::to_string(client);
        const char* commandLine[] = {"norvo-player", "-nscreenid", number.c_str()};
        SetupArgv(3, commandLine);
        InitializeModule_NScreen();
        SetupArgv(savedArgc, savedArgv);
        NScreenBridge* made = GetNScreenBridge();
        REQUIRE CHECK(made != nullptr);
        CHECK_EQUAL(client, made->GetClientNumber());
        CHECK(gPlayerLoopCallbacks.NScreenUpdate != nullptr);
        // The engine's shutdown may destroy every object before the modules
        // are cleaned up.
        DestroySingleObject(made);
        CHECK(GetNScreenBridge() == nullptr);
        gPlayerLoopCallbacks.NScreenUpdate();
        CleanupModule_NScreen();
        CHECK(gPlayerLoopCallbacks.NScreenUpdate == nullptr);
    }

    TEST(SegmentName_IsTheClientNumberAfterTheFixedPrefix)
    {
        CHECK_EQUAL("NorvoRemoteGameNScreen12", NScreenSegmentName(12));
    }

    TEST_FIXTURE(BridgeFixture, NoHost_AttachFails_AndTheBridgeStaysInactive)
    {
        bridge = CreateObjectFromCode<NScreenBridge>();
        CHECK(!bridge->InitClient(client));
        CHECK_EQUAL(-1, bridge->GetClientNumber());
        CHECK(bridge->GetSharedMem() == nullptr);
        Frame();
        CHECK_EQUAL(0.0F, input->GetMousePosition().x);
        // Only a host makes the segment: none is left behind.
        const int left = shm_open(("/" + NScreenSegmentName(client)).c_str(), O_RDONLY, 0);
        CHECK(left < 0);
        if (left >= 0)
        {
            close(left);
            shm_unlink(("/" + NScreenSegmentName(client)).c_str());
        }
    }

    // A host that crashes with the lock held never freezes the player's
    // frame: a plain lock times out, a robust one is handed over, and either
    // way the bridge lets go of the segment.
    TEST_FIXTURE(BridgeFixture, HostEndsHoldingTheLock_TheFrameGoesOnAndTheBridgeDetaches)
    {
        struct Case
        {
            const char* create;
            const char* message;
        };
        const Case cases[] = {
            {"create", "has held the segment's lock for more than a second; the remote screen is detached"},
            {"create robust", "ended while holding the segment's lock; the remote screen is detached"},
        };
        for (const Case& c : cases)
        {
            if (bridge != nullptr)
                DestroySingleObject(bridge);
            bridge = nullptr;
            client = int(getpid() % 100000) * 100 + s_NextClient++ % 100;
            TestHost crashing(client);
            if (crashing.Ask(c.create) != "ok")
            {
                CHECK_EQUAL(c.create, "not made");
                continue;
            }
            bridge = CreateObjectFromCode<NScreenBridge>();
            REQUIRE CHECK(bridge->InitClient(client));
            CHECK_EQUAL("dying", crashing.Ask("die-holding-lock"));
            crashing.WaitForItsEnd();

            ExpectLogMessageTriggeredByTest(LogType_Error, c.message);
            Frame();
            CHECK_EQUAL(-1, bridge->GetClientNumber());
            CHECK(bridge->GetSharedMem() == nullptr);
            // Later frames touch nothing.
            Frame();
            shm_unlink(("/" + NScreenSegmentName(client)).c_str());
        }
    }

    TEST_FIXTURE(BridgeFixture, TheScreen_IsCopiedOpaque_OnlyOnceTheSizesMatch)
    {
        REQUIRE CHECK(Attach());
        CHECK_EQUAL("/" + NScreenSegmentName(client), bridge->GetSharedMem()->GetName());
        host.Set(nscreen::kRequestedWidth, 40);
        host.Set(nscreen::kRequestedHeight, 20);
        Frame();
        REQUIRE CHECK_EQUAL(1u, screen.switches.size());
        CHECK_EQUAL(40, screen.switches[0].width);
        CHECK_EQUAL(20, screen.switches[0].height);
        CHECK(!screen.switches[0].fullscreen);
        CHECK_EQUAL(0, device.captures);

        screen.width = 40;
        screen.height = 20;
        Frame();
        CHECK_EQUAL(1, device.captures);
        // Rows bottom-up, as the device reads them; every alpha 255.
        CHECK_EQUAL("0 20 30 255 opaque", host.Ask("image 800"));
        CHECK_EQUAL("19 20 30 255", host.Ask("row 40 19").substr(0, 12));

        // An invalid device leaves the image; input still runs.
        device.valid = false;
        host.Set(nscreen::kMouseX, 5);
        Frame();
        CHECK_EQUAL(1, device.captures);
        CHECK_EQUAL(5.0F, input->GetMousePosition().x);
    }

    TEST_FIXTURE(BridgeFixture, Keys_PressReleaseOrAreIgnored_AndTheCountIsCleared)
    {
        REQUIRE CHECK(Attach());
        const int a = 97, b = 98, c = 99;
        input->SetKeyState(b, true);
        host.Set(nscreen::kKeyCodes, a);
        host.Set(nscreen::kKeyCodes + 4, b);
        host.Set(nscreen::kKeyCodes + 8, c);
        host.Set(nscreen::kKeyEventTypes, 4);
        host.Set(nscreen::kKeyEventTypes + 4, 5);
        host.Set(nscreen::kKeyEventTypes + 8, 9);
        host.Set(nscreen::kKeyEventCount, 3);
        Frame();
        CHECK(input->GetKey(a));
        CHECK(!input->GetKey(b));
        CHECK(!input->GetKey(c));
        CHECK_EQUAL(0, host.Get(nscreen::kKeyEventCount));
    }

    TEST_FIXTURE(BridgeFixture, MouseButtonOne_HeldUntilTheHostReleasesIt)
    {
        REQUIRE CHECK(Attach());
        host.Set(nscreen::kMouseButton, 1);
        host.Set(nscreen::kMouseButtonState, 0);
        Frame();
        CHECK(input->GetKey(324));
        Frame();
        CHECK(input->GetKey(324));
        host.Set(nscreen::kMouseButtonState, 1);
        Frame();
        CHECK(!input->GetKey(324));
    }

    TEST_FIXTURE(BridgeFixture, MousePosition_FirstDeltaIsThePosition)
    {
        REQUIRE CHECK(Attach());
        host.Set(nscreen::kMouseX, 30);
        host.Set(nscreen::kMouseY, 10);
        Frame();
        CHECK_EQUAL(30.0F, input->GetMouseDelta().x);
        CHECK_EQUAL(10.0F, input->GetMouseDelta().y);
        host.Set(nscreen::kMouseX, 33);
        Frame();
        CHECK_EQUAL(3.0F, input->GetMouseDelta().x);
        CHECK_EQUAL(0.0F, input->GetMouseDelta().y);
        // The movement went on as GUI events: 32 - 10 from the top.
        InputEvent event;
        REQUIRE CHECK(GetGUIEventManager().PopEvent(event));
        CHECK_EQUAL(int(InputEvent::kMouseMove), event.type);
        CHECK_EQUAL(22.0F, event.mousePosition.y);
    }

    // A wheel turned over the player's own window between frames: the host's
    // delta replaces the whole of it, so a still host mouse moves nothing.
    TEST_FIXTURE(BridgeFixture, MouseDelta_FromTheHost_LeavesNoScrollOfTheWindow)
    {
        REQUIRE CHECK(Attach());
        host.Set(nscreen::kMouseX, 30);
        host.Set(nscreen::kMouseY, 10);
        Frame();
        GetGUIEventManager().ClearEvents();
        input->InputEndFrame();
        input->AddMouseScroll(0.0F, 2.0F);
        bridge->Update();
        CHECK_EQUAL(0.0F, input->GetMouseDelta().x);
        CHECK_EQUAL(0.0F, input->GetMouseDelta().y);
        CHECK_EQUAL(0.0F, input->GetMouseDelta().scrollX);
        CHECK_EQUAL(0.0F, input->GetMouseDelta().scrollY);
        InputEvent event;
        CHECK(!GetGUIEventManager().PopEvent(event));
    }

    TEST_FIXTURE(BridgeFixture, ResetInput_ClearsKeysAndTheHeader)
    {
        REQUIRE CHECK(Attach());
        input->SetKeyState(97, true);
        host.Set(nscreen::kMouseButtonState, 0);
        host.Set(nscreen::kKeyEventCount, 0);
        host.Set(nscreen::kResetInput, 1);
        Frame();
        CHECK(!input->GetKey(97));
        CHECK(!input->GetKey(323));
        CHECK_EQUAL(2, host.Get(nscreen::kMouseButtonState));
        CHECK_EQUAL(0, host.Get(nscreen::kKeyEventCount));
        CHECK_EQUAL(0, host.Get(nscreen::kResetInput));
    }

    TEST_FIXTURE(BridgeFixture, HostileHeader_IsBounded)
    {
        REQUIRE CHECK(Attach());
        // Each alone: a count past the arrays, a button past the three, a
        // key outside the input manager's codes.
        host.Set(nscreen::kKeyCodes, 97);
        host.Set(nscreen::kKeyEventTypes, 4);
        host.Set(nscreen::kKeyEventCount, 40);
        Frame();
        CHECK(!input->GetKey(97));
        CHECK_EQUAL(0, host.Get(nscreen::kKeyEventCount));

        host.Set(nscreen::kMouseButton, 7);
        host.Set(nscreen::kMouseButtonState, 0);
        Frame();
        for (int key = 323; key <= 330; ++key)
            CHECK(!input->GetKey(key));

        host.Set(nscreen::kKeyCodes, 100000);
        host.Set(nscreen::kKeyEventCount, 1);
        Frame();
        CHECK_EQUAL(0, host.Get(nscreen::kKeyEventCount));

        // More texels than the image holds: no switch, no image.
        const int capturesBefore = device.captures;
        host.Set(nscreen::kRequestedWidth, 2000);
        host.Set(nscreen::kRequestedHeight, 2000);
        Frame();
        CHECK(screen.switches.empty());
        CHECK_EQUAL(capturesBefore, device.captures);
    }

    TEST_FIXTURE(BridgeFixture, AfterShutdown_NothingIsTouched)
    {
        REQUIRE CHECK(Attach());
        bridge->Shutdown();
        host.Set(nscreen::kKeyEventCount, 1);
        host.Set(nscreen::kMouseX, 9);
        Frame();
        CHECK_EQUAL(1, host.Get(nscreen::kKeyEventCount));
        CHECK_EQUAL(0.0F, input->GetMousePosition().x);
        CHECK_EQUAL(0, device.captures);
    }
}
