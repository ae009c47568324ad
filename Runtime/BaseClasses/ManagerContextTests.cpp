/*
 * Exercises the manager table of the running process rather than a private copy. Tests that change
 * slots use a fixture that saves all 27 pointers before the test and writes them back afterwards,
 * even when a test returns early. The class ID test only reads the table, and the playing flag
 * test restores its flag by hand. Class IDs must already have been initialised, as no test here
 * does it.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"

namespace
{
    // A scene manager that stays out of built data.
    class EditorOnlyLevelManager : public LevelGameManager
    {
        // 196 is also the ID the first test expects in the kNavMeshSettings slot, where the
        // collecting test puts this object.
        DECLARE_OBJECT_CLASS(EditorOnlyLevelManager, LevelGameManager, 196)
    public:
        EditorOnlyLevelManager(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}
        bool ShouldWriteForBuild() const override { return false; }
    };

    // The context is the process's: every test gets it back as it found it.
    struct ManagerContextFixture : TestFixtureBase
    {
        ManagerContextFixture()
        {
            for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
                saved[slot] = GetManagerPtrFromContext(slot);
        }
        // Runs before the base class destructor, so the slots hold their saved pointers again when
        // base teardown starts. A test must not destroy a manager it found in a slot, or this
        // would write back a dangling pointer.
        ~ManagerContextFixture() override
        {
            for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
                SetManagerPtrInContext(slot, saved[slot]);
        }

        // Resets the object but, unlike CreateGameManagerInContext, neither awakes, names nor
        // stores it. The result may be null, and the calling test has to destroy it.
        Object* NewManager(ClassIDType classID)
        {
            Object* manager = Object::Produce(classID, 0, kMemBaseObject, kObjectCreationMainThread);
            if (manager != nullptr)
                manager->Reset();
            return manager;
        }

        Object* saved[ManagerContext::kManagerCount];
    };
}

SUITE(ManagerContextTests)
{
    TEST(InitializeClasses_GivesEachSlotItsRegisteredClass)
    {
        struct Case
        {
            int slot;
            ClassIDType classID;
        };
        const Case cases[] = {
            {ManagerContext::kPlayerSettings, 129},   {ManagerContext::kTagManager, 78},
            {ManagerContext::kTimeManager, 5},        {ManagerContext::kNorvoAnalyticsManager, 303},
            {ManagerContext::kClusterInputManager, -1}, {ManagerContext::kNorvoConnectSettings, 310},
            {ManagerContext::kSceneSettings, 29},     {ManagerContext::kNavMeshSettings, 196},
        };
        for (const Case& test : cases)
            CHECK_EQUAL(test.classID, GetManagerContext().m_ManagerClassIDs[test.slot]);
        int unregistered = 0;
        for (ClassIDType classID : GetManagerContext().m_ManagerClassIDs)
            unregistered += classID == kUndefinedClassID ? 1 : 0;
        // Counts over all slots, so a second class missing from the registry fails here even if
        // its slot is not among the cases. The one expected is kClusterInputManager.
        CHECK_EQUAL(1, unregistered);
    }

    // Puts one manager in two slots and clears neither itself, so both must be emptied by the
    // destruction, not just the first match.
    TEST_FIXTURE(ManagerContextFixture, DestroyedManager_LeavesNoSlotPointingAtIt)
    {
        Object* manager = NewManager(104);
        CHECK(manager != nullptr);
        // CHECK records a failure and carries on, so the test has to leave before it uses a null
        // pointer.
        if (manager == nullptr)
            return;
        SetManagerPtrInContext(ManagerContext::kRenderSettings, manager);
        SetManagerPtrInContext(ManagerContext::kSceneSettings, manager);
        CHECK(IsManagerContextAvailable(ManagerContext::kRenderSettings));
        DestroySingleObject(manager);
        CHECK(GetManagerPtrFromContext(ManagerContext::kRenderSettings) == nullptr);
        CHECK(GetGameManagerIfExists(ManagerContext::kSceneSettings) == nullptr);
        CHECK(!IsManagerContextAvailable(ManagerContext::kRenderSettings));
    }

    TEST_FIXTURE(ManagerContextFixture, CollectLevelGameManagers_InSlotOrder_GlobalManagersLeftOut)
    {
        Object* renderSettings = NewManager(104);
        Object* lightmapSettings = NewManager(157);
        CHECK(renderSettings != nullptr && lightmapSettings != nullptr);
        if (renderSettings == nullptr || lightmapSettings == nullptr)
            return;
        EditorOnlyLevelManager* editorOnly = NewTestObject<EditorOnlyLevelManager>(true);
        // Emptied so that a scene manager already present cannot add to the counts below.
        SetManagerPtrInContext(ManagerContext::kSceneSettings, nullptr);
        // Slot 25 is filled before slot 24, so the order checked below can come only from the
        // slots, not from the order of storing.
        SetManagerPtrInContext(ManagerContext::kLightmapSettings, lightmapSettings);
        SetManagerPtrInContext(ManagerContext::kRenderSettings, renderSettings);
        SetManagerPtrInContext(ManagerContext::kNavMeshSettings, editorOnly);

        dynamic_array<int> all(kMemTempAlloc);
        all.push_back(7);
        CollectLevelGameManagers(all, false);
        // The 7 put in beforehand plus three level managers make 4. A larger count would mean that
        // a global manager was collected, and a lost 7 that the array was overwritten instead of
        // appended to.
        CHECK_EQUAL(4u, all.size());
        if (all.size() == 4)
        {
            CHECK_EQUAL(7, all[0]);
            CHECK_EQUAL(renderSettings->GetInstanceID(), all[1]);
            CHECK_EQUAL(lightmapSettings->GetInstanceID(), all[2]);
            CHECK_EQUAL(editorOnly->GetInstanceID(), all[3]);
        }

        dynamic_array<int> built(kMemTempAlloc);
        CollectLevelGameManagers(built, true);
        // The same three managers are present, but editorOnly answers false to
        // ShouldWriteForBuild, which leaves two.
        CHECK_EQUAL(2u, built.size());

        DestroySingleObject(renderSettings);
        DestroySingleObject(lightmapSettings);
    }

    TEST_FIXTURE(ManagerContextFixture, SlotsOutsideTheContext_AreEmptyAndCannotBeSet)
    {
        CHECK(GetManagerPtrFromContext(-1) == nullptr);
        CHECK(GetManagerPtrFromContext(ManagerContext::kManagerCount) == nullptr);
        CHECK(!IsManagerContextAvailable(1000));
        // The expectation has to be in place before the call that logs. Slot 27 equals
        // kManagerCount, the first number past the end, and is refused before the pointer is
        // looked at.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Manager context slot 27 does not exist");
        SetManagerPtrInContext(ManagerContext::kManagerCount, saved[0]);
        // The slot is valid but its class is unregistered, so creation stops before anything is
        // produced or stored.
        CHECK(CreateGameManagerInContext(ManagerContext::kClusterInputManager) == nullptr);
        CHECK(GetManagerPtrFromContext(ManagerContext::kClusterInputManager) == nullptr);
    }

    // Overwrites whatever time manager the process had; the fixture puts that one back after the
    // new one is destroyed.
    TEST_FIXTURE(ManagerContextFixture, CreateGameManagerInContext_StoresAManagerNamedAfterItsClass)
    {
        Object* manager = CreateGameManagerInContext(ManagerContext::kTimeManager);
        CHECK(manager != nullptr);
        if (manager == nullptr)
            return;
        CHECK_EQUAL(manager, GetManagerPtrFromContext(ManagerContext::kTimeManager));
        CHECK_EQUAL(5, manager->GetClassID());
        CHECK_EQUAL("TimeManager", manager->GetName());
        CHECK(manager->GetInstanceID() < 0);
        DestroySingleObject(manager);
        CHECK(GetManagerPtrFromContext(ManagerContext::kTimeManager) == nullptr);
    }

    // Depends on no earlier code having left the flag false, and sets it back to true because the
    // flag is shared by the whole process.
    TEST(WorldPlaying_IsTrueFromTheStart)
    {
        CHECK(IsWorldPlaying());
        SetIsWorldPlaying(false);
        CHECK(!IsWorldPlaying());
        SetIsWorldPlaying(true);
    }
}
