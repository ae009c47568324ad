#include "Platform/POSIX/PlatformInfo.h"
#include <unistd.h>

namespace systeminfo
{
    int GetPhysicalProcessorCount()
    {
        long n = sysconf(_SC_NPROCESSORS_ONLN);
        return n > 0 ? int(n) : 1;
    }
}
