#pragma once
// Five open read handles of the asynchronous reader, reused by path so that
// consecutive reads of one file do not reopen it; a miss replaces the least
// recently used handle. Used by one thread at a time: whichever carries out
// the read manager's commands.
#include "Runtime/Utilities/FileVFS.h"
#include <cstdint>
#include <string>

class OpenFileCache
{
public:
    enum { kSlotCount = 5 };

    OpenFileCache();
    ~OpenFileCache();
    OpenFileCache(const OpenFileCache&) = delete;
    OpenFileCache& operator=(const OpenFileCache&) = delete;

    // The open file of the path (the exact text); null, with the error
    // "Could not open file <path> for read", when it cannot be opened, and
    // the system's cause in openError (0 where none was told).
    File* OpenCached(const std::string& path, int* openError = nullptr);
    void ForceClose(const std::string& path);
    void ForceCloseAll();

private:
    void Free(int slot);

    File m_Files[kSlotCount];
    // Empty for a free slot.
    std::string m_Paths[kSlotCount];
    // m_UseCounter when the slot was last returned; 0 for a free slot.
    uint32_t m_LastUse[kSlotCount];
    uint32_t m_UseCounter;
};
