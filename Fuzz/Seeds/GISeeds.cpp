// Seeds of the light-probe and lightmap-settings reader: a probe grid with
// inner and outer cells (also read swapped), cells naming missing probes,
// rays and neighbours, probe sets past the probes; lightmap settings with a
// realtime GI mapping, and mappings whose indices and chunk counts point
// outside their arrays.
#include "Fuzz/Seeds/SeedSet.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/testing/ProbeGridTetrahedralization.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/testing/RealtimeGITestSupport.h"
#include <climits>

namespace
{
    const std::uint8_t kLightmapSettingsBit = 2;

    void WriteProbeSeeds(SeedSet& seeds)
    {
        LightProbes* probes =
            static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        LightProbes::LightProbeData data = probetest::MakeGrid(3, 2, 2);
        ProbeSetIndex set;
        set.m_Hash = Hash128(1, 2);
        set.m_Size = 4;
        data.m_ProbeSets.push_back(set);
        data.m_NonTetrahedralizedProbeSetIndexMap[set.m_Hash] = 0;
        probes->SetLightProbeData(data);
        const dynamic_array<SphericalHarmonicsL2> baked = probetest::DistinctProbes(data.GetNumProbes());
        probes->SetBakedCoefficients(baked.data(), baked.size() - 3);
        const SeedBytes grid = StoredObjectSeed(0, *probes);
        seeds.AddValid("light-probes-grid", grid);
        SeedBytes swapped = grid;
        swapped[0] = 1;
        seeds.AddHostile("light-probes-native-bytes-read-swapped", swapped);

        // Cells and sets that name what is not there reach the reader only
        // through the stored bytes: write them with the checks bypassed.
        LightProbes::LightProbeData bad = data;
        Tetrahedron* cells = bad.m_Tetrahedralization.m_Tetrahedra.data();
        cells[0].indices[1] = 1000;
        cells[1].neighbors[2] = -7;
        cells[bad.m_Tetrahedralization.m_Tetrahedra.size() - 1].indices[0] = INT_MAX;
        bad.m_Tetrahedralization.m_HullRays.resize_uninitialized(2);
        bad.m_ProbeSets[0].m_Offset = INT_MAX;
        bad.m_NonTetrahedralizedProbeSetIndexMap[Hash128(3, 4)] = 55;
        probes->SetLightProbeData(data);
        const_cast<LightProbes::LightProbeData&>(probes->GetData()) = bad;
        seeds.AddHostile("light-probes-indices-out-of-range", StoredObjectSeed(0, *probes));
        DestroySingleObject(probes);
    }

    void WriteSettingsSeeds(SeedSet& seeds)
    {
        LightmapSettings* settings = static_cast<LightmapSettings*>(
            Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, kObjectCreationMainThread));
        settings->Reset();
        settings->SetLightmaps(dynamic_array<LightmapData>(3, LightmapData(), kMemTempAlloc));
        EnlightenSceneMapping mapping = gitest::MakeMapping(4, 2, 10);
        dynamic_array<EnlightenTerrainChunksInformation> chunks(1, kMemTempAlloc);
        chunks[0].numChunksInX = 2;
        chunks[0].numChunksInY = 2;
        mapping.SetTerrainChunks(chunks);
        settings->SetEnlightenSceneMapping(mapping);
        seeds.AddValid("lightmap-settings-with-mapping", StoredObjectSeed(kLightmapSettingsBit, *settings));

        dynamic_array<EnlightenSystemInformation> systems(mapping.GetSystems(), kMemTempAlloc);
        systems[0].rendererIndex = 900;
        systems[1].atlasIndex = -3;
        systems[3].rendererSize = 0xFFFFFFF0u;
        mapping.SetSystems(systems);
        dynamic_array<EnlightenRendererInformation> renderers(mapping.GetRenderers(), kMemTempAlloc);
        renderers[1].systemId = 77;
        mapping.SetRenderers(renderers);
        chunks[0].firstSystemId = 2;
        chunks[0].numChunksInX = 65536;
        chunks[0].numChunksInY = 65536;
        mapping.SetTerrainChunks(chunks);
        settings->SetEnlightenSceneMapping(mapping);
        seeds.AddHostile("lightmap-settings-mapping-out-of-range", StoredObjectSeed(kLightmapSettingsBit, *settings));
        DestroySingleObject(settings);
    }
}

void WriteGISeeds(SeedSet& seeds)
{
    WriteProbeSeeds(seeds);
    WriteSettingsSeeds(seeds);
}
