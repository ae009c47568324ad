// The terrace: a hillside of 32 by 32 metres rising to the north, grass on
// it as one splat layer and a path's earth as the other, a grass of blades
// and an apple tree the farmer may plant, no tree or blade yet; a camera
// looking up the slope and the farmer's script.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <cmath>

namespace
{
    const Vector3f kHillSize(32.0f, 8.0f, 32.0f);
    const int kHeightSamples = 33;

    // The slope: a metre at the south edge, five at the north, with a ripple
    // across it; in metres at a world point.
    float HillHeight(float x, float z)
    {
        return 1.0f + 4.0f * z / kHillSize.z + 0.4f * std::sin(x * 0.35f);
    }

    Renderer* RendererOf(const CorpusObject& object)
    {
        return static_cast<Renderer*>(object.gameObject().QueryComponentImplementation(MeshRenderer::kClassID));
    }

    TerrainData& MakeHill(CorpusGameWriter& game, const Norvo::GameObject& apple)
    {
        TerrainData* data = CreateObjectFromCode<TerrainData>();
        data->SetName("Hillside");
        Heightmap& heightmap = data->GetHeightmap();
        heightmap.SetResolution(kHeightSamples);
        heightmap.SetSize(kHillSize);
        std::vector<float> heights(size_t(kHeightSamples * kHeightSamples));
        const float step = kHillSize.x / float(kHeightSamples - 1);
        for (int z = 0; z < kHeightSamples; ++z)
            for (int x = 0; x < kHeightSamples; ++x)
                heights[size_t(z * kHeightSamples + x)] = HillHeight(x * step, z * step) / kHillSize.y;
        heightmap.SetHeights(0, 0, kHeightSamples, kHeightSamples, heights.data(), false);

        // Grass everywhere and the earth a path is painted with.
        SplatDatabase& splats = data->GetSplatDatabase();
        splats.SetAlphamapResolution(32);
        splats.SetBaseMapResolution(32);
        dynamic_array<SplatPrototype> layers(kMemTempAlloc);
        layers.resize_initialized(2);
        layers[0].texture = &game.MakeTexture("Meadow", 8, 8, [](int x, int y) {
            const int speck = (x * 5 + y * 3) % 4;
            return ColorRGBA32(std::uint8_t(60 + 5 * speck), std::uint8_t(140 + 6 * speck), 50, 255);
        });
        layers[0].tileSize = Vector2f(4, 4);
        layers[1].texture = &game.MakeTexture("Earth", 8, 8, [](int x, int y) {
            const int speck = (x * 3 + y * 7) % 4;
            return ColorRGBA32(std::uint8_t(150 + 6 * speck), std::uint8_t(95 + 4 * speck), 45, 255);
        });
        layers[1].tileSize = Vector2f(4, 4);
        splats.SetSplatPrototypes(layers);

        dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
        prototypes.resize_initialized(1);
        prototypes[0].prefab = const_cast<Norvo::GameObject*>(&apple);
        data->GetTreeDatabase().SetTreePrototypes(prototypes);
        // An old apple tree on the slope where the terrace will be levelled.
        TreeInstance old;
        old.position = Vector3f(24.0f / kHillSize.x, HillHeight(24.0f, 12.0f) / kHillSize.y, 12.0f / kHillSize.z);
        old.widthScale = old.heightScale = 0.8f;
        old.color = old.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        data->GetTreeDatabase().GetInstances().push_back(old);

        // Grass in cells of a metre, none sown yet.
        DetailDatabase& details = data->GetDetailDatabase();
        details.SetDetailResolution(32, 8);
        dynamic_array<DetailPrototype> grass(kMemTempAlloc);
        grass.resize_initialized(1);
        grass[0].prototypeTexture = &game.MakeTexture("Sown Grass", 16, 16, [](int x, int y) {
            const int blade = x % 4;
            const bool in = blade >= 1 && blade <= 2 && y < 15 - (x % 3);
            return in ? ColorRGBA32(230, 255, 120, 255) : ColorRGBA32(0, 0, 0, 0);
        });
        grass[0].minWidth = 0.5f;
        grass[0].maxWidth = 0.6f;
        grass[0].minHeight = 0.5f;
        grass[0].maxHeight = 0.6f;
        grass[0].renderMode = kDetailMeshGrass;
        details.SetDetailPrototypes(grass);
        return *data;
    }

    // An apple tree: a trunk the farmer bumps into and a round crown; a
    // prefab of the game's assets, as the terrain's trees are.
    CorpusObject AddApplePrefab(CorpusGameWriter& game)
    {
        CorpusFile& scene = game.Resources();
        CorpusObject apple = scene.Object("Apple Tree");
        CapsuleCollider& bark = apple.Add<CapsuleCollider>();
        bark.SetRadius(0.3f);
        bark.SetHeight(2.0f);
        bark.SetCenter(Vector3f(0, 1.0f, 0));
        CorpusObject trunk = scene.Object("Trunk", Vector3f(0, 0.75f, 0), Vector3f(0, 0, 0),
                                          Vector3f(0.3f, 1.5f, 0.3f));
        trunk.Draw(game.Cube(), game.Material("Apple Bark", ColorRGBAf(0.35f, 0.2f, 0.1f, 1))).Parent(apple);
        CorpusObject crown = scene.Object("Crown", Vector3f(0, 2.0f, 0), Vector3f(0, 0, 0), Vector3f(1.8f, 1.6f, 1.8f));
        crown.Draw(game.Sphere(), game.Material("Apple Leaves", ColorRGBAf(0.1f, 0.45f, 0.1f, 1))).Parent(apple);
        // The terrain draws a tree of parts through its levels of detail.
        std::vector<LODGroup::LOD> lods(1);
        lods[0].screenRelativeHeight = 0.01f;
        lods[0].renderers.push_back({PPtr<Renderer>(RendererOf(trunk))});
        lods[0].renderers.push_back({PPtr<Renderer>(RendererOf(crown))});
        LODGroup& group = apple.Add<LODGroup>();
        group.SetLocalReferencePoint(Vector3f(0, 1.5f, 0));
        group.SetSize(3.0f);
        group.SetLODArray(lods);
        game.ListResource("Apple Tree", apple);
        return apple;
    }

    bool WriteTerrace(CorpusGameWriter& game)
    {
        game.TerrainShaders();
        CorpusObject apple = AddApplePrefab(game);
        CorpusFile& scene = game.Scene();
        scene.Sun(Vector3f(50, 150, 0));
        scene.MainCamera(Vector3f(16, 12, -6), Vector3f(35, 0, 0), ColorRGBAf(0.55f, 0.7f, 0.9f, 1));

        TerrainData& data = MakeHill(game, apple.gameObject());
        scene.AddSettings(data);
        CorpusObject hill = scene.Object("Hillside");
        Terrain& drawn = hill.Add<Terrain>();
        drawn.SetTerrainData(PPtr<TerrainData>(&data));
        drawn.SetMaterialType(Terrain::kBuiltInLegacyDiffuse);
        drawn.m_DetailObjectDistance = 60.0f;
        TerrainCollider& ground = hill.Add<TerrainCollider>();
        ground.SetTerrainData(PPtr<TerrainData>(&data));
        ground.SetEnableTreeColliders(true);
        scene.Object("Farmer").Script("Terrace", CorpusFields().Reference(&apple.gameObject()));
        return true;
    }
}

CorpusGame TerraceGame()
{
    return {"Terrace", {"Terrace"}, &WriteTerrace};
}
