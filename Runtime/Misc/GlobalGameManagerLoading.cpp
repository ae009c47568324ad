/*
 * Fills the global slots of the manager context from a settings file and loads the assets that go
 * with them. Both load stages go through LoadManager, which reuses an object already in memory, so
 * the second stage finds the first stage's managers again instead of reading them twice. The first
 * stage stops at the first bad slot, while the second reports a manager of the wrong class, leaves
 * its slot empty and goes on. The remaining functions take no path: they fill empty slots, count
 * the loaded managers per class and store single managers.
 */
#include "Runtime/Misc/GlobalGameManagerLoading.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/PreloadManager/PreloadData.h"
#include "Runtime/Serialize/LoadProgress.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace
{
    // The first stage's slots, in loading order.
    const int kSettingsAndInputSlots[] = {
        ManagerContext::kPlayerSettings, ManagerContext::kInputManager,    ManagerContext::kBuildSettings,
        ManagerContext::kGraphicsSettings, ManagerContext::kQualitySettings, ManagerContext::kRuntimeInitializeOnLoadManager,
    };

    Object* LoadObjectFromFile(const std::string& path, int64_t localID)
    {
        PersistentManager* persistentManager = GetPersistentManagerPtr();
        if (persistentManager == nullptr)
            return nullptr;
        const int instanceID = persistentManager->GetInstanceIDFromPathAndFileID(path, localID);
        if (instanceID == 0)
            return nullptr;
        // Must come before the read: the second stage asks for the first stage's objects again,
        // and pointers already stored in the context have to stay the right ones.
        if (Object* loaded = Object::IDToPointer(instanceID))
            return loaded;
        return ReadObjectFromPersistentManager(instanceID);
    }

    ClassIDType SlotClassID(int slot)
    {
        return GetManagerContext().m_ManagerClassIDs[slot];
    }

    bool HoldsItsClass(Object* manager, int slot)
    {
        // Null fails, and so does a slot with no registered class. An object of a derived class
        // passes, which is enough for a cast to the slot's class.
        return manager != nullptr && SlotClassID(slot) != kUndefinedClassID && manager->IsDerivedFrom(SlotClassID(slot));
    }
}

Object* LoadManager(const std::string& path, int slot)
{
    return LoadObjectFromFile(path, int64_t(slot) + 1);
}

std::string PlayerLoadSettingsAndInput(const std::string& path, std::string* fault)
{
    const int count = int(sizeof(kSettingsAndInputSlots) / sizeof(kSettingsAndInputSlots[0]));
    for (int i = 0; i < count; ++i)
    {
        const int slot = kSettingsAndInputSlots[i];
        Object* manager = LoadManager(path, slot);
        // Accessors cast a slot's manager to the slot's class: an object of
        // another class never stays in it.
        SetManagerPtrInContext(slot, HoldsItsClass(manager, slot) ? manager : nullptr);
        // The slot was emptied just above, so a failure leaves no stale pointer in it. Slots
        // earlier in the order stay filled and later ones are not touched.
        if (!HoldsItsClass(manager, slot))
        {
            if (fault != nullptr)
            {
                const char* wanted = Object::ClassIDToString(SlotClassID(slot));
                *fault =
                    manager == nullptr
                        ? Format("holds no manager of class %s (global game manager #%i)", wanted, slot)
                        : Format(
                              "holds a manager of class %s as global game manager #%i, where one of class %s belongs",
                              manager->GetClassName(), slot, wanted);
            }
            // i is the position in loading order, not the slot: the build settings are slot 10 but
            // the third entry, so their message ends in i=2.
            return Format("Could..... not preload global game manager #%i   i=%i", slot, i);
        }
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& managersPath, const std::string& assetsPath, uint32_t slotMask)
{
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        // A skipped slot keeps what it held; it is not cleared.
        if ((slotMask & (1u << slot)) == 0 || SlotClassID(slot) == kUndefinedClassID)
            continue;
        Object* manager = LoadManager(managersPath, slot);
        if (manager != nullptr && !HoldsItsClass(manager, slot))
        {
            ErrorString(Format("The global game manager #%i is a %s, not a %s: it is not used.", slot, manager->GetClassName(),
                               Object::ClassIDToString(SlotClassID(slot))));
            manager = nullptr;
        }
        // Also stores null when the file has no object for the slot. That is no failure here;
        // CreateMissingGlobalGameManagers can fill the slot afterwards.
        SetManagerPtrInContext(slot, manager);
    }

    Object* preload = LoadObjectFromFile(assetsPath, 1);
    if (preload == nullptr || !preload->IsDerivedFrom(PreloadData::kClassID))
        return "PreloadData is missing. It should always be there.";

    PersistentManager& persistentManager = GetPersistentManager();
    {
        // The list may name objects of other files, which loading this one file completely would
        // not bring in.
        dynamic_array<int> instanceIDs(kMemTempJobAlloc);
        static_cast<PreloadData*>(preload)->GetInstanceIDArray(instanceIDs);
        // The threaded loader's batch runs here on the calling thread: start-up
        // needs these objects before it goes on.
        LoadProgress progress;
        persistentManager.LoadObjectsThreaded(instanceIDs.data(), int(instanceIDs.size()), progress);
    }
    if (persistentManager.LoadFileCompletely(assetsPath) != 0)
        return "PlayerInitEngineGraphics: Loading game manager assets failed";

    // Reached on success alone: each early return above leaves the instance ID ranges unswitched.
    persistentManager.DoneLoadingManagers();
    return std::string();
}

void CreateMissingGlobalGameManagers()
{
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        if (!IsManagerContextAvailable(slot))
            CreateGameManagerInContext(slot);
    }
}

void ValidateGlobalGameManagers()
{
    dynamic_array<Object*> managers(kMemTempAlloc);
    Object::FindObjectsOfType(GameManager::kClassID, managers, false);
    std::string message;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        const ClassIDType classID = SlotClassID(slot);
        if (classID == kUndefinedClassID)
            continue;
        int count = 0;
        // Counts by derivation, so a manager of a derived class also counts for the slot of its
        // base class.
        for (Object* manager : managers)
            count += manager->IsDerivedFrom(classID) ? 1 : 0;
        if (count == 0)
            message += Format("No managers are loaded of type: %s\n", Object::ClassIDToString(classID));
        else if (count >= 2)
            message += Format("Multiple managers are loaded of type: %s\n", Object::ClassIDToString(classID));
    }
    if (!message.empty())
        ErrorString(message);
}

void AssignGlobalGameManager(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(GlobalGameManager::kClassID))
        return;
    for (int slot = 0; slot < ManagerContext::kGlobalManagerCount; ++slot)
    {
        // The class must match exactly, unlike in HoldsItsClass: a derived manager does not land
        // in its base class's slot.
        if (SlotClassID(slot) != object->GetClassID())
            continue;
        Object* current = GetManagerPtrFromContext(slot);
        // Storing the same object again is silent. A different one is replaced, but not destroyed
        // here.
        if (current != nullptr && current != object)
            ErrorString(Format("GlobalGameManager of type '%s' already exists.", object->GetClassName()));
        SetManagerPtrInContext(slot, object);
        return;
    }
}
