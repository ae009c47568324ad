/*
 * Destroys and frees file data under the label it was allocated with.
 */
#include "Runtime/VirtualFileSystem/MemoryFileSystem/MemoryFileData.h"
#include "Runtime/Allocator/MemoryMacros.h"

void MemoryFileData::operator delete(MemoryFileData* data, std::destroying_delete_t)
{
    // Copied out first: the destructor ends the life of m_Label, which the free still needs.
    const MemLabelId label = data->m_Label;
    data->~MemoryFileData();
    free_alloc_internal(data, label);
}
