/*
 * Checks how a cubemap is set up, loaded, uploaded, streamed, mipmapped and edge-blended, using a
 * device that records each cube upload. The fixture builds the cubes and paints each face its own
 * flat colour, so a byte read back from an upload or a mip level tells which face it came from.
 * Upload tests run UploadTexture and then inspect the recorded size, flags and bytes; the others
 * look at the cube's own pixels or at an upload instruction. Where an error is part of the
 * behaviour, its message is announced before the call that logs it.
 */
#include <UnitTest++/UnitTest++.h>
#include "External/TextureCompressors/Crunch/CrnTestWriter.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ImageSizes.h"
#include "Runtime/Graphics/TextureTestFixture.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>

namespace
{
    // A stored cubemap whose source array has three entries.
    struct StoredSources
    {
        dynamic_array<PPtr<Texture2D> > sources{kMemTempAlloc};

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The entries reach the cube under this name, so it has to stay equal to the one the
            // cubemap reads.
            transfer.Transfer(sources, "m_SourceTextures");
        }
    };

    // Keeps a copy of each cube upload and then passes the call on to the base test device. The
    // colour space is passed on but not recorded.
    class CubeTestDevice : public TextureTestDevice
    {
    public:
        struct CubeUpload
        {
            TextureID texture;
            // The byte count of the whole upload, the byte count of one face with its mips, and
            // the edge length in pixels.
            int size, faceSize, side;
            TextureFormat format;
            int mipCount;
            uint32_t flags;
            std::vector<uint8_t> bytes;
        };
        void UploadTextureCube(TextureID texture, const uint8_t* srcData, int srcSize, int faceDataSize, int size, TextureFormat format,
                               int mipCount, uint32_t uploadFlags, TextureColorSpace colorSpace) override
        {
            // Filled by position, so the order must follow the fields: srcSize goes into size,
            // while the parameter named size goes into side.
            CubeUpload upload{texture, srcSize, faceDataSize, size, format, mipCount, uploadFlags, {}};
            // The bytes are copied because a cube may release its pixels during the upload, and
            // the tests compare them afterwards. A null or empty source leaves the vector empty.
            if (srcData != nullptr && srcSize > 0)
                upload.bytes.assign(srcData, srcData + srcSize);
            cubes.push_back(upload);
            TextureTestDevice::UploadTextureCube(texture, srcData, srcSize, faceDataSize, size, format, mipCount, uploadFlags, colorSpace);
        }
        std::vector<CubeUpload> cubes;
    };

    struct CubeFixture : TestFixtureBase
    {
        CubeTestDevice device;
        // Declared after the device, so it is destroyed first and the device outlives its use as
        // the current one.
        ScopedGfxDeviceForTests scope{&device, &device};

        Cubemap* NewCube(int size, TextureFormat format, bool mips)
        {
            Cubemap* cube = NewTestObject<Cubemap>(true);
            cube->InitTexture(size, size, format, mips ? Texture2D::kMipMapFlag : 0, 6, -1, 0);
            return cube;
        }

        // Face f, level 0, every texel (40 f, 255 - 40 f, 7, 255).
        void FillFaces(Cubemap& cube)
        {
            // The largest red is 40 x 5 = 200 and the smallest green 55, so no face's colour wraps
            // around in a byte.
            for (int face = 0; face < 6; ++face)
            {
                ImageReference image;
                if (!cube.GetWriteImageReference(&image, face, 0))
                    continue;
                for (int y = 0; y < image.GetHeight(); ++y)
                    for (int x = 0; x < image.GetWidth(); ++x)
                    {
                        // Four bytes per texel are assumed, so this is meant for RGBA32 cubes.
                        // Going through the row pointer keeps it independent of the row stride.
                        uint8_t* pixel = image.GetRowPtr(y) + 4 * x;
                        pixel[0] = uint8_t(40 * face);
                        pixel[1] = uint8_t(255 - 40 * face);
                        pixel[2] = 7;
                        pixel[3] = 255;
                    }
            }
        }
    };
}

SUITE(CubemapTextureTests)
{
    TEST_FIXTURE(CubeFixture, InitTexture_NeedsSquarePowerOfTwoFacesAndAlwaysMakesSix)
    {
        Cubemap* cube = NewTestObject<Cubemap>(true);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Cubemap faces must be square");
        CHECK(!cube->InitTexture(64, 32, kTexFormatRGBA32, 0, 6, -1, 0));
        ExpectLogMessageTriggeredByTest(LogType_Error, "Texture has non-power of two size");
        // Square this time, so that the power-of-two rule is what refuses it.
        CHECK(!cube->InitTexture(48, 48, kTexFormatRGBA32, 0, 6, -1, 0));
        // Neither refusal leaves pixel data behind, and the same object can still be initialised
        // below.
        CHECK(cube->GetTexData() == nullptr);

        // One image is asked for here, yet the cube is made with six.
        CHECK(cube->InitTexture(64, 64, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, -1, 0));
        CHECK_EQUAL(6, cube->GetImageCount());
        // 64, 32, 16, 8, 4, 2 and 1 make seven levels.
        CHECK_EQUAL(7, cube->CountMipmaps());
        CHECK_EQUAL(CalculateImageMipMapSize(64, 64, kTexFormatRGBA32), cube->GetTexData()->GetImageSize());
        CHECK_EQUAL(6 * cube->GetTexData()->GetImageSize(), cube->GetStorageMemorySize());
        CHECK_EQUAL(int(kTexDimCUBE), int(cube->GetDimension()));

        // Six null faces; faces past the array read null.
        CHECK_EQUAL(6, cube->GetSourceTextureCount());
        CHECK(cube->GetSourceTexture(5).GetInstanceID() == 0);
        CHECK(cube->GetSourceTexture(9).GetInstanceID() == 0);
        CHECK(cube->GetSourceTexture(-1).GetInstanceID() == 0);
    }

    TEST_FIXTURE(CubeFixture, Loading_KeepsTheStoredNumberOfSourceTexturesAndSettingAFaceGrowsToSix)
    {
        StoredSources stored;
        stored.sources.resize_initialized(3, PPtr<Texture2D>());
        // Just the middle entry is set, which shows that loading keeps positions as well as the
        // count.
        stored.sources[1] = PPtr<Texture2D>(4242);
        Cubemap* cube = NewTestObject<Cubemap>(true);
        ReadStoredFormSafely(stored, "Cubemap", *cube);
        CHECK_EQUAL(3, cube->GetSourceTextureCount());
        CHECK_EQUAL(4242, cube->GetSourceTexture(1).GetInstanceID());
        // Index 4 lies past the three loaded entries and reads as null without growing the array.
        CHECK_EQUAL(0, cube->GetSourceTexture(4).GetInstanceID());
        // Writing past the stored three extends the array to all six faces; the entry loaded at
        // index 1 must survive that.
        cube->SetSourceTexture(4, PPtr<Texture2D>(77));
        CHECK_EQUAL(6, cube->GetSourceTextureCount());
        CHECK_EQUAL(77, cube->GetSourceTexture(4).GetInstanceID());
        CHECK_EQUAL(4242, cube->GetSourceTexture(1).GetInstanceID());
    }

    TEST_FIXTURE(CubeFixture, UploadTexture_SendsSixFacesClampsAndDropsPixelsOfNonReadableCubes)
    {
        Cubemap* cube = NewCube(16, kTexFormatRGBA32, true);
        FillFaces(*cube);
        // Set to something other than the expected 1, so the check after the upload proves that
        // the upload itself changed the setting.
        cube->GetSettings().m_WrapMode = 0;
        cube->UploadTexture(false);
        CHECK_EQUAL(1u, device.cubes.size());
        // CHECK records a failure and carries on, so without this return the next lines would
        // index an empty vector.
        if (device.cubes.empty())
            return;
        const int face = CalculateImageMipMapSize(16, 16, kTexFormatRGBA32);
        const CubeTestDevice::CubeUpload& first = device.cubes[0];
        CHECK_EQUAL(6 * face, first.size);
        CHECK_EQUAL(face, first.faceSize);
        CHECK_EQUAL(16, first.side);
        // The chain 16, 8, 4, 2, 1 has five levels.
        CHECK_EQUAL(5, first.mipCount);
        CHECK_EQUAL(3u, first.flags);
        // Face 3 starts at 3 x the face size.
        CHECK_EQUAL(120, int(first.bytes[size_t(3 * face)]));
        CHECK_EQUAL(1, cube->GetSettings().m_WrapMode);
        // After an upload the cube can be found by its texture ID.
        CHECK(Texture::FindTextureByID(cube->GetTextureID()) == cube);
        CHECK(cube->GetTexData() != nullptr);

        // A repeated upload with false sends 1 where the first sent 3; passing true brings the 3
        // back.
        cube->UploadTexture(false);
        CHECK_EQUAL(1u, device.cubes.back().flags);
        cube->UploadTexture(true);
        CHECK_EQUAL(3u, device.cubes.back().flags);

        cube->SetIsReadable(false);
        // The pixels still exist at this point, so this upload goes through and then releases
        // them.
        cube->UploadTexture(false);
        CHECK(cube->GetTexData() == nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        // Counted just before the call, so the comparison holds however many uploads came earlier.
        // With its pixels gone the cube logs the error and the device receives nothing.
        const size_t uploads = device.cubes.size();
        cube->UploadTexture(false);
        CHECK_EQUAL(uploads, device.cubes.size());
    }

    TEST_FIXTURE(CubeFixture, UploadTexture_CrunchedStreamDecrunchesAllSixFaces)
    {
        // Six faces of five levels. At 16 x 16 a DXT5 face takes 16 + 4 + 1 + 1 + 1 = 23 blocks of
        // 16 bytes, which is 368 bytes.
        const std::vector<uint8_t> blocks = MakeTestBlocks(crnd::cCRNFmtDXT5, 16, 16, 6, 5, 8);
        const std::vector<uint8_t> file = WriteCrnFromBlocks(crnd::cCRNFmtDXT5, 16, 16, 6, 5, blocks.data());
        Cubemap* cube = NewCube(16, kTexFormatDXT5Crunched, true);
        CHECK(cube->LoadRawTextureData(file.data(), file.size()));
        // The stream is one image; the upload goes on after the complaint.
        ExpectLogMessageTriggeredByTest(LogType_Error, "GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        cube->UploadTexture(false);
        CHECK_EQUAL(1u, device.cubes.size());
        if (device.cubes.empty())
            return;
        const CubeTestDevice::CubeUpload& upload = device.cubes[0];
        // The device is given the plain block format, not the crunched one the cube was created
        // with.
        CHECK_EQUAL(int(kTexFormatDXT5), int(upload.format));
        CHECK_EQUAL(int(blocks.size()), upload.size);
        CHECK_EQUAL(int(blocks.size() / 6), upload.faceSize);
        CHECK_EQUAL(2u, upload.flags);
        // Byte equality covers the order of faces and levels too, which the size checks above
        // cannot.
        CHECK(upload.bytes == blocks);
    }

    TEST_FIXTURE(CubeFixture, UploadTexture_UndecodableCrunchedDataUploadsNothingAndKeepsItsData)
    {
        Cubemap* cube = NewCube(16, kTexFormatDXT1Crunched, true);
        const std::vector<uint8_t> junk(100, 0x42);
        // Loading raw bytes succeeds without decoding them; the failure shows up at upload time.
        CHECK(cube->LoadRawTextureData(junk.data(), junk.size()));
        ExpectLogMessageTriggeredByTest(LogType_Error, "GetGLWidth() != GetGLHeight() || GetImageCount() != 6");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Failed getting crunch texture info.");
        ExpectLogMessageTriggeredByTest(LogType_Error, "Decrunching failed.");
        cube->UploadTexture(false);
        CHECK(device.cubes.empty());
        // The failed upload also leaves the ID unregistered, in contrast to a successful one.
        CHECK(Texture::FindTextureByID(cube->GetTextureID()) == nullptr);
        CHECK(cube->GetTexData() != nullptr);
    }

    TEST_FIXTURE(CubeFixture, StreamedInstruction_DescribesSixFacesAsOneClampedUnscaledImage)
    {
        Cubemap* cube = NewCube(32, kTexFormatRGBA32, true);
        FileTextureUploadInstruction* instruction = GetAsyncUploadManager().CreateInstruction();
        // Both flags are raised beforehand so that the later zero check shows the call clearing
        // them.
        instruction->m_Flags = AsyncUploadFlags::kNeedsScaleOrPad | AsyncUploadFlags::kUploadUnscaled;
        cube->GetSettings().m_WrapMode = 0;
        cube->UpdateFileTextureUploadInstruction(instruction);
        const uint32_t face = uint32_t(CalculateImageMipMapSize(32, 32, kTexFormatRGBA32));
        CHECK_EQUAL(face, instruction->m_FaceSize);
        // The image size spans all six faces while the image count stays 1, so a reader has to
        // step through the faces by m_FaceSize.
        CHECK_EQUAL(6 * face, instruction->m_ImageSize);
        CHECK_EQUAL(1, instruction->m_ImageCount);
        CHECK_EQUAL(32, instruction->m_Width);
        CHECK_EQUAL(0u, instruction->m_Flags & (AsyncUploadFlags::kNeedsScaleOrPad | AsyncUploadFlags::kUploadUnscaled));
        // The wrap mode is packed into the flags, so it is taken out with its shift and mask. It
        // must agree with the setting written back to the cube.
        CHECK_EQUAL(1u, AsyncUploadFlags::Get(instruction->m_Flags, AsyncUploadFlags::kWrapShift, AsyncUploadFlags::kWrapMask));
        CHECK_EQUAL(1, cube->GetSettings().m_WrapMode);
    }

    TEST_FIXTURE(CubeFixture, RebuildMipMap_RebuildsEachFaceAndRefusesCompressedData)
    {
        Cubemap* cube = NewCube(8, kTexFormatRGBA32, true);
        FillFaces(*cube);
        // FillFaces writes level 0 alone, so the colours found in lower levels come from this
        // call.
        cube->RebuildMipMap();
        for (int face = 0; face < 6; ++face)
        {
            ImageReference level;
            // Level 3 of an 8 pixel cube is its 1 x 1 level. Averaging a flat colour returns the
            // same colour, so face 2 must give 80.
            CHECK(cube->GetWriteImageReference(&level, face, 3));
            CHECK_EQUAL(40 * face, int(level.GetImageData()[0]));
        }

        Cubemap* dxt = NewCube(8, kTexFormatDXT5, true);
        // A copy of all the raw data, since the refusal must leave every level untouched.
        const std::vector<uint8_t> before(dxt->GetTexData()->GetRawData(), dxt->GetTexData()->GetRawData() + dxt->GetTexData()->GetRawDataSize());
        ExpectLogMessageTriggeredByTest(LogType_Error, "Rebuilding mipmaps of compressed textures is not supported");
        dxt->RebuildMipMap();
        CHECK(memcmp(before.data(), dxt->GetTexData()->GetRawData(), before.size()) == 0);

        // Without mips nothing happens and nothing is logged.
        NewCube(8, kTexFormatDXT5, false)->RebuildMipMap();
    }

    TEST_FIXTURE(CubeFixture, FixupEdges_BlendsSeamsOnEveryLevelAndSkipsCubesWithoutMips)
    {
        Cubemap* cube = NewCube(4, kTexFormatRGBA32, true);
        FillFaces(*cube);
        // Gives each level its face's flat colour first, so the blended values checked below can
        // be worked out by hand.
        cube->RebuildMipMap();
        const std::vector<uint8_t> before(cube->GetTexData()->GetRawData(), cube->GetTexData()->GetRawData() + cube->GetTexData()->GetRawDataSize());
        // With 0 the call changes no byte, even on a cube that has mips.
        cube->FixupEdges(0);
        CHECK(memcmp(before.data(), cube->GetTexData()->GetRawData(), before.size()) == 0);

        cube->FixupEdges(1);
        // Texel (0, 0) of face 0 is cube corner 7, shared with face 2's
        // (N-1, N-1) and face 4's (N-1, 0): the mean of 0, 80 and 160 red.
        ImageReference face0, face2;
        CHECK(cube->GetWriteImageReference(&face0, 0, 0));
        CHECK(cube->GetWriteImageReference(&face2, 2, 0));
        CHECK_EQUAL(80, int(face0.GetImageData()[0]));
        // Row 3, column 3 is (N-1, N-1) for the 4 pixel side, at four bytes per texel.
        CHECK_EQUAL(80, int(face2.GetRowPtr(3)[3 * 4]));
        // The 1 x 1 level of every face holds the mean of the six: 100.
        for (int face = 0; face < 6; ++face)
        {
            ImageReference last;
            // The levels are 4, 2 and 1 pixels wide, so level 2 is the last. Its six reds, 0 to
            // 200 in steps of 40, sum to 600.
            CHECK(cube->GetWriteImageReference(&last, face, 2));
            CHECK_EQUAL(100, int(last.GetImageData()[0]));
        }

        Cubemap* flat = NewCube(4, kTexFormatRGBA32, false);
        FillFaces(*flat);
        flat->FixupEdges(1);
        ImageReference corner;
        CHECK(flat->GetWriteImageReference(&corner, 0, 0));
        // Blending would have raised this corner to 80; the 0 shows that the cube was skipped.
        CHECK_EQUAL(0, int(corner.GetImageData()[0]));
    }
}
