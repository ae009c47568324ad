/*
 * Runs the codecs through the factory functions and the abstract interfaces, as a caller would, on
 * data made by the fixture or by the TestArchive helpers. LZ4 is tested on whole blocks and LZMA
 * both on whole blocks and through its stream calls. Sizes are passed by pointer and overwritten
 * on success, so the tests set them again before a call unless the earlier result is wanted as
 * input. Many cases check the reported sizes and the refusals as well as the decoded bytes.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/Compression/Compression.h"
#include "Runtime/Utilities/Compression/LzmaDecompressor.h"
#include "Runtime/Utilities/dynamic_array.h"
#include "Runtime/VirtualFileSystem/ArchiveFileSystem/testing/TestArchiveBuilder.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    typedef std::vector<uint8_t> Bytes;

    // Owns one codec object the way engine code does.
    template<class Codec>
    struct Owned
    {
        explicit Owned(Codec* codec) : codec(codec) {}
        ~Owned() { NORVO_DELETE(codec, kMemResource); }
        Codec* operator->() const { return codec; }
        Codec& operator*() const { return *codec; }
        Codec* codec;
    };

    // Feeds a whole LZMA block through the stream interface: the first call
    // gets the 5 property bytes, then input pieces of inputPiece bytes and
    // output room of outputRoom bytes per call.
    bool StreamDecode(const Decompressor& lzma, const Bytes& encoded, size_t decodedSize, size_t inputPiece, size_t outputRoom, Bytes& out)
    {
        void* state = nullptr;
        if (!lzma.DecompressStreamInit(&state))
            return false;
        // Sized in full up front, so the output pointer stays valid across calls; it is cut to the
        // real length at the end.
        out.assign(decodedSize, 0);
        size_t consumed = 0, produced = 0;
        // Only the first call uses this size. Taking exactly the properties shows that a call can
        // consume input and produce nothing.
        size_t piece = LzmaDecompressor::kPropertiesSize;
        bool ok = true;
        int idleCalls = 0;
        // Ends when all expected bytes are out, even if input such as an end mark is left over.
        // Two calls in a row without progress also end it, so a stalled stream cannot loop for
        // ever.
        while (ok && produced < decodedSize && idleCalls < 2)
        {
            size_t input = std::min(piece, encoded.size() - consumed);
            size_t room = std::min(outputRoom, decodedSize - produced);
            // Both halves are needed: the last input must be in hand and the room must reach the
            // end of the data. With 777 bytes of room per call, finish cannot be set while more
            // than 777 bytes are still to come.
            bool finish = consumed + input == encoded.size() && produced + room == decodedSize;
            // Like the archive reader, pass no pointer once the input is used up.
            const uint8_t* source = input > 0 ? encoded.data() + consumed : nullptr;
            // input and room go in as sizes available and come back as sizes used, which the
            // counters below rely on.
            ok = lzma.DecompressStream(state, source, &input, out.data() + produced, &room, finish);
            idleCalls = input == 0 && room == 0 ? idleCalls + 1 : 0;
            consumed += input;
            produced += room;
            piece = inputPiece;
        }
        lzma.DecompressStreamDeinit(state);
        // A stalled stream still returns true here; callers notice it because out is shorter than
        // the expected data.
        out.resize(produced);
        return ok;
    }
}

SUITE(CompressionTests)
{
    // Holds one encoder and decoder pair for Type plus half a megabyte of compressible data. Both
    // codecs must exist for Type, because the round trip calls them without a null check.
    template<CompressionType Type>
    class CompressionTestsFixture
    {
    public:
        CompressionTestsFixture()
            : compressor(CreateCompressor(Type, kMemResource)), decompressor(CreateDecompressor(Type, kMemResource)), testData(kMemDynamicArray)
        {
            testData.resize_uninitialized(524288);
            for (size_t k = 0; k < testData.size(); k += 4)
            {
                // Each 4-byte group holds its own offset modulo 16384, low byte first. At k =
                // 0x4004 the word is 4, stored as 04 00 00 00, so the data repeats every 16384
                // bytes, well within the 64 KiB reach of LZ4 matches.
                uint32_t word = uint32_t(k) & 0x3FFC;
                for (int i = 0; i < 4; ++i)
                    testData[k + i] = uint8_t(word >> (8 * i));
            }
        }

        ~CompressionTestsFixture()
        {
            NORVO_DELETE(compressor, kMemResource);
            NORVO_DELETE(decompressor, kMemResource);
        }

        // Round trip through one buffer of worst-case size, so a failure to compress cannot be put
        // down to lack of room.
        void TestCompressAndDecompressMemory(CompressionLevel level)
        {
            dynamic_array<uint8_t> compressed(kMemTempAlloc);
            compressed.resize_uninitialized(compressor->CalculateCompressedBufferSize(testData.size()));
            // Starts as the room, becomes the compressed length, and is then handed to the decoder
            // as its input size. Passing compressed.size() there instead would add unused bytes
            // after the block.
            size_t compressedSize = compressed.size();
            bool success = compressor->CompressMemory(testData.data(), testData.size(), compressed.data(), &compressedSize, level);
            CHECK(success);

            dynamic_array<uint8_t> result(kMemTempAlloc);
            result.resize_uninitialized(testData.size());
            size_t resultSize = result.size();
            success = decompressor->DecompressMemory(compressed.data(), &compressedSize, result.data(), &resultSize);
            CHECK(success);

            CHECK_EQUAL(testData.size(), resultSize);
            // A failed CHECK does not end the test, so the length is limited to the shorter size
            // to keep the comparison inside both buffers.
            CHECK_EQUAL(0, std::memcmp(result.data(), testData.data(), std::min(resultSize, testData.size())));
        }

        Compressor* compressor;
        Decompressor* decompressor;
        dynamic_array<uint8_t> testData;
    };

    typedef CompressionTestsFixture<kCompressionLz4> Lz4CompressorFixture;

    TEST_FIXTURE(Lz4CompressorFixture, DecompressMemory_Lz4Maximum_ReturnsCorrectData)
    {
        // The level is passed on, but Lz4Compressor ignores it.
        TestCompressAndDecompressMemory(5);
    }

    TEST(CreateCodecs_OnlyTypesWithACodecGiveOne)
    {
        struct Case
        {
            int type;
            int compressorType;     // -1: none
            int decompressorType;   // -1: none
        };
        // Type 3 has no encoder and its decoder reports type 2, as both LZ4 types share one class.
        // 4 is the first number past the named types and 63 the largest that 6 bits can hold.
        const Case cases[] = {{0, -1, -1}, {1, -1, 1}, {2, 2, 2}, {3, -1, 2}, {4, -1, -1}, {63, -1, -1}};
        for (const Case& c : cases)
        {
            Owned<Compressor> compressor(CreateCompressor(CompressionType(c.type), kMemResource));
            Owned<Decompressor> decompressor(CreateDecompressor(CompressionType(c.type), kMemResource));
            CHECK_EQUAL(c.compressorType, compressor.codec ? int(compressor->GetType()) : -1);
            CHECK_EQUAL(c.decompressorType, decompressor.codec ? int(decompressor->GetType()) : -1);
        }
    }

    TEST(Lz4_IncompressibleData_FailsIntoInputSizedRoom_FitsTheBound)
    {
        Owned<Compressor> lz4(CreateCompressor(kCompressionLz4, kMemResource));
        Owned<Decompressor> decoder(CreateDecompressor(kCompressionLz4, kMemResource));
        // Random bytes offer almost no matches, so the block grows. Stored purely as literals,
        // 65536 bytes need 1 token, 257 length bytes and the data, 65794 in all; the bound allows
        // 65536 + 257 + 16 = 65809.
        Bytes data = TestArchive::RandomBytes(65536, 7);
        Bytes packed(lz4->CalculateCompressedBufferSize(data.size()));

        size_t room = data.size();
        CHECK(!lz4->CompressMemory(data.data(), data.size(), packed.data(), &room, 5));

        // Set again so that the second attempt gets the full bound as its room.
        room = packed.size();
        CHECK(lz4->CompressMemory(data.data(), data.size(), packed.data(), &room, 5));
        CHECK(room > data.size());
        Bytes back(data.size());
        size_t inputSize = room, outputSize = back.size();
        CHECK(decoder->DecompressMemory(packed.data(), &inputSize, back.data(), &outputSize));
        // The LZ4 decoder leaves the input size as it was given.
        CHECK_EQUAL(room, inputSize);
        CHECK(back == data);
    }

    TEST(Lz4_DecompressMemory_RefusesCorruptShortAndEmptyBlocks)
    {
        Owned<Decompressor> decoder(CreateDecompressor(kCompressionLz4, kMemResource));
        Bytes data = TestArchive::PatternBytes(20000, 3);
        Bytes packed = TestArchive::EncodeLz4(data.data(), data.size());
        Bytes garbage = packed;
        // Starts at 0, so the very first token is damaged, then every seventh byte after it.
        for (size_t i = 0; i < garbage.size(); i += 7)
            garbage[i] ^= 0xFF;
        const Bytes empty = TestArchive::EncodeLz4(nullptr, 0);

        struct Case
        {
            const char* name;
            const Bytes* input;
            size_t inputSize;
            size_t room;
        };
        // The last case names far more input than packed holds. That does no harm because
        // 2147483647 fails ValidateBufferSize before any byte is read.
        const Case cases[] = {
            {"cut input", &packed, packed.size() / 2, data.size()},
            {"room one byte short", &packed, packed.size(), data.size() - 1},
            {"flipped bytes", &garbage, garbage.size(), data.size()},
            {"decodes to nothing", &empty, empty.size(), 16},
            {"input of 2 GiB", &packed, size_t(2147483647u), data.size()},
        };
        for (const Case& c : cases)
        {
            // Guard bytes past the room catch any write outside it.
            Bytes out(c.room + 64, 0xCD);
            size_t inputSize = c.inputSize, outputSize = c.room;
            bool decoded = decoder->DecompressMemory(c.input->data(), &inputSize, out.data(), &outputSize);
            // Compares names rather than a bool, so a failure report says which case was wrongly
            // accepted.
            CHECK_EQUAL("", decoded ? c.name : "");
            CHECK(std::all_of(out.begin() + c.room, out.end(), [](uint8_t b) { return b == 0xCD; }));
        }
    }

    TEST(MaxDecompressedSize_HoldsForTheEncodersBestRatio)
    {
        // Zeros are each encoder's best case; the bound must still admit them
        // while staying close enough to refuse absurd claims.
        Bytes zeros(8u << 20, 0);
        Bytes lz4 = TestArchive::EncodeLz4(zeros.data(), zeros.size(), true);
        Bytes lzma = TestArchive::EncodeLzma(zeros.data(), zeros.size(), 8u << 20, 9);
        CHECK(zeros.size() <= GetMaxDecompressedSize(kCompressionLz4, lz4.size()));
        // Zeros must fill more than nine tenths of the bound. For 8388608 bytes the bound
        // therefore has to stay below about 9.32 million; a much looser factor would pass the
        // checks for "large enough" but fail here.
        CHECK(zeros.size() * 10 > GetMaxDecompressedSize(kCompressionLz4, lz4.size()) * 9);
        CHECK(zeros.size() <= GetMaxDecompressedSize(kCompressionLz4HC, lz4.size()));
        CHECK(zeros.size() <= GetMaxDecompressedSize(kCompressionLzma, lzma.size()));
        CHECK_EQUAL(1000u, GetMaxDecompressedSize(kCompressionNone, 1000));
        // Half the 64-bit range times 255 would wrap, so the result must stick at the maximum.
        CHECK_EQUAL(~0ull, GetMaxDecompressedSize(kCompressionLz4, ~0ull / 2));
        // 9 is a valid value of the enum but has no codec, which means no limit.
        CHECK_EQUAL(~0ull, GetMaxDecompressedSize(CompressionType(9), 1));

        Owned<Decompressor> decoder(CreateDecompressor(kCompressionLzma, kMemResource));
        // One spare byte lets an output that is too long show up in the size check below.
        Bytes back(zeros.size() + 1);
        size_t inputSize = lzma.size(), outputSize = back.size();
        CHECK(decoder->DecompressMemory(lzma.data(), &inputSize, back.data(), &outputSize));
        CHECK_EQUAL(zeros.size(), outputSize);
    }

    TEST(Lzma_DecompressMemory_ConsumedCountIncludesTheProperties)
    {
        Owned<Decompressor> lzma(CreateDecompressor(kCompressionLzma, kMemResource));
        Bytes data = TestArchive::PatternBytes(100000, 11);
        Bytes encoded = TestArchive::EncodeLzma(data.data(), data.size());

        // With room to spare the decoder runs into the end mark: all input is used.
        Bytes out(data.size() + 100);
        size_t inputSize = encoded.size(), outputSize = out.size();
        CHECK(lzma->DecompressMemory(encoded.data(), &inputSize, out.data(), &outputSize));
        CHECK_EQUAL(encoded.size(), inputSize);
        CHECK_EQUAL(data.size(), outputSize);
        CHECK(std::equal(data.begin(), data.end(), out.begin()));

        // With exact room it stops early; the prefix it reports is enough by itself.
        inputSize = encoded.size();
        outputSize = data.size();
        CHECK(lzma->DecompressMemory(encoded.data(), &inputSize, out.data(), &outputSize));
        // Some data beyond the properties must have been read, and never more than was given.
        CHECK(inputSize > LzmaDecompressor::kPropertiesSize && inputSize <= encoded.size());
        size_t prefix = inputSize;
        outputSize = data.size();
        // Cleared so that bytes left from the earlier decode cannot make the last comparison pass.
        std::fill(out.begin(), out.end(), 0);
        // inputSize still holds the prefix length from the call before, so the decoder now sees
        // nothing past it.
        CHECK(lzma->DecompressMemory(encoded.data(), &inputSize, out.data(), &outputSize));
        CHECK_EQUAL(prefix, inputSize);
        CHECK_EQUAL(data.size(), outputSize);
        CHECK(std::equal(data.begin(), data.end(), out.begin()));
    }

    TEST(Lzma_DecompressMemory_ShortOrBadInput_Fails)
    {
        Owned<Decompressor> lzma(CreateDecompressor(kCompressionLzma, kMemResource));
        Bytes data = TestArchive::PatternBytes(50000, 5);
        Bytes encoded = TestArchive::EncodeLzma(data.data(), data.size());
        Bytes badProperties = encoded;
        // The byte packs the three values into one number whose highest valid value is 224.
        badProperties[0] = 225;   // lc/lp/pb beyond 9 * 5 * 5
        Bytes out(data.size());

        struct Case
        {
            const Bytes* input;
            size_t inputSize;
        };
        // Sizes 0, 1 and 4 are too short for the properties. Size 5 has them but no data, and half
        // the input runs out before the output is full or an end mark is reached.
        const Case cases[] = {{&encoded, 0}, {&encoded, 1}, {&encoded, 4}, {&encoded, 5}, {&encoded, encoded.size() / 2}, {&badProperties, badProperties.size()}};
        for (const Case& c : cases)
        {
            size_t inputSize = c.inputSize, outputSize = out.size();
            CHECK(!lzma->DecompressMemory(c.input->data(), &inputSize, out.data(), &outputSize));
            // The sizes are written only on success, so a failed call must leave the caller's
            // value alone.
            CHECK_EQUAL(c.inputSize, inputSize);
        }
    }

    TEST(Lzma_DecompressStream_PiecesOfOneByteMatchOneCall)
    {
        Owned<Decompressor> lzma(CreateDecompressor(kCompressionLzma, kMemResource));
        Bytes data = TestArchive::PatternBytes(30000, 21);
        Bytes encoded = TestArchive::EncodeLzma(data.data(), data.size());

        Bytes whole, bytewise, windows;
        CHECK(StreamDecode(*lzma, encoded, data.size(), encoded.size(), data.size(), whole));
        CHECK(StreamDecode(*lzma, encoded, data.size(), 1, data.size(), bytewise));
        // 1000 and 777 do not divide evenly into each other, so input and output run out at
        // different points and the decoder has to carry its state across both kinds of break.
        CHECK(StreamDecode(*lzma, encoded, data.size(), 1000, 777, windows));
        CHECK(whole == data);
        CHECK(bytewise == data);
        CHECK(windows == data);

        // The first call must hold the property bytes.
        void* state = nullptr;
        CHECK(lzma->DecompressStreamInit(&state));
        Bytes out(100);
        // One byte short of the properties. The call fails before the decoder allocates anything,
        // and the state can still be freed normally.
        size_t inputSize = 4, outputSize = out.size();
        CHECK(!lzma->DecompressStream(state, encoded.data(), &inputSize, out.data(), &outputSize, false));
        lzma->DecompressStreamDeinit(state);
        lzma->DecompressStreamDeinit(nullptr);
        inputSize = encoded.size();
        // Without a state the call must fail rather than create one.
        CHECK(!lzma->DecompressStream(nullptr, encoded.data(), &inputSize, out.data(), &outputSize, false));
    }

    TEST(Lzma_DecompressStreamInit_OnAUsedState_ReadsFreshProperties)
    {
        Owned<Decompressor> lzma(CreateDecompressor(kCompressionLzma, kMemResource));
        Bytes first = TestArchive::PatternBytes(40000, 1);
        Bytes second = TestArchive::RandomBytes(20000, 2);
        // The two streams use different dictionary sizes, 64 KiB and 4 MiB, so decoding the second
        // with settings left from the first would not match its header.
        Bytes firstEncoded = TestArchive::EncodeLzma(first.data(), first.size(), 1u << 16, 0);
        Bytes secondEncoded = TestArchive::EncodeLzma(second.data(), second.size(), 1u << 22, 6);

        void* state = nullptr;
        CHECK(lzma->DecompressStreamInit(&state));
        Bytes out(first.size());
        // Stops in the middle of the first stream, with decoder buffers allocated and input
        // unread.
        size_t inputSize = firstEncoded.size() / 2, outputSize = 10000;
        CHECK(lzma->DecompressStream(state, firstEncoded.data(), &inputSize, out.data(), &outputSize, false));
        CHECK_EQUAL(10000u, outputSize);

        void* again = state;
        // A non-null pointer asks for a reset: the state keeps its address, drops the old buffers
        // and expects properties again.
        CHECK(lzma->DecompressStreamInit(&again));
        CHECK(again == state);
        out.assign(second.size(), 0);
        inputSize = secondEncoded.size();
        outputSize = out.size();
        CHECK(lzma->DecompressStream(state, secondEncoded.data(), &inputSize, out.data(), &outputSize, true));
        // With finish set, the decoder reads on past the last data byte to the end mark, so the
        // whole input is used.
        CHECK_EQUAL(secondEncoded.size(), inputSize);
        CHECK(out == second);
        lzma->DecompressStreamDeinit(state);
    }

    TEST(Lzma_StreamDictionary_IsCappedAtTheDecodedSize)
    {
        // A header asking for a 4 GiB dictionary: the allocator refuses that,
        // so the stream decodes only because the cap applies.
        Owned<Decompressor> lzma(CreateDecompressor(kCompressionLzma, kMemResource));
        Bytes data = TestArchive::PatternBytes(70000, 4);
        Bytes encoded = TestArchive::EncodeLzma(data.data(), data.size(), 1u << 16);
        // Bytes 1 to 4 hold the dictionary size, low byte first; all ones reads as 4294967295.
        std::fill(encoded.begin() + 1, encoded.begin() + 5, 0xFF);

        void* state = nullptr;
        CHECK(lzma->DecompressStreamInit(&state));
        // Must come after the init, which clears the limit, and before the first decode, which
        // allocates. The cap becomes 70000, still more than the 65536 the data was encoded with,
        // so every match stays in reach.
        lzma->SetStreamDecodedSize(state, data.size());
        Bytes out(data.size());
        size_t inputSize = encoded.size(), outputSize = out.size();
        CHECK(lzma->DecompressStream(state, encoded.data(), &inputSize, out.data(), &outputSize, true));
        CHECK(out == data);
        lzma->DecompressStreamDeinit(state);
    }
}
