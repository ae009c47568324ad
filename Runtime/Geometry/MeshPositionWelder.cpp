/*
 * Adds 2D positions to a caller's array while reusing any stored one within epsilon on both axes.
 * Lookup goes through a hash grid: m_Buckets holds the first index of each chain, m_Next the
 * following one, and -1 ends it. The array is held by reference, so changing it elsewhere leaves
 * the chains out of step.
 */
#include "Runtime/Geometry/MeshPositionWelder.h"
#include <cmath>

namespace
{
    const size_t kInitialBucketCount = 64;
    // Far inside the int64 range, so that cell neighbours never overflow.
    const double kLargestCell = 4.0e18;
}

MeshPositionWelder::MeshPositionWelder(dynamic_array<Vector2f>& positions, float epsilon, size_t maxPositions)
    : m_Positions(positions), m_Buckets(kMemTempAlloc), m_Next(kMemTempAlloc), m_Epsilon(epsilon),
      m_CellsPerUnit(epsilon > 0.0F ? 1.0 / (2.0 * (double)epsilon) : 1.0), m_MaxPositions(maxPositions)
{
    size_t bucketCount = kInitialBucketCount;
    // Doubling keeps the count a power of two, which the mask in Bucket relies on.
    while (bucketCount < m_Positions.size() * 2)
        bucketCount *= 2;
    Rehash(bucketCount);
}

int MeshPositionWelder::Add(const Vector2f& position)
{
    const int found = FindFirstWithin(position);
    if (found >= 0)
        return found;
    if (m_Positions.size() >= m_MaxPositions)
        return -1;
    m_Positions.push_back(position);
    const int index = (int)m_Positions.size() - 1;
    // Rehash links the new entry too; linking it again would make its chain point to itself and
    // never end.
    if (m_Positions.size() * 2 > m_Buckets.size())
        Rehash(m_Buckets.size() * 2);
    else
        Link(index);
    return index;
}

int MeshPositionWelder::FindFirstWithin(const Vector2f& position) const
{
    // Nothing lies within epsilon of a coordinate that is not finite.
    if (!IsFinite(position))
        return -1;
    // Cells are twice epsilon wide: a match lies in this cell or a neighbour.
    const int64_t cellX = Cell(position.x);
    const int64_t cellY = Cell(position.y);
    int best = -1;
    for (int64_t dy = -1; dy <= 1; ++dy)
    {
        for (int64_t dx = -1; dx <= 1; ++dx)
        {
            for (int i = m_Buckets[Bucket(cellX + dx, cellY + dy)]; i >= 0; i = m_Next[i])
            {
                const Vector2f& other = m_Positions[i];
                // Different cells can share a bucket, so coordinates are tested again. Chains run
                // newest first, hence the search for the lowest index.
                if ((best < 0 || i < best) && std::fabs(other.x - position.x) <= m_Epsilon &&
                    std::fabs(other.y - position.y) <= m_Epsilon)
                    best = i;
            }
        }
    }
    return best;
}

void MeshPositionWelder::Link(int index)
{
    const Vector2f& position = m_Positions[index];
    if (m_Next.size() <= (size_t)index)
        m_Next.resize_initialized((size_t)index + 1, -1, true);
    // Keeps its m_Next slot but joins no chain, so it is never matched.
    if (!IsFinite(position))
        return;
    const size_t bucket = Bucket(Cell(position.x), Cell(position.y));
    m_Next[index] = m_Buckets[bucket];
    m_Buckets[bucket] = index;
}

void MeshPositionWelder::Rehash(size_t bucketCount)
{
    m_Buckets.clear();
    m_Buckets.resize_initialized(bucketCount, -1);
    m_Next.clear();
    m_Next.resize_initialized(m_Positions.size(), -1);
    for (size_t i = 0; i < m_Positions.size(); ++i)
        Link((int)i);
}

int64_t MeshPositionWelder::Cell(float coordinate) const
{
    // With epsilon 0.5 cells are 1 wide: 2.3 falls in cell 2 and -0.2 in cell -1.
    double cell = std::floor((double)coordinate * m_CellsPerUnit);
    if (cell > kLargestCell)
        cell = kLargestCell;
    else if (cell < -kLargestCell)
        cell = -kLargestCell;
    return (int64_t)cell;
}

size_t MeshPositionWelder::Bucket(int64_t cellX, int64_t cellY) const
{
    uint64_t hash = (uint64_t)cellX * 0x9E3779B97F4A7C15ull ^ (uint64_t)cellY * 0xC2B2AE3D27D4EB4Full;
    hash ^= hash >> 29;
    return (size_t)(hash & (m_Buckets.size() - 1));
}
