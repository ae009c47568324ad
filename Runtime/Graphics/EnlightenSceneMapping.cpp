/*
 * Answers questions about realtime GI systems by following indices between flat lists: a renderer
 * names its system, a system names its first renderer and its atlas, and atlases and terrain
 * entries name their first system. Append joins another scene's lists to the end and raises the
 * copied indices by the old list sizes; Erase cuts one scene's stretch out and lowers the indices
 * behind it. Lookups by instance ID go through a sorted table of positions in the renderer list,
 * so the table is rebuilt whenever that list changes.
 */
#include "Runtime/Graphics/EnlightenSceneMapping.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include <algorithm>

namespace
{
    const Hash128 kZeroHash;

    template<class T>
    void EraseRange(dynamic_array<T>& array, int64_t begin, int64_t end)
    {
        // Both ends are brought inside the array, and the end is kept at or after the start, so a
        // reversed or far-off range removes nothing. With 3 elements, 900 to 901 becomes 3 to 3.
        begin = std::clamp<int64_t>(begin, 0, int64_t(array.size()));
        end = std::clamp<int64_t>(end, begin, int64_t(array.size()));
        array.erase(array.begin() + begin, array.begin() + end);
    }

    // Stored indices are whatever the file held: shifting one wraps as the
    // 32-bit field would, instead of overflowing.
    void ShiftStoredIndex(int& index, int64_t delta)
    {
        // The delta is cut to 32 bits as well, so -2 is added as 0xFFFFFFFE: INT_MIN shifted by -2
        // becomes INT_MAX - 1.
        index = int(uint32_t(index) + uint32_t(delta));
    }
}

void EnlightenSceneMapping::BuildRemapTables()
{
    // Fills the map's underlying vector directly and sorts once at the end, instead of inserting
    // pair by pair. That makes this method responsible for the order and the unique keys that
    // searching the map relies on.
    vector_map<int, unsigned int>::container_type& entries = m_RendererRemap.get_vector();
    entries.clear();
    entries.reserve(m_Renderers.size());
    for (size_t i = 0; i < m_Renderers.size(); ++i)
        entries.push_back(std::make_pair(m_Renderers[i].renderer.GetInstanceID(), unsigned(i)));
    // The sort must be stable: pairs were added in list order, so equal IDs stay ordered by
    // position and the removal of duplicates below keeps the lowest. For ID 12 at positions 1 and
    // 2, the pair (12, 1) survives.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const std::pair<int, unsigned>& a, const std::pair<int, unsigned>& b) { return a.first < b.first; });
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const std::pair<int, unsigned>& a, const std::pair<int, unsigned>& b) {
                                  return a.first == b.first;
                              }),
                  entries.end());
}

void EnlightenSceneMapping::SetRenderers(const dynamic_array<EnlightenRendererInformation>& renderers)
{
    m_Renderers = renderers;
    // The table stores positions in the list just replaced, so it has to follow it at once.
    BuildRemapTables();
}

// Takes 64 bits so that callers can add an offset to a stored 32-bit index without overflow; a
// negative or too large result gives null here.
const EnlightenSystemInformation* EnlightenSceneMapping::GetSystem(int64_t systemId) const
{
    return systemId >= 0 && systemId < int64_t(m_Systems.size()) ? &m_Systems[size_t(systemId)] : nullptr;
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRendererInformation(int instanceID) const
{
    vector_map<int, unsigned int>::const_iterator found = m_RendererRemap.find(instanceID);
    // The position is compared with the list size too, not just looked up.
    if (found == m_RendererRemap.end() || found->second >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[found->second];
}

Hash128 EnlightenSceneMapping::GetInstanceHash(int instanceID) const
{
    const EnlightenRendererInformation* info = GetRendererInformation(instanceID);
    return info != nullptr ? info->instanceHash : kZeroHash;
}

Hash128 EnlightenSceneMapping::GetInputSystemHash(int instanceID) const
{
    const EnlightenRendererInformation* info = GetRendererInformation(instanceID);
    const EnlightenSystemInformation* system = info != nullptr ? GetSystem(info->systemId) : nullptr;
    return system != nullptr ? system->inputSystemHash : kZeroHash;
}

Hash128 EnlightenSceneMapping::GetRadiosityHashForRenderer(const Object* renderer) const
{
    // A null renderer is looked up as instance ID 0, which gives the zero hash unless an entry
    // with that ID is listed.
    const EnlightenRendererInformation* info = GetRendererInformation(renderer != nullptr ? renderer->GetInstanceID() : 0);
    const EnlightenSystemInformation* system = info != nullptr ? GetSystem(info->systemId) : nullptr;
    return system != nullptr ? system->radiositySystemHash : kZeroHash;
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetRenderersBegin(int systemId) const
{
    const EnlightenSystemInformation* system = GetSystem(systemId);
    if (system == nullptr || system->rendererIndex >= m_Renderers.size())
        return nullptr;
    // Points into the renderer list, where the system's other entries follow. A system with a
    // stored size of 0 still gets a pointer, so the number to read must come from
    // GetRenderersSize.
    return &m_Renderers[system->rendererIndex];
}

int EnlightenSceneMapping::GetRenderersSize(int systemId) const
{
    const EnlightenSystemInformation* system = GetSystem(systemId);
    if (system == nullptr || system->rendererIndex >= m_Renderers.size())
        return 0;
    // The count comes from a file: only the entries that follow the first.
    const size_t left = m_Renderers.size() - system->rendererIndex;
    // The test above keeps the subtraction from wrapping. With 3 entries, a first index of 1 and a
    // stored size of 40, the answer is 2.
    return int(std::min<size_t>(system->rendererSize, left));
}

void EnlightenSceneMapping::GetRadiositySystemHashes(dynamic_array<Hash128>& out) const
{
    // The new elements hold no defined value until the loop has written them. The position in the
    // output is the system ID, and equal hashes are kept.
    out.resize_uninitialized(m_Systems.size());
    for (size_t i = 0; i < m_Systems.size(); ++i)
        out[i] = m_Systems[i].radiositySystemHash;
}

int EnlightenSceneMapping::GetSystemIdFromInputSystemHash(const Hash128& hash) const
{
    // The first match wins when several systems share a hash.
    for (size_t i = 0; i < m_Systems.size(); ++i)
        if (m_Systems[i].inputSystemHash == hash)
            return int(i);
    return -1;
}

bool EnlightenSceneMapping::RadiositySystemExists(const Hash128& hash) const
{
    for (const EnlightenSystemInformation& system : m_Systems)
        if (system.radiositySystemHash == hash)
            return true;
    return false;
}

const EnlightenSystemInformation* EnlightenSceneMapping::GetEnlightenSystemForInputSystemHash(const Hash128& hash) const
{
    // A hash that is not found arrives as -1, which GetSystem turns into null.
    return GetSystem(GetSystemIdFromInputSystemHash(hash));
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlas(const EnlightenSystemInformation* system) const
{
    // The sign is tested before the conversion to size_t, which would turn -1 into a huge number.
    if (system == nullptr || system->atlasIndex < 0 || size_t(system->atlasIndex) >= m_SystemAtlases.size())
        return nullptr;
    return &m_SystemAtlases[system->atlasIndex];
}

const EnlightenSystemAtlasInformation* EnlightenSceneMapping::GetSystemAtlasForInputSystemHash(const Hash128& hash) const
{
    return GetSystemAtlas(GetEnlightenSystemForInputSystemHash(hash));
}

const EnlightenRendererInformation* EnlightenSceneMapping::GetTerrainRenderer(const EnlightenTerrainChunksInformation& chunks) const
{
    // A terrain entry stores no instance ID, so the terrain is recognised through the renderer of
    // its first system.
    const EnlightenSystemInformation* system = GetSystem(chunks.firstSystemId);
    if (system == nullptr || system->rendererIndex >= m_Renderers.size())
        return nullptr;
    return &m_Renderers[system->rendererIndex];
}

// Takes the first entry that belongs to the terrain. The outputs are written only on success, and
// either count pointer may be null. The counts are passed on as stored, without a range check.
bool EnlightenSceneMapping::GetTerrainMainChunkSystemId(int& systemId, int terrainInstanceID, int* numChunksX,
                                                        int* numChunksY) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* info = GetTerrainRenderer(chunks);
        if (info == nullptr || info->renderer.GetInstanceID() != terrainInstanceID)
            continue;
        systemId = chunks.firstSystemId;
        if (numChunksX != nullptr)
            *numChunksX = chunks.numChunksInX;
        if (numChunksY != nullptr)
            *numChunksY = chunks.numChunksInY;
        return true;
    }
    return false;
}

Hash128 EnlightenSceneMapping::GetTerrainInstanceHash(int terrainInstanceID) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* info = GetTerrainRenderer(chunks);
        if (info != nullptr && info->renderer.GetInstanceID() == terrainInstanceID)
            return info->instanceHash;
    }
    // A terrain without a chunk entry may still be listed as an ordinary renderer.
    return GetInstanceHash(terrainInstanceID);
}

// Finds which chunk of the terrain has the given hash and gives its part of the terrain's UV
// square, as scale in x and y and offset in z and w. The chunks' systems lie one after another,
// row by row along x. In a 2 x 2 terrain, chunk 3 gets scale 0.5, 0.5 and offset 0.5, 0.5, from 3
// % 2 = 1 and 3 / 2 = 1.
bool EnlightenSceneMapping::GetTerrainChunkUVST(Vector4f& st, int terrainInstanceID, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        const EnlightenRendererInformation* info = GetTerrainRenderer(chunks);
        if (info == nullptr || info->renderer.GetInstanceID() != terrainInstanceID)
            continue;
        const int nx = chunks.numChunksInX;
        const int ny = chunks.numChunksInY;
        // A damaged entry of the terrain leaves its other entries to answer.
        if (nx <= 0 || ny <= 0)
            continue;
        // The product needs 64 bits: 65536 x 65536 is 2^32.
        const int64_t chunkCount = int64_t(nx) * int64_t(ny);
        for (int64_t j = 0; j < chunkCount; ++j)
        {
            const EnlightenSystemInformation* system = GetSystem(int64_t(chunks.firstSystemId) + j);
            // Stopping at the first missing system bounds the loop by the systems that exist,
            // however large the stored counts are.
            if (system == nullptr)
                break;
            if (!(system->inputSystemHash == inputSystemHash))
                continue;
            const float sx = 1.0F / float(nx);
            const float sy = 1.0F / float(ny);
            st = Vector4f(sx, sy, float(j % nx) * sx, float(j / nx) * sy);
            return true;
        }
    }
    return false;
}

bool EnlightenSceneMapping::GetTerrainNumChunks(int& numChunksX, int& numChunksY, const Hash128& inputSystemHash) const
{
    for (const EnlightenTerrainChunksInformation& chunks : m_TerrainChunks)
    {
        // Compares with the first chunk's system alone, so the hash of a later chunk finds
        // nothing.
        const EnlightenSystemInformation* system = GetSystem(chunks.firstSystemId);
        if (system != nullptr && system->inputSystemHash == inputSystemHash)
        {
            numChunksX = chunks.numChunksInX;
            numChunksY = chunks.numChunksInY;
            return true;
        }
    }
    return false;
}

Vector4f EnlightenSceneMapping::GetDynamicLightmapSTInSystem(const BaseRenderer* renderer, const EnlightenRendererInformation& info)
{
    const Vector4f& stored = info.dynamicLightmapSTInSystem;
    if (renderer == nullptr || renderer->GetStaticBatchIndex() == 0)
        return stored;
    const Vector4f& own = renderer->GetLightmapST(kDynamicLightmap);
    // The result, applied after the renderer's own transform, equals the stored one. Per axis,
    // with stored scale 0.5 and offset 0.25 and own scale 0.25 and offset 0.5, the scale is 2 and
    // the offset 0.25 - 2 x 0.5 = -0.75; then 2 x (0.25u + 0.5) - 0.75 = 0.5u + 0.25.
    return Vector4f(stored.x / own.x, stored.y / own.y, stored.z - (own.z / own.x) * stored.x,
                    stored.w - (own.w / own.y) * stored.y);
}

// The leading :: is needed because the member hides the free function of the same name.
int EnlightenSceneMapping::FindSceneIndex(int sceneHandle) const { return ::FindSceneIndex(m_SceneRanges, sceneHandle); }

void EnlightenSceneMapping::SetSceneHandle(int sceneHandle)
{
    // Former ranges are dropped: the whole mapping then belongs to this one scene, or to none if
    // there are no systems.
    m_SceneRanges.clear();
    if (!m_Systems.empty())
        AppendSceneRange(sceneHandle, 0, int(m_Systems.size()), m_SceneRanges);
}

void EnlightenSceneMapping::Append(int sceneHandle, const EnlightenSceneMapping& other)
{
    // The sizes must be taken before the inserts. They are both the positions where the copied
    // entries start and the amounts their indices move by.
    const size_t rendererCount = m_Renderers.size();
    const size_t systemCount = m_Systems.size();
    const size_t atlasCount = m_SystemAtlases.size();
    const size_t chunkCount = m_TerrainChunks.size();
    AppendSceneRange(sceneHandle, int(systemCount), int(other.m_Systems.size()), m_SceneRanges);

    m_Renderers.insert(m_Renderers.end(), other.m_Renderers.begin(), other.m_Renderers.end());
    m_Systems.insert(m_Systems.end(), other.m_Systems.begin(), other.m_Systems.end());
    m_SystemAtlases.insert(m_SystemAtlases.end(), other.m_SystemAtlases.begin(), other.m_SystemAtlases.end());
    m_TerrainChunks.insert(m_TerrainChunks.end(), other.m_TerrainChunks.begin(), other.m_TerrainChunks.end());

    // Only the copied entries are shifted. With 2 systems present, the other mapping's system 0
    // becomes system 2.
    for (size_t i = rendererCount; i < m_Renderers.size(); ++i)
        ShiftStoredIndex(m_Renderers[i].systemId, int64_t(systemCount));
    for (size_t i = systemCount; i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex += unsigned(rendererCount);
        ShiftStoredIndex(m_Systems[i].atlasIndex, int64_t(atlasCount));
    }
    for (size_t i = atlasCount; i < m_SystemAtlases.size(); ++i)
        ShiftStoredIndex(m_SystemAtlases[i].firstSystemId, int64_t(systemCount));
    for (size_t i = chunkCount; i < m_TerrainChunks.size(); ++i)
        ShiftStoredIndex(m_TerrainChunks[i].firstSystemId, int64_t(systemCount));
    BuildRemapTables();
}

// Removes one scene's systems with their renderers, atlases and terrain entries, and returns how
// lightmap indices of later scenes move. An index outside the ranges changes nothing.
RemapLightmapIndex EnlightenSceneMapping::Erase(int sceneIndex)
{
    if (sceneIndex < 0 || size_t(sceneIndex) >= m_SceneRanges.size())
        return RemapLightmapIndex();
    // A copy, since the entry itself is erased below.
    const SceneRange range = m_SceneRanges[sceneIndex];
    const bool wasLast = size_t(sceneIndex) + 1 == m_SceneRanges.size();
    const int64_t c = range.firstIndex;
    const int64_t e = range.count;
    const EnlightenSystemInformation* firstSystem = GetSystem(c);
    const EnlightenSystemInformation* lastSystem = GetSystem(c + e - 1);
    if (e <= 0 || firstSystem == nullptr || lastSystem == nullptr)
    {
        // A range that covers no systems of this mapping leaves them alone.
        m_SceneRanges.erase(m_SceneRanges.begin() + sceneIndex);
        return RemapLightmapIndex();
    }
    // The scene's atlases are taken as the run from its first system's atlas to its last system's,
    // and its renderers likewise. These values must be read before the erasing, because both
    // pointers lead into the system list.
    const int64_t a0 = firstSystem->atlasIndex;
    const int64_t a1 = lastSystem->atlasIndex;
    const int64_t k = std::max<int64_t>(a1 - a0 + 1, 0);
    const int64_t g = firstSystem->rendererIndex;
    const int64_t h = int64_t(lastSystem->rendererIndex) + int64_t(lastSystem->rendererSize);
    const int64_t removedRenderers = std::max<int64_t>(h - g, 0);

    EraseRange(m_Renderers, g, g + removedRenderers);
    EraseRange(m_Systems, c, c + e);
    m_SceneRanges.erase(m_SceneRanges.begin() + sceneIndex);
    EraseRange(m_SystemAtlases, a0, a0 + k);

    // After the erase, the entry at the old start is the first one that followed the removed
    // stretch, so shifting begins there. The minimum covers a start past the end.
    for (size_t i = size_t(std::min<int64_t>(g, int64_t(m_Renderers.size()))); i < m_Renderers.size(); ++i)
        ShiftStoredIndex(m_Renderers[i].systemId, -int64_t(e));
    for (size_t i = size_t(c); i < m_Systems.size(); ++i)
    {
        m_Systems[i].rendererIndex -= unsigned(removedRenderers);
        ShiftStoredIndex(m_Systems[i].atlasIndex, -int64_t(k));
    }
    for (size_t i = size_t(sceneIndex); i < m_SceneRanges.size(); ++i)
        ShiftStoredIndex(m_SceneRanges[i].firstIndex, -int64_t(e));
    // The stored atlas index may be negative or too large, so it is clamped before it serves as a
    // start.
    for (size_t i = size_t(std::clamp<int64_t>(a0, 0, int64_t(m_SystemAtlases.size()))); i < m_SystemAtlases.size(); ++i)
        ShiftStoredIndex(m_SystemAtlases[i].firstSystemId, -int64_t(e));

    dynamic_array<EnlightenTerrainChunksInformation> keptChunks(kMemGI);
    for (EnlightenTerrainChunksInformation chunks : m_TerrainChunks)
    {
        // Entries behind the range move down, those inside it go, and those before it stay.
        // Erasing systems 0 and 1 turns a first system of 2 into 0 and drops an entry that starts
        // at 1.
        if (chunks.firstSystemId >= c + e)
            ShiftStoredIndex(chunks.firstSystemId, -int64_t(e));
        else if (chunks.firstSystemId >= c)
            continue;
        keptChunks.push_back(chunks);
    }
    m_TerrainChunks = keptChunks;
    BuildRemapTables();

    // Nothing followed the last scene, so no lightmap index has to move.
    if (wasLast)
        return RemapLightmapIndex();
    RemapLightmapIndex shift;
    shift.first = uint32_t(a1 + 1);
    // The offset starts at 0 and so becomes -k, cut to 32 bits. Removing atlases 0 and 1 gives
    // first 2 and offset -2, which takes lightmap 3 to 1.
    ShiftStoredIndex(shift.offset, -k);
    return shift;
}

int FindSceneIndex(const dynamic_array<SceneRange>& ranges, int sceneHandle)
{
    for (size_t i = 0; i < ranges.size(); ++i)
        if (ranges[i].sceneHandle == sceneHandle)
            return int(i);
    return -1;
}

const SceneRange* FindSceneRange(const dynamic_array<SceneRange>& ranges, const NorvoGUID& guid)
{
    for (const SceneRange& range : ranges)
        if (range.sceneGUID == guid)
            return &range;
    return nullptr;
}

void InitializeMainSceneRange(int sceneHandle, int count, dynamic_array<SceneRange>& ranges)
{
    // A count of 0 leaves the existing ranges as they were; another count replaces them with a
    // single range.
    if (count == 0)
        return;
    ranges.clear();
    AppendSceneRange(sceneHandle, 0, count, ranges);
}

void AppendSceneRange(int sceneHandle, int first, int count, dynamic_array<SceneRange>& ranges)
{
    // The GUID keeps its default value here, so FindSceneRange cannot tell such ranges apart.
    SceneRange range;
    range.sceneHandle = sceneHandle;
    range.firstIndex = first;
    range.count = count;
    ranges.push_back(range);
}
