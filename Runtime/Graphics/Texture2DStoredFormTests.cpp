/*
 * Writes, reads and awakes textures to check their stored layout, byte order, refused headers,
 * resource streams and upload instructions. Tests of hand-made records fill a StoredTexture, pass
 * it through a by-name read and look at the block the texture ends up with. The byte-order test
 * goes another way: it writes a real texture, turns the bytes into big-endian form and reads them
 * with a swapping reader. Two tests queue uploads on the manager that the texture code uses, and
 * pump it until it is idle or a limit is reached.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/EventWait.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/FileVFS.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Serialize/SerializationCaching/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    // A stored 2-D texture in the old (version 1) or present layout, as
    // files hold it.
    struct StoredTexture
    {
        // The defaults agree with each other: 4 x 4 pixels of four bytes make one 64-byte image,
        // and bytes holds exactly 64. A test can therefore change one value and know that the rest
        // of the record is valid.
        int version = 2;
        int width = 4, height = 4, imageSize = 64, format = kTexFormatRGBA32, mipCount = 1, imageCount = 1;
        bool mipMap = false;
        bool readable = true;
        int dimension = kTexDim2D;
        std::vector<uint8_t> bytes = std::vector<uint8_t>(64, 5);
        bool writeStream = false;
        StreamingInfo stream;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The field names tie this to Texture2D::Transfer. Fields such as m_ReadAllowed and
            // m_TextureSettings are left out, so the form has to be read by name and not by
            // position.
            transfer.SetVersion(version);
            transfer.Transfer(width, "m_Width");
            transfer.Transfer(height, "m_Height");
            transfer.Transfer(imageSize, "m_CompleteImageSize");
            transfer.Transfer(format, "m_TextureFormat");
            if (version >= 2)
                transfer.Transfer(mipCount, "m_MipCount");
            else
                transfer.Transfer(mipMap, "m_MipMap");
            transfer.Transfer(readable, "m_IsReadable");
            transfer.Align();
            transfer.Transfer(imageCount, "m_ImageCount");
            transfer.Transfer(dimension, "m_TextureDimension");
            unsigned count = unsigned(bytes.size());
            transfer.TransferTypeless(&count, "image data", kMetaHidden);
            transfer.TransferTypelessData(count, bytes.data());
            if (writeStream)
                transfer.Transfer(stream, "m_StreamData");
        }
    };

    uint32_t Word(const dynamic_array<uint8_t>& bytes, size_t offset)
    {
        uint32_t value = 0;
        memcpy(&value, bytes.data() + offset, 4);
        return value;
    }

    // The big-endian stream of a texture named "": every 32-bit word of the
    // header and the stream record swapped, the pixel bytes as they are.
    dynamic_array<uint8_t> BigEndianForm(Texture2D& texture)
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(texture, &bytes, kNoTransferInstructionFlags);
        auto swapWord = [&bytes](size_t offset) { std::reverse(bytes.data() + offset, bytes.data() + offset + 4); };
        // Offset 24 is absent because it holds the two bools and their padding, single bytes with
        // no order to swap. Offset 60 is the pixel byte count, the last word before the pixels.
        const size_t headerWords[] = {0, 4, 8, 12, 16, 20, 28, 32, 36, 40, 44, 48, 52, 56, 60};
        for (size_t offset : headerWords)
            swapWord(offset);
        // The word at 60 has just been swapped, so its value is put together from the high byte
        // down; reading it with Word would give the reversed number.
        const size_t pixelBytes = Word(bytes, 60) == 0 ? 0 : ((size_t(bytes[60]) << 24) | (size_t(bytes[61]) << 16) | (size_t(bytes[62]) << 8) | bytes[63]);
        // The stream record starts on the next four-byte boundary after the pixels. A 2 x 2 RGB565
        // texture has 8 bytes, so its tail is at 72; 10 bytes would put it at 76.
        const size_t tail = 64 + ((pixelBytes + 3) & ~size_t(3));
        for (size_t offset = tail; offset + 4 <= bytes.size(); offset += 4)
            swapWord(offset);
        return bytes;
    }

    void ReadBigEndian(Texture2D& texture, const dynamic_array<uint8_t>& bytes)
    {
        MemoryCacheReader source(bytes);
        // This reader goes by position, so it needs the full layout that the texture itself wrote
        // and cannot take the shortened form of a StoredTexture.
        StreamedBinaryRead<true> reader;
        CachedReader& cache = reader.Init(kInstrSwapBytes, texture.GetMemoryLabel());
        cache.InitRead(source, 0, bytes.size());
        texture.VirtualRedirectTransfer(reader);
        cache.End();
    }

    struct StoredFixture : TextureFixture
    {
        Texture2D* Read(StoredTexture& stored)
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            ReadStoredFormSafely(stored, "Texture2D", *texture);
            return texture;
        }
    };
}

SUITE(Texture2DStoredFormTests)
{
    TEST_FIXTURE(StoredFixture, Write_WithoutABlockGives76BytesOfDefaults)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*texture, &bytes, kNoTransferInstructionFlags);
        // The 76 bytes are the name length, five words of sizes, format and mips, four bytes of
        // bools and padding, nine words from the image count to the byte count, and three words of
        // stream record: 4 + 20 + 4 + 36 + 12.
        CHECK_EQUAL(76u, bytes.size());
        // A failed check does not end the test, so this return keeps the reads below inside the
        // buffer.
        if (bytes.size() != 76)
            return;
        const uint32_t header[6] = {0, 0, 0, 0, 0, 1};
        for (int i = 0; i < 6; ++i)
            CHECK_EQUAL(header[i], Word(bytes, size_t(4 * i)));
        CHECK_EQUAL(1, int(bytes[24]));
        CHECK_EQUAL(1, int(bytes[25]));
        // Shifting the little-endian word leaves bytes 26 and 27, the padding after the two bools,
        // which must be written as zeros.
        CHECK_EQUAL(0u, Word(bytes, 24) >> 16);
        CHECK_EQUAL(0u, Word(bytes, 28));
        // Covers the byte count at 60 and the three stream words; the words from 32 to 56 are not
        // checked here.
        for (size_t offset = 60; offset < 76; offset += 4)
            CHECK_EQUAL(0u, Word(bytes, offset));
    }

    TEST_FIXTURE(StoredFixture, RoundTrip_KeepsLayoutPixelsAndSettings)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        CHECK(texture->InitTexture(8, 4, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, -1, 0));
        // The chain 8 x 4, 4 x 2, 2 x 1, 1 x 1 has 43 pixels or 172 bytes, so each byte gets a
        // value of its own and a shifted copy would show.
        for (size_t i = 0; i < texture->GetTexData()->GetRawDataSize(); ++i)
            texture->GetTexData()->GetRawData()[i] = uint8_t(i);
        texture->GetSettings().m_WrapMode = 1;
        texture->SetUsageModeNoDirtyNoApply(kTexUsageAlwaysPadded);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteObjectToVector(*texture, &bytes, kNoTransferInstructionFlags);

        Texture2D* copy = NewTestObject<Texture2D>(true);
        ReadObjectFromVector(copy, bytes, kNoTransferInstructionFlags);
        CHECK(copy->GetTexData() != nullptr);
        if (copy->GetTexData() == nullptr)
            return;
        CHECK_EQUAL(8, copy->GetDataWidth());
        CHECK_EQUAL(4, copy->CountMipmaps());
        CHECK_EQUAL(CalculateImageMipMapSize(8, 4, kTexFormatRGBA32), copy->GetTexData()->GetImageSize());
        CHECK(memcmp(copy->GetTexData()->GetRawData(), texture->GetTexData()->GetRawData(), size_t(copy->GetTexData()->GetImageSize())) == 0);
        CHECK_EQUAL(1, copy->GetSettings().m_WrapMode);
        CHECK_EQUAL(int(kTexUsageAlwaysPadded), int(copy->GetUsageMode()));
    }

    TEST_FIXTURE(StoredFixture, ByteSwappedPixels_16BitFormatsSwapPer16BitsAndFourFloatsPer32)
    {
        struct Case
        {
            TextureFormat format;
            uint8_t expected[4];
        };
        // Each group of four bytes holds 1 2 3 4 before the read. The two 16-bit formats give 2 1
        // 4 3 and the four floats 4 3 2 1, while RGBA32 and the half format stay as they are.
        const Case cases[] = {
            {kTexFormatRGB565, {2, 1, 4, 3}},   {kTexFormatARGB4444, {2, 1, 4, 3}}, {kTexFormatRGBA32, {1, 2, 3, 4}},
            {kTexFormatRGBAHalf, {1, 2, 3, 4}}, {kTexFormatARGBFloat, {4, 3, 2, 1}},
        };
        for (const Case& c : cases)
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            CHECK(texture->InitTexture(2, 2, c.format, 0, 1, -1, 0));
            for (size_t i = 0; i < texture->GetTexData()->GetRawDataSize(); ++i)
                texture->GetTexData()->GetRawData()[i] = uint8_t(i % 4 + 1);
            Texture2D* copy = NewTestObject<Texture2D>(true);
            ReadBigEndian(*copy, BigEndianForm(*texture));
            CHECK(copy->GetTexData() != nullptr);
            if (copy->GetTexData() == nullptr)
                continue;
            CHECK_EQUAL(2, copy->GetDataWidth());
            const uint8_t* got = copy->GetTexData()->GetRawData();
            for (int i = 0; i < 4; ++i)
                CHECK_EQUAL(int(c.expected[i]), int(got[i]));
        }
    }

    TEST_FIXTURE(StoredFixture, Version1_MipMapFlagGivesTheChainOfTheAllowedSize)
    {
        struct Case
        {
            int width, height, npotSupport;
            bool mipMap;
            int mips;
        };
        // 64 x 32 halves from 64 to 1 in 7 levels. With npotSupport 0, 100 x 60 counts as 128 x 64
        // and has 8. Without the flag there is one level whatever the size.
        const Case cases[] = {{64, 32, 2, true, 7}, {100, 60, 0, true, 8}, {64, 32, 2, false, 1}};
        for (const Case& c : cases)
        {
            GetGraphicsCaps().npotSupport = c.npotSupport;
            StoredTexture stored;
            stored.version = 1;
            stored.width = c.width;
            stored.height = c.height;
            stored.mipMap = c.mipMap;
            // The image must be large enough for the whole expected chain or the layout is
            // refused: 7 levels of 64 x 32 take 2731 pixels, which is 10924 bytes.
            stored.imageSize = int(CalculateMipMapOffset64(c.width, c.height, kTexFormatRGBA32, c.mips));
            stored.bytes.assign(size_t(stored.imageSize), 3);
            Texture2D* texture = Read(stored);
            CHECK_EQUAL(c.mips, texture->CountMipmaps());
            CHECK(texture->GetTexData() != nullptr);
        }
    }

    TEST_FIXTURE(StoredFixture, Refused_HeadersThatDoNotDescribeTheirPixelsAllocateNothing)
    {
        struct Case
        {
            int width, imageSize, format, mipCount, imageCount;
        };
        const Case cases[] = {
            {1, 4, kTexFormatRGBA32, 1, 0x40000001}, // image size x count wraps in 32 bits
            {4, 63, kTexFormatRGBA32, 1, 1},         // smaller than the level
            {4, 64, 99, 1, 1},                       // no such format
            {4, 64, kTexFormatRGBA32, 0, 1},         // no levels
            {4, 64, kTexFormatRGBA32, 4, 1},         // more levels than the chain
            {16385, 64, kTexFormatRGBA32, 1, 1},     // too wide
            {4, 64, kTexFormatRGBA32, 1, -1},        // negative count
        };
        for (const Case& c : cases)
        {
            StoredTexture stored;
            stored.width = c.width;
            stored.height = 4;
            stored.imageSize = c.imageSize;
            stored.format = c.format;
            stored.mipCount = c.mipCount;
            stored.imageCount = c.imageCount;
            ExpectLogMessageTriggeredByTest(LogType_Error, "has stored sizes, format or counts that do not describe its pixels");
            Texture2D* texture = Read(stored);
            CHECK(texture->GetTexData() == nullptr);
            CHECK_EQUAL(0, texture->GetDataWidth());
        }

        // More bytes than the block: what fits is kept.
        StoredTexture longer;
        // 80 bytes for a block of 64: byte 63 is the last one kept, so finding 9 there shows that
        // the block was filled to its end.
        longer.bytes.assign(80, 9);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture2D stored more image data than its size and format describe");
        Texture2D* texture = Read(longer);
        CHECK(texture->GetTexData() != nullptr);
        if (texture->GetTexData() != nullptr)
            CHECK_EQUAL(9, int(texture->GetTexData()->GetRawData()[63]));
    }

    TEST_FIXTURE(StoredFixture, PixelBlock_IsSizedOnlyForBytesInTheObjectOrInItsResourceStream)
    {
        // The resource lies in the game's data folder, the current one.
        logtest::TemporaryFolder folder;
        // The working directory belongs to the whole process, so it is saved here and put back at
        // the end of the test, before the temporary folder goes out of scope.
        const std::string savedDirectory = File::GetCurrentDirectory();
        File::SetCurrentDirectory(folder.Path());
        const std::string resource = folder.Path() + "/pixels.resS";
        FILE* file = fopen(resource.c_str(), "wb");
        const std::vector<uint8_t> held(16 + 64, 7);
        fwrite(held.data(), 1, held.size(), file);
        fclose(file);
        // A readable 16384 x 16384 texture with its mips declares a block of 1.4 GB.
        const int kSide = 16384;
        // Fifteen levels from 16384 down to 1 take 1431655764 bytes, still below the int limit, so
        // the layout is valid and only the absence of the bytes can stop the allocation.
        const int bigImage = int(CalculateMipMapOffset64(kSide, kSide, kTexFormatRGBA32, 15));
        struct Case
        {
            const char* name;
            int side, imageSize, mips;
            size_t inlineBytes;
            const char* streamPath; // null: no stream record
            const char* error;      // null: none expected
            bool block, memory;
        };
        // The short stream is the one case with a block but no memory: the sizes are kept and no
        // error is expected while the record is read. Having no bytes at all, or an incomplete
        // inline image, leaves no block.
        const Case cases[] = {
            {"no bytes anywhere", kSide, bigImage, 15, 0, nullptr, "is readable but holds none of its", false, false},
            {"one inline byte", kSide, bigImage, 15, 1, nullptr, "stores 1 bytes of pixels for a block of", false,
             false},
            {"a stream shorter than the block", kSide, bigImage, 15, 0, resource.c_str(), nullptr, true, false},
            {"a stream that holds the block", 4, 64, 1, 0, resource.c_str(), nullptr, true, true},
            {"every byte inline", 4, 64, 1, 64, nullptr, nullptr, true, true},
        };
        for (const Case& c : cases)
        {
            StoredTexture stored;
            stored.width = stored.height = c.side;
            stored.imageSize = c.imageSize;
            stored.mipCount = c.mips;
            stored.bytes.assign(c.inlineBytes, 9);
            stored.writeStream = c.streamPath != nullptr;
            if (c.streamPath)
            {
                stored.stream.offset = 16;
                stored.stream.size = uint32_t(c.imageSize);
                stored.stream.path = c.streamPath;
            }
            if (c.error)
                ExpectLogMessageTriggeredByTest(LogType_Error, c.error);
            Texture2D* texture = Read(stored);
            const SharedTextureData* data = texture->GetTexData();
            // A block must come with the declared size and, for streamed pixels, the stream path;
            // without a block the size has to be 0 and the path empty.
            const bool held = c.block == (data != nullptr) && c.memory == (data != nullptr && data->HasData()) &&
                              texture->GetDataWidth() == (c.block ? c.side : 0) &&
                              std::string(texture->GetStreamData().path.c_str()) ==
                                  (c.block && c.streamPath ? c.streamPath : "");
            // The two strings are never equal, so this check fails and prints the name of the
            // case.
            if (!held)
                CHECK_EQUAL(c.name, "not held as the case says");
        }
        File::SetCurrentDirectory(savedDirectory);
    }

    TEST_FIXTURE(StoredFixture, Awake_InlinePixelsUploadAndStreamedOnesWaitForTheirFence)
    {
        StoredTexture stored;
        Texture2D* inlined = Read(stored);
        inlined->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL(1u, device.uploads.size());

        // A non-readable streamed texture: no bytes inline, a block without
        // memory, an upload from the file on awake and no block afterwards.
        InitializeAsyncReadManager();
        logtest::TemporaryFolder folder;
        const std::string path = folder.Path() + "/texture.resS";
        std::vector<uint8_t> pixels(64 + 16, 0);
        // Byte i holds i + 100, so the first pixel byte, at offset 16, is 116. Reading from the
        // start of the file instead would give 100.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i + 100);
        FILE* file = fopen(path.c_str(), "wb");
        fwrite(pixels.data(), 1, pixels.size(), file);
        fclose(file);

        Texture2D* streamed = NewTestObject<Texture2D>(true);
        // Not readable, no inline bytes and no stream record: this loads without an error and
        // leaves a block that has sizes but no memory.
        stored.readable = false;
        stored.bytes.clear();
        ReadStoredFormSafely(stored, "Texture2D", *streamed);
        CHECK(streamed->GetTexData() != nullptr);
        CHECK(!streamed->GetTexData()->HasData());
        StreamingInfo info;
        info.offset = 16;
        info.size = 64;
        info.path = path.c_str();
        streamed->SetStreamData(info);
        streamed->AwakeFromLoadThreaded();
        CHECK(streamed->GetAsyncFence() != 0);
        CHECK(!GetAsyncUploadManager().HasCompleted(streamed->GetAsyncFence()));
        // Cleared so that the count below sees only what awake does. The list of uploads is kept,
        // which is why two are expected further down.
        device.ClearEntries();
        streamed->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL(1u, device.CountOf("SyncAsyncResourceUpload"));
        CHECK(GetAsyncUploadManager().HasCompleted(streamed->GetAsyncFence()));
        CHECK(streamed->GetTexData() == nullptr);
        CHECK_EQUAL(2u, device.uploads.size());
        if (device.uploads.size() == 2)
        {
            CHECK(device.uploads[1].texture == streamed->GetTextureID());
            CHECK_EQUAL(116, int(device.uploads[1].bytes[0]));
        }
        // Pumps the manager until it is idle, with a limit of 1000 rounds so that a stuck upload
        // cannot keep this loop going forever.
        for (int i = 0; i < 1000 && !GetAsyncUploadManager().IsIdle(); ++i)
            GetAsyncUploadManager().AsyncResourceUpload(device, 33, 4);
    }

    TEST_FIXTURE(StoredFixture, StreamedInstruction_RestrictedNPOTSizesNeedScaledAndPaddedCopies)
    {
        GetGraphicsCaps().npotSupport = 1;
        struct Case
        {
            int width, height;
            TextureUsageMode usage;
            bool scaleOrPad, unscaled;
        };
        // With this setting 100 x 60 with mips needs a copy at 128 x 64. With kTexUsageNone the
        // unscaled texture is uploaded as well; always-padded textures do without it. 64 x 32
        // needs neither.
        const Case cases[] = {
            {100, 60, kTexUsageNone, true, true},
            {100, 60, kTexUsageAlwaysPadded, true, false},
            {64, 32, kTexUsageNone, false, false},
        };
        for (const Case& c : cases)
        {
            Texture2D* texture = NewTestObject<Texture2D>(true);
            texture->SetUsageModeNoDirtyNoApply(c.usage);
            CHECK(texture->InitTexture(c.width, c.height, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, -1, 0));
            FileTextureUploadInstruction* instruction = GetAsyncUploadManager().CreateInstruction();
            // The update reads this bit from the instruction, where
            // CreateFileTextureUploadInstruction would have set it; calling the update directly,
            // the test has to set it.
            instruction->m_Flags = AsyncUploadFlags::kHasMipMap;
            texture->UpdateFileTextureUploadInstruction(instruction);
            CHECK_EQUAL(c.scaleOrPad, (instruction->m_Flags & AsyncUploadFlags::kNeedsScaleOrPad) != 0);
            CHECK_EQUAL(c.unscaled, (instruction->m_Flags & AsyncUploadFlags::kUploadUnscaled) != 0);
            if (c.scaleOrPad)
            {
                CHECK_EQUAL(128, instruction->m_ScaledImage.width);
                CHECK_EQUAL(64, instruction->m_ScaledImage.height);
            }
            if (c.usage == kTexUsageAlwaysPadded)
                CHECK_EQUAL(128, texture->GetGLWidth());
        }
    }

    TEST_FIXTURE(StoredFixture, TypeTree_DeclaresVersion2AndTheStoredFlags)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        TypeTree tree;
        GenerateTypeTree(*texture, &tree, kNoTransferInstructionFlags);
        std::string text;
        tree.Root().DebugPrint(text);
        CHECK_EQUAL(2, int(tree.Root()->m_Version));
        CHECK(text.find("Base Type:Texture2D ") == 0);
        // The numbers are the flags passed in Transfer, in decimal: 16 is kNotEditable (0x10) and
        // 1 is kEditorHidden.
        CHECK(text.find("\tm_Width Type:int ByteSize:4 MetaFlag:16 ") != std::string::npos);
        CHECK(text.find("\tm_TextureFormat Type:int ByteSize:4 MetaFlag:1 ") != std::string::npos);
        CHECK(text.find("\tm_MipCount Type:int ByteSize:4 MetaFlag:16 ") != std::string::npos);
        const size_t imageData = text.find("\timage data Type:TypelessData");
        CHECK(imageData != std::string::npos);
        // 16385 is 0x4001, kEditorHidden together with the bit 0x4000. The search starts at the
        // field, so an earlier match cannot satisfy it.
        CHECK(text.find("MetaFlag:16385", imageData) != std::string::npos);
        CHECK(text.find("\tm_StreamData Type:StreamingInfo") != std::string::npos);
    }

    TEST_FIXTURE(StoredFixture, StreamedInstruction_OSDrawingFlagOnlyForPlainTextures)
    {
        StreamingInfo info;
        info.path = "/nonexistent/texture.resS";
        Texture2D* plain = NewTestObject<Texture2D>(true);
        CHECK(plain->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kOSDrawingCompatibleFlag, 1, -1, 0));
        plain->SetStreamData(info);
        CHECK(plain->CreateFileTextureUploadInstruction());
        Cubemap* cube = NewTestObject<Cubemap>(true);
        CHECK(cube->InitTexture(16, 16, kTexFormatRGBA32, Texture2D::kOSDrawingCompatibleFlag, 6, -1, 0));
        cube->SetStreamData(info);
        CHECK(cube->CreateFileTextureUploadInstruction());
        const FileTextureUploadInstruction* plainInstruction = GetAsyncUploadManager().GetInstructionForTesting(plain->GetAsyncFence());
        const FileTextureUploadInstruction* cubeInstruction = GetAsyncUploadManager().GetInstructionForTesting(cube->GetAsyncFence());
        CHECK(plainInstruction != nullptr && cubeInstruction != nullptr);
        if (plainInstruction == nullptr || cubeInstruction == nullptr)
            return;
        // Both are first uploads, so both carry 3; the 4 comes from the init flag and is withheld
        // from the cube map because its class is not Texture2D itself.
        CHECK_EQUAL(3u | 4u, plainInstruction->m_UploadFlags);
        CHECK_EQUAL(3u, cubeInstruction->m_UploadFlags);
        CHECK_EQUAL(uint32_t(kTexDimCUBE), AsyncUploadFlags::Get(cubeInstruction->m_Flags, AsyncUploadFlags::kDimensionShift, AsyncUploadFlags::kDimensionMask));
        // The image count comes from the block, which has 1 here though InitTexture was given 6
        // for the cube map.
        CHECK_EQUAL(1, cubeInstruction->m_ImageCount);
        // Both reads fail (no such file); the fences complete.
        logtest::LogCapture capture;
        // The reads are the read thread's; the wait ends when both fences do.
        CHECK(testwait::StepUntil(
            [&] {
                InitializeAsyncReadManager();
                GetAsyncUploadManager().AsyncResourceUpload(device, 33, 4);
            },
            [&] {
                return GetAsyncUploadManager().HasCompleted(plain->GetAsyncFence()) &&
                       GetAsyncUploadManager().HasCompleted(cube->GetAsyncFence());
            }));
        CHECK(GetAsyncUploadManager().HasCompleted(plain->GetAsyncFence()));
        // A completed fence does not mean an idle manager, so remaining work is drained before the
        // test ends.
        for (int i = 0; i < 1000 && !GetAsyncUploadManager().IsIdle(); ++i)
            GetAsyncUploadManager().AsyncResourceUpload(device, 33, 4);
    }
}
