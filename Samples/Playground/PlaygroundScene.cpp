/*
 * Builds a small demo scene as live engine objects and writes it to a data folder as two
 * serialized files, shared assets first and then the scene that refers to them.
 * WritePlaygroundScene runs both steps over one SampleSceneObjects, which keeps the created
 * objects, and one SharedAssets, which carries the pointers from the first step to the second.
 * Shaders go into the file builder as raw bytes, while other objects are registered with an
 * ObjectFileWriter under fixed path IDs and serialized by its Write call. The scene step maps the
 * shared objects to their IDs in the other file before it adds components that point at them. The
 * IDs and the script order therefore have to agree across both steps.
 */
#include "Samples/Playground/PlaygroundScene.h"
#include "Runtime/AI/Internal/Components/NavMeshAgent.h"
#include "Runtime/AI/Internal/NavMesh/testing/NavTileBuilder.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/AI/Internal/NavMeshParams.h"
#include "Runtime/AI/Internal/NavMeshSettings.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Physics2D/CircleCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DMaterial.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/kinetra/memory/ChainedAllocator.h"
#include "Runtime/Terrain/WindZone.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Samples/Playground/PlaygroundController.h"
#include "Samples/Shared/SampleSceneWriting.h"

#include <algorithm>

// Object names as they are written into the scene; the Add functions below pass these same
// constants, so a rename here reaches the written object too.
const char* const kPlaygroundBallName = "Ball";
const char* const kPlaygroundFloorName = "Floor";
const char* const kPlaygroundBurstName = "Burst";
const char* const kPlaygroundCharacterName = "Character";
const char* const kPlaygroundAgentName = "Agent";
const char* const kPlaygroundTintedName = "Tinted";
const char* const kPlaygroundTintedPlainName = "TintedPlain";

namespace
{
    const char* const kSceneFile = "level0";
    // Serves twice: as the name of the file written into the data folder and as the external file
    // name that the scene's references carry. Both uses must stay the same string, or the scene
    // would point at a file that is not there.
    const char* const kSharedAssetsFile = "sharedassets0.assets";
    // Shaders have no live object here; their bytes are added to the builder under this class ID.
    const std::int16_t kShaderClassID = 48;

    // Path IDs in the shared assets.
    const std::int64_t kShaderID = 1;
    // An ID has to be unique within its own file only: 3 is the box material here and the terrain
    // data in the scene. WriteScene repeats these constants in its mappings, so both files follow
    // a change made here.
    const std::int64_t kFloorMaterialID = 2;
    const std::int64_t kBoxMaterialID = 3;
    const std::int64_t kBallMaterialID = 4;
    const std::int64_t kCubeMeshID = 5;
    const std::int64_t kSphereMeshID = 6;
    const std::int64_t kControllerID = 7;
    const std::int64_t kCharacterMaterialID = 8;
    const std::int64_t kNavMeshDataID = 9;
    const std::int64_t kDiscTextureID = 20;
    const std::int64_t kDiscSpriteID = 21;
    const std::int64_t kBouncyMaterialID = 22;
    const std::int64_t kLeafMaterialID = 23;
    const std::int64_t kLiftClipID = 24;
    const std::int64_t kBurstMaterialID = 25;
    const std::int64_t kTerrainShaderID = 26;
    const std::int64_t kTerrainAddPassShaderID = 27;
    const std::int64_t kTerrainBaseMapShaderID = 28;
    const std::int64_t kWalkClipID = 29;
    const std::int64_t kRunClipID = 30;
    const std::int64_t kTreeShaderID = 31;
    const std::int64_t kTreeBillboardShaderID = 32;
    const std::int64_t kBillboardTreeShaderID = 33;
    // The three detail shaders follow one another from here.
    const std::int64_t kFirstDetailShaderID = 34;
    // The detail shaders take 34, 35 and 36. A fourth would land on 37, the tint clip's ID.
    const int kDetailShaderCount = 3;
    const std::int64_t kTintClipID = 37;
    const std::int64_t kTintControllerID = 38;
    const std::int64_t kBlitCopyShaderID = 39;
    // Script IDs are this plus the ScriptKind: seven kinds take 10 to 16. The disc's texture has
    // 20, so there is room for ten kinds before the IDs collide.
    const std::int64_t kFirstScriptID = 10;

    // The scripts, in the order of their script-type entries in the scene.
    enum ScriptKind
    {
        // A kind's value is used as an index into kScriptClasses and SharedAssets::scripts, as the
        // offset from kFirstScriptID and as the script-type index given to
        // AddSampleScriptBehaviour. Inserting a kind in the middle shifts all of these together,
        // but the class names below have to be moved by hand.
        kDirectorScript,
        kContactScript,
        kLandingScript,
        kCounterScript,
        kBounceScript,
        kTerrainScript,
        kLegacyClipScript,
        kScriptKindCount
    };
    // Indexed by ScriptKind. The array is sized by the enum, so a kind added without a name
    // compiles and leaves a null pointer in the last place, which WriteSharedAssets would hand to
    // MakeSampleScript.
    const char* const kScriptClasses[kScriptKindCount] = {"PlaygroundDirector", "FirstContactReporter", "BallLanding",
                                                          "CounterText", "BounceReporter", "TerrainReporter",
                                                          "LegacyClipReporter"};

    // Path IDs in the scene file, one block of ten per game object.
    const std::int64_t kRenderSettingsID = 1;
    const std::int64_t kNavMeshSettingsID = 2;
    // Within a block the game object has the block's first ID, and the components added below
    // start at + 2. AddSampleMeshRendering is given + 2 and the next component takes + 4, which
    // leaves + 3 to it.
    const std::int64_t kCameraObjectID = 10;
    const std::int64_t kLightObjectID = 20;
    const std::int64_t kFloorObjectID = 30;
    const std::int64_t kBallObjectID = 40;
    const std::int64_t kBurstObjectID = 50;
    const std::int64_t kDirectorObjectID = 60;
    const std::int64_t kCharacterObjectID = 70;
    const std::int64_t kObstacleObjectID = 80;
    const std::int64_t kAgentObjectID = 90;
    // The boxes' blocks follow one another from here, up to ten boxes.
    const std::int64_t kFirstBoxObjectID = 100;
    // Directly behind the boxes' range: the tenth box starts at 190 and its script has 196, so an
    // eleventh would start on the canvas's own ID.
    const std::int64_t kCanvasObjectID = 200;
    const std::int64_t kCounterObjectID = 210;
    const std::int64_t kDiscObjectID = 300;
    const std::int64_t kEdgeObjectID = 310;
    // Terrain data is written into the scene file and not the shared assets, as its tree prototype
    // points at a game object of the scene.
    const std::int64_t kTerrainDataID = 3;
    const std::int64_t kTerrainObjectID = 400;
    const std::int64_t kTreePrefabObjectID = 410;
    const std::int64_t kWindZoneObjectID = 420;
    const std::int64_t kLiftObjectID = 500;
    const std::int64_t kWeightObjectID = 510;
    const std::int64_t kTintedObjectID = 520;
    const std::int64_t kTintedPlainObjectID = 530;

    // Carries the live objects from WriteSharedAssets to WriteScene. The pointers do not own
    // anything: the objects are kept in the SampleSceneObjects, which has to outlive this struct's
    // use. Except for spriteMaterial, which WriteScene sets, they are filled by the first step and
    // must not be read before it.
    struct SharedAssets
    {
        // Also drawn on the obstacle, so a change of its colour shows in both places.
        Norvo::Material* floorMaterial = nullptr;
        Norvo::Material* boxMaterial = nullptr;
        // Shared by the ball and the lift's weight.
        Norvo::Material* ballMaterial = nullptr;
        // Shared by the character and by both tinted blocks.
        Norvo::Material* characterMaterial = nullptr;
        Norvo::Material* leafMaterial = nullptr;
        Norvo::Material* burstMaterial = nullptr;
        // Plays walk and run, which have to outlive it.
        AnimatorController* controller = nullptr;
        AnimationClip* walk = nullptr;
        AnimationClip* run = nullptr;
        AnimationClip* lift = nullptr;
        AnimatorController* tintController = nullptr;
        AnimationClip* tint = nullptr;
        // The tint clip's curves, which its written form copies.
        kinetra::memory::ChainedAllocator tintCurves{4096};
        NavMeshData* navigation = nullptr;
        Sprite* disc = nullptr;
        // Stands in for the built-in sprite material the disc draws with.
        Norvo::Material* spriteMaterial = nullptr;
        // Used by both 2-D colliders, the edge's and the disc's.
        PhysicsMaterial2D* bouncy = nullptr;
        Mesh* cube = nullptr;
        Mesh* sphere = nullptr;
        // Indexed by ScriptKind.
        MonoScript* scripts[kScriptKindCount] = {};
    };

    // Walkable ground from (1, 1) to (6, 6) round a hole from (2.5, 2.5) to
    // (4.5, 4.5) where the obstacle stands: eight squares in the tile at
    // the origin, baked for agents of radius 0.5 and height 2.
    NavMeshData* MakeNavigation()
    {
        const NavMeshParams params{10.0f, 2.0f, 0.5f, 0.5f, 0.2f};
        NavTileBuilder tile(0, 0, params.tileSize);
        // Grid lines shared by both axes, giving strips 1.5, 2 and 1.5 wide. The middle cell, 2.5
        // to 4.5 each way, is the hole and has to match the obstacle's footprint in
        // AddObstacleAndAgent.
        const float edges[4] = {1.0f, 2.5f, 4.5f, 6.0f};
        // Nine cells less the middle one make eight squares. For x = 0 and z = 2 the square runs
        // from (1, 4.5) to (2.5, 6).
        for (int x = 0; x < 3; ++x)
            for (int z = 0; z < 3; ++z)
                if (x != 1 || z != 1)
                    tile.AddSquare(edges[x], edges[z], edges[x + 1], edges[z + 1]);
        // Links neighbouring squares, so it has to come after the last AddSquare and before Build;
        // without links an agent could not pass from one square to the next.
        tile.ConnectPolygons(false);
        return MakeSampleNavMeshData("PlaygroundNavigation", params, {tile.Build()});
    }

    // A legacy clip raising the child "Weight" from 0.5 to 2.5 in one
    // second, held at its end.
    AnimationClip* MakeLiftClip()
    {
        AnimationClip* clip = CreateObjectFromCode<AnimationClip>();
        clip->SetName("Lift");
        // The clip is played by an Animation component, not through an animator controller, and is
        // marked for that.
        clip->SetLegacy(true);
        clip->SetWrapMode(8); // clamp forever
        AnimationCurveTpl<Vector3f> curve;
        // The first key equals the local position AddLegacyLift gives the weight, so the weight
        // does not jump when the clip starts. The curve sets the whole position, hence x and z are
        // zero in both keys too.
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(0.0f, Vector3f(0.0f, 0.5f, 0.0f)));
        curve.GetKeys().push_back(KeyframeTpl<Vector3f>(1.0f, Vector3f(0.0f, 2.5f, 0.0f)));
        // The path is the child's name relative to the object with the Animation. It must equal
        // the name AddLegacyLift gives the weight, or the curve finds nothing to move.
        clip->AddPositionCurve(curve, "Weight");
        // Comes after the curve is added, because the clip's time range depends on its curves.
        clip->ClearCachedRange();
        return clip;
    }

    // A white disc on transparent black, 32 pixels across, as a sprite of
    // one unit.
    Sprite* MakeDiscSprite(SampleSceneObjects& scene, ObjectFileWriter& writer)
    {
        // Used as the texture's side and as the sprite's pixels per unit, so 32 / 32 gives a
        // sprite one unit across whatever the size. That fits the radius of 0.5 the disc's
        // collider gets.
        const int size = 32;
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        texture->SetName("Disc");
        texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, -1, 0);
        // Starts fully transparent; the loop below writes just the pixels inside the disc.
        std::vector<ColorRGBA32> pixels(size_t(size * size), ColorRGBA32(0, 0, 0, 0));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                // Measured from the pixel's centre to the middle of the texture. Pixel (0, 15)
                // gives -15.5 and -0.5, squared sum 240.5, which is within 16 * 16 = 256 and is
                // filled; the corner (0, 0) gives 480.5 and stays transparent.
                const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
                if (dx * dx + dy * dy <= (size / 2.0f) * (size / 2.0f))
                    pixels[size_t(y * size + x)] = ColorRGBA32(240, 240, 240, 255);
            }
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        // Both calls are needed for a created object: the scene's list keeps it, the writer puts
        // it into the file under the given ID.
        scene.assets.push_back(texture);
        writer.Add(kDiscTextureID, *texture);
        Sprite* sprite = CreateObjectFromCode<Sprite>();
        sprite->SetName("Disc");
        // The rectangle covers the whole texture and the pivot is its middle, so the drawn disc is
        // centred on its game object as the collider is.
        sprite->Initialize(texture, Rectf(0, 0, float(size), float(size)), Vector2f(0.5f, 0.5f), float(size), 0,
                           kSpriteMeshTypeFullRect, Vector4f::zero, false);
        scene.assets.push_back(sprite);
        writer.Add(kDiscSpriteID, *sprite);
        return sprite;
    }

    // The terrain's first pass names the other two as its dependencies, the
    // tree's shader its billboard shader.
    void AddTerrainShaders(SerializedFileBuilder& builder, const SampleShaderSources& sources,
                           const PlaygroundTerrainShaders& terrainShaders)
    {
        // A dependency is a path ID and not a pointer, so a shader may name one that is added
        // later: the first pass, 26, is added before 27 and 28.
        const struct
        {
            std::int64_t pathID;
            // A reference into terrainShaders, which spares copying the source; the table must not
            // outlive that argument.
            const std::string& text;
            std::vector<std::int64_t> dependencies;
        } shaders[] = {{kTerrainShaderID, terrainShaders.firstPass, {kTerrainAddPassShaderID, kTerrainBaseMapShaderID}},
                       {kTerrainAddPassShaderID, terrainShaders.addPass, {}},
                       {kTerrainBaseMapShaderID, terrainShaders.baseMap, {}},
                       {kTreeShaderID, terrainShaders.tree, {kTreeBillboardShaderID}},
                       {kTreeBillboardShaderID, terrainShaders.treeBillboard, {}}};
        for (const auto& shader : shaders)
        {
            const std::vector<std::uint8_t> bytes = SampleLitProgramShaderBytes(shader.text, sources.shaderGLSL, shader.dependencies);
            // The bytes are gone at the end of each pass, so this relies on AddObject taking what
            // it needs during the call.
            builder.AddObject(shader.pathID, kShaderClassID, bytes.data(), bytes.size());
        }

        // Unlike the shaders above, this one and the detail shaders come with their own built-in
        // programs and take nothing from sources.
        const std::vector<std::uint8_t> billboard = SampleShaderBytes(GetBuiltinBillboardTreeShaderText(),
                                                                      GetBuiltinBillboardTreeShaderPrograms(), {});
        builder.AddObject(kBillboardTreeShaderID, kShaderClassID, billboard.data(), billboard.size());
        // Mode picks both the text and the programs, and is the offset of the path ID: mode 2 is
        // written as 36.
        for (int mode = 0; mode < kDetailShaderCount; ++mode)
        {
            const std::vector<std::uint8_t> detail = SampleShaderBytes(GetBuiltinDetailShaderText(mode),
                                                                       GetBuiltinDetailShaderPrograms(mode), {});
            builder.AddObject(kFirstDetailShaderID + mode, kShaderClassID, detail.data(), detail.size());
        }
    }

    // Creates the shared objects, fills assets with them and writes the file. The order matters:
    // shader bytes and objects go in first, Write serializes the objects, and after that the
    // materials can be pointed at their shaders. Returns false when a material cannot be pointed
    // at its shader, in which case no file is written, or when writing the file fails.
    bool WriteSharedAssets(const std::string& path, const SampleShaderSources& sources,
                           const PlaygroundTerrainShaders& terrainShaders, SampleSceneObjects& scene, SharedAssets& assets,
                           SampleShippedShaders* shipped)
    {
        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        // Registers the shader type with the builder directly, because shaders bypass the writer
        // that handles the live objects.
        builder.AddType(kShaderClassID);
        const std::vector<std::uint8_t> shader = SampleLitShaderBytes(sources, "Sample/Lit");
        builder.AddObject(kShaderID, kShaderClassID, shader.data(), shader.size());
        // A built game ships "Hidden/BlitCopy" for Graphics.Blit without a material.
        const std::vector<std::uint8_t> blitCopy = SampleShaderBytes(GetBuiltinBlitCopyShaderText(),
                                                                     {GetBuiltinBlitCopyShaderProgram()}, {});
        builder.AddObject(kBlitCopyShaderID, kShaderClassID, blitCopy.data(), blitCopy.size());
        AddTerrainShaders(builder, sources, terrainShaders);

        // AddSampleMaterial returns a reference; its address is kept so that renderers in the
        // scene can point at the same material.
        assets.floorMaterial = &AddSampleMaterial(scene, writer, kFloorMaterialID, "Floor", ColorRGBAf(0.45f, 0.5f, 0.45f, 1.0f));
        assets.boxMaterial = &AddSampleMaterial(scene, writer, kBoxMaterialID, "Box", ColorRGBAf(0.9f, 0.45f, 0.2f, 1.0f));
        assets.ballMaterial = &AddSampleMaterial(scene, writer, kBallMaterialID, "Ball", ColorRGBAf(0.25f, 0.45f, 0.9f, 1.0f));
        assets.characterMaterial =
            &AddSampleMaterial(scene, writer, kCharacterMaterialID, "Character", ColorRGBAf(0.85f, 0.8f, 0.3f, 1.0f));
        assets.leafMaterial = &AddSampleMaterial(scene, writer, kLeafMaterialID, "Leaves", ColorRGBAf(0.2f, 0.6f, 0.25f, 1.0f));
        // The controller goes before the clips it plays.
        assets.walk = MakePlaygroundBlendClip("Walk");
        assets.run = MakePlaygroundBlendClip("Run");
        // The clips must exist before the controller is built over them, yet must outlive it. That
        // is why they are created first but come after it in the scene's list.
        assets.controller = MakePlaygroundController(*assets.walk, *assets.run);
        scene.assets.push_back(assets.controller);
        scene.assets.push_back(assets.walk);
        scene.assets.push_back(assets.run);
        writer.Add(kWalkClipID, *assets.walk);
        writer.Add(kRunClipID, *assets.run);
        writer.Add(kControllerID, *assets.controller);
        // The clip refers to curves in tintCurves until it has been written. The allocator is a
        // member of assets and so lives past the Write below.
        assets.tint = MakePlaygroundTintClip(assets.tintCurves);
        assets.tintController = MakePlaygroundTintController(*assets.tint);
        scene.assets.push_back(assets.tintController);
        scene.assets.push_back(assets.tint);
        writer.Add(kTintClipID, *assets.tint);
        writer.Add(kTintControllerID, *assets.tintController);
        // One of the materials that are later pointed at the sample's lit shader; the particle
        // renderer in AddBallAndBurst uses it.
        assets.burstMaterial = &AddSampleMaterial(scene, writer, kBurstMaterialID, "Burst", ColorRGBAf(1.0f, 0.85f, 0.1f, 1.0f));
        assets.lift = MakeLiftClip();
        scene.assets.push_back(assets.lift);
        writer.Add(kLiftClipID, *assets.lift);
        assets.navigation = MakeNavigation();
        scene.assets.push_back(assets.navigation);
        writer.Add(kNavMeshDataID, *assets.navigation);
        assets.disc = MakeDiscSprite(scene, writer);
        assets.bouncy = CreateObjectFromCode<PhysicsMaterial2D>();
        assets.bouncy->SetName("Bouncy");
        // Makes the disc rebound from the edge instead of coming to rest at the first touch, which
        // gives the bounce script on the disc repeated contacts.
        assets.bouncy->SetBounciness(0.6f);
        scene.assets.push_back(assets.bouncy);
        writer.Add(kBouncyMaterialID, *assets.bouncy);
        assets.cube = MakeSampleCubeMesh();
        scene.assets.push_back(assets.cube);
        writer.Add(kCubeMeshID, *assets.cube);
        assets.sphere = MakeSampleSphereMesh(12, 24);
        scene.assets.push_back(assets.sphere);
        writer.Add(kSphereMeshID, *assets.sphere);
        // Each script is written at kFirstScriptID plus its kind, the rule WriteScene relies on
        // for its references and script-type entries.
        for (int kind = 0; kind < kScriptKindCount; ++kind)
        {
            assets.scripts[kind] = &MakeSampleScript(scene, kScriptClasses[kind]);
            writer.Add(kFirstScriptID + kind, *assets.scripts[kind]);
        }
        // Serializes what has been added so far. The step below works on the builder's stored
        // materials, so it cannot come before this.
        writer.Write();
        // The shaders exist as bytes only, with no live object a material could point at, so the
        // reference is put in afterwards by path ID. A new lit material has to be added to this
        // list; the leaf material is left out because it gets the tree's shader below.
        for (std::int64_t material :
             {kFloorMaterialID, kBoxMaterialID, kBallMaterialID, kCharacterMaterialID, kBurstMaterialID})
            if (!PointSampleMaterialAtShader(builder, material, kShaderID))
                return false;
        // The terrain draws its trees with the tree's own shader.
        if (!PointSampleMaterialAtShader(builder, kLeafMaterialID, kTreeShaderID))
            return false;
        // Optional output, skipped for null. It is read from the builder once all shaders are in
        // and before the file is written, so it is filled even if the write then fails.
        if (shipped != nullptr)
            *shipped = SampleShadersIn(builder);
        return builder.WriteToFile(path);
    }

    // Adds the camera with its listener and the directional light. With layout.drawn off the
    // camera is still written, only disabled.
    void AddCameraAndLight(SampleSceneObjects& scene, ObjectFileWriter& writer, const PlaygroundLayout& layout)
    {
        // From height 5.5, tilted down by 22 degrees, the middle of the view reaches height 0
        // about 13.6 units ahead, near z = 2.6, so the floor with the stack lies in view.
        Camera& camera = AddSampleMainCamera(scene, writer, kCameraObjectID, Vector3f(0, 5.5f, -11.0f),
                                             Vector3f(22, 0, 0), ColorRGBAf(0.55f, 0.7f, 0.85f, 1.0f));
        camera.SetFov(60.0f);
        camera.SetEnabled(layout.drawn);
        // Takes + 3, as the camera component made by AddSampleMainCamera has the place before it.
        AddSampleComponent<AudioListener>(*camera.GetGameObjectPtr(), writer, kCameraObjectID + 3);

        Norvo::GameObject& lightObject =
            AddSampleGameObject(scene, writer, kLightObjectID, "Directional Light", Vector3f(0, 8, 0), Vector3f(50, 30, 0));
        Light& light = AddSampleComponent<Light>(lightObject, writer, kLightObjectID + 2);
        light.SetType(kLightDirectional);
        light.SetColor(ColorRGBAf(1.0f, 0.96f, 0.84f, 1.0f));
        light.SetIntensity(1.0f);
    }

    // A floor 14 x 14 whose top is at height 0, and the boxes stacked with
    // gaps above it, each a little turned so that the stack settles.
    void AddFloorAndBoxes(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets,
                          const PlaygroundLayout& layout)
    {
        // The cube mesh has sides of 1, so the scale is the size: 14 x 1 x 14 centred at -0.5 puts
        // the top at 0 and the sides at -7 and 7.
        Norvo::GameObject& floor = AddSampleGameObject(scene, writer, kFloorObjectID, kPlaygroundFloorName,
                                                       Vector3f(0, -0.5f, 0), Vector3f(0, 0, 0), Vector3f(14, 1, 14));
        AddSampleMeshRendering(floor, writer, kFloorObjectID + 2, *assets.cube, *assets.floorMaterial);
        AddSampleComponent<BoxCollider>(floor, writer, kFloorObjectID + 4);

        // The cap keeps the boxes within their ten ID blocks. A count of zero or less adds no box.
        for (int i = 0; i < std::min(layout.boxCount, 10); ++i)
        {
            const std::string name = "Box " + std::to_string(i + 1);
            const std::int64_t id = kFirstBoxObjectID + 10 * i;
            // Centres are 1.3 apart and the boxes 1 high, which leaves gaps of 0.3. The third box,
            // i = 2, starts at height 4.6, turned by 24 degrees, under the ID 120.
            Norvo::GameObject& box = AddSampleGameObject(scene, writer, id, name.c_str(), Vector3f(-1.5f, 2.0f + 1.3f * i, 0),
                                                         Vector3f(0, 12.0f * i, 0));
            AddSampleMeshRendering(box, writer, id + 2, *assets.cube, *assets.boxMaterial);
            AddSampleComponent<BoxCollider>(box, writer, id + 4);
            // The body makes the box fall; the floor has a collider without a body and so stays in
            // place.
            AddSampleComponent<Rigidbody>(box, writer, id + 5).SetMass(1.0f);
            AddSampleScriptBehaviour(box, writer, id + 6, *assets.scripts[kContactScript], kContactScript);
        }
    }

    void AddBallAndBurst(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets,
                         const PlaygroundLayout& layout)
    {
        // The sphere mesh is one unit across, so the scale is the diameter: a radius of 0.5 gives
        // a scale of 1. The collider gets no radius of its own and takes its size from this scale
        // as well.
        const float diameter = 2.0f * layout.ballRadius;
        Norvo::GameObject& ball = AddSampleGameObject(scene, writer, kBallObjectID, kPlaygroundBallName,
                                                      Vector3f(layout.ballStartX, layout.ballStartY, layout.ballStartZ),
                                                      Vector3f(0, 0, 0), Vector3f(diameter, diameter, diameter));
        AddSampleMeshRendering(ball, writer, kBallObjectID + 2, *assets.sphere, *assets.ballMaterial);
        AddSampleComponent<SphereCollider>(ball, writer, kBallObjectID + 4);
        AddSampleComponent<Rigidbody>(ball, writer, kBallObjectID + 5).SetMass(0.5f);
        // The director gives the source its clip and plays it at the landing.
        AudioSource& sound = AddSampleComponent<AudioSource>(ball, writer, kBallObjectID + 6);
        // Without this the source would start with the scene, before the ball has landed.
        sound.SetPlayOnAwake(false);
        AddSampleScriptBehaviour(ball, writer, kBallObjectID + 7, *assets.scripts[kLandingScript], kLandingScript);

        // Emits only what the director asks for.
        Norvo::GameObject& burstObject =
            AddSampleGameObject(scene, writer, kBurstObjectID, kPlaygroundBurstName, Vector3f(0, 0, 0), Vector3f(-90, 0, 0));
        // Turned by -90 degrees about x, so that the particles leave upwards.
        ParticleSystem& burst = AddSampleComponent<ParticleSystem>(burstObject, writer, kBurstObjectID + 2);
        burst.SetPlayOnAwake(false);
        // With a rate of zero the system gives off nothing over time even while it plays, so the
        // particles seen are those requested by script.
        burst.GetEmissionModule().GetEmissionData().rate.SetScalar(0.0f);
        ParticleSystemRenderer& burstRenderer = AddSampleComponent<ParticleSystemRenderer>(burstObject, writer, kBurstObjectID + 3);
        // The slot has to exist before a material can be set at index 0.
        burstRenderer.SetMaterialCount(1);
        burstRenderer.SetMaterial(PPtr<Norvo::Material>(assets.burstMaterial), 0);
    }

    // A tall block standing in for a character, whose animator the director
    // switches from "Idle" to "Moving" once the ball has landed.
    void AddCharacter(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets)
    {
        // Half of the height 1.8 is 0.9, so the block stands with its foot on the floor. It has
        // neither collider nor body and takes no part in the physics.
        Norvo::GameObject& character = AddSampleGameObject(scene, writer, kCharacterObjectID, kPlaygroundCharacterName,
                                                           Vector3f(-4.0f, 0.9f, -3.0f), Vector3f(0, -30, 0), Vector3f(0.6f, 1.8f, 0.6f));
        AddSampleMeshRendering(character, writer, kCharacterObjectID + 2, *assets.cube, *assets.characterMaterial);
        Animator& animator = AddSampleComponent<Animator>(character, writer, kCharacterObjectID + 4);
        // Keeps the animator evaluating when its renderer is not visible, as happens when
        // layout.drawn is off and the camera is disabled.
        animator.SetCullingMode(Animator::kAnimatorCullNone);
        animator.SetRuntimeAnimatorController(assets.controller);
    }

    // A block below the floor whose animator tints its renderer's colour,
    // and a child block under the same animator that no curve tints; the
    // renderers are off, so nothing of them is drawn.
    void AddTinted(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets)
    {
        Norvo::GameObject& tinted = AddSampleGameObject(scene, writer, kTintedObjectID, kPlaygroundTintedName,
                                                        Vector3f(0.0f, -20.0f, 0.0f), Vector3f(0, 0, 0));
        AddSampleMeshRendering(tinted, writer, kTintedObjectID + 2, *assets.cube, *assets.characterMaterial);
        // Looks the renderer up on the object, so it has to follow AddSampleMeshRendering; before
        // that the lookup would find none and the result is used without a check.
        static_cast<MeshRenderer*>(tinted.QueryComponentImplementation(MeshRenderer::kClassID))->SetEnabled(false);
        // Has the same material as its parent. A tint that went into the shared material instead
        // of the one renderer would therefore show on this block too.
        Norvo::GameObject& plain = AddSampleGameObject(scene, writer, kTintedPlainObjectID, kPlaygroundTintedPlainName,
                                                       Vector3f(0.0f, 1.0f, 0.0f), Vector3f(0, 0, 0));
        // Keeps the local position, so the child ends one unit above its parent, at height -19 in
        // the world.
        plain.GetTransformPtr()->SetParent(tinted.GetTransformPtr(), kLocalPositionStays);
        AddSampleMeshRendering(plain, writer, kTintedPlainObjectID + 2, *assets.cube, *assets.characterMaterial);
        static_cast<MeshRenderer*>(plain.QueryComponentImplementation(MeshRenderer::kClassID))->SetEnabled(false);
        Animator& animator = AddSampleComponent<Animator>(tinted, writer, kTintedObjectID + 4);
        // Needed here in particular: both renderers are off, so an animator culled by visibility
        // would never apply the tint.
        animator.SetCullingMode(Animator::kAnimatorCullNone);
        animator.SetRuntimeAnimatorController(assets.tintController);
    }

    // The obstacle fills the walkable ground's hole; the agent starts at its
    // near corner and walks round it when the director sends it across.
    void AddObstacleAndAgent(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets)
    {
        // Two units wide and centred at 3.5, it covers 2.5 to 4.5 on both axes, just the hole
        // MakeNavigation leaves. The walkable ground is baked beforehand and does not follow the
        // block, so move or resize both together.
        Norvo::GameObject& obstacle = AddSampleGameObject(scene, writer, kObstacleObjectID, "Obstacle", Vector3f(3.5f, 0.75f, 3.5f),
                                                          Vector3f(0, 0, 0), Vector3f(2.0f, 1.5f, 2.0f));
        AddSampleMeshRendering(obstacle, writer, kObstacleObjectID + 2, *assets.cube, *assets.floorMaterial);
        AddSampleComponent<BoxCollider>(obstacle, writer, kObstacleObjectID + 4);

        // The start lies within the first walkable square, 1 to 2.5 on both axes. The object has
        // no renderer, so the agent itself is not seen.
        Norvo::GameObject& agentObject = AddSampleGameObject(scene, writer, kAgentObjectID, kPlaygroundAgentName,
                                                             Vector3f(1.5f, 0.0f, 1.5f), Vector3f(0, 0, 0));
        NavMeshAgent& agent = AddSampleComponent<NavMeshAgent>(agentObject, writer, kAgentObjectID + 2);
        // Radius and height stay below the 0.5 and 2 the ground is baked for, so the agent fits
        // wherever the mesh lets it go.
        agent.SetRadius(0.3f);
        agent.SetHeight(1.0f);
        agent.SetSpeed(3.5f);
        agent.SetAcceleration(12.0f);
        // The agent may come to rest up to this far short of its target, so a check for arrival
        // has to allow for it.
        agent.SetStoppingDistance(0.25f);
    }

    // A disc of 2-D physics dropped on a 2-D edge beside the floor's left
    // end, drawn as a sprite; it bounces on the edge's bouncy material.
    void AddDiscAndEdge(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets)
    {
        Norvo::GameObject& edge =
            AddSampleGameObject(scene, writer, kEdgeObjectID, "Edge", Vector3f(-4.0f, 1.5f, -5.0f), Vector3f(0, 0, 0));
        EdgeCollider2D& line = AddSampleComponent<EdgeCollider2D>(edge, writer, kEdgeObjectID + 2);
        // Relative to the edge's object: at x = -4 the line runs from -5 to -3, at height 1.5.
        const Vector2f points[2] = {Vector2f(-1.0f, 0.0f), Vector2f(1.0f, 0.0f)};
        line.SetPoints(points, 2);
        line.SetMaterial(assets.bouncy);

        // Straight above the middle of the edge. Its lowest point starts at 4.5 - 0.5 = 4, so it
        // falls 2.5 units before the first bounce. The 2-D physics works in x and y; the equal z
        // just draws the disc in the edge's plane.
        Norvo::GameObject& disc =
            AddSampleGameObject(scene, writer, kDiscObjectID, "Disc", Vector3f(-4.0f, 4.5f, -5.0f), Vector3f(0, 0, 0));
        SpriteRenderer& sprite = AddSampleComponent<SpriteRenderer>(disc, writer, kDiscObjectID + 2);
        sprite.SetSprite(PPtr<Sprite>(assets.disc));
        // A sprite renderer without a material draws nothing.
        sprite.SetMaterialCount(1);
        // WriteScene creates this material before it calls here; called earlier, the pointer would
        // still be null.
        sprite.SetMaterial(PPtr<Norvo::Material>(assets.spriteMaterial), 0);
        AddSampleComponent<Rigidbody2D>(disc, writer, kDiscObjectID + 3);
        CircleCollider2D& circle = AddSampleComponent<CircleCollider2D>(disc, writer, kDiscObjectID + 4);
        // Half of the sprite's one unit, so the disc bounces where its drawn rim touches the line.
        circle.SetRadius(0.5f);
        circle.SetMaterial(assets.bouncy);
        AddSampleScriptBehaviour(disc, writer, kDiscObjectID + 5, *assets.scripts[kBounceScript], kBounceScript);
    }

    // A mound of terrain 6 x 6 behind the floor, up to 1.5 high, with one
    // tree on its top under a directional wind zone. The tree's prefab is
    // kept inactive in the scene, out of sight: only the terrain draws it.
    // Returns the prefab, which must stay inactive.
    Norvo::GameObject& AddTerrainWithTree(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets)
    {
        // Far below the floor and never activated, the prefab serves as the mesh and material
        // source for the terrain's tree.
        Norvo::GameObject& prefab = AddSampleGameObject(scene, writer, kTreePrefabObjectID, "Tree Prefab", Vector3f(0, -20, 0),
                                                        Vector3f(0, 0, 0), Vector3f(0.5f, 2.0f, 0.5f));
        AddSampleMeshRendering(prefab, writer, kTreePrefabObjectID + 2, *assets.cube, *assets.leafMaterial);

        // The smallest the height map holds.
        const int resolution = 33;
        const Vector3f size(6.0f, 1.5f, 6.0f);
        TerrainData* data = CreateObjectFromCode<TerrainData>();
        data->SetName("Mound");
        // The resolution is set before the heights, which have to be a full grid of 33 x 33 = 1089
        // samples.
        data->GetHeightmap().SetResolution(resolution);
        data->GetHeightmap().SetSize(size);
        std::vector<float> heights(size_t(resolution * resolution));
        for (int y = 0; y < resolution; ++y)
            for (int x = 0; x < resolution; ++x)
            {
                // Maps the samples 0 to 32 to -0.5 to 0.5, so that sample 16 is the exact middle.
                const float dx = x / float(resolution - 1) - 0.5f, dy = y / float(resolution - 1) - 0.5f;
                // A paraboloid as a fraction of the terrain's height: 1 in the middle, 0.75 at dx
                // = 0.25 and 0 at the middle of a side. At a corner the formula gives -1, which is
                // clamped to 0. Times the height of 1.5 the top is at 1.5.
                heights[size_t(y * resolution + x)] = std::max(0.0f, 1.0f - 4.0f * (dx * dx + dy * dy));
            }
        data->GetHeightmap().SetHeights(0, 0, resolution, resolution, heights.data(), false);
        dynamic_array<TreePrototype> prototypes(kMemTempAlloc);
        prototypes.resize_initialized(1);
        // Points at a game object of the scene, so the prefab has to be registered with the same
        // writer, as it was above.
        prototypes[0].prefab = &prefab;
        data->GetTreeDatabase().SetTreePrototypes(prototypes);
        TreeInstance tree;
        // In fractions of the terrain's size: the middle of the ground at full height. With the
        // terrain at (-7, 0, 7.5) that is (-4, 1.5, 10.5) in the world.
        tree.position = Vector3f(0.5f, 1.0f, 0.5f);
        tree.widthScale = tree.heightScale = 1.0f;
        tree.color = tree.lightmapColor = ColorRGBA32(255, 255, 255, 255);
        data->GetTreeDatabase().GetInstances().push_back(tree);
        scene.assets.push_back(data);
        writer.Add(kTerrainDataID, *data);

        // A terrain extends from its object's position along positive x and z, so this one covers
        // -7 to -1 and 7.5 to 13.5, half a unit behind the floor's rear side at z = 7.
        Norvo::GameObject& terrainObject =
            AddSampleGameObject(scene, writer, kTerrainObjectID, "Terrain", Vector3f(-7.0f, 0.0f, 7.5f), Vector3f(0, 0, 0));
        Terrain& terrain = AddSampleComponent<Terrain>(terrainObject, writer, kTerrainObjectID + 2);
        terrain.SetTerrainData(PPtr<TerrainData>(data));
        // Drawn by the sample's own "Nature/Terrain/Diffuse".
        terrain.SetMaterialType(Terrain::kBuiltInLegacyDiffuse);
        AddSampleScriptBehaviour(terrainObject, writer, kTerrainObjectID + 3, *assets.scripts[kTerrainScript], kTerrainScript);

        Norvo::GameObject& windObject =
            AddSampleGameObject(scene, writer, kWindZoneObjectID, "Wind Zone", Vector3f(-4.0f, 3.0f, 10.5f), Vector3f(0, 90, 0));
        // Directional wind acts everywhere, so the position above the tree is not what makes it
        // reach the tree.
        WindZone& wind = AddSampleComponent<WindZone>(windObject, writer, kWindZoneObjectID + 2);
        wind.m_Mode = WindZone::kDirectional;
        wind.m_WindMain = 0.8f;
        // Handed back so that WriteScene can leave it out when it activates the scene's objects.
        return prefab;
    }

    // A post on the floor's right whose legacy Animation plays the lift
    // clip on its child weight at start.
    void AddLegacyLift(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets)
    {
        Norvo::GameObject& post =
            AddSampleGameObject(scene, writer, kLiftObjectID, "Lift", Vector3f(5.5f, 0.0f, -4.0f), Vector3f(0, 0, 0));
        // The name is the path of the lift clip's curve, and the height is the value of its first
        // key; change them together with MakeLiftClip.
        Norvo::GameObject& weight = AddSampleGameObject(scene, writer, kWeightObjectID, "Weight", Vector3f(0, 0.5f, 0),
                                                        Vector3f(0, 0, 0), Vector3f(0.6f, 0.6f, 0.6f));
        // The curve drives the local position, so the weight moves relative to the post: from 0.5
        // to 2.5 above it.
        weight.GetTransformPtr()->SetParent(post.GetTransformPtr(), kLocalPositionStays);
        AddSampleMeshRendering(weight, writer, kWeightObjectID + 2, *assets.cube, *assets.ballMaterial);
        Animation& animation = AddSampleComponent<Animation>(post, writer, kLiftObjectID + 2);
        // The default clip, the one automatic play starts. It also goes into the list below, by
        // which the component knows its clips.
        animation.SetClip(PPtr<AnimationClip>(assets.lift));
        Animation::Animations clips;
        clips.push_back(PPtr<AnimationClip>(assets.lift));
        animation.SetClips(clips);
        animation.SetPlayAutomatically(true);
        // The weight keeps moving when it is out of view or the camera is disabled, so the script
        // on the post can still follow the clip.
        animation.SetCullingType(0); // always animate
        AddSampleScriptBehaviour(post, writer, kLiftObjectID + 3, *assets.scripts[kLegacyClipScript], kLegacyClipScript);
    }

    // A screen-space canvas with the counter text near its top left corner.
    void AddCanvas(SampleSceneObjects& scene, ObjectFileWriter& writer, const SharedAssets& assets, const PlaygroundLayout& layout)
    {
        // The null parent makes the canvas a root object; the counter is then created under its
        // transform.
        Norvo::GameObject& canvasObject = AddSampleUIGameObject(scene, writer, kCanvasObjectID, "Canvas", nullptr);
        UI::Canvas& canvas = AddSampleComponent<UI::Canvas>(canvasObject, writer, kCanvasObjectID + 2);
        canvas.SetRenderMode(UI::Canvas::ScreenSpaceOverlay);
        // Goes with the camera: with layout.drawn off the canvas is written but disabled.
        canvas.SetEnabled(layout.drawn);
        // The cast holds because objects made by AddSampleUIGameObject have a RectTransform in
        // place of a plain transform.
        UI::RectTransform* canvasTransform = static_cast<UI::RectTransform*>(canvasObject.GetTransformPtr());
        Norvo::GameObject& counter = AddSampleUIGameObject(scene, writer, kCounterObjectID, "Counter", canvasTransform);
        // UI y grows upwards, so (16, -16) means 16 to the right and 16 down from the corner; the
        // text area is 400 x 60.
        PlaceSampleUIAtTopLeft(*static_cast<UI::RectTransform*>(counter.GetTransformPtr()), Vector2f(16, -16),
                               Vector2f(400, 60));
        AddSampleComponent<UI::CanvasRenderer>(counter, writer, kCounterObjectID + 2);
        AddSampleScriptBehaviour(counter, writer, kCounterObjectID + 3, *assets.scripts[kCounterScript], kCounterScript);
    }

    // Writes the scene file from the objects WriteSharedAssets left in assets. External mappings
    // come first, then the settings and game objects, then activation, and Write and the script
    // types last. Returns false when the built-in sprite material is not found or the file cannot
    // be written.
    bool WriteScene(const std::string& path, SampleSceneObjects& scene, SharedAssets& assets,
                    const PlaygroundLayout& layout)
    {
        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        // A mapped object is written as a reference to a path ID in the other file and is not
        // stored in the scene. The ID must be the one it was added under in WriteSharedAssets.
        // This first mapping also makes the shared assets the first external file, the index used
        // for the script types below.
        writer.MapToExternal(*assets.floorMaterial, kSharedAssetsFile, kFloorMaterialID);
        writer.MapToExternal(*assets.boxMaterial, kSharedAssetsFile, kBoxMaterialID);
        writer.MapToExternal(*assets.ballMaterial, kSharedAssetsFile, kBallMaterialID);
        writer.MapToExternal(*assets.cube, kSharedAssetsFile, kCubeMeshID);
        writer.MapToExternal(*assets.sphere, kSharedAssetsFile, kSphereMeshID);
        writer.MapToExternal(*assets.characterMaterial, kSharedAssetsFile, kCharacterMaterialID);
        writer.MapToExternal(*assets.leafMaterial, kSharedAssetsFile, kLeafMaterialID);
        writer.MapToExternal(*assets.burstMaterial, kSharedAssetsFile, kBurstMaterialID);
        // The clips behind the controllers and the disc's texture need no mapping: nothing in the
        // scene points at them directly, just the shared objects do.
        writer.MapToExternal(*assets.controller, kSharedAssetsFile, kControllerID);
        writer.MapToExternal(*assets.tintController, kSharedAssetsFile, kTintControllerID);
        writer.MapToExternal(*assets.lift, kSharedAssetsFile, kLiftClipID);
        writer.MapToExternal(*assets.navigation, kSharedAssetsFile, kNavMeshDataID);
        writer.MapToExternal(*assets.disc, kSharedAssetsFile, kDiscSpriteID);
        writer.MapToExternal(*assets.bouncy, kSharedAssetsFile, kBouncyMaterialID);
        for (int kind = 0; kind < kScriptKindCount; ++kind)
            writer.MapToExternal(*assets.scripts[kind], kSharedAssetsFile, kFirstScriptID + kind);
        // The built-in resources come after the shared assets among the
        // scene's external files.
        const BuiltinResourceManager::TableRow* spriteMaterialRow =
            BuiltinResourceManager::FindBuiltinTableRow(Norvo::Material::kClassID, "Sprites-Default.mat");
        // The shared assets file has already been written at this point and stays in the folder.
        if (spriteMaterialRow == nullptr)
            return false;
        // An empty material that merely gives the sprite renderer something to point at. It is
        // never added to the writer; the mapping turns the pointer into a reference to the
        // built-in one.
        assets.spriteMaterial = CreateObjectFromCode<Norvo::Material>();
        scene.assets.push_back(assets.spriteMaterial);
        writer.MapToExternal(*assets.spriteMaterial, BuiltinResourceManager::kResourcePath, spriteMaterialRow->fileID);

        RenderSettings* renderSettings = CreateObjectFromCode<RenderSettings>();
        // Flat ambient light takes its one colour from the sky colour set next.
        renderSettings->SetAmbientMode(RenderSettings::kAmbientFlat);
        renderSettings->SetAmbientSkyColor(ColorRGBAf(0.3f, 0.3f, 0.35f, 1.0f));
        scene.assets.push_back(renderSettings);
        writer.Add(kRenderSettingsID, *renderSettings);
        NavMeshSettings* navigation = CreateObjectFromCode<NavMeshSettings>();
        // Ties the baked ground to the scene; without it the agent would have no mesh to walk on.
        navigation->SetNavMeshData(assets.navigation);
        scene.assets.push_back(navigation);
        writer.Add(kNavMeshSettingsID, *navigation);

        AddCameraAndLight(scene, writer, layout);
        AddFloorAndBoxes(scene, writer, assets, layout);
        AddBallAndBurst(scene, writer, assets, layout);
        AddCharacter(scene, writer, assets);
        AddTinted(scene, writer, assets);
        AddObstacleAndAgent(scene, writer, assets);
        AddCanvas(scene, writer, assets, layout);
        AddDiscAndEdge(scene, writer, assets);
        // Kept to recognise the prefab in the activation loop below.
        const Norvo::GameObject& treePrefab = AddTerrainWithTree(scene, writer, assets);
        AddLegacyLift(scene, writer, assets);
        Norvo::GameObject& director =
            AddSampleGameObject(scene, writer, kDirectorObjectID, "Director", Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        // Copied into locals and captured by value, so the callback holds its own values whenever
        // the writer runs it.
        const std::string screenshotPath = layout.screenshotPath;
        const std::int32_t screenshotAfterFrames = layout.screenshotAfterFrames;
        AddSampleScriptBehaviour(director, writer, kDirectorObjectID + 2, *assets.scripts[kDirectorScript], kDirectorScript,
                                 [screenshotPath, screenshotAfterFrames](StreamedBinaryWrite<false>& transfer) {
                                     // The captured copies are const inside the lambda, while
                                     // Transfer takes a variable it could also write to, hence the
                                     // locals here and for the frames.
                                     NorvoStr path(screenshotPath.c_str());
                                     transfer.Transfer(path, "screenshotPath");
                                     // Pads after the text so that the number starts on a
                                     // four-byte boundary: a path of five characters takes 4 + 5 =
                                     // 9 bytes and is filled up to 12.
                                     transfer.Align();
                                     std::int32_t frames = screenshotAfterFrames;
                                     transfer.Transfer(frames, "screenshotAfterFrames");
                                 });

        // Runs once all objects have their components and parents, and before Write, so that the
        // active state gets into the file. The tree prefab is the one exception, as an active one
        // would be a scene object of its own beside the terrain's tree.
        for (Norvo::GameObject* gameObject : scene.gameObjects)
            if (gameObject != &treePrefab)
                gameObject->Activate();
        writer.Write();
        // Script-type entries in ScriptKind order; the shared assets are the
        // first external file.
        for (int kind = 0; kind < kScriptKindCount; ++kind)
            builder.AddScriptType(1, kFirstScriptID + kind);
        // The script types have to be in the builder by now, since the behaviours refer to them by
        // index.
        return builder.WriteToFile(path);
    }
}

// Writes both files into dataFolder and returns true if both succeed. The scene step runs only
// after the shared assets were written, as it needs the pointers filled there; after a failure the
// files already written are not removed. Null for shipped means the shader list is not wanted.
bool WritePlaygroundScene(const std::string& dataFolder, const SampleShaderSources& sources,
                          const PlaygroundTerrainShaders& terrainShaders, const PlaygroundLayout& layout,
                          SampleShippedShaders* shipped)
{
    // Declared before assets and so destroyed after it: the pointers in assets never outlast the
    // list that keeps their objects.
    SampleSceneObjects scene;
    SharedAssets assets;
    return WriteSharedAssets(AppendPathName(dataFolder, kSharedAssetsFile), sources, terrainShaders, scene, assets,
                             shipped) &&
           WriteScene(AppendPathName(dataFolder, kSceneFile), scene, assets, layout);
}
