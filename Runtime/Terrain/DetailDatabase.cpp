/*
 * Keeps painted detail as a square grid of patches, each holding a list of one-byte prototype
 * indices and, in the same order, one square plane of cell counts per listed layer.
 * GetSupportedLayers, GetLayer and SetLayer walk a caller's rectangle through ForEachTouchedPatch,
 * which cuts it into one PatchRange per patch. SetLayer adds a plane when a layer is painted and
 * removes it once it holds only zeros. The plane arithmetic relies on the two arrays of a patch
 * agreeing in size, which ValidateAfterRead checks for loaded data.
 */
#include "Runtime/Terrain/DetailDatabase.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainTextures.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <set>

namespace
{
    const char* const kZeroResolution = "Terrain has zero detail resolution";
    const int kMaxPaintedPrototypeIndex = 255;
}

// The part of one patch that a rectangle covers, with what is needed to map its local cells back
// to the caller's array.
struct DetailDatabase::PatchRange
{
    int x0, x1, y0, y1; // local cells, end exclusive
    int samples;        // cells along a patch side
    int64_t rectX, rectY; // the caller's rectangle position of local cell (0, 0)
    int rectWidth, rectHeight;

    // cell(rectangleIndex, localCellIndex) for every local cell that lies
    // inside the caller's rectangle.
    template<class Cell>
    void ForEachCell(Cell cell) const
    {
        for (int cy = y0; cy < y1; ++cy)
        {
            for (int cx = x0; cx < x1; ++cx)
            {
                const int64_t i = rectX + cx;
                const int64_t j = rectY + cy;
                // The limits alone do not prove a cell is inside: PatchRangeFor clamps a start
                // beyond the patch to its last cell, which for a rectangle off the terrain still
                // leaves one cell. Without this test that cell would index outside the caller's
                // array.
                if (i < 0 || j < 0 || i >= rectWidth || j >= rectHeight)
                    continue;
                // The two indices use different row lengths: the rectangle's width for the
                // caller's array, the patch side for the layer plane.
                cell(size_t(i + j * rectWidth), cy * samples + cx);
            }
        }
    }
};

DetailDatabase::DetailDatabase(TerrainData* owner, TreeDatabase* trees)
    : m_Patches(kMemTerrain), m_DetailPrototypes(kMemTerrain), m_Owner(owner), m_TreeDatabase(trees),
      m_RandomRotations(kMemTerrain), m_PreloadTextureAtlasData(kMemTerrain), m_AtlasRectsFromLoad(kMemTerrain)
{
}

DetailDatabase::~DetailDatabase()
{
    // An atlas packed on the loading thread and never registered is in no
    // object table: nothing else could free it.
    if (m_DetailAtlas.IsUnregistered())
        m_DetailAtlas.Destroy();
}

int DetailDatabase::OwnerInstanceID() const
{
    return m_Owner != nullptr ? m_Owner->GetInstanceID() : 0;
}

// Discards all painted detail and builds an empty grid. A resolution per patch of zero or less
// gives no patches, and a remainder of the division is dropped.
void DetailDatabase::SetDetailResolution(int detailResolution, int resolutionPerPatch)
{
    // The patch count divides by the value given, before its limits.
    const int count = resolutionPerPatch > 0 ? detailResolution / resolutionPerPatch : 0;
    m_PatchCount = std::clamp<int>(count, 0, kMaxPatchCount);
    m_PatchSamples = std::clamp<int>(resolutionPerPatch, kMinPatchSamples, kMaxPatchSamples);
    m_Patches.clear();
    // Each side may be within its limit while the square is still too large, so the total is
    // tested separately and in 64 bits.
    const int64_t patches = int64_t(m_PatchCount) * m_PatchCount;
    if (patches > kMaxTotalPatches)
    {
        DebugStringToFile(Format("Detail resolution %d at %d per patch needs %lld patches, more than %lld; the terrain "
                                 "keeps no detail patches",
                                 detailResolution, resolutionPerPatch, (long long)patches,
                                 (long long)kMaxTotalPatches).c_str(),
                          0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
        m_PatchCount = 0;
    }
    m_Patches.resize_initialized(size_t(m_PatchCount) * size_t(m_PatchCount));
}

bool DetailDatabase::IsPatchEmpty(int x, int y) const
{
    const int64_t index = int64_t(x) + int64_t(y) * m_PatchCount;
    // Patches outside the grid count as empty. The test against the array size also covers a count
    // and an array that disagree, the state ValidateAfterRead looks for.
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount || index >= int64_t(m_Patches.size()))
        return true;
    // Coverage bytes exist only while the patch lists a layer, because SetLayer drops layers that
    // have become all zero.
    return m_Patches[size_t(index)].numberOfObjects.empty();
}

bool DetailDatabase::IsPatchDirty(int x, int y) const
{
    const int64_t index = int64_t(x) + int64_t(y) * m_PatchCount;
    if (x < 0 || y < 0 || x >= m_PatchCount || y >= m_PatchCount || index >= int64_t(m_Patches.size()))
        return false;
    return m_Patches[size_t(index)].dirty;
}

void DetailDatabase::ResetDirtyDetails()
{
    for (DetailPatch& patch : m_Patches)
        patch.dirty = false;
}

// Calls visit once for each patch with a non-empty range, passing its index in m_Patches. The
// patch count must be at least 1, as the callers check, because std::clamp is undefined when its
// upper bound lies below its lower one.
template<class Visit>
void DetailDatabase::ForEachTouchedPatch(int xBase, int yBase, int width, int height, Visit visit) const
{
    // Sums in 64 bits: a script's rectangle may reach past the int range.
    const int64_t s = m_PatchSamples;
    const int64_t last = m_PatchCount - 1;
    // The end is inclusive and can name one patch too many. With 16 samples, a rectangle from 0 of
    // height 16 ends at patch 1, for which PatchRangeFor finds an empty range and returns false.
    const int pyEnd = int(std::clamp<int64_t>((int64_t(yBase) + height) / s, 0, last));
    const int pxEnd = int(std::clamp<int64_t>((int64_t(xBase) + width) / s, 0, last));
    for (int py = int(std::clamp<int64_t>(yBase / s, 0, last)); py <= pyEnd; ++py)
    {
        for (int px = int(std::clamp<int64_t>(xBase / s, 0, last)); px <= pxEnd; ++px)
        {
            PatchRange range;
            if (PatchRangeFor(xBase, yBase, width, height, px, py, range))
                visit(range, size_t(px) + size_t(py) * m_PatchCount);
        }
    }
}

// Cuts the rectangle to one patch and returns whether cells remain. With 16 samples, x from 10 and
// width 20, patch 0 gets cells 10 to 15 with rectX -10, and patch 1 gets cells 0 to 13 with rectX
// 6, so its first cell continues at rectangle column 6.
bool DetailDatabase::PatchRangeFor(int xBase, int yBase, int width, int height, int px, int py, PatchRange& range) const
{
    const int s = m_PatchSamples;
    const int64_t left = int64_t(px) * s, top = int64_t(py) * s;
    range.x0 = int(std::clamp<int64_t>(xBase - left, 0, s - 1));
    range.x1 = int(std::clamp<int64_t>(int64_t(xBase) + width - left, 0, s));
    range.y0 = int(std::clamp<int64_t>(yBase - top, 0, s - 1));
    range.y1 = int(std::clamp<int64_t>(int64_t(yBase) + height - top, 0, s));
    range.samples = s;
    range.rectX = left - xBase;
    range.rectY = top - yBase;
    range.rectWidth = width;
    range.rectHeight = height;
    return range.x0 < range.x1 && range.y0 < range.y1;
}

// Returns how many prototypes the visited patches list and writes their indices in ascending
// order. A null out only counts; otherwise it needs room for as many entries as there are
// prototypes. A listed layer counts even if its cells within the rectangle are zero.
int DetailDatabase::GetSupportedLayers(int xBase, int yBase, int width, int height, int* out) const
{
    if (m_PatchCount < 1)
    {
        ErrorStringObject(kZeroResolution, m_Owner);
        return 0;
    }
    const int prototypeCount = int(m_DetailPrototypes.size());
    // One flag per prototype, so a layer found in several patches is reported once.
    dynamic_array<uint8_t> present(size_t(prototypeCount), uint8_t(0), kMemTempAlloc);
    ForEachTouchedPatch(xBase, yBase, width, height, [&](const PatchRange&, size_t index) {
        for (uint8_t layer : m_Patches[index].layerIndices)
        {
            // A patch may still list a prototype that is gone until ValidateDetails runs; such an
            // index would fall outside the flags.
            if (layer < prototypeCount)
                present[layer] = 1;
        }
    });
    int count = 0;
    for (int i = 0; i < prototypeCount; ++i)
    {
        if (present[i] == 0)
            continue;
        if (out != nullptr)
            out[count] = i;
        ++count;
    }
    return count;
}

// Writes only cells of patches that list the layer. Other entries of out keep their old values, so
// a caller who wants zeros there must fill them in first.
void DetailDatabase::GetLayer(int xBase, int yBase, int width, int height, int detailIndex, int* out) const
{
    if (m_PatchCount < 1)
    {
        ErrorStringObject(kZeroResolution, m_Owner);
        return;
    }
    const int s = m_PatchSamples;
    ForEachTouchedPatch(xBase, yBase, width, height, [&](const PatchRange& range, size_t index) {
        const DetailPatch& patch = m_Patches[index];
        for (size_t k = 0; k < patch.layerIndices.size(); ++k)
        {
            if (patch.layerIndices[k] != detailIndex)
                continue;
            // Planes lie one after another in the order of layerIndices: with 16 samples, position
            // 2 starts at byte 512.
            const uint8_t* layer = patch.numberOfObjects.data() + k * s * s;
            range.ForEachCell([&](size_t rect, int cell) { out[rect] = layer[cell]; });
        }
    });
}

// Returns the layer's position in the patch, appending it with a zeroed plane if it is not listed
// yet. The index must fit in one byte, which SetLayer checks. Growing the coverage array may move
// it, so pointers into it must be taken after this call.
int DetailDatabase::AddLayerIndex(int detailIndex, DetailPatch& patch)
{
    for (size_t k = 0; k < patch.layerIndices.size(); ++k)
    {
        if (patch.layerIndices[k] == detailIndex)
            return int(k);
    }
    patch.layerIndices.push_back(uint8_t(detailIndex));
    const size_t cells = size_t(m_PatchSamples) * m_PatchSamples;
    patch.numberOfObjects.resize_initialized(patch.numberOfObjects.size() + cells, 0);
    return int(patch.layerIndices.size()) - 1;
}

// Takes a position in the patch's list, not a prototype index. Removing position 1 from layers 3,
// 7, 9 leaves 3, 9 and moves the plane of 9 down one place, so later positions held by a caller
// become stale.
void DetailDatabase::RemoveLocalLayerIndex(int position, DetailPatch& patch)
{
    if (position < 0 || size_t(position) >= patch.layerIndices.size())
        return;
    const size_t cells = size_t(m_PatchSamples) * m_PatchSamples;
    patch.layerIndices.erase(patch.layerIndices.begin() + position);
    const size_t first = size_t(position) * cells;
    if (first + cells <= patch.numberOfObjects.size())
        patch.numberOfObjects.erase(patch.numberOfObjects.begin() + first, patch.numberOfObjects.begin() + first + cells);
}

void DetailDatabase::SetLayer(int xBase, int yBase, int width, int height, int detailIndex, const int* values)
{
    if (detailIndex < 0 || detailIndex >= int(m_DetailPrototypes.size()))
    {
        ErrorStringObject("Detail index out of bounds in DetailDatabase.SetLayers", m_Owner);
        return;
    }
    // The stored patches name a layer's prototype in one byte.
    if (detailIndex > kMaxPaintedPrototypeIndex)
    {
        ErrorStringObject(Format("Detail layer %d cannot be painted: a terrain's detail patches name at most %d prototypes",
                                 detailIndex, kMaxPaintedPrototypeIndex + 1).c_str(),
                          m_Owner);
        return;
    }
    if (m_PatchCount < 1)
    {
        ErrorStringObject(kZeroResolution, m_Owner);
        return;
    }
    const int s = m_PatchSamples;
    ForEachTouchedPatch(xBase, yBase, width, height, [&](const PatchRange& range, size_t index) {
        DetailPatch& patch = m_Patches[index];
        const int k = AddLayerIndex(detailIndex, patch);
        uint8_t* layer = patch.numberOfObjects.data() + size_t(k) * s * s;
        range.ForEachCell([&](size_t rect, int cell) {
            // Counts are stored in one byte: 300 becomes 255 and -5 becomes 0.
            const uint8_t v = uint8_t(std::clamp<int>(values[rect], 0, 255));
            if (layer[cell] != v)
            {
                layer[cell] = v;
                patch.dirty = true;
            }
        });
        // Sums the whole plane and not just the painted part, since cells outside the rectangle
        // may still hold objects. This also takes back a plane that was added above only to
        // receive zeros.
        int sum = 0;
        for (int c = 0; c < s * s; ++c)
            sum += layer[c];
        if (sum == 0)
            RemoveLocalLayerIndex(k, patch);
    });
    // The dirty flags are cleared after the notification, so a user that reacts during this call
    // can still ask IsPatchDirty which patches changed.
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(TerrainData::kDetailLayerChanged);
    ResetDirtyDetails();
}

// Drops layers whose prototype index is no longer in the list. The set gathers the indices so that
// each is logged once, however many patches held it.
void DetailDatabase::ValidateDetails()
{
    const int prototypeCount = int(m_DetailPrototypes.size());
    std::set<int> removed;
    for (DetailPatch& patch : m_Patches)
    {
        for (size_t k = 0; k < patch.layerIndices.size();)
        {
            if (patch.layerIndices[k] < prototypeCount)
            {
                ++k;
                continue;
            }
            removed.insert(patch.layerIndices[k]);
            // k stays where it is, because the next layer has moved into this position.
            RemoveLocalLayerIndex(int(k), patch);
        }
    }
    for (int index : removed)
        DebugStringToFile(Format("Detail removed: invalid detail layer %d", index).c_str(), 0, __FILE__, __LINE__,
                          kLogModeError, OwnerInstanceID());
}

// Checks the sizes the other methods index by. A grid that does not match its count is dropped
// whole, while a single bad patch loses only its own layers.
void DetailDatabase::ValidateAfterRead()
{
    // Sizes that disagree leave no patch to index past: the detail map
    // becomes empty rather than growing to what the file claims.
    if (m_PatchCount < 0 || m_PatchCount > kMaxPatchCount || m_PatchSamples < 1 || m_PatchSamples > kMaxPatchSamples ||
        int64_t(m_Patches.size()) != int64_t(m_PatchCount) * m_PatchCount)
    {
        DebugStringToFile(Format("Terrain detail data holds %lld patches for a patch count of %d and %d samples per "
                                 "patch; the detail layers are dropped",
                                 (long long)m_Patches.size(), m_PatchCount, m_PatchSamples).c_str(),
                          0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
        // With a count of zero, patches read as empty and the layer calls report zero resolution
        // instead of indexing.
        m_PatchCount = 0;
        m_PatchSamples = std::clamp<int>(m_PatchSamples, kMinPatchSamples, kMaxPatchSamples);
        m_Patches.clear();
        return;
    }
    const size_t cells = size_t(m_PatchSamples) * m_PatchSamples;
    for (size_t i = 0; i < m_Patches.size(); ++i)
    {
        DetailPatch& patch = m_Patches[i];
        // Two layers at 16 samples need exactly 512 bytes; GetLayer and SetLayer compute plane
        // addresses from this without testing the size again.
        if (patch.numberOfObjects.size() == patch.layerIndices.size() * cells)
            continue;
        DebugStringToFile(Format("Terrain detail patch %lld holds %lld coverage bytes for %lld layers; its layers are "
                                 "dropped",
                                 (long long)i, (long long)patch.numberOfObjects.size(),
                                 (long long)patch.layerIndices.size()).c_str(),
                          0, __FILE__, __LINE__, kLogModeError, OwnerInstanceID());
        patch.layerIndices.clear();
        patch.numberOfObjects.clear();
    }
}
