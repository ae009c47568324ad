#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <algorithm>
#include <string>

namespace
{
    struct TerrainLoadFixture : loadtest::LoadingFixture
    {
        // A level holding one terrain asset with a raised sample.
        void WriteLevel(const char* file)
        {
            loadtest::FileContents level;
            TerrainData* data = level.Add<TerrainData>(TerrainData::kClassID, "LoadedTerrain");
            data->GetHeightmap().SetResolution(33);
            const float raised = 0.5f;
            data->GetHeightmap().SetHeights(3, 4, 1, 1, &raised, false);
            data->GetSplatDatabase().Init(16, 16);
            data->GetSplatDatabase().MainThreadCleanup();
            Write(file, level);
        }

        // A shared asset file holding a terrain asset, and a level whose
        // terrain draws it; the asset is reloadable from its file, as a
        // game's assets are.
        void WriteField(const char* file)
        {
            loadtest::FileContents shared;
            TerrainData* stored = shared.Add<TerrainData>(TerrainData::kClassID, "FieldData");
            stored->GetHeightmap().SetResolution(33);
            Write("sharedfield.assets", shared);

            loadtest::FileContents level;
            Transform* field = level.AddGameObject("Field");
            Terrain* terrain = level.AddComponent<Terrain>(*field, Terrain::kClassID);
            TerrainData* placeholder = level.Add<TerrainData>(TerrainData::kClassID, "Placeholder");
            level.MapToExternal(*placeholder, "sharedfield.assets", 1);
            terrain->m_TerrainData = placeholder;
            Write(file, level);
        }

        void WriteEmpty(const char* file)
        {
            loadtest::FileContents level;
            level.AddGameObject("Nothing");
            Write(file, level);
        }

        void LoadAdditive(const char* file)
        {
            NorvoScene* scene = nullptr;
            PreloadManagerOperation* operation = scenes.LoadSceneAsync(
                NorvoStr((std::string("Assets/") + file + ".scene").c_str()), file, "", NorvoGUID(), -1,
                RuntimeSceneManager::kLoadSceneAdditive, false, scene);
            CHECK(RunUntilDone(*operation));
            operation->Release();
        }
    };

    // The terrain module as the player's start-up installs it, unless the
    // host started the modules already.
    struct InstalledTerrainModule
    {
        InstalledTerrainModule() : own(GetITerrainManager() == nullptr)
        {
            if (own)
                InitializeModule_Terrain();
        }
        ~InstalledTerrainModule()
        {
            if (own)
                CleanupModule_Terrain();
        }
        bool own;
    };
}

SUITE(TerrainDataLoadTests)
{
    TEST_FIXTURE(TerrainLoadFixture, LoadedThroughTheLoadingThread_ReadsAndRegistersItsBaseMap)
    {
        WriteLevel("levelTerrain");
        NorvoScene* scene = nullptr;
        PreloadManagerOperation* operation = scenes.LoadSceneAsync(NorvoStr("Assets/levelTerrain.scene"), "levelTerrain", "",
                                                                   NorvoGUID(), -1, RuntimeSceneManager::kLoadSceneAdditive, false, scene);
        CHECK(RunUntilDone(*operation));
        operation->Release();

        TerrainData* data = static_cast<TerrainData*>(FindNamed("LoadedTerrain", TerrainData::kClassID));
        REQUIRE CHECK(data != nullptr);
        CHECK_EQUAL(33, data->GetHeightmap().GetWidth());
        CHECK_EQUAL(16383, data->GetHeightmap().GetRawHeight(3, 4));
        SplatDatabase& splat = data->GetSplatDatabase();
        CHECK(!splat.DidCreateOnLoadingThread());
        Texture2D* baseMap = splat.GetBasemap();
        REQUIRE CHECK(baseMap != nullptr);
        CHECK(baseMap->GetInstanceID() != 0);
        CHECK_EQUAL(61, baseMap->GetHideFlags());
        CHECK_EQUAL(16, baseMap->GetDataWidth());
        CHECK(!splat.IsBasemapDirty());
        CHECK(splat.GetSpecularMetallicMap() != nullptr);
        data->MainThreadCleanup();
    }

    // A terrain asset unloaded while its terrain still draws it is read back
    // from its file without users: its changes reached no terrain until the
    // next scene load let the terrain rejoin it.
    TEST_FIXTURE(TerrainLoadFixture, DataReadBackAfterAnUnload_HasItsTerrainAgainAfterTheNextSceneLoad)
    {
        InstalledTerrainModule module;
        REQUIRE CHECK(TerrainManager::GetInstalled() != nullptr);
        WriteField("levelField");
        WriteEmpty("levelSecond");
        // Without the splat shaders the terrain still registers and keeps its
        // users; it only has no materials to draw with.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Unable to find shaders used for the terrain engine. Please include "
                                        "Nature/Terrain/Diffuse shader in Graphics settings.");
        LoadAdditive("levelField");
        Terrain* terrain = nullptr;
        for (Terrain* active : TerrainManager::GetInstalled()->GetActiveTerrains())
            if (active->GetGameObjectPtr() == FindNamed("Field"))
                terrain = active;
        REQUIRE CHECK(terrain != nullptr);
        TerrainData* data = terrain->GetTerrainData();
        REQUIRE CHECK(data != nullptr);
        CHECK(data->HasUser(terrain->GetGameObjectPtr()));
        const int dataID = data->GetInstanceID();

        // What Resources.UnloadAsset does; the terrain's reference reads the
        // asset back.
        UnloadObject(data);
        TerrainData* readBack = terrain->GetTerrainData();
        REQUIRE CHECK(readBack != nullptr);
        CHECK_EQUAL(dataID, readBack->GetInstanceID());
        CHECK(!readBack->HasUser(terrain->GetGameObjectPtr()));

        // Rejoining makes its materials again.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Unable to find shaders used for the terrain engine. Please include "
                                        "Nature/Terrain/Diffuse shader in Graphics settings.");
        LoadAdditive("levelSecond");
        CHECK(readBack->HasUser(terrain->GetGameObjectPtr()));
        const dynamic_array<Terrain*>& active = TerrainManager::GetInstalled()->GetActiveTerrains();
        CHECK_EQUAL(1, int(std::count(active.begin(), active.end(), terrain)));
        const float raised = 0.25f;
        readBack->GetHeightmap().SetHeights(2, 2, 1, 1, &raised, false);
        CHECK_EQUAL(int(TerrainData::kHeightmapChanged), terrain->GetPendingChanges() & TerrainData::kHeightmapChanged);
        // The terrain's own materials and the asset's textures go before the
        // fixture destroys what the test loaded, one object at a time.
        DestroyObjectHighLevel(terrain->GetGameObjectPtr());
        readBack->MainThreadCleanup();
        // The level's stand-in for the shared asset was stored and loaded too.
        if (TerrainData* placeholder = static_cast<TerrainData*>(FindNamed("Placeholder", TerrainData::kClassID)))
            placeholder->MainThreadCleanup();
    }
}
