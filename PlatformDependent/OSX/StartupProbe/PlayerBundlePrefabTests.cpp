#include "PlatformDependent/OSX/StartupProbe/ProbeAssemblies.h"
#include "Runtime/AssetBundles/testing/PrefabBundleWriter.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <UnitTest++/UnitTest++.h>
#include <fstream>
#include <string>

// A prefab a game's script loads from a bundle, after the player's own
// start-up and with the game's scene active: an asset, which no scene
// counts, while its instances are the active scene's objects.
namespace PlayerBundlePrefabTestsDetail
{
    using namespace startupprobe;

    // The bundle "ships": the prefab "Ship" with a mesh filter and the child
    // "Mast", stored under the path a build gives it.
    TestArchive::Bytes ShipBundle()
    {
        PrefabBundleWriter writer("ships", "CAB-ships");
        Transform& ship = writer.AddGameObject("Ship");
        writer.AddComponent(ship, MeshFilter::kClassID);
        writer.AddGameObject("Mast", &ship);
        writer.AddPrefab("assets/prefabs/ship.prefab", ship);
        return writer.Build();
    }

    struct BundlePrefabFixture
    {
        BundlePrefabFixture() : scripts(LoadProbeAssembly("prefabScripts")), path(folder / "ships.bundle")
        {
            const TestArchive::Bytes bytes = ShipBundle();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        ~BundlePrefabFixture()
        {
            if (scripts != nullptr)
                Call("Close");
        }

        std::string Call(const char* method, const char* text = nullptr)
        {
            return CallStatic(scripts, "PrefabProbe", "BundlePrefabs", method, text);
        }

        MonoImage* scripts;
        logtest::TemporaryFolder folder;
        std::string path;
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
        REQUIRE CHECK_EQUAL("ok", Call("Open", path.c_str()));
        CHECK_EQUAL("Ship scene:none roots:+0", Call("LoadPrefab", "ship"));
        CHECK_EQUAL("Ship(Clone) scene:active roots:+1 children:1 mast:active meshFilter:True prefab scene:none",
                    Call("Instantiate"));
    }
}
