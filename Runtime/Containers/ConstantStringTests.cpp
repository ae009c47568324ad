#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Containers/CommonStringTable.h"
#include "Runtime/Profiler/AllocationRootReference.h"
#include "Runtime/Containers/ConstantString.h"
#include "Runtime/Testing/MultiThreadedTestFixture.h"
#include "Runtime/Utilities/dynamic_array.h"
#include <cstring>

namespace
{
    size_t StringBytes() { return GetMemoryManager().GetAllocatedMemory(kMemString); }
    size_t DefaultBytes() { return GetMemoryManager().GetAllocatedMemory(kMemDefault); }

    AllocatedStringHeader HeaderOf(const ConstantString& string)
    {
        return *AllocatedStringHeader::FromText(string.c_str());
    }

    struct ConstantStringFixture
    {
    };

    // Copies and drops one shared heap copy on several threads at once.
    struct ConcurrentSharingFixture : MultiThreadedTestFixture
    {
        enum { kRounds = 2000 };

        ConcurrentSharingFixture() : MultiThreadedTestFixture(4, -1), shared("SharedAcrossThreads", kMemString) {}

        void ThreadFunc(unsigned long) override
        {
            for (int round = 0; round < kRounds; ++round)
            {
                ConstantString copy(shared);
                ConstantString another;
                another = copy;
            }
        }

        ConstantString shared;
    };
}

SUITE(ConstantStringTests)
{
    TEST_FIXTURE(ConstantStringFixture, AssignMultiple)
    {
        const size_t memBeforeCreate = StringBytes();
        {
            ConstantString s1;
            s1.assign("MyConstantString", kMemString);
            const size_t memAfterCreate = StringBytes();
            CHECK(memBeforeCreate < memAfterCreate);
        }
        const size_t m2 = StringBytes();
        {
            ConstantString s2;
            s2.assign("MyConstantString", kMemString);
            {
                ConstantString s3;
                s3.assign(s2);
                CHECK_EQUAL(s2.c_str(), s3.c_str());
            }
            CHECK_EQUAL(0, strcmp(s2.c_str(), "MyConstantString"));
        }
        CHECK_EQUAL(m2, StringBytes());
    }

    TEST(CommonText_PointsIntoTheBufferAndAllocatesNothing)
    {
        const size_t before = StringBytes();
        ConstantString name("m_Name", kMemString);
        ConstantString copy(name);
        ConstantString assigned;
        assigned = "PPtr<Component>";
        CHECK_EQUAL(before, StringBytes());
        CHECK(name.c_str() == Norvo::CommonString::gLiteral_m_Name);
        CHECK(copy.c_str() == name.c_str());
        CHECK(assigned.c_str() == Norvo::CommonString::gLiteral_PPtr_Component);
        CHECK(!name.owns_heap_copy());
        CHECK(ConstantString().c_str() == Norvo::CommonString::gLiteralEmpty);
    }

    TEST(HeapCopy_HeaderHoldsLabelAndSharerCount)
    {
        const size_t before = DefaultBytes();
        {
            ConstantString first("MyConstantString", kMemDefault);
            CHECK(first.owns_heap_copy());
            CHECK_EQUAL((std::uint32_t(kMemDefaultId) << 16) | 1u, HeaderOf(first).word);
            CHECK(DefaultBytes() >= before + strlen("MyConstantString") + 5);
            AllocatedStringHeader* block = AllocatedStringHeader::FromText(first.c_str());
            CHECK_EQUAL(0u, reinterpret_cast<size_t>(block) % 16);
            // Every heap copy is attributed to the common-string table's owner.
            AllocationRootReference* owner = get_root_reference(block, CreateMemLabel(kMemDefaultId, gCommonStringTable));
            CHECK(owner != nullptr && strcmp(owner->GetAreaName(), "SharedStrings") == 0);

            ConstantString second(first);
            ConstantString third;
            third = second;
            CHECK(second.c_str() == first.c_str() && third.c_str() == first.c_str());
            CHECK_EQUAL(3u, HeaderOf(first).GetRefCount());
            CHECK_EQUAL(kMemDefaultId, HeaderOf(first).GetLabel());

            // A text assigned anew is a copy of its own, not a sharer.
            ConstantString separate("MyConstantString", kMemDefault);
            CHECK(separate.c_str() != first.c_str());
            CHECK(separate == first);

            second.cleanup();
            CHECK(second.c_str() == nullptr);
            third.create_empty();
            CHECK_EQUAL("", third.c_str());
            CHECK_EQUAL(1u, HeaderOf(first).GetRefCount());
        }
        CHECK_EQUAL(before, DefaultBytes());
    }

    TEST(CreateEmpty_OnTheLastSharer_FreesTheCopy)
    {
        const size_t before = StringBytes();
        ConstantString text("NotACommonName", kMemString);
        text.create_empty();
        CHECK_EQUAL(before, StringBytes());
        CHECK(text.c_str() == Norvo::CommonString::gLiteralEmpty);
    }

    TEST(Assign_OwnTextOrSelf_KeepsTheText)
    {
        const size_t before = StringBytes();
        {
            ConstantString text("OnlyHolderOfThisText", kMemString);
            text.assign(text.c_str(), kMemString);
            CHECK_EQUAL("OnlyHolderOfThisText", text.c_str());
            const ConstantString& self = text;
            text = self;
            CHECK_EQUAL("OnlyHolderOfThisText", text.c_str());
            CHECK_EQUAL(1u, HeaderOf(text).GetRefCount());
            text.assign(nullptr, kMemString);
            CHECK_EQUAL("", text.c_str());
        }
        CHECK_EQUAL(before, StringBytes());
    }

    TEST(SharerCountAtItsLimit_MakesAFreshCopyUnderTheSameLabel)
    {
        const size_t before = DefaultBytes();
        {
            ConstantString original("SharedByVeryMany", kMemDefault);
            dynamic_array<ConstantString> sharers(AllocatedStringHeader::kMaxRefCount - 1, kMemTempAlloc);
            for (ConstantString& sharer : sharers)
                sharer = original;
            CHECK_EQUAL(0xFFFFu, HeaderOf(original).GetRefCount());

            ConstantString beyond(original);
            CHECK(beyond.c_str() != original.c_str());
            CHECK(beyond == original);
            CHECK_EQUAL((std::uint32_t(kMemDefaultId) << 16) | 1u, HeaderOf(beyond).word);
            // The full copy keeps its count and its label bits.
            CHECK_EQUAL((std::uint32_t(kMemDefaultId) << 16) | 0xFFFFu, HeaderOf(original).word);

            sharers.clear();
            CHECK_EQUAL(1u, HeaderOf(original).GetRefCount());
            CHECK_EQUAL("SharedByVeryMany", original.c_str());
        }
        CHECK_EQUAL(before, DefaultBytes());
    }

    TEST_FIXTURE(ConcurrentSharingFixture, SharingOnSeveralThreads_KeepsTheCountExact)
    {
        Run();
        CHECK_EQUAL(1u, HeaderOf(shared).GetRefCount());
        CHECK_EQUAL("SharedAcrossThreads", shared.c_str());
    }
}
