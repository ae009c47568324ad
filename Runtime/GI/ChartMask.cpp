/*
 * Allocates, frees, reads and writes a grid of 32-bit chart values. Create and Release work as a
 * pair, since the record is built in raw memory, and Load swaps the value buffer only after the
 * stream has passed its checks.
 */
#include "Runtime/GI/ChartMask.h"

#include "Platform/GIKit/GeoCore.h"
#include "Runtime/Allocator/MemoryMacros.h"

#include <new>

namespace
{
    uint32_t* AllocateValues(uint64_t count)
    {
        // Gives null when memory runs out. Callers compare count * 4 with Geo::kMaxAllocation
        // first.
        return static_cast<uint32_t*>(NORVO_MALLOC_NULL(kMemGI, size_t(count * 4)));
    }
}

ChartMask* ChartMask::Create(int width, int height)
{
    void* memory = NORVO_MALLOC_ALIGNED(kMemGI, sizeof(ChartMask), 16);
    if (memory == nullptr)
        return nullptr;
    ChartMask* mask = new (memory) ChartMask();
    mask->width = width;
    mask->height = height;
    // Multiplied in 64 bits: 65536 by 65536 would overflow an int.
    const int64_t count = int64_t(width) * int64_t(height);
    if (width > 0 && height > 0 && uint64_t(count) * 4 <= Geo::kMaxAllocation)
        mask->data = AllocateValues(uint64_t(count));
    return mask;
}

void ChartMask::Release()
{
    if (data != nullptr)
        NORVO_FREE(kMemGI, data);
    // Placement new built the object, so its destructor is called by hand before the memory is
    // freed.
    this->~ChartMask();
    NORVO_FREE(kMemGI, this);
}

bool ChartMask::Load(Geo::IGeoStream& stream)
{
    int32_t newWidth = 0, newHeight = 0;
    if (stream.Read(&newWidth, 4, 1) != 1 || stream.Read(&newHeight, 4, 1) != 1)
        return false;
    // Both negative would give a positive product: refuse either.
    if (newWidth <= 0 || newHeight <= 0)
        return true;
    const uint64_t count = uint64_t(newWidth) * uint64_t(newHeight);
    if (count * 4 > Geo::kMaxAllocation || !Geo::StreamHoldsBytes(stream, count * 4))
        return false;
    // The old values are freed only now, so a stream that is too short leaves the mask as it was.
    if (data != nullptr)
        NORVO_FREE(kMemGI, data);
    data = AllocateValues(count);
    width = newWidth;
    height = newHeight;
    if (data == nullptr)
        return false;
    return stream.Read(data, 4, size_t(count)) == size_t(count);
}

bool ChartMask::Save(Geo::IGeoStream& stream) const
{
    if (stream.Write(&width, 4, 1) != 1 || stream.Write(&height, 4, 1) != 1)
        return false;
    if (width <= 0 || height <= 0 || data == nullptr)
        return true;
    const size_t count = size_t(width) * size_t(height);
    return stream.Write(data, 4, count) == count;
}
