#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Bindings/RuntimeBindingsTestSupport.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/ScriptManagerTestData.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <string>

// Roots of a scene are the scene's own objects: a prefab asset read while a
// scene is active or being loaded stays an asset, counted by no scene and
// destroyed with none.
namespace ScenePrefabRootsTestsDetail
{
    using namespace scriptmanagertest;
    using runtimebindingstest::Bool;
    using runtimebindingstest::Int;
    using runtimebindingstest::ProbeOf;
    using runtimebindingstest::Str;

    const char* const kExtraAssets = "sharedassets1.assets";
    const char* const kResourcesFile = "resources.assets";

    // The test game's scripts, up before the fixture's files and scenes and
    // down after them.
    struct GameScripts
    {
        LoadedTestGame game;
    };

    // A game of two scenes: "Main" with its root "MainRoot", and "Extra"
    // with its root "ExtraRoot" whose shared assets hold the prefab "Ship";
    // the game's Resources table lists it as "ship", and the prefab "Crate"
    // of the resources file as "crate".
    struct TwoSceneGameFixture : GameScripts, loadtest::LoadingFixture
    {
        TwoSceneGameFixture()
            : settings(*NewTestObject<BuildSettings>(false)), resources(*NewTestObject<ResourceManager>(false)),
              settingsSlot(ManagerContext::kBuildSettings, settings),
              resourcesSlot(ManagerContext::kResourceManager, resources)
        {
            settings.scenes = {"Assets/Main.scene", "Assets/Extra.scene"};
            settings.AwakeFromLoad(kAwakeLoadedFromFile);
            WriteScene("level0", "MainRoot");
            WriteScene("level1", "ExtraRoot");

            shipID = WritePrefab(kExtraAssets, "Ship", "ship");
            crateID = WritePrefab(kResourcesFile, "Crate", "crate");
        }

        // A file of one prefab, listed in the Resources table under path.
        int WritePrefab(const char* file, const char* name, const char* path)
        {
            loadtest::FileContents assets;
            Transform* prefab = assets.AddGameObject(name);
            const int instanceID = GetPersistentManager().GetInstanceIDFromPathAndFileID(
                file, assets.PathIDOf(*prefab->GetGameObjectPtr()));
            resources.GetContainer().insert(std::make_pair(NorvoStr(path), PPtr<Object>(instanceID)));
            Write(file, assets);
            return instanceID;
        }

        void WriteScene(const char* file, const char* rootName)
        {
            loadtest::FileContents scene;
            scene.AddGameObject(rootName);
            Write(file, scene);
        }

        // "<name>|<path>|<build index>|<loaded>|<root count>" as a script sees it.
        static std::string Scene(const char* name) { return ProbeOf("SceneProbe", "Find", Str(name), Bool(false)); }

        BuildSettings& settings;
        ResourceManager& resources;
        loadtest::ScopedManager settingsSlot;
        loadtest::ScopedManager resourcesSlot;
        int shipID = 0;
        int crateID = 0;
    };
}

using namespace ScenePrefabRootsTestsDetail;

SUITE(ScenePrefabRootsTests)
{
    // The additive load reads the prefab with the scene's shared assets.
    TEST_FIXTURE(TwoSceneGameFixture, PrefabReadWithAnAdditiveScene_IsCountedByNoScene)
    {
        scenes.LoadScene("Assets/Main.scene", "level0", "", NorvoGUID(), 0, RuntimeSceneManager::kLoadSceneSingle);
        CHECK_EQUAL("AsyncOperation", ProbeOf("SceneProbe", "LoadByName", Str("Extra"), Bool(true)));
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        REQUIRE CHECK(Object::IDToPointer(shipID) != nullptr);
        CHECK_EQUAL("Main|Assets/Main.scene|0|True|1", Scene("Main"));
        CHECK_EQUAL("Extra|Assets/Extra.scene|1|True|1", Scene("Extra"));
        CHECK_EQUAL("Ship", ProbeOf("SceneProbe", "ResourceName", Str("ship")));
    }

    // A prefab a script loads while the additive scene is the active one is
    // not destroyed with it, and loads again afterwards.
    TEST_FIXTURE(TwoSceneGameFixture, PrefabLoadedWhileAnAdditiveSceneIsActive_OutlivesItsUnload)
    {
        scenes.LoadScene("Assets/Main.scene", "level0", "", NorvoGUID(), 0, RuntimeSceneManager::kLoadSceneSingle);
        CHECK_EQUAL("AsyncOperation", ProbeOf("SceneProbe", "LoadByName", Str("Extra"), Bool(true)));
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        NorvoScene* extra = scenes.FindSceneByName("Extra");
        REQUIRE CHECK(extra != nullptr);
        CHECK_EQUAL("True", ProbeOf("SceneProbe", "SetActive", Int(extra->GetHandle())));
        CHECK_EQUAL("Crate", ProbeOf("SceneProbe", "ResourceName", Str("crate")));
        CHECK_EQUAL("Extra|Assets/Extra.scene|1|True|1", Scene("Extra"));

        CHECK_EQUAL("True", ProbeOf("SceneProbe", "Unload", Str("Extra"), Int(-1)));
        CHECK_EQUAL("none", Scene("Extra"));
        CHECK(Object::IDToPointer(crateID) != nullptr);
        CHECK_EQUAL("Crate", ProbeOf("SceneProbe", "ResourceName", Str("crate")));
        CHECK_EQUAL("Main|Assets/Main.scene|0|True|1", Scene("Main"));
    }
}
