#pragma once
// The GL objects' share of graphics memory, for memory statistics: buffers
// report their storage here under a key that tells the kinds apart (the GL
// name with a kind tag in the high bits).
#include <cstddef>
#include <cstdint>

namespace gles
{
    enum : uint32_t
    {
        kExternalAllocationDataBuffer = 0xC0000000,
        kExternalAllocationConstantBuffer = 0xB0000000,
    };

    // A key registered again replaces its earlier entry.
    void RegisterExternalAllocation(uint32_t key, size_t size, const void* owner);
    void UnregisterExternalAllocation(uint32_t key);
    size_t GetExternalAllocatedBytes();
}
