#include "PlatformDependent/OSX/MallocArenas.h"
#include <cstdlib>
#include <cstring>
#include <malloc.h>

void LimitMallocArenas()
{
    if (std::getenv("MALLOC_ARENA_MAX") != nullptr)
        return;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "arena_max") != nullptr)
        return;
    // Threads take small blocks from a cache of their own first: the arenas
    // are shared only by what that cache cannot give.
    mallopt(M_ARENA_MAX, kPlayerMallocArenas);
}
