#pragma once
// Collects mesh positions, merging each new one into the first position
// already held that lies within epsilon of it on both axes. A hash of cells
// twice epsilon wide finds the candidates, so welding stays linear in the
// number of positions.
#include "Runtime/Math/Vector2.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstddef>
#include <cstdint>

class MeshPositionWelder
{
public:
    // Appends to positions, which should start empty.
    MeshPositionWelder(dynamic_array<Vector2f>& positions, float epsilon, size_t maxPositions);

    // The index of the merged or appended position; -1 (nothing appended)
    // when a new position would go past maxPositions.
    int Add(const Vector2f& position);

private:
    int FindFirstWithin(const Vector2f& position) const;
    void Link(int index);
    void Rehash(size_t bucketCount);
    int64_t Cell(float coordinate) const;
    size_t Bucket(int64_t cellX, int64_t cellY) const;

    dynamic_array<Vector2f>& m_Positions;
    // Head of each bucket's chain of position indices, -1 when empty.
    dynamic_array<int> m_Buckets;
    // The next index in the same chain, per position.
    dynamic_array<int> m_Next;
    float m_Epsilon;
    double m_CellsPerUnit;
    size_t m_MaxPositions;
};
