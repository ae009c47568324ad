/*
 * Checks the capability record: its defaults, the minimum-version messages, the derived deferred
 * paths and the release of its strings. The two table-driven tests replace the renderer and memory
 * hooks through a fixture, then load each row into the variables behind those hooks and into the
 * record before calling the method. The device ID test alone reads the shared record; the others
 * build their own.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/TestSkip.h"
#include "Runtime/Utilities/Word.h"
#include <string>

namespace
{
    // The hooks are plain function pointers and can capture nothing, so their answers live in
    // these two variables. The values outlast a test, so each test sets the one it depends on
    // before calling the code.
    GfxDeviceRenderer s_TestRenderer = kGfxRendererNull;
    int s_TestMemoryMB = 0;
    GfxDeviceRenderer TestRenderer() { return s_TestRenderer; }
    int TestMemoryMB() { return s_TestMemoryMB; }

    // UnitTest++ builds a new fixture for each test, so the record starts from its defaults there,
    // but it is then reused for all rows inside that test.
    struct CapsHooksFixture
    {
        ScopedHook<GraphicsCapsRendererFunc> testRenderer{gGraphicsCapsRendererHook, TestRenderer};
        ScopedHook<GraphicsCapsPhysicalMemoryFunc> testMemory{gGraphicsCapsPhysicalMemoryHook, TestMemoryMB};
        GraphicsCaps caps;
    };

    std::string Lowered(const NorvoStr& text)
    {
        std::string result(text.c_str());
        for (char& c : result)
            c = ToLower(c);
        return result;
    }
}

SUITE(GraphicsCapsTest)
{
    TEST(GraphicsCaps_DeviceIDs)
    {
        // This is the record as the running device left it, so what gets checked depends on the
        // machine.
        const GraphicsCaps& caps = GetGraphicsCaps();
        // The null device and the software renderer name no PCI vendor; the GL caps
        // suite checks the pairing over a driver of its own.
        NORVO_SKIP_TEST_UNLESS(caps.graphicsDeviceVendorID != 0, "the device in use names no PCI vendor");
        const std::string vendor = Lowered(caps.graphicsDeviceVendor);
        // The first ID accepts either of two names. An ID outside these three is not checked.
        if (caps.graphicsDeviceVendorID == 0x1002)
            CHECK(vendor.find("ati") != std::string::npos || vendor.find("amd") != std::string::npos);
        else if (caps.graphicsDeviceVendorID == 0x10DE)
            CHECK(vendor.find("nvidia") != std::string::npos);
        else if (caps.graphicsDeviceVendorID == 0x8086)
            CHECK(vendor.find("intel") != std::string::npos);
    }

    TEST(NewRecord_HoldsTheDefaults)
    {
        const GraphicsCaps caps;
        CHECK(caps.graphicsDeviceName.empty() && caps.driverVersionString.empty());
        CHECK_EQUAL(0, caps.graphicsDeviceVendorID);
        CHECK_EQUAL(20, caps.graphicsShaderLevel);
        CHECK_EQUAL(4, caps.defaultStreamChannelMask);
        CHECK_EQUAL(16.0F, caps.graphicsMemorySize);
        CHECK_EQUAL(256, caps.maxTextureSize);
        CHECK_EQUAL(64, caps.maxCubemapSize);
        CHECK_EQUAL(128, caps.maxRenderTextureSize);
        CHECK_EQUAL(8, caps.maxTextureImageUnits);
        CHECK_EQUAL(1, caps.maxTextureUnits);
        CHECK_EQUAL(1, caps.maxAnisotropy);
        CHECK_EQUAL(1, caps.supportedRenderTargetCount);
        CHECK(!caps.supportsRenderTextures);
        CHECK(!caps.supportsSRGBReadWrite);
        CHECK(caps.clearHonoursViewport && caps.supportsNativeDepthTexture && caps.supportsRawShadowDepthSampling);
        CHECK(caps.keepsUsageModeTwoCompressed && caps.drawImmediateUsesDynamicVBO);
        CHECK(!caps.supportsPrePassRenderLoop && !caps.supportsDeferredRenderLoop);
        CHECK_EQUAL(0, caps.glVersion);
        CHECK_EQUAL(0, caps.gles.majorVersion);

        // The bounds are plain numbers rather than the enum constants, so a change to a constant
        // shows up here: 21 is the last format on by default and 22 the first one off.
        for (int format = 0; format < GraphicsCaps::kTextureFormatCount; ++format)
            CHECK_EQUAL(format <= 21, caps.supportsTextureFormat[format]);
        for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
        {
            CHECK_EQUAL(format == 7 || format == 9, caps.supportsRenderTextureFormat[format]);
            CHECK(!caps.supportsRandomWriteRenderTextureFormat[format]);
            CHECK_EQUAL(0xFFFFFFFFu, caps.supportedMSAASampleCounts[format]);
            CHECK_EQUAL(0xFFFFFFFFu, caps.supportedMSAASampleCountsSRGB[format]);
        }
        for (uint32_t mask : caps.supportedDepthMSAASampleCounts)
            CHECK_EQUAL(0xFFFFFFFFu, mask);
    }

    TEST_FIXTURE(CapsHooksFixture, CheckGPUSupported_ReportsWhatTheDeviceLacks)
    {
        // Only the kGfxRendererOpenGL case reads glVersion. The core case reads major and minor,
        // and the two ES cases read level as well.
        struct Row
        {
            GfxDeviceRenderer renderer;
            int glVersion;
            GfxDeviceLevelGL level;
            int major, minor;
            const char* expected;
        };
        // Rows sit on both sides of a limit: 19 and 20 for OpenGL, 3.1 and 3.2 for core, 2.9 and
        // 3.0 for ES 3. Core 3.2 passes with kGfxLevelCore45 because that case ignores the level,
        // and kGfxLevelCore32 passes at 0.0 under the ES 2.0 renderer because that level has no
        // minimum there.
        const Row rows[] = {
            {kGfxRendererOpenGL, 19, kGfxLevelUninitialized, 0, 0,
             "OpenGL 2.0 is required. Your GPU (X) or OpenGL drivers only supports OpenGL 1.9"},
            {kGfxRendererOpenGL, 11, kGfxLevelUninitialized, 0, 0,
             "OpenGL 2.0 is required. Your GPU (X) or OpenGL drivers only supports OpenGL 1.1"},
            {kGfxRendererOpenGL, 20, kGfxLevelUninitialized, 0, 0, ""},
            {kGfxRendererOpenGLCore, 0, kGfxLevelCore45, 3, 1,
             "OpenGL 3.2 is required. Your GPU (X) or OpenGL drivers only supports OpenGL 3.1"},
            {kGfxRendererOpenGLCore, 0, kGfxLevelCore45, 3, 2, ""},
            {kGfxRendererOpenGLCore, 0, kGfxLevelCore45, 4, 5, ""},
            {kGfxRendererOpenGLES3x, 0, kGfxLevelES3, 0, 0, "Your GPU (X) or driver doesn't support OpenGL ES 3"},
            {kGfxRendererOpenGLES3x, 0, kGfxLevelES3, 2, 9,
             "OpenGL ES 3.0 is required. Your GPU (X) or OpenGL ES drivers only supports OpenGL 2.9"},
            {kGfxRendererOpenGLES3x, 0, kGfxLevelES3, 3, 0, ""},
            {kGfxRendererOpenGLES3x, 0, kGfxLevelES31, 3, 0,
             "OpenGL ES 3.1 is required. Your GPU (X) or OpenGL ES drivers only supports OpenGL 3.0"},
            {kGfxRendererOpenGLES3x, 0, kGfxLevelES31AEP, 3, 1, ""},
            {kGfxRendererOpenGLES20, 0, kGfxLevelES2, 1, 9,
             "OpenGL ES 2.0 is required. Your GPU (X) or OpenGL ES drivers only supports OpenGL 1.9"},
            {kGfxRendererOpenGLES20, 0, kGfxLevelES2, 2, 0, ""},
            {kGfxRendererOpenGLES20, 0, kGfxLevelCore32, 0, 0, ""},
            {kGfxRendererMetal, 0, kGfxLevelUninitialized, 0, 0, ""},
            {kGfxRendererNull, 0, kGfxLevelUninitialized, 0, 0, ""},
        };
        caps.graphicsDeviceName = "X";
        for (const Row& row : rows)
        {
            // One record serves all rows, so every input the check reads, except the name, is set
            // again here.
            s_TestRenderer = row.renderer;
            caps.glVersion = row.glVersion;
            caps.gles.featureLevel = row.level;
            caps.gles.majorVersion = row.major;
            caps.gles.minorVersion = row.minor;
            // The returned temporary lives until the end of the full expression, long enough for
            // the comparison, and UnitTest++ compares C strings by content, not by address.
            CHECK_EQUAL(row.expected, caps.CheckGPUSupported().c_str());
        }
    }

    TEST_FIXTURE(CapsHooksFixture, SharedCapsPostInitialize_DerivesTheDeferredPaths)
    {
        struct Row
        {
            int memoryMB;
            int renderTargets;
            int shaderLevel;
            bool depthFormat, packedDepthStencil, twoSidedStencil, renderTextures;
            bool prePass, deferred;
        };
        // 449 and 450 MB bracket the memory limit, and 0 means unknown and passes. Three targets
        // lose only the deferred flag. Each of the last five rows fails one condition alone, in
        // this order: shader level, depth format, packed depth stencil, two-sided stencil, render
        // textures.
        const Row rows[] = {
            {449, 4, 30, true, true, true, true, false, false},
            {450, 4, 30, true, true, true, true, true, true},
            {0, 4, 30, true, true, true, true, true, true},
            {8192, 3, 50, true, true, true, true, true, false},
            {8192, 8, 20, true, true, true, true, false, false},
            {8192, 8, 30, false, true, true, true, false, false},
            {8192, 8, 30, true, false, true, true, false, false},
            {8192, 8, 30, true, true, false, true, false, false},
            {8192, 8, 30, true, true, true, false, false, false},
        };
        for (const Row& row : rows)
        {
            s_TestMemoryMB = row.memoryMB;
            caps.supportedRenderTargetCount = row.renderTargets;
            caps.graphicsShaderLevel = row.shaderLevel;
            // Index 1 is kRenderTextureFormatDepth, the only render texture format the derivation
            // looks at.
            caps.supportsRenderTextureFormat[1] = row.depthFormat;
            caps.supportsPackedDepthStencil = row.packedDepthStencil;
            caps.supportsTwoSidedStencil = row.twoSidedStencil;
            caps.supportsRenderTextures = row.renderTextures;
            // A result from before must not survive.
            caps.supportsPrePassRenderLoop = caps.supportsDeferredRenderLoop = true;
            caps.SharedCapsPostInitialize();
            CHECK_EQUAL(row.prePass, caps.supportsPrePassRenderLoop);
            CHECK_EQUAL(row.deferred, caps.supportsDeferredRenderLoop);
        }
    }

    TEST(ClearMemory_EmptiesTheStringsOnly)
    {
        GraphicsCaps caps;
        // The length matters to the capacity check below: a string that was emptied but kept its
        // buffer would still have room for 100 characters and fail it.
        const std::string longText(100, 'x');
        NorvoStr* strings[] = {&caps.graphicsDeviceName, &caps.graphicsDeviceVendor, &caps.apiVersionString,
                               &caps.graphicsDeviceVersion, &caps.driverVersionString};
        for (NorvoStr* text : strings)
            *text = longText.c_str();
        // These values differ from the defaults, so a ClearMemory that reset the whole record
        // would be caught; 16384 would fall back to 256.
        caps.maxTextureSize = 16384;
        caps.supportsRenderTextures = true;
        caps.glVersion = 45;
        caps.gles.majorVersion = 4;

        caps.ClearMemory();
        for (NorvoStr* text : strings)
        {
            CHECK(text->empty());
            CHECK(text->capacity() < longText.size());
        }
        CHECK_EQUAL(16384, caps.maxTextureSize);
        CHECK(caps.supportsRenderTextures);
        CHECK_EQUAL(45, caps.glVersion);
        CHECK_EQUAL(4, caps.gles.majorVersion);
        CHECK_EQUAL(20, caps.graphicsShaderLevel);
    }
}
