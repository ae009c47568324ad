#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// A single scene load asked for by a script, through the player's frames and
// its scene manager, after its own start-up. It replaces the game's scene,
// so this suite runs after every other suite of the probe.
namespace PlayerSceneLoadTestsDetail
{
    using namespace startupprobe;

    std::string Call(MonoImage* scripts, const char* method, const char* text = nullptr)
    {
        return CallStatic(scripts, "PrefabProbe", "KeptAcrossLoads", method, text);
    }
}

SUITE(PlayerSceneLoadTests)
{
    using namespace PlayerSceneLoadTestsDetail;

    // Value 4 of the hide flags is one bit of them: what a script keeps with
    // DontDestroyOnLoad survives whatever else its flags hold (a manager that
    // hides itself from the hierarchy among them), as do the roots it made
    // with DontSave or HideAndDontSave, kept or not, each with its own flags;
    // the plain child of such a root goes, a kept root's child stays. A kept
    // object moved into the level's scene, or put under one of its objects,
    // is the level's: it goes with it. The kept manager hears the scene
    // manager's events: the game's scene unloaded, the new one active (after
    // none), then loaded, after its OnLevelWasLoaded.
    TEST(SingleLoad_KeepsWhatCarriesBit4OfTheHideFlags_WithTheirFlags)
    {
        MonoImage* scripts = LoadProbeAssembly("prefabScripts");
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("requested", Call(scripts, "LoadSingle", "Annex"));
        for (int frame = 0; frame < 100 && Call(scripts, "Loaded") != "True"; ++frame)
            PlayerLoop(true, true, nullptr);
        REQUIRE CHECK_EQUAL("True", Call(scripts, "Loaded"));
        CHECK_EQUAL("free0=gone kept0=0 free1=gone kept1=1 free2=gone kept2=2 free4=4 kept4=4 free5=5 kept5=5 "
                    "free8=gone kept8=8 free16=gone kept16=16 free32=gone kept32=32 free52=52 kept52=52 free61=61 "
                    "kept61=61 KeptManager=1 keptRoot=0 keptChild=0 hiddenRoot=61 plainChild=gone movedBack=gone "
                    "levelRoot=gone parentedBack=gone manager:1 "
                    "events:unloaded Playground,active >Annex,loaded Annex Single level1",
                    Call(scripts, "Report"));
        Call(scripts, "Close");
        PlayerLoop(true, true, nullptr);
    }
}
