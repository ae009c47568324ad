/*
 * Keeps one block of zeros and serves any request that fits it; a larger one releases the block
 * before mapping anew, which ends earlier pointers.
 */
#include "Runtime/TextRendering/AtlasZeroBlock.h"

#include "Runtime/Allocator/MappedBlock.h"

namespace TextRenderingPrivate
{
    namespace
    {
        void* gZeros = nullptr;
        size_t gZeroSize = 0;
    }

    const std::uint8_t* GetAtlasZeros(size_t size)
    {
        if (size > gZeroSize)
        {
            ReleaseAtlasZeros();
            gZeros = MappedBlock::Allocate(size, kMemFont);
            // The release left the size at 0, so a later call tries again.
            if (gZeros == nullptr)
                return nullptr;
            gZeroSize = size;
        }
        return static_cast<const std::uint8_t*>(gZeros);
    }

    void ReleaseAtlasZeros()
    {
        MappedBlock::Free(gZeros, gZeroSize, kMemFont);
        gZeros = nullptr;
        gZeroSize = 0;
    }
}
