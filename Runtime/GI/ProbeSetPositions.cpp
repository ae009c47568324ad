/*
 * Creates, stores and hashes a flat list of 16-byte positions. Objects are built in memory from
 * the kit's allocator, so they must be ended with Release, not delete. Load and Save share one
 * layout, the count and then the raw positions, and must change together.
 */
#include "Runtime/GI/ProbeSetPositions.h"
#include "Runtime/GI/GIHashUtils.h"

#include "Platform/GIKit/GeoCore.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/SpookyV2.h"

#include <new>

ProbeSetPositions* ProbeSetPositions::Create()
{
    void* memory = Geo::AlignedMalloc(sizeof(ProbeSetPositions), 4);
    return memory != nullptr ? new (memory) ProbeSetPositions() : nullptr;
}

ProbeSetPositions* ProbeSetPositions::Create(int count, const Vector3f* source)
{
    ProbeSetPositions* result = Create();
    // Null means the allocation failed; a missing source or a count of 0 or less gives a valid
    // empty list.
    if (result == nullptr || count <= 0 || source == nullptr)
        return result;
    result->positions.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
        result->positions[size_t(i)] = Position{source[i].x, source[i].y, source[i].z, 0.0f};
    return result;
}

void ProbeSetPositions::Release(ProbeSetPositions* positions)
{
    if (positions == nullptr)
        return;
    positions->~ProbeSetPositions();
    Geo::AlignedFree(positions);
}

bool ProbeSetPositions::Load(Geo::IGeoStream& stream)
{
    int32_t count = 0;
    if (stream.Read(&count, 4, 1) != 1 || count < 0)
        return false;
    const uint64_t bytes = uint64_t(count) * sizeof(Position);
    // Checked in 64 bits before the resize, so a bad count neither allocates nor disturbs the
    // list.
    if (!Geo::StreamHoldsBytes(stream, bytes))
        return false;
    positions.resize_uninitialized(size_t(count));
    return count == 0 || stream.Read(positions.data(), sizeof(Position), size_t(count)) == size_t(count);
}

bool ProbeSetPositions::Save(Geo::IGeoStream& stream) const
{
    const int32_t count = int32_t(positions.size());
    if (stream.Write(&count, 4, 1) != 1)
        return false;
    // An empty list is complete once its count is written.
    return count == 0 || stream.Write(positions.data(), sizeof(Position), size_t(count)) == size_t(count);
}

Hash128 ProbeSetPositions::GetHash() const
{
    // An empty list hashes zero bytes, never through a null pointer.
    static const Position kNone = {};
    return HashWithZeroSeeds(positions.empty() ? &kNone : positions.data(), positions.size() * sizeof(Position));
}
