/*
 * Tests culling groups from their setters and the distance maths up to whole culls that report to
 * a managed recorder. The fixture builds groups over sphere arrays it owns, culls them against one
 * plane and reads back the recorded calls as text. Each batch appears as a count, a colon, then
 * index, previous state and current state for each changed sphere, closed by a bar. A state byte
 * holds the visible bit, 128, plus the distance band. Reading the calls also empties the recorder,
 * so a test sees just what happened since its last read.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Camera/Culling/CullingGroup.h"
#include "Runtime/Camera/Culling/CullingGroupManager.h"
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Jobs/JobSystemForTests.h"
#include "Runtime/Scripting/ScriptingTestRuntime.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestDataPaths.h"
#include <mono/jit/jit.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/object.h>
#include <cmath>
#include <functional>
#include <list>
#include <string>
#include <vector>

namespace
{
    const PPtr<Camera> kCamera(4242);
    const PPtr<Camera> kOtherCamera(4343);

    // Hook a test can set to run native code in the middle of event sending; it receives the index
    // of the recorded call.
    std::function<void(int)> gOnEvents;
    void OnEventsCall(int callIndex)
    {
        // Calling an empty std::function throws, and most tests leave the hook unset.
        if (gOnEvents)
            gOnEvents(callIndex);
    }

    struct Recorder
    {
        MonoMethod* takeCalls = nullptr;
        ScriptingMethodMono sendEvents = ScriptingMethodMono::Null;
    };

    // The recorder assembly, loaded once into the test runtime.
    const Recorder& LoadRecorder()
    {
        static Recorder recorder;
        // The method pointer doubles as the loaded mark, which is why it is assigned last below.
        if (recorder.takeCalls != nullptr)
            return recorder;
        const scriptingtest::TestRuntime& runtime = scriptingtest::StartTestRuntime();
        // Registered before any recorder method runs, because the runtime resolves the managed
        // OnEvents declaration through this entry.
        mono_add_internal_call("NorvoTests.CullingGroup::OnEvents", reinterpret_cast<const void*>(&OnEventsCall));
        MonoAssembly* assembly = mono_domain_assembly_open(runtime.domain, TestDataPaths::CullingGroupRecorderAssembly().c_str());
        MonoClass* klass = mono_class_from_name(mono_assembly_get_image(assembly), "NorvoTests", "CullingGroup");
        recorder.sendEvents = ScriptingMethodMono{mono_class_get_method_from_name(klass, "SendEvents", 3), false};
        recorder.takeCalls = mono_class_get_method_from_name(klass, "TakeCalls", 0);
        return recorder;
    }

    // Groups, each over a sphere array of its own, culled against one plane
    // (z >= 0 is in view) with events going to the recorder.
    struct CullingGroupFixture
    {
        // The recorder is loaded first, since the constructor body hands out the address of its
        // send method and calls its take method.
        CullingGroupFixture() : recorder(LoadRecorder())
        {
            SetCullingGroupSendEventsMethod(&recorder.sendEvents);
            // Points at a member of this same fixture, so the fixture must stay at one address.
            parameters.planes = &plane;
            parameters.planeCount = 1;
            // Throws away calls left over from an earlier test.
            TakeCalls();
        }
        ~CullingGroupFixture()
        {
            // The hook may capture locals of the finished test by reference, so it is dropped
            // before anything else can call it.
            gOnEvents = nullptr;
            // Entries nulled by Destroy are harmless to delete. The sphere arrays are members and
            // outlive this loop, so no group is left pointing at freed spheres.
            for (CullingGroup* group : groups)
                delete group;
            SetCullingGroupSendEventsMethod(nullptr);
        }

        CullingGroup* NewGroup(std::vector<Vector4f> spheres, PPtr<Camera> target = kCamera)
        {
            // The group reads this stored copy, not the argument. A test can therefore move a
            // sphere by editing sphereArrays in place, but must not resize the vector.
            sphereArrays.push_back(spheres);
            CullingGroup* group = new CullingGroup();
            group->SetTargetCamera(target);
            std::vector<Vector4f>& stored = sphereArrays.back();
            // An empty vector may return any pointer from data(), so null is passed explicitly.
            group->SetBoundingSpheres(stored.empty() ? nullptr : stored.data(), unsigned(stored.size()));
            groups.push_back(group);
            return group;
        }

        void Destroy(CullingGroup* group)
        {
            // Clears the fixture's own pointer first; otherwise its destructor would delete the
            // group a second time.
            for (CullingGroup*& owned : groups)
                if (owned == group)
                    owned = nullptr;
            delete group;
        }

        void Cull(PPtr<Camera> camera = kCamera) { GetCullingGroupManager().CullAndSendEvents(parameters, camera, JobFence()); }

        std::string TakeCalls()
        {
            MonoObject* exception = nullptr;
            MonoString* calls = reinterpret_cast<MonoString*>(mono_runtime_invoke(recorder.takeCalls, nullptr, nullptr, &exception));
            // The runtime allocates this buffer for the caller, so it is copied into the result
            // and then released with mono_free.
            char* utf8 = mono_string_to_utf8(calls);
            std::string result(utf8);
            mono_free(utf8);
            return result;
        }

        const Recorder& recorder;
        Plane plane = Plane(0, 0, 1, 0);
        CullingGroupCullParameters parameters;
        std::vector<CullingGroup*> groups;
        // Stable addresses: groups point into them.
        std::list<std::vector<Vector4f> > sphereArrays;
    };

    const int kVisible = CullingGroup::kVisibleBit;
}

namespace CullingGroupTestsDetail
{
    // The occlusion module while the test lives: its visibility buffer sees
    // the spheres left of x = 0 and hides the others.
    class LeftHalfVisible : public cullingtest::TestUmbra
    {
    public:
        void CullBoundingSpheresUmbra(const Vector4f* spheres, const Umbra::OcclusionBuffer* buffer,
                                      unsigned long begin, unsigned long end, unsigned char* flags,
                                      unsigned char visibleMask, bool clearHidden) override
        {
            // Without a buffer the flags stay as they were and nothing is counted.
            if (buffer == nullptr)
                return;
            // Atomic because culling jobs may call this from several threads at once.
            sphereTests.fetch_add(int(end - begin));
            for (unsigned long i = begin; i < end; ++i)
            {
                // Touches just the bits of the mask, so a distance band kept in the same byte
                // survives. A hidden sphere loses its bit only when the caller asks for clearing.
                if (spheres[i].x < 0)
                    flags[i] |= visibleMask;
                else if (clearHidden)
                    flags[i] &= static_cast<unsigned char>(~visibleMask);
            }
        }

        std::atomic<int> sphereTests{0};
    };
}

SUITE(CullingGroupTests)
{
    TEST(BoundingDistances_AcceptSortedListsOfAtMost127)
    {
        CullingGroup group;
        std::vector<float> many(128);
        for (size_t i = 0; i < many.size(); ++i)
            many[i] = float(i);
        group.SetBoundingDistances(many.data(), 127);
        CHECK_EQUAL(127u, group.GetSquaredBoundingDistances().size());
        // Index 126 is the last of 127 entries and held the distance 126. Each entry repeats its
        // squared threshold across a vector, so the w lane has it too.
        CHECK_EQUAL(126.0f * 126.0f, group.GetSquaredBoundingDistances()[126].w);

        ExpectLogMessageTriggeredByTest(LogType_Error, "CullingGroup only supports a maximum of 127 bounding distances.");
        group.SetBoundingDistances(many.data(), 128);
        // The refused call leaves the previous 127 distances in place.
        CHECK_EQUAL(127u, group.GetSquaredBoundingDistances().size());

        // Equal neighbours count as ascending; only a drop, such as 10 followed by 5, is refused.
        const float equal[] = {10, 10, 20};
        group.SetBoundingDistances(equal, 3);
        CHECK_EQUAL(3u, group.GetSquaredBoundingDistances().size());
        const float unsorted[] = {10, 5};
        ExpectLogMessageTriggeredByTest(LogType_Error, "CullingGroup bounding distances must be sorted in ascending order.");
        group.SetBoundingDistances(unsorted, 2);
        CHECK_EQUAL(3u, group.GetSquaredBoundingDistances().size());
        // Still 3, the type with distances set, because the unsorted list was rejected.
        CHECK_EQUAL(3, group.GetUpdateType());

        // A null array brings the group back to update type 1 even though the count says 5.
        group.SetBoundingDistances(nullptr, 5);
        CHECK_EQUAL(1, group.GetUpdateType());
    }

    TEST(SphereCountAndErase_RefuseIndicesOutsideTheArray)
    {
        CullingGroup group;
        Vector4f spheres[3] = {Vector4f(1, 0, 0, 0), Vector4f(2, 0, 0, 0), Vector4f(3, 0, 0, 0)};
        group.SetBoundingSpheres(spheres, 3);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Bounding sphere count must be less or equal to the bounding sphere array.");
        group.SetBoundingSphereCount(4);
        CHECK_EQUAL(3u, group.GetBoundingSphereCount());
        ExpectLogMessageTriggeredByTest(LogType_Error, "CullingGroup index is out of bounds");
        // With three spheres the last valid index is 2, so this logs the error and erases nothing.
        group.EraseSwapBack(3);
        group.EraseSwapBack(0);
        CHECK_EQUAL(2u, group.GetBoundingSphereCount());
        // Erasing slot 0 moved the last sphere into it. The change shows in the caller's array
        // because the group works on that memory directly.
        CHECK_EQUAL(3.0f, spheres[0].x);
    }

    TEST(DistanceIndices_CountThresholdsStrictlyBelowTheDistance)
    {
        const Vector4f squared[] = {Vector4f(100, 100, 100, 100), Vector4f(400, 400, 400, 400)};
        // Five spheres: one group of four and a remainder of one.
        const Vector4f spheres[] = {Vector4f(0, 0, 10, 0), Vector4f(0, 0, 25, 0), Vector4f(0, 0, 25, 20),
                                    Vector4f(0, 0, 5, 0), Vector4f(0, 0, NAN, 0)};
        // Filled with 0xFF so that a state the function failed to write would not match any
        // expected value.
        uint8_t states[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        CalculateDistanceIndices(spheres, 5, Vector3f(0, 0, 0), squared, 2, states);
        // Against thresholds 100 and 400: 10 squared is exactly 100 and not above it, giving 0;
        // 625 passes both, giving 2; 625 minus the squared radius 400 is 225, giving 1; 25 gives
        // 0. Comparisons with NaN are false, so the last sphere also gets 0.
        const int expected[] = {0, 2, 1, 0, 0};
        for (int i = 0; i < 5; ++i)
            CHECK_EQUAL(expected[i], int(states[i]));
    }

    TEST(SpheresPerJob_FitsSixteenJobsAboveSinglePrecision)
    {
        // 16777217, the first integer a float cannot hold; it would round to 16777216.
        const unsigned total = (1u << 24) + 1;
        const unsigned perJob = CullingGroupSpheresPerJob(total, 16);
        // 16777217 / 16 is 1048576.06, rounded up to 1048577. Sixteen jobs then cover 16777232
        // spheres, whereas the rounded-down size would leave one over.
        CHECK_EQUAL(1048577u, perJob);
        CHECK(perJob * 16 >= total);
        CHECK_EQUAL(1u, CullingGroupSpheresPerJob(1, 1));
    }

    TEST_FIXTURE(CullingGroupFixture, Cull_GivesBandsAndVisibilityOnlyForTheTargetCamera)
    {
        // 25 ahead beyond the last distance, exactly on 10, 5 behind the plane.
        CullingGroup* group = NewGroup({Vector4f(0, 0, 25, 0), Vector4f(0, 0, 10, 0), Vector4f(0, 0, -5, 0)});
        const float distances[] = {10, 20};
        group->SetBoundingDistances(distances, 2);
        Cull();
        // 25 lies beyond both 10 and 20, so the band is 2. That equals the number of distances,
        // and a sphere past the last one is not visible even inside the planes.
        CHECK_EQUAL(2, group->GetDistance(0));
        CHECK(!group->IsVisible(0));
        // The thresholds are strict, so a sphere exactly at 10 stays in band 0.
        CHECK_EQUAL(0, group->GetDistance(1));
        CHECK(group->IsVisible(1));
        CHECK(!group->IsVisible(2));
        // The visible batch comes first: sphere 1 went from 0 to 128. The second batch holds
        // sphere 0, which went from 0 to 2, a band change without visibility. Sphere 2 is hidden
        // in band 0, the state it started with, so it is not reported.
        CHECK_EQUAL("1:1,0,128;|1:0,0,2;|", TakeCalls());

        // With an infinite last distance the far sphere is visible in band 1.
        const float open[] = {10, INFINITY};
        group->SetBoundingDistances(open, 2);
        Cull();
        CHECK_EQUAL(1, group->GetDistance(0));
        CHECK(group->IsVisible(0));
        // Sphere 0 moves from 2 to 129, the visible bit 128 plus band 1. Sphere 1 keeps 128 and is
        // absent.
        CHECK_EQUAL("1:0,2,129;|0:|", TakeCalls());

        // Another camera's cull refreshes bands but sets no visible bit and reports nothing.
        Cull(kOtherCamera);
        // Counts visible spheres in any band; the null result array asks for the number alone.
        CHECK_EQUAL(0u, group->QueryIndices(true, 0, CullingGroup::kQueryIgnoreDistance, nullptr, 0, 0));
        CHECK_EQUAL("", TakeCalls());
    }

    // While occlusion is on and the camera has a visibility buffer, the
    // occlusion module may hide spheres inside the planes; one outside them
    // is never visible, whatever the module says of it.
    TEST_FIXTURE(CullingGroupFixture, Occlusion_HidesSpheresInsideThePlanes_NeverShowsOneOutside)
    {
        // In front of the plane but hidden; behind it but seen; in front and seen.
        CullingGroup* group = NewGroup({Vector4f(1, 0, 5, 1), Vector4f(-1, 0, -5, 1), Vector4f(-1, 0, 5, 1)});
        CullingGroupTestsDetail::LeftHalfVisible occlusion;
        int visibilityBuffer = 0;
        bool useOcclusion = true;
        // The flag is passed by address, so the assignments in the loop below reach the next cull
        // without setting the parameters again.
        parameters.useOcclusion = &useOcclusion;
        parameters.occlusionBuffer = &visibilityBuffer;
        Cull();
        CHECK(!group->IsVisible(0));
        CHECK(!group->IsVisible(1));
        CHECK(group->IsVisible(2));
        // Only the two inside the planes were asked about.
        CHECK_EQUAL(2, occlusion.sphereTests.load());

        // Occlusion off, or no buffer: the planes decide.
        for (int pass = 0; pass < 2; ++pass)
        {
            // Pass 0 has a buffer with the flag off, pass 1 the flag on with no buffer. Either one
            // missing must be enough to fall back to the planes.
            useOcclusion = pass != 0;
            parameters.occlusionBuffer = pass != 0 ? nullptr : &visibilityBuffer;
            Cull();
            CHECK(group->IsVisible(0));
            CHECK(!group->IsVisible(1));
            CHECK(group->IsVisible(2));
        }
        // Still the two tests of the first cull: neither pass tested a sphere against the buffer.
        CHECK_EQUAL(2, occlusion.sphereTests.load());
        TakeCalls();
    }

    TEST_FIXTURE(CullingGroupFixture, Events_TwoBatchesPerCullAlsoWithoutChanges)
    {
        CullingGroup* group = NewGroup({Vector4f(0, 0, 5, 1), Vector4f(0, 0, -5, 1), Vector4f(0, 0, 6, 1)});
        Cull();
        // Spheres 0 and 2 became visible. Sphere 1 stays at 0, so the second batch is empty but
        // still sent.
        CHECK_EQUAL("2:0,0,128;2,0,128;|0:|", TakeCalls());
        Cull();
        CHECK_EQUAL("0:|0:|", TakeCalls());
        // Swaps the roles of spheres 0 and 1 through the array the group points at.
        sphereArrays.front()[0] = Vector4f(0, 0, -5, 1);
        sphereArrays.front()[1] = Vector4f(0, 0, 5, 1);
        Cull();
        // One change in each batch: sphere 1 gained the visible bit and sphere 0 lost it.
        CHECK_EQUAL("1:1,0,128;|1:0,128,0;|", TakeCalls());
        CHECK(group->IsVisible(1));

        CullingGroup* untargeted = NewGroup({Vector4f(0, 0, 5, 1)}, PPtr<Camera>());
        Cull();
        // A single pair of empty batches comes from the first group; the group with a null target
        // camera adds none.
        CHECK_EQUAL("0:|0:|", TakeCalls());
        CHECK(!untargeted->IsVisible(0));
    }

    TEST_FIXTURE(CullingGroupFixture, QueryIndices_ExaminesOnlyTheResultCapacity)
    {
        std::vector<Vector4f> spheres(8, Vector4f(0, 0, 5, 1));
        // Hides 1 and 5, leaving 0, 2, 3, 4, 6 and 7 visible.
        spheres[1] = spheres[5] = Vector4f(0, 0, -5, 1);
        CullingGroup* group = NewGroup(spheres);
        Cull();
        TakeCalls();
        unsigned result[4] = {};
        // A capacity of 4 from index 0 examines spheres 0 to 3 and finds 0, 2 and 3. It does not
        // go on to fill the fourth slot.
        CHECK_EQUAL(3u, group->QueryIndices(true, 0, CullingGroup::kQueryNormal, result, 0, 4));
        CHECK_EQUAL(3u, result[2]);
        // With no result array the whole range is counted.
        CHECK_EQUAL(6u, group->QueryIndices(true, 0, CullingGroup::kQueryNormal, nullptr, 0, 0));
        // Starting at 4 examines 4 to 7 and finds 4, 6 and 7.
        CHECK_EQUAL(3u, group->QueryIndices(true, 0, CullingGroup::kQueryNormal, result, 4, 4));
        CHECK_EQUAL(7u, result[2]);
        CHECK_EQUAL(8u, group->QueryIndices(false, 0, CullingGroup::kQueryIgnoreVisibility, nullptr, 0, 0));
        // A start equal to the sphere count leaves nothing to examine.
        CHECK_EQUAL(0u, group->QueryIndices(true, 0, CullingGroup::kQueryNormal, result, 8, 4));
    }

    TEST_FIXTURE(CullingGroupFixture, Manager_DisablingMovesToTheEndAndRemovalSwapsTheLastIn)
    {
        CullingGroupManager& manager = GetCullingGroupManager();
        // Positions are taken relative to this count, so groups registered before the test do not
        // disturb it.
        const size_t base = manager.GetGroupCount();
        CullingGroup* a = NewGroup({});
        CullingGroup* b = NewGroup({});
        CullingGroup* c = NewGroup({});
        // From a, b, c the list becomes c, b, because the last group fills the gap.
        a->SetEnabled(false);
        CHECK_EQUAL(-1, a->GetManagerIndex());
        CHECK_EQUAL(c, manager.GetGroup(base));
        // Enabling appends, giving c, b, a rather than the old position.
        a->SetEnabled(true);
        CHECK_EQUAL(a, manager.GetGroup(base + 2));
        // Now a is last and moves into the slot c had, giving a, b.
        Destroy(c);
        CHECK_EQUAL(a, manager.GetGroup(base));
        CHECK_EQUAL(int(base), a->GetManagerIndex());
        CHECK_EQUAL(b, manager.GetGroup(base + 1));
        CHECK_EQUAL(base + 2, manager.GetGroupCount());
    }

    TEST_FIXTURE(CullingGroupFixture, Callbacks_MayDestroyGroupsWhileEventsAreSent)
    {
        CullingGroup* a = NewGroup({Vector4f(0, 0, 5, 1)});
        CullingGroup* b = NewGroup({Vector4f(0, 0, 5, 1)});
        NewGroup({Vector4f(0, 0, 5, 1)});
        // The first batch (a's visible spheres) destroys a and b: a gets no
        // second batch, b none, c both.
        gOnEvents = [&](int callIndex) {
            // Acts on the first batch alone; on a later one a and b would already be deleted.
            if (callIndex != 0)
                return;
            Destroy(a);
            Destroy(b);
        };
        Cull();
        // Three batches: the visible one of a, then both of the third group.
        CHECK_EQUAL("1:0,0,128;|1:0,0,128;|0:|", TakeCalls());
    }

    TEST_FIXTURE(CullingGroupFixture, Jobs_SplitManyGroupsAcrossWorkersWithTheSameResult)
    {
        // Starts three workers, so the cull below runs with real concurrency.
        JobSystemForTests jobs(3);
        std::vector<CullingGroup*> culled;
        const float distances[] = {10, 20, 30};
        for (int g = 0; g < 5; ++g)
        {
            // Sizes 300, 397, 494, 591 and 688, 2470 spheres in total, put the borders between
            // groups at uneven offsets in the combined range.
            std::vector<Vector4f> spheres(size_t(300 + 97 * g));
            for (size_t i = 0; i < spheres.size(); ++i)
                spheres[i] = Vector4f(0, 0, float(int(i % 40) - 5), 0);
            // Depths repeat from -5 to 34 with radius 0, which covers both sides of the plane, the
            // exact thresholds and the space past 30.
            CullingGroup* group = NewGroup(spheres);
            group->SetBoundingDistances(distances, 3);
            culled.push_back(group);
        }
        Cull();
        TakeCalls();
        for (CullingGroup* group : culled)
        {
            for (unsigned i = 0; i < group->GetBoundingSphereCount(); ++i)
            {
                const float z = float(int(i % 40) - 5);
                // Recomputes the band independently as the count of thresholds below the distance:
                // 25 gives 2, and 31 to 34 give 3.
                const int band = (std::fabs(z) > 10) + (std::fabs(z) > 20) + (std::fabs(z) > 30);
                CHECK_EQUAL(band, group->GetDistance(i));
                // A sphere on the plane at z = 0 counts as inside, while band 3 lies past the last
                // distance and hides the sphere.
                CHECK_EQUAL(z >= 0 && band < 3, group->IsVisible(i));
            }
        }
    }
}
