#pragma once
// Everything the engine asks about the machine: the platform's queries plus
// the ones that depend on the player's own files and environment.
#include "Platform/POSIX/PlatformInfo.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include <cstdint>
#include <string>

namespace systeminfo
{
    int GetUsedVirtualMemoryMB();
    // The executable and every loaded library, in whole megabytes.
    int GetExecutableSizeMB();
    // An executable size of all bits set (unreadable) counts 0.
    int ExecutableSizeMB(uint64_t executableBytes, uint64_t libraryBytes);
    // HOME joined with "Library/Application Support"; empty without HOME.
    std::string GetPersistentDataPath();
    // TMPDIR; when it is unset or empty, this user's own folder of /tmp
    // (GetPrivateSystemTemporaryFolder), empty when there is none.
    std::string GetTemporaryCachePath();
    // "<systemFolder>/norvo-<uid>", made only this user may enter it; empty
    // when it cannot be made, or when it is there but not a folder of this
    // user's that only they may enter.
    std::string GetPrivateSystemTemporaryFolder(const std::string& systemFolder);
}
