#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Allocator/ScopedLogCapture.h"
#include "Runtime/Profiler/MemoryProfiler.h"
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    // A block that is the root of its own owner, freed with the fixture.
    struct OwnedBlock
    {
        explicit OwnedBlock(const char* objectName, size_t size = 32)
            : block(NORVO_MALLOC(kMemDefault, size))
        {
            assign_allocation_root(block, size, kMemDefault, "Tests", objectName);
            owner = get_root_reference(block, kMemDefault);
        }
        ~OwnedBlock() { NORVO_FREE(kMemDefault, block); }

        void* block;
        AllocationRootReference* owner;
    };

    struct OwnerFixture
    {
        OwnerFixture() : profiler(*MemoryProfiler::s_MemoryProfiler), rootsBefore(profiler.GetRootCount()) {}

        MemoryProfiler& profiler;
        size_t rootsBefore;
    };

    struct Member
    {
        Member(size_t size)
            : regular(NORVO_MALLOC(kMemDefault, size))
            , temp(NORVO_MALLOC(kMemTempAlloc, 32))
            , rootDuringConstruction(get_current_allocation_root_reference_internal())
        {
        }
        ~Member()
        {
            NORVO_FREE(kMemDefault, regular);
            NORVO_FREE(kMemTempAlloc, temp);
        }

        void* regular;
        void* temp;
        AllocationRootReference* rootDuringConstruction;
    };

    // Builds a root object inside its own constructor, then allocates more.
    struct Outer
    {
        Outer()
            : before(NORVO_MALLOC(kMemDefault, 8))
            , inner(NORVO_NEW_AS_ROOT(Member, kMemBaseObject, "Objects", "Inner", 16))
            , after(NORVO_MALLOC(kMemDefault, 8))
        {
        }
        ~Outer()
        {
            NORVO_FREE(kMemDefault, before);
            NORVO_DELETE(inner, kMemBaseObject);
            NORVO_FREE(kMemDefault, after);
        }

        void* before;
        Member* inner;
        void* after;
    };
}

SUITE(MemoryProfilerOwnerTests)
{
    TEST(MemoryProfiler_ExistsOnceTheMainThreadIsInitialised)
    {
        CHECK(MemoryProfiler::s_MemoryProfiler != nullptr);
        MemoryProfiler* before = MemoryProfiler::s_MemoryProfiler;
        GetMemoryManager().ThreadInitialize(0);
        MemoryManager::StaticInitialize();
        CHECK(MemoryProfiler::s_MemoryProfiler == before);
    }

    TEST_FIXTURE(OwnerFixture, NewAsRoot_AttributesConstructorAllocationsToTheObject)
    {
        Member* object = NORVO_NEW_AS_ROOT(Member, kMemBaseObject, "Objects", "Member", 100);
        AllocationRootReference* owner = get_root_reference(object, kMemBaseObject);
        CHECK(owner != nullptr);
        CHECK_EQUAL(owner, object->rootDuringConstruction);
        CHECK_EQUAL(owner, get_root_reference(object->regular, kMemDefault));
        CHECK(get_root_reference(object->temp, kMemTempAlloc) == nullptr);
        CHECK(get_current_allocation_root_reference_internal() == nullptr);

        CHECK_EQUAL(2u, owner->GetReferenceCount());
        CHECK_EQUAL(sizeof(Member) + 100, owner->GetSize());
        CHECK_EQUAL("Objects", owner->GetAreaName());
        CHECK(owner->GetObjectName() == "Member");
        CHECK_EQUAL(rootsBefore + 1, profiler.GetRootCount());

        NORVO_DELETE(object, kMemBaseObject);
        CHECK_EQUAL(rootsBefore, profiler.GetRootCount());
    }

    TEST_FIXTURE(OwnerFixture, NewAsRoot_NestedRootsRestoreTheOuterOwner)
    {
        Outer* outer = NORVO_NEW_AS_ROOT(Outer, kMemBaseObject, "Objects", "Outer");
        AllocationRootReference* outerOwner = get_root_reference(outer, kMemBaseObject);
        AllocationRootReference* innerOwner = get_root_reference(outer->inner, kMemBaseObject);
        CHECK(outerOwner != nullptr && innerOwner != nullptr && outerOwner != innerOwner);
        CHECK_EQUAL(outerOwner, get_root_reference(outer->before, kMemDefault));
        CHECK_EQUAL(outerOwner, get_root_reference(outer->after, kMemDefault));
        CHECK_EQUAL(innerOwner, get_root_reference(outer->inner->regular, kMemDefault));
        // The inner object's block left the outer owner when it became a root.
        CHECK_EQUAL(3u, outerOwner->GetReferenceCount());
        CHECK_EQUAL(sizeof(Outer) + 16, outerOwner->GetSize());
        CHECK_EQUAL(rootsBefore + 2, profiler.GetRootCount());
        CHECK(get_current_allocation_root_reference_internal() == nullptr);

        NORVO_DELETE(outer, kMemBaseObject);
        CHECK_EQUAL(rootsBefore, profiler.GetRootCount());
    }

    TEST_FIXTURE(OwnerFixture, OwnerCounts_RiseAndFallAndTheLastReferenceDestroysTheOwner)
    {
        void* rootBlock = NORVO_MALLOC(kMemDefault, 32);
        assign_allocation_root(rootBlock, 32, kMemDefault, "Area", nullptr);
        AllocationRootReference* owner = get_root_reference(rootBlock, kMemDefault);
        CHECK(owner != nullptr);
        CHECK(owner->GetObjectName().empty());
        CHECK_EQUAL(rootsBefore + 1, profiler.GetRootCount());

        CHECK(push_allocation_root(rootBlock, nullptr, false));
        void* a = NORVO_MALLOC(kMemDefault, 100);
        void* b = NORVO_MALLOC(kMemAudio, 50);
        char* c = new char[10];
        pop_allocation_root();
        CHECK_EQUAL(owner, get_root_reference(c, kMemNewDelete));

        struct { const char* step; uint32_t references; size_t size; } expected[4] = {
            {"all attributed", 4, 32 + 100 + 50 + 10},
            {"freed under its label", 3, 32 + 50 + 10},
            {"freed without label", 2, 32 + 10},
            {"deleted", 1, 32},
        };
        for (int step = 0; step < 4; ++step)
        {
            CHECK_EQUAL(expected[step].references, owner->GetReferenceCount());
            CHECK_EQUAL(expected[step].size, owner->GetSize());
            if (step == 0)
                NORVO_FREE(kMemDefault, a);
            else if (step == 1)
                free_internal(b);
            else if (step == 2)
                delete[] c;
        }

        NORVO_FREE(kMemDefault, rootBlock);
        CHECK_EQUAL(rootsBefore, profiler.GetRootCount());
    }

    TEST_FIXTURE(OwnerFixture, TransferOwnership_MovesTheBlockBetweenOwners)
    {
        OwnedBlock first("First", 16);
        OwnedBlock second("Second", 16);
        void* block = NORVO_MALLOC(kMemDefault, 40);
        CHECK(get_root_reference(block, kMemDefault) == nullptr);

        transfer_ownership(block, kMemDefault, first.owner);
        CHECK_EQUAL(first.owner, get_root_reference(block, kMemDefault));
        CHECK_EQUAL(56u, first.owner->GetSize());

        transfer_ownership(block, kMemDefault, second.owner);
        CHECK_EQUAL(second.owner, get_root_reference(block, kMemDefault));
        CHECK_EQUAL(1u, first.owner->GetReferenceCount());
        CHECK_EQUAL(16u, first.owner->GetSize());
        CHECK_EQUAL(2u, second.owner->GetReferenceCount());
        CHECK_EQUAL(56u, second.owner->GetSize());

        // Moving a root's only block onto its own owner must not destroy it.
        set_root_reference(first.block, 16, kMemDefault, first.owner);
        CHECK_EQUAL(1u, first.owner->GetReferenceCount());
        CHECK_EQUAL(16u, first.owner->GetSize());

        transfer_ownership(block, kMemDefault, nullptr);
        CHECK(get_root_reference(block, kMemDefault) == nullptr);
        CHECK_EQUAL(1u, second.owner->GetReferenceCount());
        CHECK_EQUAL(16u, second.owner->GetSize());
        NORVO_FREE(kMemDefault, block);

        // Temporary memory has no owner word: nothing moves.
        void* temp = NORVO_MALLOC(kMemTempAlloc, 40);
        transfer_ownership(temp, kMemTempAlloc, first.owner);
        CHECK(get_root_reference(temp, kMemTempAlloc) == nullptr);
        CHECK_EQUAL(1u, first.owner->GetReferenceCount());
        NORVO_FREE(kMemTempAlloc, temp);
    }

    TEST_FIXTURE(OwnerFixture, Reallocate_KeepsTheOwnerOfItsOnlyBlock)
    {
        void* block = NORVO_MALLOC(kMemDefault, 32);
        assign_allocation_root(block, 32, kMemDefault, "Tests", "Grown");
        AllocationRootReference* owner = get_root_reference(block, kMemDefault);

        block = NORVO_REALLOC(kMemDefault, block, 4000);
        CHECK_EQUAL(rootsBefore + 1, profiler.GetRootCount());
        CHECK_EQUAL(owner, get_root_reference(block, kMemDefault));
        CHECK_EQUAL(1u, owner->GetReferenceCount());
        CHECK_EQUAL(4000u, owner->GetSize());

        NORVO_FREE(kMemDefault, block);
        CHECK_EQUAL(rootsBefore, profiler.GetRootCount());
    }

    TEST(TemporaryAndProfilerMemory_IsNeverAttributed)
    {
        OwnedBlock root("Root");
        const MemLabelId labels[] = {MakeMemLabel(kMemTempLabelsId), kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow,
                                     kMemMemoryProfiler};
        CHECK(push_allocation_root(root.block, nullptr, false));
        for (const MemLabelId& label : labels)
        {
            MemLabelId owned = {label.identifier, root.owner};
            void* implicit = NORVO_MALLOC(label, 64);
            void* explicitOwner = NORVO_MALLOC(owned, 64);
            CHECK(get_root_reference(implicit, label) == nullptr);
            CHECK(get_root_reference(explicitOwner, label) == nullptr);
            CHECK_EQUAL(1u, root.owner->GetReferenceCount());
            NORVO_FREE(label, implicit);
            NORVO_FREE(owned, explicitOwner);
        }
        pop_allocation_root();
    }

    TEST(SetCurrentMemoryOwner_TakesTheCurrentRootForOwnerlessRegularLabels)
    {
        OwnedBlock root("Root");
        OwnedBlock other("Other");
        const MemLabelId ownedByOther = {kMemStringId, other.owner};

        CHECK(push_allocation_root(root.block, nullptr, false));
        MemLabelId regular = SetCurrentMemoryOwner(kMemString);
        MemLabelId alreadyOwned = SetCurrentMemoryOwner(ownedByOther);
        MemLabelId temporary[kMemRegularLabelsId];
        for (int id = 0; id < kMemRegularLabelsId; ++id)
            temporary[id] = SetCurrentMemoryOwner(MakeMemLabel(id));
        pop_allocation_root();

        CHECK_EQUAL(root.owner, regular.rootReference);
        CHECK_EQUAL(kMemStringId, regular.identifier);
        CHECK_EQUAL(other.owner, alreadyOwned.rootReference);
        for (int id = 0; id < kMemRegularLabelsId; ++id)
        {
            CHECK_EQUAL(id, temporary[id].identifier);
            CHECK(temporary[id].rootReference == nullptr);
        }
        CHECK(SetCurrentMemoryOwner(kMemString).rootReference == nullptr);

        // Later allocations under the copied label still go to the owner.
        void* member = NORVO_MALLOC(regular, 10);
        CHECK_EQUAL(root.owner, get_root_reference(member, kMemString));
        CHECK_EQUAL(2u, root.owner->GetReferenceCount());
        NORVO_FREE(regular, member);
        CHECK_EQUAL(1u, root.owner->GetReferenceCount());
    }

    TEST(StlAllocator_KeepsTheRootCurrentAtItsConstruction)
    {
        OwnedBlock root("Container");
        CHECK(push_allocation_root(root.block, nullptr, false));
        std::vector<int, stl_allocator<int, kMemSTLId> > numbers;
        pop_allocation_root();

        numbers.assign(50, 7);
        CHECK_EQUAL(root.owner, get_root_reference(numbers.data(), kMemSTL));
        CHECK_EQUAL(32 + 50 * sizeof(int), root.owner->GetSize());
        numbers.clear();
        numbers.shrink_to_fit();
        CHECK_EQUAL(32u, root.owner->GetSize());
    }

    TEST(CreateMemLabel_ReadsTheOwnerOfAHeldBlock)
    {
        OwnedBlock root("Root");
        CHECK(push_allocation_root(root.block, nullptr, false));
        void* member = NORVO_MALLOC(kMemString, 10);
        pop_allocation_root();

        MemLabelId fromBlock = CreateMemLabel(kMemStringId, member);
        ProfilerAllocationHeader* header = GetMemoryManager().GetAllocator(kMemString)->GetProfilerHeader(member);
        MemLabelId fromHeader = CreateMemLabel(kMemStringId, header);
        CHECK_EQUAL(kMemStringId, fromBlock.identifier);
        CHECK_EQUAL(root.owner, fromBlock.rootReference);
        CHECK_EQUAL(root.owner, fromHeader.rootReference);
        CHECK(CreateMemLabel(kMemStringId, (void*)nullptr).rootReference == nullptr);
        CHECK(CreateMemLabel(kMemStringId, (ProfilerAllocationHeader*)nullptr).rootReference == nullptr);
        NORVO_FREE(kMemString, member);
    }

    TEST(PushAllocationRoot_PushesChangesOrForcedRoots)
    {
        OwnedBlock a("A");
        OwnedBlock b("B");
        BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemDefault);

        CHECK(!push_allocation_root(nullptr, nullptr, false));
        CHECK(push_allocation_root(a.block, nullptr, false));
        CHECK(!push_allocation_root(a.block, allocator, false));
        CHECK(push_allocation_root(a.block, allocator, true));
        CHECK(push_allocation_root(nullptr, nullptr, false));
        CHECK(get_current_allocation_root_reference_internal() == nullptr);
        pop_allocation_root();
        CHECK_EQUAL(a.owner, get_current_allocation_root_reference_internal());
        pop_allocation_root();
        pop_allocation_root();
        CHECK(get_current_allocation_root_reference_internal() == nullptr);

        // Deep nesting grows the stack past its first ten entries.
        const int kDepth = 40;
        for (int i = 0; i < kDepth; ++i)
        {
            CHECK(push_allocation_root(i % 3 ? a.block : b.block, nullptr, true));
            CHECK_EQUAL(i % 3 ? a.owner : b.owner, get_current_allocation_root_reference_internal());
        }
        for (int i = kDepth - 1; i >= 0; --i)
        {
            CHECK_EQUAL(i % 3 ? a.owner : b.owner, get_current_allocation_root_reference_internal());
            pop_allocation_root();
        }
        CHECK(get_current_allocation_root_reference_internal() == nullptr);
    }

    TEST(PopAllocationRoot_WithoutAPushIsReportedAndHarmless)
    {
        ScopedLogCapture log;
        pop_allocation_root();
        CHECK(!log.IsEmpty());
        CHECK(get_current_allocation_root_reference_internal() == nullptr);
    }

    TEST(RootStacks_BelongToTheirThread)
    {
        OwnedBlock mainRoot("Main");
        OwnedBlock workerRoot("Worker");
        CHECK(push_allocation_root(mainRoot.block, nullptr, false));

        AllocationRootReference* seenAtStart = mainRoot.owner;
        AllocationRootReference* seenAfterPush = nullptr;
        AllocationRootReference* seenAfterCleanup = mainRoot.owner;
        void* workerBlock = nullptr;
        std::thread worker([&] {
            seenAtStart = get_current_allocation_root_reference_internal();
            push_allocation_root(workerRoot.block, nullptr, false);
            seenAfterPush = get_current_allocation_root_reference_internal();
            workerBlock = NORVO_MALLOC(kMemDefault, 24);
            GetMemoryManager().ThreadCleanup();
            seenAfterCleanup = get_current_allocation_root_reference_internal();
        });
        worker.join();
        // Ends with a root stack but without the manager's cleanup.
        std::thread leaver([&] { push_allocation_root(workerRoot.block, nullptr, false); });
        leaver.join();

        CHECK(seenAtStart == nullptr);
        CHECK_EQUAL(workerRoot.owner, seenAfterPush);
        CHECK(seenAfterCleanup == nullptr);
        CHECK_EQUAL(workerRoot.owner, get_root_reference(workerBlock, kMemDefault));
        CHECK_EQUAL(mainRoot.owner, get_current_allocation_root_reference_internal());
        pop_allocation_root();
        NORVO_FREE(kMemDefault, workerBlock);
    }

    TEST_FIXTURE(OwnerFixture, MemoryToID_SumsSizesPerIdentifier)
    {
        const size_t id = 0x5EED0001;
        profiler.RegisterMemoryToID(id, 100);
        profiler.RegisterMemoryToID(id, 50);
        CHECK_EQUAL(150u, profiler.GetRelatedIDMemorySize(id));
        profiler.UnregisterMemoryToID(id, 50);
        CHECK_EQUAL(100u, profiler.GetRelatedIDMemorySize(id));
        profiler.UnregisterMemoryToID(id, 100);
        CHECK_EQUAL(0u, profiler.GetRelatedIDMemorySize(id));

        {
            ScopedLogCapture log;
            profiler.UnregisterMemoryToID(id, 1);
            CHECK_EQUAL(1, log.CountOf("Id not found in map"));
        }

        // Taking off more than was registered empties the entry, no wrap.
        profiler.RegisterMemoryToID(id, 10);
        profiler.UnregisterMemoryToID(id, 30);
        CHECK_EQUAL(0u, profiler.GetRelatedIDMemorySize(id));
        ScopedLogCapture log;
        profiler.UnregisterMemoryToID(id, 1);
        CHECK_EQUAL(1, log.CountOf("Id not found in map"));
    }

    TEST_FIXTURE(OwnerFixture, RelatedMemorySize_IsTheRootsSize_ZeroForUntrackedAndForeignPointers)
    {
        OwnedBlock root("Sized", 48);
        void* charged = NORVO_MALLOC(kMemDefault, 100);
        REQUIRE CHECK(charged != nullptr);
        set_root_reference(charged, 100, kMemDefault, root.owner);
        CHECK_EQUAL(root.owner->GetSize(), profiler.GetRelatedMemorySize(root.block));
        CHECK_EQUAL(root.owner->GetSize(), profiler.GetRelatedMemorySize(charged));
        CHECK(root.owner->GetSize() >= 148u);

        int onTheStack = 0;
        void* unowned = NORVO_MALLOC(kMemTempAlloc, 16);
        const void* untracked[] = {nullptr, &onTheStack, unowned};
        for (const void* pointer : untracked)
            CHECK_EQUAL(0u, profiler.GetRelatedMemorySize(pointer));
        NORVO_FREE(kMemTempAlloc, unowned);
        NORVO_FREE(kMemDefault, charged);
    }

    TEST_FIXTURE(OwnerFixture, RootInfos_CopyTheNames_RenamingReachesOnlyALiveRoot)
    {
        std::vector<MemoryProfiler::RootAllocationInfo> infos;
        {
            OwnedBlock root("BeforeRename", 40);
            profiler.SetRootAllocationObjectName(root.block, kMemDefault, "AfterRename");
            CHECK_EQUAL("AfterRename", root.owner->GetObjectName().c_str());
            profiler.SetRootAllocationObjectName(root.block, kMemDefault, nullptr);
            CHECK_EQUAL("", root.owner->GetObjectName().c_str());
            profiler.SetRootAllocationObjectName(root.block, kMemDefault, "Listed");
            profiler.GetRootAllocationInfos(infos);
        }
        // The root is gone; its copied entry still reads.
        size_t found = 0;
        for (const MemoryProfiler::RootAllocationInfo& info : infos)
            if (info.objectName == "Listed")
            {
                ++found;
                CHECK_EQUAL("Tests", info.areaName);
                CHECK(info.memorySize >= 40u);
            }
        CHECK_EQUAL(1u, found);
        CHECK_EQUAL(rootsBefore + 1, infos.size());
        CHECK_EQUAL("", profiler.GetOverview());
        CHECK_EQUAL("", profiler.GetUnrootedAllocationsOverview());
    }

    TEST(StaticDestroy_WithLiveRoots_KeepsTheirRecordsUntilTheLastBlockGoes)
    {
        // In a child process: the test process keeps its profiler.
        const pid_t child = fork();
        REQUIRE CHECK(child >= 0);
        if (child == 0)
        {
            void* root = NORVO_MALLOC(kMemDefault, 64);
            assign_allocation_root(root, 64, kMemDefault, "Tests", "Survivor");
            const bool pushed = push_allocation_root(root, nullptr, false);
            void* charged = NORVO_MALLOC(kMemDefault, 100);
            if (pushed)
                pop_allocation_root();
            MemoryProfiler::StaticDestroy();
            bool ok = MemoryProfiler::s_MemoryProfiler == nullptr;
            // Frees charged to the retired profiler's roots release them there.
            NORVO_FREE(kMemDefault, charged);
            NORVO_FREE(kMemDefault, root);
            MemoryProfiler::StaticInitialize();
            ok = ok && MemoryProfiler::s_MemoryProfiler != nullptr && MemoryProfiler::s_MemoryProfiler->GetRootCount() == 0;
            _exit(ok ? 0 : 3);
        }
        int status = 0;
        REQUIRE CHECK_EQUAL(child, waitpid(child, &status, 0));
        CHECK(WIFEXITED(status));
        CHECK_EQUAL(0, WEXITSTATUS(status));
    }
}
