#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/SceneManager/LoadingTestFixture.h"
#include "Runtime/Terrain/TerrainData.h"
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
}
