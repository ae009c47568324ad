/*
 * Reduces a position and a travel direction to one 64-bit key, a hash of the grid cell combined
 * with a direction index, and stores a plane under it in two hash maps. New keys go into the newer
 * map, which replaces the older one when full, while lookups read the newer map first and then the
 * older. Storing and finding must use the same cell size, since it is part of how the key is made.
 */
#include "Runtime/Geometry/PlaneColliderCache.h"

#include "External/MurmurHash/MurmurHash2.h"

#include <climits>
#include <cmath>

namespace
{
const uint64_t kCellHashSeed = 0xDEADBEEF186726FEull;

// Converting a float outside int32's range (or NaN) to int is undefined, so
// such values are caught before the conversion.
int32_t FloorToCellIndex(float value)
{
    float floored = std::floor(value);
    // NaN fails both comparisons. The upper bound is strict because 2^31 is exact as a float but
    // one too large for int32.
    if (floored >= -2147483648.0F && floored < 2147483648.0F)
        return (int32_t)floored;
    return INT32_MIN;
}

uint64_t HashCell(const int32_t cell[3])
{
    return MurmurHash64A(cell, 3 * sizeof(int32_t), kCellHashSeed);
}
} // namespace

PlaneColliderCache_dense_hashmap::PlaneColliderCache_dense_hashmap()
{
    // dense_hash_map needs its empty key before any insert or lookup, and that key may never be
    // stored.
    m_Recent.set_empty_key(GetEmptyKey());
    m_Older.set_empty_key(GetEmptyKey());
}

void PlaneColliderCache_dense_hashmap::CalculateCell(const Vector3f& position, float cellSize, int32_t cell[3])
{
    cell[0] = FloorToCellIndex(position.x / cellSize);
    cell[1] = FloorToCellIndex(position.y / (4.0F * cellSize));
    cell[2] = FloorToCellIndex(position.z / cellSize);
}

int PlaneColliderCache_dense_hashmap::CalculateDirectionIndex(const Vector3f& direction)
{
    float x = std::fabs(direction.x);
    float y = std::fabs(direction.y);
    float z = std::fabs(direction.z);
    // A zero vector ties here and gives 1, as its x is not above 0. All NaN fails each comparison
    // and ends at 5.
    if (x >= y && x >= z)
        return direction.x > 0.0F ? 0 : 1;
    if (y >= z)
        return direction.y > 0.0F ? 2 : 3;
    return direction.z > 0.0F ? 4 : 5;
}

uint64_t PlaneColliderCache_dense_hashmap::CalculateKey(const Vector3f& position, const Vector3f& direction, float cellSize)
{
    int32_t cell[3];
    CalculateCell(position, cellSize, cell);
    // The index is at most 5, so only the low three bits change: a cell's six keys differ but
    // share their high word.
    return HashCell(cell) ^ (uint64_t)CalculateDirectionIndex(direction);
}

uint64_t PlaneColliderCache_dense_hashmap::GetEmptyKey()
{
    const int32_t extremeCell[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    return HashCell(extremeCell);
}

bool PlaneColliderCache_dense_hashmap::Replace(const Vector3f& position, const Vector3f& direction, const Plane& plane,
                                               int32_t value1, int32_t value2, float cellSize)
{
    uint64_t key = CalculateKey(position, direction, cellSize);
    if (key == m_Recent.empty_key())
        return false;

    PlaneData data = {plane, value1, value2};
    Map::iterator it = m_Recent.find(key);
    // Overwriting comes before the size check, so refreshing a known key never causes a turnover.
    if (it != m_Recent.end())
    {
        it->second = data;
        return true;
    }
    if (m_Recent.size() >= kMaxEntriesPerGeneration)
    {
        // Clearing shrinks the table back to its starting size.
        m_Older.swap(m_Recent);
        m_Recent.clear();
    }
    m_Recent.insert(Entry(key, data));
    return true;
}

bool PlaneColliderCache_dense_hashmap::FindIn(const Map& map, uint64_t key, PlaneData& data)
{
    Map::const_iterator it = map.find(key);
    if (it == map.end())
        return false;
    data = it->second;
    return true;
}

bool PlaneColliderCache_dense_hashmap::Find(const Vector3f& position, const Vector3f& direction, Plane& plane,
                                            int32_t& value1, int32_t& value2, float cellSize) const
{
    uint64_t key = CalculateKey(position, direction, cellSize);
    if (key == m_Recent.empty_key())
        return false;

    PlaneData data;
    // The newer map must be asked first: a key stored again after a turnover may still have its
    // outdated plane in the older one.
    if (!FindIn(m_Recent, key, data) && !FindIn(m_Older, key, data))
        return false;
    plane = data.plane;
    value1 = data.value1;
    value2 = data.value2;
    return true;
}
