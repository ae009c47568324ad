// Stored light-probe assets and lightmap settings through the streamed
// readers, then the queries that index with what was read: probe walks
// inside and outside the probes, probe-set look-ups, mapping look-ups by
// renderer, system and terrain, and erasing every scene range.
//   byte 0: bit 0 the byte-swapping reader, bit 1 lightmap settings
//   the rest: the object's stored bytes
#include "Fuzz/ObjectModelFuzzing.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Graphics/LightmapSettings.h"

namespace
{
    void QueryProbes(const LightProbes& probes)
    {
        // The last two points lie far from the origin, so that walks which leave the probes are
        // tried as well as those near them.
        const Vector3f points[] = {Vector3f(0, 0, 0), Vector3f(0.5F, 0.25F, 0.125F), Vector3f(-50, 3, 7), Vector3f(1e6F, -1e6F, 0)};
        // The hint is carried from one point to the next, so a later walk starts with whatever the
        // one before it left. While it is still -1, GetCombinedProbe gets 4294967295, an index
        // beyond the stored probes.
        int hint = -1;
        for (const Vector3f& p : points)
        {
            Vector4f weights;
            float hull = 0.0F;
            SphericalHarmonicsL2 sh;
            probes.GetInterpolatedLightProbe(p, 1.0F, hint, weights, hull, sh);
            probes.GetCombinedProbe(unsigned(hint), 1.0F, sh);
        }
        for (const ProbeSetIndex& set : probes.GetData().m_ProbeSets)
            probes.GetNonTetrahedralizedProbeSetIndexOffsetAndSize(set.m_Hash);
        // A set's hash may have no entry in this map, whereas the map's own keys are present, so
        // this loop takes the path where the look-up succeeds.
        for (const auto& entry : probes.GetData().m_NonTetrahedralizedProbeSetIndexMap)
            probes.GetNonTetrahedralizedProbeSetIndexOffsetAndSize(entry.first);
    }

    // The look-ups run first, on the mapping as it was read. The scene handle, appending and
    // erasing come after them because they change the ranges being looked up.
    void QueryMapping(LightmapSettings& settings)
    {
        EnlightenSceneMapping& mapping = settings.GetEnlightenSceneMapping();
        for (const EnlightenRendererInformation& renderer : mapping.GetRenderers())
        {
            const int id = renderer.renderer.GetInstanceID();
            mapping.GetInputSystemHash(id);
            mapping.GetRadiosityHashForRenderer(nullptr);
            int systemId = 0, nx = 0, ny = 0;
            mapping.GetTerrainMainChunkSystemId(systemId, id, &nx, &ny);
            mapping.GetTerrainInstanceHash(id);
            Vector4f st;
            mapping.GetTerrainChunkUVST(st, id, Hash128());
        }
        // One index below and one past the valid range are asked for on purpose: with 3 systems, s
        // takes -1, 0, 1, 2 and 3.
        for (int s = -1; s <= mapping.GetSystemCount(); ++s)
        {
            mapping.GetRenderersBegin(s);
            mapping.GetRenderersSize(s);
        }
        for (const EnlightenSystemInformation& system : mapping.GetSystems())
        {
            mapping.GetSystemAtlas(&system);
            int nx = 0, ny = 0;
            mapping.GetTerrainNumChunks(nx, ny, system.inputSystemHash);
        }
        settings.SetSceneHandle(1);
        dynamic_array<LightmapData> extra(2, LightmapData(), kMemTempAlloc);
        settings.AppendLightmaps(2, extra);
        // Append gets a separate copy, so its source stays unchanged while the mapping grows.
        const EnlightenSceneMapping copy = mapping;
        mapping.Append(2, copy);
        // The loop ends only when neither handle is found, so it relies on Erase(0) taking a range
        // away on each turn.
        while (mapping.FindSceneIndex(1) >= 0 || mapping.FindSceneIndex(2) >= 0)
            mapping.Erase(0);
        settings.RemoveLightmaps(1);
        settings.RemoveLightmaps(2);
        settings.GetLightmapDecodeValues();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    // An empty input has no byte 0 to test. Bit 0 is left to ProduceStoredObject: a first byte of
    // 3 means lightmap settings through the byte-swapping reader, and 2 the same without swapping.
    const bool lightmapSettings = size > 0 && (data[0] & 2) != 0;
    Object* object = fuzz::ProduceStoredObject(lightmapSettings ? LightmapSettings::kClassID : LightProbes::kClassID, data, size);
    if (object == nullptr)
        return 0;
    // The flag that chose the class ID also chooses the cast, so the two must stay in step.
    if (lightmapSettings)
    {
        LightmapSettings& settings = *static_cast<LightmapSettings*>(object);
        settings.Rebuild();
        QueryMapping(settings);
    }
    else
        QueryProbes(*static_cast<LightProbes*>(object));
    DestroySingleObject(object);
    return 0;
}
