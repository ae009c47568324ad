/*
 * Holds the stored records of realtime GI and the class that ties them together. The records refer
 * to one another by list position rather than by pointer, so they can be written and copied as
 * they are, but an insertion or removal has to shift the positions, which Append and Erase do.
 * Erase hands back a RemapLightmapIndex for those who keep lightmap indices outside the mapping.
 * The SceneRange functions work on a plain list, so other per-scene lists can use them too.
 */
#pragma once
// Which renderers and terrains form which realtime GI systems, the atlas each
// system occupies, the scene's probe sets and which scene brought which
// systems. Grows on additive loads and shrinks on unloads, telling how the
// realtime lightmap indices of the remaining renderers move.
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/Hash128Serialization.h"
#include "Runtime/Serialize/SerializeTraitsContainers.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/NorvoGUID.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/Utilities/vector_map.h"
#include <cstdint>

class BaseRenderer;
class Object;

// One scene's share of a list: systems in the mapping, lightmaps in the
// lightmap settings.
struct SceneRange
{
    NorvoGUID sceneGUID;
    int sceneHandle = 0;
    // The range covers firstIndex up to, but not including, firstIndex + count.
    int firstIndex = 0;
    int count = 0;
};

// Every lightmap index below 0xFFFE and at least first gets offset added.
struct RemapLightmapIndex
{
    // The default lies above any 16-bit index, so an untouched shift moves nothing.
    uint32_t first = 0xFFFFFFFFu;
    int32_t offset = 0;

    // Looking at the offset is enough: adding 0 changes no index, whatever first is.
    bool IsEmpty() const { return offset == 0; }
    // Shifts in 32 bits and caps at 0xFFFD, which lies past any table.
    uint16_t Apply(uint16_t index) const
    {
        if (index >= 0xFFFE || uint32_t(index) < first)
            return index;
        // 64 bits hold the sum even for an offset of INT_MIN, and a negative sum becomes 0. With
        // first 2 and offset -2, index 3 becomes 1 and index 1 stays.
        const int64_t shifted = int64_t(index) + offset;
        return uint16_t(shifted < 0 ? 0 : shifted > 0xFFFD ? 0xFFFD : shifted);
    }
};

struct EnlightenRendererInformation
{
    // This is the one record here with an object reference, so it and the mapping that contains it
    // use DECLARE_SERIALIZE, while the others use the form without PPtrs.
    PPtr<Object> renderer;
    Vector4f dynamicLightmapSTInSystem;
    // Position in the mapping's system list; it may name a system that does not exist.
    int systemId = 0;
    Hash128 instanceHash;

    DECLARE_SERIALIZE(EnlightenRendererInformation)
};

struct EnlightenSystemInformation
{
    // The system's renderers are a contiguous run of rendererSize entries starting at this
    // position in the renderer list.
    unsigned int rendererIndex = 0;
    unsigned int rendererSize = 0;
    // Position in the atlas list. Erase also uses the values of a scene's first and last system to
    // find which atlases to remove.
    int atlasIndex = 0;
    int atlasOffsetX = 0;
    int atlasOffsetY = 0;
    Hash128 inputSystemHash;
    Hash128 radiositySystemHash;

    DECLARE_SERIALIZE_NO_PPTR(EnlightenSystemInformation)
};

struct EnlightenSystemAtlasInformation
{
    int atlasSize = 0;
    Hash128 atlasHash;
    // Position in the system list, so it shifts together with the systems.
    int firstSystemId = 0;

    DECLARE_SERIALIZE_NO_PPTR(EnlightenSystemAtlasInformation)
};

struct EnlightenTerrainChunksInformation
{
    // System of the first chunk. The others follow it directly, x before y, so 2 x 3 chunks use
    // six systems in a row.
    int firstSystemId = 0;
    int numChunksInX = 0;
    int numChunksInY = 0;

    DECLARE_SERIALIZE_NO_PPTR(EnlightenTerrainChunksInformation)
};

// Indices read from files are checked on every use: what does not exist
// answers null, -1, false or the zero hash.
class EnlightenSceneMapping
{
public:
    EnlightenSceneMapping() = default;
    // Copying member by member is enough, as the lookup table holds positions and not pointers
    // into the lists.
    EnlightenSceneMapping(const EnlightenSceneMapping& other) = default;
    EnlightenSceneMapping& operator=(const EnlightenSceneMapping& other) = default;

    // The pointers returned by this class lead into its lists, so they must not be kept across a
    // call that changes the mapping.
    const EnlightenRendererInformation* GetRendererInformation(int instanceID) const;
    Hash128 GetInstanceHash(int instanceID) const;
    Hash128 GetInputSystemHash(int instanceID) const;
    Hash128 GetRadiosityHashForRenderer(const Object* renderer) const;

    // Used together with GetRenderersSize: the pointer gives the first entry, the size how many
    // may be read from there.
    const EnlightenRendererInformation* GetRenderersBegin(int systemId) const;
    int GetRenderersSize(int systemId) const;
    void GetRadiositySystemHashes(dynamic_array<Hash128>& out) const;

    int GetSystemIdFromInputSystemHash(const Hash128& hash) const;
    bool RadiositySystemExists(const Hash128& hash) const;
    const EnlightenSystemInformation* GetEnlightenSystemForInputSystemHash(const Hash128& hash) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlas(const EnlightenSystemInformation* system) const;
    const EnlightenSystemAtlasInformation* GetSystemAtlasForInputSystemHash(const Hash128& hash) const;

    // The terrain queries that return bool write their outputs only when they return true.
    bool GetTerrainMainChunkSystemId(int& systemId, int terrainInstanceID, int* numChunksX, int* numChunksY) const;
    Hash128 GetTerrainInstanceHash(int terrainInstanceID) const;
    bool GetTerrainChunkUVST(Vector4f& st, int terrainInstanceID, const Hash128& inputSystemHash) const;
    bool GetTerrainNumChunks(int& numChunksX, int& numChunksY, const Hash128& inputSystemHash) const;

    static Vector4f GetDynamicLightmapSTInSystem(const BaseRenderer* renderer, const EnlightenRendererInformation& info);

    int FindSceneIndex(int sceneHandle) const;
    void SetSceneHandle(int sceneHandle);
    void Append(int sceneHandle, const EnlightenSceneMapping& other);
    // Takes a position as given by FindSceneIndex, not a scene handle. The positions of later
    // scenes drop by one afterwards.
    RemapLightmapIndex Erase(int sceneIndex);
    void BuildRemapTables();

    const dynamic_array<EnlightenRendererInformation>& GetRenderers() const { return m_Renderers; }
    const dynamic_array<EnlightenSystemInformation>& GetSystems() const { return m_Systems; }
    const dynamic_array<Hash128>& GetProbesets() const { return m_Probesets; }
    const dynamic_array<EnlightenSystemAtlasInformation>& GetSystemAtlases() const { return m_SystemAtlases; }
    const dynamic_array<EnlightenTerrainChunksInformation>& GetTerrainChunks() const { return m_TerrainChunks; }
    const dynamic_array<SceneRange>& GetSceneRanges() const { return m_SceneRanges; }
    int GetSystemCount() const { return int(m_Systems.size()); }
    int GetAtlasCount() const { return int(m_SystemAtlases.size()); }

    // Filling a mapping from code; the renderer table is rebuilt after each.
    void SetRenderers(const dynamic_array<EnlightenRendererInformation>& renderers);
    // No rebuild is needed here: the lookup table depends on instance IDs and positions of
    // renderers, not on systems.
    void SetSystems(const dynamic_array<EnlightenSystemInformation>& systems) { m_Systems = systems; }
    void SetProbesets(const dynamic_array<Hash128>& probesets) { m_Probesets = probesets; }
    void SetSystemAtlases(const dynamic_array<EnlightenSystemAtlasInformation>& atlases) { m_SystemAtlases = atlases; }
    void SetTerrainChunks(const dynamic_array<EnlightenTerrainChunksInformation>& chunks) { m_TerrainChunks = chunks; }

    DECLARE_SERIALIZE(EnlightenSceneMapping)

private:
    // Null for an index outside the list; the other lookups rely on this check.
    const EnlightenSystemInformation* GetSystem(int64_t systemId) const;
    // The first renderer entry of the terrain-chunk entry's first system.
    const EnlightenRendererInformation* GetTerrainRenderer(const EnlightenTerrainChunksInformation& chunks) const;

    dynamic_array<EnlightenRendererInformation> m_Renderers{kMemGI};
    dynamic_array<EnlightenSystemInformation> m_Systems{kMemGI};
    dynamic_array<Hash128> m_Probesets{kMemGI};
    dynamic_array<EnlightenSystemAtlasInformation> m_SystemAtlases{kMemGI};
    dynamic_array<EnlightenTerrainChunksInformation> m_TerrainChunks{kMemGI};
    // Not serialized. SetSceneHandle and Append fill it, and Erase can only remove scenes listed
    // here.
    dynamic_array<SceneRange> m_SceneRanges{kMemGI};
    // Instance ID to position in m_Renderers, derived from that list and therefore not stored. If
    // an ID is listed twice, the lower position is kept.
    vector_map<int, unsigned int> m_RendererRemap;
};

int FindSceneIndex(const dynamic_array<SceneRange>& ranges, int sceneHandle);
const SceneRange* FindSceneRange(const dynamic_array<SceneRange>& ranges, const NorvoGUID& guid);
void InitializeMainSceneRange(int sceneHandle, int count, dynamic_array<SceneRange>& ranges);
void AppendSceneRange(int sceneHandle, int first, int count, dynamic_array<SceneRange>& ranges);

// The order of the fields in these Transfer functions is the order in which they are written and
// read, so moving a line changes the stored form.
template<class TransferFunction>
void EnlightenRendererInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(renderer);
    TRANSFER(dynamicLightmapSTInSystem);
    TRANSFER(systemId);
    TRANSFER(instanceHash);
}

template<class TransferFunction>
void EnlightenSystemInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(rendererIndex);
    TRANSFER(rendererSize);
    TRANSFER(atlasIndex);
    TRANSFER(atlasOffsetX);
    TRANSFER(atlasOffsetY);
    TRANSFER(inputSystemHash);
    TRANSFER(radiositySystemHash);
}

template<class TransferFunction>
void EnlightenSystemAtlasInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(atlasSize);
    TRANSFER(atlasHash);
    TRANSFER(firstSystemId);
}

template<class TransferFunction>
void EnlightenTerrainChunksInformation::Transfer(TransferFunction& transfer)
{
    TRANSFER(firstSystemId);
    TRANSFER(numChunksInX);
    TRANSFER(numChunksInY);
}

template<class TransferFunction>
void EnlightenSceneMapping::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Renderers);
    TRANSFER(m_Systems);
    TRANSFER(m_Probesets);
    TRANSFER(m_SystemAtlases);
    TRANSFER(m_TerrainChunks);
    // Reading replaces the renderer list, which leaves the old table pointing at the wrong
    // entries; writing changes nothing.
    if (transfer.IsReading())
        BuildRemapTables();
}
