#pragma once
// Planes that particles hit, remembered per grid cell and main direction of
// travel so that later particles in the same cell, going the same way, reuse
// the plane instead of querying the physics scene. Each collision module owns
// one. Entries are kept in two generations of at most kMaxEntriesPerGeneration
// each: when the newer one is full it becomes the older one and the oldest
// entries are forgotten, so a system that travels across a large world keeps
// what it hit lately instead of every cell it ever passed. Not locked: one
// module's update uses it.
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/SparseHashAllocator.h"
#include "Runtime/Math/Vector3.h"

#include <sparsehash/dense_hash_map>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

struct PlaneData
{
    Plane plane;
    // Stored for the caller and handed back unchanged.
    int32_t value1;
    int32_t value2;
};

// Hashes a key by its high word, which holds the cell's hash alone, so the
// six directions of a cell start probing at the same bucket.
struct UInt64HashFunctor
{
    size_t operator()(uint64_t key) const { return (size_t)(key >> 32); }
};

class PlaneColliderCache_dense_hashmap
{
public:
    static const size_t kMaxEntriesPerGeneration = 1 << 14;

    PlaneColliderCache_dense_hashmap();

    // Stores (or overwrites) the entry of the position's cell and direction.
    // False for the one key that cannot be stored: the extreme cell (where
    // out-of-range and NaN coordinates land) travelling in +x.
    bool Replace(const Vector3f& position, const Vector3f& direction, const Plane& plane, int32_t value1, int32_t value2, float cellSize);
    // Copies the stored entry out; false (outputs untouched) when there is none.
    bool Find(const Vector3f& position, const Vector3f& direction, Plane& plane, int32_t& value1, int32_t& value2, float cellSize) const;

    // Entries of both generations (a key refreshed since the last turnover
    // counts in each).
    size_t GetEntryCount() const { return m_Recent.size() + m_Older.size(); }
    // Buckets of the newer generation.
    size_t GetBucketCount() const { return m_Recent.bucket_count(); }

    // Cells are four times taller than wide; coordinates whose cell index
    // does not fit an int32 (or is NaN) map to -2147483648.
    static void CalculateCell(const Vector3f& position, float cellSize, int32_t cell[3]);
    // 0/1: x dominant, positive / not; 2/3: y; 4/5: z. Ties go to x, then y.
    static int CalculateDirectionIndex(const Vector3f& direction);
    static uint64_t CalculateKey(const Vector3f& position, const Vector3f& direction, float cellSize);
    static uint64_t GetEmptyKey();

private:
    typedef std::pair<const uint64_t, PlaneData> Entry;
    typedef google::dense_hash_map<uint64_t, PlaneData, UInt64HashFunctor, std::equal_to<uint64_t>,
                                   sparsehash_stl_allocator<Entry, kMemSTLId> >
        Map;

    static bool FindIn(const Map& map, uint64_t key, PlaneData& data);

    Map m_Recent;
    Map m_Older;
};
