#pragma once
// Blocks that are mappings of their own, counted under their label like the
// memory manager's blocks. For a large buffer that a thread fills and that
// goes when its user does (a host's receive ring, a message gathered from
// it): the C library would serve it from the filling thread's heap, which
// keeps its freed top for that thread, so every such thread would leave
// megabytes resident. A mapping's pages leave the process when it is freed.
// Whole pages: a block of one byte takes one page.
#include "Runtime/Allocator/MemoryLabels.h"
#include <cstddef>

namespace MappedBlock
{
    // Null when the system gives no mapping.
    void* Allocate(size_t size, const MemLabelId& label);
    // Moves the pages rather than copying them. Null block: Allocate. On
    // failure null, and the block stays as it was.
    void* Reallocate(void* block, size_t oldSize, size_t size, const MemLabelId& label);
    // Size is the block's last requested size; a null block is ignored.
    void Free(void* block, size_t size, const MemLabelId& label);
}
