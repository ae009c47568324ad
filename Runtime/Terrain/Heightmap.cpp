/*
 * Stores a square terrain's heights as 16-bit samples and derives from them interpolated heights,
 * normals, patch geometry, error and bounds tables, and the physics height field. Patches form a
 * quadtree: level 0 has the finest patches, level m_Levels a single patch over the whole map.
 * Edits write the samples first, then rebuild an existing physics field and the collider shapes,
 * refresh the patch tables and notify the owner. With a delayed edit the patch errors are only
 * marked, and RecomputeInvalidPatches fills them in later. Resolution has to be set before size,
 * because the sample spacing is the size divided by the number of intervals.
 */
#include "Runtime/Terrain/Heightmap.h"

#include "Platform/PhysicsSdk/Cooking.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // Raw 32766 stands for 1.0, so raw 16383 reads as 0.5.
    const float kRawToNormalised = 1.0f / 32766.0f;
    // Marks a patch whose error is still to be computed; RecomputeInvalidPatches looks for it.
    const float kInfinity = std::numeric_limits<float>::infinity();


    // The smallest power of two not below n; 0 for 0.
    uint32_t NextPowerOfTwoOrZero(uint32_t n)
    {
        // The loop below would answer 1 for 0, and requests under 17 do arrive here as 0.
        if (n == 0)
            return 0;
        uint32_t p = 1;
        while (p < n)
            p <<= 1;
        return p;
    }

    // Number of quadtree levels above the finest for a requested resolution. 513 / 17 is 30,
    // rounded up to 32, which gives 5 levels and 16 * 32 + 1 = 513 samples. The division
    // truncates, so 50 gives 2 and one level (33 samples), while 51 gives 3, rounded up to 4, and
    // two levels (65 samples).
    int LevelsForRequest(int request)
    {
        return HighestBit(NextPowerOfTwoOrZero(uint32_t(request) / 17u));
    }
}

// No samples are allocated here; SetResolution does that. The owner is a plain back pointer and
// may be null.
Heightmap::Heightmap(TerrainData* owner)
    : m_Owner(owner), m_Heights(kMemTerrain), m_PrecomputedError(kMemTerrain), m_MinMaxPatchHeights(kMemTerrain)
{
}

Heightmap::~Heightmap()
{
    // Colliders that still hold a node see it detached.
    m_Colliders.clear();
    ReleasePhysicsHeightField();
}

// Holds a flat index inside the sample array. The array must not be empty, since the last index
// would then be -1; callers test for that first.
int Heightmap::StorageIndexClamped(int64_t index) const
{
    const int64_t last = int64_t(m_Heights.size()) - 1;
    return int(index < 0 ? 0 : (index > last ? last : index));
}

int16_t Heightmap::GetRawHeight(int x, int y) const
{
    if (m_Heights.empty())
        return 0;
    // Each axis is clamped on its own, so a position past an edge repeats the nearest edge sample.
    // The Sobel and interpolation code relies on this when it asks for x + 1 or x - 1 at the
    // border.
    x = std::clamp<int>(x, 0, m_Width - 1);
    y = std::clamp<int>(y, 0, m_Height - 1);
    // Samples are stored column by column: y runs fastest and one step in x skips m_Height
    // entries.
    return m_Heights[StorageIndexClamped(int64_t(y) + int64_t(x) * m_Height)];
}

float Heightmap::GetHeight(int x, int y) const
{
    return float(GetRawHeight(x, y)) * m_Scale.y / 32766.0f;
}

// Writes normalised heights, without the vertical scale. The output is row by row with x fastest,
// the transpose of the storage order. Nothing is written for an empty map or an empty rectangle.
void Heightmap::GetHeights(int xBase, int yBase, int width, int height, float* out) const
{
    if (width <= 0 || height <= 0 || m_Heights.empty())
        return;
    for (int j = 0; j < height; ++j)
    {
        for (int i = 0; i < width; ++i)
        {
            const int64_t index = int64_t(yBase + j) + int64_t(xBase + i) * m_Height;
            out[j * width + i] = float(m_Heights[StorageIndexClamped(index)]) * kRawToNormalised;
        }
    }
}

namespace
{
    // The sample cell that holds normalised position (u, v) and the
    // position's fraction across it.
    struct SampleCell
    {
        int x, y;
        float fracX, fracY;
    };

    // A position past the map reads its edge; NaN reads the first sample.
    // Both are held where the conversion to int is defined.
    float SampleCoordinate(float normalised, int samples)
    {
        // There is one interval fewer than samples: 0.5 across 33 samples is coordinate 16, and
        // 1.0 is 32, the last sample.
        const float f = normalised * float(samples - 1);
        return std::isnan(f) ? 0.0f : std::clamp(f, -float(samples), 2.0f * float(samples));
    }

    SampleCell CellAt(float u, float v, int width, int height)
    {
        const float fx = SampleCoordinate(u, width);
        const float fy = SampleCoordinate(v, height);
        const int ix = int(fx);
        const int iy = int(fy);
        return {ix, iy, fx - float(ix), fy - float(iy)};
    }
}

// Each cell is two triangles split along the diagonal from h00 to h11, and the height is taken
// from the plane of the triangle that holds the point. With h00 = 0, h10 = 4, h11 = 8 and
// fractions 0.75 and 0.25, the result is 0.75 * 4 + 0.25 * 4 = 4. On the diagonal both formulas
// agree, so the surface has no step there.
float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    const SampleCell c = CellAt(u, v, m_Width, m_Height);
    const float h00 = GetHeight(c.x, c.y);
    const float h10 = GetHeight(c.x + 1, c.y);
    const float h01 = GetHeight(c.x, c.y + 1);
    const float h11 = GetHeight(c.x + 1, c.y + 1);
    if (c.fracX > c.fracY)
        return h00 + c.fracX * (h10 - h00) + c.fracY * (h11 - h10);
    return h00 + c.fracX * (h11 - h01) + c.fracY * (h01 - h00);
}

namespace
{
    // The Sobel normal of sample (x, y) from a height reader h(x, y).
    template<class HeightAt>
    Vector3f SobelNormal(HeightAt h, int x, int y, const Vector3f& scale)
    {
        // The weights add up to 4 on each side and the sides are two samples apart, so dX is eight
        // times the slope. The 8 in the vertical component balances that: a slope of 1 gives (-8,
        // 8, 0), a normal tilted by 45 degrees.
        const float dX = (h(x + 1, y - 1) + 2.0f * h(x + 1, y) + h(x + 1, y + 1) - h(x - 1, y - 1) - 2.0f * h(x - 1, y) -
                          h(x - 1, y + 1)) / scale.x;
        const float dZ = (h(x - 1, y + 1) + 2.0f * h(x, y + 1) + h(x + 1, y + 1) - h(x - 1, y - 1) - 2.0f * h(x, y - 1) -
                          h(x + 1, y - 1)) / scale.z;
        return Normalize(Vector3f(-dX, 8.0f, -dZ));
    }
}

// Past the border GetHeight repeats the edge sample, so an edge normal sees only half of a steady
// slope across that edge. CalculateNormalSobelRespectingNeighbors reads the adjoining terrain
// instead.
Vector3f Heightmap::CalculateNormalSobel(int x, int y) const
{
    return SobelNormal([this](int sx, int sy) { return GetHeight(sx, sy); }, x, y, m_Scale);
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    const SampleCell c = CellAt(u, v, m_Width, m_Height);
    const float a = c.fracX;
    const float b = c.fracY;
    const Vector3f n00 = CalculateNormalSobel(c.x, c.y);
    const Vector3f n10 = CalculateNormalSobel(c.x + 1, c.y);
    const Vector3f n01 = CalculateNormalSobel(c.x, c.y + 1);
    const Vector3f n11 = CalculateNormalSobel(c.x + 1, c.y + 1);
    // Blends the four corner normals bilinearly. The blend of unit vectors is shorter than one
    // unless they agree, so it is normalised again, and a zero blend is returned as it is to avoid
    // dividing by zero.
    const Vector3f blended = (n00 * (1.0f - a) + n10 * a) * (1.0f - b) + (n01 * (1.0f - a) + n11 * a) * b;
    const float length = Magnitude(blended);
    return length != 0.0f ? blended / length : blended;
}

float Heightmap::GetSteepness(float u, float v) const
{
    // Rounding can push the component slightly past 1, where acos would return NaN.
    const float y = std::min(1.0f, std::max(-1.0f, GetInterpolatedNormal(u, v).y));
    return std::acos(y) * 180.0f / float(M_PI);
}

// The horizontal scale is the spacing between samples, so the extent counts intervals: 33 samples
// spaced 2 apart span 64 units.
Vector3f Heightmap::GetSize() const
{
    return Vector3f(float(m_Width - 1) * m_Scale.x, m_Scale.y, float(m_Height - 1) * m_Scale.z);
}

// Each level has a quarter of the patches of the one below it: with two levels, 16 + 4 + 1 = 21.
int Heightmap::GetTotalPatchCount() const
{
    int total = 0;
    for (int level = 0; level <= m_Levels; ++level)
        total += 1 << (2 * (m_Levels - level));
    return total;
}

// Number of patches stored before this level, finest level first. With m_Levels = 2, level 1
// starts at 16 and level 2 at 20.
int Heightmap::PatchOffset(int level) const
{
    int offset = 0;
    for (int l = 0; l < level; ++l)
        offset += 1 << (2 * (m_Levels - l));
    return offset;
}

// Position of a patch in the error table; the range table holds two entries per patch at twice
// this index. With m_Levels = 2, patch (1, 1) of level 1 is 1 + 1 * 2 + 16 = 19. The level must
// not exceed m_Levels, or the shift count turns negative; px and py are not checked.
int Heightmap::GetPatchIndex(int px, int py, int level) const
{
    const int perSide = 1 << (m_Levels - level);
    return px + py * perSide + PatchOffset(level);
}

// Infinity is a possible answer after a delayed edit, until RecomputeInvalidPatches has run. An
// index outside the table gives 0.
float Heightmap::GetMaximumHeightError(int px, int py, int level) const
{
    const int index = GetPatchIndex(px, py, level);
    return index >= 0 && size_t(index) < m_PrecomputedError.size() ? m_PrecomputedError[index] : 0.0f;
}

// Undoes GetPatchIndex by taking off one level's patches at a time. With m_Levels = 2, index 19
// loses 16, leaving 3 in a 2 x 2 level: patch (1, 1). An index past the last patch leaves the
// outputs untouched.
void Heightmap::GetPatchRegion(int index, int& px, int& py, int& patchesPerSide) const
{
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int perSide = 1 << (m_Levels - level);
        if (index < perSide * perSide)
        {
            px = index % perSide;
            py = index / perSide;
            patchesPerSide = perSide;
            return;
        }
        index -= perSide * perSide;
    }
}

AABB Heightmap::GetBounds(int px, int py, int level) const
{
    const int index = GetPatchIndex(px, py, level);
    float minHeight = 0.0f, maxHeight = 0.0f;
    if (index >= 0 && size_t(2 * index + 1) < m_MinMaxPatchHeights.size())
    {
        minHeight = m_MinMaxPatchHeights[2 * index];
        maxHeight = m_MinMaxPatchHeights[2 * index + 1];
    }
    // A patch spans 16 sample intervals at level 0 and twice as many at each level above.
    const float m = float(16 << level);
    const Vector3f lo(float(px) * m * m_Scale.x, minHeight * m_Scale.y, float(py) * m * m_Scale.z);
    const Vector3f hi(float(px + 1) * m * m_Scale.x, maxHeight * m_Scale.y, float(py + 1) * m * m_Scale.z);
    Vector3f extent = (hi - lo) * 0.5f;
    // A flat patch would otherwise have a box without any thickness.
    extent.y = std::max(extent.y, 0.0001f);
    return AABB((lo + hi) * 0.5f, extent);
}

AABB Heightmap::GetBounds() const
{
    return GetBounds(0, 0, m_Levels);
}

// Samples the patch on its own grid, taking every (1 << level)-th height with y fastest. The last
// row of one patch is the first row of the next, so neighbouring patches share their border
// samples.
void Heightmap::GetPatchData(int px, int py, int level, float* out) const
{
    const int step = 1 << level;
    for (int i = 0; i < kPatchSamples; ++i)
    {
        for (int j = 0; j < kPatchSamples; ++j)
            out[i * kPatchSamples + j] = GetHeight(16 * step * px + i * step, 16 * step * py + j * step);
    }
}

// Copies raw samples in storage order, y fastest, which is the transpose of what GetHeights
// writes. Positions outside the map repeat the edge.
void Heightmap::ExtractRawHeightData(dynamic_array<int16_t>& out, int xBase, int yBase, int width, int height) const
{
    if (width <= 0 || height <= 0)
    {
        out.clear();
        return;
    }
    out.resize_uninitialized(size_t(width) * size_t(height));
    for (int i = 0; i < width; ++i)
    {
        for (int j = 0; j < height; ++j)
            out[size_t(i) * height + j] = GetRawHeight(xBase + i, yBase + j);
    }
}

// Gives the side length a request leads to without changing the map. Unlike ResolutionForRequest
// it applies no upper limit.
int Heightmap::GetAdjustedSize(int resolution)
{
    const int levels = LevelsForRequest(std::max(resolution, 0));
    return levels > 1 ? 16 * (1 << levels) + 1 : 33;
}

// Reads a sample that may lie past this map from the terrain adjoining it there. Neighbours are
// instance IDs, with 0 for none; one that does not resolve counts as missing. A diagonal position
// tries the corner terrain first, then the X neighbour, then the Y neighbour, and finally this
// map's own edge. The height is scaled by whichever map supplies it.
float Heightmap::GetHeightRespectingNeighbors(int x, int y, const HeightmapNeighbors& neighbors) const
{
    const Heightmap* map = this;
    auto neighbourMap = [](int instanceID) -> const Heightmap* {
        if (instanceID == 0)
            return nullptr;
        TerrainData* data = PPtr<TerrainData>(instanceID);
        return data != nullptr ? &data->GetHeightmap() : nullptr;
    };
    const bool beyondX = x < 0 || x >= m_Width;
    const bool beyondY = y < 0 || y >= m_Height;
    if (beyondX && beyondY)
    {
        const int corner = x < 0 ? (y < 0 ? neighbors.leftBottom : neighbors.leftTop)
                                 : (y < 0 ? neighbors.rightBottom : neighbors.rightTop);
        if (const Heightmap* diagonal = neighbourMap(corner))
        {
            x += x < 0 ? diagonal->m_Width - 1 : 1 - m_Width;
            y += y < 0 ? diagonal->m_Height - 1 : 1 - m_Height;
            return diagonal->GetHeight(x, y);
        }
    }
    if (x < 0)
    {
        if (const Heightmap* left = neighbourMap(neighbors.left))
        {
            // Adjoining maps share their edge samples: this map's column 0 is the left map's last
            // one. With 33 samples x = -1 therefore becomes 31, not 32.
            x += left->m_Width - 1;
            map = left;
        }
    }
    else if (x >= map->m_Width)
    {
        if (const Heightmap* right = neighbourMap(neighbors.right))
        {
            // Column 32 of a 33-sample map is the right map's column 0, so x = 33 becomes 1.
            x += 1 - map->m_Width;
            map = right;
        }
    }
    // Without a corner neighbour a diagonal sample clamps into the X
    // neighbour.
    if (map == this)
    {
        if (y < 0)
        {
            if (const Heightmap* bottom = neighbourMap(neighbors.bottom))
            {
                y += bottom->m_Height - 1;
                map = bottom;
            }
        }
        else if (y >= m_Height)
        {
            if (const Heightmap* top = neighbourMap(neighbors.top))
            {
                y += 1 - m_Height;
                map = top;
            }
        }
    }
    // A coordinate still out of range here is clamped by GetHeight in the chosen map.
    return map->GetHeight(x, y);
}

Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int y, const HeightmapNeighbors& neighbors) const
{
    return SobelNormal([&](int sx, int sy) { return GetHeightRespectingNeighbors(sx, sy, neighbors); }, x, y, m_Scale);
}

// Writes the patch's vertices in GetPatchData's order. Strides are in bytes, so the three streams
// may be interleaved in one buffer, and a null stream is skipped. Only normals look into the
// neighbours; positions lie within this map.
void Heightmap::FillPatchVertices(Vector3f* positions, size_t positionStride, Vector3f* normals, size_t normalStride,
                                  float* uvs, size_t uvStride, int px, int py, int level,
                                  const HeightmapNeighbors& neighbors) const
{
    const int step = 1 << level;
    const float invW = 1.0f / float(m_Width - 1);
    const float invH = 1.0f / float(m_Height - 1);
    for (int i = 0; i < kPatchSamples; ++i)
    {
        for (int j = 0; j < kPatchSamples; ++j)
        {
            const int index = i * kPatchSamples + j;
            const int sx = (16 * px + i) * step;
            const int sy = (16 * py + j) * step;
            if (positions != nullptr)
            {
                Vector3f* p = reinterpret_cast<Vector3f*>(reinterpret_cast<char*>(positions) + index * positionStride);
                *p = Vector3f(float(sx) * m_Scale.x, GetHeight(sx, sy), float(sy) * m_Scale.z);
            }
            if (uvs != nullptr)
            {
                float* uv = reinterpret_cast<float*>(reinterpret_cast<char*>(uvs) + index * uvStride);
                // The texture coordinate runs from 0 to 1 over the whole terrain, not per patch.
                // On a 33-sample map the last vertex of patch 1 at level 0 gets 16 / 32 + 16 / 32
                // = 1.
                uv[0] = float(i * step) * invW + float(16 * px * step) * invW;
                uv[1] = float(j * step) * invH + float(16 * py * step) * invH;
            }
            if (normals != nullptr)
            {
                Vector3f* n = reinterpret_cast<Vector3f*>(reinterpret_cast<char*>(normals) + index * normalStride);
                *n = CalculateNormalSobelRespectingNeighbors(sx, sy, neighbors);
            }
        }
    }
}

// Sizes all tables from m_Width, m_Height and m_Levels, which must be set beforehand. Existing
// heights are dropped and the map is flat afterwards.
void Heightmap::Reallocate()
{
    m_Heights.clear();
    m_Heights.resize_initialized(size_t(m_Width) * size_t(m_Height), 0);
    const int patches = GetTotalPatchCount();
    m_PrecomputedError.clear();
    m_PrecomputedError.resize_initialized(size_t(patches), 0.0f);
    m_MinMaxPatchHeights.clear();
    m_MinMaxPatchHeights.resize_initialized(size_t(patches) * 2, 0.0f);
}

int Heightmap::ResolutionForRequest(int resolution, int& levels)
{
    const int request = std::clamp<int>(resolution, 0, kMaxResolution);
    // At least one level is kept, so the smallest map has 33 samples a side.
    levels = std::max(1, LevelsForRequest(request));
    return 16 * (1 << levels) + 1;
}

// Discards the heights. The sample spacing is left alone, so the world size changes with the
// resolution: going from 33 to 65 samples spaced 2 apart turns 64 units into 128 until SetSize is
// called.
void Heightmap::SetResolution(int resolution)
{
    m_Width = m_Height = ResolutionForRequest(resolution, m_Levels);
    Reallocate();
    UpdatePhysics();
    RecreateShapes();
    NotifyOwner(1);
}

void Heightmap::SetSize(const Vector3f& size)
{
    m_Scale = Vector3f(size.x / float(m_Width - 1), size.y, size.z / float(m_Height - 1));
    // Errors are stored in scaled height units, so a new vertical size makes the whole table
    // stale.
    PrecomputeError(0, 0, m_Width, m_Height, false);
    UpdatePhysics();
    RecreateShapes();
    NotifyOwner(1);
}

void Heightmap::SetThickness(float thickness)
{
    // An unchanged thickness spares the colliders a rebuild and the owner a notification.
    if (thickness == m_Thickness)
        return;
    m_Thickness = thickness;
    UpdatePhysics();
    RecreateShapes();
    NotifyOwner(1);
}

// Takes normalised heights row by row with x fastest, as GetHeights writes them. With delay set
// the costly patch errors are put off to RecomputeInvalidPatches, and the owner gets a different
// change flag.
void Heightmap::SetHeights(int xBase, int yBase, int width, int height, const float* heights, bool delay)
{
    if (width <= 0 || height <= 0 || heights == nullptr || m_Heights.empty())
        return;
    for (int i = 0; i < width; ++i)
    {
        for (int j = 0; j < height; ++j)
        {
            const float value = heights[size_t(j) * width + i];
            // Rounds to the nearest raw step: 0.5 becomes 16383. The clamp then limits the result
            // to the range from 0 to kMaxHeight.
            int raw = int(std::floor(value * 32766.0f + 0.5f));
            raw = std::clamp<int>(raw, 0, kMaxHeight);
            m_Heights[StorageIndexClamped(int64_t(yBase + j) + int64_t(xBase + i) * m_Height)] = int16_t(raw);
        }
    }
    // The physics layer edits no samples in place: the field is rebuilt.
    if (m_PhysicsHeightField != nullptr)
    {
        UpdatePhysics();
        RecreateShapes();
    }
    PrecomputeError(xBase, yBase, width, height, delay);
    NotifyOwner(delay ? 4 : 1);
}

// Refreshes every patch, at each level, that the edited rectangle touches. Tables that are not
// allocated yet are left alone.
void Heightmap::PrecomputeError(int xBase, int yBase, int width, int height, bool delay)
{
    if (m_PrecomputedError.size() < size_t(GetTotalPatchCount()))
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int perSide = 1 << (m_Levels - level);
        const int64_t span = int64_t(16) << level;
        // The reach is one grid step longer than the patch, and the comparisons are inclusive, so
        // patches that merely share a border sample are included. An edit of row 16 alone
        // refreshes level 0 patches 0 and 1 but not patch 2, which starts at 32.
        const int64_t reach = int64_t(17) << level;
        for (int py = 0; py < perSide; ++py)
        {
            if (!(span * py <= int64_t(yBase) + height && span * py + reach >= yBase))
                continue;
            for (int px = 0; px < perSide; ++px)
            {
                if (!(span * px <= int64_t(xBase) + width && span * px + reach >= xBase))
                    continue;
                const int index = GetPatchIndex(px, py, level);
                m_PrecomputedError[index] = delay ? kInfinity : ComputeMaximumHeightError(px, py, level);
                // The range is refreshed even for a delayed edit, so GetBounds does not wait for
                // RecomputeInvalidPatches.
                RecalculateMinMaxHeight(px, py, level);
            }
        }
    }
}

// Completes delayed edits by computing each error still marked infinite. The list receives the
// indices of those patches in ascending order; it is emptied first, even when there is nothing to
// do.
void Heightmap::RecomputeInvalidPatches(dynamic_array<int>& recomputed)
{
    recomputed.clear();
    if (m_PrecomputedError.size() < size_t(GetTotalPatchCount()))
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int perSide = 1 << (m_Levels - level);
        for (int py = 0; py < perSide; ++py)
        {
            for (int px = 0; px < perSide; ++px)
            {
                const int index = GetPatchIndex(px, py, level);
                if (m_PrecomputedError[index] >= kInfinity)
                {
                    m_PrecomputedError[index] = ComputeMaximumHeightError(px, py, level);
                    RecalculateMinMaxHeight(px, py, level);
                    recomputed.push_back(index);
                }
            }
        }
    }
}

void Heightmap::RecalculateMinMaxHeight(int px, int py, int level)
{
    const int index = GetPatchIndex(px, py, level);
    if (index < 0 || size_t(2 * index + 1) >= m_MinMaxPatchHeights.size())
        return;
    // Normalised straight from the raw samples, so a zero height scale
    // stores a sound range too.
    const int step = 1 << level;
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    for (int i = 0; i < kPatchSamples; ++i)
    {
        for (int j = 0; j < kPatchSamples; ++j)
        {
            // Reads the same samples that FillPatchVertices uses at this level, so the range fits
            // the vertices of the patch.
            const int raw = GetRawHeight(16 * step * px + i * step, 16 * step * py + j * step);
            lo = std::min(lo, raw);
            hi = std::max(hi, raw);
        }
    }
    m_MinMaxPatchHeights[2 * index] = float(lo) * kRawToNormalised;
    m_MinMaxPatchHeights[2 * index + 1] = float(hi) * kRawToNormalised;
}

// The largest vertical gap between the full-resolution samples and the patch's own 17 x 17 grid,
// interpolated bilinearly. Level 0 uses every sample and so has no error. The cost grows with the
// area: the top level visits the whole map.
float Heightmap::ComputeMaximumHeightError(int px, int py, int level) const
{
    if (level == 0)
        return 0.0f;
    float coarse[kPatchSamples * kPatchSamples];
    GetPatchData(px, py, level, coarse);
    const int step = 1 << level;
    const int s = 16 * step;
    const float toCoarse = 1.0f / float(17 * step);
    float maxError = 0.0f;
    for (int i = 0; i <= s; ++i)
    {
        // Amounts to i / step: at level 1, i = 5 gives 2.5, halfway between coarse rows 2 and 3.
        const float a = float(i) * toCoarse * 17.0f;
        const int ia = int(std::floor(a));
        const float fa = a - float(ia);
        // At the far border ia is 16 and the next row would lie outside the grid.
        const int ia1 = std::min(ia + 1, 16);
        for (int j = 0; j <= s; ++j)
        {
            const float b = float(j) * toCoarse * 17.0f;
            const int ib = int(std::floor(b));
            const float fb = b - float(ib);
            const int ib1 = std::min(ib + 1, 16);
            const float approx =
                (1.0f - fb) * ((1.0f - fa) * coarse[ia * 17 + ib] + fa * coarse[ia1 * 17 + ib]) +
                fb * ((1.0f - fa) * coarse[ia * 17 + ib1] + fa * coarse[ia1 * 17 + ib1]);
            const float truth = GetHeight(s * px + i, s * py + j);
            maxError = std::max(maxError, std::fabs(truth - approx));
        }
    }
    return maxError;
}

void Heightmap::NotifyOwner(int flags)
{
    if (m_Owner != nullptr)
        m_Owner->NotifyUsers(TerrainData::ChangedFlags(flags));
}

// Returns null without a physics interface or samples. The caller stores the result and has to
// release it.
void* Heightmap::BuildPhysicsHeightField()
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr || m_Heights.empty())
        return nullptr;
    // Row x of the field is sample column x: the heights' own storage order,
    // so the field reads them in place (it copies them while it is made).
    physicssdk::HeightFieldDesc desc;
    desc.rows = uint32_t(m_Width);
    desc.columns = uint32_t(m_Height);
    desc.samples = m_Heights.data();
    return physics->CreateNxHeightField(&desc);
}

void Heightmap::ReleasePhysicsHeightField()
{
    if (m_PhysicsHeightField == nullptr)
        return;
    if (IPhysics* physics = GetIPhysics())
        physics->ReleaseHeightField(m_PhysicsHeightField);
    // Cleared even when the physics interface is gone, so the old pointer is not used again.
    m_PhysicsHeightField = nullptr;
}

// Builds the field whether or not there was one before, whereas UpdatePhysics only replaces an
// existing one.
void Heightmap::CreatePhysics()
{
    if (GetIPhysics() == nullptr)
        return;
    ReleasePhysicsHeightField();
    m_PhysicsHeightField = BuildPhysicsHeightField();
}

// Does nothing until a field has been made, so editing a map that has no field costs no physics
// work. The field pointer changes here, which is why callers follow up with RecreateShapes.
void Heightmap::UpdatePhysics()
{
    if (m_PhysicsHeightField == nullptr)
        return;
    ReleasePhysicsHeightField();
    m_PhysicsHeightField = BuildPhysicsHeightField();
}

void Heightmap::CleanupPhysics()
{
    ReleasePhysicsHeightField();
}

// Builds the field on first use. The height map keeps ownership, and the pointer is good only
// until the next rebuild or cleanup; it may be null.
void* Heightmap::GetPxHeightField()
{
    if (m_PhysicsHeightField == nullptr)
        m_PhysicsHeightField = BuildPhysicsHeightField();
    return m_PhysicsHeightField;
}

void Heightmap::RecreateShapes()
{
    // A collider leaves the list and joins it again while it rebuilds, so
    // the walk goes over a copy.
    dynamic_array<HeightmapCollider*> colliders(kMemTempAlloc);
    for (HeightmapColliderNode& node : m_Colliders)
    {
        if (node.GetData() != nullptr)
            colliders.push_back(node.GetData());
    }
    for (HeightmapCollider* collider : colliders)
        collider->RecreateShapeFromHeightmap();
}

void Heightmap::AwakeFromLoad()
{
    // The field has to exist before the colliders rebuild their shapes.
    CreatePhysics();
    RecreateShapes();
}

// Checks that the tables read from a file fit together, since the rest of the code indexes them by
// m_Width and m_Levels. A map with nothing in it is accepted as not yet set up; a mismatch is
// logged and replaced by a flat map.
void Heightmap::ValidateAfterRead()
{
    const bool empty = m_Width == 0 && m_Height == 0 && m_Levels == 0 && m_Heights.empty() &&
                       m_PrecomputedError.empty() && m_MinMaxPatchHeights.empty();
    if (empty)
        return;
    // The level is checked first because the sizes below shift by it. One level, for example,
    // requires 33 x 33 = 1089 heights, 5 errors and 10 range values.
    bool sound = m_Levels >= 1 && m_Levels <= kMaxLevels;
    if (sound)
    {
        const int side = 16 * (1 << m_Levels) + 1;
        const int64_t patches = GetTotalPatchCount();
        sound = m_Width == side && m_Height == side && int64_t(m_Heights.size()) == int64_t(side) * side &&
                int64_t(m_PrecomputedError.size()) == patches && int64_t(m_MinMaxPatchHeights.size()) == 2 * patches;
    }
    if (sound)
        return;
    DebugStringToFile(Format("Terrain height map of %d x %d samples and %d levels holds %lld heights, %lld errors and "
                             "%lld ranges, which do not match; it is reset to a flat map",
                             m_Width, m_Height, m_Levels, (long long)m_Heights.size(),
                             (long long)m_PrecomputedError.size(), (long long)m_MinMaxPatchHeights.size()).c_str(),
                      0, __FILE__, __LINE__, kLogModeError, m_Owner != nullptr ? m_Owner->GetInstanceID() : 0);
    // The flat map is no larger than the heights the file held could fill,
    // or a small map: a stored level count alone sizes no block.
    int supplied = 1;
    // Finds the largest level count whose samples the stored heights could fill: 5000 heights
    // cover 65 x 65 = 4225 but not 129 x 129, so the answer is 2. This must come before
    // Reallocate, which empties the array.
    while (supplied < kMaxLevels && SquareSamples(supplied + 1) <= int64_t(m_Heights.size()))
        ++supplied;
    m_Levels = std::clamp<int>(m_Levels, 1, std::max<int>(supplied, kResetLevels));
    m_Width = m_Height = 16 * (1 << m_Levels) + 1;
    Reallocate();
}

// Computed in 64 bits so that squaring a long side does not overflow an int.
int64_t Heightmap::SquareSamples(int levels)
{
    const int64_t side = 16 * (int64_t(1) << levels) + 1;
    return side * side;
}
