// The loft: a floor lit by realtime GI under a sun the game moves, a glow
// the game sets on it, and light probes over it that the realtime GI keeps
// up to date; the precomputed GI data sits in the scene's GI folder, as a
// built game keeps it.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/testing/ProbeGridTetrahedralization.h"
#include "Runtime/GI/testing/GIDataBuilder.h"
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Samples/Corpus/Kit/CorpusGames.h"

namespace loftscenes
{
    const Hash128 kFloorSystem(0x4c6f667453797374ull, 0x01);
    const Hash128 kFloorObject(0x4c6f66744f626a65ull, 0x02);
    const Hash128 kAtlas(0x4c6f667441746c61ull, 0x03);
    const Hash128 kProbeSet(0x4c6f667450726f62ull, 0x04);
    // The floor's realtime lightmap: texels of its system, one atlas.
    const int kLightmapSize = 8;
    const float kProbeSpacing = 2.0f;

    // Probes a cube of two metres over the floor's middle.
    LightProbes::LightProbeData ProbeGrid()
    {
        LightProbes::LightProbeData data = probetest::MakeGrid(2, 2, 2, kProbeSpacing);
        for (Vector3f& position : data.m_Positions)
            position += Vector3f(-1.0f, 0.5f, -1.0f);
        ProbeSetIndex set;
        set.m_Hash = kProbeSet;
        set.m_Offset = 0;
        set.m_Size = int(data.m_Positions.size());
        data.m_ProbeSets.push_back(set);
        return data;
    }

    // The scene's lightmap settings: realtime GI on, the floor's system in
    // one atlas, its renderer over the whole system, and the probes.
    void AddLightmapSettings(CorpusFile& scene, const Object& floor, const LightProbes::LightProbeData& grid)
    {
        LightProbes* probes = CreateObjectFromCode<LightProbes>();
        probes->SetName("Loft Probes");
        probes->SetLightProbeData(grid);
        std::vector<SphericalHarmonicsL2> baked(size_t(probes->GetNumProbes()));
        for (SphericalHarmonicsL2& probe : baked)
            probe.SetZero();
        probes->SetBakedCoefficients(baked.data(), baked.size());
        scene.AddSettings(*probes);

        LightmapSettings* lightmaps = CreateObjectFromCode<LightmapSettings>();
        lightmaps->SetLightProbes(probes);
        lightmaps->GetGISettings().m_EnableRealtimeLightmaps = true;
        lightmaps->GetGISettings().m_EnableBakedLightmaps = false;
        lightmaps->GetGISettings().m_EnvironmentLightingMode = 0;
        dynamic_array<EnlightenSystemInformation> systems(kMemTempAlloc);
        EnlightenSystemInformation system;
        system.rendererIndex = 0;
        system.rendererSize = 1;
        system.inputSystemHash = kFloorSystem;
        system.radiositySystemHash = kFloorSystem;
        systems.push_back(system);
        dynamic_array<EnlightenSystemAtlasInformation> atlases(kMemTempAlloc);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = kLightmapSize;
        atlas.atlasHash = kAtlas;
        atlases.push_back(atlas);
        dynamic_array<EnlightenRendererInformation> renderers(kMemTempAlloc);
        EnlightenRendererInformation renderer;
        renderer.renderer.SetInstanceID(floor.GetInstanceID());
        renderer.dynamicLightmapSTInSystem = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        renderer.instanceHash = kFloorObject;
        renderers.push_back(renderer);
        EnlightenSceneMapping mapping;
        mapping.SetSystems(systems);
        mapping.SetSystemAtlases(atlases);
        mapping.SetRenderers(renderers);
        lightmaps->SetEnlightenSceneMapping(mapping);
        scene.AddSettings(*lightmaps);
    }

    // The precomputed data of the floor's system and of the probe set, in
    // the GI folder of the first scene's file ("level0") in the data folder.
    bool WriteGIData(CorpusGameWriter& game, const LightProbes::LightProbeData& grid)
    {
        gitest::GIDataBuilder data(AppendPathName(game.DataFolder(), "GI/level0"));
        gitest::SystemDescription floor;
        floor.outputWidth = kLightmapSize;
        floor.outputHeight = kLightmapSize;
        floor.objectHash = kFloorObject;
        std::vector<float> xyzw;
        for (const Vector3f& position : grid.m_Positions)
            xyzw.insert(xyzw.end(), {position.x, position.y, position.z, 0.0f});
        return data.WriteSystem(kFloorSystem, floor) && data.WriteProbeSet(kProbeSet, xyzw);
    }

    bool WriteLoft(CorpusGameWriter& game)
    {
        const std::int64_t glow = game.GameShader("Glow", {{}, {"META"}});
        Mesh& cube = game.Cube();
        CorpusFile& scene = game.Scene();
        RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
        settings->SetAmbientMode(RenderSettings::kAmbientFlat);
        settings->SetAmbientSkyColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1));
        settings->SetAmbientIntensity(1.0f);
        scene.AddSettings(*settings);

        scene.MainCamera(Vector3f(0, 5, -5), Vector3f(45, 0, 0), ColorRGBAf(0.1f, 0.1f, 0.12f, 1));
        CorpusObject sun = scene.Sun(Vector3f(80, 0, 0));
        sun.Script("SunArc", CorpusFields().Float(80.0f).Float(15.0f));
        CorpusObject floor = scene.Object("Floor", Vector3f(0, -0.05f, 0), Vector3f(0, 0, 0), Vector3f(6, 0.1f, 6));
        floor.Draw(cube, game.Material("Boards", ColorRGBAf(0.9f, 0.9f, 0.9f, 1), glow));
        MeshRenderer& floorRenderer = *static_cast<MeshRenderer*>(
            floor.gameObject().QueryComponentImplementation(MeshRenderer::kClassID));
        floorRenderer.SetLightmapIndexInt(0, kDynamicLightmap);
        floorRenderer.SetLightmapST(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), kDynamicLightmap);

        const LightProbes::LightProbeData grid = ProbeGrid();
        AddLightmapSettings(scene, floorRenderer, grid);
        if (!WriteGIData(game, grid))
            return false;
        scene.Object("Show").Script("LoftShow");
        return true;
    }
}

CorpusGame LoftGame()
{
    return {"Loft", {"Loft"}, &loftscenes::WriteLoft};
}
