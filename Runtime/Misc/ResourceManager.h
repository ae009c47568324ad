#pragma once
// The global manager that makes the assets of the game's Resources folders
// loadable by path: the container maps each lower-case path to the assets
// stored under it (several per path, in read order), the dependency table
// lists what each asset needs. Its tables keep no asset loaded.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class ResourceManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager, 147)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct Dependency
    {
        DECLARE_SERIALIZE(ResourceManager_Dependency)
        PPtr<Object> m_Object;
        std::vector<PPtr<Object> > m_Dependencies;
    };

    // Keys compare byte by byte as unsigned values, the shorter first on a
    // common prefix.
    struct ByteOrder
    {
        bool operator()(const NorvoStr& a, const NorvoStr& b) const;
    };
    typedef std::multimap<NorvoStr, PPtr<Object>, ByteOrder> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    ResourceManager(MemLabelId label, ObjectCreationMode mode);
    ~ResourceManager() override;

    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    void ThreadedCleanup() {}

    // The entries whose key equals path with A-Z lowered; other bytes match
    // as they are.
    Range GetPathRange(const std::string& path) const;
    Range GetAll() const { return Range(m_Container.begin(), m_Container.end()); }

    // Loads the dependency closure of the asset (not the asset itself):
    // every script of it first, then the rest.
    void PreloadDependencies(int instanceID);
    // Appends the asset and its dependency closure in depth-first pre-order,
    // skipping IDs out already holds.
    void FindDependencies(int instanceID, dynamic_array<int>& out) const;
    // The same with the IDs of out kept in seen as well, so a caller that
    // gathers many assets into one list pays for each ID once.
    void FindDependencies(int instanceID, dynamic_array<int>& out, std::unordered_set<int>& seen) const;

    // Test and tool access; the reads keep the dependency table sorted.
    Container& GetContainer() { return m_Container; }
    std::vector<Dependency>& GetDependentAssets() { return m_DependentAssets; }
    void SortDependentAssets();

private:
    const Dependency* FindDependency(int instanceID) const;

    std::vector<Dependency> m_DependentAssets;
    Container m_Container;
};

// Manager-context slot 12; null when not loaded.
ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();

void RegisterClass_ResourceManager();
