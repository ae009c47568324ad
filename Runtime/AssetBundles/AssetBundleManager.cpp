/*
 * Keeps the loaded bundles in a vector sorted by name and a map by scene name, and expands preload
 * lists through the dependencies between bundles. The public methods defined here take the one
 * mutex, shared for lookups and exclusively for changes; the private helpers rely on it being
 * held, as a thread must not lock a std::shared_mutex it already owns. An expansion gathers IDs in
 * a set, turns them into records with file identifiers and sorts those into reading order.
 */
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/ArchiveStorageReader.h"
#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
    const int kMonoScriptClassID = 115;

    AssetBundleManager* gSingletonABManager = nullptr;

    void CreateAssetBundleManager(void*)
    {
        gSingletonABManager = NORVO_NEW_AS_ROOT(AssetBundleManager, kMemManager, "AssetBundle", "AssetBundleManager");
    }

    void DestroyAssetBundleManager(void*)
    {
        NORVO_DELETE(gSingletonABManager, kMemManager);
        gSingletonABManager = nullptr;
    }

    RegisterRuntimeInitializeAndCleanup gAssetBundleManagerCallbacks(CreateAssetBundleManager, DestroyAssetBundleManager, 1);

    int SerializedClassID(int instanceID)
    {
        // Without a manager the class is -1, which is not the script class, so a scripts-only list
        // drops the object.
        PersistentManager* manager = GetPersistentManagerPtr();
        return manager != nullptr ? manager->GetSerializedClassID(instanceID) : -1;
    }

    bool SortPreloadDataByIdentifier(const AssetBundleManager::PreloadData& a, const AssetBundleManager::PreloadData& b)
    {
        if (a.group != b.group)
            return a.group < b.group;
        return a.identifier < b.identifier;
    }

    // A work item of the preload expansion: a list being walked and the
    // dependencies its IDs are searched among.
    struct CollectFrame
    {
        // Points to the caller's list or into a registered bundle, and therefore holds only while
        // the registry's lock is held.
        const std::vector<ConstantString>* dependencies;
        dynamic_array<int> instanceIDs;
        size_t next;
    };
}

AssetBundleManager& GetAssetBundleManager()
{
    return *gSingletonABManager;
}

AssetBundleManager::BundlesByName::iterator AssetBundleManager::LowerBound(const char* name)
{
    // The vector is kept in strcmp order, and new entries have to go in at the position found
    // here, or the binary search breaks.
    return std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                            [](const BundlesByName::value_type& entry, const char* key) { return std::strcmp(entry.first.c_str(), key) < 0; });
}

AssetBundle* AssetBundleManager::FindLocked(const char* name)
{
    BundlesByName::iterator found = LowerBound(name);
    // The position found is that of the first name not less than the key: a search for "b" among
    // "a" and "ui" lands on "ui", hence the comparison.
    return found != m_BundlesByName.end() && std::strcmp(found->first.c_str(), name) == 0 ? found->second : nullptr;
}

AssetBundle* AssetBundleManager::FindAssetBundleWithName(const char* name)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return FindLocked(name);
}

void AssetBundleManager::RegisterAssetBundle(AssetBundle* bundle)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    const char* name = bundle->m_AssetBundleName.c_str();
    if (name[0] != '\0')
    {
        BundlesByName::iterator found = LowerBound(name);
        // The newest bundle takes over the entry, so a name occurs at most once in the vector.
        if (found != m_BundlesByName.end() && std::strcmp(found->first.c_str(), name) == 0)
            found->second = bundle;
        else
            m_BundlesByName.insert(found, BundlesByName::value_type(bundle->m_AssetBundleName, bundle));
    }

    std::vector<std::string> scenes;
    GetAllSceneNamesFromAssetBundle(*bundle, scenes);
    for (const std::string& scene : scenes)
    {
        // The reverse of the name table: the first provider keeps the scene and a later one only
        // causes the warning. Two scenes of the same name in one bundle warn as well.
        if (!m_BundlesBySceneName.insert(std::make_pair(scene, bundle)).second)
            WarningString(Format("Level '%s' is already registered with another AssetBundle", scene.c_str()));
    }
}

void AssetBundleManager::UnloadAssetBundle(AssetBundle* bundle)
{
    std::unique_lock<std::shared_mutex> lock(m_Lock);
    // The bundle must still have the name and scene entries it was registered with, since both
    // tables are searched by them; otherwise its entries would stay behind.
    const char* name = bundle->m_AssetBundleName.c_str();
    if (name[0] != '\0')
    {
        // A later bundle of the same name took the entry over: it keeps it.
        BundlesByName::iterator found = LowerBound(name);
        if (found != m_BundlesByName.end() && std::strcmp(found->first.c_str(), name) == 0 && found->second == bundle)
            m_BundlesByName.erase(found);
    }

    std::vector<std::string> scenes;
    GetAllSceneNamesFromAssetBundle(*bundle, scenes);
    for (const std::string& scene : scenes)
    {
        std::map<std::string, AssetBundle*>::iterator found = m_BundlesBySceneName.find(scene);
        // A bundle whose scene name was refused at registration must not remove the entry of the
        // one that holds it.
        if (found != m_BundlesBySceneName.end() && found->second == bundle)
            m_BundlesBySceneName.erase(found);
    }
}

NorvoStr AssetBundleManager::GetAssetBundleScenePath(const char* sceneName)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    std::map<std::string, AssetBundle*>::const_iterator found = m_BundlesBySceneName.find(sceneName);
    if (found == m_BundlesBySceneName.end())
        return NorvoStr();
    ArchiveStorageReader* reader = found->second->m_ArchiveStorage;
    if (reader == nullptr || !reader->IsDirectoryLoaded() || reader->GetDirectoryInfo().nodes.empty())
        return NorvoStr();
    // With a first node "BuildPlayer-Castle.sharedAssets", the scene "level" gives
    // "archive:/BuildPlayer-Castle/BuildPlayer-level".
    const std::string prefix = GetAbsoluteAssetBundlePrefix(reader->GetDirectoryInfo().nodes[0].path.c_str());
    const std::string path = AppendPathName(prefix, std::string("BuildPlayer-") + sceneName);
    return NorvoStr(path.c_str(), path.size());
}

AssetBundle* AssetBundleManager::CollectPreloadData(int instanceID, const std::vector<ConstantString>& dependencies,
                                                    dynamic_array<int>& out)
{
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    return CollectPreloadDataLocked(instanceID, dependencies, out);
}

AssetBundle* AssetBundleManager::CollectPreloadDataLocked(int instanceID, const std::vector<ConstantString>& dependencies,
                                                          dynamic_array<int>& out)
{
    for (const ConstantString& name : dependencies)
    {
        AssetBundle* bundle = FindLocked(name.c_str());
        // A loaded bundle that does not list the ID is passed over, so the order of the
        // dependencies decides only among those that do.
        if (bundle != nullptr && bundle->GetPreloadData(instanceID, out))
            return bundle;
    }
    return nullptr;
}

void AssetBundleManager::CollectPreloadDataRecursively(const std::vector<ConstantString>& dependencies,
                                                       const dynamic_array<int>& instanceIDs, std::set<int>& visited)
{
    // Depth comes from the data, so the walk keeps its own stack; each frame
    // resumes where it left off, which visits IDs as a recursion would.
    std::vector<CollectFrame> stack;
    stack.push_back(CollectFrame{&dependencies, dynamic_array<int>(kMemTempAlloc), 0});
    stack.back().instanceIDs = instanceIDs;
    while (!stack.empty())
    {
        // The reference ends with the next push or pop on the stack, so everything needed from the
        // frame is used before the child is pushed.
        CollectFrame& frame = stack.back();
        if (frame.next == frame.instanceIDs.size())
        {
            stack.pop_back();
            continue;
        }
        const int instanceID = frame.instanceIDs[frame.next++];
        // Each ID is expanded once, with the dependencies of the frame that reaches it first. This
        // also ends the walk when bundles depend on each other in a circle.
        if (!visited.insert(instanceID).second)
            continue;
        dynamic_array<int> run(kMemTempAlloc);
        AssetBundle* bundle = CollectPreloadDataLocked(instanceID, *frame.dependencies, run);
        if (bundle != nullptr)
        {
            // The IDs of a run are searched among the dependencies of the bundle that supplied it,
            // not among those the walk started with.
            CollectFrame child{&bundle->m_Dependencies, dynamic_array<int>(kMemTempAlloc), 0};
            child.instanceIDs.swap(run);
            stack.push_back(std::move(child));
        }
    }
}

void AssetBundleManager::AddPreloadData(int instanceID, std::vector<PreloadData>& records, bool scriptsOnly)
{
    const int classID = SerializedClassID(instanceID);
    if (scriptsOnly && classID != kMonoScriptClassID)
        return;
    PreloadData record;
    record.instanceID = instanceID;
    PersistentManager* manager = GetPersistentManagerPtr();
    if (manager == nullptr || !manager->InstanceIDToSerializedObjectIdentifier(instanceID, record.identifier))
        record.identifier = SerializedObjectIdentifier(0, 0);
    record.group = classID == kMonoScriptClassID ? -1 : 0;
    records.push_back(record);
}

void AssetBundleManager::SortPreloadDataArray(std::vector<PreloadData>& records, dynamic_array<int>& instanceIDs)
{
    // Stable, so records with equal identifiers, such as several of (0, 0), keep the order they
    // came in.
    std::stable_sort(records.begin(), records.end(), SortPreloadDataByIdentifier);
    instanceIDs.resize_uninitialized(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        instanceIDs[i] = records[i].instanceID;
}

void AssetBundleManager::CollectPreloadData(const std::vector<ConstantString>& dependencies, dynamic_array<int>& instanceIDs,
                                            bool scriptsOnly)
{
    if (instanceIDs.empty())
        return;
    std::shared_lock<std::shared_mutex> lock(m_Lock);
    std::vector<PreloadData> records;
    if (!dependencies.empty())
    {
        // The set also holds the input IDs that no bundle lists, so they stay in the result even
        // if none of the dependencies is loaded.
        std::set<int> visited;
        CollectPreloadDataRecursively(dependencies, instanceIDs, visited);
        // Scripts are filtered only after the walk, because the run of an object that is no script
        // can contain one.
        for (int instanceID : visited)
            AddPreloadData(instanceID, records, scriptsOnly);
    }
    else
    {
        if (scriptsOnly)
        {
            instanceIDs.erase(std::remove_if(instanceIDs.begin(), instanceIDs.end(),
                                             [](int id) { return SerializedClassID(id) != kMonoScriptClassID; }),
                              instanceIDs.end());
        }
        // No set is involved here, so an ID given twice is listed twice.
        for (int instanceID : instanceIDs)
            AddPreloadData(instanceID, records, scriptsOnly);
    }
    SortPreloadDataArray(records, instanceIDs);
}
