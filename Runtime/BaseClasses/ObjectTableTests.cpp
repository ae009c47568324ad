/*
 * Checks the object table from outside: how IDs are given, entered, looked up and removed, and
 * what destruction, the profiler and script wrappers see of it. Tests make objects either through
 * Produce or through the fixture, and watch side effects through recording seams and hooks that
 * are installed for one scope. The ID counter, the table and the hooks are shared by the whole
 * process, so tests compare against values taken at their start and put back what they move.
 * Objects the fixture makes with true are left to it; the others are destroyed by the test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/InstanceIDHashMap.h"
#include "Runtime/BaseClasses/ObjectTableVersion.h"
#include "Runtime/BaseClasses/RecordingPersistentObjectSeam.h"
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include "Runtime/Profiler/MemoryProfilerStats.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Threads/Thread.h"
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{
    // Records the clean-up steps of its own destruction.
    class CleanupRecorder : public EditorExtension
    {
    public:
        CleanupRecorder(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
        void MainThreadCleanup() override
        {
            instanceIDInCleanup = GetInstanceID();
            foundInTableDuringCleanup = Object::IDToPointer(GetInstanceID()) != nullptr;
        }
        // Static, so the results can be read without going through the object being destroyed.
        static int instanceIDInCleanup;
        static bool foundInTableDuringCleanup;
    };
    int CleanupRecorder::instanceIDInCleanup = 0;
    // Starts as true, so that a clean-up that did not run at all fails the test instead of passing
    // it.
    bool CleanupRecorder::foundInTableDuringCleanup = true;

    // The object is not known to any fixture, so the caller has to destroy it. It returns null
    // when the ID cannot be entered.
    Object* ProduceEditorExtension(int instanceID = 0, ObjectCreationMode mode = kObjectCreationMainThread)
    {
        return Object::Produce(EditorExtension::kClassID, instanceID, kMemBaseObject, mode);
    }

    // Tests that need known runtime IDs move the counter; it is put back
    // afterwards (every object they made is destroyed by then).
    struct InstanceIDCounterFixture : TestFixtureBase
    {
        InstanceIDCounterFixture() : saved(GetLowestInstanceIDCounter()) {}
        ~InstanceIDCounterFixture() { SetLowestInstanceIDCounterForTesting(saved); }
        int saved;
    };

    size_t HomeBucket(int instanceID, size_t bucketCount)
    {
        // Masking stands in for the remainder and needs a bucket count that is a power of two.
        // With 131072 buckets, ID -12 hashes to 0x8a5e3b9b and lands in bucket 0x3b9b, which is
        // 15259.
        return InstanceIDHashFunctor::Hash(uint32_t(instanceID)) & (bucketCount - 1);
    }

    // Wrappers are plain numbers; handles count up.
    class RecordingScriptingSeam : public ScriptingObjectSeam
    {
    public:
        // The earlier seam is remembered before this one takes its place, and the destructor puts
        // it back, so recorders must end in reverse order of their creation.
        RecordingScriptingSeam() : m_Previous(GetScriptingObjectSeam()) { SetScriptingObjectSeam(this); }
        ~RecordingScriptingSeam() override { SetScriptingObjectSeam(m_Previous); }

        void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr wrapper, void* native) override
        {
            log += native ? "attach;" : "detach;";
            (void)wrapper;
        }
        void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr, int instanceID) override
        {
            log += "id " + std::to_string(instanceID) + ";";
        }
        ScriptingGCHandle NewStrongHandle(ScriptingObjectPtr) override
        {
            log += "strong;";
            // Strong and weak handles draw on one counter, so a number in the log names exactly
            // one handle, and the first is 1 because 0 means no handle.
            return ++lastHandle;
        }
        ScriptingGCHandle NewWeakHandle(ScriptingObjectPtr) override
        {
            log += "weak;";
            return ++lastHandle;
        }
        // Ignores which handle is asked about; setting collected makes each of them look as if its
        // wrapper were gone.
        ScriptingObjectPtr GetHandleTarget(ScriptingGCHandle) override { return collected ? nullptr : wrapper; }
        void FreeHandle(ScriptingGCHandle handle) override { log += "free " + std::to_string(handle) + ";"; }

        std::string log;
        ScriptingGCHandle lastHandle = 0;
        bool collected = false;
        ScriptingObjectPtr wrapper = reinterpret_cast<ScriptingObjectPtr>(uintptr_t(0x1000));

    private:
        ScriptingObjectSeam* m_Previous;
    };
}

SUITE(ObjectTableTests)
{
    TEST_FIXTURE(InstanceIDCounterFixture, RuntimeIDs_FollowTheCounterAndDoneLoadingManagers)
    {
        // Each ID is the counter minus 2, so starting from -10 gives -12 and then -14.
        SetLowestInstanceIDCounterForTesting(-10);
        Object* first = ProduceEditorExtension();
        Object* second = ProduceEditorExtension();
        CHECK_EQUAL(-12, first->GetInstanceID());
        CHECK_EQUAL(-14, second->GetInstanceID());
        CHECK_EQUAL(EditorExtension::kClassID, first->GetClassID());

        // The counter stands at -14, above the limit, and drops to -10000; the next object
        // therefore gets -10002.
        Object::DoneLoadingManagers();
        Object* afterManagers = ProduceEditorExtension();
        CHECK_EQUAL(-10002, afterManagers->GetInstanceID());
        // Takes an ID with no object behind it, yet moves the counter all the same.
        CHECK_EQUAL(-10004, AllocateNextLowestInstanceID());

        // Already below the limit, so DoneLoadingManagers must leave it and the next ID is -20002.
        SetLowestInstanceIDCounterForTesting(-20000);
        Object::DoneLoadingManagers();
        Object* lower = ProduceEditorExtension();
        CHECK_EQUAL(-20002, lower->GetInstanceID());

        for (Object* object : {first, second, afterManagers, lower})
            DestroySingleObject(object);
    }

    TEST_FIXTURE(InstanceIDCounterFixture, RuntimeIDs_UsedUp_FailWithAnErrorInsteadOfWrapping)
    {
        // The last value from which an ID can still be taken: it gives INT_MIN and leaves nothing
        // for the calls below.
        SetLowestInstanceIDCounterForTesting(INT_MIN + 2);
        size_t before = Object::GetLoadedObjectCount();
        Object* last = ProduceEditorExtension();
        CHECK_EQUAL(INT_MIN, last->GetInstanceID());

        // Announced before the call that logs it. Each of the three failing routes, Produce, the
        // bare allocation and the fixture, reports its own error.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Run-time instance IDs are used up");
        CHECK(ProduceEditorExtension() == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Run-time instance IDs are used up");
        CHECK_EQUAL(0, AllocateNextLowestInstanceID());
        ExpectLogMessageTriggeredByTest(LogType_Error, "Run-time instance IDs are used up");
        CHECK(NewTestObject<EditorExtension>(true) == nullptr);
        // Failed attempts must not move the counter, or it would wrap round to positive IDs.
        CHECK_EQUAL(INT_MIN, GetLowestInstanceIDCounter());
        // Only the one successful object was added; those that failed left no entry behind.
        CHECK_EQUAL(before + 1, Object::GetLoadedObjectCount());
        DestroySingleObject(last);
    }

    TEST(ReservedKeys_AreNeverEntered)
    {
        size_t before = Object::GetLoadedObjectCount();
        // These two keys mark empty and deleted buckets inside the hash table, so an object stored
        // under either would corrupt its bookkeeping.
        for (int reserved : {kInstanceIDEmptyKey, kInstanceIDDeletedKey})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "cannot be entered into the object table");
            CHECK(ProduceEditorExtension(reserved) == nullptr);
            CHECK(Object::IDToPointer(reserved) == nullptr);
            // Both keys are negative, so a miss ends here and does not go on to the persistent
            // manager.
            CHECK(InstanceIDToObject(reserved) == nullptr);
        }
        CHECK_EQUAL(before, Object::GetLoadedObjectCount());
    }

    TEST(ObjectTable_StartsWithExactlyTheRequestedBucketCount)
    {
        InstanceIdToObjectPtrHashMap table(kObjectTableInitialBuckets);
        // A power of two, 2 to the 17th, as the masking in HomeBucket requires.
        CHECK_EQUAL(size_t(131072), table.bucket_count());
        CHECK_EQUAL(-1, table.empty_key());
        CHECK_EQUAL(-2, table.deleted_key());
    }

    TEST(InstanceIDHash_IsJenkinsIntegerHash)
    {
        // Reference values of the six-step hash.
        const uint32_t cases[][2] = {{0u, 0x6b4ed927u}, {1u, 0xb48681b6u}, {0xFFFFFFF4u, 0x8a5e3b9bu}, {12345u, 0xb6523c53u}};
        for (const auto& test : cases)
            CHECK_EQUAL(test[1], InstanceIDHashFunctor::Hash(test[0]));
        // The functor takes a signed ID: -12 has the bit pattern 0xFFFFFFF4, so it must give the
        // same value as the third case above.
        CHECK_EQUAL(size_t(0x8a5e3b9bu), InstanceIDHashFunctor()(-12));
    }

    TEST(CreateAndDestroy200000Objects_LookupsStayRightWhileTheTableGrowsAndShrinks)
    {
        // Taken at the start because earlier tests may already have grown or shrunk the table.
        const size_t startBuckets = Object::GetObjectTableBucketCount();
        std::vector<Object*> live;
        std::vector<int> destroyedIDs;
        live.reserve(100000);
        for (int i = 0; i < 100000; ++i)
            live.push_back(ProduceEditorExtension());
        const size_t grownBuckets = Object::GetObjectTableBucketCount();
        // Results are gathered in one flag, so a broken table gives one failure and not 100000.
        bool allFound = true;
        for (Object* object : live)
            allFound = allFound && Object::IDToPointer(object->GetInstanceID()) == object;
        CHECK(allFound);

        // Keep every hundredth; the rest go, then objects come and go one by one.
        std::vector<Object*> kept;
        for (size_t i = 0; i < live.size(); ++i)
        {
            // Leaves 1000 objects alive and destroys 99000, so later lookups have to get past many
            // deleted entries.
            if (i % 100 == 0)
            {
                kept.push_back(live[i]);
                continue;
            }
            destroyedIDs.push_back(live[i]->GetInstanceID());
            DestroySingleObject(live[i]);
        }
        bool churnFound = true;
        // Creates and destroys in turn, so that insertions happen after the mass removal; the
        // bucket count is read only afterwards.
        for (int i = 0; i < 100000; ++i)
        {
            Object* object = ProduceEditorExtension();
            churnFound = churnFound && Object::IDToPointer(object->GetInstanceID()) == object;
            DestroySingleObject(object);
        }
        CHECK(churnFound);
        const size_t shrunkBuckets = Object::GetObjectTableBucketCount();

        // The second condition covers a table that was already larger than its initial size when
        // the test began and had no need to grow.
        CHECK(grownBuckets > startBuckets || grownBuckets > size_t(131072));
        CHECK(shrunkBuckets < grownBuckets);
        bool keptFound = true;
        for (Object* object : kept)
            keptFound = keptFound && Object::IDToPointer(object->GetInstanceID()) == object;
        CHECK(keptFound);
        bool destroyedGone = true;
        // Runtime IDs only count down, so the objects created since cannot have taken any of these
        // IDs again.
        for (int id : destroyedIDs)
            destroyedGone = destroyedGone && Object::IDToPointer(id) == nullptr;
        CHECK(destroyedGone);
        for (Object* object : kept)
            DestroySingleObject(object);
    }

    TEST_FIXTURE(TestFixtureBase, FindByType_FollowsBucketOrderOrSortsNewestRuntimeFirst)
    {
        std::vector<int> ids;
        std::vector<Object*> made;
        // The host's managers are in the table before the test; they are
        // older runtime objects, so they sort between the two groups.
        dynamic_array<Object*> before(kMemTempAlloc);
        // Asking for the base class lists everything in the table, which gives the count that
        // later totals build on.
        Object::FindObjectsOfType(Object::kClassID, before);
        const size_t others = before.size();
        for (int i = 0; i < 4; ++i)
            made.push_back(NewTestObject<EditorExtension>(true));
        // Given out of order, so that the sorted result cannot come from the order of creation.
        for (int fileID : {905, 17, 300})
        {
            Object* loaded = ProduceEditorExtension(fileID);
            made.push_back(loaded);
        }
        for (Object* object : made)
            ids.push_back(object->GetInstanceID());

        dynamic_array<int> unsorted(kMemTempAlloc);
        Object::FindInstanceIDsOfType(EditorExtension::kClassID, unsorted);
        // Equality also shows that none of the host's objects derives from EditorExtension.
        CHECK_EQUAL(ids.size(), unsorted.size());
        size_t buckets = Object::GetObjectTableBucketCount();
        // The unsorted search walks the buckets from first to last, so sorting the IDs by home
        // bucket predicts its result.
        std::vector<int> byBucket = ids;
        std::sort(byBucket.begin(), byBucket.end(),
                  [&](int a, int b) { return HomeBucket(a, buckets) < HomeBucket(b, buckets); });
        // The host's objects take buckets too: one in an entry's home bucket
        // pushes it along, past the next entry's.
        std::vector<int> occupied = ids;
        for (Object* other : before)
            occupied.push_back(other->GetInstanceID());
        std::sort(occupied.begin(), occupied.end(),
                  [&](int a, int b) { return HomeBucket(a, buckets) < HomeBucket(b, buckets); });
        // After sorting, two IDs with the same home bucket stand next to each other, so comparing
        // neighbours finds each collision.
        bool distinctBuckets = std::adjacent_find(occupied.begin(), occupied.end(), [&](int a, int b) {
                                   return HomeBucket(a, buckets) == HomeBucket(b, buckets);
                               }) == occupied.end();
        // Earlier tests may have shrunk the table until home buckets collide;
        // then probing decides the order and only the set can be checked.
        if (distinctBuckets && unsorted.size() == byBucket.size())
            CHECK(std::equal(byBucket.begin(), byBucket.end(), unsorted.begin()));
        else if (unsorted.size() == byBucket.size())
            CHECK(std::is_permutation(byBucket.begin(), byBucket.end(), unsorted.begin()));

        dynamic_array<int> sorted(kMemTempAlloc);
        Object::FindInstanceIDsOfType(EditorExtension::kClassID, sorted, true);
        // This is plain ascending order of ID: the newest runtime object has the lowest number and
        // comes first, and the positive IDs follow as 17, 300, 905.
        const int expected[] = {ids[3], ids[2], ids[1], ids[0], 17, 300, 905};
        CHECK_EQUAL(7u, sorted.size());
        // Guards the comparison, which would otherwise read past the end of a shorter result.
        if (sorted.size() == 7)
            CHECK_ARRAY_EQUAL(expected, sorted.data(), 7);

        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Object::kClassID, objects, true);
        CHECK_EQUAL(others + 7, objects.size());
        // The host's objects lie between the two groups, so only the ends are fixed: made[3] has
        // the lowest ID, and made[4], with 905, the highest.
        if (objects.size() == others + 7)
            CHECK(objects[0] == made[3] && objects[others + 6] == made[4]);

        // Each object once, even when it derives from several of the classes.
        dynamic_array<int> ofTypes(kMemTempAlloc);
        // The seven objects match both classes, so listing them once per class would give seven
        // too many. The last argument ends the list.
        Object::FindInstanceIDsOfTypes(ofTypes, Object::kClassID, EditorExtension::kClassID, kUndefinedClassID);
        CHECK_EQUAL(others + 7, ofTypes.size());
        CHECK(Object::FindAnyObjectOfType(EditorExtension::kClassID));
        CHECK(!Object::FindAnyObjectOfType(130));
        // A class ID below zero must answer false like any other that matches no object.
        CHECK(!Object::FindAnyObjectOfType(-5));
        CHECK(!Object::FindAnyObjectOfType(1000));

        // Only the three made through Produce; the first four belong to the fixture.
        for (int i = 4; i < 7; ++i)
            DestroySingleObject(made[i]);
    }

    TEST(LoadingThreadMode_LeavesTheObjectOutOfTheTable_MainThreadLookupAsksThePersistentManager)
    {
        RecordingPersistentObjectSeam persistence;
        // The ID and the cached class are set in this mode, but the table is not touched.
        Object* loaded = ProduceEditorExtension(4242, kObjectCreationLoadingThread);
        CHECK_EQUAL(4242, loaded->GetInstanceID());
        CHECK_EQUAL(EditorExtension::kClassID, loaded->GetClassID());
        CHECK(Object::IDToPointer(4242) == nullptr);

        persistence.Provide(4242, loaded);
        // The table misses, so the seam is asked and the request is recorded exactly once.
        CHECK(InstanceIDToObject(4242) == loaded);
        CHECK(persistence.readRequests == std::vector<int>{4242});
        CHECK(IsObjectAvailable(4242));
        // The threaded route asks for a partially loaded object and must not cause a full read.
        CHECK(InstanceIDToObjectPartiallyLoadedThreadSafe(4242, true) == loaded);
        CHECK(persistence.partiallyLoadedRequests == std::vector<int>{4242});
        CHECK(PreallocateObjectFromPersistentManager(4242, true) == loaded);

        // Negative IDs and 0 never reach the persistent manager.
        CHECK(InstanceIDToObject(-4242) == nullptr);
        CHECK(InstanceIDToObject(0) == nullptr);
        CHECK(ReadObjectFromPersistentManager(-4242) == nullptr);
        CHECK_EQUAL(1u, persistence.readRequests.size());

        // Destroying it before integration leaves another object's entry alone.
        Object* sameID = ProduceEditorExtension(4242);
        // Shares its ID with an entered object but has no entry of its own. Unloading it must
        // compare the object and not just the ID, or it would remove the other one's entry.
        Object* stray = ProduceEditorExtension(4242, kObjectCreationLoadingThread);
        UnloadObject(stray);
        CHECK(Object::IDToPointer(4242) == sameID);
        UnloadObject(sameID);

        // Stands for integration on the main thread; from here on the table itself answers for
        // 4242.
        Object::RegisterInstanceID(loaded);
        CHECK(Object::IDToPointer(4242) == loaded);
        int ids[] = {4242, 5, -3};
        Object::CheckInstanceIDsLoaded(ids, 3);
        CHECK_EQUAL(0, ids[0]);
        CHECK_EQUAL(5, ids[1]);
        DestroySingleObject(loaded);
    }

    TEST(TableVersion_MovesAtEveryEntryAndExit_AndStandsStillForLookups)
    {
        // Only changes of the number are compared, as its starting value depends on the tests that
        // ran before.
        const uint64_t start = GetObjectTableVersion();
        Object* first = ProduceEditorExtension(4343);
        const uint64_t entered = GetObjectTableVersion();
        CHECK(entered != start);
        CHECK(Object::IDToPointer(4343) == first);
        CHECK_EQUAL(entered, GetObjectTableVersion());
        // Entered again: nothing any ID answers changes.
        Object::RegisterInstanceID(first);
        CHECK_EQUAL(entered, GetObjectTableVersion());
        // Another object under the same ID replaces the answer.
        Object* replacing = ProduceEditorExtension(4343);
        const uint64_t replaced = GetObjectTableVersion();
        CHECK(replaced != entered);
        // An object that never entered the table leaves it as it was.
        Object* stray = ProduceEditorExtension(4343, kObjectCreationLoadingThread);
        UnloadObject(stray);
        CHECK_EQUAL(replaced, GetObjectTableVersion());
        UnloadObject(replacing);
        // Removing an entry changes what the ID answers, so it has to count just as entering one
        // does.
        CHECK(GetObjectTableVersion() != replaced);
        CHECK(Object::IDToPointer(4343) == nullptr);
        UnloadObject(first);
    }

    TEST(WithoutPersistentManager_LookupsAreNeutral)
    {
        // Also relies on every earlier test having taken its recording seam out again.
        CHECK(GetPersistentObjectSeam() == nullptr);
        CHECK(InstanceIDToObject(777777) == nullptr);
        CHECK(!IsObjectAvailable(777777));
        CHECK(PreallocateObjectFromPersistentManager(777777, true) == nullptr);
        LocalSerializedObjectIdentifier identifier;
        // Filled with values other than the defaults, so that the check below proves they are
        // reset even with no seam to do it.
        identifier.localSerializedFileIndex = 3;
        identifier.localIdentifierInFile = 9;
        InstanceIDToLocalSerializedObjectIdentifier(-12, identifier);
        CHECK(identifier == LocalSerializedObjectIdentifier());
        int instanceID = 5;
        LocalSerializedObjectIdentifierToInstanceID(identifier, instanceID);
        CHECK_EQUAL(0, instanceID);
    }

    TEST(Destruction_StepOneTakesTheObjectOutBeforeCleanupAndClearsTheID)
    {
        // Static because the hook is a lambda without captures; cleared at once, since it would
        // keep its contents if the test ran again.
        static std::vector<int> destroyedIDs;
        destroyedIDs.clear();
        ScopedHook destroyed(gObjectDestroyedHook, [](int instanceID) { destroyedIDs.push_back(instanceID); });
        TestFixtureBase fixture;
        CleanupRecorder* object = fixture.NewTestObject<CleanupRecorder>(false);
        // Kept here because step one sets the object's own ID to 0.
        int instanceID = object->GetInstanceID();

        // Held across both steps, so that no other thread can create an object between them.
        ObjectCreationLock lock;
        delete_object_internal_step1(object);
        CHECK_EQUAL(0, object->GetInstanceID());
        CHECK(Object::IDToPointer(instanceID) == nullptr);
        // The order is fixed: the entry goes first, then the clean-up runs with the ID still
        // readable, and only then is the ID cleared.
        CHECK_EQUAL(instanceID, CleanupRecorder::instanceIDInCleanup);
        CHECK(!CleanupRecorder::foundInTableDuringCleanup);
        CHECK(destroyedIDs == std::vector<int>{instanceID});
        delete_object_internal_step2(object);
        // Null is accepted by each way of destroying an object.
        delete_object_internal(nullptr);
        DestroySingleObject(nullptr);
        UnloadObject(nullptr);
    }

    TEST(Destruction_OfPersistentObjects_TellsThePersistentManager)
    {
        RecordingPersistentObjectSeam persistence;
        Object* persistent = ProduceEditorExtension(6001);
        persistent->SetIsPersistent(true);
        CHECK(persistent->IsPersistent());
        DestroySingleObject(persistent);

        Object* unloaded = ProduceEditorExtension(6002);
        unloaded->SetIsPersistent(true);
        // Unloading frees the memory only, so 6002 must be missing from the requests expected
        // below.
        UnloadObject(unloaded);

        Object* byID = ProduceEditorExtension(6003);
        DestroyWithoutLoadingButDontDestroyFromFile(6003);
        // No object has this ID, yet the persistent manager must still be told, because the ID may
        // stand for something not loaded.
        DestroyWithoutLoadingButDontDestroyFromFile(6004);
        CHECK(Object::IDToPointer(6003) == nullptr);
        (void)byID;

        typedef std::pair<int, UnpersistMode> Request;
        std::vector<Request> expected = {{6001, kDestroyFromFile}, {6003, kDontDestroyFromFile}, {6004, kDontDestroyFromFile}};
        CHECK(persistence.unpersistRequests == expected);
        // Destroying by ID must not read the object in first.
        CHECK(persistence.readRequests.empty());
    }

    TEST_FIXTURE(TestFixtureBase, ObjectFields_FlagsLabelAndProfilerFeed)
    {
        InitializeMemoryProfilerStats();
        MemoryProfilerStats& stats = *GetMemoryProfilerStats();
        // Both counts are process-wide, so the test compares with these starting values.
        const int32_t dynamicBefore = stats.GetNonPersistentObjectCount();
        const int32_t persistentBefore = stats.GetPersistentObjectCount();
        EditorExtension* object = NewTestObject<EditorExtension>(false);
        CHECK_EQUAL(0, object->GetHideFlags());
        CHECK(!object->GetTemporaryFlag());
        CHECK(!object->IsPersistent());
        CHECK_EQUAL(-1, object->GetProfilerStatsIndex());
        CHECK_EQUAL("", object->GetName());
        CHECK_EQUAL("EditorExtension", object->GetClassName());

        object->SetHideFlags(0xFF);
        // Six bits are kept: 0xFF comes back as 0x3F.
        CHECK_EQUAL(0x3F, object->GetHideFlags());
        object->SetTemporaryFlag(true);
        CHECK(object->GetTemporaryFlag());
        // Flags and class ID are checked again after each change, to show that setting one leaves
        // its neighbours alone.
        CHECK_EQUAL(0x3F, object->GetHideFlags());
        CHECK_EQUAL(EditorExtension::kClassID, object->GetClassID());

        MemLabelId label = object->GetMemoryLabel();
        CHECK_EQUAL(int(kMemBaseObjectId), label.identifier);
        // The header is optional, so the root reference and the size are checked only where it
        // exists.
        if (object->HasProfilerHeader())
        {
            CHECK(label.rootReference != nullptr);
            CHECK(object->GetRuntimeMemorySize() >= sizeof(EditorExtension));
        }

        CHECK_EQUAL(dynamicBefore + 1, stats.GetNonPersistentObjectCount());
        // Moves the object from one count to the other, so the sum stays the same.
        object->SetIsPersistent(true);
        CHECK_EQUAL(dynamicBefore, stats.GetNonPersistentObjectCount());
        CHECK_EQUAL(persistentBefore + 1, stats.GetPersistentObjectCount());
        // Set back first, so that destruction is taken off the same count on which the object was
        // created.
        object->SetIsPersistent(false);
        DestroySingleObject(object);
        CHECK_EQUAL(dynamicBefore, stats.GetNonPersistentObjectCount());
        CHECK_EQUAL(persistentBefore, stats.GetPersistentObjectCount());
    }

    TEST_FIXTURE(TestFixtureBase, ScriptWrapper_HandlesFollowAttachDetachAndDestruction)
    {
        RecordingScriptingSeam scripting;
        EditorExtension* object = NewTestObject<EditorExtension>(false);
        object->SetCachedScriptingObject(scripting.wrapper);
        CHECK(object->GetCachedScriptingObject() == scripting.wrapper);
        CHECK_EQUAL(1u, object->GetScriptingGCHandle());

        CHECK(object->SetupWeakHandle());
        CHECK(object->GetCachedScriptingObject() == nullptr);
        CHECK(object->RevertWeakHandle());
        CHECK(object->GetCachedScriptingObject() == scripting.wrapper);
        // Handle 1 is the strong one and 2 the weak one that replaces it. Reverting frees 2 and
        // makes a new strong handle, number 3.
        CHECK_EQUAL("strong;weak;detach;free 1;free 2;strong;", scripting.log);

        scripting.log.clear();
        DestroySingleObject(object);
        // On destruction the wrapper loses its ID and its native pointer before handle 3 is freed;
        // afterwards it could no longer be reached through the handle.
        CHECK_EQUAL("id 0;detach;free 3;", scripting.log);

        // A wrapper collected while only weakly held is not cached again.
        EditorExtension* other = NewTestObject<EditorExtension>(false);
        // With no wrapper attached there is nothing to hold weakly.
        CHECK(!other->SetupWeakHandle());
        other->SetCachedScriptingObject(scripting.wrapper);
        CHECK(other->SetupWeakHandle());
        scripting.collected = true;
        CHECK(!other->RevertWeakHandle());
        CHECK(other->GetCachedScriptingObject() == nullptr);
        // The weak handle must be given up too, leaving no handle to a wrapper that is gone.
        CHECK_EQUAL(0u, other->GetScriptingGCHandle());
        DestroySingleObject(other);
    }

    TEST(ObjectCreationLock_OpensItsMarkerOnlyWhenItWaits)
    {
        // Static because the hook and the thread body are lambdas without captures; they are reset
        // below for repeated runs.
        static std::atomic<int> markerSamples(0);
        static std::atomic<bool> releaseLock(false);
        static const ProfilerHooks hooks = {
            [](ProfilerInformation* information, const Object*) {
                // The hook sees other samples as well, so only this marker is counted.
                if (strcmp(information->name, "Object.CreateObject mutex lock") == 0)
                {
                    ++markerSamples;
                    // The sample opens before the blocking wait, so it is the signal for the other
                    // thread to let go. If it were opened after the lock was taken, both threads
                    // would wait for ever.
                    releaseLock = true;
                }
            },
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
        markerSamples = 0;
        releaseLock = false;
        ScopedHook waitMarker(gProfilerHooks, &hooks);

        LockObjectCreation();
        // The same thread may take the lock again, and this must not count as waiting; each lock
        // needs its own unlock.
        LockObjectCreation();
        UnlockObjectCreation();
        UnlockObjectCreation();
        CHECK_EQUAL(0, markerSamples.load());

        static std::atomic<bool> holding(false);
        holding = false;
        Thread holder;
        holder.Run(
            [](void*) -> void* {
                LockObjectCreation();
                holding = true;
                while (!releaseLock)
                    Thread::Sleep(0.0005);
                UnlockObjectCreation();
                return nullptr;
            },
            nullptr);
        // Goes on only once the other thread really holds the lock; otherwise the attempt below
        // could succeed at once and leave no sample.
        while (!holding)
            Thread::Sleep(0.0005);
        LockObjectCreation();
        UnlockObjectCreation();
        // The thread has to finish before its Thread object goes out of scope.
        holder.WaitForExit();
        CHECK_EQUAL(1, markerSamples.load());
    }

    // Several classes, ended by -1: an object deriving from more than one of
    // them is listed once.
    TEST_FIXTURE(TestFixtureBase, FindObjectsOfTypes_ListsEachObjectOfAnyClassOnce)
    {
        Object* plain = NewTestObject<EditorExtension>(true);
        Object* named = NewTestObject<NamedObject>(true);
        // Expected counts for the two objects: a plain one is not a NamedObject, so it is missing
        // when only that class is asked for. The last case names the same class twice and must
        // still list the object once.
        struct Case
        {
            std::vector<ClassIDType> classes;
            int plainCount;
            int namedCount;
        } const cases[] = {{{ClassIDType(EditorExtension::kClassID), ClassIDType(NamedObject::kClassID)}, 1, 1},
                           {{ClassIDType(NamedObject::kClassID)}, 0, 1},
                           {{ClassIDType(NamedObject::kClassID), ClassIDType(NamedObject::kClassID)}, 0, 1}};
        for (const Case& c : cases)
        {
            dynamic_array<Object*> found(kMemTempAlloc);
            // The number of arguments is fixed when the call is compiled, so one and two classes
            // need separate calls.
            if (c.classes.size() == 1)
                Object::FindObjectsOfTypes(found, c.classes[0], -1);
            else
                Object::FindObjectsOfTypes(found, c.classes[0], c.classes[1], -1);
            // Counts just this test's own objects, so whatever else is in the table does not
            // matter.
            CHECK_EQUAL(c.plainCount, int(std::count(found.begin(), found.end(), plain)));
            CHECK_EQUAL(c.namedCount, int(std::count(found.begin(), found.end(), named)));
        }
    }
}
