#pragma once
// Detail tests: a 64 x 64 terrain asset with a flat height map on a
// recording device, grass prototypes on small textures and one-cell
// coverage writes. What the fixture makes goes with it.
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Shaders/testing/ShaderAssetTestFixture.h"
#include "Runtime/Terrain/TerrainData.h"
#include <vector>

namespace detailtest
{
    // By render mode: billboard, vertex-lit mesh, grass.
    inline const char* const kDetailShaderNames[3] = {"Hidden/TerrainEngine/Details/BillboardWavingDoublePass",
                                                      "Hidden/TerrainEngine/Details/Vertexlit",
                                                      "Hidden/TerrainEngine/Details/WavingDoublePass"};

    // Our built-in detail shaders under their names, for the fixture's life.
    inline void RegisterDetailShaders(shadertest::ShaderAssetFixture& fixture)
    {
        for (int i = 0; i < 3; ++i)
            fixture.Register(fixture.Make(GetBuiltinDetailShaderText(i), true, GetBuiltinDetailShaderPrograms(i)),
                             kDetailShaderNames[i]);
    }

    struct DetailTestFixture : shadertest::ShaderAssetFixture
    {
        DetailTestFixture(int detailResolution, int resolutionPerPatch)
            : data(*NewTestObject<TerrainData>(true)), database(data.GetDetailDatabase())
        {
            data.GetHeightmap().SetResolution(33);
            data.GetHeightmap().SetSize(Vector3f(64.0f, 10.0f, 64.0f));
            database.SetDetailResolution(detailResolution, resolutionPerPatch);
        }
        ~DetailTestFixture() override
        {
            data.MainThreadCleanup();
            for (Object* object : owned)
                DestroySingleObject(object);
        }

        // A grass quad on a 4 x 4 texture, drawn in the given mode.
        DetailPrototype Grass(int mode)
        {
            Texture2D* texture = CreateObjectFromCode<Texture2D>();
            texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1, 1);
            owned.push_back(texture);
            DetailPrototype prototype;
            prototype.prototypeTexture = texture;
            prototype.renderMode = mode;
            return prototype;
        }

        void Set(const std::vector<DetailPrototype>& prototypes)
        {
            dynamic_array<DetailPrototype> list(kMemTempAlloc);
            for (const DetailPrototype& prototype : prototypes)
                list.push_back(prototype);
            database.SetDetailPrototypes(list);
        }

        void Cover(int x, int y, int layer, int value) { database.SetLayer(x, y, 1, 1, layer, &value); }

        TerrainData& data;
        DetailDatabase& database;
        std::vector<Object*> owned;
    };
}
