#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/RecordingPersistentObjectSeam.h"
#include "Runtime/BaseClasses/ScriptingObjectSeam.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <map>
#include <string>
#include <vector>

namespace
{
    struct Event
    {
        char pass; // 'C' consistency, 'A' awake
        int instanceID;
        int mode;
    };

    std::vector<Event>& Events()
    {
        static std::vector<Event> events;
        return events;
    }

    std::vector<int> AwakenedIDs()
    {
        std::vector<int> ids;
        for (const Event& event : Events())
        {
            if (event.pass == 'A')
                ids.push_back(event.instanceID);
        }
        return ids;
    }

    // Dispatched by the queue as the class it claims; records its passes and
    // may destroy another object when it wakes.
    template<ClassIDType kID>
    class Recorder : public EditorExtension
    {
    public:
        Recorder(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
        ClassIDType GetClassIDVirtualInternal() const override { return kID; }
        void CheckConsistency() override { Events().push_back(Event{'C', GetInstanceID(), 0}); }
        void AwakeFromLoad(AwakeFromLoadMode mode) override
        {
            Events().push_back(Event{'A', GetInstanceID(), int(mode)});
            if (Object* victim = Object::IDToPointer(destroyOnAwake))
                DestroySingleObject(victim);
        }
        int destroyOnAwake = 0;
    };

    // Script facts for behaviours: each behaviour's script, each script's order.
    class FakeScripts : public ScriptingObjectSeam
    {
    public:
        FakeScripts() : m_Previous(GetScriptingObjectSeam()) { SetScriptingObjectSeam(this); }
        ~FakeScripts() override { SetScriptingObjectSeam(m_Previous); }

        void SetCachedPtrOnScriptingWrapper(ScriptingObjectPtr, void*) override {}
        void SetInstanceIDOnScriptingWrapper(ScriptingObjectPtr, int) override {}
        ScriptingGCHandle NewStrongHandle(ScriptingObjectPtr) override { return 0; }
        ScriptingGCHandle NewWeakHandle(ScriptingObjectPtr) override { return 0; }
        ScriptingObjectPtr GetHandleTarget(ScriptingGCHandle) override { return nullptr; }
        void FreeHandle(ScriptingGCHandle) override {}
        int GetBehaviourScriptInstanceID(const Object& behaviour) override { return scriptOf[behaviour.GetInstanceID()]; }
        int GetScriptExecutionOrder(const Object& script) override { return orderOf[script.GetInstanceID()]; }

        std::map<int, int> scriptOf;
        std::map<int, int> orderOf;

    private:
        ScriptingObjectSeam* m_Previous;
    };

    struct AwakeQueueFixture : TestFixtureBase
    {
        AwakeQueueFixture() : queue(kMemTempAlloc) {}
        ~AwakeQueueFixture()
        {
            for (Object* object : owned)
                DestroySingleObject(object);
            Events().clear();
        }

        template<ClassIDType kID>
        Recorder<kID>* Make()
        {
            Recorder<kID>* object = NewTestObject<Recorder<kID> >(true);
            Events().clear();
            return object;
        }

        // A recorder under a chosen instance ID, as loading makes objects.
        // Main-thread ones are entered into the table and destroyed at the end.
        template<ClassIDType kID>
        Object* MakeLoaded(int instanceID, ObjectCreationMode mode = kObjectCreationMainThread)
        {
            Object::RTTI* rtti = Object::ClassIDToRTTI(kID);
            Object::FactoryFunction* factory = rtti->factory;
            rtti->factory = &ProduceObjectOfClass<Recorder<kID> >;
            Object* object = Object::Produce(kID, instanceID, kMemBaseObject, mode);
            rtti->factory = factory;
            if (mode == kObjectCreationMainThread)
                owned.push_back(object);
            return object;
        }

        Object* MakeBehaviour(int instanceID) { return MakeLoaded<114>(instanceID); }

        AwakeFromLoadQueue queue;
        std::vector<Object*> owned;
    };
}

SUITE(AwakeFromLoadQueueTests)
{
    TEST_FIXTURE(AwakeQueueFixture, AwakeFromLoad_GoesByClassGroupsWhateverTheOrderAdded)
    {
        // Game manager, terrain data, texture, canvas, rect transform, rigid
        // body, 2D collider, game object, transform, animator.
        std::vector<Object*> inAwakeOrder = {Make<5>(),  Make<156>(), Make<28>(), Make<223>(), Make<224>(),
                                             Make<54>(), Make<61>(),  Make<1>(),  Make<4>(),   Make<95>()};
        const int addOrders[][10] = {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {5, 0, 8, 3, 6, 1, 9, 7, 4, 2}};
        for (const auto& addOrder : addOrders)
        {
            AwakeFromLoadQueue each(kMemTempAlloc);
            for (int index : addOrder)
                each.Add(*inAwakeOrder[size_t(index)]);
            Events().clear();
            each.AwakeFromLoad(kAwakeActivated, false);

            std::vector<int> expected;
            for (Object* object : inAwakeOrder)
                expected.push_back(object->GetInstanceID());
            // Game object and transform share a queue and keep the order added.
            size_t gameObjectAt = 0, transformAt = 0;
            for (size_t i = 0; i < 10; ++i)
            {
                if (addOrder[i] == 7)
                    gameObjectAt = i;
                if (addOrder[i] == 8)
                    transformAt = i;
            }
            if (transformAt < gameObjectAt)
                std::swap(expected[7], expected[8]);
            CHECK(expected == AwakenedIDs());
            CHECK_EQUAL(int(kAwakeActivated), Events().front().mode);
        }
    }

    TEST(DetermineQueueIndex_ExactClassesFirstThenDerivation)
    {
        const int cases[][2] = {
            {95, 8},  {114, 9}, {156, 1}, {50, 5},  {54, 5},  {53, 6}, {61, 6}, {60, 6}, {1, 7},   {223, 3},
            {224, 4}, {4, 7},   {33, 7},  {65, 7},  {20, 7},  {11, 0}, {5, 0},  {28, 2}, {130, 2}, {18, 2},
            {-1, 2},  {999, 2},
        };
        for (const auto& test : cases)
            CHECK_EQUAL(test[1], AwakeFromLoadQueue::DetermineQueueIndex(test[0]));
    }

    TEST_FIXTURE(AwakeQueueFixture, Behaviours_WakeByScriptOrderThenHigherInstanceIDFirst)
    {
        FakeScripts scripts;
        Object* lateScript = Make<115>();
        Object* earlyScript = Make<115>();
        scripts.orderOf[lateScript->GetInstanceID()] = 10;
        scripts.orderOf[earlyScript->GetInstanceID()] = -5;
        const int behaviours[][2] = {{2, lateScript->GetInstanceID()},
                                     {4, earlyScript->GetInstanceID()},
                                     {6, lateScript->GetInstanceID()},
                                     // Its script is gone: order 0.
                                     {8, 999998}};
        for (const auto& behaviour : behaviours)
        {
            scripts.scriptOf[behaviour[0]] = behaviour[1];
            queue.Add(*MakeBehaviour(behaviour[0]));
        }
        queue.AwakeFromLoad(kAwakeDefault, false);
        CHECK((std::vector<int>{4, 8, 6, 2}) == AwakenedIDs());

        CHECK(SortBehaviourByExecutionOrder(4, 2));
        CHECK(!SortBehaviourByExecutionOrder(6, 2));
        CHECK(SortBehaviourByExecutionOrderAndReverseInstanceID(6, 2));
        CHECK(!SortBehaviourByExecutionOrderAndReverseInstanceID(2, 6));
        // Not a behaviour, and no object: both order 0.
        CHECK(SortBehaviourByExecutionOrderAndReverseInstanceID(999996, lateScript->GetInstanceID()));
    }

    TEST_FIXTURE(AwakeQueueFixture, PersistentManagerAwake_SortsEachQueueByInstanceIDWithLoadedMode)
    {
        FakeScripts scripts;
        Object* script = Make<115>();
        scripts.orderOf[script->GetInstanceID()] = -100;
        for (int instanceID : {6, 2, 4})
        {
            scripts.scriptOf[instanceID] = instanceID == 6 ? script->GetInstanceID() : 0;
            queue.Add(*MakeBehaviour(instanceID));
        }
        Object* manager = Make<5>();
        queue.Add(*manager);
        queue.PersistentManagerAwakeFromLoad();
        CHECK((std::vector<int>{manager->GetInstanceID(), 2, 4, 6}) == AwakenedIDs());
        for (const Event& event : Events())
            CHECK_EQUAL(3, event.mode);
    }

    TEST_FIXTURE(AwakeQueueFixture, ItemsAreResolvedByInstanceID_GoneObjectsAreSkipped)
    {
        RecordingPersistentObjectSeam files;
        Recorder<1>* destroyer = Make<1>();
        // Both destroyed by the destroyer's awake: one for good, one whose
        // file can load it again.
        Recorder<33>* gone = NewTestObject<Recorder<33> >(false);
        Object* unloaded = MakeLoaded<33>(5008);
        owned.pop_back();
        Object* reloaded = MakeLoaded<33>(5008, kObjectCreationLoadingThread);
        files.Provide(5008, reloaded);
        destroyer->destroyOnAwake = gone->GetInstanceID();
        // Never entered: instance ID 0.
        Object* unregistered = Object::ClassIDToRTTI(28)->factory(kMemBaseObject, kObjectCreationLoadingThread);
        // Not in the table but in a file: loaded on demand.
        Object* inFile = MakeLoaded<28>(5002, kObjectCreationLoadingThread);
        files.Provide(5002, inFile);

        for (Object* object : std::vector<Object*>{destroyer, gone, unloaded, unregistered, inFile})
            queue.Add(*object);
        Events().clear();
        queue.AwakeFromLoad(kAwakeDefault, false);
        CHECK((std::vector<int>{5002, destroyer->GetInstanceID(), 5008}) == AwakenedIDs());

        // The unloaded object's awake reaches the copy its file gives now.
        DestroySingleObject(unloaded);
        Events().clear();
        queue.AwakeFromLoad(kAwakeDefault, false);
        CHECK((std::vector<int>{5002, destroyer->GetInstanceID(), 5008}) == AwakenedIDs());

        delete_object_internal_step2(unregistered);
        delete_object_internal_step2(inFile);
        delete_object_internal_step2(reloaded);
    }

    TEST_FIXTURE(AwakeQueueFixture, ConsistencyOfAQueueRunsAfterTheAwakesOfThePreviousOne)
    {
        Object* firstManager = Make<5>();
        Object* secondManager = Make<11>();
        Object* firstComponent = Make<33>();
        Object* secondComponent = Make<65>();
        for (Object* object : {secondComponent, firstManager, firstComponent, secondManager})
            queue.Add(*object);
        queue.AwakeFromLoad(kAwakeDefault, true);

        std::string passes;
        std::vector<int> ids;
        for (const Event& event : Events())
        {
            passes += event.pass;
            ids.push_back(event.instanceID);
        }
        CHECK_EQUAL("CCAACCAA", passes);
        const std::vector<int> expected = {firstManager->GetInstanceID(),    secondManager->GetInstanceID(),
                                           firstManager->GetInstanceID(),    secondManager->GetInstanceID(),
                                           secondComponent->GetInstanceID(), firstComponent->GetInstanceID(),
                                           secondComponent->GetInstanceID(), firstComponent->GetInstanceID()};
        CHECK(expected == ids);
    }

    TEST_FIXTURE(AwakeQueueFixture, Bookkeeping_ReserveAddTwiceIsInQueueExtractAndClear)
    {
        queue.Reserve(100);
        CHECK_EQUAL(0u, queue.GetItemArray(AwakeFromLoadQueue::kManagersQueue).capacity());
        for (int q = 1; q < AwakeFromLoadQueue::kMaxQueues; ++q)
            CHECK_EQUAL(100u, queue.GetItemArray(q).capacity());

        Object* component = Make<33>();
        Object* manager = Make<5>();
        Object* other = Make<33>();
        queue.Add(*component);
        queue.Add(*component);
        queue.Add(*manager);
        CHECK(queue.IsInQueue(*component));
        CHECK(!queue.IsInQueue(*other));

        dynamic_array<PPtr<Object> > objects(kMemTempAlloc);
        queue.ExtractAllObjects(objects);
        CHECK_EQUAL(3u, objects.size());
        if (objects.size() == 3)
        {
            CHECK_EQUAL(manager->GetInstanceID(), objects[0].GetInstanceID());
            CHECK_EQUAL(component->GetInstanceID(), objects[2].GetInstanceID());
        }

        queue.AwakeFromLoad(kAwakeDefault, false);
        CHECK_EQUAL(3u, AwakenedIDs().size());
        queue.Clear();
        CHECK_EQUAL(0u, queue.GetItemArray(AwakeFromLoadQueue::kGameObjectAndComponentQueue).capacity());
    }

    TEST_FIXTURE(AwakeQueueFixture, RegisterObjectInstanceIDs_EntersObjectsMadeOnTheLoadingThread)
    {
        Object* texture = Object::Produce(28, 5004, kMemBaseObject, kObjectCreationLoadingThread);
        Object* gameObject = Object::Produce(1, 5006, kMemBaseObject, kObjectCreationLoadingThread);
        CHECK(Object::IDToPointer(5004) == nullptr);
        queue.Add(*texture);
        queue.Add(*gameObject);
        queue.RegisterObjectInstanceIDs();
        CHECK(Object::IDToPointer(5004) == texture);
        CHECK(Object::IDToPointer(5006) == gameObject);
        owned.push_back(texture);
        owned.push_back(gameObject);
    }
}
