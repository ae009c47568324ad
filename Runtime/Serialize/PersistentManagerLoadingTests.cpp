/*
 * Tests the way of an object from a serialized file through the activation queue into the table of
 * live objects. The tests write small files through the fixture, load them directly or on a
 * separate loading thread, and check the queue before and after integration. Helpers record
 * progress callbacks and the requests made to the script runtime, and a read hook tries to load an
 * object in the middle of another read. Several tests rely on a batch load only filling the queue:
 * objects become live when a later call integrates them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include "Runtime/PreloadManager/PreloadManagerCancel.h"
#include "Runtime/PreloadManager/TimeSliceAwakeFromLoadQueue.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManagerTestFixture.h"
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Threads/Thread.h"
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace
{
    // File index 0 means the file that holds the reference, so Reference(0, 3) names object 3 of
    // the same file and Reference(0, 0) is null.
    LocalSerializedObjectIdentifier Reference(int fileIndex, int64_t localID)
    {
        LocalSerializedObjectIdentifier reference;
        reference.localSerializedFileIndex = fileIndex;
        reference.localIdentifierInFile = localID;
        return reference;
    }

    struct ProgressRecord
    {
        std::vector<float> values;
        std::vector<int> instanceIDs;
        // Points at the float that the LoadProgress under test writes to. It has to be set before
        // the load, as the callback reads through it.
        float* progress;
    };

    void RecordProgress(Object& object, void* userData)
    {
        ProgressRecord& record = *static_cast<ProgressRecord*>(userData);
        // Copies the value at the moment of the callback, which shows how far progress had come
        // when this object was reported.
        record.values.push_back(*record.progress);
        record.instanceIDs.push_back(object.GetInstanceID());
    }

    // Runs one batch load on a thread of its own, as the preload manager's
    // loading thread does, and waits for it.
    class LoadingThread
    {
    public:
        template<class Body>
        static void Run(Body body)
        {
            Thread thread;
            thread.SetName("Loading");
            // The thread gets the address of a local variable, which is only valid because this
            // function waits for the thread to end before it returns.
            thread.Run(&Entry<Body>, &body);
            thread.WaitForExit(false);
        }

    private:
        // One instance for each type of body, so the untyped pointer can be cast back to exactly
        // what Run passed in.
        template<class Body>
        static void* Entry(void* body)
        {
            (*static_cast<Body*>(body))();
            return nullptr;
        }
    };

    // Records what the script runtime is asked before a behaviour is read.
    class RecordingScriptingSeam : public ScriptingObjectSeam
    {
    public:
        // Installs itself for its own lifetime and puts the former seam back at the end, so it has
        // to be created before the load it is meant to observe.
        RecordingScriptingSeam() : m_Previous(GetScriptingObjectSeam()) { SetScriptingObjectSeam(this); }
        ~RecordingScriptingSeam() override { SetScriptingObjectSeam(m_Previous); }

        void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr, void*) override {}
        void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr, int) override {}
        // No managed runtime is present, so handles are 0 and have no target.
        ScriptingGCHandle NewStrongHandle(ScriptingObjectPtr) override { return 0; }
        ScriptingGCHandle NewWeakHandle(ScriptingObjectPtr) override { return 0; }
        ScriptingObjectPtr GetHandleTarget(ScriptingGCHandle) override { return nullptr; }
        void FreeHandle(ScriptingGCHandle) override {}
        void RebuildMonoInstance(Object& behaviour, int scriptInstanceID, Object* script) override
        {
            // Keeps the requests in the order they arrive, and the test compares them by position.
            rebuilt.push_back(Rebuild{behaviour.GetInstanceID(), scriptInstanceID, script});
        }

        struct Rebuild
        {
            int behaviour;
            int scriptInstanceID;
            Object* script;
        };
        std::vector<Rebuild> rebuilt;

    private:
        ScriptingObjectSeam* m_Previous;
    };

    // The read hook receives nothing but the asset, so the ID to load and the result travel
    // through globals.
    int gRecursiveTarget = 0;
    // Starts as a value that is neither null nor a real object. A null found later therefore
    // proves that the hook ran and was refused.
    Object* gRecursiveResult = reinterpret_cast<Object*>(1);
    void DereferenceWhileReading(LoadTestAsset& asset)
    {
        // Only the asset with value 1 tries to load; reading any other asset passes through
        // without effect.
        if (asset.m_Value == 1)
            gRecursiveResult = GetPersistentManager().ReadObject(gRecursiveTarget);
    }
}

SUITE(PersistentManagerLoadingTests)
{
    TEST_FIXTURE(PersistentManagerFixture, LoadObjectsThreaded_StepsProgressForSkippedIDsAndReadsOnlyNewOnes)
    {
        WriteFile("a.assets", AssetFile({1, 2, 3, 4}));
        const int live = manager.GetInstanceIDFromPathAndFileID("a.assets", 1);
        const int fresh = manager.GetInstanceIDFromPathAndFileID("a.assets", 2);
        // Integrates the object, so the batches below meet an ID that is already live.
        CHECK(manager.ReadObject(live) != nullptr);

        struct Case
        {
            std::vector<int> ids;
            std::vector<float> seenByCallbacks;
        };
        const int b = manager.GetInstanceIDFromPathAndFileID("a.assets", 3);
        const int c = manager.GetInstanceIDFromPathAndFileID("a.assets", 4);
        // Three items share 0.9, which is 0.3 for each. In the first case the live ID and the 0
        // are counted silently and the callback for the third item sees 0.9. In the second case
        // the callbacks see 0.3 and 0.9, as the live ID in between takes the step to 0.6.
        const Case cases[] = {
            {{live, 0, fresh}, {0.9f}},
            {{b, live, c}, {0.3f, 0.9f}},
        };
        for (const Case& testCase : cases)
        {
            float value = -1.0f;
            ProgressRecord record{{}, {}, &value};
            LoadProgress progress;
            progress.progress = &value;
            progress.maxProgress = 0.9f;
            progress.totalItems = 3.0f;
            progress.AddCallback(&RecordProgress, &record);
            std::vector<int> ids = testCase.ids;
            manager.LoadObjectsThreaded(ids.data(), int(ids.size()), progress);

            CHECK_CLOSE(0.9f, value, 1e-6f);
            CHECK_EQUAL(testCase.seenByCallbacks.size(), record.values.size());
            // Bounded by both sizes, so that a wrong number of callbacks fails the check above
            // without reading past the end here.
            for (size_t i = 0; i < record.values.size() && i < testCase.seenByCallbacks.size(); ++i)
                CHECK_CLOSE(testCase.seenByCallbacks[i], record.values[i], 1e-6f);
            CHECK(std::find(record.instanceIDs.begin(), record.instanceIDs.end(), live) == record.instanceIDs.end());
        }
        // The batch has read the object but not integrated it, so it is in the queue and not yet
        // live.
        CHECK(manager.GetPartiallyLoadedObject(fresh) != nullptr);
        CHECK(Live(fresh) == nullptr);
    }

    TEST_FIXTURE(PersistentManagerFixture, LoadObjectsThreaded_WithNoItemsCountedWritesOne)
    {
        WriteFile("a.assets", AssetFile({1}));
        int ids[] = {manager.GetInstanceIDFromPathAndFileID("a.assets", 1), 0};
        float value = -1.0f;
        LoadProgress progress;
        progress.progress = &value;
        progress.maxProgress = 0.5f;
        // totalItems keeps its default here. The written value is then 1 instead of a share of
        // maxProgress, and no item is counted.
        manager.LoadObjectsThreaded(ids, 2, progress);
        CHECK_EQUAL(1.0f, value);
        CHECK_EQUAL(0.0f, progress.processedItems);
    }

    TEST_FIXTURE(PersistentManagerFixture, LoadObjectsThreaded_ReadsImmediateReferencesAsPlaceholdersBeforeTheBatchEnds)
    {
        SerializedFileBuilder builder;
        // Object 1 refers plainly to 3 and immediately to 2, and object 2 refers immediately back
        // to 1. Only object 1 is requested below.
        AddAsset(builder, 1, 10, Reference(0, 3), Reference(0, 2));
        AddAsset(builder, 2, 20, Reference(0, 0), Reference(0, 1));
        AddAsset(builder, 3, 30);
        WriteFile("a.assets", builder);
        int ids[] = {manager.GetInstanceIDFromPathAndFileID("a.assets", 1)};

        LoadProgress progress;
        ProgressRecord record{{}, {}, nullptr};
        float value = 0.0f;
        record.progress = &value;
        progress.progress = &value;
        progress.AddCallback(&RecordProgress, &record);
        manager.LoadObjectsThreaded(ids, 1, progress);

        const int two = manager.GetInstanceIDFromPathAndFileID("a.assets", 2);
        const int three = manager.GetInstanceIDFromPathAndFileID("a.assets", 3);
        LoadTestAsset* first = static_cast<LoadTestAsset*>(manager.GetPartiallyLoadedObject(ids[0]));
        LoadTestAsset* second = static_cast<LoadTestAsset*>(manager.GetPartiallyLoadedObject(two));
        CHECK(first != nullptr && second != nullptr);
        CHECK(!manager.HasPreallocatedObjects());
        // Object 2 was read as a placeholder, without a progress, so only object 1 is reported.
        CHECK_EQUAL(1u, record.instanceIDs.size());
        if (first == nullptr || second == nullptr)
            return;
        CHECK_EQUAL(20, second->m_Value);
        // Both directions of the circle hold the queued objects themselves, so neither object was
        // produced twice.
        CHECK(first->m_Immediate.GetTarget() == second);
        CHECK(second->m_Immediate.GetTarget() == first);
        // A plain reference only names its target.
        CHECK_EQUAL(three, first->m_Reference.GetInstanceID());
        CHECK(manager.GetFromActivationQueue(three) == nullptr);
    }

    TEST_FIXTURE(PersistentManagerFixture, ReadObject_IntegratesWhatTheLoadingThreadCompletedOnce)
    {
        WriteFile("a.assets", AssetFile({1, 2}));
        int ids[] = {manager.GetInstanceIDFromPathAndFileID("a.assets", 1), manager.GetInstanceIDFromPathAndFileID("a.assets", 2)};
        LoadingThread::Run([&]() {
            LoadProgress progress;
            manager.LoadObjectsThreaded(ids, 2, progress);
        });

        LoadTestAsset* queued = static_cast<LoadTestAsset*>(manager.GetPartiallyLoadedObject(ids[0]));
        CHECK(queued != nullptr);
        if (queued == nullptr)
            return;
        // The threaded awake ran on the loading thread, while the main thread's awake has to wait
        // for integration.
        CHECK(queued->threadedAwakeThread != CurrentThread::GetID());
        CHECK_EQUAL(0, queued->awakeCount);

        TimeSliceAwakeFromLoadQueue timeSliced;
        manager.ExtractTimeSliceAwakeFromLoadQueue(timeSliced);
        // Taking the IDs leaves the entries queued, which is what allows ReadObject to get ahead
        // of the time-sliced queue below.
        CHECK_EQUAL(2u, timeSliced.Size());

        // The same address shows that the queued object was integrated and not read anew.
        CHECK(manager.ReadObject(ids[0]) == queued);
        CHECK(Live(ids[0]) == queued);
        CHECK_EQUAL(1, queued->awakeCount);
        CHECK_EQUAL(int(kAwakeLoadedFromFileOnThread), queued->lastAwakeMode);

        // The integrator drops the ID that was integrated meanwhile.
        CHECK_EQUAL(2, timeSliced.IntegrateSome(10));
        CHECK_EQUAL(1, queued->awakeCount);
        CHECK(Live(ids[1]) != nullptr);
        CHECK_EQUAL(1, Live(ids[1])->awakeCount);
        CHECK(!manager.HasThreadedObjectsToIntegrate());
    }

    TEST_FIXTURE(PersistentManagerFixture, TimeSlicedIntegration_StopsWhileTheIntegrationMutexIsBusy)
    {
        WriteFile("a.assets", AssetFile({1}));
        int ids[] = {manager.GetInstanceIDFromPathAndFileID("a.assets", 1)};
        LoadProgress progress;
        manager.LoadObjectsThreaded(ids, 1, progress);
        TimeSliceAwakeFromLoadQueue timeSliced;
        manager.ExtractTimeSliceAwakeFromLoadQueue(timeSliced);

        // Another thread holds the mutex until the main thread has tried.
        std::atomic<bool> held(false);
        std::atomic<bool> release(false);
        // Both flags travel through the single data pointer, because the thread function is a
        // lambda without captures.
        std::pair<std::atomic<bool>*, std::atomic<bool>*> flags(&held, &release);
        Thread holder;
        holder.Run(
            [](void* data) -> void* {
                auto* flags = static_cast<std::pair<std::atomic<bool>*, std::atomic<bool>*>*>(data);
                GetPersistentManager().GetIntegrationMutex().Lock();
                flags->first->store(true);
                while (!flags->second->load())
                    Thread::Sleep(0.001);
                GetPersistentManager().GetIntegrationMutex().Unlock();
                return nullptr;
            },
            &flags);
        // Without this wait the main thread could try before the other thread has the mutex, and
        // the test would prove nothing.
        while (!held.load())
            Thread::Sleep(0.001);
        // The holder lets go only after release is set below, so a call that waited for the mutex
        // would hang here. It has to give up and report 0 objects.
        const bool busy = timeSliced.IntegrateSome(10) == 0;
        release.store(true);
        // The thread uses the flags on this stack frame, so it must have ended before the test
        // returns.
        holder.WaitForExit(false);
        CHECK(busy);
        // The failed attempt must not lose the ID: the same queue integrates it once the mutex is
        // free.
        CHECK_EQUAL(1u, timeSliced.Size());
        CHECK_EQUAL(1, timeSliced.IntegrateTimeSliced(1000));
        CHECK(Live(ids[0]) != nullptr);
    }

    TEST_FIXTURE(PersistentManagerFixture, ReadObject_WhileAnObjectIsBeingReadIsRefused)
    {
        WriteFile("a.assets", AssetFile({1, 2}));
        const int one = manager.GetInstanceIDFromPathAndFileID("a.assets", 1);
        gRecursiveTarget = manager.GetInstanceIDFromPathAndFileID("a.assets", 2);
        gRecursiveResult = reinterpret_cast<Object*>(1);
        // Makes the read of object 1 call ReadObject for object 2 from within.
        LoadTestAsset::s_OnRead = &DereferenceWhileReading;

        // This is the beginning of the logged message, which goes on with advice about
        // constructors.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Recursive Serialization is not supported. You can't dereference a PPtr while "
                                                       "loading.");
        // Only the inner load is refused. The outer read carries on and returns its object.
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(manager.ReadObject(one));
        CHECK(asset != nullptr);
        CHECK(gRecursiveResult == nullptr);
        // The refusal comes before anything is queued for the target, so it is neither live nor
        // waiting.
        CHECK(Live(gRecursiveTarget) == nullptr);
        CHECK(!manager.HasThreadedObjectsToIntegrate());
    }

    TEST_FIXTURE(PersistentManagerFixture, LoadFileCompletelyThreaded_AsSceneNumbersObjectsByTheBlockAndForgetsThem)
    {
        WriteFile("level0", AssetFile({1, 2, 5}));
        // Gives the remapper a known starting point, so that the IDs of the block can be written
        // out below.
        manager.GetRemapper().SetHighestInstanceID(10000);
        int64_t fileIDs[] = {1, 2, 5};
        int instanceIDs[3] = {};
        LoadProgress progress;
        LoadingThread::Run([&]() { CHECK_EQUAL(0, manager.LoadFileCompletelyThreaded("level0", fileIDs, instanceIDs, 3, true, progress)); });

        // The IDs follow the local IDs in steps of two: 10002 + 2 * 1 = 10004, 10002 + 2 * 2 =
        // 10006 and 10002 + 2 * 5 = 10012. The numbers for the absent objects 3 and 4 stay unused.
        CHECK_EQUAL(10004, instanceIDs[0]);
        CHECK_EQUAL(10006, instanceIDs[1]);
        CHECK_EQUAL(10012, instanceIDs[2]);
        CHECK_EQUAL(10012, manager.GetRemapper().GetHighestInstanceID());
        for (int instanceID : instanceIDs)
        {
            SerializedObjectIdentifier identifier;
            // The block is forgotten at the end of the load, so the IDs no longer lead back to the
            // file although the objects still carry them.
            CHECK(!manager.InstanceIDToSerializedObjectIdentifier(instanceID, identifier));
            Object* object = manager.GetPartiallyLoadedObject(instanceID);
            CHECK(object != nullptr && !object->IsPersistent());
        }

        AwakeFromLoadQueue sceneQueue(kMemTempAlloc);
        // The three IDs are the whole content of the queue, so extracting them by list leaves it
        // empty.
        manager.ExtractAwakeFromLoadQueue(instanceIDs, 3, sceneQueue);
        CHECK(!manager.HasThreadedObjectsToIntegrate());
        sceneQueue.RegisterObjectInstanceIDs();
        sceneQueue.PersistentManagerAwakeFromLoad();
        CHECK_EQUAL(5, Live(10012)->m_Value);
    }

    TEST_FIXTURE(PersistentManagerFixture, LoadFileCompletelyThreaded_AsSceneWithAHugePathIDDoesNotWrap)
    {
        // Twice this number does not fit into a 32-bit instance ID, so numbering by local ID as in
        // the test above would overflow.
        const int64_t huge = int64_t(1) << 40;
        WriteFile("level0", AssetFile({1, huge}));
        // Serves as the base for the expected IDs and as an ordinary mapping that must survive the
        // clearing of the scene's IDs.
        const int before = manager.GetInstanceIDFromPathAndFileID("other.assets", 1);
        int64_t fileIDs[] = {1, huge};
        int instanceIDs[2] = {};
        LoadProgress progress;
        LoadingThread::Run([&]() { CHECK_EQUAL(0, manager.LoadFileCompletelyThreaded("level0", fileIDs, instanceIDs, 2, true, progress)); });

        // The IDs are handed out one after another, two apart, whatever the local IDs are.
        CHECK_EQUAL(before + 2, instanceIDs[0]);
        CHECK_EQUAL(before + 4, instanceIDs[1]);
        CHECK(manager.GetRemapper().GetHighestInstanceID() < 100);
        CHECK(!manager.GetRemapper().HasPreallocatedIDs());
        SerializedObjectIdentifier identifier;
        CHECK(!manager.InstanceIDToSerializedObjectIdentifier(instanceIDs[1], identifier));
        CHECK(manager.InstanceIDToSerializedObjectIdentifier(before, identifier));

        manager.IntegrateAllThreadedObjects();
        // The low 32 bits of 1 << 40 are zero, so the value compared here is 0.
        CHECK(Live(instanceIDs[1]) != nullptr && Live(instanceIDs[1])->m_Value == int(huge));
        CHECK(!Live(instanceIDs[1])->IsPersistent());
    }

    TEST_FIXTURE(PersistentManagerFixture, LoadFileCompletelyThreaded_AfterTheCancelReadsNothing)
    {
        WriteFile("a.assets", AssetFile({1, 2}));
        // Sets the abort flag before the load begins, so the read loop ends before its first
        // object.
        CancelAndStopPreloadManager();
        LoadProgress progress;
        CHECK_EQUAL(0, manager.LoadFileCompletelyThreaded("a.assets", nullptr, nullptr, -1, false, progress));
        CHECK(!manager.HasThreadedObjectsToIntegrate());
        // The two objects were added to the total when the file was listed, ahead of the loop, so
        // the total is 2 with nothing processed.
        CHECK_EQUAL(2.0f, progress.totalItems);
        CHECK_EQUAL(0.0f, progress.processedItems);
        CHECK(manager.IsAbortingLoading());
    }

    TEST_FIXTURE(PersistentManagerFixture, LoadFileCompletely_IntegratesAndAwakesEveryObject)
    {
        WriteFile("a.assets", AssetFile({1, 2, 3}));
        // A file that cannot be opened gives 1, and the manager can still load the next one.
        CHECK_EQUAL(1, manager.LoadFileCompletely("missing.assets"));
        CHECK_EQUAL(0, manager.LoadFileCompletely("a.assets"));
        for (int64_t localID = 1; localID <= 3; ++localID)
        {
            LoadTestAsset* asset = Live(manager.GetInstanceIDFromPathAndFileID("a.assets", localID));
            CHECK(asset != nullptr && asset->IsPersistent() && asset->m_Value == int(localID));
            // One awake for each stage: the threaded one after reading and the main one during
            // integration.
            CHECK(asset != nullptr && asset->awakeCount == 1 && asset->threadedAwakeCount == 1);
        }
        CHECK(!manager.HasThreadedObjectsToIntegrate());
    }

    TEST_FIXTURE(PersistentManagerFixture, ExtractAwakeFromLoadQueue_SkipsIDsThatWereNeverQueued)
    {
        WriteFile("a.assets", AssetFile({1, 2}));
        int ids[] = {manager.GetInstanceIDFromPathAndFileID("a.assets", 1), manager.GetInstanceIDFromPathAndFileID("a.assets", 2)};
        LoadProgress progress;
        manager.LoadObjectsThreaded(ids, 2, progress);

        // The second ID has no queue entry and must be passed over without disturbing the first.
        const int listed[] = {ids[0], 999998};
        AwakeFromLoadQueue queue(kMemTempAlloc);
        manager.ExtractAwakeFromLoadQueue(listed, 2, queue);
        CHECK(manager.GetFromActivationQueue(ids[0]) == nullptr);
        // The object that was not listed stays in the queue for a later integration.
        CHECK(manager.GetFromActivationQueue(ids[1]) != nullptr);
        queue.RegisterObjectInstanceIDs();
        queue.PersistentManagerAwakeFromLoad();
        CHECK(Live(ids[0]) != nullptr);
    }

    TEST_FIXTURE(PersistentManagerFixture, ProduceObject_ThatTheRegistryCannotMakeIsReportedAndSkipped)
    {
        SerializedFileBuilder builder = AssetFile({1});
        builder.AddObject(2, 9, nullptr, 0);
        WriteFile("a.assets", builder);
        // The object that cannot be produced comes first, so the check on the other one shows that
        // the batch went on after the failure.
        int ids[] = {manager.GetInstanceIDFromPathAndFileID("a.assets", 2), manager.GetInstanceIDFromPathAndFileID("a.assets", 1)};
        ExpectLogMessageTriggeredByTest(LogType_Error, "Could not produce class with ID 9.");
        LoadProgress progress;
        manager.LoadObjectsThreaded(ids, 2, progress);
        CHECK(manager.GetFromActivationQueue(ids[0]) == nullptr);
        CHECK(manager.GetFromActivationQueue(ids[1]) != nullptr);
    }

    TEST_FIXTURE(PersistentManagerFixture, ProduceObject_GivesABehaviourItsScriptBeforeItIsRead)
    {
        // MonoScript 1, then behaviours with their script in this file and
        // in an external whose object is missing.
        SerializedFileBuilder builder;
        // A script asset with every field empty: name, execution order,
        // properties hash, class, namespace and assembly names, editor flag.
        const std::uint8_t emptyScript[37] = {};
        builder.AddObject(1, 115, emptyScript, sizeof(emptyScript));
        // No owner (a null link) and enabled, the flag padded to four bytes;
        // the stored script reference null and the name empty.
        std::uint8_t behaviour[32] = {};
        // The null link takes 12 bytes, 4 for the file index and 8 for the local ID, so the
        // enabled flag is at offset 12.
        behaviour[12] = 1;
        // The index selects from the script types added below: 0 is object 1 of this file, and 1
        // is object 7 of the first external.
        builder.AddObject(2, 114, behaviour, sizeof(behaviour)).scriptTypeIndex = 0;
        builder.AddObject(3, 114, behaviour, sizeof(behaviour)).scriptTypeIndex = 1;
        builder.AddScriptType(0, 1);
        builder.AddScriptType(1, 7);
        builder.AddExternal("scripts.assets");
        WriteFile("a.assets", builder);

        RecordingScriptingSeam scripting;
        LoadProgress progress;
        CHECK_EQUAL(0, manager.LoadFileCompletelyThreaded("a.assets", nullptr, nullptr, -1, false, progress));
        const int script = manager.GetInstanceIDFromPathAndFileID("a.assets", 1);
        // Two requests for three objects: the script asset itself needs no managed instance.
        CHECK_EQUAL(2u, scripting.rebuilt.size());
        if (scripting.rebuilt.size() != 2)
            return;
        CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("a.assets", 2), scripting.rebuilt[0].behaviour);
        CHECK_EQUAL(script, scripting.rebuilt[0].scriptInstanceID);
        // The script was read just before and is not integrated yet, so it can only have been
        // found in the activation queue.
        CHECK(scripting.rebuilt[0].script == manager.GetFromActivationQueue(script));
        // The ID is passed on although its object cannot be found, and the script pointer beside
        // it is null.
        CHECK_EQUAL(manager.GetInstanceIDFromPathAndFileID("scripts.assets", 7), scripting.rebuilt[1].scriptInstanceID);
        CHECK(scripting.rebuilt[1].script == nullptr);
    }

    TEST_FIXTURE(PersistentManagerFixture, ReloadFromDisk_ReadsTheStoredDataIntoTheLiveObject)
    {
        WriteFile("a.assets", AssetFile({4}));
        LoadTestAsset* asset = static_cast<LoadTestAsset*>(manager.ReadObject(manager.GetInstanceIDFromPathAndFileID("a.assets", 4)));
        CHECK(asset != nullptr);
        if (asset == nullptr)
            return;
        // Changes the live object only, so getting 4 back shows that the value came from the file.
        asset->m_Value = 99;
        CHECK(manager.ReloadFromDisk(*asset));
        CHECK_EQUAL(4, asset->m_Value);
        // One awake from ReadObject and one from the reload.
        CHECK_EQUAL(2, asset->awakeCount);

        // This object was created in memory and has no stored identifier, so the reload logs an
        // error and returns false.
        LoadTestAsset* runtime = NewTestObject<LoadTestAsset>(false);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Trying to reload asset from disk that is not stored on disk");
        CHECK(!manager.ReloadFromDisk(*runtime));
    }
}
