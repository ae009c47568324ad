#pragma once

namespace systeminfo
{
    // Physical processor cores; 1 when the system cannot tell.
    int GetPhysicalProcessorCount();

    // Processors this process may run on (its affinity mask, as taskset
    // narrows it); at least 1.
    int GetAvailableProcessorCount();

    // Distinct (core_id, physical_package_id) pairs under the cpu<N>/topology
    // folders of cpuFolder (the kernel's "/sys/devices/system/cpu"); 0 when
    // none can be read.
    int CountPhysicalCores(const char* cpuFolder);
}
