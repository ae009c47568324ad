#pragma once
// The fixed table through which the engine reaches its managers by slot.
// Global slots (0 to 22) are filled from the global settings file and keep
// their managers for the run; per-scene slots (23 to 26) come and go with
// the scenes' managers. Main thread only.
#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/Utilities/dynamic_array.h"

class Object;

struct ManagerContext
{
    enum Slot
    {
        kPlayerSettings = 0,
        kInputManager = 1,
        kTagManager = 2,
        kAudioManager = 3,
        kScriptMapper = 4,
        kMonoManager = 5,
        kGraphicsSettings = 6,
        kTimeManager = 7,
        kDelayedCallManager = 8,
        kPhysicsManager = 9,
        kBuildSettings = 10,
        kQualitySettings = 11,
        kResourceManager = 12,
        kNetworkManager = 13,
        kMasterServerInterface = 14,
        kNavMeshAreas = 15,
        kPhysics2DSettings = 16,
        kNorvoAdsSettings = 17,
        kClusterInputManager = 18,
        kRuntimeInitializeOnLoadManager = 19,
        kCloudWebServicesManager = 20,
        kNorvoAnalyticsManager = 21,
        kNorvoConnectSettings = 22,
        kGlobalManagerCount = 23,
        kSceneSettings = 23,
        kRenderSettings = 24,
        kLightmapSettings = 25,
        kNavMeshSettings = 26,
        kManagerCount = 27
    };

    // Null where a slot is empty.
    Object* m_Managers[kManagerCount];
    // -1 where the slot's class is not registered.
    ClassIDType m_ManagerClassIDs[kManagerCount];
};

// Looks each slot's class up by name; after the class registry is built.
void ManagerContextInitializeClasses();
const ManagerContext& GetManagerContext();
// The registered name of a slot's class, whether or not it is registered;
// null outside the slots.
const char* GetManagerContextSlotClassName(int slot);

// For slots whose manager always exists.
Object& GetManagerFromContext(int slot);
// Null for an empty slot or a number outside the slots.
Object* GetManagerPtrFromContext(int slot);
Object* GetGameManagerIfExists(int slot);
bool IsManagerContextAvailable(int slot);
// Null clears the slot. A number outside the slots logs an error.
void SetManagerPtrInContext(int slot, Object* manager);
// Clears every slot that holds the manager.
void ClearManagerFromContext(const Object* manager);

// Instance IDs of the present managers deriving from LevelGameManager, in
// slot order, appended; with onlyWrittenForBuild those that go into built data.
void CollectLevelGameManagers(dynamic_array<int>& instanceIDs, bool onlyWrittenForBuild);

// Creates the slot's manager as code creates one (reset, default awake,
// named after its class) and stores it. Null, storing nothing, when the
// slot's class is not registered or cannot be produced.
Object* CreateGameManagerInContext(int slot);

// Whether the world is playing: per-frame work of the player loop and of many
// components runs only then. True from the start.
bool IsWorldPlaying();
void SetIsWorldPlaying(bool playing);
