// The hills: a walker on a terrain of rolling ground that rises to a ridge
// in the north, with pines of two levels of detail, grass round the start,
// a cairn of two levels of detail ahead, wind, fog and a sky of the game's
// own shader.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/TerrainPhysics/TerrainCollider.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

#include <cmath>

namespace
{
    // Builds an outdoor scene around one height function, GroundHeight, which shapes the heightmap
    // and also sets the trees, the cairn and the walker on the ground. WriteHills makes the
    // shaders and render settings first, then the pine, then the terrain data that needs the pine
    // as its tree prototype, and then the objects standing on the terrain. Heights and tree places
    // are worked out in metres and divided by kTerrainSize, as the terrain stores them as
    // fractions. The drawn terrain and its collider share one TerrainData, so what is seen is what
    // is walked on.
    const Vector3f kTerrainSize(80.0f, 10.0f, 80.0f);
    // Heightmaps take a power of two plus one: 64 cells and a closing sample.
    const int kHeightSamples = 65;
    // Where the walker starts, facing north, and the cairn it walks to.
    const float kStartX = 40.0f, kStartZ = 14.0f;
    const float kCairnZ = 38.0f;

    // Rolling ground a metre or two high, rising from z = 50 to a ridge
    // at the north edge; in metres at a world point.
    float GroundHeight(float x, float z)
    {
        // The sines keep this between 0.6 and 1.8, and the ridge adds at most 7. The top of 8.8
        // stays under the terrain's height of 10, so the stored fraction stays below 1.
        const float rolling = 1.2f + 0.6f * std::sin(x * 0.15f) * std::sin(z * 0.11f);
        // The clamp holds t at 0 up to z 50 and at 1 from 75. The cubic is level at both ends, so
        // the slope has no crease; at z 62.5, t is 0.5 and adds 3.5.
        const float t = std::min(std::max((z - 50.0f) / 25.0f, 0.0f), 1.0f);
        return rolling + 7.0f * t * t * (3.0f - 2.0f * t);
    }

    // Looks the mesh renderer up by class id and returns it as the base type the LOD lists point
    // to. Call it after Draw.
    Renderer* RendererOf(const CorpusObject& object)
    {
        return static_cast<Renderer*>(object.gameObject().QueryComponentImplementation(MeshRenderer::kClassID));
    }

    TerrainData& MakeTerrainData(CorpusGameWriter& game, const Norvo::GameObject& pine)
    {
        TerrainData* data = CreateObjectFromCode<TerrainData>();
        data->SetName("Hills");
        Heightmap& heightmap = data->GetHeightmap();
        heightmap.SetResolution(kHeightSamples);
        heightmap.SetSize(kTerrainSize);
        std::vector<float> heights(size_t(kHeightSamples * kHeightSamples));
        // Dividing by the gaps, not the samples, gives 1.25 metres and puts the last sample on the
        // edge: 64 * 1.25 = 80.
        const float step = kTerrainSize.x / float(kHeightSamples - 1);
        for (int z = 0; z < kHeightSamples; ++z)
            for (int x = 0; x < kHeightSamples; ++x)
                heights[size_t(z * kHeightSamples + x)] = GroundHeight(x * step, z * step) / kTerrainSize.y;
        heightmap.SetHeights(0, 0, kHeightSamples, kHeightSamples, heights.data(), false);

        // One layer of ground, tiled every four metres.
        dynamic_array<SplatPrototype> layers(kMemTempAlloc);
        layers.resize_initialized(1);
        layers[0].texture = &game.MakeTexture("Ground", 8, 8, [](int x, int y) {
            // Runs from 0 to 4, so red ends at 119 and green at 141, and the byte casts lose
            // nothing.
            const int speck = (x * 7 + y * 13) % 5;
            return ColorRGBA32(std::uint8_t(95 + 6 * speck), std::uint8_t(125 + 4 * speck), 60, 255);
        });
        layers[0].tileSize = Vector2f(4, 4);
        data->GetSplatDatabase().SetSplatPrototypes(layers);

        // Pines in two stands either side of the walk.
        dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
        prototypes.resize_initialized(1);
        prototypes[0].prefab = const_cast<Norvo::GameObject*>(&pine);
        data->GetTreeDatabase().SetTreePrototypes(prototypes);
        for (int i = 0; i < 24; ++i)
        {
            // Even trees go west and odd ones east, scattered by arithmetic so that each run gives
            // the same scene. They cover x 27 to 33 and 49 to 55, leaving the walk at x 40 open.
            const float x = (i % 2 == 0 ? 27.0f : 49.0f) + float((i * 5) % 7);
            // Whole-number division pairs the trees: 4 and 5 both stand at z 25. The last pair, at
            // 47.5, stops short of the ridge.
            const float z = 20.0f + float(i / 2) * 2.5f;
            TreeInstance tree;
            tree.position = Vector3f(x / kTerrainSize.x, GroundHeight(x, z) / kTerrainSize.y, z / kTerrainSize.z);
            tree.widthScale = tree.heightScale = 0.9f + 0.05f * float(i % 5);
            tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
            data->GetTreeDatabase().GetInstances().push_back(tree);
        }

        // Grass in cells of a metre, thick round the start.
        DetailDatabase& details = data->GetDetailDatabase();
        details.SetDetailResolution(80, 16);
        dynamic_array<DetailPrototype> grass(kMemTempAlloc);
        grass.resize_initialized(1);
        grass[0].prototypeTexture = &game.MakeTexture("Grass Blades", 16, 16, [](int x, int y) {
            // Three blades, thinning to their tips.
            const int blade = x % 6;
            // The whole-number y / 8 narrows a blade from 4 pixels to 3 at row 8. The last test
            // ends columns at different heights: column 3 is filled below row 12, column 2 below
            // row 13.
            const bool in = blade >= 1 && blade <= 3 - y / 8 + 1 && y < 15 - (x % 5);
            return in ? ColorRGBA32(200, 235, 150, 255) : ColorRGBA32(0, 0, 0, 0);
        });
        grass[0].minWidth = 0.6f;
        grass[0].maxWidth = 0.8f;
        grass[0].minHeight = 0.5f;
        grass[0].maxHeight = 0.7f;
        grass[0].renderMode = kDetailMeshGrass;
        details.SetDetailPrototypes(grass);
        // Must hold width times height values for the call below. The patch covers x 30 to 50 and
        // z 14 to 28, so the walker starts in the middle of its south edge.
        std::vector<int> density(20 * 14, 2);
        details.SetLayer(30, 14, 20, 14, 0, density.data());
        return *data;
    }

    // A pine: a trunk and a crown near, a lone crown far.
    CorpusObject AddPinePrefab(CorpusGameWriter& game, CorpusFile& scene, std::int64_t litShader)
    {
        Mesh& cube = game.Cube();
        Mesh& sphere = game.Sphere();
        // This is the pattern the terrain copies its trees from, so it is kept inactive and far
        // below the ground.
        CorpusObject pine = scene.Object("Pine", Vector3f(0, -50, 0));
        pine.Inactive();
        CorpusObject trunk = scene.Object("Trunk", Vector3f(0, 1.0f, 0), Vector3f(0, 0, 0),
                                          Vector3f(0.35f, 2.0f, 0.35f));
        trunk.Draw(cube, game.Material("Bark", ColorRGBAf(0.4f, 0.26f, 0.15f, 1), litShader)).Parent(pine);
        CorpusObject crown = scene.Object("Crown", Vector3f(0, 3.2f, 0), Vector3f(0, 0, 0), Vector3f(2.2f, 3.4f, 2.2f));
        Norvo::Material& needles = game.Material("Needles", ColorRGBAf(0.12f, 0.38f, 0.16f, 1), litShader);
        crown.Draw(sphere, needles).Parent(pine);
        CorpusObject far = scene.Object("Crown Far", Vector3f(0, 2.6f, 0), Vector3f(0, 45, 0),
                                        Vector3f(1.8f, 4.2f, 1.8f));
        far.Draw(cube, needles).Parent(pine);
        std::vector<LODGroup::LOD> lods(2);
        // Thresholds are shares of the screen's height and must fall from level to level: near
        // down to 0.3, far down to 0.01, and nothing below that.
        lods[0].screenRelativeHeight = 0.3f;
        lods[0].renderers.push_back({PPtr<Renderer>(RendererOf(trunk))});
        lods[0].renderers.push_back({PPtr<Renderer>(RendererOf(crown))});
        lods[1].screenRelativeHeight = 0.01f;
        lods[1].renderers.push_back({PPtr<Renderer>(RendererOf(far))});
        LODGroup& group = pine.Add<LODGroup>();
        // Size 5 around a point 2.5 up spans the whole pine, whose crown ends at 4.9. The screen
        // share is measured from this size.
        group.SetLocalReferencePoint(Vector3f(0, 2.5f, 0));
        group.SetSize(5.0f);
        group.SetLODArray(lods);
        return pine;
    }

    // A cairn: a round stone near, a block far.
    void AddCairn(CorpusGameWriter& game, CorpusFile& scene, std::int64_t litShader)
    {
        CorpusObject cairn = scene.Object("Cairn", Vector3f(kStartX, GroundHeight(kStartX, kCairnZ), kCairnZ));
        Norvo::Material& stone = game.Material("Stone", ColorRGBAf(0.55f, 0.55f, 0.52f, 1), litShader);
        CorpusObject near = scene.Object("Cairn Near", Vector3f(0, 0.8f, 0), Vector3f(0, 0, 0),
                                         Vector3f(1.6f, 1.6f, 1.6f));
        near.Draw(game.Sphere(), stone).Parent(cairn);
        CorpusObject far = scene.Object("Cairn Far", Vector3f(0, 0.8f, 0), Vector3f(0, 0, 0),
                                        Vector3f(1.4f, 1.6f, 1.4f));
        far.Draw(game.Cube(), stone).Parent(cairn);
        std::vector<LODGroup::LOD> lods(2);
        lods[0].screenRelativeHeight = 0.15f;
        lods[0].renderers.push_back({PPtr<Renderer>(RendererOf(near))});
        lods[1].screenRelativeHeight = 0.01f;
        lods[1].renderers.push_back({PPtr<Renderer>(RendererOf(far))});
        LODGroup& group = cairn.Add<LODGroup>();
        group.SetLocalReferencePoint(Vector3f(0, 0.8f, 0));
        group.SetSize(2.0f);
        group.SetLODArray(lods);
    }

    bool WriteHills(CorpusGameWriter& game)
    {
        game.TerrainShaders();
        // The second keyword set serves the linear fog chosen below; another fog mode would need
        // its own set here.
        const std::int64_t litShader = game.GameShader("Lit", {{}, {"FOG_LINEAR"}});
        const std::int64_t skyShader = game.GameShader("Sky", {{}});
        Norvo::Material& sky = game.Material("Sky", ColorRGBAf(0.25f, 0.45f, 0.8f, 1), skyShader);
        // The horizon colour equals the fog colour below, so distant ground fades into the sky
        // without an edge.
        Prismal::FastPropertyName horizon;
        horizon.Init("_HorizonColor");
        sky.GetWritableSavedProperties().m_Colors[horizon] = ColorRGBAf(0.75f, 0.8f, 0.85f, 1);

        CorpusFile& scene = game.Scene();
        RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
        settings->SetUseFog(true);
        settings->SetFogMode(kFogLinear);
        settings->SetFogColor(ColorRGBAf(0.75f, 0.8f, 0.85f, 1));
        // From the start, the cairn 24 metres away is about 21 percent fogged: (24 - 12) / 58.
        settings->SetLinearFogStart(12.0f);
        settings->SetLinearFogEnd(70.0f);
        settings->SetSkyboxMaterial(&sky);
        settings->SetAmbientMode(RenderSettings::kAmbientFlat);
        settings->SetAmbientSkyColor(ColorRGBAf(0.35f, 0.37f, 0.4f, 1));
        scene.AddSettings(*settings);
        scene.Sun(Vector3f(40, 200, 0));

        CorpusObject pine = AddPinePrefab(game, scene, litShader);
        TerrainData& data = MakeTerrainData(game, pine.gameObject());
        scene.AddSettings(data);
        CorpusObject terrain = scene.Object("Terrain");
        Terrain& drawn = terrain.Add<Terrain>();
        drawn.SetTerrainData(PPtr<TerrainData>(&data));
        drawn.SetMaterialType(Terrain::kBuiltInLegacyDiffuse);
        drawn.m_DetailObjectDistance = 30.0f;
        // Beyond the terrain's diagonal of about 113 metres, so pines stay meshes and their LOD
        // group picks the detail.
        drawn.m_TreeBillboardDistance = 200.0f;
        terrain.Add<TerrainCollider>().SetTerrainData(PPtr<TerrainData>(&data));
        WindZone& wind = scene.Object("Wind", Vector3f(40, 10, 40), Vector3f(0, 60, 0)).Add<WindZone>();
        wind.m_WindMain = 0.8f;
        wind.m_WindTurbulence = 0.4f;
        AddCairn(game, scene, litShader);

        // The small lift keeps the capsule from starting inside the ground. This root is at the
        // feet, so the centre of 0.9 makes the capsule run from 0 to 1.8.
        CorpusObject walker = scene.Object("Walker",
                                           Vector3f(kStartX, GroundHeight(kStartX, kStartZ) + 0.05f, kStartZ));
        CharacterController& body = walker.Add<CharacterController>();
        body.SetHeight(1.8f);
        body.SetRadius(0.4f);
        body.SetCenter(Vector3f(0, 0.9f, 0));
        CorpusObject eyes = scene.Object("Main Camera", Vector3f(0, 1.6f, 0), Vector3f(6, 0, 0));
        eyes.Parent(walker).Tag(5);
        Camera& camera = eyes.Add<Camera>();
        camera.SetClearFlags(1); // the sky
        camera.SetFar(200.0f);
        walker.Script("Walker", CorpusFields().Float(4.0f).Float(90.0f));
        // The reference is to the Walker script on the walker, so that script has to be attached
        // first.
        scene.Object("Hike").Script("Hike", CorpusFields().Reference(&walker.Behaviour("Walker")).Float(kCairnZ));
        return true;
    }
}

CorpusGame HillsGame()
{
    return {"Hills", {"Hills"}, &WriteHills};
}
