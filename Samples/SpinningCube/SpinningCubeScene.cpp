/*
 * Writes a small scene of a lit cube with a Spinner script as two files, the shared assets first
 * and then the level that refers to them. The first step hands its material, mesh, script and
 * optional objects to the second through reference parameters, and the second maps them to their
 * file and path IDs. Navigation data and view probes are optional: without tiles the navigation
 * pointer stays null, without probe GLSL the material list stays empty, and the scene step leaves
 * out the matching objects. The probe table's order links its materials, shaders and objects, so
 * the loops over it must agree on the index.
 */
#include "Samples/SpinningCube/SpinningCubeScene.h"
#include "Runtime/Shaders/testing/BuiltinShaderResources.h"
#include "Samples/Shared/SampleSceneWriting.h"
#include "Runtime/AI/Internal/NavMeshData.h"
#include "Runtime/AI/Internal/NavMeshSettings.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/testing/ObjectFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Shaders/GpuProgramEnums.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cmath>
#include <vector>

namespace
{
    const char* const kSceneFile = "level0";
    // Names the file on disk and also the external file in the level's references; the two uses
    // must match.
    const char* const kSharedAssetsFile = "sharedassets0.assets";
    const std::int16_t kShaderClassID = 48;

    // Path IDs in the shared assets.
    const std::int64_t kShaderID = 1;
    const std::int64_t kMaterialID = 2;
    const std::int64_t kMeshID = 3;
    const std::int64_t kScriptID = 4;
    const std::int64_t kNavMeshDataID = 5;
    const std::int64_t kBlitCopyShaderID = 6;
    const std::int64_t kViewProbesShaderID = 7;
    const std::int64_t kViewProbesVertexLitShaderID = 8;
    // The probes' materials take 9 to 12, one per table entry. This range comes last so that a
    // longer table runs into no other ID.
    const std::int64_t kFirstViewProbeMaterialID = 9;

    // Path IDs in the scene file, one block of ten per game object.
    const std::int64_t kRenderSettingsID = 1;
    const std::int64_t kNavMeshSettingsID = 2;
    const std::int64_t kCameraObjectID = 10;
    const std::int64_t kLightObjectID = 20;
    const std::int64_t kCubeObjectID = 30;
    // Lies within the cube's block, after its mesh filter at 32 and renderer at 33.
    const std::int64_t kSpinnerID = 34;
    // Each probe has a block of ten, so the four objects take 40, 50, 60 and 70.
    const std::int64_t kFirstViewProbeObjectID = 40;
    const char* const kCubeName = "Cube";

    // The view probes round the cube, each drawn one way (the material's
    // alpha picks it in the shader): where, how large, in what colour.
    struct ViewProbe
    {
        const char* name;
        Vector3f position;
        float scale;
        // The alpha is a selector for the shader, not an opacity, so changing it changes how the
        // probe is drawn.
        ColorRGBAf color;
        bool vertexLit;
    };
    // An entry's index decides its material ID, its shader and its object ID. Entry 1, for
    // example, has material 10 and object 50.
    const ViewProbe kViewProbes[] = {
        {"Normal-biased caster", Vector3f(-1.7f, 1.0f, 1.0f), 0.6f, ColorRGBAf(0.3f, 0.9f, 0.4f, 0.0f), false},
        {"Billboard", Vector3f(1.7f, 1.0f, 1.0f), 0.7f, ColorRGBAf(0.9f, 0.9f, 0.3f, 0.25f), false},
        {"Depth-shaded", Vector3f(-1.7f, -0.7f, 1.0f), 0.6f, ColorRGBAf(0.4f, 0.6f, 1.0f, 0.5f), false},
        {"Vertex-lit", Vector3f(1.7f, -0.7f, 1.0f), 0.6f, ColorRGBAf(1.0f, 0.5f, 0.8f, 1.0f), true},
    };

    // Sets material, mesh and script before its first possible failure. The probe list and the
    // navigation data are filled only when their sources are given, and callers must accept them
    // empty or null.
    bool WriteSharedAssets(const std::string& path, const SpinningCubeSources& sources,
                           const SampleNavigation& navigation, const ViewProbeShaders& viewProbes,
                           SampleSceneObjects& scene, Norvo::Material*& material,
                           std::vector<Norvo::Material*>& probeMaterials, Mesh*& mesh, MonoScript*& script,
                           NavMeshData*& navMeshData, SampleShippedShaders* shipped)
    {
        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        builder.AddType(kShaderClassID);
        const std::vector<std::uint8_t> shader = SampleLitShaderBytes(sources, "Sample/Lit");
        builder.AddObject(kShaderID, kShaderClassID, shader.data(), shader.size());
        const std::vector<std::uint8_t> blitCopy = SampleShaderBytes(GetBuiltinBlitCopyShaderText(),
                                                                     {GetBuiltinBlitCopyShaderProgram()}, {});
        // No material written here points at this shader; it is simply shipped in the file beside
        // the others.
        builder.AddObject(kBlitCopyShaderID, kShaderClassID, blitCopy.data(), blitCopy.size());

        material = &AddSampleMaterial(scene, writer, kMaterialID, "Cube", ColorRGBAf(0.9f, 0.45f, 0.2f, 1.0f));
        // The GLSL text alone decides whether there are probes; the two shader texts are not
        // tested.
        const bool withProbes = !viewProbes.glsl.empty();
        if (withProbes)
        {
            const std::vector<std::uint8_t> probes = SampleLitProgramShaderBytes(viewProbes.shader, viewProbes.glsl,
                                                                                 {});
            builder.AddObject(kViewProbesShaderID, kShaderClassID, probes.data(), probes.size());
            const std::vector<std::uint8_t> vertexLit = SampleLitProgramShaderBytes(viewProbes.vertexLitShader,
                                                                                    viewProbes.glsl, {});
            builder.AddObject(kViewProbesVertexLitShaderID, kShaderClassID, vertexLit.data(), vertexLit.size());
            // The ID is worked out from the list's size before the new material is appended, so
            // the sizes 0 to 3 give the IDs 9 to 12.
            for (const ViewProbe& probe : kViewProbes)
                probeMaterials.push_back(
                    &AddSampleMaterial(scene, writer, kFirstViewProbeMaterialID + std::int64_t(probeMaterials.size()),
                                       probe.name, probe.color));
        }

        mesh = MakeSampleCubeMesh();
        scene.assets.push_back(mesh);
        writer.Add(kMeshID, *mesh);

        script = &MakeSampleScript(scene, "Spinner");
        writer.Add(kScriptID, *script);
        // With no tiles the caller's pointer keeps its null, which later tells WriteScene to leave
        // out the navigation settings too.
        if (!navigation.tiles.empty())
        {
            navMeshData = MakeSampleNavMeshData("SampleNavigation", navigation.params, navigation.tiles);
            scene.assets.push_back(navMeshData);
            writer.Add(kNavMeshDataID, *navMeshData);
        }
        // The materials have to be in the builder before they can be pointed at a shader by path
        // ID, so this stands between the last Add and the loop below.
        writer.Write();
        // Material i belongs to table entry i: the first three get shader 7 and the vertex-lit one
        // shader 8. Without probes the loop does nothing.
        for (size_t i = 0; i < probeMaterials.size(); ++i)
            if (!PointSampleMaterialAtShader(builder, kFirstViewProbeMaterialID + std::int64_t(i),
                                             kViewProbes[i].vertexLit ? kViewProbesVertexLitShaderID
                                                                      : kViewProbesShaderID))
                return false;
        if (shipped != nullptr)
            *shipped = SampleShadersIn(builder);
        // The file is saved only if the cube's material could be linked to its shader, so a failed
        // link writes no file.
        return PointSampleMaterialAtShader(builder, kMaterialID, kShaderID) && builder.WriteToFile(path);
    }

    void AddViewProbes(SampleSceneObjects& scene, ObjectFileWriter& writer,
                       const std::vector<Norvo::Material*>& materials, Mesh& mesh)
    {
        // Runs over the materials and not the table, so an empty list adds no objects. The list
        // must not be longer than the table, which is indexed without a check.
        for (size_t i = 0; i < materials.size(); ++i)
        {
            const ViewProbe& probe = kViewProbes[i];
            const std::int64_t id = kFirstViewProbeObjectID + 10 * std::int64_t(i);
            // The same tilt as the cube's, so the light and the camera meet the probes' faces at
            // similar angles.
            Norvo::GameObject& object = AddSampleGameObject(scene, writer, id, probe.name, probe.position,
                                                            Vector3f(-20, 30, 0),
                                                            Vector3f(probe.scale, probe.scale, probe.scale));
            AddSampleMeshRendering(object, writer, id + 2, mesh, *materials[i]);
        }
    }

    bool WriteScene(const std::string& path, const SpinnerSettings& spinner, SampleSceneObjects& scene,
                    Norvo::Material& material, const std::vector<Norvo::Material*>& probeMaterials, Mesh& mesh,
                    MonoScript& script, NavMeshData* navMeshData)
    {
        SerializedFileBuilder builder;
        ObjectFileWriter writer(builder);
        // Maps each shared object to the ID it was added under, before anything that refers to it
        // is added. The level then stores a reference to the other file in place of the object.
        writer.MapToExternal(material, kSharedAssetsFile, kMaterialID);
        for (size_t i = 0; i < probeMaterials.size(); ++i)
            writer.MapToExternal(*probeMaterials[i], kSharedAssetsFile, kFirstViewProbeMaterialID + std::int64_t(i));
        writer.MapToExternal(mesh, kSharedAssetsFile, kMeshID);
        writer.MapToExternal(script, kSharedAssetsFile, kScriptID);

        RenderSettings* renderSettings = CreateObjectFromCode<RenderSettings>();
        // Flat ambient light uses a single colour, taken from the sky colour, so this one setting
        // lights all sides of the objects equally.
        renderSettings->SetAmbientMode(RenderSettings::kAmbientFlat);
        renderSettings->SetAmbientSkyColor(ColorRGBAf(0.2f, 0.2f, 0.25f, 1.0f));
        scene.assets.push_back(renderSettings);
        writer.Add(kRenderSettingsID, *renderSettings);
        // The settings object is what ties the level to its navigation data, so the two appear
        // together or not at all.
        if (navMeshData != nullptr)
        {
            writer.MapToExternal(*navMeshData, kSharedAssetsFile, kNavMeshDataID);
            NavMeshSettings* navigation = CreateObjectFromCode<NavMeshSettings>();
            navigation->SetNavMeshData(navMeshData);
            scene.assets.push_back(navigation);
            writer.Add(kNavMeshSettingsID, *navigation);
        }

        Camera& camera = AddSampleMainCamera(scene, writer, kCameraObjectID, Vector3f(0, 1.2f, -3.5f),
                                             Vector3f(15, 0, 0), ColorRGBAf(0.1f, 0.12f, 0.16f, 1.0f));
        camera.SetFov(60.0f);
        // A negative separation means the camera keeps its own value; zero is a real setting and
        // is passed on.
        if (spinner.stereoSeparation >= 0.0f)
            camera.SetStereoSeparation(spinner.stereoSeparation);

        // From above, left and in front, so that of the three faces the
        // camera sees the top is lit fully, the front partly and the right
        // one not at all.
        Norvo::GameObject& lightObject =
            AddSampleGameObject(scene, writer, kLightObjectID, "Directional Light", Vector3f(0, 3, 0), Vector3f(50, 40, 0));
        Light& light = AddSampleComponent<Light>(lightObject, writer, kLightObjectID + 2);
        light.SetType(kLightDirectional);
        light.SetColor(ColorRGBAf(1.0f, 0.96f, 0.84f, 1.0f));
        light.SetIntensity(1.0f);

        // Tipped towards the camera, which then sees its top as well.
        Norvo::GameObject& cube = AddSampleGameObject(scene, writer, kCubeObjectID, kCubeName, Vector3f(0, 0, 0), Vector3f(-20, 30, 0));
        // The filter holds the mesh and the renderer the material; both are needed for the cube to
        // be drawn.
        AddSampleComponent<MeshFilter>(cube, writer, kCubeObjectID + 2).SetSharedMesh(PPtr<Object>(&mesh));
        MeshRenderer& renderer = AddSampleComponent<MeshRenderer>(cube, writer, kCubeObjectID + 3);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(PPtr<Norvo::Material>(&material), 0);
        // The Spinner's fields in declaration order.
        AddSampleScriptBehaviour(cube, writer, kSpinnerID, script, 0, [spinner](StreamedBinaryWrite<false>& transfer) {
            // The captured settings are const inside the lambda, so each value is copied into a
            // variable of its own for the transfer. Capturing by value also frees the lambda from
            // the caller's object.
            float degreesPerSecond = spinner.degreesPerSecond;
            float quitAfterSeconds = spinner.quitAfterSeconds;
            NorvoStr screenshotPath(spinner.screenshotPath.c_str());
            float screenshotAfterSeconds = spinner.screenshotAfterSeconds;
            int exitCode = spinner.exitCode;
            float hangAfterSeconds = spinner.hangAfterSeconds;
            int resolutionWidth = spinner.resolutionWidth;
            int resolutionHeight = spinner.resolutionHeight;
            bool resolutionFullScreen = spinner.resolutionFullScreen;
            int targetFrameRate = spinner.targetFrameRate;
            // The values are read back by position, so a field added, removed or moved in the
            // Spinner script needs the same change here, or every later field reads the wrong
            // bytes.
            transfer.Transfer(degreesPerSecond, "degreesPerSecond");
            transfer.Transfer(quitAfterSeconds, "quitAfterSeconds");
            transfer.Transfer(screenshotPath, "screenshotPath");
            // The path can end at any byte, while the next float starts on a multiple of four. A
            // path of five characters needs three bytes of padding.
            transfer.Align();
            transfer.Transfer(screenshotAfterSeconds, "screenshotAfterSeconds");
            transfer.Transfer(exitCode, "exitCode");
            transfer.Transfer(hangAfterSeconds, "hangAfterSeconds");
            transfer.Transfer(resolutionWidth, "resolutionWidth");
            transfer.Transfer(resolutionHeight, "resolutionHeight");
            transfer.Transfer(resolutionFullScreen, "resolutionFullScreen");
            // The bool takes one byte, so three more are skipped before the frame rate.
            transfer.Align();
            transfer.Transfer(targetFrameRate, "targetFrameRate");
        });

        AddViewProbes(scene, writer, probeMaterials, mesh);
        // The list holds the Spinner's script alone, matching the index 0 given to the cube's
        // behaviour.
        return WriteSampleSceneFile(scene, writer, builder, path, {kScriptID});
    }
}

// Owns the scene objects for the length of both writes. The pointers stay null until the first
// step sets them, and they are dereferenced only after it has succeeded, because && does not
// evaluate its right side otherwise.
bool WriteSpinningCubeScene(const std::string& dataFolder, const SpinningCubeSources& sources,
                            const SpinnerSettings& spinner, const SampleNavigation& navigation,
                            const ViewProbeShaders& viewProbes, SampleShippedShaders* shipped)
{
    SampleSceneObjects scene;
    Norvo::Material* material = nullptr;
    std::vector<Norvo::Material*> probeMaterials;
    Mesh* mesh = nullptr;
    MonoScript* script = nullptr;
    NavMeshData* navMeshData = nullptr;
    return WriteSharedAssets(AppendPathName(dataFolder, kSharedAssetsFile), sources, navigation, viewProbes, scene,
                             material, probeMaterials, mesh, script, navMeshData, shipped) &&
           WriteScene(AppendPathName(dataFolder, kSceneFile), spinner, scene, *material, probeMaterials, *mesh, *script,
                      navMeshData);
}

// Builds the cube with the same helper as the written scene, so a caller gets the same geometry
// without loading the files.
Mesh* MakeSpinningCubeMesh()
{
    return MakeSampleCubeMesh();
}
