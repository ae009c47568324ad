#include "PlatformDependent/OSX/MallocArenas.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/resource.h>

bool AddressSpaceIsLimited()
{
    for (int resource : {RLIMIT_AS, RLIMIT_DATA})
    {
        struct rlimit limit;
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return true;
    }
    return false;
}

void LimitMallocArenas()
{
    if (std::getenv("MALLOC_ARENA_MAX") != nullptr)
        return;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "arena_max") != nullptr)
        return;
    if (!AddressSpaceIsLimited())
        return;
    // Threads take small blocks from a cache of their own first: the arenas
    // are shared only by what that cache cannot give.
    mallopt(M_ARENA_MAX, kPlayerMallocArenas);
}
