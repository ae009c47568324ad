// The two "__info" files of the bundle disk cache: an entry's (marker, last
// use, file names) and a cache's (expiration, version, oldest use), read
// from a folder of the memory file system.
#include "Fuzz/FuzzTarget.h"
#include "Runtime/Misc/Cache.h"
#include "Runtime/Misc/CachingManager.h"
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartRuntime();
    fuzz::MemoryFileScope input("mem:/fuzz/entry/__info", data, size);
    std::int32_t stamp = 0;
    std::vector<std::string> names;
    CachingManager::ReadInfoFile("mem:/fuzz/entry", &stamp, &names);
    CachingManager::ReadInfoFile("mem:/fuzz/entry", &stamp, nullptr);
    std::int32_t expiration = 0;
    std::int32_t oldest = 0;
    Cache::ReadCacheInfoFile("mem:/fuzz/entry", &expiration, &oldest);
    return 0;
}
