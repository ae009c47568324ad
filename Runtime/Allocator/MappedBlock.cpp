/*
 * Serves a block as a private anonymous mapping in whole pages and counts it under its label at
 * the size asked for, not the rounded one. No header is kept with the block, so Reallocate and
 * Free work out the mapping's length from the size the caller passes, which must be the block's
 * current one.
 */
#include "Runtime/Allocator/MappedBlock.h"
#include "Runtime/Allocator/LabelCounterShards.h"
#include "Runtime/Allocator/MemoryCommonPaths.h"
#include <sys/mman.h>
#include <unistd.h>

namespace mapped_block_detail
{
    size_t WholePages(size_t size)
    {
        static const size_t pageSize = size_t(sysconf(_SC_PAGESIZE));
        const size_t pages = (size == 0 ? 1 : size + pageSize - 1) / pageSize;
        return pages * pageSize;
    }

    // The manager counts regular fixed labels only.
    void Count(const MemLabelId& label, size_t added, size_t removed, int blocks)
    {
        // Removing more than is added wraps modulo 2^64: a free of 100 bytes passes 2^64 - 100,
        // which lowers an unsigned sum by 100.
        if (memory_manager_detail::IsFixed(label) && memory_manager_detail::IsRegular(label))
            LabelCounterShards::CountBlock(label.identifier, uint64_t(added) - uint64_t(removed),
                                           uint64_t(int64_t(blocks)));
    }
}

namespace MappedBlock
{
    using mapped_block_detail::Count;
    using mapped_block_detail::WholePages;

    void* Allocate(size_t size, const MemLabelId& label)
    {
        void* mapping = mmap(nullptr, WholePages(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            return nullptr;
        Count(label, size, 0, 1);
        return mapping;
    }

    void* Reallocate(void* block, size_t oldSize, size_t size, const MemLabelId& label)
    {
        if (block == nullptr)
            return Allocate(size, label);
        void* moved = block;
        // With 4096-byte pages, going from 5000 to 8000 bytes stays at 8192, so only the count
        // changes.
        if (WholePages(size) != WholePages(oldSize))
        {
            moved = mremap(block, WholePages(oldSize), WholePages(size), MREMAP_MAYMOVE);
            if (moved == MAP_FAILED)
                return nullptr;
        }
        // Counted after the move has succeeded, so a failure leaves the label's figures alone.
        Count(label, size, oldSize, 0);
        return moved;
    }

    void Free(void* block, size_t size, const MemLabelId& label)
    {
        if (block == nullptr)
            return;
        munmap(block, WholePages(size));
        Count(label, 0, size, -1);
    }
}
