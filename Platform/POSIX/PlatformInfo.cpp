/*
 * Counts processors in two ways: physical cores from the topology files below a cpu folder, and
 * usable processors from the scheduler's affinity mask. CountPhysicalCores walks the folder,
 * filters names with IsCpuFolderName and collects ID pairs through ReadNumber; its 0 for nothing
 * found becomes 1 in GetPhysicalProcessorCount.
 */
#include "Platform/POSIX/PlatformInfo.h"
#include <cctype>
#include <cstdio>
#include <dirent.h>
#include <sched.h>
#include <set>
#include <string>
#include <utility>

namespace
{
    bool IsCpuFolderName(const char* name)
    {
        // The tests run left to right and stop at the first mismatch, so a short name is not read
        // past its terminator. A bare "cpu" is refused here because the digit loop would accept an
        // empty suffix.
        if (name[0] != 'c' || name[1] != 'p' || name[2] != 'u' || name[3] == '\0')
            return false;
        for (const char* c = name + 3; *c; ++c)
            if (!isdigit((unsigned char)*c))
                return false;
        return true;
    }

    bool ReadNumber(const std::string& path, long& value)
    {
        FILE* file = fopen(path.c_str(), "r");
        if (!file)
            return false;
        // Text after the number, such as the line end, is ignored; text that does not start with a
        // number fails.
        bool ok = fscanf(file, "%ld", &value) == 1;
        fclose(file);
        return ok;
    }
}

namespace systeminfo
{
    int CountPhysicalCores(const char* cpuFolder)
    {
        DIR* dir = cpuFolder ? opendir(cpuFolder) : nullptr;
        if (!dir)
            return 0;
        // Hyper-threads of one core share its core id within a package.
        std::set<std::pair<long, long>> cores;
        // The order of entries does not matter, as the set drops repeated pairs.
        while (dirent* entry = readdir(dir))
        {
            if (!IsCpuFolderName(entry->d_name))
                continue;
            std::string topology = std::string(cpuFolder) + "/" + entry->d_name + "/topology/";
            long core = 0, package = 0;
            // Offline processors have no topology.
            if (ReadNumber(topology + "core_id", core) && ReadNumber(topology + "physical_package_id", package))
                cores.insert(std::make_pair(core, package));
        }
        closedir(dir);
        return (int)cores.size();
    }

    int GetPhysicalProcessorCount()
    {
        int count = CountPhysicalCores("/sys/devices/system/cpu");
        return count > 0 ? count : 1;
    }

    int GetAvailableProcessorCount()
    {
        cpu_set_t set;
        CPU_ZERO(&set);
        // The 0 selects the calling thread. A failed call counts as one processor.
        if (sched_getaffinity(0, sizeof(set), &set) != 0)
            return 1;
        const int count = CPU_COUNT(&set);
        return count > 0 ? count : 1;
    }
}
