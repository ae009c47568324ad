/*
 * Looks the option up on the command line and joins a relative value to the launch folder; an
 * absolute or empty value passes through unchanged.
 */
#include "PlatformDependent/OSX/StartupProbe/ProbeOptionPath.h"
#include "Runtime/Application/PlayerStartup.h"
#include "Runtime/Utilities/Argv.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace startupprobe
{
    std::string ProbeOptionPath(const char* option)
    {
        std::string path = GetFirstValueForARGV(option);
        if (!path.empty() && path[0] != '/')
            path = AppendPathName(GetLaunchDirectory(), path);
        return path;
    }
}
