#pragma once

namespace systeminfo
{
    // Physical processor cores; 1 when the system cannot tell.
    int GetPhysicalProcessorCount();
}
