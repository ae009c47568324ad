/*
 * Works out the folders from the environment on each call, and the player's size from byte counts
 * rounded down to megabytes. A folder that cannot be had comes back as an empty string, not as an
 * error.
 */
#include "PlatformDependent/OSX/SystemInfo.h"
#include "PlatformDependent/OSX/PlatformUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace systeminfo
{
    int GetUsedVirtualMemoryMB()
    {
        return 0;
    }

    int ExecutableSizeMB(uint64_t executableBytes, uint64_t libraryBytes)
    {
        // Added as it is, the all-ones value would wrap: with 1048576 library bytes the sum would
        // be 1048575, which gives 0 MB instead of 1.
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
        if (folder != nullptr && folder[0] != '\0')
            return folder;
        return GetPrivateSystemTemporaryFolder("/tmp");
    }

    // The system folder is shared by every user: a folder another user made
    // under this user's name could be read or swapped by them.
    std::string GetPrivateSystemTemporaryFolder(const std::string& systemFolder)
    {
        const std::string folder = AppendPathName(systemFolder, "norvo-" + std::to_string(getuid()));
        // EEXIST goes on to the checks below, since an earlier run may have made the folder.
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return std::string();
        // lstat does not follow links, so a link to a folder fails S_ISDIR. Mode 0750 leaves 0050
        // under the mask and is refused; 0700 leaves 0.
        struct stat info;
        if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
            (info.st_mode & 0077) != 0)
            return std::string();
        return folder;
    }
}
