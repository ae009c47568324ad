/*
 * Follows a render texture from its setters and its stored form through Create to Release: size
 * estimates, refused values, sample fallback, the surfaces made, the registry counts and the
 * surface map. The tests change the global capabilities to pose as a weaker device, then inspect
 * the surfaces, the recorded calls or the logged errors. A message is announced before the call
 * that logs it. Values the setters would refuse are brought in through the stored form. One test
 * puts the recording device behind a threaded client to see that released surfaces are forgotten.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/RenderTextureFormatLookup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureMap.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <climits>
#include <functional>
#include <memory>

namespace
{
    // A stored render texture with only some of its fields.
    struct StoredRenderTexture
    {
        // Reading goes by field name, so these names must match those of the render texture. The
        // depth format is left out on purpose of the read: a texture that reads this form keeps
        // its own.
        NorvoStr m_Name;
        int m_Width = 64;
        int m_Height = 64;
        int m_AntiAliasing = 1;
        int m_ColorFormat = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // TRANSFER takes the stored name from the member itself, so renaming a member changes
            // the form.
            TRANSFER(m_Name);
            TRANSFER(m_Width);
            TRANSFER(m_Height);
            TRANSFER(m_AntiAliasing);
            TRANSFER(m_ColorFormat);
        }
    };

    // Carries format numbers that SetColorFormat and SetDepthFormat would refuse, such as 22 or
    // -1, into a texture by way of loading. It is filled with braces, so the order of the members
    // matters: depth first, then colour.
    struct StoredFormats
    {
        int m_DepthFormat;
        int m_ColorFormat;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_DepthFormat);
            TRANSFER(m_ColorFormat);
        }
    };

    // The factory's function captures nothing and finds the fixture's device through this pointer,
    // which therefore has to be set before the client is made.
    GfxDevice* gClientsRealDevice = nullptr;

    // The fixture's recording device behind a client with its render thread,
    // current while it lives.
    struct ThreadedRenderTextureFixture : RenderTextureFixture
    {
        // The threading mode is read before the client exists, so the destructor can put back the
        // mode from before.
        ThreadedRenderTextureFixture() : savedMode(GetGfxThreadingMode())
        {
            gClientsRealDevice = &device;
            RealGfxDeviceFactory factory;
            factory.create = [](GfxDeviceRenderer, bool) { return gClientsRealDevice; };
            // The device is a member of the fixture, so the client must not free it when it goes.
            factory.destroy = [](GfxDevice*) {};
            client = static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererNull, 1u, factory));
            clientScope.reset(new ScopedGfxDeviceForTests(client, &device));
        }
        // The test releases its textures while the client serves them.
        ~ThreadedRenderTextureFixture()
        {
            // The scope goes first, so the client is no longer the current device when it is
            // deleted. The threading mode is put back only after that.
            clientScope.reset();
            NORVO_DELETE(client, kMemGfxDevice);
            SetGfxThreadingMode(savedMode);
        }

        GfxThreadingMode savedMode;
        // Owned by the fixture and deleted in its destructor, once clientScope has let go of it.
        GfxDeviceClient* client = nullptr;
        std::unique_ptr<ScopedGfxDeviceForTests> clientScope;
    };

    // Bit n stands for n samples, so {1, 2, 4} gives 2 + 4 + 16 = 22. A count has to stay below 32
    // for the shift to be defined.
    uint32_t SampleMask(std::initializer_list<int> counts)
    {
        uint32_t mask = 0;
        for (int count : counts)
            mask |= 1u << count;
        return mask;
    }
}

SUITE(RenderTextureTests)
{
    TEST(RenderTextureTests_BPPTableCorrect)
    {
        // Bytes per pixel by format number; the estimates below count on 4 for format 0 and 16 for
        // format 11. If the number of formats grew without a value here, the missing entry would
        // be zero and would not match a format that has a size.
        const int expectedBPP[kRenderTextureFormatCount] = {4, 4, 8, 4, 2, 2, 2, 4, 4, 8, 8, 16, 8, 4, 4, 2, 1, 16, 8, 4, 4, 4};
        CHECK_ARRAY_EQUAL(expectedBPP, kRenderTextureFormatBPP, kRenderTextureFormatCount);
        const int expectedDepth[kDepthBufferFormatCount] = {0, 2, 4};
        CHECK_ARRAY_EQUAL(expectedDepth, kDepthFormatBPP, kDepthBufferFormatCount);
    }

    TEST_FIXTURE(RenderTextureFixture, Estimate_CountsColourDepthMipsAndFaces_In64Bits)
    {
        struct Case
        {
            int width, height, depth;
            RenderTextureFormat format;
            DepthBufferFormat depthFormat;
            TextureDimension dimension;
            bool mipMap;
            bool autoMips;
            int64_t expected;
        };
        // Mips add a third in whole numbers: 8 x 8 x 4 is 256 bytes, 256 * 4 / 3 is 341, and 256
        // bytes of depth make 597. A cube counts six colour faces but one depth buffer, 6 * 64 +
        // 64 = 448. A volume multiplies its colour by the depth and likewise has one depth buffer.
        const Case cases[] = {
            {8, 8, 1, 0, 2, kTexDim2D, true, true, 597},
            {8, 8, 1, 0, 2, kTexDim2D, true, false, 512},
            {4, 4, 1, 0, 2, kTexDimCUBE, false, true, 448},
            {4, 4, 3, 2, 1, kTexDim3D, false, true, 4 * 4 * 8 * 3 + 4 * 4 * 2},
            // Native depth has no colour bytes.
            {8, 8, 1, 1, 1, kTexDim2D, false, true, 128},
            // Unknown formats count nothing rather than read past the tables.
            {8, 8, 1, 22, 2, kTexDim2D, false, true, 256},
            {8, 8, 1, -1, 7, kTexDim2D, false, true, 0},
            // 16384² of 16 bytes is 4 GiB: exact in 64 bits.
            {16384, 16384, 1, 11, 2, kTexDim2D, false, true, int64_t(16384) * 16384 * 20},
        };
        for (const Case& test : cases)
        {
            // Mips count only where the device can make them, which is why the first two rows
            // differ in nothing else and expect 597 and 512.
            GetGraphicsCaps().supportsAutoMipMapGeneration = test.autoMips;
            CHECK_EQUAL(test.expected, RenderTexture::EstimateRenderTextureSize64(test.width, test.height, test.depth, test.format,
                                                                                  test.depthFormat, test.dimension, test.mipMap));
            // The 32-bit estimate stops at INT32_MAX instead of wrapping. The last row is
            // 5368709120 bytes and comes back as 2147483647.
            CHECK_EQUAL(int(std::min<int64_t>(test.expected, INT32_MAX)),
                        RenderTexture::EstimateRenderTextureSize(test.width, test.height, test.depth, test.format, test.depthFormat,
                                                                 test.dimension, test.mipMap));
        }

        GetGraphicsCaps().supportsAutoMipMapGeneration = true;
        RenderTexture* texture = NewRenderTexture(8, 8);
        texture->SetAntiAliasing(4);
        // Without mips 8 x 8 takes 256 bytes of colour and 256 of depth, and each of the four
        // samples has its own.
        CHECK_EQUAL(size_t(4 * 512), texture->GetRuntimeMemorySize());
        RenderTexture* huge = NewRenderTexture(16384, 16384, 11);
        huge->SetAntiAliasing(8);
        // The cap stays at INT32_MAX even where size_t has 64 bits; the exact figure comes from
        // the 64-bit call.
        CHECK_EQUAL(size_t(INT32_MAX), huge->GetRuntimeMemorySize());
        CHECK_EQUAL(int64_t(16384) * 16384 * 20 * 8, huge->GetRuntimeMemorySize64());
    }

    TEST_FIXTURE(RenderTextureFixture, Setters_RefuseWhileCreated_AndWorkAgainAfterRelease)
    {
        RenderTexture* texture = NewRenderTexture(64, 64);
        CHECK(texture->Create());
        struct Case
        {
            const char* message;
            // Both functions capture the texture by reference, so it has to outlive the table.
            std::function<void()> set;
            std::function<bool()> unchanged;
        };
        // Each row asks for a value other than the present one, so a setter that logged but still
        // stored it would be caught. The sRGB row checks its message alone.
        const Case cases[] = {
            {"Setting width of already created render texture is not supported!", [&] { texture->SetWidth(32); },
             [&] { return texture->GetWidth() == 64; }},
            {"Setting height of already created render texture is not supported!", [&] { texture->SetHeight(32); },
             [&] { return texture->GetHeight() == 64; }},
            {"Setting anti-aliasing of already created render texture is not supported!", [&] { texture->SetAntiAliasing(2); },
             [&] { return texture->GetAntiAliasing() == 1; }},
            {"Setting depth format of already created render texture is not supported!", [&] { texture->SetDepthFormat(0); },
             [&] { return texture->GetDepthFormat() == 2; }},
            {"Setting color format of already created render texture is not supported!", [&] { texture->SetColorFormat(2); },
             [&] { return texture->GetColorFormat() == 0; }},
            {"Setting mipmap mode of already created render texture is not supported!", [&] { texture->SetMipMap(true); },
             [&] { return !texture->GetMipMap(); }},
            {"Setting mipmap generation of already created render texture is not supported!", [&] { texture->SetGenerateMips(false); },
             [&] { return texture->GetGenerateMips(); }},
            {"Setting sRGB mode of already created render texture is not supported!", [&] { texture->SetSRGBReadWrite(false); },
             [&] { return true; }},
            {"Setting dimension of already created render texture is not supported!", [&] { texture->SetDimension(kTexDimCUBE); },
             [&] { return texture->GetDimension() == kTexDim2D; }},
            {"Setting volume depth of already created render texture is not supported!", [&] { texture->SetVolumeDepth(4); },
             [&] { return texture->GetVolumeDepth() == 1; }},
            {"Setting VR mode of already created render texture is not supported!", [&] { texture->SetVR(true); },
             [&] { return !texture->GetVR(); }},
            {"Setting random write mode of already created render texture is not supported!", [&] { texture->SetEnableRandomWrite(true); },
             [&] { return !texture->GetEnableRandomWrite(); }},
        };
        for (const Case& test : cases)
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, test.message);
            test.set();
            CHECK(test.unchanged());
        }

        // Release takes the created state away, and with it the ban on changes.
        texture->Release();
        CHECK(!texture->IsCreated());
        texture->SetWidth(32);
        CHECK_EQUAL(32, texture->GetWidth());
        // The texel size follows the new width, 1/32 and not the 1/64 from before.
        CHECK_EQUAL(1.0f / 32.0f, texture->GetTexelSizeX());
    }

    TEST_FIXTURE(RenderTextureFixture, Setters_CheckTheirValuesFirst)
    {
        RenderTexture* texture = NewRenderTexture(16, 16);
        // The starting value of 4 is neither the default nor one of the refused values, so it
        // shows that a refusal keeps what was there.
        texture->SetAntiAliasing(4);
        for (int refused : {3, 0, 16})
        {
            ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid antiAliasing value (must be 1, 2, 4 or 8)");
            texture->SetAntiAliasing(refused);
            CHECK_EQUAL(4, texture->GetAntiAliasing());
        }
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid DepthBufferFormat!");
        // The valid depth formats are 0 to 2, so 3 and -1 are the nearest numbers outside on
        // either side.
        texture->SetDepthFormat(3);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid DepthBufferFormat!");
        texture->SetDepthFormat(-1);
        CHECK_EQUAL(2, texture->GetDepthFormat());
        ExpectLogMessageTriggeredByTest(LogType_Error, "Invalid RenderTextureFormat!");
        // There are 22 colour formats, numbered from 0, so 22 is the first past the end.
        texture->SetColorFormat(22);
        CHECK_EQUAL(0, texture->GetColorFormat());

        // 7 is the device's default, 9 stays itself.
        device.defaultFormat = 4;
        // The default is looked up when it is set: the texture stores the device's answer 4 and
        // not the 7 it was given.
        texture->SetColorFormat(7);
        CHECK_EQUAL(4, texture->GetColorFormat());
        texture->SetColorFormat(9);
        CHECK_EQUAL(9, texture->GetColorFormat());

        // Mips only where the device makes them; manual mips need no depth buffer.
        GetGraphicsCaps().supportsAutoMipMapGeneration = false;
        texture->SetMipMap(true);
        // Mips are turned down without a message here, unlike a wrong value.
        CHECK(!texture->GetMipMap());
        GetGraphicsCaps().supportsAutoMipMapGeneration = true;
        texture->SetMipMap(true);
        CHECK(texture->GetMipMap());
        // 16, 8, 4, 2 and 1 make five levels.
        CHECK_EQUAL(5, texture->CountMipmaps());
        ExpectLogMessageTriggeredByTest(LogType_Warning, "Mipmapped RenderTextures with manual mip generation can't have depth buffer");
        // The texture has mips and still its 24-bit depth buffer, so generation stays automatic
        // and a warning is logged. Taking the depth buffer away first makes the same call succeed.
        texture->SetGenerateMips(false);
        CHECK(texture->GetGenerateMips());
        texture->SetDepthFormat(0);
        texture->SetGenerateMips(false);
        CHECK(!texture->GetGenerateMips());
    }

    TEST_FIXTURE(RenderTextureFixture, AwakeFromLoad_ClampsWhatLoadingLeaves)
    {
        // Loading fills the fields directly and AwakeFromLoad then brings them into range: sizes
        // to at least 1, samples to between 1 and 8. So 0 x -5 with 0 samples becomes 1 x 1 with
        // one, and 16 samples become 8.
        struct Case
        {
            int width, height, antiAliasing;
            int expectedWidth, expectedHeight, expectedAntiAliasing;
        };
        // Loaded values are not refused: 3 samples stay until Create.
        const Case cases[] = {{0, -5, 0, 1, 1, 1}, {100, 64, 16, 100, 64, 8}, {64, 64, 3, 64, 64, 3}};
        for (const Case& test : cases)
        {
            RenderTexture* texture = NewTestObject<RenderTexture>(true);
            StoredRenderTexture stored;
            stored.m_Width = test.width;
            stored.m_Height = test.height;
            stored.m_AntiAliasing = test.antiAliasing;
            ReadStoredFormSafely(stored, "RenderTexture", *texture);
            // Repeat is asked for after reading and before waking, since AwakeFromLoad is the step
            // that may replace it.
            texture->GetSettings().m_WrapMode = kTexWrapRepeat;
            texture->AwakeFromLoad(kAwakeLoadedFromFile);
            CHECK_EQUAL(test.expectedWidth, texture->GetWidth());
            CHECK_EQUAL(test.expectedHeight, texture->GetHeight());
            CHECK_EQUAL(test.expectedAntiAliasing, texture->GetAntiAliasing());
            // Repeat would sample past the edge of a size that is not a power of two.
            const bool powerOfTwo = test.expectedWidth == 64 || test.expectedWidth == 1;
            // Only 100 x 64 has a side that is not a power of two. Testing the width is enough,
            // because the heights expected here are 1 or 64.
            CHECK_EQUAL(int(powerOfTwo ? kTexWrapRepeat : kTexWrapClamp), texture->GetSettings().m_WrapMode);
        }

        RenderTexture* cube = NewRenderTexture(64, 32);
        // The dimension is set once the texture is awake, so its height is still 32 until the
        // second AwakeFromLoad makes it match the width.
        cube->SetDimension(kTexDimCUBE);
        cube->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL(64, cube->GetHeight());
        // 64 x 64 would be allowed to repeat by its size, so the clamp here comes from the depth
        // format.
        RenderTexture* depth = NewRenderTexture(64, 64, kRTFormatDepth);
        depth->GetSettings().m_WrapMode = kTexWrapRepeat;
        depth->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK_EQUAL(int(kTexWrapClamp), depth->GetSettings().m_WrapMode);
    }

    TEST_FIXTURE(RenderTextureFixture, StoredForm_ReadsByName_MissingFieldsKeepTheirValues)
    {
        RenderTexture* texture = NewRenderTexture(32, 32);
        StoredRenderTexture stored;
        stored.m_Name = "Stored";
        stored.m_Width = 128;
        stored.m_Height = 64;
        stored.m_ColorFormat = 2;
        ReadStoredFormSafely(stored, "RenderTexture", *texture);
        CHECK_EQUAL("Stored", std::string(texture->GetName()));
        CHECK_EQUAL(128, texture->GetWidth());
        CHECK_EQUAL(64, texture->GetHeight());
        CHECK_EQUAL(2, texture->GetColorFormat());
        // The stored form has no depth format, so this 2 is the one NewRenderTexture set.
        CHECK_EQUAL(2, texture->GetDepthFormat());
        CHECK_EQUAL(1, texture->GetAntiAliasing());

        // The texture's own form: the fields in order, padded to 4 before the sampler settings.
        texture->SetAntiAliasing(2);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        WriteTypeToVector(*texture, &bytes, kNoTransferInstructionFlags);
        // A string is stored as a 4-byte length and its characters, padded to a multiple of 4: the
        // six of "Stored" take 8.
        const size_t nameBytes = 4 + 8;
        // 12 bytes of name, five 4-byte numbers, 4 bytes that hold the flags with their padding,
        // and 16 of sampler settings make 52.
        CHECK_EQUAL(nameBytes + 5 * 4 + 4 + 16, bytes.size());
        // A failed CHECK does not stop the test, so the size is tested again before the bytes are
        // read through pointers.
        if (bytes.size() == nameBytes + 5 * 4 + 4 + 16)
        {
            const int32_t* words = reinterpret_cast<const int32_t*>(bytes.data() + nameBytes);
            CHECK_EQUAL(128, words[0]);
            CHECK_EQUAL(64, words[1]);
            CHECK_EQUAL(2, words[2]);
            CHECK_EQUAL(2, words[3]);
            CHECK_EQUAL(2, words[4]);
            // The settings start 5 * 4 + 4 = 24 bytes after the name, and the wrap mode is the
            // fourth of their 4-byte values.
            CHECK_EQUAL(int(kTexWrapClamp), reinterpret_cast<const int32_t*>(bytes.data() + nameBytes + 24)[3]);
        }
    }

    TEST_FIXTURE(RenderTextureFixture, Create_SampleCountsFallBackByTheDeviceMasks)
    {
        struct Case
        {
            int antiAliasing;
            uint32_t colorMask;
            TextureDimension dimension;
            bool multiSampling;
            int expected;
        };
        // The count is halved until the mask has its bit: with {1, 2} a request for 8 tries 8 and
        // 4 and settles on 2. Cubes, volumes and devices without multisampling get one sample even
        // with a full mask.
        const Case cases[] = {
            {8, SampleMask({1, 2, 4}), kTexDim2D, true, 4},
            {8, SampleMask({1, 2}), kTexDim2D, true, 2},
            {8, SampleMask({1}), kTexDim2D, true, 1},
            // A loaded 3 halves to 1 at once.
            {3, SampleMask({1, 2, 4, 8}), kTexDim2D, true, 1},
            {4, ~0u, kTexDimCUBE, true, 1},
            {4, ~0u, kTexDim3D, true, 1},
            {4, ~0u, kTexDim2D, false, 1},
        };
        for (const Case& test : cases)
        {
            GraphicsCaps& caps = GetGraphicsCaps();
            // Entry 0 is the one that counts because the stored form asks for colour format 0. The
            // depth masks keep every bit set by the fixture, so colour alone decides.
            caps.supportedMSAASampleCounts[0] = test.colorMask;
            caps.supportsMultiSampling = test.multiSampling;
            RenderTexture* texture = NewTestObject<RenderTexture>(true);
            StoredRenderTexture stored;
            stored.m_AntiAliasing = test.antiAliasing;
            ReadStoredFormSafely(stored, "RenderTexture", *texture);
            texture->SetDimension(test.dimension);
            texture->AwakeFromLoad(kAwakeLoadedFromFile);
            CHECK(texture->Create());
            CHECK_EQUAL(test.expected, texture->GetColorSurfaceHandle().object->samples);
            // Colour and depth are bound together and must have the same number of samples.
            CHECK_EQUAL(test.expected, texture->GetDepthSurfaceHandle().object->samples);
            // Without automatic resolve a multisampled texture samples from its resolved surface.
            CHECK_EQUAL(test.expected >= 2, texture->GetResolvedColorSurfaceHandle().IsValid());
            if (test.expected >= 2)
            {
                // The multisampled surface cannot be sampled itself, so it has no texture ID; the
                // texture's ID belongs to the resolved surface.
                CHECK(!texture->GetColorSurfaceHandle().object->textureID.IsValid());
                CHECK(texture->GetResolvedColorSurfaceHandle().object->textureID == texture->GetTextureID());
            }
        }
    }

    TEST_FIXTURE(RenderTextureFixture, Create_RefusesWhatTheDeviceCannotMake)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.maxRenderTextureSize = 256;
        // 300 is over the limit of 256 and not a power of two, and such a size is refused instead
        // of halved.
        RenderTexture* npot = NewRenderTexture(300, 300);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderTexture.Create failed: requested size is too large.");
        CHECK(!npot->Create());
        CHECK(!npot->IsCreated());

        // A power of two is halved until it fits. The texture takes on the smaller size itself, so
        // callers must read the size again after Create.
        RenderTexture* big = NewRenderTexture(512, 512);
        CHECK(big->Create());
        CHECK_EQUAL(256, big->GetWidth());
        CHECK_EQUAL(256, big->GetHeight());
        CHECK_EQUAL(256, big->GetColorSurfaceHandle().object->width);

        // A device that refuses every size: halving stops at 4 x 4.
        device.refuseEveryTarget = true;
        RenderTexture* refused = NewRenderTexture(64, 16);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderTexture.Create failed: requested size is too large.");
        CHECK(!refused->Create());
        // The device has to accept targets again, or the cases below would fail for its reason and
        // not for their own.
        device.refuseEveryTarget = false;

        RenderTexture* empty = NewRenderTexture(16, 16);
        // The zero is set after waking, because AwakeFromLoad would raise it to 1.
        empty->SetWidth(0);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderTexture.Create failed: width & height must be larger than 0");
        CHECK(!empty->Create());

        RenderTexture* cube = NewRenderTexture(256, 256);
        cube->SetDimension(kTexDimCUBE);
        // The height is changed after waking, which would make it equal to the width. 128 is a
        // power of two, so the mismatch alone is at fault.
        cube->SetHeight(128);
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "RenderTexture.Create failed: cube maps must be power of two and width must match height");
        CHECK(!cube->Create());

        // The fixture allows rendering to cubemaps, and an ordinary size is used, so it is the
        // depth format that is refused for a cube.
        RenderTexture* depthCube = NewRenderTexture(64, 64, kRTFormatDepth);
        depthCube->SetDimension(kTexDimCUBE);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderTexture.Create failed: cubemap not supported.");
        CHECK(!depthCube->Create());

        // The capabilities changed from here on stay changed, so the cases below keep to colour
        // format 0 and stay clear of the earlier limits.
        caps.supportsRenderTextureFormat[2] = false;
        RenderTexture* half = NewRenderTexture(16, 16, 2);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderTexture.Create failed: format unsupported.");
        CHECK(!half->Create());

        caps.renderTextureNpotSupport = 0;
        // 30 is under the size limit, so only the missing support for sizes that are not powers of
        // two can refuse it.
        RenderTexture* odd = NewRenderTexture(30, 16);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderTexture.Create failed: non-power-of-two sizes not supported.");
        CHECK(!odd->Create());

        caps.supports3DRenderTextures = false;
        RenderTexture* volume = NewRenderTexture(16, 16);
        volume->SetDimension(kTexDim3D);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderTexture.Create failed: volume texture not supported.");
        CHECK(!volume->Create());

        // Without render-texture support nothing is said.
        caps.supportsRenderTextures = false;
        // This comes last because no texture can be created once the support is off. No message is
        // announced, so the refusal has to be silent.
        CHECK(!NewRenderTexture(16, 16)->Create());
    }

    TEST_FIXTURE(RenderTextureFixture, Create_RefusesLoadedFormatsOutsideTheTables)
    {
        struct Case
        {
            int colorFormat;
            int depthFormat;
        };
        // The first two rows put the colour format past either end of its table, the last two the
        // depth format, while the other format of the row is valid.
        const Case cases[] = {{22, 2}, {-1, 2}, {0, 3}, {0, -2}};
        for (const Case& test : cases)
        {
            StoredFormats stored{test.depthFormat, test.colorFormat};
            RenderTexture* texture = NewRenderTexture(16, 16);
            // The formats are read over a texture that is already awake, which gets around the
            // checks in the setters.
            ReadStoredFormSafely(stored, "RenderTexture", *texture);
            texture->AwakeFromLoad(kAwakeLoadedFromFile);
            ExpectLogMessageTriggeredByTest(LogType_Error, "RenderTexture.Create failed: format unsupported.");
            CHECK(!texture->Create());
            // Only the back buffer's surface was ever made.
            CHECK_EQUAL(1u, device.CountOf("CreateRenderColorSurface"));
        }
    }

    TEST_FIXTURE(RenderTextureFixture, Create_NativeDepthGetsADepthBuffer_AndTheSurfacesTheirTextures)
    {
        RenderTexture* depth = NewRenderTexture(32, 32, kRTFormatDepth, kDepthFormatNone);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                                                         "Changing to a 16 bit depth buffer.");
        CHECK(depth->Create());
        // The change is kept in the texture: format 1 is the 16-bit depth buffer the warning
        // speaks of.
        CHECK_EQUAL(1, depth->GetDepthFormat());
        // The depth surface is the texture; the colour surface has none.
        CHECK(depth->GetDepthSurfaceHandle().object->textureID == depth->GetTextureID());
        CHECK(!depth->GetColorSurfaceHandle().object->textureID.IsValid());
        CHECK((depth->GetColorSurfaceHandle().object->flags & 0x40) != 0);

        // A plain texture samples its depth through the second handle.
        RenderTexture* color = NewRenderTexture(32, 32);
        CHECK(color->Create());
        CHECK(color->GetColorSurfaceHandle().object->textureID == color->GetTextureID());
        CHECK(color->IsSecondaryTextureIDUsed());
        CHECK(color->GetDepthSurfaceHandle().object->textureID == color->GetSecondaryTextureID());
        // The second ID is registered like the first, so a lookup by either finds the same
        // texture.
        CHECK(Texture::FindTextureByID(color->GetSecondaryTextureID()) == color);

        // With automatic resolve a multisampled texture renders into its own texture.
        GetGraphicsCaps().supportsMultiSampleAutoResolve = true;
        // The capability is switched on before Create, which picks the surfaces by it.
        RenderTexture* multisampled = NewRenderTexture(32, 32);
        multisampled->SetAntiAliasing(4);
        CHECK(multisampled->Create());
        CHECK(!multisampled->GetResolvedColorSurfaceHandle().IsValid());
        CHECK(multisampled->GetColorSurfaceHandle().object->textureID == multisampled->GetTextureID());
        // A multisampled depth surface is not offered for sampling, so the second ID stays unused.
        CHECK(!multisampled->IsSecondaryTextureIDUsed());
    }

    TEST_FIXTURE(RenderTextureFixture, Registry_CountsAndTheDeviceTotalFollowCreateAndRelease)
    {
        // Counts and totals are shared by all render textures, so the test measures changes from
        // where they stood.
        const int liveBefore = RenderTexture::GetLiveRenderTextureCount();
        const int createdBefore = RenderTexture::GetCreatedRenderTextureCount();
        const int64_t totalBefore = device.GetFrameStats().GetRenderTextureBytes();
        // The fixture's limit of 4096 would halve the large texture and spoil its byte count.
        GetGraphicsCaps().maxRenderTextureSize = 16384;
        RenderTexture* small = NewRenderTexture(8, 8);
        RenderTexture* huge = NewRenderTexture(16384, 16384, 11);
        huge->SetAntiAliasing(8);
        // A texture counts as live from its construction, before Create and whether or not it has
        // surfaces.
        CHECK_EQUAL(liveBefore + 2, RenderTexture::GetLiveRenderTextureCount());
        CHECK(small->Create());
        CHECK(huge->Create());
        CHECK_EQUAL(createdBefore + 2, RenderTexture::GetCreatedRenderTextureCount());
        const int64_t hugeBytes = int64_t(16384) * 16384 * 20 * 8;
        // The small texture takes 8 * 8 * (4 + 4) = 512 bytes, and the large one 20 bytes a pixel
        // for each of 8 samples. The device's total has 64 bits and holds the sum exactly.
        CHECK_EQUAL(totalBefore + 512 + hugeBytes, device.GetFrameStats().GetRenderTextureBytes());
        // The 32-bit total stops at its largest value instead of wrapping to a smaller or negative
        // one.
        CHECK_EQUAL(INT32_MAX, RenderTexture::GetCreatedRenderTextureBytes());
        huge->Release();
        CHECK_EQUAL(totalBefore + 512, device.GetFrameStats().GetRenderTextureBytes());
        CHECK_EQUAL(createdBefore + 1, RenderTexture::GetCreatedRenderTextureCount());

        RenderTexture::ReleaseAll();
        // ReleaseAll frees the surfaces but leaves the objects alive, which is why both textures
        // are still counted below.
        CHECK(!small->IsCreated());
        CHECK_EQUAL(totalBefore, device.GetFrameStats().GetRenderTextureBytes());

        // Destruction leaves the registry.
        RenderTexture* passing = NewTestObject<RenderTexture>(false);
        passing->AwakeFromLoad(kAwakeDefault);
        CHECK_EQUAL(liveBefore + 3, RenderTexture::GetLiveRenderTextureCount());
        // Releasing changes the count of created textures, while only destruction changes the
        // count of live ones.
        DestroySingleObject(passing);
        CHECK_EQUAL(liveBefore + 2, RenderTexture::GetLiveRenderTextureCount());
    }

    TEST_FIXTURE(RenderTextureFixture, DevicesLearnTheColourFormatOfARenderTextureByItsID)
    {
        RenderTexture* texture = NewRenderTexture(16, 16, kRTFormatARGBHalf);
        CHECK(texture->Create());
        // The texture ID alone is enough to find the format. The answer for an unknown ID is -1
        // because 0 is a format of its own.
        CHECK_EQUAL(kRTFormatARGBHalf, GetRenderTextureFormatOfTexture(texture->GetTextureID()));
        // An ID nobody registered is no render texture.
        CHECK_EQUAL(-1, GetRenderTextureFormatOfTexture(TextureID(0x7FFFFFF0u)));
    }

    TEST_FIXTURE(RenderTextureFixture, SurfaceMap_AnswersForCreatedSurfacesOnly)
    {
        RenderTexture* texture = NewRenderTexture(16, 16);
        CHECK(texture->Create());
        // The addresses are kept from before the release. Afterwards they serve only as keys and
        // must not be dereferenced.
        RenderSurfaceBase* color = texture->GetColorSurfaceHandle().object;
        RenderSurfaceBase* depth = texture->GetDepthSurfaceHandle().object;
        CHECK(RenderTextureMap::Query(color) == texture);
        CHECK(RenderTextureMap::Query(depth) == texture);
        CHECK(RenderTextureMap::Query(device.GetBackBufferColorSurface().object) == nullptr);
        CHECK(RenderTextureMap::Query(nullptr) == nullptr);

        // Updating a present surface replaces its owner.
        RenderTexture* other = NewRenderTexture(16, 16);
        // The other texture is never created, so it adds no entries and the count stays
        // comparable.
        const size_t entries = RenderTextureMap::GetEntryCount();
        RenderTextureMap::Update(color, other);
        CHECK(RenderTextureMap::Query(color) == other);
        CHECK_EQUAL(entries, RenderTextureMap::GetEntryCount());
        // The true owner is put back before Release takes the entries out.
        RenderTextureMap::Update(color, texture);

        texture->Release();
        CHECK(RenderTextureMap::Query(color) == nullptr);
        CHECK(RenderTextureMap::Query(depth) == nullptr);
        // One entry for the colour surface and one for the depth surface are gone.
        CHECK_EQUAL(entries - 2, RenderTextureMap::GetEntryCount());

        // The two halves of a 64-bit address are folded before the multiply.
        const RenderSurfaceBase* high = reinterpret_cast<const RenderSurfaceBase*>(uintptr_t(0x0000000100000010ull));
        // The halves 0x1 and 0x10 fold to 0x11. The product is unsigned 32-bit arithmetic, so it
        // wraps in a defined way.
        CHECK_EQUAL((0x10u ^ 0x1u) * 1419247029u, RenderTextureMap::HashSurface(high));
    }

    TEST_FIXTURE(RenderTextureFixture, Release_OfTheActiveTexture_BindsTheBackBuffer)
    {
        RenderTexture* texture = NewRenderTexture(16, 16);
        std::vector<RenderSurfaceBase*> destroyed;
        // The hook's function captures nothing, so it reaches the local vector through this static
        // pointer.
        static std::vector<RenderSurfaceBase*>* sDestroyed;
        sDestroyed = &destroyed;
        RenderTextureCameraServices cameras;
        cameras.onRenderSurfaceDestroyed = [](RenderSurfaceBase* surface, RenderTexture*) { sDestroyed->push_back(surface); };
        // Declared after the vector, the hook is taken out before the vector goes, so it cannot
        // write to a destroyed one.
        ScopedHook scopedCameras(gRenderTextureCameraHooks, cameras);

        CHECK(RenderTexture::SetActive(texture));
        CHECK(RenderTexture::GetActive(0) == texture);
        // Release clears the handle, so the surface's address is noted first for the comparison at
        // the end.
        RenderSurfaceBase* color = texture->GetColorSurfaceHandle().object;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Releasing render texture that is set to be RenderTexture.active!");
        texture->Release();
        CHECK(RenderTexture::GetActive(0) == nullptr);
        // Both the engine's record and the device have to have left the texture: GetActive answers
        // null for the back buffer, and the device has its surface bound.
        CHECK(device.GetActiveRenderColorSurface(0) == device.GetBackBufferColorSurface());
        // The cameras hear of every surface before it goes.
        CHECK_EQUAL(2u, destroyed.size());
        // Without multisampling there are two surfaces, and colour is reported before depth.
        CHECK(!destroyed.empty() && destroyed[0] == color);
    }

    // The client keeps a state per surface a frame draws into; a game that
    // keeps making render textures must not grow it.
    TEST_FIXTURE(ThreadedRenderTextureFixture, ThreadedClient_ForgetsTheSurfacesOfReleasedTextures)
    {
        // The baseline and the final count would mean little on a client that has no render
        // thread, so the test stops here if there is none.
        REQUIRE CHECK(client != nullptr && client->IsThreaded());
        client->BeginFrameStats();
        const size_t tracked = client->GetTrackedSurfaceCount();
        // The back buffer and earlier work are dropped from the recording, so that the count at
        // the end covers the loop alone.
        device.ClearEntries();
        std::vector<RenderTexture*> textures;
        for (int i = 0; i < 1000; ++i)
        {
            RenderTexture* texture = NewRenderTexture(16, 16);
            REQUIRE CHECK(texture->Create());
            CHECK(RenderTexture::SetActive(texture));
            // The clear counts as drawing, which is what gives the surface a tracked state in the
            // client.
            client->Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0F, 0);
            textures.push_back(texture);
        }
        // Releasing a texture that is still bound logs an error, and the last one made is still
        // bound here.
        RenderTexture::SetActiveBackBuffer();
        // At least one state per texture; the back buffer may add its own, so the bound is not
        // exact.
        CHECK(client->GetTrackedSurfaceCount() >= tracked + 1000);
        for (RenderTexture* texture : textures)
            texture->Release();
        client->EndFrameStats();
        // The destroy calls are carried out on the render thread, so the recording may be read
        // only after it has caught up.
        client->FinishRendering();
        CHECK_EQUAL(tracked, client->GetTrackedSurfaceCount());
        // The real device destroyed every colour and depth surface it made for them.
        CHECK_EQUAL(size_t(2000), device.CountOf("DestroyRenderSurfacePlatform"));
    }

    // A half or float target the GL family cannot filter samples with
    // point filtering; other devices and formats keep what was asked.
    TEST_FIXTURE(RenderTextureFixture, Settings_GLFamilyWithoutHalfOrFloatFiltering_FallsBackToPointFiltering)
    {
        // 32-bit float RGBA and R, 16-bit float R.
        const RenderTextureFormat kARGBFloat = 11, kRFloat = 14, kRHalf = 15;
        const struct
        {
            GfxDeviceRenderer renderer;
            RenderTextureFormat format;
            bool halfFiltering, floatFiltering;
            int filterMode;
        } cases[] = {
            {kGfxRendererOpenGLES20, kRTFormatARGBHalf, false, true, kTexFilterNearest},
            {kGfxRendererOpenGLES20, kRTFormatARGBHalf, true, false, kTexFilterBilinear},
            {kGfxRendererOpenGLES3x, kARGBFloat, true, false, kTexFilterNearest},
            {kGfxRendererOpenGLES3x, kRHalf, false, true, kTexFilterNearest},
            {kGfxRendererOpenGLCore, kRFloat, true, false, kTexFilterNearest},
            {kGfxRendererOpenGLCore, kARGBFloat, false, true, kTexFilterBilinear},
            {kGfxRendererOpenGLES3x, kRTFormatARGB32, false, false, kTexFilterBilinear},
            {kGfxRendererNull, kRTFormatARGBHalf, false, false, kTexFilterBilinear},
        };
        // Bilinear is asked for in every row, so nearest shows a fallback. Half formats look only
        // at the half capability and float formats only at the float one: ARGBHalf falls back with
        // false and true, but not with true and false. The last two rows have neither capability
        // and keep bilinear, one for its format and one for its device.
        for (const auto& c : cases)
        {
            device.SetRenderer(c.renderer);
            GetGraphicsCaps().gles.hasHalfFloatLinearFilter = c.halfFiltering;
            GetGraphicsCaps().gles.hasFloatLinearFilter = c.floatFiltering;
            RenderTexture* texture = NewRenderTexture(16, 16, c.format, kDepthFormatNone);
            texture->SetFilterMode(kTexFilterBilinear);
            REQUIRE CHECK(texture->Create());
            // The texture's own settings are changed, so the filter mode has to be read after
            // Create to know what is in use.
            CHECK_EQUAL(c.filterMode, int(texture->GetSettings().m_FilterMode));
            texture->Release();
        }
        // The device poses as its usual kind again before the fixture takes it down.
        device.SetRenderer(kGfxRendererNull);
    }

    TEST_FIXTURE(RenderTextureFixture, Helpers_EnsureCreatedAndTexelSign)
    {
        CHECK(RenderTexture::EnsureRenderTextureIsCreated(nullptr) == nullptr);
        RenderTexture* texture = NewRenderTexture(16, 8);
        CHECK(RenderTexture::EnsureRenderTextureIsCreated(texture) == texture);
        RenderTexture* unmakeable = NewRenderTexture(16, 8);
        // Waking would raise the zero to 1, so it is set afterwards to make Create fail.
        unmakeable->SetWidth(0);
        ExpectLogMessageTriggeredByTest(LogType_Error, "RenderTexture.Create failed: width & height must be larger than 0");
        // Null stands for a failed creation as well as for a null argument, so callers have one
        // case to test.
        CHECK(RenderTexture::EnsureRenderTextureIsCreated(unmakeable) == nullptr);

        texture->CorrectVerticalTexelSize(false);
        // The height of 8 gives 1/8 = 0.125, and false makes it negative. The sign is set and not
        // toggled, so the result does not depend on earlier calls.
        CHECK_EQUAL(-0.125f, texture->GetTexelSizeY());
        texture->CorrectVerticalTexelSize(true);
        CHECK_EQUAL(0.125f, texture->GetTexelSizeY());
        GetGraphicsCaps().usesOpenGLTextureCoords = true;
        texture->CorrectVerticalTexelSize(false);
        // With OpenGL texture coordinates the size stays positive whatever the argument.
        CHECK_EQUAL(0.125f, texture->GetTexelSizeY());

        // Bits are turned into format numbers, which also index the table of depth sizes: 0, 16
        // and 24 bits give 0, 1 and 2.
        CHECK_EQUAL(0, DepthBufferFormatFromBits(0));
        CHECK_EQUAL(1, DepthBufferFormatFromBits(16));
        CHECK_EQUAL(2, DepthBufferFormatFromBits(24));
    }
}
