/*
 * Exercises the occlusion module through its public calls, with tomes written on the spot instead
 * of baked scene data. The fixture installs a module of its own, builds tomes from object, cluster
 * and gate counts, and puts the previous module back at the end. The tests then follow the culling
 * path: loading a tome, switching portals, running portal queries as jobs, merging their lists,
 * and culling lights, shadow casters, boxes and spheres. Results are mostly compared as
 * space-separated text, so a failure shows the whole list and its order. A last test covers the
 * install and clean-up callbacks without the fixture.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/Occlusion/Query.h"
#include "Platform/Occlusion/Tome.h"
#include "Platform/Occlusion/testing/TomeWriter.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Modules/StaticModules.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Umbra/UmbraCullingRecords.h"
#include "Runtime/Umbra/UmbraModule.h"
#include <string>
#include <vector>

namespace
{
    // Each test talks to a module of its own and loads its tomes through it.
    struct UmbraFixture
    {
        // The installed module is read in the initializer list, before the body replaces it; the
        // other way round, saved would point at this fixture's own module and the destructor would
        // leave a dangling pointer installed.
        UmbraFixture() : saved(GetIUmbra()) { SetIUmbra(&module); }
        ~UmbraFixture()
        {
            // The tomes go first, while their module is still installed; the module member itself
            // is destroyed only after this body ends.
            for (const Umbra::Tome* tome : tomes)
                module.CleanupUmbraTomeData(tome);
            SetIUmbra(saved);
        }

        // Object user IDs equal object indices here, so tests can compare either with plain
        // numbers. The gates argument holds user IDs, one per gate, and its length is the gate
        // count. A tome that fails to load is returned as null and not recorded, so the tests that
        // go on using it rely on the load working.
        const Umbra::Tome* NewTome(int objects, int clusters, std::vector<int32_t> gates = {})
        {
            Umbra::TomeContents contents;
            for (int i = 0; i < objects; ++i)
                contents.objectUserIDs.push_back(i);
            contents.gateUserIDs = gates;
            contents.clusterCount = uint32_t(clusters);
            const std::vector<uint8_t> bytes = Umbra::WriteTome(contents);
            const Umbra::Tome* tome = module.LoadUmbraTome(bytes.data(), bytes.size());
            if (tome != nullptr)
                tomes.push_back(tome);
            return tome;
        }

        // Replaces what the list held: the size drops to 0 before the indices are appended, so a
        // list that a query has already filled can be reused.
        static void Fill(Umbra::IndexList& list, const std::vector<int>& indices)
        {
            list.setSize(0);
            for (int index : indices)
                list.pushBack(index);
        }

        static std::vector<int> Contents(const Umbra::IndexList& list)
        {
            return std::vector<int>(list.getPtr(), list.getPtr() + list.getSize());
        }

        UmbraModule module;
        IUmbra* saved;
        std::vector<const Umbra::Tome*> tomes;
    };

    std::string Text(const std::vector<int>& values)
    {
        // Only the first value goes without a leading space, so {4, 1, 7} becomes "4 1 7" and an
        // empty vector gives an empty text.
        std::string text;
        for (int value : values)
            text += (text.empty() ? "" : " ") + std::to_string(value);
        return text;
    }

    std::string Text(const int* values, int count) { return Text(std::vector<int>(values, values + count)); }
}

SUITE(UmbraModuleTests)
{
    TEST_FIXTURE(UmbraFixture, LoadUmbraTome_NullOrEmptyIsSilent_ForeignBytesAreRefusedWithWhy_KitBytesLoad)
    {
        const uint8_t foreign[32] = {1, 2, 3, 4};
        // Null data is turned down whatever the size says, and size 0 whatever the pointer says.
        // No message is expected for these three calls, which is why the expectation is registered
        // only after them.
        CHECK(module.LoadUmbraTome(nullptr, 0) == nullptr);
        CHECK(module.LoadUmbraTome(nullptr, 32) == nullptr);
        CHECK(module.LoadUmbraTome(foreign, 0) == nullptr);

        // Must come before the load that logs. The 32 in the text is the size of the foreign
        // array, so changing that array's length means changing the message as well.
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "The scene's baked occlusion culling data (32 bytes) is in a format "
                                        "this player cannot read; it is not used, and renderers are culled "
                                        "by the camera's view alone.");
        CHECK(module.LoadUmbraTome(foreign, sizeof(foreign)) == nullptr);

        const Umbra::Tome* tome = NewTome(3, 2, {3});
        CHECK(tome != nullptr);
        if (tome == nullptr)
            return;
        // Three object IDs and one gate ID at four bytes each account for the 16 bytes past the
        // header; the two clusters add nothing to the size.
        CHECK_EQUAL(size_t(Umbra::Tome::kHeaderSize + 4 * 4), module.GetTomeSize(tome));
        CHECK_EQUAL(3, module.GetUmbraObjectCount(tome));
        CHECK_EQUAL(2, module.GetObjectUserID(tome, 2));
        module.CleanupUmbraTomeData(nullptr);
    }

    TEST_FIXTURE(UmbraFixture, SetOcclusionPortalEnabled_SetsOneGate_RefusesIndicesFromTheGateCountOn)
    {
        const Umbra::Tome* tome = NewTome(2, 1, {2, 3, 4});
        // One bit per gate, all three open. Closing gate 1 clears bit 1, taking binary 111 to 101,
        // which is 0x5, and opening it again restores 0x7 without touching its neighbours.
        uint32_t states = 0x7u;
        module.SetOcclusionPortalEnabled(tome, &states, 1, false);
        CHECK_EQUAL(0x5u, states);
        module.SetOcclusionPortalEnabled(tome, &states, 1, true);
        CHECK_EQUAL(0x7u, states);

        // Portals are addressed by position, not by user ID: 3 is the user ID of the second gate,
        // yet as an index it is refused because three gates give only 0 to 2.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid portal index");
        module.SetOcclusionPortalEnabled(tome, &states, 3, false);
        CHECK_EQUAL(0x7u, states);
        // No tome: nothing, not even a message.
        module.SetOcclusionPortalEnabled(nullptr, &states, 7, false);
        CHECK_EQUAL(0x7u, states);
    }

    TEST_FIXTURE(UmbraFixture, Merge_KeepsTheFirstListThenAppendsNewIndicesInJobOrder_SkippingIndicesOutsideTheList)
    {
        const Umbra::Tome* tome = NewTome(10, 6);
        CullingOutput output;
        int staticVisible[10];
        output.visible[kStaticRenderers] = IndexList{staticVisible, 0, 10};
        // The first visibility writes into staticVisible, the array behind the output's static
        // list, so whatever is merged into it is already in place for the renderer list. The other
        // two get arrays of their own.
        Umbra::Visibility* visibilities[3] = {module.AllocateVisibility(tome, staticVisible, kMemTempAlloc),
                                              module.AllocateVisibility(tome, nullptr, kMemTempJobAlloc),
                                              module.AllocateVisibility(tome, nullptr, kMemTempJobAlloc)};
        // Capacities come from the tome, 10 objects and 6 clusters, which is the most a list
        // without duplicates can hold.
        CHECK_EQUAL(10, visibilities[1]->getOutputObjects()->getCapacity());
        CHECK_EQUAL(6, visibilities[1]->getOutputClusters()->getCapacity());
        CHECK_EQUAL(0, visibilities[1]->getOutputObjects()->getSize());

        // Traced through the merge, list 0 stays as 4 1 7. List 1 adds 2 and 9: 1 and 4 are
        // already there, and 10 and -3 lie outside 0 to 9. List 2 adds 0 and 3, since 9 and 2 came
        // from list 1.
        Fill(*visibilities[0]->getOutputObjects(), {4, 1, 7});
        // Damaged kit results: an index past the list and a negative one.
        Fill(*visibilities[1]->getOutputObjects(), {1, 2, 10, 4, -3, 9});
        Fill(*visibilities[2]->getOutputObjects(), {9, 0, 2, 3});
        // Clusters follow the same rule against their own count of 6: after the 5, list 1 adds 0
        // but not 5 or 6, and list 2 adds only 1.
        Fill(*visibilities[0]->getOutputClusters(), {5});
        Fill(*visibilities[1]->getOutputClusters(), {0, 5, 6});
        Fill(*visibilities[2]->getOutputClusters(), {0, 1});

        module.RemoveDuplicatesFromMultipleIndexLists(output, tome, visibilities, 3);
        // The merged size must be in two places, the output's static list and the first
        // visibility's object list; checking both catches a merge that updates only one.
        CHECK_EQUAL("4 1 7 2 9 0 3", Text(staticVisible, output.visible[kStaticRenderers].size));
        CHECK_EQUAL(7, visibilities[0]->getOutputObjects()->getSize());
        CHECK_EQUAL("5 0 1", Text(Contents(*visibilities[0]->getOutputClusters())));

        // False because the indices are the stack array above; true here would free memory that
        // was never allocated. The other two own their arrays and are freed with the label they
        // were allocated with.
        module.FreeVisibility(visibilities[0], false, kMemTempAlloc);
        module.FreeVisibility(visibilities[1], true, kMemTempJobAlloc);
        module.FreeVisibility(visibilities[2], true, kMemTempJobAlloc);
        module.FreeVisibility(nullptr, true, kMemTempJobAlloc);
    }

    TEST_FIXTURE(UmbraFixture, SixPortalJobs_MergeIntoEveryStaticObjectOnce)
    {
        // 23 objects do not divide evenly among 6 jobs, so a split that dropped the remainder
        // would merge to fewer than 23.
        const Umbra::Tome* tome = NewTome(23, 4);
        CullingOutput output;
        int staticVisible[23];
        output.visible[kStaticRenderers] = IndexList{staticVisible, 0, 23};
        SceneCullingParameters parameters;
        parameters.umbraTome = tome;
        parameters.cullingOutput = &output;
        Umbra::Visibility* visibilities[6];
        for (int job = 0; job < 6; ++job)
        {
            visibilities[job] = module.AllocateVisibility(tome, job == 0 ? staticVisible : nullptr,
                                                          job == 0 ? kMemTempAlloc : kMemTempJobAlloc);
            // The query returns false in this setup but still fills the visibility, as the merged
            // count shows. The last two arguments are the job's number and the number of jobs.
            CHECK(!module.QueryPortalVisibility(visibilities[job], parameters, 0, job, 6));
        }
        module.RemoveDuplicatesFromMultipleIndexLists(output, tome, visibilities, 6);
        CHECK_EQUAL(23, output.visible[kStaticRenderers].size);
        // Index i must sit at position i, so the jobs' results have to join up in ascending order
        // with no gap, not merely add up to 23.
        for (int i = 0; i < output.visible[kStaticRenderers].size; ++i)
            CHECK_EQUAL(i, staticVisible[i]);
        CHECK_EQUAL(4, visibilities[0]->getOutputClusters()->getSize());
        module.FreeVisibility(visibilities[0], false, kMemTempAlloc);
        for (int job = 1; job < 6; ++job)
            module.FreeVisibility(visibilities[job], true, kMemTempJobAlloc);
    }

    TEST(CameraTransform_PassesOnlyThePlanesPastTheFrustumAsUserClipPlanes)
    {
        struct Case
        {
            int planeCount;
            int userPlanes;
        };
        // The user plane count is the plane count minus six, never below zero: 5 planes give 0,
        // not -1, and 10 give 4.
        const Case cases[] = {{6, 0}, {5, 0}, {7, 1}, {8, 2}, {10, 4}};
        for (const Case& c : cases)
        {
            CullingParameters parameters;
            // Each plane carries its own index as its distance, so the first user plane must read
            // 6, then 7 and so on. A copy that began at plane 0 would have the right count but
            // fail on these values.
            for (int i = 0; i < kMaxCullingPlanes; ++i)
                parameters.cullingPlanes[i] = Plane(0.0F, 1.0F, 0.0F, float(i));
            parameters.cullingPlaneCount = c.planeCount;
            // One marked matrix element is enough to show that the matrix arrives with its element
            // order unchanged; a transposed copy would put the 5 elsewhere.
            parameters.worldToClipMatrix.m_Data[12] = 5.0F;
            parameters.position = Vector3f(1.0F, 2.0F, 3.0F);
            Umbra::CameraTransform camera;
            ExtractUmbraCameraTransformFromCullingParameters(parameters, camera);
            CHECK_EQUAL(c.userPlanes, camera.getUserClipPlaneCount());
            for (int i = 0; i < camera.getUserClipPlaneCount(); ++i)
                CHECK_EQUAL(float(kFrustumPlaneCount + i), camera.getUserClipPlane(i).v[3]);
            CHECK_EQUAL(5.0F, camera.getWorldToClip().m[12]);
            CHECK_EQUAL(3.0F, camera.getPosition().v[2]);
            CHECK_EQUAL(int(Umbra::CameraTransform::DEPTHRANGE_ZERO_TO_ONE), int(camera.getDepthRange()));
        }
    }

    TEST_FIXTURE(UmbraFixture, LocalLights_KeptShadowedLightsComeFirst_ThenTheUnshadowed_EachInOrder)
    {
        const Umbra::Tome* tome = NewTome(4, 2);
        CullingOutput output;
        int staticVisible[4];
        output.visible[kStaticRenderers] = IndexList{staticVisible, 0, 4};
        output.umbraVisibility = module.AllocateVisibility(tome, staticVisible, kMemTempAlloc);
        SceneCullingParameters parameters;
        parameters.umbraTome = tome;
        parameters.cullingOutput = &output;
        const Vector4f spheres[6] = {};
        // Lights 1, 3 and 4 cast shadows. Block 0 1 2 3 therefore becomes 1 3 0 2: shadowed lights
        // first, then the rest, each group in its old order. With occlusion off, block 2 1 stays
        // as it is even though light 1 casts shadows.
        const uint32_t shadows[6] = {0, 1, 0, 1, 1, 0};

        struct Case
        {
            bool useOcclusion;
            std::vector<int> block;
            const char* kept;
        };
        const Case cases[] = {
            {true, {0, 1, 2, 3}, "1 3 0 2"},
            {true, {5, 2, 0}, "5 2 0"}, // nobody casts shadows: the kit sees an empty list
            {true, {}, ""},
            {false, {2, 1}, "2 1"},
        };
        for (const Case& c : cases)
        {
            output.useOcclusion = c.useOcclusion;
            // The block's slice starts two entries into the list.
            int lights[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
            for (size_t i = 0; i < c.block.size(); ++i)
                lights[2 + i] = c.block[i];
            // The size counts the two leading entries as well as the block, matching a range that
            // starts at 2.
            IndexList visible{lights, 2 + int(c.block.size()), 8};
            LocalLightCullJobData data;
            data.cullingParameters = &parameters;
            data.lightSpheres = spheres;
            data.lightCount = 6;
            data.shadowFlags = shadows;
            data.visibleLights = &visible;
            BlockRange range{2, unsigned(c.block.size()), 1};
            module.OcclusionCullLocalLights(data, range);
            // The length is read back from range.rangeSize after the call, so the range has to
            // describe the kept lights, not just the list.
            CHECK_EQUAL(c.kept, Text(lights + 2, int(range.rangeSize)));
            // The -1 in front of the slice must survive, since those entries belong to other
            // blocks of the same list.
            CHECK_EQUAL(-1, lights[0]);
        }
        module.FreeVisibility(output.umbraVisibility, false, kMemTempAlloc);
    }

    TEST_FIXTURE(UmbraFixture, ShadowCasters_DynamicBlocksKeepActiveBoxes_StaticBlocksTakeTheirShareOfTheTome)
    {
        const Umbra::Tome* tome = NewTome(9, 1);
        SceneCullingParameters parameters;
        parameters.umbraTome = tome;
        AABB boxes[12];
        parameters.renderers[kDynamicRenderers].bounds = boxes;
        parameters.renderers[kDynamicRenderers].count = 12;
        Umbra::ShadowCullerExt* culler = module.CreateShadowCuller();

        int out[12];
        IndexList list{out, 0, 12};
        ShadowCullingJobData data;
        data.cullingParameters = &parameters;
        data.shadowCuller = culler;
        data.outputIndices = &list;

        data.rendererListIndex = kDynamicRenderers;
        // The block starts at 4 and is 3 long, the second of three. Dynamic casters use the same
        // position for input and output, so boxes 4 to 6 land in slots 4 to 6.
        BlockRange dynamicBlock{4, 3, 3};
        CHECK_EQUAL(3, module.CullShadowCastersWithUmbraThreaded(data, dynamicBlock, 1));
        CHECK_EQUAL("4 5 6", Text(out + 4, 3));

        data.rendererListIndex = kStaticRenderers;
        // For static casters the objects come from the block number and the output slots from the
        // range. Nine objects in three blocks give three each, so block 2 covers objects 6 to 8,
        // while the results go to slots 3 to 5. Using a start that differs from 6 keeps the two
        // from being confused.
        BlockRange staticBlock{3, 3, 3};
        CHECK_EQUAL(3, module.CullShadowCastersWithUmbraThreaded(data, staticBlock, 2));
        CHECK_EQUAL("6 7 8", Text(out + 3, 3));
        module.DeleteShadowCuller(culler);
    }

    TEST_FIXTURE(UmbraFixture, DynamicObjectsAndSpheres_VisibleOnesStayAndGainTheMask_OtherBitsKept)
    {
        Umbra::OcclusionBuffer buffer;
        AABB boxes[4];
        // The indices are deliberately out of order: culling compacts the list in place and must
        // not sort it.
        int indices[3] = {3, 0, 2};
        IndexList list{indices, 3, 3};
        module.CullDynamicObjectsUmbra(boxes, &buffer, list);
        CHECK_EQUAL("3 0 2", Text(indices, list.size));

        const Vector4f spheres[4] = {};
        unsigned char flags[4] = {0x10, 0x00, 0x30, 0x01};
        // Only entries 1 and 2 are in range: 0x00 becomes 0x02, and 0x30 becomes 0x32 with its
        // older bits kept. Entries 0 and 3 lie just outside and must not change.
        module.CullBoundingSpheresUmbra(spheres, &buffer, 1, 3, flags, 0x02, true);
        CHECK_EQUAL(0x10, int(flags[0]));
        CHECK_EQUAL(0x02, int(flags[1]));
        CHECK_EQUAL(0x32, int(flags[2]));
        CHECK_EQUAL(0x01, int(flags[3]));
        // An empty range, so flag 3 does not gain 0x04.
        module.CullBoundingSpheresUmbra(spheres, &buffer, 3, 3, flags, 0x04, false);
        CHECK_EQUAL(0x01, int(flags[3]));
        CHECK(TestAABBVisibility(&buffer, Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    }

    TEST(ModuleCallbacks_InstallTheModule_AndCleanUpLeavesNone)
    {
        IUmbra* saved = GetIUmbra();
        // Cleared first so that the check after initialization can only pass because of the
        // callback, not because a module was already installed.
        SetIUmbra(nullptr);
        InitializeModule_Umbra();
        CHECK(dynamic_cast<UmbraModule*>(GetIUmbra()) != nullptr);
        CleanupModule_Umbra();
        CHECK(GetIUmbra() == nullptr);
        SetIUmbra(saved);
    }
}
