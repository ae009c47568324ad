/*
 * Checks the numbering, removal and block behaviour of Remapper through its public methods. The
 * expected numbers follow from a counter that starts at 0 and moves in steps of 2, so each test
 * builds its own Remapper and the order of calls within it decides the IDs. Tests near the upper
 * limit set the counter directly instead of creating a billion mappings. GetMappedCount separates
 * IDs stored in the general maps from those the block answers itself.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Serialize/Remapper.h"
#include "Runtime/Testing/NativeTestReporter.h"

SUITE(RemapperTests)
{
    TEST(GetOrCreateInstanceID_NumbersIdentifiersInOrderOfFirstUse)
    {
        Remapper remapper;
        CHECK_EQUAL(2, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 1)));
        // The repeat is a lookup and takes no number, so the next new identifier gets 4.
        CHECK_EQUAL(2, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 1)));
        CHECK_EQUAL(4, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 7)));
        CHECK_EQUAL(6, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 1)));

        SerializedObjectIdentifier identifier;
        CHECK(remapper.InstanceIDToSerializedObjectIdentifier(4, identifier));
        CHECK(identifier == SerializedObjectIdentifier(0, 7));
        // identifier still holds (0, 7) from the call before, so the next check proves that a
        // failed lookup overwrites it.
        CHECK(!remapper.InstanceIDToSerializedObjectIdentifier(8, identifier));
        CHECK(identifier == SerializedObjectIdentifier(-1, 0));
    }

    TEST(Remove_ForgetsTheMappingAndTheIDIsNeverHandedOutAgain)
    {
        Remapper remapper;
        const int first = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 3));
        remapper.Remove(first);
        CHECK(!remapper.IsMapped(first));
        // The same identifier gets 4 after losing 2, since removal does not lower the counter.
        CHECK(remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 3)) > first);
        // Unknown IDs change nothing.
        remapper.Remove(1000);
        // The one entry left is the second mapping of (0, 3).
        CHECK_EQUAL(1u, remapper.GetMappedCount());
    }

    TEST(RemoveCompletePathID_RemovesOneFileInLocalIDOrderAndKeepsTheOthers)
    {
        // Files are interleaved and local IDs unsorted, so creation order differs from the
        // expected removal order: b9 is 2, bNegative is 6 and b3 is 10.
        Remapper remapper;
        const int b9 = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 9));
        const int a1 = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 1));
        const int bNegative = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, -4));
        const int c2 = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(2, 2));
        const int b3 = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 3));

        std::vector<int> removed;
        remapper.RemoveCompletePathID(1, removed);
        // Local IDs -4, 3, 9 give instance IDs 6, 10, 2. The negative one shows that the range
        // does not start at 0.
        CHECK(removed == std::vector<int>({bNegative, b3, b9}));
        CHECK(remapper.IsMapped(a1));
        CHECK(remapper.IsMapped(c2));
        CHECK(!remapper.IsMapped(b3));
        CHECK_EQUAL(2u, remapper.GetMappedCount());

        // The IDs are not given back.
        CHECK(remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 3)) > b3);
    }

    TEST(PreallocatedBlock_AnswersByArithmeticWithoutMapEntries)
    {
        Remapper remapper;
        remapper.SetHighestInstanceID(20000);
        // Nine local IDs, 0 to 8, take 20002 to 20002 + 2 * 8 = 20018, and the counter moves to
        // the end of the range at once.
        remapper.PreallocateIDs(3, 8);
        CHECK(remapper.IsArithmeticBlock());
        CHECK_EQUAL(20002, remapper.GetPreallocatedFirstID());
        CHECK_EQUAL(20018, remapper.GetPreallocatedLastID());
        CHECK_EQUAL(20018, remapper.GetHighestInstanceID());

        // Local ID 5 is 20002 + 2 * 5, worked out without storing anything, hence the mapped count
        // of 0 below.
        CHECK_EQUAL(20012, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(3, 5)));
        SerializedObjectIdentifier identifier;
        CHECK(remapper.InstanceIDToSerializedObjectIdentifier(20012, identifier));
        CHECK(identifier == SerializedObjectIdentifier(3, 5));
        CHECK_EQUAL(0u, remapper.GetMappedCount());

        remapper.ClearPreallocatedIDs();
        CHECK(!remapper.IsMapped(20012));
        // The block's IDs are never handed out again.
        CHECK_EQUAL(20020, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(3, 5)));
    }

    TEST(PreallocatedBlock_LocalIDsOutsideTheBlockAreMappedNormally)
    {
        Remapper remapper;
        // The block covers 2 to 10, so the next ID from the counter is 12.
        remapper.PreallocateIDs(0, 4);
        const int inside = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 4));
        const int beyond = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 5));
        const int negative = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, -1));
        CHECK_EQUAL(10, inside);
        // Arithmetic would give 12 and 0, which are another object's and null.
        CHECK_EQUAL(12, beyond);
        CHECK_EQUAL(14, negative);
        CHECK_EQUAL(2u, remapper.GetMappedCount());
        remapper.ClearPreallocatedIDs();
        // Both identifiers went to the general maps although their file has the block, so clearing
        // it leaves them mapped.
        CHECK(remapper.IsMapped(beyond));
        CHECK(remapper.IsMapped(negative));
    }

    TEST(PreallocatedBlock_HugeLocalIDsNeverWrapIntoOtherIDs)
    {
        Remapper remapper;
        const int before = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 1));
        const int64_t huge = int64_t(1) << 40;
        // 2^40 local IDs cannot fit below kMaxInstanceID, so the block stores mappings on request
        // and reserves no range.
        remapper.PreallocateIDs(1, huge);
        CHECK(!remapper.IsArithmeticBlock());
        CHECK(remapper.HasPreallocatedIDs());

        const int small = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 2));
        const int large = remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, huge));
        // The counter did not move when the block was made, so its first ID directly follows the
        // one taken before.
        CHECK_EQUAL(before + 2, small);
        CHECK_EQUAL(before + 4, large);
        CHECK_EQUAL(large, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, huge)));
        SerializedObjectIdentifier identifier;
        CHECK(remapper.InstanceIDToSerializedObjectIdentifier(large, identifier));
        CHECK(identifier == SerializedObjectIdentifier(1, huge));

        // The load's mappings go with the block; earlier ones stay.
        remapper.ClearPreallocatedIDs();
        CHECK(!remapper.IsMapped(small));
        CHECK(!remapper.IsMapped(large));
        CHECK(remapper.IsMapped(before));
        // The two IDs dropped with the block stay used up: before is 2, small 4, large 6, and the
        // new one 8.
        CHECK_EQUAL(before + 6, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(1, 2)));
    }

    TEST(PreallocatedBlock_ThatWouldPassTheLimitIsNotArithmetic)
    {
        struct Case
        {
            int highest;
            int64_t highestLocalID;
            bool arithmetic;
        };
        // In the third case the first ID is 2147483602 and the last 2147483602 + 44 = 2147483646;
        // one more local ID would reach 2^31. In the fifth, even the first ID is past the limit.
        const Case cases[] = {
            {0, 0x3FFFFFFE, true},            // last ID 2 + 2 * (2^30 - 2) fits
            {0, 0x3FFFFFFF, false},           // last ID would be 2^31
            {2147483600, 22, true},           // ends exactly at the largest ID
            {2147483600, 23, false},
            {Remapper::kMaxInstanceID, 0, false},
        };
        for (const Case& c : cases)
        {
            Remapper remapper;
            remapper.SetHighestInstanceID(c.highest);
            remapper.PreallocateIDs(0, c.highestLocalID);
            CHECK_EQUAL(c.arithmetic, remapper.IsArithmeticBlock());
            // A block that does not fit leaves the counter as it was set; one that fits moves it
            // to its last ID.
            CHECK(remapper.GetHighestInstanceID() <= Remapper::kMaxInstanceID);
        }
    }

    TEST(GetOrCreateInstanceID_StopsBelowINT32_MAXWithAnError)
    {
        Remapper remapper;
        // One step below the limit, so exactly one more ID can be made.
        remapper.SetHighestInstanceID(Remapper::kMaxInstanceID - 2);
        CHECK_EQUAL(Remapper::kMaxInstanceID, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 1)));

        // The expected error is announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Instance IDs of file objects are used up");
        CHECK_EQUAL(0, remapper.GetOrCreateInstanceID(SerializedObjectIdentifier(0, 2)));
        // The failed call did not advance the counter, so further calls fail the same way instead
        // of wrapping.
        CHECK_EQUAL(Remapper::kMaxInstanceID, remapper.GetHighestInstanceID());
        CHECK(!remapper.IsMapped(0));
    }
}
