#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Serialize/PersistentManager.h"
#include <algorithm>
#include <cstring>

namespace
{
    const ClassIDType kMonoScriptClassID = 115;

    bool ByInstanceID(const ResourceManager::Dependency& a, const ResourceManager::Dependency& b)
    {
        return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
    }

    int ClassIDWithoutLoading(int instanceID)
    {
        if (Object* loaded = Object::IDToPointer(instanceID))
            return loaded->GetClassID();
        PersistentManager* manager = GetPersistentManagerPtr();
        return manager != nullptr ? manager->GetSerializedClassID(instanceID) : -1;
    }

    void LoadIfNotLoaded(int instanceID)
    {
        if (Object::IDToPointer(instanceID) == nullptr)
            ReadObjectFromPersistentManager(instanceID);
    }
}

bool ResourceManager::ByteOrder::operator()(const NorvoStr& a, const NorvoStr& b) const
{
    const size_t common = std::min(a.size(), b.size());
    const int order = std::memcmp(a.data(), b.data(), common);
    return order != 0 ? order < 0 : a.size() < b.size();
}

ResourceManager::ResourceManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
}

ResourceManager::~ResourceManager()
{
    ThreadedCleanup();
}

void ResourceManager::RegisterClass()
{
    if (!Object::ClassIDToRTTI(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    RegisterObjectClass<ResourceManager>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(ResourceManager)

ResourceManager* GetResourceManagerPtr()
{
    Object* manager = GetManagerPtrFromContext(ManagerContext::kResourceManager);
    return manager != nullptr && manager->GetClassID() == ResourceManager::kClassID ? static_cast<ResourceManager*>(manager)
                                                                                      : nullptr;
}

ResourceManager& GetResourceManager()
{
    return static_cast<ResourceManager&>(GetManagerFromContext(ManagerContext::kResourceManager));
}

template<class TransferFunction>
void ResourceManager::Dependency::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Object);
    TRANSFER(m_Dependencies);
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if (transfer.IsReading())
    {
        m_Container.clear();
        m_DependentAssets.clear();
    }
    TRANSFER(m_Container);
    TRANSFER(m_DependentAssets);
    if (transfer.IsReading())
        SortDependentAssets();
}

IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

void ResourceManager::SortDependentAssets()
{
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), ByInstanceID);
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    NorvoStr key(path.c_str(), path.size());
    for (char& c : key)
    {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return m_Container.equal_range(key);
}

const ResourceManager::Dependency* ResourceManager::FindDependency(int instanceID) const
{
    Dependency probe;
    probe.m_Object = PPtr<Object>(instanceID);
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), probe, ByInstanceID);
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    return &*found;
}

void ResourceManager::FindDependencies(int instanceID, dynamic_array<int>& out) const
{
    std::unordered_set<int> seen(out.begin(), out.end());
    FindDependencies(instanceID, out, seen);
}

void ResourceManager::FindDependencies(int instanceID, dynamic_array<int>& out, std::unordered_set<int>& seen) const
{
    // Depth-first pre-order without recursion: file data sets the depth.
    dynamic_array<int> pending(kMemTempAlloc);
    pending.push_back(instanceID);
    while (!pending.empty())
    {
        const int id = pending.back();
        pending.pop_back();
        if (!seen.insert(id).second)
            continue;
        out.push_back(id);
        if (const Dependency* entry = FindDependency(id))
        {
            for (auto it = entry->m_Dependencies.rbegin(); it != entry->m_Dependencies.rend(); ++it)
                pending.push_back(it->GetInstanceID());
        }
    }
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    struct Frame
    {
        const Dependency* entry;
        size_t next;
    };
    for (int pass = 0; pass < 2; ++pass)
    {
        const bool scriptsOnly = pass == 0;
        std::unordered_set<int> visited;
        dynamic_array<Frame> frames(kMemTempAlloc);
        // Entering a node: the recursion's visit, made iterative.
        auto enter = [&](int id) {
            if (visited.count(id) != 0)
                return;
            const Dependency* entry = FindDependency(id);
            if (entry == nullptr)
                return;
            visited.insert(id);
            frames.push_back(Frame{entry, 0});
        };
        enter(instanceID);
        while (!frames.empty())
        {
            Frame& frame = frames.back();
            if (frame.next == frame.entry->m_Dependencies.size())
            {
                frames.pop_back();
                continue;
            }
            const int dependency = frame.entry->m_Dependencies[frame.next++].GetInstanceID();
            if (!scriptsOnly || ClassIDWithoutLoading(dependency) == kMonoScriptClassID)
                LoadIfNotLoaded(dependency);
            enter(dependency);
        }
    }
}
