#include "Runtime/File/OpenFileCache.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <cerrno>

OpenFileCache::OpenFileCache() : m_LastUse{}, m_UseCounter(0)
{
}

OpenFileCache::~OpenFileCache()
{
    ForceCloseAll();
}

File* OpenFileCache::OpenCached(const std::string& path, int* openError)
{
    if (openError != nullptr)
        *openError = 0;
    ++m_UseCounter;
    int leastRecent = 0;
    for (int slot = 0; slot < kSlotCount; ++slot)
    {
        if (m_Files[slot].IsValid() && m_Paths[slot] == path)
        {
            m_LastUse[slot] = m_UseCounter;
            return &m_Files[slot];
        }
        // Free slots carry 0 and so go first; ties go to the lowest slot.
        if (m_LastUse[slot] < m_LastUse[leastRecent])
            leastRecent = slot;
    }

    Free(leastRecent);
    errno = 0;
    if (!m_Files[leastRecent].Open(path, kReadPermission, kNormalBehavior))
    {
        if (openError != nullptr)
            *openError = errno;
        DebugStringToFile(Format("Could not open file %s for read", path.c_str()), 0, __FILE__, __LINE__, kLogModeError);
        return nullptr;
    }
    m_LastUse[leastRecent] = m_UseCounter;
    m_Paths[leastRecent] = path;
    return &m_Files[leastRecent];
}

void OpenFileCache::ForceClose(const std::string& path)
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (!m_Paths[slot].empty() && m_Paths[slot] == path)
        {
            Free(slot);
            return;
        }
}

void OpenFileCache::ForceCloseAll()
{
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (m_Files[slot].IsValid())
            Free(slot);
}

void OpenFileCache::Free(int slot)
{
    m_Files[slot].Close();
    m_Paths[slot].clear();
    m_LastUse[slot] = 0;
}
