#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/Graphics/ScreenManager.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// What a game's scripts see through the player's own frames, after its
// start-up: the probe's scripts build their objects from a script, the
// frames are the player's batch-mode frames.
namespace PlayerFrameScriptsTestsDetail
{
    using namespace startupprobe;

    std::string Call(MonoImage* scripts, const char* className, const char* method)
    {
        return CallStatic(scripts, "FrameProbe", className, method);
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            PlayerLoop(true, true, nullptr);
    }

    struct FrameScriptsFixture
    {
        FrameScriptsFixture() : scripts(LoadProbeAssembly("frameScripts")) {}
        ~FrameScriptsFixture()
        {
            if (scripts != nullptr)
            {
                Call(scripts, "Scenes", "Clear");
                Call(scripts, "FrameLog", "Take");
            }
        }

        MonoImage* scripts;
    };
}

SUITE(PlayerFrameScriptsTests)
{
    using namespace PlayerFrameScriptsTestsDetail;

    // A renderer its script moves is culled where it now is: it becomes
    // visible in the frame it moved into view and invisible once a frame
    // has passed without it.
    TEST_FIXTURE(FrameScriptsFixture, RendererMovedByItsScript_BecomesVisibleAndInvisibleWhereItNowIs)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("ok", Call(scripts, "Scenes", "BuildMovingRenderer"));
        RunFrames(5);
        CHECK_EQUAL("visible@2 invisible@4", Call(scripts, "FrameLog", "Take"));
    }

    // "OnRenderObject" follows the camera's render in every frame.
    TEST_FIXTURE(FrameScriptsFixture, OnRenderObject_FollowsEveryCameraRender)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("ok", Call(scripts, "Scenes", "BuildRenderObjectWatcher"));
        RunFrames(3);
        CHECK_EQUAL("renderObject:ProbeCamera@1 renderObject:ProbeCamera@2 renderObject:ProbeCamera@3",
                    Call(scripts, "FrameLog", "Take"));
    }

    // The script's Screen.currentResolution is the screen manager's.
    TEST_FIXTURE(FrameScriptsFixture, CurrentResolution_IsTheScreenManagers)
    {
        REQUIRE CHECK(scripts != nullptr);
        const ScreenManager::Resolution current = GetScreenManager().GetCurrentResolution();
        const std::string expected = std::to_string(current.width) + "x" + std::to_string(current.height) + "@" +
                                     std::to_string(current.refreshRate);
        for (int i = 0; i < 3; ++i)
            CHECK_EQUAL(expected, Call(scripts, "ScreenProbe", "CurrentResolution"));
    }
}
