/*
 * Keeps one process-wide map from key to size and owner, and adds up the sizes each time the total
 * is asked for.
 */
#include "Runtime/GfxDevice/opengles/ExternalAllocationsGLES.h"
#include <map>

namespace gles
{
    namespace
    {
        struct Entry
        {
            size_t size;
            const void* owner;
        };

        // Only the thread that owns the device touches GL objects.
        std::map<uint32_t, Entry>& Entries()
        {
            // Built on first use, so it exists however early the first registration comes.
            static std::map<uint32_t, Entry> entries;
            return entries;
        }
    }

    void RegisterExternalAllocation(uint32_t key, size_t size, const void* owner)
    {
        Entries()[key] = Entry{ size, owner };
    }

    void UnregisterExternalAllocation(uint32_t key)
    {
        // Erasing a key that was not registered does nothing.
        Entries().erase(key);
    }

    size_t GetExternalAllocatedBytes()
    {
        size_t total = 0;
        for (const auto& entry : Entries())
            total += entry.second.size;
        return total;
    }
}
