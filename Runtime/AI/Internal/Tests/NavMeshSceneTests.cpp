#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/AI/Internal/NavMeshSceneDataRegistry.h"
#include "Runtime/AI/Internal/NavMeshSettings.h"
#include "Runtime/AI/Internal/Tests/NavDataTestSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <string>
#include <vector>

namespace
{
    using loadtest::FileContents;
    using navtest::NavDataFixture;

    // Asset files holding one navigation data set, and levels whose settings
    // name one (or none), each written in either byte order; the scenes go
    // through the real load and unload.
    struct NavSceneFixture : loadtest::LoadingFixture
    {
        NavSceneFixture() : manager(GetNavMeshManager())
        {
            // The last scene cannot be unloaded: this one stays active.
            NorvoScene* active = scenes.CreateScene("Assets/Active.scene");
            active->CreateLevelGameManagers();
            active->SetLoadingState(NorvoScene::kLoaded);
            scenes.SetActiveScene(*active);
            // Everything alive before the test stays through its collections.
            for (const auto& slot : *Object::ms_IDToPointer)
            {
                if (slot.second != nullptr && (slot.second->GetHideFlags() & 32) == 0)
                {
                    slot.second->SetHideFlagsObjectOnly(slot.second->GetHideFlags() | 32);
                    protectedIDs.push_back(slot.first);
                }
            }
        }

        ~NavSceneFixture() override
        {
            for (int handle : loaded)
                if (NorvoScene* scene = scenes.GetScene(handle))
                    if (scene->IsLoaded())
                        scenes.UnloadAndRemoveScene(scene);
            for (int instanceID : protectedIDs)
                if (Object* object = Object::IDToPointer(instanceID))
                    object->SetHideFlagsObjectOnly(object->GetHideFlags() & ~32);
        }

        // assetFile holds the data; null writes a level without data.
        void WriteLevel(const char* levelFile, const char* assetFile, bool bigEndian)
        {
            FileContents level;
            level.SetBigEndian(bigEndian);
            NavMeshSettings* settings = level.Add<NavMeshSettings>(NavMeshSettings::kClassID);
            if (assetFile != nullptr)
            {
                NavMeshData* stand = level.Add<NavMeshData>(NavMeshData::kClassID, "StandIn");
                level.MapToExternal(*stand, assetFile, 1);
                settings->SetNavMeshData(stand);
            }
            level.AddGameObject("Thing");
            Write(levelFile, level);
        }

        void WriteAsset(const char* assetFile, const char* name, int tileX, bool bigEndian)
        {
            FileContents asset;
            asset.SetBigEndian(bigEndian);
            NavMeshData* data = asset.Add<NavMeshData>(NavMeshData::kClassID);
            navtest::FillData(data, {navtest::GridTile(tileX, 0, 4, bigEndian)}, navtest::Params(), name);
            Write(assetFile, asset);
        }

        NorvoScene* Load(const char* levelFile, int mode = RuntimeSceneManager::kLoadSceneAdditive)
        {
            NorvoScene* scene = nullptr;
            PreloadManagerOperation* operation =
                scenes.LoadSceneAsync(NorvoStr((std::string("Assets/") + levelFile + ".scene").c_str()), levelFile, "",
                                      NorvoGUID(), -1, RuntimeSceneManager::LoadingMode(mode), false, scene);
            CHECK(RunUntilDone(*operation));
            operation->Release();
            if (scene != nullptr)
                loaded.push_back(scene->GetHandle());
            return scene;
        }

        NavMeshData* Named(const char* name) { return static_cast<NavMeshData*>(FindNamed(name, NavMeshData::kClassID)); }

        static void Collect()
        {
            logtest::LogCapture console;
            GarbageCollectSharedAssets(true);
        }

        NavMeshManager& manager;
        std::vector<int> loaded;
        std::vector<int> protectedIDs;
    };
}

SUITE(NavMeshSceneTests)
{
    TEST_FIXTURE(NavSceneFixture, AdditiveLoads_ShareOneLayer_TheLastUnloadRemovesIt)
    {
        for (bool bigEndian : {false, true})
        {
            WriteAsset("nav.assets", "Baked", 0, bigEndian);
            WriteLevel("levelA", "nav.assets", bigEndian);
            WriteLevel("levelB", "nav.assets", bigEndian);

            NorvoScene* a = Load("levelA");
            REQUIRE CHECK(a != nullptr);
            REQUIRE CHECK_EQUAL(1u, manager.GetLayerCount());
            NavMeshData* data = Named("Baked");
            REQUIRE CHECK(data != nullptr);
            CHECK_EQUAL(data->GetInstanceID(), manager.GetNavMeshDataInstanceID(0));
            // The tile was converted while read, so the mesh took it.
            CHECK(manager.GetNavMesh()->getTileRefAt(1, 0, 0) != 0);

            NorvoScene* b = Load("levelB");
            REQUIRE CHECK(b != nullptr);
            CHECK_EQUAL(1u, manager.GetLayerCount());
            CHECK_EQUAL(2u, manager.GetSceneDataRegistry().GetEntries().size());

            CHECK(scenes.UnloadAndRemoveScene(a));
            CHECK_EQUAL(1u, manager.GetLayerCount());
            CHECK(scenes.UnloadAndRemoveScene(b));
            CHECK_EQUAL(0u, manager.GetLayerCount());
            CHECK(manager.GetNavMesh() == nullptr);
            CHECK(manager.GetSceneDataRegistry().GetEntries().empty());
        }
    }

    TEST_FIXTURE(NavSceneFixture, SceneWithoutData_ChangesNothing)
    {
        for (bool bigEndian : {false, true})
        {
            WriteLevel("levelEmpty", nullptr, bigEndian);
            NorvoScene* scene = Load("levelEmpty");
            REQUIRE CHECK(scene != nullptr);
            CHECK_EQUAL(0u, manager.GetLayerCount());
            CHECK(manager.GetSceneDataRegistry().GetEntries().empty());
            CHECK(scenes.UnloadAndRemoveScene(scene));
        }
    }

    TEST_FIXTURE(NavSceneFixture, Collection_KeepsLayeredAssetsAndCollectsAnAssetOfAnUnloadedScene)
    {
        WriteAsset("kept.assets", "Kept", 0, false);
        WriteAsset("dropped.assets", "Dropped", 1, true);
        WriteLevel("levelKept", "kept.assets", false);
        WriteLevel("levelDropped", "dropped.assets", true);
        NorvoScene* kept = Load("levelKept");
        NorvoScene* dropped = Load("levelDropped");
        REQUIRE CHECK(kept != nullptr && dropped != nullptr);
        REQUIRE CHECK_EQUAL(2u, manager.GetLayerCount());
        const int keptID = Named("Kept")->GetInstanceID();
        const int droppedID = Named("Dropped")->GetInstanceID();

        // Nothing in the scenes refers to the data any more: only the
        // layers keep it.
        for (NorvoScene* scene : {kept, dropped})
        {
            NavMeshSettings* settings =
                static_cast<NavMeshSettings*>(scene->GetLevelGameManager(ManagerContext::kNavMeshSettings));
            REQUIRE CHECK(settings != nullptr);
            settings->SetNavMeshData(nullptr);
        }
        Collect();
        CHECK(Object::IDToPointer(keptID) != nullptr);
        CHECK(Object::IDToPointer(droppedID) != nullptr);

        CHECK(scenes.UnloadAndRemoveScene(dropped));
        CHECK_EQUAL(1u, manager.GetLayerCount());
        Collect();
        CHECK(Object::IDToPointer(keptID) != nullptr);
        CHECK(Object::IDToPointer(droppedID) == nullptr);
        CHECK_EQUAL(1u, manager.GetLayerCount());
    }

    TEST_FIXTURE(NavSceneFixture, DestroyedData_LeavesTheManager)
    {
        WriteAsset("nav.assets", "Baked", 0, false);
        WriteLevel("levelA", "nav.assets", false);
        NorvoScene* scene = Load("levelA");
        REQUIRE CHECK(scene != nullptr);
        REQUIRE CHECK_EQUAL(1u, manager.GetLayerCount());
        DestroySingleObject(Named("Baked"));
        CHECK_EQUAL(0u, manager.GetLayerCount());
        CHECK(manager.GetSceneDataRegistry().GetEntries().empty());
    }

    TEST_FIXTURE(NavDataFixture, ShouldWriteForBuild_FollowsWhetherTheDataExists)
    {
        NavMeshSettings* settings = NewTestObject<NavMeshSettings>(true);
        CHECK(!settings->ShouldWriteForBuild());
        NavMeshData* data = MakeData({navtest::GridTile(0, 0)});
        settings->SetNavMeshData(data);
        CHECK(settings->ShouldWriteForBuild());
        // A reference whose object is gone and cannot be loaded.
        NavMeshData* gone = NewTestObject<NavMeshData>(false);
        settings->SetNavMeshData(gone);
        DestroySingleObject(gone);
        CHECK(!settings->ShouldWriteForBuild());
    }
}
