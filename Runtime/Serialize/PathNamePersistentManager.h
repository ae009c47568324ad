#pragma once
// The persistent manager over file paths: each path gets its index the first
// time it is inserted, looked up case-blind (ASCII letters only) and kept as
// first spelled.
#include "Runtime/Serialize/PersistentManager.h"
#include <map>

class PathNamePersistentManager : public PersistentManager
{
public:
    PathNamePersistentManager(int unused, int cacheBlockCount);
    ~PathNamePersistentManager() override;

    int InsertFileIdentifierInternal(const FileIdentifier& file, bool create) override;
    int InsertPathNameInternal(const std::string& path, bool create) override;
    std::string PathIDToPathNameInternal(int index) override;
    FileIdentifier PathIDToFileIdentifierInternal(int index) override;

private:
    std::map<std::string, int, std::less<std::string>, stl_allocator<std::pair<const std::string, int>, kMemSerializationId, 16> >
        m_PathNameToIndex;
    std::vector<std::string, stl_allocator<std::string, kMemSerializationId, 16> > m_PathNames;
};

// Creates the process's persistent manager: 2 read-cache blocks per file.
void InitPathNamePersistentManager();
