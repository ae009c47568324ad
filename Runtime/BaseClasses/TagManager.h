#pragma once
// Names of the three small identifiers game objects and renderers carry: tags
// (IDs), layers (0 to 31) and sorting layers (an ordered list of named
// layers). The project's one instance lives in manager-context slot 2.
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"
#include <cstdint>
#include <map>
#include <vector>

struct SortingLayerEntry
{
    DECLARE_SERIALIZE_NO_PPTR(SortingLayerEntry)

    NorvoStr name;
    // Stable across edits; 0 is always the default layer.
    uint32_t uniqueID = 1;
};

template<class TransferFunction>
void SortingLayerEntry::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(uniqueID);
}

class TagManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TagManager, GlobalGameManager, 78)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kBuiltinLayerCount = 8;
    // Tags read from the settings file are numbered from here; only those up
    // to kLastUserTag are written back.
    static constexpr uint32_t kFirstUserTag = 20000;
    static constexpr uint32_t kLastUserTag = 30000;

    typedef std::map<NorvoStr, uint32_t, std::less<NorvoStr>, stl_allocator<std::pair<const NorvoStr, uint32_t>, kMemResourceId>>
        StringToIndexMap;
    typedef std::map<uint32_t, NorvoStr, std::less<uint32_t>, stl_allocator<std::pair<const uint32_t, NorvoStr>, kMemResourceId>>
        TagToStringMap;
    typedef std::vector<SortingLayerEntry, stl_allocator<SortingLayerEntry, kMemResourceId>> SortingLayers;
    typedef std::map<uint32_t, NorvoStr> TagMap;

    TagManager(MemLabelId label, ObjectCreationMode mode);
    ~TagManager() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    // The unused-asset collector does not follow the tag manager.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }
    virtual void Update() {}

    // Everything back to the built-in tags, layers and the one "Default"
    // sorting layer.
    void RegisterDefaultTagsAndLayerMasks();
    // The first registration of a name or ID wins; a clash is logged.
    void RegisterTag(uint32_t id, const NorvoStr& name);
    // Indices from 32 up are ignored.
    void RegisterLayer(uint32_t index, const NorvoStr& name);

    // -1 when no tag has the name.
    int StringToTag(const NorvoStr& name) const;
    // Empty when no tag has the ID.
    const NorvoStr& TagToString(uint32_t id) const;
    // The tags with a non-empty name, by ID.
    TagMap GetTags() const;
    // -1 when no layer has the name.
    int StringToLayer(const NorvoStr& name) const;
    // Empty, with an error, from index 32 up.
    const NorvoStr& LayerToString(uint32_t index) const;

    // Sorting layers: the unique ID is stable (0 is the default layer), the
    // index is the position in the list, and the value is the index minus
    // the default layer's index, so the default layer sorts at 0. Names
    // compare exactly; searches take the first match in list order.
    void AddDefaultLayerIfNeeded();
    void FindDefaultLayerIndex();
    int GetSortingLayerCount() const { return int(m_SortingLayers.size()); }
    NorvoStr GetSortingLayerName(int index) const;
    // "Default" for 0, "<unknown layer>" when no layer has the ID.
    NorvoStr GetSortingLayerNameFromUniqueID(int id) const;
    // The index must be below the count.
    int GetSortingLayerUniqueID(int index) const;
    int GetSortingLayerUniqueIDFromValue(int value) const;
    int GetSortingLayerUniqueIDFromName(const NorvoStr& name) const;
    int GetSortingLayerIndexFromValue(int value) const;
    int GetSortingLayerValueFromUniqueID(int id) const;
    int GetSortingLayerValueFromName(const NorvoStr& name) const;
    bool IsSortingLayerUniqueIDValid(int id) const;
    int GetDefaultSortingLayerIndex() const { return m_DefaultSortingLayerIndex; }

    void ThreadedCleanup();

private:
    template<class TransferFunction>
    void TransferTagsRead(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferLayersRead(TransferFunction& transfer);
    template<class TransferFunction>
    void TransferLegacyLayersRead(TransferFunction& transfer);
    // -1 when none matches.
    int FindSortingLayerIndexFromUniqueID(int id) const;
    int FindSortingLayerIndexFromName(const NorvoStr& name) const;

    StringToIndexMap* m_StringToTag;
    TagToStringMap* m_TagToString;
    // Owner of the tables' memory in the memory profiler.
    void* m_AllocationRoot;
    StringToIndexMap* m_StringToLayer;
    NorvoStr m_LayerNames[kLayerCount];
    SortingLayers m_SortingLayers;
    int m_DefaultSortingLayerIndex;
};

// The manager in slot 2; it must exist.
TagManager& GetTagManager();

// Stores the register hook.
void RegisterClass_TagManager();
