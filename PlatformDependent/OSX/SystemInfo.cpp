#include "PlatformDependent/OSX/SystemInfo.h"
#include "PlatformDependent/OSX/PlatformUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cstdlib>

namespace systeminfo
{
    int GetUsedVirtualMemoryMB()
    {
        return 0;
    }

    int ExecutableSizeMB(uint64_t executableBytes, uint64_t libraryBytes)
    {
        const uint64_t executable = executableBytes == ~uint64_t(0) ? 0 : executableBytes;
        return int((executable + libraryBytes) / (1024u * 1024u));
    }

    int GetExecutableSizeMB()
    {
        return ExecutableSizeMB(GetApplicationExecutableFileSize(), GetLoadedDylibFileSize());
    }

    std::string GetPersistentDataPath()
    {
        const char* home = getenv("HOME");
        if (home == nullptr || home[0] == '\0')
            return std::string();
        return AppendPathName(home, "Library/Application Support");
    }

    std::string GetTemporaryCachePath()
    {
        const char* folder = getenv("TMPDIR");
        return folder != nullptr ? folder : "";
    }
}
