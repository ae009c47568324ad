#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/Application/PlayerLoop.h"
#include "Runtime/AssetBundles/testing/BundleArchiveWriter.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <fstream>
#include <string>

// Prefabs a game's scripts load from bundles, after the player's own
// start-up, through its frames and its scene manager: an asset joins no
// scene, so no scene counts it or destroys it with itself, while its
// instances are the active scene's objects.
namespace PlayerBundlePrefabTestsDetail
{
    using namespace startupprobe;

    // The bundle "ships": the prefab "Ship" with a mesh filter and the child
    // "Mast", stored under the path a build gives it.
    TestArchive::Bytes ShipBundle()
    {
        BundleArchiveWriter writer("ships", "CAB-ships");
        Transform& ship = writer.AddGameObject("Ship");
        writer.AddComponent(ship, MeshFilter::kClassID);
        writer.AddGameObject("Mast", &ship);
        writer.AddPrefab("assets/prefabs/ship.prefab", ship);
        return writer.Build();
    }

    // The bundle of the scene "Extra", its root "ExtraRoot", whose shared
    // assets hold the prefab "Hull".
    TestArchive::Bytes ExtraSceneBundle()
    {
        std::unique_ptr<BundleArchiveWriter> writer = BundleArchiveWriter::ForScene(
            "extra", "Extra", "Assets/Extra.scene", {"ExtraRoot"});
        writer->AddGameObject("Hull");
        return writer->Build();
    }

    void WriteBytes(const std::string& path, const TestArchive::Bytes& bytes)
    {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    struct BundlePrefabFixture
    {
        BundlePrefabFixture()
            : scripts(LoadProbeAssembly("prefabScripts")), shipsPath(folder / "ships.bundle"),
              extraPath(folder / "extra.bundle")
        {
            WriteBytes(shipsPath, ShipBundle());
            WriteBytes(extraPath, ExtraSceneBundle());
        }
        ~BundlePrefabFixture()
        {
            if (scripts != nullptr)
                Call("Close");
            PlayerLoop(true, true, nullptr);
        }

        std::string Call(const char* method, const char* text = nullptr)
        {
            return CallStatic(scripts, "PrefabProbe", "BundlePrefabs", method, text);
        }

        // The scene "Extra" from its bundle beside the game's, loaded in the
        // player's frames; whether it loaded.
        bool LoadExtraScene()
        {
            if (Call("OpenScenes", extraPath.c_str()) != "ok" || Call("LoadExtra", "Extra") != "requested")
                return false;
            for (int frame = 0; frame < 100 && Call("ExtraLoaded") != "True"; ++frame)
                PlayerLoop(true, true, nullptr);
            return Call("ExtraLoaded") == "True";
        }

        MonoImage* scripts;
        logtest::TemporaryFolder folder;
        std::string shipsPath;
        std::string extraPath;
    };
}

SUITE(PlayerBundlePrefabTests)
{
    using namespace PlayerBundlePrefabTestsDetail;

    // The prefab joins no scene and the active scene's root count stays;
    // its instance, children and components come whole into the active
    // scene, and the prefab stays out of every scene.
    TEST_FIXTURE(BundlePrefabFixture, PrefabLoadedFromABundle_IsInNoSceneAndItsInstanceIsInTheActiveOne)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("Open", shipsPath.c_str()));
        CHECK_EQUAL("Ship scene:none roots:+0", Call("LoadPrefab", "ship"));
        CHECK_EQUAL("Ship(Clone) scene:active roots:+1 children:1 mast:active meshFilter:True prefab scene:none",
                    Call("Instantiate"));
    }

    // The prefab of the scene's shared assets, read with the scene, is
    // counted by neither the scene nor the game's.
    TEST_FIXTURE(BundlePrefabFixture, PrefabReadWithASceneFromABundle_IsCountedByNoScene)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK(LoadExtraScene());
        CHECK_EQUAL("roots:1 main:+0", Call("ExtraRoots"));
    }

    // A scene from a bundle has no build index: unloaded by its Scene, it
    // goes, and only the game's scene is left.
    TEST_FIXTURE(BundlePrefabFixture, SceneFromABundle_UnloadedByItsScene_Goes)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK(LoadExtraScene());
        CHECK_EQUAL("True index:-1 left:False scenes:1", Call("UnloadExtraScene"));
        PlayerLoop(true, true, nullptr);
    }

    // A prefab loaded while the scene beside the game's is the active one
    // is not destroyed with that scene, and the bundle gives it again.
    TEST_FIXTURE(BundlePrefabFixture, PrefabLoadedWhileABundleSceneIsActive_OutlivesItsUnload)
    {
        REQUIRE CHECK(scripts != nullptr);
        REQUIRE CHECK_EQUAL("ok", Call("Open", shipsPath.c_str()));
        REQUIRE CHECK(LoadExtraScene());
        REQUIRE CHECK_EQUAL("True", Call("ActivateExtra"));
        CHECK_EQUAL("Ship scene:none roots:+0", Call("LoadPrefab", "ship"));
        CHECK_EQUAL("roots:1 main:+0", Call("ExtraRoots"));
        CHECK_EQUAL("True", Call("UnloadExtra"));
        PlayerLoop(true, true, nullptr);
        CHECK_EQUAL("Ship again:True", Call("PrefabAgain", "ship"));
    }
}
