/*
 * Checks the streamed binary writer and reader against exact byte sequences and against each
 * other, in native and swapped byte order. WriteBytes and ReadBytes run one value through a fresh
 * transfer over an in-memory array, and the small structs supply Transfer members whose field
 * order fixes the layout. The swapped instantiation is big-endian here, because the expected
 * native bytes are little-endian. Tests that feed damaged data register the expected log message
 * before the read and then check what the value was left with.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialize/SerializationCaching/CacheTestSupport.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace
{
    typedef std::vector<std::uint8_t> Bytes;

    // The streamed bytes of one value written as a field.
    template<bool kSwap, class T>
    Bytes WriteBytes(T& value)
    {
        // Declared before the sink that writes into it, so it outlives the writer. Its bytes are
        // copied out only after CompleteWriting.
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        MemoryCacheWriter sink(data);
        StreamedBinaryWrite<kSwap> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        write.Transfer(value, "Base");
        write.GetCachedWriter().CompleteWriting();
        return Bytes(data.begin(), data.end());
    }

    // Reads one value from bytes; returns the end position.
    template<bool kSwap, class T>
    unsigned long ReadBytes(const Bytes& bytes, T& value)
    {
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        data.assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader source(data);
        StreamedBinaryRead<kSwap> read;
        // The range is the whole array, so a read beyond it counts as leaving the object. Byte
        // order comes from kSwap alone; the flags stay empty for both orders.
        read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, data.size());
        read.Transfer(value, "Base");
        return read.GetCachedReader().End();
    }

    struct BoolThenInt
    {
        bool flag = true;
        // Four different bytes, so that their order is visible: the native stream holds 4, 3, 2,
        // 1.
        std::int32_t value = 0x01020304;
        // Not streamed itself: it switches the padding in Transfer, and writer and reader must
        // agree on it. With it the stream is 1 + 3 + 4 = 8 bytes, without it 1 + 4 = 5.
        bool align = true;

        DECLARE_SERIALIZE(BoolThenInt)
    };

    template<class TransferFunction>
    void BoolThenInt::Transfer(TransferFunction& transfer)
    {
        TRANSFER(flag);
        if (align)
            transfer.Align();
        TRANSFER(value);
    }

    struct TextThenInt
    {
        NorvoStr text;
        std::int32_t value = 7;

        DECLARE_SERIALIZE(TextThenInt)
    };

    template<class TransferFunction>
    void TextThenInt::Transfer(TransferFunction& transfer)
    {
        // No Align call is needed between the two fields, since a string pads its own characters
        // to a multiple of four.
        TRANSFER(text);
        TRANSFER(value);
    }

    // One field of each form.
    struct Everything
    {
        bool flag = false;
        std::int16_t small = 0;
        std::int32_t value = 0;
        std::int64_t id = 0;
        float ratio = 0;
        double precise = 0;
        NorvoStr name;
        std::vector<std::int16_t> shorts;
        dynamic_array<std::uint8_t> bytes;
        std::map<std::int32_t, NorvoStr> table;
        std::set<std::uint32_t> keys;
        std::vector<NorvoStr> words;
        StreamingInfo resource;
        dynamic_array<std::uint8_t> raw;

        DECLARE_SERIALIZE(Everything)
    };

    template<class TransferFunction>
    void Everything::Transfer(TransferFunction& transfer)
    {
        TRANSFER(flag);
        // The bool fills one byte and three of padding follow, so small starts at offset 4.
        // Nothing pads after small, which puts value at offset 6.
        transfer.Align();
        TRANSFER(small);
        TRANSFER(value);
        TRANSFER(id);
        TRANSFER(ratio);
        TRANSFER(precise);
        TRANSFER(name);
        TRANSFER(shorts);
        TRANSFER(bytes);
        TRANSFER(table);
        TRANSFER(keys);
        TRANSFER(words);
        transfer.TransferResourceImage(kStreamingResourceImage, "resource", resource, nullptr, 0);
        // When writing, count goes out as the array's length; when reading, TransferTypeless
        // overwrites it with the stored one. The resize has to happen between the two calls,
        // because raw.data() must already point at count bytes when the block is read.
        unsigned count = unsigned(raw.size());
        transfer.TransferTypeless(&count, "raw");
        if (transfer.IsReading())
            raw.resize_initialized(count);
        transfer.TransferTypelessData(count, raw.data());
    }

    Everything MakeEverything()
    {
        Everything e;
        e.flag = true;
        e.small = -2;
        e.value = 123456;
        // Too large for 32 bits, so a lost or misplaced high word would show in the comparison.
        e.id = -5000000000;
        e.ratio = 0.25f;
        e.precise = -1.5;
        e.name = "abc";
        e.shorts = {1, -1, 300};
        e.bytes.assign(reinterpret_cast<const std::uint8_t*>("xyzzy"), reinterpret_cast<const std::uint8_t*>("xyzzy") + 5);
        e.table = {{3, "three"}, {1, "one"}};
        e.keys = {9, 4};
        e.words = {"", "longer word"};
        e.resource.offset = 16;
        e.resource.size = 32;
        e.resource.path = "archive:/x.resS";
        e.raw.assign(reinterpret_cast<const std::uint8_t*>("raw"), reinterpret_cast<const std::uint8_t*>("raw") + 3);
        return e;
    }

    void CheckSameEverything(const Everything& a, const Everything& b)
    {
        CHECK_EQUAL(a.flag, b.flag);
        CHECK_EQUAL(a.small, b.small);
        CHECK_EQUAL(a.value, b.value);
        CHECK_EQUAL(a.id, b.id);
        CHECK_EQUAL(a.ratio, b.ratio);
        CHECK_EQUAL(a.precise, b.precise);
        CHECK_EQUAL(a.name, b.name);
        CHECK(a.shorts == b.shorts);
        CHECK(Bytes(a.bytes.begin(), a.bytes.end()) == Bytes(b.bytes.begin(), b.bytes.end()));
        CHECK(a.table == b.table);
        CHECK(a.keys == b.keys);
        CHECK(a.words == b.words);
        CHECK_EQUAL(a.resource.offset, b.resource.offset);
        CHECK_EQUAL(a.resource.size, b.resource.size);
        CHECK_EQUAL(a.resource.path, b.resource.path);
        CHECK(Bytes(a.raw.begin(), a.raw.end()) == Bytes(b.raw.begin(), b.raw.end()));
    }
}

SUITE(StreamedBinaryTests)
{
    TEST(BasicValues_InBothByteOrders)
    {
        std::int32_t one = 1;
        CHECK(WriteBytes<true>(one) == Bytes({0, 0, 0, 1}));
        CHECK(WriteBytes<false>(one) == Bytes({1, 0, 0, 0}));
        std::int32_t read = 0;
        CHECK_EQUAL(4ul, ReadBytes<true>(Bytes{0, 0, 0, 1}, read));
        CHECK_EQUAL(1, read);

        // A local ID with high word 1 and low word 2.
        std::int64_t localID = 0;
        // 1 * 4294967296 + 2 = 4294967298; the swap covers all eight bytes at once, not each half.
        ReadBytes<true>(Bytes{0, 0, 0, 1, 0, 0, 0, 2}, localID);
        CHECK_EQUAL(4294967298ll, localID);

        std::uint16_t word = 0;
        ReadBytes<true>(Bytes{0x01, 0x02}, word);
        CHECK_EQUAL(0x0102, word);
        double precise = 0;
        // 0x3FF8 followed by zeros is 1.5: sign 0, exponent 0x3FF for a factor of 1, fraction one
        // half. Below, 0x3E800000 has exponent 125 - 127 = -2, hence 0.25.
        ReadBytes<true>(Bytes{0x3F, 0xF8, 0, 0, 0, 0, 0, 0}, precise);
        CHECK_EQUAL(1.5, precise);
        float ratio = 0;
        ReadBytes<true>(Bytes{0x3E, 0x80, 0, 0}, ratio);
        CHECK_EQUAL(0.25f, ratio);

        // Any non-zero byte is true.
        bool flag = false;
        ReadBytes<false>(Bytes{2}, flag);
        CHECK(flag);
    }

    TEST(Align_PadsOnlyWhereClassCodeAsks)
    {
        BoolThenInt aligned;
        CHECK(WriteBytes<false>(aligned) == Bytes({1, 0, 0, 0, 4, 3, 2, 1}));
        BoolThenInt packed;
        packed.align = false;
        CHECK(WriteBytes<false>(packed) == Bytes({1, 4, 3, 2, 1}));

        BoolThenInt back;
        // The defaults equal the expected result, so they are cleared first; otherwise the checks
        // would pass without a read.
        back.flag = false;
        back.value = 0;
        CHECK_EQUAL(8ul, ReadBytes<false>(Bytes{1, 0, 0, 0, 4, 3, 2, 1}, back));
        CHECK(back.flag);
        CHECK_EQUAL(0x01020304, back.value);
    }

    TEST(StringsAndByteArrays_ArePaddedToFour)
    {
        struct Case
        {
            const char* text;
            size_t bytes;
        };
        // Count plus characters, rounded up to four: the empty string is 4, "abc" 4 + 3 + 1 = 8,
        // "abcd" 4 + 4 = 8 with no terminator stored, "Hello" 4 + 5 + 3 = 12.
        const Case cases[] = {{"", 4}, {"abc", 8}, {"abcd", 8}, {"Hello", 12}};
        for (const Case& c : cases)
        {
            NorvoStr text = c.text;
            CHECK_EQUAL(c.bytes, WriteBytes<false>(text).size());
        }

        TextThenInt item;
        item.text = "abc";
        CHECK(WriteBytes<false>(item) == Bytes({3, 0, 0, 0, 'a', 'b', 'c', 0, 7, 0, 0, 0}));
        TextThenInt back;
        // The end position of 12 shows that the zero after "abc" was skipped and the integer read
        // from offset 8.
        CHECK_EQUAL(12ul, ReadBytes<false>(WriteBytes<false>(item), back));
        CHECK_EQUAL("abc", back.text);
        CHECK_EQUAL(7, back.value);

        dynamic_array<std::uint8_t> six(kMemTempAlloc);
        six.resize_initialized(6, 0xAA);
        CHECK_EQUAL(4u + 6 + 2, WriteBytes<false>(six).size());
        std::vector<std::int16_t> shorts(6, 1);
        CHECK_EQUAL(4u + 12, WriteBytes<false>(shorts).size());
    }

    TEST(Maps_WriteInKeyOrder_AndReadKeepingTheFirstOfEqualKeys)
    {
        // Filled out of order: the stream still runs 1, 2, 3, because std::map iterates by
        // ascending key. Its length is 4 + 3 * 8 = 28 bytes.
        std::map<std::int32_t, std::int32_t> map = {{3, 30}, {1, 10}, {2, 20}};
        CHECK(WriteBytes<false>(map) == Bytes({3, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 2, 0, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 30, 0, 0, 0}));

        // Two entries share key 5, with values 1 and 2: 4 + 2 * 8 = 20 bytes.
        const Bytes twice = {2, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0};
        // The entry 9 must be gone after the read, so a size of 1 proves both that old contents
        // are dropped and that the second key 5 was refused.
        std::map<std::int32_t, std::int32_t> unique = {{9, 9}};
        CHECK_EQUAL(twice.size(), ReadBytes<false>(twice, unique));
        CHECK_EQUAL(1u, unique.size());
        CHECK_EQUAL(1, unique[5]);

        // A multimap allows equal keys, so both entries stay.
        std::multimap<std::int32_t, std::int32_t> multi;
        ReadBytes<false>(twice, multi);
        CHECK_EQUAL(2u, multi.size());

        // vector_map has to follow std::map here: value 1 stays and the later 2 doesn't replace
        // it.
        vector_map<std::int32_t, std::int32_t> sorted;
        ReadBytes<false>(twice, sorted);
        CHECK_EQUAL(1u, sorted.size());
        CHECK_EQUAL(1, sorted[5]);
    }

    TEST(Typeless_CountZeroReadsNothing_AndWritesOnlyTheCount)
    {
        // Count 0 followed by the next field without padding in between.
        const Bytes bytes = {0, 0, 0, 0, 0x2A};
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        data.assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader source(data);
        StreamedBinaryRead<false> read;
        read.Init(kNoTransferInstructionFlags, kMemTempAlloc).InitRead(source, 0, data.size());
        unsigned count = 99;
        read.TransferTypeless(&count, "raw");
        // A null destination is fine for a count of zero. The position stays at 4, so next picks
        // up 0x2A and End gives 5.
        read.TransferTypelessData(count, nullptr);
        std::uint8_t next = 0;
        read.Transfer(next, "next");
        CHECK_EQUAL(0u, count);
        CHECK_EQUAL(0x2A, next);
        CHECK_EQUAL(5ul, read.GetCachedReader().End());

        dynamic_array<std::uint8_t> out(kMemTempAlloc);
        MemoryCacheWriter sink(out);
        StreamedBinaryWrite<false> write;
        write.Init(kNoTransferInstructionFlags, BuildTargetSelection::NoTarget()).InitWrite(sink);
        unsigned none = 0;
        write.TransferTypeless(&none, "raw");
        // The writer aligns even when there is nothing to write, but after the 4-byte count the
        // position is already a multiple of four, so nothing is added.
        write.TransferTypelessData(none, nullptr);
        write.GetCachedWriter().CompleteWriting();
        CHECK_EQUAL(4u, out.size());
    }

    TEST(Everything_RoundTripsInBothByteOrders)
    {
        Everything source = MakeEverything();
        {
            Bytes bytes = WriteBytes<false>(source);
            Everything back;
            // Equal sizes mean the reader consumed all that the writer produced; a field that
            // reads fewer bytes than it writes would show here even if the values matched.
            CHECK_EQUAL(bytes.size(), ReadBytes<false>(bytes, back));
            CheckSameEverything(source, back);
        }
        {
            Bytes bytes = WriteBytes<true>(source);
            Everything back;
            CHECK_EQUAL(bytes.size(), ReadBytes<true>(bytes, back));
            CheckSameEverything(source, back);
            // Guards against a kSwap that has no effect: both round trips would then pass with
            // identical bytes.
            CHECK(bytes != WriteBytes<false>(source));
        }
    }

    TEST(Colours_KeepTheirBytesRGBAInStreamOrder_InBothByteOrders)
    {
        // Every stored colour: alone, in a list, as a gradient's key.
        ColorRGBA32 single(1, 2, 3, 4);
        dynamic_array<ColorRGBA32> list(kMemTempAlloc);
        list.push_back(ColorRGBA32(5, 6, 7, 8));
        list.push_back(ColorRGBA32(9, 10, 11, 12));
        GradientNEW gradient;
        gradient.GetKey(0) = ColorRGBA32(13, 14, 15, 16);
        for (int swap = 0; swap < 2; ++swap)
        {
            const Bytes singleBytes = swap ? WriteBytes<true>(single) : WriteBytes<false>(single);
            CHECK(singleBytes == Bytes({1, 2, 3, 4}));
            ColorRGBA32 singleBack;
            swap ? ReadBytes<true>(singleBytes, singleBack) : ReadBytes<false>(singleBytes, singleBack);
            CHECK(singleBack == single);

            const Bytes listBytes = swap ? WriteBytes<true>(list) : WriteBytes<false>(list);
            // 4 + 2 * 4 = 12. REQUIRE ends the test on failure, since the begin() + 4 below needs
            // at least four bytes. The count is skipped because it does differ between byte
            // orders.
            REQUIRE CHECK_EQUAL(12u, listBytes.size());
            CHECK(Bytes(listBytes.begin() + 4, listBytes.end()) == Bytes({5, 6, 7, 8, 9, 10, 11, 12}));
            dynamic_array<ColorRGBA32> listBack(kMemTempAlloc);
            swap ? ReadBytes<true>(listBytes, listBack) : ReadBytes<false>(listBytes, listBack);
            REQUIRE CHECK_EQUAL(2u, listBack.size());
            CHECK(listBack[1] == list[1]);

            const Bytes gradientBytes = swap ? WriteBytes<true>(gradient) : WriteBytes<false>(gradient);
            REQUIRE CHECK(gradientBytes.size() >= 4u);
            CHECK(Bytes(gradientBytes.begin(), gradientBytes.begin() + 4) == Bytes({13, 14, 15, 16}));
            GradientNEW gradientBack;
            swap ? ReadBytes<true>(gradientBytes, gradientBack) : ReadBytes<false>(gradientBytes, gradientBack);
            CHECK(gradientBack.GetKey(0) == ColorRGBA32(13, 14, 15, 16));
        }
    }

    TEST(ReadArrays_TakeTheReadersLabelWhenTheyHoldNoMemory)
    {
        std::vector<std::int32_t> values = {1, 2, 3};
        const Bytes bytes = WriteBytes<false>(values);
        // Without memory of its own and labelled differently from both the source array and the
        // reader, so the label found at the end can only be the reader's.
        dynamic_array<std::int32_t> fresh(kMemDefault);
        dynamic_array<std::uint8_t> data(kMemTempAlloc);
        data.assign(bytes.data(), bytes.data() + bytes.size());
        MemoryCacheReader source(data);
        StreamedBinaryRead<false> read;
        // Spelled out instead of calling ReadBytes, which would pass kMemTempAlloc as the label.
        read.Init(kNoTransferInstructionFlags, kMemAnimation).InitRead(source, 0, data.size());
        read.Transfer(fresh, "values");
        read.GetCachedReader().End();
        CHECK_EQUAL(3u, fresh.size());
        CHECK_EQUAL(3u, fresh.capacity());
        CHECK(fresh.get_memory_label().identifier == kMemAnimation.identifier);
    }

    TEST(HugeStringCount_InATwelveByteObject_ReadsEmptyWithOneReport)
    {
        // The count claims 0x7FFFFFFF characters; 8 bytes follow.
        const Bytes bytes = {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
        NorvoStr text = "before";
        ExpectLogMessageTriggeredByTest(LogType_Error, cachetest::MemoryStreamCorruptedMessage().c_str());
        // Declared before the read so that it sees the report; one entry at the end means the
        // failure was reported once, not per missing character.
        cachetest::LogModeRecorder modes;
        ReadBytes<false>(bytes, text);
        CHECK(text.empty());
        // A small capacity shows that the string was not resized to the claimed two billion
        // characters.
        CHECK(text.capacity() < 64);
        CHECK_EQUAL(1u, cachetest::LogModeRecorder::Modes().size());
    }

    TEST(ContainerCounts_BeyondTheBytesLeft_LeaveTheContainerEmpty)
    {
        // Each count is one element too many for the bytes that follow it.
        {
            std::vector<std::int32_t> values = {1};
            ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
            // Three integers need 12 bytes and 8 follow. The two that would fit aren't kept, and
            // the old element is dropped too.
            ReadBytes<false>(Bytes{3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}, values);
            CHECK(values.empty());
        }
        {
            // A string takes at least its 4-byte count.
            std::vector<NorvoStr> words;
            ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
            ReadBytes<false>(Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, words);
            CHECK(words.empty());
        }
        {
            std::map<std::int32_t, NorvoStr> table = {{1, "one"}};
            ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
            // An entry takes at least 4 bytes for its key and 4 for the string's count, so two
            // need 16 while 8 follow.
            ReadBytes<false>(Bytes{2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}, table);
            CHECK(table.empty());
        }
        {
            dynamic_array<TextThenInt> items(kMemTempAlloc);
            ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
            // The greatest 32-bit count: a byte total computed in 32 bits would wrap around, so
            // the limit must hold for it too.
            ReadBytes<false>(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0}, items);
            CHECK(items.empty());
        }
        {
            // Exactly enough is fine.
            std::vector<NorvoStr> words;
            // Two empty strings of 4 bytes each use up the 8 bytes that follow the count, and no
            // message is expected.
            ReadBytes<false>(Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, words);
            CHECK_EQUAL(2u, words.size());
        }
    }

    TEST(ReadPastTheObject_YieldsZeros)
    {
        BoolThenInt back;
        ExpectLogMessageTriggeredByTest(LogType_Error, "is corrupted!");
        // After the flag and its padding the position is 4, and only 2 of the integer's 4 bytes
        // are left. They are not used in part: value becomes 0 in place of its default, and the
        // end position stays at 4.
        CHECK_EQUAL(4ul, ReadBytes<false>(Bytes{1, 0, 0, 0, 4, 3}, back));
        CHECK(back.flag);
        CHECK_EQUAL(0, back.value);
    }

    TEST(StreamedKinds_NeverTakeOldVersionBranches)
    {
        StreamedBinaryRead<false> read;
        StreamedBinaryWrite<false> write;
        // Setting a version changes nothing: the answers below are fixed, so class code doesn't
        // enter its branches for old data with these kinds.
        read.SetVersion(3);
        CHECK(read.IsCurrentVersion() && !read.IsOldVersion(1) && !read.IsVersionSmallerOrEqual(3));
        CHECK(write.IsCurrentVersion() && !write.IsOldVersion(1) && !write.IsVersionSmallerOrEqual(3));
        CHECK(read.IsReading() && !read.IsWriting());
        CHECK(write.IsWriting() && !write.IsReading());
        StreamedBinaryRead<true> swapped;
        CHECK(swapped.IsSwappingBytes() && !read.IsSwappingBytes());
    }
}
