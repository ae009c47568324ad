/*
 * Ties the navigation data named by a scene's settings to the life of that scene. When a load
 * completes its awake sequence, a hook finds the settings and hands their data to the navigation
 * manager under the scene's handle; the unload hook later passes the same handle to drop it. In
 * between, the collector hook marks the data of each layer the manager holds. The manager is
 * created before the hooks are registered and destroyed after they are removed.
 */
#include "Runtime/AI/Internal/NavMeshSettings.h"

#include "Runtime/AI/Internal/NavMeshManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Misc/GarbageCollectorMarking.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

namespace
{
    // The loads whose level managers do not enter the manager context: an
    // additive load and an awaken-only load.
    bool LoadKeepsManagersOutOfContext(int loadingMode)
    {
        return loadingMode == 1 || loadingMode == 5;
    }

    NavMeshSettings* FindLoadedSettings(AwakeFromLoadQueue& queue, int loadingMode)
    {
        // Other loads put their managers into the context, so it can be asked directly. For modes
        // 1 and 5 it could answer with another scene's settings, hence the search through the
        // load's own queue.
        if (!LoadKeepsManagersOutOfContext(loadingMode))
            return GetNavMeshSettingsPtr();
        for (const AwakeFromLoadQueue::Item& item : queue.GetItemArray(AwakeFromLoadQueue::kManagersQueue))
        {
            if (item.instanceID == 0)
                continue;
            Object* object = PPtr<Object>(item.instanceID);
            // The class test is what makes the static_cast valid, since the queue holds managers
            // of other classes too.
            if (object != nullptr && object->IsDerivedFrom(NavMeshSettings::kClassID))
                return static_cast<NavMeshSettings*>(object);
        }
        return nullptr;
    }
}

NavMeshSettings::NavMeshSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

NavMeshSettings::~NavMeshSettings() = default;

bool NavMeshSettings::ShouldWriteForBuild() const
{
    return static_cast<NavMeshData*>(m_NavMeshData) != nullptr;
}

template<class TransferFunction>
void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    TRANSFER(m_NavMeshData);
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

void NavMeshSettings::NavMeshLoadScene(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    NavMeshSettings* settings = FindLoadedSettings(queue, loadingMode);
    if (manager == nullptr || settings == nullptr)
        return;
    // Settings that name no data still reach the manager, with a null pointer.
    manager->LoadNavMeshData(sceneHandle, static_cast<NavMeshData*>(settings->m_NavMeshData));
}

void NavMeshSettings::NavMeshUnloadScene(int sceneHandle)
{
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnloadNavMeshData(sceneHandle);
}

void NavMeshSettings::NavMeshGarbageCollect(GarbageCollectorThreadState& state)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (manager == nullptr)
        return;
    for (size_t i = 0; i < manager->GetLayerCount(); ++i)
        MarkInstanceIDAsRoot(manager->GetNavMeshDataInstanceID(i), state);
}

void NavMeshSettings::InitializeClass()
{
    InitializeNavMeshManager();
    GlobalCallbacks::Get().didUnloadScene.Register(&NavMeshUnloadScene);
    GlobalCallbacks::Get().willCompleteAwakeSequence.Register(&NavMeshLoadScene);
    GetGarbageCollectorRootCallbacks().Register(&NavMeshGarbageCollect);
}

void NavMeshSettings::CleanupClass()
{
    GlobalCallbacks::Get().didUnloadScene.Unregister(&NavMeshUnloadScene);
    GlobalCallbacks::Get().willCompleteAwakeSequence.Unregister(&NavMeshLoadScene);
    GetGarbageCollectorRootCallbacks().Unregister(&NavMeshGarbageCollect);
    CleanupNavMeshManager();
}

void NavMeshSettings::RegisterClass()
{
    RegisterObjectClass<NavMeshSettings>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION_WITH_INIT(NavMeshSettings)

NavMeshSettings* GetNavMeshSettingsPtr()
{
    // Null when the context has no such manager or holds an object of another type.
    return dynamic_cast<NavMeshSettings*>(GetGameManagerIfExists(ManagerContext::kNavMeshSettings));
}
