// The orchard: a meadow of a procedural material (a colour, a seed, a size
// and a mask as inputs, a colour and a height output), apple trees whose
// bark is a second graph of the same package and whose crowns sway in the
// tree wind of a wind asset, a hedge in the plain wind of the zones, a wind
// zone, and far trees drawn as billboards of one billboard asset.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Billboard/BillboardAsset.h"
#include "Runtime/Graphics/Billboard/BillboardRenderer.h"
#include "Runtime/Graphics/LOD/LODGroup.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceArchive.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Graphics/Substance/testing/ProceduralPackageBuilder.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/SpeedTreeWindAsset.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/Utilities/Hash128.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace OrchardScenes
{
    // The package's UIDs, which the materials' inputs and textures name.
    enum PackageUID : std::uint32_t
    {
        // Inputs and outputs share one number space, so a new value must differ from all others
        // used in the same package. MakeQuarryPackage reuses 10, 11, 12 and 20 on purpose for a
        // package of its own.
        kMeadowColor = 10,
        kMeadowSeed = 11,
        kMeadowSize = 12,
        kMeadowMask = 13,
        kMeadowSnow = 14,
        kMeadowSnowDepth = 15,
        kMeadowSeason = 16,
        kMeadowDiffuse = 20,
        kMeadowHeight = 21,
        kBarkTint = 30,
        kBarkDiffuse = 40,
        kBarkNormal = 41,
        kBarkSize = 42,
        kMossTint = 50,
        kMossSize = 51,
        kMossDiffuse = 60,
    };
    // The kit's input types and output channels, as the package stores them.
    const std::uint32_t kFloat1 = 0, kFloat3 = 2, kFloat4 = 3, kInteger1 = 4, kImage = 5, kInteger2 = 8;
    // The channel is the last argument of AddOutput: the height output is a single luminance
    // value, the other outputs are colours.
    const std::uint32_t kColourChannel = 0, kLuminanceChannel = 1;
    // A texture's output format: raw with alpha, which scripts can read,
    // or compressed without alpha.
    const int kRawWithAlpha = 1, kCompressed = 2;

    SubstanceArchive& MakePackage(CorpusGameWriter& game)
    {
        // Inputs and outputs belong to the graph added last before them, so the order of these
        // calls matters. The materials in WriteOrchard repeat the names, UIDs, types and default
        // values given here; a change on one side needs the same change on the other. The values
        // of "$outputsize" are exponents of two: 4 and 4 mean 16 x 16 texels.
        const std::vector<std::uint8_t> package = ProceduralPackageBuilder()
                                                      .AddGraph("Meadow")
                                                      .AddInput("color", kMeadowColor, kFloat4, 0.3f, 0.6f, 0.2f, 1.0f)
                                                      .AddInput("$randomseed", kMeadowSeed, kInteger1, 5.0f)
                                                      .AddInput("$outputsize", kMeadowSize, kInteger2, 4.0f, 4.0f)
                                                      .AddInput("mask", kMeadowMask, kImage)
                                                      .AddInput("snow", kMeadowSnow, kInteger1)
                                                      .AddInput("snowDepth", kMeadowSnowDepth, kFloat1, 0.3f)
                                                      .AddInput("season", kMeadowSeason, kInteger1, 2.0f)
                                                      .AddOutput("Meadow_Diffuse", kMeadowDiffuse, 1, kColourChannel)
                                                      .AddOutput("Meadow_Height", kMeadowHeight, 1, kLuminanceChannel)
                                                      .AddGraph("Bark")
                                                      .AddInput("tint", kBarkTint, kFloat3, 0.45f, 0.3f, 0.18f)
                                                      .AddInput("$outputsize", kBarkSize, kInteger2, 4.0f, 4.0f)
                                                      .AddOutput("Bark_Diffuse", kBarkDiffuse, 1, kColourChannel)
                                                      .AddOutput("Bark_Normal", kBarkNormal, 1, kColourChannel)
                                                      .AddGraph("Moss")
                                                      .AddInput("tint", kMossTint, kFloat3, 0.25f, 0.45f, 0.2f)
                                                      .AddInput("$outputsize", kMossSize, kInteger2, 3.0f, 3.0f)
                                                      .AddOutput("Moss_Diffuse", kMossDiffuse, 1, kColourChannel)
                                                      .Build();
        SubstanceArchive* archive = CreateObjectFromCode<SubstanceArchive>(
            kAwakeCreatedByCode, kMemBaseObject, [&](SubstanceArchive& made) {
                // The bytes are filled in by the creation callback, so the archive already has its
                // package when it awakes. They are copied, since the local vector ends with this
                // function.
                made.GetArchiveData()->GetPackageData().assign(package.data(), package.data() + package.size());
            });
        archive->SetName("Orchard");
        game.AddAsset(*archive);
        return *archive;
    }

    // A second package, made apart from the first: its UIDs are the same
    // numbers as the meadow's, so linking both renames them.
    SubstanceArchive& MakeQuarryPackage(CorpusGameWriter& game)
    {
        // The UIDs are shared with the meadow but the values are not: the seed here is 3 where the
        // meadow's is 5. Output 20 is "Gravel_Diffuse" in this package, which is why the gravel
        // material names kMeadowDiffuse.
        const std::vector<std::uint8_t> package = ProceduralPackageBuilder()
                                                      .AddGraph("Gravel")
                                                      .AddInput("color", kMeadowColor, kFloat4, 0.5f, 0.5f, 0.48f, 1.0f)
                                                      .AddInput("$randomseed", kMeadowSeed, kInteger1, 3.0f)
                                                      .AddInput("$outputsize", kMeadowSize, kInteger2, 4.0f, 4.0f)
                                                      .AddOutput("Gravel_Diffuse", kMeadowDiffuse, 1, kColourChannel)
                                                      .Build();
        SubstanceArchive* archive = CreateObjectFromCode<SubstanceArchive>(
            kAwakeCreatedByCode, kMemBaseObject, [&](SubstanceArchive& made) {
                made.GetArchiveData()->GetPackageData().assign(package.data(), package.data() + package.size());
            });
        archive->SetName("Quarry");
        game.AddAsset(*archive);
        return *archive;
    }

    // Builds one material input that refers to a package input by UID. propertyType is the kind of
    // property the material shows and internalType the kind the graph takes; they can differ, as
    // for the seed, which is a float property over an integer input.
    SubstanceInput Input(const char* name, int propertyType, int internalType, std::uint32_t uid,
                         const std::vector<float>& value, const std::set<std::uint32_t>& altered)
    {
        SubstanceInput input;
        input.name = name;
        input.label = name;
        input.type = propertyType;
        input.internalType = internalType;
        input.internalIdentifier = uid;
        // At most four scalars are taken. A shorter list leaves the remaining ones as
        // SubstanceInput made them, and the empty list of the mask writes none, because its value
        // is a texture set afterwards.
        for (size_t i = 0; i < value.size() && i < 4; ++i)
            input.value.scalar[i] = value[i];
        // These are the UIDs of the outputs that depend on this input, so an output missing from
        // the set is not marked as altered by it.
        input.alteredTexturesUID = altered;
        return input;
    }

    // One texture to make for a material: uid ties it to a package output, while type and format
    // go unchanged into ProceduralTextureData. Left out, the format is the raw one that scripts
    // can read.
    struct Output
    {
        const char* name;
        std::uint32_t uid;
        int type;
        int format = kRawWithAlpha;
    };

    // A material readable by scripts, of 2^size x 2^size textures, loaded
    // with the behaviour; its _MainTex the first output.
    ProceduralMaterial& MakeProceduralMaterial(CorpusGameWriter& game, SubstanceArchive& archive, const char* name,
                                               std::vector<SubstanceInput> inputs, const std::vector<Output>& outputs,
                                               std::int64_t shader, int size = 4,
                                               int behavior = ProceduralMaterial::kGenerate)
    {
        // Made doing nothing at its awake; what a built game loads follows.
        ProceduralMaterial* material = CreateObjectFromCode<ProceduralMaterial>(
            kAwakeCreatedByCode, kMemBaseObject,
            [&](ProceduralMaterial& made) { made.SetLoadingBehavior(ProceduralMaterial::kDoNothing); });
        material->SetName(name);
        material->SetPrototypeName(name);
        // The material refers to the archive and takes no copy, so several materials can draw on
        // one package, as the meadow, bark and moss do.
        material->SetSubstancePackage(&archive);
        material->GetInputs() = std::move(inputs);
        // The order of outputs is kept in the material's texture list, and the first becomes
        // _MainTex below. The list must therefore have at least one entry, with the main colour in
        // front.
        for (const Output& output : outputs)
        {
            ProceduralTexture* texture = CreateObjectFromCode<ProceduralTexture>();
            texture->SetName(output.name);
            ProceduralTextureData data;
            data.substanceUID = output.uid;
            data.type = output.type;
            data.format = output.format;
            material->AddTexture(*texture, data);
            game.AddAsset(*texture);
        }
        // The size is an exponent for both sides: 4 gives 16 x 16 and 3 gives 8 x 8. It should
        // agree with the value of the "$outputsize" input handed in.
        material->SetSize(size, size);
        material->SetFlags(ProceduralMaterialData::kFlagReadable);
        // The wanted behaviour is set last, when package, inputs, textures and size are in place.
        // Set in the callback above, it would already apply at the awake, when the material is
        // still empty.
        material->SetLoadingBehavior(behavior);
        // The editor's hash of the material names its folder in the texture cache.
        std::uint32_t seed = 2166136261u;
        // This is 32-bit FNV-1a over the bytes of the name, with the usual unsigned wrap-around.
        // The cast to an unsigned byte comes first so that a character above 127 is not
        // sign-extended into the upper bits.
        for (const char* c = name; *c != 0; ++c)
            seed = (seed ^ std::uint32_t(std::uint8_t(*c))) * 16777619u;
        // The other three words are multiples of the first, so the whole hash follows from the
        // name alone. Two materials need different names to get different hashes; a change of
        // inputs does not alter it.
        material->GetProceduralData().m_Hash = Hash128(seed, seed * 3u, seed * 5u, seed * 7u);
        Prismal::FastPropertyName mainTexture;
        mainTexture.Init("_MainTex");
        // Indexing the saved properties adds the entry if it is not there yet. The reference is
        // made from the instance ID of the first texture added in the loop above.
        material->GetWritableSavedProperties().m_TexEnvs[mainTexture].m_Texture = PPtr<Texture>(
            material->GetTextures()[0].GetInstanceID());
        Prismal::FastPropertyName colour;
        colour.Init("_Color");
        material->GetWritableSavedProperties().m_Colors[colour] = ColorRGBAf(1, 1, 1, 1);
        // The material is handed over once it is complete, with the shader it is to be drawn by.
        // Its textures were added as assets of their own in the loop.
        game.AddMaterial(*material, shader);
        return *material;
    }

    // Nothing but the name is set, so the wind settings keep the asset's defaults. One asset
    // serves the crowns of both apple trees and the two levels of the saplings.
    SpeedTreeWindAsset& MakeWindAsset(CorpusGameWriter& game)
    {
        SpeedTreeWindAsset* asset = CreateObjectFromCode<SpeedTreeWindAsset>();
        asset->SetName("Apple Tree Wind");
        game.AddAsset(*asset);
        return *asset;
    }

    // A billboard of a far tree: a quad 3 m wide and 5 m tall standing from
    // 0.2 m below its origin, with four views in its atlas.
    BillboardAsset& MakeBillboard(CorpusGameWriter& game, Norvo::Material& material)
    {
        BillboardAsset* asset = CreateObjectFromCode<BillboardAsset>();
        asset->SetName("Far Apple Tree");
        asset->SetWidth(3.0f);
        asset->SetHeight(5.0f);
        // The bottom is relative to the object's origin, so with a height of 5 the quad reaches
        // from -0.2 to 4.8.
        asset->SetBottom(-0.2f);
        dynamic_array<Vector4f> images(kMemTempAlloc);
        // Each view is an offset and a size in the atlas: the four lie side by side, a quarter of
        // the width and the full height each. For i = 2 this gives (0.5, 0, 0.25, 1).
        for (int i = 0; i < 4; ++i)
            images.push_back(Vector4f(0.25f * float(i), 0.0f, 0.25f, 1.0f));
        asset->SetImages(images);
        dynamic_array<Vector2f> vertices(kMemTempAlloc);
        // The corners are fractions of the billboard's width and height, from the lower left round
        // to the upper left; the indices below count in this order.
        vertices.push_back(Vector2f(0, 0));
        vertices.push_back(Vector2f(1, 0));
        vertices.push_back(Vector2f(1, 1));
        vertices.push_back(Vector2f(0, 1));
        asset->SetVertices(vertices);
        dynamic_array<std::uint16_t> indices(kMemTempAlloc);
        // Two triangles share the diagonal from corner 0 to corner 2. Both run clockwise with x to
        // the right and y up, so they face the same way; a new triangle has to keep that winding.
        for (std::uint16_t index : {0, 2, 1, 0, 3, 2})
            indices.push_back(index);
        asset->SetIndices(indices);
        asset->SetMaterial(PPtr<Norvo::Material>(&material));
        game.AddAsset(*asset);
        return *asset;
    }

    // The fields past the orchard: flat ground with a row of pear trees,
    // so far that the terrain draws them as billboards of their own.
    const Vector3f kFieldSize(40.0f, 4.0f, 30.0f);
    // Samples lie on the edges of the grid, so 17 a side make 16 intervals: 2.5 m in x over 40 m
    // and 1.875 m in z over 30 m. Heightmap resolutions are a power of two plus one.
    const int kFieldSamples = 17;
    const int kPearTrees = 8;

    const int kSaplings = 3;

    // A young apple tree of two levels: its swaying crown near, its
    // billboard far, both in the tree wind of the orchard's asset.
    CorpusObject AddSaplingPrefab(CorpusGameWriter& game, CorpusFile& scene, Norvo::Material& crown,
                                  SpeedTreeWindAsset& wind, BillboardAsset& billboard)
    {
        // The sapling is a template for the terrain's trees, so it is inactive and placed far
        // below the ground. The returned object becomes a tree prototype in AddFarField.
        CorpusObject sapling = scene.Object("Apple Sapling", Vector3f(0, -60, 0));
        sapling.Inactive();
        CorpusObject near = scene.Object("Sapling Crown", Vector3f(0, 2.0f, 0), Vector3f(0, 0, 0),
                                         Vector3f(1.6f, 1.8f, 1.6f));
        near.Draw(game.Sphere(), crown).Parent(sapling);
        near.Add<Tree>().m_SpeedTreeWindAsset = PPtr<SpeedTreeWindAsset>(&wind);
        CorpusObject far = scene.Object("Sapling Far");
        far.Parent(sapling);
        far.Add<BillboardRenderer>().SetBillboard(PPtr<BillboardAsset>(&billboard));
        far.Add<Tree>().m_SpeedTreeWindAsset = PPtr<SpeedTreeWindAsset>(&wind);
        // The levels go from near to far with falling thresholds of screen height: the crown is
        // shown from 12 percent up, the billboard from there down to 0.5 percent, and below that
        // nothing is drawn.
        std::vector<LODGroup::LOD> lods(2);
        lods[0].screenRelativeHeight = 0.12f;
        // The lookup finds the mesh renderer that Draw put on the crown, so it has to come after
        // Draw. The billboard's renderer below likewise has to be added before it is looked up.
        lods[0].renderers.push_back({PPtr<Renderer>(
            static_cast<Renderer*>(near.gameObject().QueryComponentImplementation(MeshRenderer::kClassID)))});
        lods[1].screenRelativeHeight = 0.005f;
        lods[1].renderers.push_back({PPtr<Renderer>(
            static_cast<Renderer*>(far.gameObject().QueryComponentImplementation(BillboardRenderer::kClassID)))});
        LODGroup& group = sapling.Add<LODGroup>();
        // The reference point is the centre of the crown, and the size is the extent by which the
        // group's height on screen is worked out. A larger size makes both levels hold out to a
        // greater distance.
        group.SetLocalReferencePoint(Vector3f(0, 2.0f, 0));
        group.SetSize(3.0f);
        group.SetLODArray(lods);
        return sapling;
    }

    void AddFarField(CorpusGameWriter& game, CorpusFile& scene, Norvo::Material& leaves, const CorpusObject& sapling)
    {
        // A tree of one mesh, as the terrain billboards them.
        CorpusObject pear = scene.Object("Pear Tree", Vector3f(0, -50, 0), Vector3f(0, 0, 0),
                                         Vector3f(2.4f, 4.0f, 2.4f));
        // Like the sapling, the pear is only a template: inactive, below the ground, and placed in
        // the field by the tree instances.
        pear.Inactive();
        pear.Draw(game.Sphere(), leaves);

        TerrainData* data = CreateObjectFromCode<TerrainData>();
        data->SetName("Far Field");
        Heightmap& heightmap = data->GetHeightmap();
        // The resolution is set before the heights, since the block written below covers the full
        // 17 x 17 samples. All of them are zero, so the field is flat at the terrain's own height.
        heightmap.SetResolution(kFieldSamples);
        heightmap.SetSize(kFieldSize);
        std::vector<float> heights(size_t(kFieldSamples * kFieldSamples), 0.0f);
        heightmap.SetHeights(0, 0, kFieldSamples, kFieldSamples, heights.data(), false);
        dynamic_array<SplatPrototype> layers(kMemTempAlloc);
        layers.resize_initialized(1);
        // A checker of two straw colours: texels with an even sum of x and y are the lighter ones.
        // With a tile of 2 m, a texel covers half a metre.
        layers[0].texture = &game.MakeTexture("Stubble", 4, 4, [](int x, int y) {
            return (x + y) % 2 == 0 ? ColorRGBA32(170, 150, 80, 255) : ColorRGBA32(150, 130, 70, 255);
        });
        layers[0].tileSize = Vector2f(2, 2);
        data->GetSplatDatabase().SetSplatPrototypes(layers);
        dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
        // The slots are what TreeInstance::index refers to. The sapling has to stay in slot 1,
        // because the second loop below names it by that number.
        prototypes.resize_initialized(2);
        prototypes[0].prefab = &pear.gameObject();
        prototypes[1].prefab = &sapling.gameObject();
        // Stored as written: preparing them here would look for the trees'
        // shaders, which the file gets only as it is written.
        data->GetTreeDatabase().GetTreePrototypes() = prototypes;
        for (int i = 0; i < kPearTrees; ++i)
        {
            TreeInstance tree;
            // Tree positions are fractions of the field's size, hence the divisions. For i = 3 the
            // tree stands at 18 m and 16 m, stored as 0.45 and about 0.533; every other tree is 2
            // m further back.
            tree.position = Vector3f((6.0f + 4.0f * float(i)) / kFieldSize.x, 0.0f,
                                     (14.0f + 2.0f * float(i % 2)) / kFieldSize.z);
            tree.widthScale = tree.heightScale = 1.0f;
            tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
            data->GetTreeDatabase().GetInstances().push_back(tree);
        }
        // Saplings by the field's near edge, east of the orchard: the nearest
        // shows its crown, the farther ones their billboards.
        for (int i = 0; i < kSaplings; ++i)
        {
            TreeInstance tree;
            // The saplings stand in a line away from the orchard, at 1, 10 and 19 m into the
            // field. With the terrain's offset added, that is x 13 and z 22, 31 and 40 in the
            // world.
            tree.position = Vector3f(33.0f / kFieldSize.x, 0.0f, (1.0f + 9.0f * float(i)) / kFieldSize.z);
            tree.widthScale = tree.heightScale = 1.0f;
            tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
            tree.index = 1;
            data->GetTreeDatabase().GetInstances().push_back(tree);
        }
        // The terrain data goes into the scene's own file here and is not added as an asset of the
        // game.
        scene.AddSettings(*data);
        // A terrain's origin is its corner. Offset by -20, the 40 m wide field is centred on x 0,
        // and it begins at z 21, exactly where the meadow ends; both surfaces lie at y 0.
        Terrain& field = scene.Object("Far Field", Vector3f(-20.0f, 0.0f, 21.0f)).Add<Terrain>();
        field.SetTerrainData(PPtr<TerrainData>(data));
        field.SetMaterialType(Terrain::kBuiltInLegacyDiffuse);
        // The pear trees stand at z 35 and 37 in the world and the camera at z -9, so they are far
        // beyond these 10 m and appear as billboards.
        field.m_TreeBillboardDistance = 10.0f;
        field.m_TreeCrossFadeLength = 2.0f;
    }

    bool WriteOrchard(CorpusGameWriter& game)
    {
        game.TerrainShaders();
        // The shaders come first because the materials below are made with the identifiers
        // returned here.
        const std::int64_t groundShader = game.GameShader("Ground", {{}});
        const std::int64_t leavesShader = game.GameShader("Leaves", {{}});
        const std::int64_t billboardShader = game.GameShader("Billboard", {{}});
        // A tree the terrain billboards names the shader that pictures it.
        const std::int64_t pearPicture = game.GameShader("PearPicture", {{}});
        // The pear shader names the picture shader as one it depends on, so that one must already
        // exist.
        const std::int64_t pearShader = game.GameShader("Pear", {{}}, {pearPicture});
        SubstanceArchive& package = MakePackage(game);
        const int kColor4 = 6, kColor3 = 5, kFloat = 1, kVector2 = 2, kTexture = 8;
        // Every input of the meadow alters both of its outputs, so they share this set.
        const std::set<std::uint32_t> meadowOutputs = {kMeadowDiffuse, kMeadowHeight};
        // The mask the meadow is made with: white in the west, dark grey in the east.
        Texture2D& mask = game.MakeTexture("Mask", 4, 4, [](int x, int) {
            // The parameter x picks the half: columns 0 and 1 are white, 2 and 3 are grey with a
            // value of 64.
            return x < 2 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(64, 64, 64, 255);
        });
        std::vector<SubstanceInput> meadowInputs = {
            Input("color", kColor4, SubstanceInput::kTypeFloat4, kMeadowColor, {0.3f, 0.6f, 0.2f, 1.0f}, meadowOutputs),
            Input("$randomseed", kFloat, SubstanceInput::kTypeInteger1, kMeadowSeed, {5.0f}, meadowOutputs),
            Input("$outputsize", kVector2, SubstanceInput::kTypeInteger2, kMeadowSize, {4.0f, 4.0f}, meadowOutputs),
            Input("mask", kTexture, SubstanceInput::kTypeImage, kMeadowMask, {}, meadowOutputs),
        };
        // The seed and the mask are reached by their places, 1 and 3, here and further down. New
        // inputs should be appended, since one put in front would shift both.
        meadowInputs[3].value.texture = PPtr<Texture2D>(&mask);
        // Snow shows its depth only in winter.
        const int kBoolean = 0, kEnum = 7;
        meadowInputs.push_back(
            Input("snow", kBoolean, SubstanceInput::kTypeInteger1, kMeadowSnow, {0.0f}, meadowOutputs));
        meadowInputs.push_back(
            Input("snowDepth", kFloat, SubstanceInput::kTypeFloat1, kMeadowSnowDepth, {0.3f}, meadowOutputs));
        // Until the season is pushed, back() is the snow depth. These lines have to stay between
        // the two push_back calls.
        meadowInputs.back().minimum = 0.0f;
        meadowInputs.back().maximum = 1.0f;
        meadowInputs.back().flags |= SubstanceInput::kFlagHasRange;
        // Season 3 is "Winter" in the list below. The material starts with snow off and season 2,
        // "Autumn", so neither half of the condition holds at first.
        meadowInputs.back().visibleIf = "input.snow && input.season == 3";
        meadowInputs.push_back(
            Input("season", kEnum, SubstanceInput::kTypeInteger1, kMeadowSeason, {2.0f}, meadowOutputs));
        const char* seasons[] = {"Spring", "Summer", "Autumn", "Winter"};
        // The enum's values are the places in the array, 0 to 3, which is what the condition on
        // the snow depth compares with.
        for (int i = 0; i < 4; ++i)
            meadowInputs.back().enumValues.push_back(SubstanceEnumItem{i, seasons[i]});
        meadowInputs[1].minimum = 0.0f;
        meadowInputs[1].maximum = 1000.0f;
        meadowInputs[1].flags |= SubstanceInput::kFlagHasRange;
        // The inputs are passed by value, so ranges, texture and enum entries have to be filled in
        // before this call; later changes to meadowInputs would not reach the material.
        ProceduralMaterial& meadow = MakeProceduralMaterial(
            game, package, "Meadow", meadowInputs,
            {{"Meadow_Diffuse", kMeadowDiffuse, 1}, {"Meadow_Height", kMeadowHeight, 3}}, groundShader);
        // The bark's colour keeps the default readable format, while its normal map asks for the
        // compressed one. Both of its inputs list both textures as altered.
        ProceduralMaterial& bark = MakeProceduralMaterial(
            game, package, "Bark",
            {Input("tint", kColor3, SubstanceInput::kTypeFloat3, kBarkTint, {0.45f, 0.3f, 0.18f},
                   {kBarkDiffuse, kBarkNormal}),
             Input("$outputsize", kVector2, SubstanceInput::kTypeInteger2, kBarkSize, {4.0f, 4.0f},
                   {kBarkDiffuse, kBarkNormal})},
            {{"Bark_Diffuse", kBarkDiffuse, 1}, {"Bark_Normal", kBarkNormal, 2, kCompressed}}, groundShader);
        // Gravel of the other package, stored as an older editor stored it:
        // its inputs by their place in the graph, not by UID, and its size
        // and seed frozen into the link.
        SubstanceArchive& quarry = MakeQuarryPackage(game);
        const int kFloatProperty = 1, kVector2Property = 2;
        std::vector<SubstanceInput> gravelInputs = {
            Input("color", kColor4, SubstanceInput::kTypeFloat4, 0, {0.5f, 0.5f, 0.48f, 1.0f}, {kMeadowDiffuse}),
            Input("$randomseed", kFloatProperty, SubstanceInput::kTypeInteger1, 0, {3.0f}, {kMeadowDiffuse}),
            Input("$outputsize", kVector2Property, SubstanceInput::kTypeInteger2, 0, {4.0f, 4.0f}, {kMeadowDiffuse}),
        };
        // The UID of these inputs is 0, so their place stands in for it: colour 0, seed 1 and size
        // 2, the order of the AddInput calls in MakeQuarryPackage. The altered textures are still
        // named by UID.
        for (size_t i = 0; i < gravelInputs.size(); ++i)
            gravelInputs[i].internalIndex = std::uint32_t(i);
        ProceduralMaterial& gravel = MakeProceduralMaterial(game, quarry, "Gravel", gravelInputs,
                                                            {{"Gravel_Diffuse", kMeadowDiffuse, 1}}, groundShader);
        // The flag is added to those already there, because MakeProceduralMaterial has set the
        // readable flag and a plain assignment would drop it.
        gravel.SetFlags(gravel.GetFlags() | ProceduralMaterialData::kFlagConstantSizeAndSeed);
        // Moss, generated only when asked and kept in the texture cache.
        ProceduralMaterial& moss = MakeProceduralMaterial(
            game, package, "Moss",
            {Input("tint", kColor3, SubstanceInput::kTypeFloat3, kMossTint, {0.25f, 0.45f, 0.2f}, {kMossDiffuse}),
             Input("$outputsize", kVector2, SubstanceInput::kTypeInteger2, kMossSize, {3.0f, 3.0f}, {kMossDiffuse})},
            {{"Moss_Diffuse", kMossDiffuse, 1}}, groundShader, 3, ProceduralMaterial::kDoNothingAndCache);
        Norvo::Material& crown = game.Material("Crown", ColorRGBAf(0.2f, 0.5f, 0.15f, 1), leavesShader);
        Prismal::FastPropertyName windQuality;
        windQuality.Init("_WindQuality");
        // The property is set on the crowns' material alone; the hedge is drawn by the same shader
        // without it. The saplings use this material too, so a change here reaches them as well.
        crown.GetWritableSavedProperties().m_Floats[windQuality] = 1.0f;
        Norvo::Material& hedgeLeaves = game.Material("Hedge", ColorRGBAf(0.15f, 0.4f, 0.12f, 1), leavesShader);
        SpeedTreeWindAsset& wind = MakeWindAsset(game);
        Norvo::Material& farLeaves = game.Material("Far Leaves", ColorRGBAf(0.25f, 0.45f, 0.2f, 1), billboardShader);
        BillboardAsset& billboard = MakeBillboard(game, farLeaves);

        CorpusFile& scene = game.Scene();
        RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
        // Flat ambient light is one colour from all directions, and it is taken from the sky
        // colour set next.
        settings->SetAmbientMode(RenderSettings::kAmbientFlat);
        settings->SetAmbientSkyColor(ColorRGBAf(0.3f, 0.3f, 0.32f, 1));
        scene.AddSettings(*settings);
        scene.Sun(Vector3f(50, 30, 0));
        scene.MainCamera(Vector3f(0, 2.2f, -9.0f), Vector3f(8, 0, 0), ColorRGBAf(0.55f, 0.7f, 0.9f, 1));

        // The slab's top is at y 0, the ground level of the scene, and it reaches from z -9 to 21.
        // AddFarField relies on that far edge.
        scene.Object("Meadow", Vector3f(0, -0.1f, 6), Vector3f(0, 0, 0), Vector3f(24, 0.2f, 30))
            .Draw(game.Cube(), meadow);
        // Two apple trees either side of the path.
        for (int side = 0; side < 2; ++side)
        {
            const float x = side == 0 ? -2.6f : 2.6f;
            const std::string name = side == 0 ? "Apple Tree West" : "Apple Tree East";
            CorpusObject tree = scene.Object(name.c_str(), Vector3f(x, 0, 0));
            // The trunk stands on the ground and ends at 1.8. The crown, 1.8 tall around 2.6,
            // begins at 1.7, so the two overlap by 0.1 and leave no gap.
            scene.Object("Trunk", Vector3f(0, 0.9f, 0), Vector3f(0, 0, 0), Vector3f(0.35f, 1.8f, 0.35f))
                .Draw(game.Cube(), bark)
                .Parent(tree);
            CorpusObject leaves = scene.Object("Crown", Vector3f(0, 2.6f, 0), Vector3f(0, 0, 0),
                                               Vector3f(2.0f, 1.8f, 2.0f));
            leaves.Draw(game.Sphere(), crown).Parent(tree);
            leaves.Add<Tree>().m_SpeedTreeWindAsset = PPtr<SpeedTreeWindAsset>(&wind);
        }
        // Turned by 90 degrees, the hedge's 5 m length runs along x, across the camera's view.
        CorpusObject hedge = scene.Object("Hedge", Vector3f(0, 0.5f, 3.0f), Vector3f(0, 90, 0),
                                          Vector3f(0.8f, 1.0f, 5.0f));
        hedge.Draw(game.Cube(), hedgeLeaves);
        // Unlike the crowns and saplings, this Tree is given no wind asset.
        hedge.Add<Tree>();
        // The far row, as billboards.
        for (int i = 0; i < 5; ++i)
        {
            const std::string name = "Far Tree " + std::to_string(i);
            // Five trees 3 m apart from x -6 to 6, so the row is centred on the path. They share
            // one billboard asset and its material.
            CorpusObject far = scene.Object(name.c_str(), Vector3f(-6.0f + 3.0f * float(i), 0, 16.0f));
            far.Add<BillboardRenderer>().SetBillboard(PPtr<BillboardAsset>(&billboard));
        }
        // The path's top is at y 0.02, a little above the meadow's, so that the two surfaces do
        // not flicker through each other.
        scene.Object("Path", Vector3f(0, 0.01f, -4.0f), Vector3f(0, 0, 0), Vector3f(1.6f, 0.02f, 10.0f))
            .Draw(game.Cube(), gravel);
        scene.Object("Mossy Stone", Vector3f(-5.5f, 0.3f, 1.0f), Vector3f(0, 0, 0), Vector3f(1.2f, 0.8f, 1.0f))
            .Draw(game.Sphere(), moss);
        // A hollow east of the path where the wind swirls round.
        CorpusObject sapling = AddSaplingPrefab(game, scene, crown, wind, billboard);
        // The sapling prefab has to be made before the field, whose prototypes refer to it.
        AddFarField(game, scene, game.Material("Pear Leaves", ColorRGBAf(0.3f, 0.55f, 0.2f, 1), pearShader), sapling);
        WindZone& hollow = scene.Object("Hollow", Vector3f(4.5f, 2.6f, -1.0f)).Add<WindZone>();
        hollow.m_Mode = WindZone::kSpherical;
        // A radius of 3 reaches the crown of the east tree, about 2.15 m away, but not that of the
        // west tree, more than 7 m away.
        hollow.m_Radius = 3.0f;
        hollow.m_WindMain = 1.5f;
        hollow.m_WindTurbulence = 0.5f;
        hollow.m_WindPulseMagnitude = 0.0f;
        // The yaw of 90 degrees points the zone's forward direction along +x, so its wind blows
        // from west to east. With no pulse, the strength has no gusts on top of the main wind and
        // turbulence.
        WindZone& zone = scene.Object("Wind", Vector3f(0, 5, 0), Vector3f(0, 90, 0)).Add<WindZone>();
        zone.m_WindMain = 0.5f;
        zone.m_WindTurbulence = 0.25f;
        zone.m_WindPulseMagnitude = 0.0f;
        scene.Object("Orchard").Script("Orchard");
        return true;
    }
}

CorpusGame OrchardGame()
{
    return {"Orchard", {"Orchard"}, &OrchardScenes::WriteOrchard};
}
