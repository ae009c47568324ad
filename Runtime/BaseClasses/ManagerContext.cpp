/*
 * Holds the process-wide manager table and the playing flag behind bounds-checked functions. Class
 * IDs are resolved by name first, and CreateGameManagerInContext then uses them to produce a
 * manager and fill its slot. Pointer lookups go through GetManagerPtrFromContext, so callers see
 * an empty slot and a number outside the table as the same null. The table does not own its
 * managers: clearing or replacing a pointer destroys nothing.
 */
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // Zero-initialised: every slot is empty before any start-up code runs.
    ManagerContext gContext;
    bool gIsWorldPlaying = true;

    ProfilerInformation gCollectGameManagers("CollectGameManagers", kGroupLoading, false);

    // Indexed by slot, so the order must follow ManagerContext::Slot: entry 7 is "TimeManager"
    // because kTimeManager is 7. A missing name would leave a null pointer at the end, and a
    // misplaced one would give slots the wrong class.
    const char* const kSlotClassNames[ManagerContext::kManagerCount] = {
        "PlayerSettings",
        "InputManager",
        "TagManager",
        "AudioManager",
        "ScriptMapper",
        "MonoManager",
        "GraphicsSettings",
        "TimeManager",
        "DelayedCallManager",
        "PhysicsManager",
        "BuildSettings",
        "QualitySettings",
        "ResourceManager",
        "NetworkManager",
        "MasterServerInterface",
        "NavMeshAreas",
        "Physics2DSettings",
        "NorvoAdsSettings",
        "ClusterInputManager",
        "RuntimeInitializeOnLoadManager",
        "CloudWebServicesManager",
        "NorvoAnalyticsManager",
        "NorvoConnectSettings",
        "SceneSettings",
        "RenderSettings",
        "LightmapSettings",
        "NavMeshSettings",
    };

    bool IsSlot(int slot)
    {
        return slot >= 0 && slot < ManagerContext::kManagerCount;
    }
}

// Has to run before CreateGameManagerInContext: the zero-initialised class IDs are 0, not
// kUndefinedClassID, and would pass that function's check.
void ManagerContextInitializeClasses()
{
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        gContext.m_ManagerClassIDs[slot] = kUndefinedClassID;
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        gContext.m_ManagerClassIDs[slot] = Object::StringToClassID(kSlotClassNames[slot]);
}

const ManagerContext& GetManagerContext()
{
    return gContext;
}

const char* GetManagerContextSlotClassName(int slot)
{
    return IsSlot(slot) ? kSlotClassNames[slot] : nullptr;
}

// The caller must know that the slot is valid and filled, since a reference cannot report an empty
// one.
Object& GetManagerFromContext(int slot)
{
    Object* manager = GetManagerPtrFromContext(slot);
    AssertMsg(manager != nullptr, Format("The manager of slot %d does not exist", slot).c_str());
    return *manager;
}

Object* GetManagerPtrFromContext(int slot)
{
    return IsSlot(slot) ? gContext.m_Managers[slot] : nullptr;
}

Object* GetGameManagerIfExists(int slot)
{
    return GetManagerPtrFromContext(slot);
}

bool IsManagerContextAvailable(int slot)
{
    return GetManagerPtrFromContext(slot) != nullptr;
}

void SetManagerPtrInContext(int slot, Object* manager)
{
    if (!IsSlot(slot))
    {
        ErrorString(Format("Manager context slot %d does not exist", slot));
        return;
    }
    gContext.m_Managers[slot] = manager;
}

void ClearManagerFromContext(const Object* manager)
{
    for (Object*& slot : gContext.m_Managers)
    {
        // The loop goes on after a match, because one manager may sit in several slots.
        if (slot == manager)
            slot = nullptr;
    }
}

void CollectLevelGameManagers(dynamic_array<int>& instanceIDs, bool onlyWrittenForBuild)
{
    PROFILER_AUTO(gCollectGameManagers);
    for (Object* object : gContext.m_Managers)
    {
        if (object == nullptr || !object->IsDerivedFrom(LevelGameManager::kClassID))
            continue;
        // The class check above is what permits this cast.
        if (onlyWrittenForBuild && !static_cast<GameManager*>(object)->ShouldWriteForBuild())
            continue;
        instanceIDs.push_back(object->GetInstanceID());
    }
}

Object* CreateGameManagerInContext(int slot)
{
    if (!IsSlot(slot) || gContext.m_ManagerClassIDs[slot] == kUndefinedClassID)
        return nullptr;
    const ClassIDType classID = gContext.m_ManagerClassIDs[slot];
    Object* manager = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeFromLoad(kAwakeDefault);
    manager->SetName(Object::ClassIDToString(classID));
    // Stored last, so a lookup of this slot during reset, awake or naming still finds what it held
    // before.
    gContext.m_Managers[slot] = manager;
    return manager;
}

bool IsWorldPlaying()
{
    return gIsWorldPlaying;
}

void SetIsWorldPlaying(bool playing)
{
    gIsWorldPlaying = playing;
}
