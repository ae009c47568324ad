/*
 * Checks the exact bytes and offsets that BlobWrite produces for small structures. Each structure
 * lists its fields in a Transfer method, the Blob helper runs one through a writer, and Range and
 * At pick bytes and values out of the result. The tests go from plain layout to arrays, 8-byte
 * pointers, swapped bytes and de-duplication. Blobs written for kBuildNoTargetPlatform are also
 * cast back to the structure and read through their own offset pointers.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Simd/VectorTypes.h"
#include "Runtime/Serialize/Blobification/BlobWrite.h"
#include "Runtime/Serialize/SerializeTraitsSimd.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    typedef std::vector<std::uint8_t> Bytes;

    // Target 5 is not one of the 8-byte targets, so by default offsets take 4 bytes whatever
    // program runs the tests. The writer only refers to the blob, which therefore has to be
    // created first and can be returned once the root is written.
    template<class T>
    BlobBytes Blob(T& root, BuildTargetPlatform target = BuildTargetPlatform(5),
                   TransferInstructionFlags flags = kNoTransferInstructionFlags, bool reduceCopy = false)
    {
        BlobBytes blob(kMemTempAlloc);
        BlobWrite write(blob, flags, target);
        write.SetReduceCopy(reduceCopy);
        write.Transfer(root, "Base");
        return blob;
    }

    // Copies the bytes into a vector, so that a test can compare them with a literal list in one
    // check.
    Bytes Range(const BlobBytes& blob, size_t from, size_t count)
    {
        return Bytes(blob.data() + from, blob.data() + from + count);
    }

    // Copying avoids any demand on the alignment of position. The value is read in the running
    // machine's byte order, so swapped blobs are checked through Range instead.
    template<class T>
    T At(const BlobBytes& blob, size_t position)
    {
        T value;
        memcpy(&value, blob.data() + position, sizeof(T));
        return value;
    }

    // The vector needs 16-byte alignment, which forces a gap of 12 bytes after the word.
    struct WordAndVector
    {
        std::uint32_t word = 0xAABBCCDD;
        math::float4 vector = math::float4(1, 2, 3, 4);

        static const char* GetTypeString() { return "WordAndVector"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(word);
            TRANSFER(vector);
        }
    };

    // Each count is transferred right before its pointer, as TRANSFER_BLOB_ARRAY expects. The tail
    // field after the empty array shows whether a null pointer still takes its full width.
    struct FloatArrays
    {
        std::uint32_t count = 0;
        OffsetPtr<float> values;
        std::uint32_t emptyCount = 0;
        OffsetPtr<float> empty;
        std::uint32_t tail = 7;

        static const char* GetTypeString() { return "FloatArrays"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(count);
            TRANSFER_BLOB_ARRAY(values, count);
            TRANSFER(emptyCount);
            TRANSFER_BLOB_ARRAY(empty, emptyCount);
            TRANSFER(tail);
        }
    };

    // The smallest structure with a pointer: the blob is one offset followed by one float.
    struct Leaf
    {
        OffsetPtr<float> value;

        static const char* GetTypeString() { return "Leaf"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(value);
        }
    };

    // Two levels of pointers, which make the order of appended data visible.
    struct TwoLeaves
    {
        OffsetPtr<Leaf> first;
        OffsetPtr<Leaf> second;

        static const char* GetTypeString() { return "TwoLeaves"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(first);
            TRANSFER(second);
        }
    };

    // Fields of different widths, with gaps between them. The blob has small at 0, value at 4,
    // precise at 8, ratio at 16 and vector at 32, 48 bytes in all.
    struct Mixed
    {
        std::int16_t small = 0x0102;
        std::int32_t value = 0x03040506;
        double precise = 1.5;
        float ratio = 0.25f;
        math::float4 vector = math::float4(1, 2, 3, 4);

        static const char* GetTypeString() { return "Mixed"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(small);
            TRANSFER(value);
            TRANSFER(precise);
            TRANSFER(ratio);
            TRANSFER(vector);
        }
    };

    // The structure itself aligns to 4 bytes because it holds just an offset pointer, while the
    // double behind it aligns to 8.
    struct WideLeaf
    {
        OffsetPtr<double> value;

        static const char* GetTypeString() { return "WideLeaf"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(value);
        }
    };

    // Values in an array spaced like the leaves after them, so that both
    // leaves' pointers get the same backward distance once de-duplicated.
    struct LeavesOverValues
    {
        std::uint32_t valueCount = 2;
        OffsetPtr<double> values;
        OffsetPtr<WideLeaf> first;
        OffsetPtr<WideLeaf> second;

        static const char* GetTypeString() { return "LeavesOverValues"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The order of these calls decides the blob's layout. It has to follow the order of
            // the members, since a test casts the blob back to this structure.
            TRANSFER(valueCount);
            TRANSFER_BLOB_ARRAY(values, valueCount);
            TRANSFER(first);
            TRANSFER(second);
        }
    };

    // Two arrays of the same length, so that equal contents give equal blocks.
    struct TwoArrays
    {
        std::uint32_t firstCount = 2;
        OffsetPtr<float> first;
        std::uint32_t secondCount = 2;
        OffsetPtr<float> second;

        static const char* GetTypeString() { return "TwoArrays"; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(firstCount);
            TRANSFER_BLOB_ARRAY(first, firstCount);
            TRANSFER(secondCount);
            TRANSFER_BLOB_ARRAY(second, secondCount);
        }
    };
}

SUITE(BlobWriteTests)
{
    TEST(Vector_StartsAtSixteen_AfterZeroPadding)
    {
        WordAndVector root;
        BlobBytes blob = Blob(root);
        CHECK_EQUAL(32u, blob.size());
        CHECK_EQUAL(0xAABBCCDDu, At<std::uint32_t>(blob, 0));
        CHECK(Range(blob, 4, 12) == Bytes(12, 0));
        CHECK_EQUAL(1.0f, At<float>(blob, 16));
        CHECK_EQUAL(4.0f, At<float>(blob, 28));
    }

    // The first Push clears the flag that opens a block, so the later roots get theirs because the
    // context stack is empty again. The tag takes the single byte at 32, and the next root moves
    // from 33 up to 48 for its vector's alignment.
    TEST(SecondRoot_OpensItsBlockAfterTheFirst)
    {
        WordAndVector root;
        BlobBytes blob(kMemTempAlloc);
        BlobWrite write(blob, kNoTransferInstructionFlags, BuildTargetPlatform(5));
        write.Transfer(root, "Base");
        std::uint8_t tag = 9;
        write.Transfer(tag, "Base");
        write.Transfer(root, "Base");
        CHECK_EQUAL(32u + 16u + 32u, blob.size());
        CHECK_EQUAL(9, blob[32]);
        CHECK_EQUAL(0xAABBCCDDu, At<std::uint32_t>(blob, 48));
    }

    TEST(Arrays_AreACountAndAnOffsetToElementsAfterTheStructure)
    {
        float values[3] = {1.5f, 2.5f, 3.5f};
        FloatArrays root;
        root.count = 3;
        // The live pointer keeps the distance to this local array, so the array has to stay in
        // place until the blob is written.
        root.values = values;
        BlobBytes blob = Blob(root);
        // count 0, pointer 4, empty count 8, empty pointer 12, tail 16; elements at 20.
        CHECK_EQUAL(20u + 12u, blob.size());
        CHECK_EQUAL(3u, At<std::uint32_t>(blob, 0));
        // The distance counts from the pointer field, not from the start of the blob: 20 - 4 = 16.
        CHECK_EQUAL(16u, At<std::uint32_t>(blob, 4));
        CHECK_EQUAL(0u, At<std::uint32_t>(blob, 8));
        // An array without elements is stored as offset 0 and appends no data.
        CHECK_EQUAL(0u, At<std::uint32_t>(blob, 12));
        CHECK_EQUAL(7u, At<std::uint32_t>(blob, 16));
        CHECK_EQUAL(1.5f, At<float>(blob, 20));
        CHECK_EQUAL(3.5f, At<float>(blob, 28));
    }

    TEST(EightByteTargets_WidenEveryPointerAndMoveTheFieldsAfterIt)
    {
        const int targets[] = {19, 24, 25};
        for (int target : targets)
        {
            float value = 2.0f;
            Leaf root;
            root.value = &value;
            BlobBytes blob = Blob(root, BuildTargetPlatform(target));
            CHECK_EQUAL(12u, blob.size());
            // The pointer fills bytes 0 to 8 and the float follows at once, hence the distance 8.
            CHECK(Range(blob, 0, 8) == Bytes({8, 0, 0, 0, 0, 0, 0, 0}));
            CHECK_EQUAL(2.0f, At<float>(blob, 8));
        }

        float values[1] = {1.0f};
        FloatArrays root;
        root.count = 1;
        root.values = values;
        BlobBytes blob = Blob(root, BuildTargetPlatform(19));
        // count 0, pointer 4..12, empty count 12, empty pointer 16..24, tail 24; element at 28.
        CHECK_EQUAL(32u, blob.size());
        // The element is at 28 and the pointer at 4, so the distance is 24. The pointer itself is
        // not moved up to an 8-byte boundary.
        CHECK(Range(blob, 4, 8) == Bytes({24, 0, 0, 0, 0, 0, 0, 0}));
        CHECK_EQUAL(7u, At<std::uint32_t>(blob, 24));
        CHECK_EQUAL(1.0f, At<float>(blob, 28));

        // The offset 4, little-endian.
        BlobBytes field(kMemTempAlloc);
        BlobWrite write(field, kNoTransferInstructionFlags, BuildTargetPlatform(19));
        // The writer refers to this buffer, so it sees the new size. Filling with 0xFF shows that
        // the upper four bytes are really written as zero and not just left alone.
        field.resize_initialized(8, 0xFF);
        write.WritePtrValueAtLocation(0, 4);
        CHECK(Range(field, 0, 8) == Bytes({4, 0, 0, 0, 0, 0, 0, 0}));
    }

    TEST(TargetTable_OnlyNineteenTwentyFourAndTwentyFiveAreSixtyFourBit)
    {
        const int targets[] = {-2, -1, 0, 2, 5, 13, 17, 19, 20, 24, 25, 26, 27};
        for (int target : targets)
            CHECK_EQUAL(target == 19 || target == 24 || target == 25, IsBuildTarget64BitBlob(BuildTargetPlatform(target)));
        // 0x04000000 is bit 26. The next check sets bit 25 instead and uses an 8-byte target, so
        // neither the neighbouring bit nor the platform can turn the answer to true.
        CHECK(DoesBuildTargetSupportBlobification(BuildTargetPlatform(5), TransferInstructionFlags(0x04000000)));
        CHECK(!DoesBuildTargetSupportBlobification(BuildTargetPlatform(19), TransferInstructionFlags(0x02000000)));
    }

    TEST(BlobSize_GivesTheStructureSizeOfEachLayout)
    {
        WordAndVector vector;
        CHECK_EQUAL(32u, BlobSize::CalculateSize(vector, false, false));
        FloatArrays arrays;
        CHECK_EQUAL(20u, BlobSize::CalculateSize(arrays, false, false));
        // Two pointers grow by 4 bytes each, from 20 to 28.
        CHECK_EQUAL(28u, BlobSize::CalculateSize(arrays, true, false));
        // The last argument also adds 4 bytes to each of the two pointers, here on top of 4-byte
        // offsets.
        CHECK_EQUAL(28u, BlobSize::CalculateSize(arrays, false, true));
        // The live layout is the 8-byte one.
        CHECK_EQUAL(sizeof(FloatArrays), BlobSize::CalculateSize(arrays, true, false));
    }

    // The data of a pointer is written completely, with all it points at, before the next field of
    // its owner is visited. The second leaf can therefore start only after the first leaf's float.
    TEST(NestedData_OfTheFirstPointer_ComesBeforeTheSecondPointersData)
    {
        float a = 1.0f, b = 2.0f;
        Leaf first, second;
        first.value = &a;
        second.value = &b;
        TwoLeaves root;
        root.first = &first;
        root.second = &second;
        BlobBytes blob = Blob(root);
        // root 0..8, first leaf 8, its float 12, second leaf 16, its float 20.
        CHECK_EQUAL(24u, blob.size());
        CHECK_EQUAL(8u, At<std::uint32_t>(blob, 0));
        // The second pointer is at 4 and its leaf at 16, behind the first leaf and that leaf's
        // float.
        CHECK_EQUAL(12u, At<std::uint32_t>(blob, 4));
        CHECK_EQUAL(4u, At<std::uint32_t>(blob, 8));
        CHECK_EQUAL(1.0f, At<float>(blob, 12));
        CHECK_EQUAL(4u, At<std::uint32_t>(blob, 16));
        CHECK_EQUAL(2.0f, At<float>(blob, 20));
    }

    TEST(Swap_ReversesEachValue_FloatsOfAVectorEachAndADoubleWhole)
    {
        Mixed root;
        BlobBytes plain = Blob(root);
        BlobBytes swapped = Blob(root, BuildTargetPlatform(5), kInstrSwapBytes);
        // Swapping changes the bytes inside each value and never where a value lies.
        CHECK_EQUAL(plain.size(), swapped.size());
        CHECK(Range(swapped, 0, 2) == Bytes({0x01, 0x02}));
        CHECK(Range(swapped, 4, 4) == Bytes({0x03, 0x04, 0x05, 0x06}));
        // 1.5 is 0x3FF8000000000000 as a double. Swapping two 4-byte halves separately would put
        // 0x3F at the fourth byte rather than the first.
        CHECK(Range(swapped, 8, 8) == Bytes({0x3F, 0xF8, 0, 0, 0, 0, 0, 0}));
        CHECK(Range(swapped, 16, 4) == Bytes({0x3E, 0x80, 0, 0}));
        // (1, 2, 3, 4), each float reversed on its own.
        CHECK(Range(swapped, 32, 16) == Bytes({0x3F, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0, 0x40, 0x80, 0, 0}));

        float value = 1.0f;
        Leaf leaf;
        leaf.value = &value;
        BlobBytes pointer = Blob(leaf, BuildTargetPlatform(5), kInstrSwapBytes);
        // Offsets are swapped at the width they are stored in: 4 in four bytes here, 8 in eight
        // bytes for target 24 below.
        CHECK(Range(pointer, 0, 4) == Bytes({0, 0, 0, 4}));
        BlobBytes wide = Blob(leaf, BuildTargetPlatform(24), kInstrSwapBytes);
        CHECK(Range(wide, 0, 8) == Bytes({0, 0, 0, 0, 0, 0, 0, 8}));
    }

    TEST(ReduceCopy_PointsAnEqualSecondArrayAtTheFirst)
    {
        float a[2] = {3.0f, 4.0f}, b[2] = {3.0f, 4.0f};
        TwoArrays root;
        root.first = a;
        root.second = b;

        BlobBytes full = Blob(root);
        // The root takes 16 bytes, and the arrays follow at 16 and 24.
        CHECK_EQUAL(16u + 8u + 8u, full.size());
        BlobBytes reduced = Blob(root, BuildTargetPlatform(5), kNoTransferInstructionFlags, true);
        // The blob ends where it ended before the second array's data.
        CHECK_EQUAL(16u + 8u, reduced.size());
        // The first array is still at 16, and 16 - 4 = 12.
        CHECK_EQUAL(12u, At<std::uint32_t>(reduced, 4));
        // The second pointer (at 12) reaches back to the first array (at 16).
        CHECK_EQUAL(4, At<std::int32_t>(reduced, 12));

        // The blob has the live layout here, so the cast below is valid and both pointers can be
        // compared as ordinary addresses.
        BlobBytes live = Blob(root, kBuildNoTargetPlatform, kNoTransferInstructionFlags, true);
        const TwoArrays& inPlace = *reinterpret_cast<const TwoArrays*>(live.data());
        CHECK_EQUAL(inPlace.first.Get(), inPlace.second.Get());
        CHECK_EQUAL(4.0f, inPlace.second[1]);
    }

    // In the 8-byte layout the root ends at 28, the values lie at 32 and 40, and the leaves at 48
    // and 56. Each leaf's double is first appended after its leaf, then found in the array and
    // dropped. The leaves' offsets become 32 - 48 = -16 and 40 - 56 = -16, so the leaves have
    // equal bytes. Merging them would make the second one read 10 instead of 20, which the
    // redirect count prevents.
    TEST(ReduceCopy_ReachesBackwards_AndNeverMergesBlocksWhosePointersLeaveThem)
    {
        double values[2] = {10.0, 20.0};
        double one = 10.0, two = 20.0;
        WideLeaf first, second;
        first.value = &one;
        second.value = &two;
        LeavesOverValues root;
        // The array is transferred before the leaves, so its elements are already in the blob when
        // the equal doubles are looked up.
        root.values = values;
        root.first = &first;
        root.second = &second;

        BlobBytes blob = Blob(root, kBuildNoTargetPlatform, kNoTransferInstructionFlags, true);
        const LeavesOverValues& inPlace = *reinterpret_cast<const LeavesOverValues*>(blob.data());
        // Each leaf's double was dropped for the copy in the values array...
        CHECK(inPlace.first->value.GetOffset() < 0);
        CHECK_EQUAL(inPlace.values.Get(), inPlace.first->value.Get());
        // The match is the second element: a search for a double steps through the earlier bytes
        // by 8, so it can land inside an array as well as at its start.
        CHECK_EQUAL(inPlace.values.Get() + 1, inPlace.second->value.Get());
        // ...which leaves the two leaves with equal bytes but different data.
        CHECK(inPlace.first.Get() != inPlace.second.Get());
        // Reading through the pointers confirms that each leaf still reaches its own number.
        CHECK_EQUAL(10.0, *inPlace.first->value);
        CHECK_EQUAL(20.0, *inPlace.second->value);
    }
}
