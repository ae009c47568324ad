#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include <UnitTest++/UnitTest++.h>
#include <string>

// Prefabs of the game's own data a script reaches after the player's own
// start-up, through its frames and its scene manager: the annex scene of
// its build settings, whose shared assets hold a prefab, and the prefabs of
// its Resources table. An asset joins no scene, so no scene counts it or
// destroys it with itself, while its instances are the active scene's.
namespace PlayerGamePrefabTestsDetail
{
    using namespace startupprobe;

    struct GamePrefabFixture
    {
        GamePrefabFixture() : scripts(LoadProbeAssembly("prefabScripts")) {}
        ~GamePrefabFixture()
        {
            if (scripts != nullptr)
                Call("Close");
            PlayerLoop(true, true, nullptr);
        }

        std::string Call(const char* method, const char* text = nullptr)
        {
            return CallStatic(scripts, "PrefabProbe", "GamePrefabs", method, text);
        }

        // The annex loaded beside the first scene in the player's frames, asked
        // for by build index or name; whether it loaded.
        bool LoadAnnex(const char* nameOrIndex)
        {
            if (Call("LoadAnnex", nameOrIndex) != "requested")
                return false;
            for (int frame = 0; frame < 100 && Call("AnnexLoaded") != "True"; ++frame)
                PlayerLoop(true, true, nullptr);
            return Call("AnnexLoaded") == "True";
        }

        MonoImage* scripts;
    };
}

using namespace PlayerGamePrefabTestsDetail;

SUITE(PlayerGamePrefabTests)
{
    // The prefab of the annex's shared assets, read with the annex, is
    // counted by neither the annex nor the first scene, by either way of
    // asking for the annex.
    TEST_FIXTURE(GamePrefabFixture, PrefabReadWithAnAdditiveBuildScene_IsCountedByNoScene)
    {
        REQUIRE CHECK(scripts != nullptr);
        for (const char* nameOrIndex : {"1", "Annex"})
        {
            REQUIRE CHECK(LoadAnnex(nameOrIndex));
            CHECK_EQUAL("Annex index:1 roots:1 main:+0 hull:none", Call("Annex"));
            CHECK_EQUAL("True", Call("UnloadAnnex"));
            PlayerLoop(true, true, nullptr);
        }
    }

    // The annex loaded twice: unloading the second copy by its Scene
    // unloads that copy, and the first stays.
    TEST_FIXTURE(GamePrefabFixture, BuildSceneLoadedTwice_UnloadingTheSecondByItsSceneKeepsTheFirst)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK(LoadAnnex("1"));
        REQUIRE CHECK_EQUAL("requested", Call("LoadAnnexCopy"));
        for (int frame = 0; frame < 100 && Call("AnnexCopyLoaded") != "True"; ++frame)
            PlayerLoop(true, true, nullptr);
        REQUIRE CHECK_EQUAL("True", Call("AnnexCopyLoaded"));
        CHECK_EQUAL("True annexes:1 first:True copy:False", Call("UnloadAnnexCopy"));
        CHECK_EQUAL("True", Call("AnnexLoaded"));
        PlayerLoop(true, true, nullptr);
    }

    // A prefab of the Resources table is an asset; its instance is the
    // active scene's, children and all.
    TEST_FIXTURE(GamePrefabFixture, PrefabLoadedFromResources_IsInNoSceneAndItsInstanceIsInTheActiveOne)
    {
        REQUIRE CHECK(scripts != nullptr);
        CHECK_EQUAL("Crate scene:none roots:+0", Call("LoadResource", "crate"));
        CHECK_EQUAL("Crate(Clone) scene:active roots:+1 children:1 lid:active prefab scene:none", Call("Instantiate"));
    }

    // A prefab loaded while the annex is the active scene is not destroyed
    // with the annex, and the table gives it again.
    TEST_FIXTURE(GamePrefabFixture, PrefabLoadedFromResourcesWhileTheAnnexIsActive_OutlivesItsUnload)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK(LoadAnnex("Annex"));
        REQUIRE CHECK_EQUAL("True", Call("ActivateAnnex"));
        CHECK_EQUAL("Keel scene:none roots:+0", Call("LoadResource", "keel"));
        CHECK_EQUAL("Annex index:1 roots:1 main:+0 hull:none", Call("Annex"));
        CHECK_EQUAL("True", Call("UnloadAnnex"));
        PlayerLoop(true, true, nullptr);
        CHECK_EQUAL("Keel again:True", Call("PrefabAgain", "keel"));
    }
}
