/*
 * Plays the upload thread by hand: the tests call AsyncResourceUpload themselves, so nothing is
 * uploaded except inside a slice they run, while the reads proceed on the file thread. A streaming
 * test writes a data file, fills an instruction, queues it for a fence, and steps slices until
 * that fence completes. The results are then judged from the uploads the test device recorded, the
 * captured log or the manager's own counters. The manager is one object shared by all the tests,
 * so each must hand it on with no request outstanding and no ring. The last test uses fences that
 * belong to no instruction and needs no slices.
 */
#include <UnitTest++/UnitTest++.h>
#include <chrono>
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Testing/EventWait.h"
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    using namespace AsyncUploadFlags;

    // Ties the shared manager to a device and a temporary folder. The order in a test is
    // WriteFile, Instruction, any extra fields, UploadStreamingTexture, then RunUntilComplete.
    struct UploadFixture : TextureFixture
    {
        UploadFixture() : manager(GetAsyncUploadManager()) { InitializeAsyncReadManager(); }
        // A request left over from a failed test would otherwise upload into the next test's
        // device, and a remaining ring would break the test that starts by expecting size 0. The
        // body runs before any member or base is destroyed, so the device and the files are still
        // there for these last slices.
        ~UploadFixture() override
        {
            // Leave the shared manager idle, without a ring.
            testwait::StepUntil([&] { manager.AsyncResourceUpload(device, 33, 4); }, [&] { return manager.IsIdle(); });
        }

        // A data file of bytes whose value is their offset's low byte.
        std::string WriteFile(const char* name, size_t size)
        {
            const std::string path = folder.Path() + "/" + name;
            std::vector<uint8_t> bytes(size);
            // The bytes run 3, 10, 17 and so on, modulo 256. As 7 is odd, all 256 values occur
            // before the pattern repeats, so a read shifted by less than 256 bytes shows up.
            for (size_t i = 0; i < size; ++i)
                bytes[i] = uint8_t(i * 7 + 3);
            FILE* file = fopen(path.c_str(), "wb");
            if (file != nullptr)
            {
                fwrite(bytes.data(), 1, bytes.size(), file);
                fclose(file);
            }
            return path;
        }

        // Fills an instruction for one 2-D image whose data has the texture's own size, so no
        // scaling or padding is asked for. The stream offset is not set here; a test that reads
        // from further into the file sets it before queuing.
        FileTextureUploadInstruction* Instruction(const std::string& path, int id, int width, int height, TextureFormat format, int mips,
                                                  uint32_t imageSize)
        {
            FileTextureUploadInstruction* instruction = manager.CreateInstruction();
            instruction->m_TextureID = TextureID(id);
            instruction->m_Path = path.c_str();
            instruction->m_Name = ("tex" + std::to_string(id)).c_str();
            instruction->m_Width = instruction->m_DataWidth = width;
            instruction->m_Height = instruction->m_DataHeight = height;
            instruction->m_Format = format;
            instruction->m_ImageSize = imageSize;
            instruction->m_FaceSize = 0;
            instruction->m_ImageCount = 1;
            instruction->m_UploadFlags = 1;
            // The inner Set puts the dimension in bits 14 to 17, the outer one the mip count in
            // bits 0 to 7, leaving the other fields 0. With 7 mips the low byte is 7.
            instruction->m_Flags = Set(Set(0, kDimensionShift, kDimensionMask, kTexDim2D), kMipCountShift, kMipCountMask, uint32_t(mips));
            return instruction;
        }

        // Slices until every fence completed; bounded, never timed.
        bool RunUntilComplete(const std::vector<AsyncFence>& fences, int sliceMs = 33, int bufferMB = 4)
        {
            // Reads run on the file thread: on a loaded machine they can take
            // long, so only a stuck manager runs out of this generous limit.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            // Completion is tested before each slice, so no further slice runs once all fences are
            // done, and an empty list succeeds without running any. Callers that want the effect
            // of a later slice must run it themselves.
            while (std::chrono::steady_clock::now() < giveUp)
            {
                bool all = true;
                for (AsyncFence fence : fences)
                    all = all && manager.HasCompleted(fence);
                if (all)
                    return true;
                manager.AsyncResourceUpload(device, sliceMs, bufferMB);
                usleep(20);
            }
            return false;
        }

        AsyncUploadManager& manager;
        // Outlives the draining in the destructor body, so a data file is still present for any
        // read that is pending when a test ends.
        logtest::TemporaryFolder folder;
    };
}

SUITE(AsyncUploadManagerTests)
{
    TEST_FIXTURE(UploadFixture, Ring_ExistsOnlyWhileRequestsAreOutstanding)
    {
        // With nothing queued, a slice must not create a ring.
        manager.AsyncResourceUpload(device, 2, 4);
        CHECK_EQUAL(0, manager.GetRingBufferSize());
        const std::string path = WriteFile("a.bin", 64 * 64 * 4);
        const AsyncFence fence = manager.UploadStreamingTexture(Instruction(path, 11, 64, 64, kTexFormatRGBA32, 1, 64 * 64 * 4));
        CHECK(fence != 0);
        // No slice has run since the texture was queued, so the fence must still be pending.
        CHECK(!manager.HasCompleted(fence));
        manager.AsyncResourceUpload(device, 2, 4);
        CHECK_EQUAL(4 * 1048576, manager.GetRingBufferSize());
        CHECK(RunUntilComplete({fence}));
        // The slice after the last upload frees the ring.
        manager.AsyncResourceUpload(device, 2, 4);
        CHECK_EQUAL(0, manager.GetRingBufferSize());
        CHECK(manager.IsIdle());

        CHECK_EQUAL(1u, device.uploads.size());
        // CHECK records a failure and carries on, so the test has to leave by itself before
        // indexing an empty list.
        if (device.uploads.empty())
            return;
        const TextureTestDevice::Upload& upload = device.uploads[0];
        CHECK_EQUAL(uint32_t(11), upload.texture.m_ID);
        CHECK_EQUAL(64 * 64 * 4, upload.size);
        CHECK_EQUAL(uint8_t(3), upload.bytes[0]);
        CHECK_EQUAL(uint8_t(10), upload.bytes[1]);
        CHECK_EQUAL(1u, device.CountOf("SetTextureParams"));
        CHECK_EQUAL(1u, device.CountOf("SetTextureName"));
    }

    TEST_FIXTURE(UploadFixture, Ring_ABlockLargerThanTheRingWaitsAndTheRingGrowsToThePowerOfTwo)
    {
        // 1280 x 1024 x 4 bytes is 5242880, exactly 5 MB: more than the 4 MB ring the slices ask
        // for, and 8 MB is the next power of two.
        const uint32_t fiveMB = 5 * 1048576;
        const std::string path = WriteFile("big.bin", fiveMB);
        const AsyncFence fence = manager.UploadStreamingTexture(Instruction(path, 12, 1280, 1024, kTexFormatRGBA32, 1, fiveMB));
        manager.AsyncResourceUpload(device, 2, 4);
        CHECK_EQUAL(4 * 1048576, manager.GetRingBufferSize());
        // The first slice finds no room for the block, so the read must not have started; the
        // second slice is the one that provides the larger ring.
        CHECK_EQUAL(0, manager.GetReadsInFlight());
        manager.AsyncResourceUpload(device, 2, 4);
        CHECK_EQUAL(8 * 1048576, manager.GetRingBufferCapacity());
        CHECK(RunUntilComplete({fence}));
        CHECK_EQUAL(1u, device.uploads.size());
    }

    TEST_FIXTURE(UploadFixture, Reads_AtMost32InFlightAndUploadsKeepTheQueueOrder)
    {
        // 40 requests of 16 x 16 x 4 = 1024 bytes, one after another in a single file: eight more
        // than there are read slots.
        const std::string path = WriteFile("many.bin", 40 * 1024);
        std::vector<AsyncFence> fences;
        for (int i = 0; i < 40; ++i)
        {
            FileTextureUploadInstruction* instruction = Instruction(path, 100 + i, 16, 16, kTexFormatRGBA32, 1, 1024);
            instruction->m_StreamOffset = uint32_t(i * 1024);
            fences.push_back(manager.UploadStreamingTexture(instruction));
        }
        // A slice of 0 ms uploads nothing but still starts reads.
        manager.AsyncResourceUpload(device, 0, 4);
        manager.AsyncResourceUpload(device, 0, 4);
        // Reads that finished free their slot before their upload, so only
        // the slots are bounded.
        CHECK(manager.GetReadSlotsInUse() <= 32);
        // This counts reads started minus uploads completed, so it stays above 0 even if every
        // read has already finished, because the 0 ms slices upload nothing.
        CHECK(manager.GetReadsInFlight() > 0);
        CHECK(device.uploads.empty());
        CHECK(RunUntilComplete(fences));
        CHECK_EQUAL(40u, device.uploads.size());
        for (size_t i = 0; i < device.uploads.size(); ++i)
        {
            // IDs were handed out from 100 in queuing order, so upload i must carry 100 + i, in
            // whatever order the reads finished.
            CHECK_EQUAL(uint32_t(100 + int(i)), device.uploads[i].texture.m_ID);
            CHECK_EQUAL(uint8_t((i * 1024) * 7 + 3), device.uploads[i].bytes[0]);
        }
    }

    TEST_FIXTURE(UploadFixture, Failures_AMissingFileOrAnImpossibleBlockCompletesItsFenceAndTheNextTextureUploads)
    {
        const std::string good = WriteFile("good.bin", 4096);
        const std::string missing = folder.Path() + "/missing.bin";
        // Must exist before the slices run, since the failure messages are looked up in its text
        // afterwards.
        logtest::LogCapture capture;
        std::vector<AsyncFence> fences;
        fences.push_back(manager.UploadStreamingTexture(Instruction(good, 20, 16, 16, kTexFormatRGBA32, 1, 1024)));
        fences.push_back(manager.UploadStreamingTexture(Instruction(missing, 21, 16, 16, kTexFormatRGBA32, 1, 1024)));
        // 0x40000001 images of 4 bytes: the block size wraps in 32 bits.
        FileTextureUploadInstruction* huge = Instruction(good, 22, 1, 1, kTexFormatRGBA32, 1, 4);
        // 0x40000001 x 4 is 0x100000004, which cut to 32 bits leaves 4, a size that would look
        // easy to allocate. Only a 64-bit computation shows that the block cannot be laid out.
        huge->m_ImageCount = 0x40000001;
        fences.push_back(manager.UploadStreamingTexture(huge));
        fences.push_back(manager.UploadStreamingTexture(Instruction(good, 23, 16, 16, kTexFormatRGBA32, 1, 1024)));
        CHECK(RunUntilComplete(fences));
        const std::string text = capture.Text();
        CHECK(text.find("async texture load: failed to load tex21 from " + missing + "\n") != std::string::npos);
        CHECK(text.find("async texture load: failed to load tex22 from " + good + "\n") != std::string::npos);
        // Queued as good, missing, impossible, good: 20 and 23 arrive in that order, so the two
        // failures neither upload nor hold up what follows them.
        CHECK_EQUAL(2u, device.uploads.size());
        if (device.uploads.size() == 2)
        {
            CHECK_EQUAL(uint32_t(20), device.uploads[0].texture.m_ID);
            CHECK_EQUAL(uint32_t(23), device.uploads[1].texture.m_ID);
        }
    }

    TEST_FIXTURE(UploadFixture, Fences_GenerationSkipsZeroAndOtherObjectsHaveNone)
    {
        const std::string path = WriteFile("gen.bin", 1024);
        FileTextureUploadInstruction* instruction = Instruction(path, 30, 16, 16, kTexFormatRGBA32, 1, 1024);
        // Set before queuing, because the fence takes the generation current at that moment.
        // Finishing moves it on from UINT32_MAX, which would wrap to 0; the check below expects 1
        // instead.
        instruction->m_Generation.store(UINT32_MAX);
        const AsyncFence fence = manager.UploadStreamingTexture(instruction);
        CHECK(!manager.HasCompleted(fence));
        CHECK(RunUntilComplete({fence}));
        // Reading the instruction after completion is allowed because instructions are kept until
        // shutdown.
        CHECK_EQUAL(1u, instruction->m_Generation.load());
        CHECK_EQUAL(AsyncFence(0), manager.GetAsyncFence(nullptr));
        CHECK_EQUAL(AsyncFence(0), manager.UploadStreamingTexture(nullptr));
    }

    TEST_FIXTURE(UploadFixture, Crunched_TheDecrunchJobGivesDXTBlocksOfTheWholeChain)
    {
        // A 64 x 32 texture has 7 levels down to 1 x 1. In DXT1 they take 128 + 32 + 8 + 2 + 1 + 1
        // + 1 = 173 blocks of 8 bytes, 1384 bytes.
        const std::vector<uint8_t> blocks = MakeTestBlocks(crnd::cCRNFmtDXT1, 64, 32, 1, 7, 5);
        const std::vector<uint8_t> file = WriteCrnFromBlocks(crnd::cCRNFmtDXT1, 64, 32, 1, 7, blocks.data());
        const std::string path = folder.Path() + "/crunched.bin";
        FILE* out = fopen(path.c_str(), "wb");
        fwrite(file.data(), 1, file.size(), out);
        fclose(out);
        // The image size is that of the crunched file, the bytes to read, not that of the decoded
        // blocks.
        const AsyncFence fence = manager.UploadStreamingTexture(Instruction(path, 40, 64, 32, kTexFormatDXT1Crunched, 7, uint32_t(file.size())));
        CHECK(RunUntilComplete({fence}));
        CHECK_EQUAL(1u, device.uploads.size());
        if (device.uploads.empty())
            return;
        // The device must be given the plain DXT1 format and the decoded size, although the
        // instruction was queued as crunched.
        CHECK_EQUAL(int(kTexFormatDXT1), int(device.uploads[0].format));
        CHECK_EQUAL(int(blocks.size()), device.uploads[0].size);
        CHECK(device.uploads[0].bytes == blocks);
    }

    TEST_FIXTURE(UploadFixture, Crunched_WithScaleOrPadDecrunchesBeforeTheRebuild)
    {
        // 60 x 60 crunched DXT5 padded to 64 x 64 (usage 6): the padded
        // image is laid out in DXT5 and filled from the de-crunched blocks.
        const std::vector<uint8_t> blocks = MakeTestBlocks(crnd::cCRNFmtDXT5, 60, 60, 1, 1, 6);
        const std::vector<uint8_t> file = WriteCrnFromBlocks(crnd::cCRNFmtDXT5, 60, 60, 1, 1, blocks.data());
        const std::string path = folder.Path() + "/padded.bin";
        FILE* out = fopen(path.c_str(), "wb");
        fwrite(file.data(), 1, file.size(), out);
        fclose(out);
        FileTextureUploadInstruction* instruction = Instruction(path, 50, 60, 60, kTexFormatDXT5Crunched, 1, uint32_t(file.size()));
        // Set replaces only the usage field and keeps the dimension and mip count; bit 29 is what
        // requests the rebuild.
        instruction->m_Flags = Set(instruction->m_Flags, kUsageShift, kUsageMask, kTexUsageAlwaysPadded) | kNeedsScaleOrPad;
        // The layout of the padded image is described before queuing: 64 x 64 in DXT5 is 16 x 16
        // blocks of 16 bytes, 4096 bytes. The format is the decoded one, as the rebuild works on
        // de-crunched blocks.
        TextureData& padded = instruction->m_PaddedImage;
        padded = TextureData();
        padded.width = padded.height = 64;
        padded.format = kTexFormatDXT5;
        padded.imageCount = 1;
        padded.mipCount = 1;
        padded.imageSize = CalculateImageSize(64, 64, kTexFormatDXT5);
        instruction->m_ScaledImage = TextureData();
        const AsyncFence fence = manager.UploadStreamingTexture(instruction);
        CHECK(RunUntilComplete({fence}));
        CHECK_EQUAL(1u, device.uploads.size());
        if (device.uploads.empty())
            return;
        const TextureTestDevice::Upload& upload = device.uploads[0];
        CHECK_EQUAL(int(kTexFormatDXT5), int(upload.format));
        CHECK_EQUAL(64, upload.width);
        // Block row 0 of the 15 x 15 source lands in the 16-block row, the
        // 16th block is zero.
        CHECK(memcmp(upload.bytes.data(), blocks.data(), 15 * 16) == 0);
        // 60 texels make 15 blocks, so bytes 0 to 239 of the first row come from the source and
        // 240 to 255 are padding.
        for (int i = 15 * 16; i < 16 * 16; ++i)
            CHECK_EQUAL(0, int(upload.bytes[size_t(i)]));
    }

    TEST_FIXTURE(UploadFixture, ExternalFences_StayPendingUntilCompleted)
    {
        // The upper half is 7, with bit 31 clear, which marks the fence as external; a streaming
        // fence has that bit set and would be looked up in the instruction table.
        const AsyncFence fence = AsyncFence(uint64_t(7) << 32 | 1);
        manager.SetPendingFence(123456, fence);
        CHECK(!manager.HasCompleted(fence));
        manager.CompleteFence(fence);
        CHECK(manager.HasCompleted(fence));
        manager.Clear();
    }
}
