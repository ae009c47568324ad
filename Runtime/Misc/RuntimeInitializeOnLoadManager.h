#pragma once
// The game's static script methods to run once at start-up, some before the
// first scene's objects are awoken and some after, in the order the lists
// give. The lists come ready-made with the global settings; the player only
// looks the methods up by name and calls them. Lives in manager-context slot
// 19. Main thread only.
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/NorvoStr.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstdint>

class AwakeFromLoadQueue;

enum RuntimeInitializeLoadType
{
    kRuntimeInitializeAfterSceneLoad = 0,
    kRuntimeInitializeBeforeSceneLoad = 1
};

class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager, 300)
    DECLARE_OBJECT_SERIALIZE()
public:
    struct ClassInfo
    {
        DECLARE_SERIALIZE_NO_PPTR(ClassInfo)

        int32_t m_AssemblyNameIndex = 0;
        int32_t m_NamespaceIndex = 0;
        NorvoStr m_ClassName;
        // Stored only.
        int32_t m_NumOfMethods = 0;
        int32_t m_MethodIndex = 0;
        bool m_IsNorvoClass = false;
    };

    struct ClassMethodInfo
    {
        DECLARE_SERIALIZE_NO_PPTR(ClassMethodInfo)

        int32_t m_ClassIndex = 0;
        NorvoStr m_MethodName;
        // Stored only: the lists give the run order.
        int32_t m_OrderNumber = 0;
    };

    RuntimeInitializeOnLoadManager(MemLabelId label, ObjectCreationMode mode);
    ~RuntimeInitializeOnLoadManager() override;
    static Object* PRODUCE(MemLabelId label, ObjectCreationMode mode);
    // Hook the two lists into scene loading, and unhook them.
    static void InitializeClass();
    static void CleanupClass();

    void Update() {}
    void ThreadedCleanup() {}

    // Before: the "Norvo" list, then the other; after: the same pair.
    void ExecuteInitializeOnLoad(RuntimeInitializeLoadType loadType);
    // Entries whose indices lie outside their arrays are skipped.
    void ExecuteInitializeOnLoad(dynamic_array<int32_t> methodIndices);

    dynamic_array<NorvoStr> m_AssemblyNames;
    dynamic_array<NorvoStr> m_NamespaceNames;
    dynamic_array<ClassInfo> m_ClassInfos;
    dynamic_array<ClassMethodInfo> m_ClassMethodInfos;
    dynamic_array<int32_t> m_BeforeNorvoMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterNorvoMethodExecutionOrders;
    dynamic_array<int32_t> m_BeforeMethodExecutionOrders;
    dynamic_array<int32_t> m_AfterMethodExecutionOrders;
};

// The scene-load hooks: they run the lists for the first scene loaded at
// start-up (mode 2) and mode 4, and do nothing without a manager in slot 19.
void RuntimeInitializeOnSceneLoadedBeforeAwake(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode);
void RuntimeInitializeOnSceneLoadedAfterAwake(int sceneHandle, AwakeFromLoadQueue& queue, int loadingMode);

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr();

void RegisterClass_RuntimeInitializeOnLoadManager();
