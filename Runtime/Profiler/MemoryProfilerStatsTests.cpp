#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Profiler/MemoryProfilerStats.h"
#include "Runtime/Profiler/NorvoProfiler.h"
#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerFrameData.h"
#include "Runtime/Profiler/ProfilerStats.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <thread>
#include <vector>

namespace
{
    // An object that reports the class ID the test needs.
    template<int kClassIDValue>
    class ClassStatsObject : public EditorExtension
    {
    public:
        ClassStatsObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
        ClassIDType GetClassIDVirtualInternal() const override { return ClassIDType(kClassIDValue); }
    };
    typedef ClassStatsObject<28> TextureStatsObject;
    typedef ClassStatsObject<1> GameObjectStatsObject;
    typedef ClassStatsObject<200> HighClassStatsObject;

    struct StatsFixture : TestFixtureBase
    {
        StatsFixture()
        {
            InitializeMemoryProfilerStats();
            stats = GetMemoryProfilerStats();
        }
        MemoryProfilerStats* stats;
    };

    ProfilerInformation gObjectSample("Tests.ObjectSample", kGroupOther);

    int32_t ClassCount(MemoryProfilerStats& stats, int classID)
    {
        std::vector<int32_t> counts = stats.GetClassCounts();
        return size_t(classID) < counts.size() ? counts[size_t(classID)] : 0;
    }
}

SUITE(MemoryProfilerStatsTests)
{
    TEST_FIXTURE(StatsFixture, TextureList_AppendsAtItsLength_RemovalMovesTheLastIntoTheGap)
    {
        REQUIRE CHECK(stats != nullptr);
        const size_t start = stats->GetList(MemoryProfilerStats::kTextureList).size();
        Object* textures[3];
        for (int i = 0; i < 3; ++i)
        {
            textures[i] = NewTestObject<TextureStatsObject>(false);
            REQUIRE CHECK(textures[i] != nullptr);
            CHECK_EQUAL(int(start) + i, textures[i]->GetProfilerStatsIndex());
        }
        const int32_t before = ClassCount(*stats, 28);

        DestroySingleObject(textures[0]);
        std::vector<Object*> list = stats->GetList(MemoryProfilerStats::kTextureList);
        REQUIRE CHECK_EQUAL(start + 2, list.size());
        CHECK(list[start] == textures[2]);
        CHECK_EQUAL(int(start), textures[2]->GetProfilerStatsIndex());
        CHECK(list[start + 1] == textures[1]);
        CHECK_EQUAL(before - 1, ClassCount(*stats, 28));

        DestroySingleObject(textures[1]);
        DestroySingleObject(textures[2]);
        CHECK_EQUAL(start, stats->GetList(MemoryProfilerStats::kTextureList).size());
    }

    TEST(ClassCounts_GrowToExactlyTheClassIDPlusOne_NewEntriesZero)
    {
        // A record of its own, so the array starts empty.
        MemoryProfilerStats stats;
        TestFixtureBase fixture;
        Object* low = fixture.NewTestObject<ClassStatsObject<29> >(true);
        REQUIRE CHECK(low != nullptr);
        stats.RegisterObject(low);
        CHECK_EQUAL(30u, stats.GetClassCounts().size());

        Object* high = fixture.NewTestObject<HighClassStatsObject>(true);
        REQUIRE CHECK(high != nullptr);
        stats.RegisterObject(high);
        std::vector<int32_t> counts = stats.GetClassCounts();
        REQUIRE CHECK_EQUAL(201u, counts.size());
        for (size_t id = 30; id < 200; ++id)
            CHECK_EQUAL(0, counts[id]);
        CHECK_EQUAL(1, counts[200]);
        CHECK_EQUAL(1, counts[29]);

        stats.UnregisterObject(high);
        stats.UnregisterObject(low);
        CHECK_EQUAL(0, stats.GetClassCounts()[200]);
        CHECK_EQUAL(0, stats.GetNonPersistentObjectCount());
    }

    TEST(PersistentAndSceneGameObjects_CountInTheirOwnCounters)
    {
        MemoryProfilerStats stats;
        TestFixtureBase fixture;
        Object* scene = fixture.NewTestObject<GameObjectStatsObject>(true);
        Object* asset = fixture.NewTestObject<GameObjectStatsObject>(true);
        REQUIRE CHECK(scene != nullptr && asset != nullptr);
        // Without the global record the persistence change is not counted twice.
        asset->SetIsPersistent(true);
        stats.RegisterObject(scene);
        stats.RegisterObject(asset);
        CHECK_EQUAL(1, stats.GetPersistentObjectCount());
        CHECK_EQUAL(1, stats.GetNonPersistentObjectCount());
        CHECK_EQUAL(1, stats.GetNonPersistentGameObjectCount());
        stats.UnregisterObject(asset);
        stats.UnregisterObject(scene);
        CHECK_EQUAL(0, stats.GetPersistentObjectCount());
        CHECK_EQUAL(0, stats.GetNonPersistentGameObjectCount());
        asset->SetIsPersistent(false);
    }

    TEST(PersistenceChange_CountsOnlyARealChangeOnTheMainThreadOfAnObjectInTheTable)
    {
        TestFixtureBase fixture;
        Object* object = fixture.NewTestObject<GameObjectStatsObject>(true);
        REQUIRE CHECK(object != nullptr);
        struct Case
        {
            bool was, is, otherThread;
            int instanceID;
            int persistentDelta, dynamicDelta;
        };
        const int id = object->GetInstanceID();
        const Case cases[] = {
            {true, true, false, id, 0, 0},
            {false, false, false, id, 0, 0},
            {true, false, false, id, -1, 1},
            {false, true, false, id, 1, -1},
            {true, false, true, id, 0, 0},
            {true, false, false, 987654321, 0, 0},
        };
        for (const Case& c : cases)
        {
            MemoryProfilerStats stats;
            if (c.otherThread)
                std::thread([&] { stats.ChangePersistancyflag(c.instanceID, c.was, c.is); }).join();
            else
                stats.ChangePersistancyflag(c.instanceID, c.was, c.is);
            CHECK_EQUAL(c.persistentDelta, stats.GetPersistentObjectCount());
            CHECK_EQUAL(c.dynamicDelta, stats.GetNonPersistentObjectCount());
            // Class 1: the game object count moves with the scene count.
            CHECK_EQUAL(c.dynamicDelta, stats.GetNonPersistentGameObjectCount());
        }
    }

    TEST_FIXTURE(StatsFixture, EnteringAnObjectTwice_CountsItOnce_DestroyingUncounts)
    {
        REQUIRE CHECK(stats != nullptr);
        const int32_t before = stats->GetNonPersistentObjectCount();
        Object* object = NewTestObject<EditorExtension>(false);
        REQUIRE CHECK(object != nullptr);
        CHECK(Object::RegisterInstanceID(object));
        CHECK_EQUAL(before + 1, stats->GetNonPersistentObjectCount());
        DestroySingleObject(object);
        CHECK_EQUAL(before, stats->GetNonPersistentObjectCount());
    }

    TEST_FIXTURE(StatsFixture, ObjectWords_CarryListLengthsAndCounters)
    {
        REQUIRE CHECK(stats != nullptr);
        TextureStatsObject* texture = NewTestObject<TextureStatsObject>(true);
        REQUIRE CHECK(texture != nullptr);
        MemoryStats collected;
        stats->CollectObjectStats(collected);
        CHECK_EQUAL(uint32_t(stats->GetList(MemoryProfilerStats::kTextureList).size()), collected.counts[0]);
        CHECK(collected.counts[1] >= texture->GetRuntimeMemorySize());
        CHECK_EQUAL(uint32_t(stats->GetNonPersistentObjectCount()), collected.counts[11]);
        CHECK(collected.counts[13] >= 1u);
        CHECK(collected.classCount == stats->GetClassCounts());
    }

    TEST_FIXTURE(TestFixtureBase, SamplesOpenedWithAnObject_CarryItsInstanceID)
    {
        Object* object = NewTestObject<EditorExtension>(true);
        REQUIRE CHECK(object != nullptr);
        NorvoProfiler& profiler = NorvoProfiler::Get();
        profiler.ResetForTests();
        profiler.SetEnabled(true);
        NorvoProfiler::StartNewFrame(kModePlaying);
        profiler_begin_object(&gObjectSample, object);
        profiler_end();
        profiler_begin_object(&gObjectSample, nullptr);
        profiler_end();
        NorvoProfiler::RecordPreviousFrame(kModePlaying);
        const ProfilerFrameData* frame = profiler.GetCurrentFrame();
        REQUIRE CHECK(frame != nullptr && !frame->m_Threads.empty());
        const std::vector<ProfilerData::InstanceID>& ids = frame->m_Threads[0].m_InstanceIDs;
        REQUIRE CHECK_EQUAL(1u, ids.size());
        CHECK_EQUAL(object->GetInstanceID(), ids[0].instanceID);
        profiler.ResetForTests();
    }
}
