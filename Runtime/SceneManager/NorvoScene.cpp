/*
 * Keeps the two kinds of content a scene has: root transforms, linked through a node inside each
 * transform, and four level managers, held as instance IDs. ExtractLevelGameManagers fills the IDs
 * after a load, and RegisterLevelGameManagersWithManagerContext then publishes those managers, so
 * extraction has to come first. Because managers are held by ID and looked up when needed, one
 * destroyed elsewhere reads as absent. Roots and managers are torn down by separate calls, and the
 * destructor deals with the roots alone.
 */
#include "Runtime/SceneManager/NorvoScene.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GarbageCollectorMarking.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // The context's class table decides which class belongs at a position: index 0 reads entry 23
    // and index 3 reads entry 26.
    ClassIDType ExpectedClassID(int index)
    {
        return GetManagerContext().m_ManagerClassIDs[NorvoScene::kFirstLevelGameManagerSlot + index];
    }

    bool IsLevelSlot(int slot)
    {
        return slot >= NorvoScene::kFirstLevelGameManagerSlot &&
               slot < NorvoScene::kFirstLevelGameManagerSlot + NorvoScene::kLevelGameManagerCount;
    }
}

NorvoScene::NorvoScene(int handle, const NorvoStr& path, const NorvoStr& assetPath, const NorvoGUID& guid, int buildIndex)
    : m_Handle(handle), m_AssetPath(assetPath), m_BuildIndex(buildIndex), m_LoadingState(kNotLoaded),
      m_LevelGameManagers{0, 0, 0, 0}
{
    SetPathAndGUID(path, guid);
}

NorvoScene::~NorvoScene()
{
    ClearRoots();
}

void NorvoScene::SetPathAndGUID(const NorvoStr& path, const NorvoGUID& guid)
{
    m_Path = path;
    // Directories are cut first, then the extension: "Assets/Levels/Forest.scene" becomes
    // "Forest.scene", then "Forest".
    m_Name = NorvoStr(DeletePathNameExtension(GetLastPathNameComponent(std::string(path.c_str(), path.size()))));
    m_GUID = guid;
}

void NorvoScene::AddRootToScene(NorvoScene& scene, Transform& transform)
{
    ListNode<Transform>& node = transform.GetSceneRootNode();
    if (node.IsInList())
        return;
    scene.m_Roots.push_back(node);
    transform.SetSceneInternal(&scene);
}

void NorvoScene::RemoveRootFromScene(Transform& transform, bool)
{
    // A caller that wants the transform to belong to no scene must also clear its scene pointer,
    // as DontDestroyOnLoad does.
    transform.GetSceneRootNode().RemoveFromList();
}

void NorvoScene::ClearRoots()
{
    // The roots usually outlive the scene (objects kept across a load); they
    // must not keep pointing at it.
    while (!m_Roots.empty())
    {
        // Read before unlinking, because front() names a different node afterwards.
        Transform* root = m_Roots.front().GetData();
        m_Roots.front().RemoveFromList();
        if (root->GetSceneInternal() == this)
            root->SetSceneInternal(nullptr);
    }
}

int NorvoScene::GetRootCount() const
{
    int count = 0;
    for (RootList::const_iterator it = m_Roots.begin(); it != m_Roots.end(); ++it)
        ++count;
    return count;
}

void NorvoScene::UnloadSceneObjects()
{
    while (!m_Roots.empty())
    {
        // Destroying the root may free this node. The reference is therefore compared by address
        // first, and used again only if the list still has that node at its front.
        ListNode<Transform>& first = m_Roots.front();
        Transform* root = first.GetData();
        if (Norvo::GameObject* gameObject = root->GetGameObjectPtr())
            DestroyObjectHighLevel(gameObject);
        else
            DestroyObjectHighLevel(root);
        // A root whose destruction left it linked must not stall the loop.
        if (!m_Roots.empty() && &m_Roots.front() == &first)
            first.RemoveFromList();
    }
}

// Works in two passes: the first matches queue items to slots, the second produces what is still
// missing. With two items of class 104 and one of class 29, the first 104 is kept, the second logs
// an error, and the two remaining slots get new managers.
void NorvoScene::ExtractLevelGameManagers(const AwakeFromLoadQueue& queue)
{
    // Forgets earlier IDs without destroying their managers; UnloadLevelGameManagers does that,
    // and needs the IDs still in place.
    for (int& instanceID : m_LevelGameManagers)
        instanceID = 0;

    const AwakeFromLoadQueue::ItemArray& managers = queue.GetItemArray(AwakeFromLoadQueue::kManagersQueue);
    for (int index = 0; index < kLevelGameManagerCount; ++index)
    {
        const ClassIDType classID = ExpectedClassID(index);
        for (const AwakeFromLoadQueue::Item& item : managers)
        {
            if (item.classID != classID)
                continue;
            // An item that turned out not to be a level manager left 0 here, so a later item of
            // the same class can still take the slot.
            if (m_LevelGameManagers[index] == 0 || InstanceIDToObject(m_LevelGameManagers[index]) == nullptr)
            {
                // An item may carry just an instance ID, in which case the object is looked up.
                Object* object = item.object != nullptr ? item.object : InstanceIDToObject(item.instanceID);
                const bool isLevelManager = object != nullptr && object->IsDerivedFrom(LevelGameManager::kClassID);
                m_LevelGameManagers[index] = isLevelManager ? object->GetInstanceID() : 0;
            }
            else
            {
                ErrorString(Format("Multiple managers are loaded of type: %s", Object::ClassIDToString(classID)));
            }
        }
    }

    for (int index = 0; index < kLevelGameManagerCount; ++index)
    {
        // A slot whose table entry is undefined has no class to produce and stays 0.
        const ClassIDType classID = ExpectedClassID(index);
        if (classID == kUndefinedClassID)
            continue;
        if (m_LevelGameManagers[index] != 0 && InstanceIDToObject(m_LevelGameManagers[index]) != nullptr)
            continue;
        Object* manager = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
        if (manager == nullptr)
        {
            m_LevelGameManagers[index] = 0;
            continue;
        }
        // No loaded data fills this manager, so Reset gives it its defaults before it is awakened.
        manager->Reset();
        manager->AwakeFromLoad(kAwakeDefault);
        manager->SetName(Object::ClassIDToString(classID));
        m_LevelGameManagers[index] = manager->GetInstanceID();
    }
}

void NorvoScene::CreateLevelGameManagers()
{
    // With no items to match, the second pass of the extraction produces all the managers.
    AwakeFromLoadQueue empty(kMemTempAlloc);
    ExtractLevelGameManagers(empty);
}

void NorvoScene::RegisterLevelGameManagersWithManagerContext()
{
    for (int index = 0; index < kLevelGameManagerCount; ++index)
    {
        if (m_LevelGameManagers[index] == 0)
            continue;
        if (Object* manager = InstanceIDToObject(m_LevelGameManagers[index]))
            SetManagerPtrInContext(kFirstLevelGameManagerSlot + index, manager);
    }
}

int NorvoScene::GetLevelGameManagerInstanceID(int slot) const
{
    // Slot 25 reads index 2. A slot outside 23 to 26 gives 0, the same answer as an empty one.
    return IsLevelSlot(slot) ? m_LevelGameManagers[slot - kFirstLevelGameManagerSlot] : 0;
}

Object* NorvoScene::GetLevelGameManager(int slot) const
{
    const int instanceID = GetLevelGameManagerInstanceID(slot);
    return instanceID != 0 ? InstanceIDToObject(instanceID) : nullptr;
}

bool NorvoScene::HasLevelGameManager(const GameManager* manager) const
{
    // Without this check a null argument would match a slot whose manager is already destroyed,
    // since that ID also looks up as null.
    if (manager == nullptr)
        return false;
    for (int instanceID : m_LevelGameManagers)
    {
        if (instanceID != 0 && InstanceIDToObject(instanceID) == manager)
            return true;
    }
    return false;
}

void NorvoScene::UnloadLevelGameManagers()
{
    for (int& instanceID : m_LevelGameManagers)
    {
        if (instanceID != 0)
        {
            if (Object* manager = InstanceIDToObject(instanceID))
                DestroyObjectHighLevel(manager);
        }
        // Zeroed even if the manager was already gone, so a second call finds nothing to destroy.
        instanceID = 0;
    }
}

void NorvoScene::MarkLevelGameManagerDependencies(GarbageCollectorThreadState& state) const
{
    for (int instanceID : m_LevelGameManagers)
        MarkInstanceIDAsRoot(instanceID, state);
}
