/*
 * Hands out a dense integer index for each distinct file path and turns that index back into the
 * path. The map finds an index by folded path while the vector keeps the spelling at that index,
 * and the two grow together on insertion. Nothing here removes an entry, so an index stays valid
 * for the manager's lifetime.
 */
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Serialize/FileIdentifier.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // ASCII letters only: no locale, no UTF-8.
    std::string FoldPathCase(const std::string& path)
    {
        std::string folded(path);
        for (char& c : folded)
            c = ToLower(c);
        return folded;
    }
}

PathNamePersistentManager::PathNamePersistentManager(int unused, int cacheBlockCount) : PersistentManager(unused, cacheBlockCount)
{
}

PathNamePersistentManager::~PathNamePersistentManager()
{
}

int PathNamePersistentManager::InsertPathNameInternal(const std::string& path, bool create)
{
    const std::string folded = FoldPathCase(path);
    auto found = m_PathNameToIndex.find(folded);
    if (found != m_PathNameToIndex.end())
        return found->second;
    if (!create)
        return -1;
    // The next index is the current count, read before the push: with three paths stored, the new
    // one gets 3.
    const int index = int(m_PathNames.size());
    m_PathNameToIndex.insert(std::make_pair(folded, index));
    m_PathNames.push_back(path);
    // Keeps the base class's per-file arrays in step with m_PathNames, since both are addressed by
    // this index.
    AddStream();
    return index;
}

int PathNamePersistentManager::InsertFileIdentifierInternal(const FileIdentifier& file, bool create)
{
    return InsertPathNameInternal(file.pathName, create);
}

std::string PathNamePersistentManager::PathIDToPathNameInternal(int index)
{
    return m_PathNames[index];
}

FileIdentifier PathNamePersistentManager::PathIDToFileIdentifierInternal(int index)
{
    FileIdentifier identifier;
    identifier.pathName = m_PathNames[index];
    return identifier;
}

void InitPathNamePersistentManager()
{
    NORVO_NEW_AS_ROOT(PathNamePersistentManager, kMemManager, "PathNameManager", nullptr, 0, 2);
}
