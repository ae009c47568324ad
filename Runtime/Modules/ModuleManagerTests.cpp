/*
 * Checks that loading registers the static modules once and in list order, and that a callback
 * list stops at 64 entries. The first test uses the process-wide manager, because the module
 * registrations go to that instance; the other two fill private zeroed managers, so their dummy
 * callbacks never reach the engine's lists.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Modules/ModuleManager.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>

namespace
{
    void Noop() {}
    void NoopLoad(ModuleManager&) {}

    // The four lists of one module, in the module order.
    struct ModuleRow
    {
        ModuleManager::RegisterClassesCallback registerClasses;
        ModuleManager::ModuleCallback internalCalls;
        ModuleManager::ModuleCallback initialize;
        ModuleManager::ModuleCallback cleanup;
    };

// Built from the same module list as the registration itself, so row i has to match callback i in
// all four lists.
#define NORVO_MODULE_ROW(Name) {&RegisterModuleClasses_##Name, &RegisterModuleICalls_##Name, &InitializeModule_##Name, &CleanupModule_##Name},
    const ModuleRow kModuleOrder[] = {NORVO_STATIC_MODULES(NORVO_MODULE_ROW)};
#undef NORVO_MODULE_ROW

    // A manager of its own, zeroed as the process instance starts.
    struct ZeroedManager
    {
        // No ModuleManager constructor or destructor runs on this storage; like the process
        // instance, it relies on zero bytes being the empty state.
        ZeroedManager() { memset(static_cast<void*>(&storage), 0, sizeof(storage)); }
        ModuleManager& Get() { return *reinterpret_cast<ModuleManager*>(&storage); }
        alignas(ModuleManager) unsigned char storage[sizeof(ModuleManager)];
    };
}

SUITE(ModuleManagerTests)
{
    TEST(Load_Twice_RegistersEveryModuleOnceInOrderInAllFourLists)
    {
        ModuleManager& manager = ModuleManager::Get();
        // The engine's start-up has loaded already; loading again adds nothing.
        manager.Load();
        manager.Load();

        const uint32_t moduleCount = sizeof(kModuleOrder) / sizeof(kModuleOrder[0]);
        // The table and the registrations grow together from one macro, so only this literal
        // notices a module being added or removed.
        CHECK_EQUAL(22u, moduleCount);
        CHECK_EQUAL(moduleCount, manager.m_RegisterClassesCallbacks.GetNumRegistered());
        CHECK_EQUAL(moduleCount, manager.m_InternalCallCallbacks.GetNumRegistered());
        CHECK_EQUAL(moduleCount, manager.m_InitializeCallbacks.GetNumRegistered());
        CHECK_EQUAL(moduleCount, manager.m_CleanupCallbacks.GetNumRegistered());
        for (uint32_t i = 0; i < moduleCount; ++i)
        {
            CHECK(manager.m_RegisterClassesCallbacks.GetCallback(i) == kModuleOrder[i].registerClasses);
            CHECK(manager.m_InternalCallCallbacks.GetCallback(i) == kModuleOrder[i].internalCalls);
            CHECK(manager.m_InitializeCallbacks.GetCallback(i) == kModuleOrder[i].initialize);
            CHECK(manager.m_CleanupCallbacks.GetCallback(i) == kModuleOrder[i].cleanup);
        }
        CHECK(manager.IsLoaded());
    }

    TEST(SixtyFifthCallback_IsReportedAndWritesNothingBeyondTheList)
    {
        ZeroedManager own;
        ModuleManager& manager = own.Get();
        for (int i = 0; i < 64; ++i)
            manager.m_InitializeCallbacks.Register(&Noop);
        // The expected message has to be announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Callback registration failed. Increase kMaxCallback.");
        manager.m_InitializeCallbacks.Register(&Noop);

        CHECK_EQUAL(64u, manager.m_InitializeCallbacks.GetNumRegistered());
        // The list laid out after it is untouched.
        CHECK_EQUAL(0u, manager.m_RegisterClassesCallbacks.GetNumRegistered());
        // Looks at the slot itself and not just the count, since a stray write could store a
        // pointer without changing the count.
        CHECK(manager.m_RegisterClassesCallbacks.GetCallback(0) == nullptr);
    }

    TEST(AddInitCallback_GivesEachItsIndexAndKeepsAtMostSixtyFour)
    {
        ZeroedManager own;
        ModuleManager& manager = own.Get();
        // Indices run from 0 to 63, in the order of the calls.
        for (int i = 0; i < 64; ++i)
            CHECK_EQUAL(i, manager.AddInitCallback(&NoopLoad));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Callback registration failed. Increase kMaxCallback.");
        manager.AddInitCallback(&NoopLoad);
        CHECK_EQUAL(64u, manager.m_LoadCallbacks.GetNumRegistered());
        // The last valid slot still holds its callback after the rejected one.
        CHECK(manager.m_LoadCallbacks.GetCallback(63) == &NoopLoad);
    }
}
