#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Allocator/AllocationRootScope.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>
#include <cstdio>

namespace
{
    struct BuiltinName
    {
        uint32_t id;
        const char* name;
    };

    // Registration order matters: on a clash the first one wins.
    const BuiltinName kBuiltinTags[] = {
        {0, "Untagged"}, {1, "Respawn"}, {2, "Finish"}, {3, "EditorOnly"}, {5, "MainCamera"}, {7, "GameController"}, {6, "Player"},
    };
    const BuiltinName kBuiltinLayers[] = {
        {0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"},
    };

    // Carried on both name lists into the type tree.
    const TransferMetaFlags kNameListFlags = TransferMetaFlags(0x800);
    const int kNameListVersion = 2;

    typedef std::vector<NorvoStr, stl_allocator<NorvoStr, kMemTempAllocId>> NameList;

    // Registration clashes are plain messages about the tag manager.
    void LogClash(const char* prefix, const NorvoStr& name, int instanceID)
    {
        DebugStringToFile(std::string(prefix) + name.c_str() + " already registered", 0, __FILE__, __LINE__, kLogModeLog,
                          instanceID);
    }

    const NorvoStr& EmptyName()
    {
        static const NorvoStr* const empty = new NorvoStr();
        return *empty;
    }
}

TagManager::TagManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_DefaultSortingLayerIndex(0)
{
    m_AllocationRoot = NORVO_MALLOC(kMemResource, 4);
    assign_allocation_root(m_AllocationRoot, 4, kMemResource, "LayerTagManager", "");
    AllocationRootScope root(m_AllocationRoot, m_AllocationRoot != nullptr);
    m_StringToTag = NORVO_NEW(StringToIndexMap, kMemResource)();
    m_TagToString = NORVO_NEW(TagToStringMap, kMemResource)();
    m_StringToLayer = NORVO_NEW(StringToIndexMap, kMemResource)();
}

TagManager::~TagManager()
{
    ThreadedCleanup();
}

void TagManager::ThreadedCleanup()
{
    NORVO_DELETE(m_StringToTag, kMemResource);
    NORVO_DELETE(m_TagToString, kMemResource);
    NORVO_DELETE(m_StringToLayer, kMemResource);
    if (m_AllocationRoot != nullptr)
    {
        NORVO_FREE(kMemResource, m_AllocationRoot);
        m_AllocationRoot = nullptr;
    }
    for (NorvoStr& name : m_LayerNames)
        name.clear();
}

Object* TagManager::PRODUCE(MemLabelId label, ObjectCreationMode mode)
{
    return ProduceObjectOfClass<TagManager>(label, mode);
}

void TagManager::RegisterClass()
{
    if (Object::ClassIDToRTTI(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, Super::kClassID, GetClassStringStatic(), int(sizeof(TagManager)), &PRODUCE, false, false);
}

NORVO_DEFINE_CLASS_REGISTRATION(TagManager)

TagManager& GetTagManager()
{
    return static_cast<TagManager&>(GetManagerFromContext(ManagerContext::kTagManager));
}

void TagManager::Reset()
{
    Super::Reset();
    RegisterDefaultTagsAndLayerMasks();
}

void TagManager::RegisterDefaultTagsAndLayerMasks()
{
    AllocationRootScope root(m_AllocationRoot, m_AllocationRoot != nullptr);
    m_StringToTag->clear();
    m_TagToString->clear();
    m_StringToLayer->clear();
    for (NorvoStr& name : m_LayerNames)
        name.clear();

    m_SortingLayers.clear();
    m_SortingLayers.push_back(SortingLayerEntry());
    m_SortingLayers.back().name = "Default";
    m_SortingLayers.back().uniqueID = 0;
    m_DefaultSortingLayerIndex = 0;

    for (const BuiltinName& tag : kBuiltinTags)
        RegisterTag(tag.id, tag.name);
    for (const BuiltinName& layer : kBuiltinLayers)
        RegisterLayer(layer.id, layer.name);
}

void TagManager::RegisterTag(uint32_t id, const NorvoStr& name)
{
    AllocationRootScope root(m_AllocationRoot, m_AllocationRoot != nullptr);
    if (!m_StringToTag->insert(StringToIndexMap::value_type(name, id)).second && !name.empty())
        LogClash("Default GameObject Tag: ", name, GetInstanceID());
    if (!m_TagToString->insert(TagToStringMap::value_type(id, name)).second)
        LogClash("Default GameObject Tag for name: ", name, GetInstanceID());
}

void TagManager::RegisterLayer(uint32_t index, const NorvoStr& name)
{
    if (index >= uint32_t(kLayerCount))
        return;
    AllocationRootScope root(m_AllocationRoot, m_AllocationRoot != nullptr);
    // Empty names are entered too: the first unnamed layer owns the empty name.
    if (!m_StringToLayer->insert(StringToIndexMap::value_type(name, index)).second && !name.empty())
        LogClash("Default GameObject BitMask: ", name, GetInstanceID());
    if (!m_LayerNames[index].empty())
        LogClash("Default GameObject BitMask for name: ", name, GetInstanceID());
    else
        m_LayerNames[index] = name;
}

int TagManager::StringToTag(const NorvoStr& name) const
{
    StringToIndexMap::const_iterator found = m_StringToTag->find(name);
    return found != m_StringToTag->end() ? int(found->second) : -1;
}

const NorvoStr& TagManager::TagToString(uint32_t id) const
{
    TagToStringMap::const_iterator found = m_TagToString->find(id);
    return found != m_TagToString->end() ? found->second : EmptyName();
}

TagManager::TagMap TagManager::GetTags() const
{
    TagMap tags;
    for (const TagToStringMap::value_type& entry : *m_TagToString)
    {
        if (!entry.second.empty())
            tags.insert(TagMap::value_type(entry.first, entry.second));
    }
    return tags;
}

int TagManager::StringToLayer(const NorvoStr& name) const
{
    StringToIndexMap::const_iterator found = m_StringToLayer->find(name);
    return found != m_StringToLayer->end() ? int(found->second) : -1;
}

const NorvoStr& TagManager::LayerToString(uint32_t index) const
{
    if (index < uint32_t(kLayerCount))
        return m_LayerNames[index];
    ErrorString("Layer index out of bounds");
    return EmptyName();
}

void TagManager::AddDefaultLayerIfNeeded()
{
    if (FindSortingLayerIndexFromUniqueID(0) >= 0)
        return;
    SortingLayerEntry entry;
    entry.name = "Default";
    entry.uniqueID = 0;
    m_SortingLayers.insert(m_SortingLayers.begin(), entry);
    m_DefaultSortingLayerIndex = 0;
}

void TagManager::FindDefaultLayerIndex()
{
    m_DefaultSortingLayerIndex = std::max(FindSortingLayerIndexFromUniqueID(0), 0);
}

int TagManager::FindSortingLayerIndexFromUniqueID(int id) const
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].uniqueID == uint32_t(id))
            return int(i);
    }
    return -1;
}

int TagManager::FindSortingLayerIndexFromName(const NorvoStr& name) const
{
    for (size_t i = 0; i < m_SortingLayers.size(); ++i)
    {
        if (m_SortingLayers[i].name == name)
            return int(i);
    }
    return -1;
}

NorvoStr TagManager::GetSortingLayerName(int index) const
{
    if (index < 0 || index >= GetSortingLayerCount())
        return NorvoStr();
    return m_SortingLayers[size_t(index)].name;
}

NorvoStr TagManager::GetSortingLayerNameFromUniqueID(int id) const
{
    if (id == 0)
        return "Default";
    const int index = FindSortingLayerIndexFromUniqueID(id);
    return index >= 0 ? m_SortingLayers[size_t(index)].name : NorvoStr("<unknown layer>");
}

int TagManager::GetSortingLayerUniqueID(int index) const
{
    // Callers keep the index in range; a wrong one gives the default layer
    // rather than reading outside the list.
    if (index < 0 || index >= GetSortingLayerCount())
        return 0;
    return int(m_SortingLayers[size_t(index)].uniqueID);
}

int TagManager::GetSortingLayerUniqueIDFromValue(int value) const
{
    const int64_t index = int64_t(value) + m_DefaultSortingLayerIndex;
    if (index < 0 || index >= GetSortingLayerCount())
        return 0;
    return int(m_SortingLayers[size_t(index)].uniqueID);
}

int TagManager::GetSortingLayerUniqueIDFromName(const NorvoStr& name) const
{
    if (name.empty())
        return 0;
    const int index = FindSortingLayerIndexFromName(name);
    return index >= 0 ? int(m_SortingLayers[size_t(index)].uniqueID) : 0;
}

int TagManager::GetSortingLayerIndexFromValue(int value) const
{
    const int64_t index = int64_t(value) + m_DefaultSortingLayerIndex;
    return index >= 0 && index < GetSortingLayerCount() ? int(index) : 0;
}

int TagManager::GetSortingLayerValueFromUniqueID(int id) const
{
    if (id == 0)
        return 0;
    const int index = FindSortingLayerIndexFromUniqueID(id);
    return index >= 0 ? index - m_DefaultSortingLayerIndex : 0;
}

int TagManager::GetSortingLayerValueFromName(const NorvoStr& name) const
{
    if (name.empty())
        return 0;
    const int index = FindSortingLayerIndexFromName(name);
    return index >= 0 ? index - m_DefaultSortingLayerIndex : 0;
}

bool TagManager::IsSortingLayerUniqueIDValid(int id) const
{
    return id == 0 || FindSortingLayerIndexFromUniqueID(id) >= 0;
}

// Stored tags get fresh IDs in their stored order; empty names use up none.
template<class TransferFunction>
void TagManager::TransferTagsRead(TransferFunction& transfer)
{
    NameList tags;
    transfer.Transfer(tags, "tags", kNameListFlags);
    if (!transfer.DidReadLastProperty())
        return;
    uint32_t id = kFirstUserTag;
    for (const NorvoStr& name : tags)
    {
        if (!name.empty())
            RegisterTag(id++, name);
    }
}

// Only user layers come from the data; the built-in names always stay.
template<class TransferFunction>
void TagManager::TransferLayersRead(TransferFunction& transfer)
{
    NameList layers(m_LayerNames, m_LayerNames + kLayerCount);
    transfer.Transfer(layers, "layers", kNameListFlags);
    if (!transfer.DidReadLastProperty() || layers.size() <= size_t(kBuiltinLayerCount))
        return;
    const size_t end = std::min(layers.size(), size_t(kLayerCount));
    for (size_t i = kBuiltinLayerCount; i < end; ++i)
        RegisterLayer(uint32_t(i), layers[i]);
}

// The first form stored one field per layer.
template<class TransferFunction>
void TagManager::TransferLegacyLayersRead(TransferFunction& transfer)
{
    for (int layer = 0; layer < kLayerCount; ++layer)
    {
        char fieldName[32];
        snprintf(fieldName, sizeof(fieldName), layer < kBuiltinLayerCount ? "Builtin Layer %d" : "User Layer %d", layer);
        NorvoStr name = m_LayerNames[layer];
        transfer.Transfer(name, fieldName);
        if (layer >= kBuiltinLayerCount && transfer.DidReadLastProperty())
            RegisterLayer(uint32_t(layer), name);
    }
}

template<class TransferFunction>
void TagManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kNameListVersion);
    if (transfer.IsReading())
    {
        RegisterDefaultTagsAndLayerMasks();
        TransferTagsRead(transfer);
        if (transfer.IsOldVersion(1))
            TransferLegacyLayersRead(transfer);
        else
            TransferLayersRead(transfer);
        TRANSFER(m_SortingLayers);
        AddDefaultLayerIfNeeded();
        FindDefaultLayerIndex();
        return;
    }

    // Names only: nothing to remap.
    if (transfer.IsRemapPPtrTransfer())
        return;

    NameList tags;
    TagToStringMap::const_iterator end = m_TagToString->upper_bound(kLastUserTag);
    for (TagToStringMap::const_iterator it = m_TagToString->lower_bound(kFirstUserTag); it != end; ++it)
        tags.push_back(it->second);
    transfer.Transfer(tags, "tags", kNameListFlags);
    NameList layers(m_LayerNames, m_LayerNames + kLayerCount);
    transfer.Transfer(layers, "layers", kNameListFlags);
    TRANSFER(m_SortingLayers);
}

IMPLEMENT_OBJECT_SERIALIZE(TagManager)
