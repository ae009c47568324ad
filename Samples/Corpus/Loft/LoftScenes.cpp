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
    // A floor lit by realtime GI: its system and object hashes, its atlas,
    // and the GI folder of its scene's file.
    struct LitFloor
    {
        const char* name;
        Vector3f position;
        float size;
        Hash128 system;
        Hash128 object;
        Hash128 atlas;
        const char* folder;
    };

    const LitFloor kFloors[] = {
        {"Floor", Vector3f(0, -0.05f, 0), 6.0f, Hash128(0x4c6f667453797374ull, 0x01),
         Hash128(0x4c6f66744f626a65ull, 0x02), Hash128(0x4c6f667441746c61ull, 0x03), "GI/level0"},
        {"Annex Floor", Vector3f(-2.0f, 0.0f, 4.5f), 3.0f, Hash128(0x416e6e6553797374ull, 0x11),
         Hash128(0x416e6e654f626a65ull, 0x12), Hash128(0x416e6e6541746c61ull, 0x13), "GI/level1"},
        {"Porch Floor", Vector3f(2.0f, 0.0f, 4.5f), 3.0f, Hash128(0x506f726353797374ull, 0x21),
         Hash128(0x506f72634f626a65ull, 0x22), Hash128(0x506f726341746c61ull, 0x23), "GI/level2"},
    };
    const Hash128 kProbeSet(0x4c6f667450726f62ull, 0x04);
    // Each floor's realtime lightmap: texels of its system, one atlas.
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

    // The floor drawn by the game's shader, in its atlas's whole lightmap.
    MeshRenderer& AddFloor(CorpusGameWriter& game, CorpusFile& scene, const LitFloor& lit, std::int64_t glow)
    {
        CorpusObject floor = scene.Object(lit.name, lit.position, Vector3f(0, 0, 0),
                                          Vector3f(lit.size, 0.1f, lit.size));
        floor.Draw(game.Cube(), game.Material("Boards", ColorRGBAf(0.9f, 0.9f, 0.9f, 1), glow));
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(
            floor.gameObject().QueryComponentImplementation(MeshRenderer::kClassID));
        renderer.SetLightmapIndexInt(0, kDynamicLightmap);
        renderer.SetLightmapST(Vector4f(1.0f, 1.0f, 0.0f, 0.0f), kDynamicLightmap);
        return renderer;
    }

    // The scene's lightmap settings: realtime GI on, the floor's system in
    // one atlas, its renderer over the whole system, and the probes when
    // the scene has any.
    void AddLightmapSettings(CorpusFile& scene, const Object& floor, const LitFloor& lit,
                             const LightProbes::LightProbeData* grid)
    {
        LightmapSettings* lightmaps = CreateObjectFromCode<LightmapSettings>();
        if (grid != nullptr)
        {
            LightProbes* probes = CreateObjectFromCode<LightProbes>();
            probes->SetName("Loft Probes");
            probes->SetLightProbeData(*grid);
            std::vector<SphericalHarmonicsL2> baked(size_t(probes->GetNumProbes()));
            for (SphericalHarmonicsL2& probe : baked)
                probe.SetZero();
            probes->SetBakedCoefficients(baked.data(), baked.size());
            scene.AddSettings(*probes);
            lightmaps->SetLightProbes(probes);
        }
        lightmaps->GetGISettings().m_EnableRealtimeLightmaps = true;
        lightmaps->GetGISettings().m_EnableBakedLightmaps = false;
        lightmaps->GetGISettings().m_EnvironmentLightingMode = 0;
        dynamic_array<EnlightenSystemInformation> systems(kMemTempAlloc);
        EnlightenSystemInformation system;
        system.rendererIndex = 0;
        system.rendererSize = 1;
        system.inputSystemHash = lit.system;
        system.radiositySystemHash = lit.system;
        systems.push_back(system);
        dynamic_array<EnlightenSystemAtlasInformation> atlases(kMemTempAlloc);
        EnlightenSystemAtlasInformation atlas;
        atlas.atlasSize = kLightmapSize;
        atlas.atlasHash = lit.atlas;
        atlases.push_back(atlas);
        dynamic_array<EnlightenRendererInformation> renderers(kMemTempAlloc);
        EnlightenRendererInformation renderer;
        renderer.renderer.SetInstanceID(floor.GetInstanceID());
        renderer.dynamicLightmapSTInSystem = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
        renderer.instanceHash = lit.object;
        renderers.push_back(renderer);
        EnlightenSceneMapping mapping;
        mapping.SetSystems(systems);
        mapping.SetSystemAtlases(atlases);
        mapping.SetRenderers(renderers);
        lightmaps->SetEnlightenSceneMapping(mapping);
        scene.AddSettings(*lightmaps);
    }

    // The precomputed data of the floor's system (and of the probe set), in
    // the GI folder of its scene's file ("level0" the first) in the data
    // folder.
    bool WriteGIData(CorpusGameWriter& game, const LitFloor& lit, const LightProbes::LightProbeData* grid)
    {
        gitest::GIDataBuilder data(AppendPathName(game.DataFolder(), lit.folder));
        gitest::SystemDescription floor;
        floor.outputWidth = kLightmapSize;
        floor.outputHeight = kLightmapSize;
        floor.objectHash = lit.object;
        if (!data.WriteSystem(lit.system, floor))
            return false;
        if (grid == nullptr)
            return true;
        std::vector<float> xyzw;
        for (const Vector3f& position : grid->m_Positions)
            xyzw.insert(xyzw.end(), {position.x, position.y, position.z, 0.0f});
        return data.WriteProbeSet(kProbeSet, xyzw);
    }

    bool WriteLoft(CorpusGameWriter& game)
    {
        const std::int64_t glow = game.GameShader("Glow", {{}, {"META"}});
        CorpusFile& scene = game.Scene();
        RenderSettings* settings = CreateObjectFromCode<RenderSettings>();
        settings->SetAmbientMode(RenderSettings::kAmbientFlat);
        settings->SetAmbientSkyColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1));
        settings->SetAmbientIntensity(1.0f);
        scene.AddSettings(*settings);

        scene.MainCamera(Vector3f(0, 5, -5), Vector3f(45, 0, 0), ColorRGBAf(0.1f, 0.1f, 0.12f, 1));
        CorpusObject sun = scene.Sun(Vector3f(80, 0, 0));
        sun.Script("SunArc", CorpusFields().Float(80.0f).Float(15.0f));
        // A green lamp among the probes and a blue spot over a corner of them,
        // off until the show turns them on.
        const struct
        {
            const char* name;
            LightType type;
            Vector3f at;
            Vector3f angles;
            ColorRGBAf colour;
        } lamps[] = {
            {"Lamp", kLightPoint, Vector3f(0.5f, 1.5f, 0.5f), Vector3f(0, 0, 0), ColorRGBAf(0.2f, 1.0f, 0.2f, 1)},
            {"Spot", kLightSpot, Vector3f(-1.0f, 2.0f, -1.0f), Vector3f(90, 0, 0), ColorRGBAf(0.2f, 0.3f, 1.0f, 1)}};
        for (const auto& lamp : lamps)
        {
            Light& light = scene.Object(lamp.name, lamp.at, lamp.angles).Add<Light>();
            light.SetType(lamp.type);
            light.SetColor(lamp.colour);
            light.SetIntensity(1.0f);
            light.GetWritableLightData().m_Range = 4.0f;
            light.GetWritableLightData().m_SpotAngle = 60.0f;
            light.SetEnabled(false);
        }
        const LightProbes::LightProbeData grid = ProbeGrid();
        AddLightmapSettings(scene, AddFloor(game, scene, kFloors[0], glow), kFloors[0], &grid);
        if (!WriteGIData(game, kFloors[0], &grid))
            return false;
        // A sunset sky the show lights the loft by in the end.
        const std::int64_t sky = game.GameShader("Sky", {{}});
        Norvo::Material& sunset = game.Material("Sunset", ColorRGBAf(0.9f, 0.35f, 0.2f, 1), sky);
        scene.Object("Show").Script("LoftShow", CorpusFields().Reference(&sunset));

        // The rooms the show loads beside the loft and unloads.
        for (const LitFloor& room : {kFloors[1], kFloors[2]})
        {
            CorpusFile& added = game.Scene();
            AddLightmapSettings(added, AddFloor(game, added, room, glow), room, nullptr);
            if (!WriteGIData(game, room, nullptr))
                return false;
        }
        return true;
    }
}

CorpusGame LoftGame()
{
    return {"Loft", {"Loft", "Annex", "Porch"}, &loftscenes::WriteLoft};
}
