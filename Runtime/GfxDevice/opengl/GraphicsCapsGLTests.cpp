/*
 * Checks the GL capability fill against a scripted driver instead of a real context. Each test
 * changes the strings, integers or memory size held by the fixture, calls Fill, and then reads the
 * resulting record and the captured console text. Many tests loop over a table of rows whose
 * inputs sit on both sides of a threshold in the fill. Driver settings persist between fills
 * within a test, whereas the record is replaced each time, so a row must reset any driver value an
 * earlier row left behind.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/GLCapsTestQueries.h"
#include "Runtime/GfxDevice/opengl/GraphicsCapsGL.h"
#include "Platform/SystemInfo/SystemInfo.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include "Runtime/Utilities/Word.h"
#include <GL/glew.h>
#include <string>

namespace
{
    const char* kWorkaroundVariable = "NORVO_DISABLE_GRAPHICS_DRIVER_WORKAROUNDS";

    // A plain GL 2.1 driver; each test changes what its case is about. The
    // workaround variable is cleared and the system version is pinned.
    struct CapsGLFixture
    {
        // 0x1095 lies above both NVIDIA limits in DetectDriverBugsGL, so the timer query
        // workaround stays out of the way unless a test picks a lower version. The setter hands
        // back the earlier value, which is kept for the destructor.
        CapsGLFixture() : workarounds(kWorkaroundVariable, nullptr), previousSysv(systeminfo::SetSystemVersionSysvForTests(0x1095))
        {
            driver.strings[GL_VERSION] = "2.1 Mesa";
            driver.strings[GL_RENDERER] = "Test Renderer";
            driver.strings[GL_VENDOR] = "Test Vendor";
            driver.strings[GL_EXTENSIONS] = "";
            driver.videoMemoryMB = 256;
        }
        // The system version is global state, so it is put back here even when a test has changed
        // it several times.
        ~CapsGLFixture() { systeminfo::SetSystemVersionSysvForTests(previousSysv); }

        void SetExtensions(const char* extensions) { driver.strings[GL_EXTENSIONS] = extensions; }
        // Fills a fresh record; the console lines are kept for the checks.
        std::string Fill()
        {
            logtest::LogCapture log;
            // A new record is needed for each fill because flags such as gbufferSetupWorkaround,
            // disableSoftShadows and buggyPackedDepthStencilAttach are raised but not cleared by
            // the fill. Without it, an AMD row would leak into the row after it.
            caps = GraphicsCaps();
            caps.InitGL(driver);
            return log.Text();
        }
        // Finds the text anywhere in the output, so callers can pass a whole line with its newline
        // or just a fragment such as "GMA950".
        static bool HasLine(const std::string& output, const char* line) { return output.find(line) != std::string::npos; }

        ScopedEnvironmentVariable workarounds;
        unsigned previousSysv;
        GLCapsTestQueries driver;
        GraphicsCaps caps;
    };
}

SUITE(GraphicsCapsGL)
{
    TEST_FIXTURE(CapsGLFixture, Version_TakesMajorAndFirstMinorDigit)
    {
        struct Row
        {
            const char* version;
            int glVersion;
            const char* fixedVersion;
        };
        // "4.10 x" gives 4 * 10 + 1 = 41, as only the first minor digit counts. The last row
        // starts with a byte above the ASCII range, which must not pass as a digit; its literal is
        // split because a hex escape would otherwise swallow the "2" that follows.
        const Row rows[] = {
            { "2.1 NVIDIA-1.6.18", 21, "OpenGL 2.1 [2.1 NVIDIA-1.6.18]" },
            { "4.10 x", 41, "OpenGL 4.1 [4.10 x]" },
            { "abc", 0, "OpenGL 0.0 [abc]" },
            { "3", 30, "OpenGL 3.0 [3]" },
            { "3.x", 30, "OpenGL 3.0 [3.x]" },
            // A digit run past an int is no version at all.
            { "99999999999999999999.5", 0, "OpenGL 0.0 [99999999999999999999.5]" },
            { "\xC2" "2.1", 0, "OpenGL 0.0 [\xC2" "2.1]" },
        };
        for (const Row& row : rows)
        {
            driver.strings[GL_VERSION] = row.version;
            Fill();
            CHECK_EQUAL(row.glVersion, caps.glVersion);
            // UnitTest++ compares C strings by content here, so the differing pointers do not
            // matter.
            CHECK_EQUAL(row.fixedVersion, caps.graphicsDeviceVersion.c_str());
            // Both raw strings must keep the driver's text unchanged, even where parsing gave 0.0.
            CHECK_EQUAL(row.version, caps.apiVersionString.c_str());
            CHECK_EQUAL(row.version, caps.driverVersionString.c_str());
        }
    }

    TEST_FIXTURE(CapsGLFixture, Version_OverlongDriverTextIsCutAndTerminated)
    {
        // The text is 4 + 400 = 404 characters long. With "OpenGL 2.1 [" and "]" around it the
        // formatted string would need 417, far more than the 200-byte buffer.
        driver.strings[GL_VERSION] = "2.1 " + std::string(400, 'v');
        Fill();
        CHECK_EQUAL(21, caps.glVersion);
        // 199 characters plus the terminator fill the buffer. Only the formatted string is cut;
        // apiVersionString below still holds all 404.
        CHECK_EQUAL(199u, caps.graphicsDeviceVersion.size());
        CHECK_EQUAL(0u, caps.graphicsDeviceVersion.find("OpenGL 2.1 [2.1 vvv"));
        CHECK_EQUAL(404u, caps.apiVersionString.size());
    }

    TEST_FIXTURE(CapsGLFixture, SiSCompatibleDrivers_AreTreatedAsGL11FromVersion20)
    {
        struct Row
        {
            const char* vendor;
            const char* renderer;
            const char* version;
            int glVersion;
            bool corrected;
        };
        // The first two rows cover both renderer texts and a vendor with a suffix. The other three
        // each miss one condition: a version below 20, a vendor that does not begin with "SiS",
        // and a renderer that is not listed.
        const Row rows[] = {
            { "SiS", "Compatible VGA", "2.0", 11, true },
            { "SiS Inc.", "SiS 630/730", "2.1", 11, true },
            { "SiS", "Compatible VGA", "1.5", 15, false },
            { "Not SiS", "Compatible VGA", "2.1", 21, false },
            { "SiS", "Mirage 3", "2.1", 21, false },
        };
        for (const Row& row : rows)
        {
            driver.strings[GL_VENDOR] = row.vendor;
            driver.strings[GL_RENDERER] = row.renderer;
            driver.strings[GL_VERSION] = row.version;
            const std::string output = Fill();
            CHECK_EQUAL(row.glVersion, caps.glVersion);
            CHECK_EQUAL(row.corrected, HasLine(output, "GL: Wrong GL version reported, treating as GL 1.1\n"));
            if (row.corrected)
            {
                // The corrected numbers go into the formatted string as well, with the driver's
                // own text still in the brackets.
                CHECK_EQUAL(0u, caps.graphicsDeviceVersion.find("OpenGL 1.1 ["));
                // The shader level follows the corrected version: 11 is below 20, so it gives 20,
                // where an uncorrected 2.1 would give 30.
                CHECK_EQUAL(20, caps.graphicsShaderLevel);
            }
        }
    }

    TEST_FIXTURE(CapsGLFixture, WorkaroundVariable_YesInAnyCaseSkipsCorrectionAndWorkarounds)
    {
        driver.strings[GL_VENDOR] = "SiS";
        // Contains "Compatible VGA", so the version correction applies. The Intel workaround does
        // not, because it compares the whole renderer string.
        driver.strings[GL_RENDERER] = "Intel GMA 950 OpenGL Engine Compatible VGA";
        driver.videoMemoryMB = 16;
        {
            // Upper case shows that the comparison ignores case.
            ScopedEnvironmentVariable off(kWorkaroundVariable, "YES");
            const std::string output = Fill();
            CHECK(HasLine(output, "GL: disabling graphics workarounds\n"));
            CHECK(!HasLine(output, "GL: Detected"));
            CHECK(!HasLine(output, "suspiciously low"));
            CHECK(!HasLine(output, "Wrong GL version"));
            CHECK_EQUAL(21, caps.glVersion);
            // The 32 MB floor is part of the skipped workarounds, so the reported 16 is stored as
            // it is.
            CHECK_EQUAL(16.0F, caps.graphicsMemorySize);
            CHECK(!caps.depthRTNeedsColorAttachment && !caps.sRGBBlitNeedsToggle && !caps.hasNewerNVIDIADriver);
        }
        {
            // A value other than "yes" leaves the workarounds on, even one that might look like a
            // switch.
            ScopedEnvironmentVariable on(kWorkaroundVariable, "1");
            const std::string output = Fill();
            CHECK(!HasLine(output, "GL: disabling graphics workarounds\n"));
            CHECK(HasLine(output, "GL: Wrong GL version reported, treating as GL 1.1\n"));
            // The line shows 16 because it is printed before the amount is raised to 32.
            CHECK(HasLine(output, "GL: Detected 16 MB VRAM\n"));
            CHECK(caps.depthRTNeedsColorAttachment && caps.sRGBBlitNeedsToggle);
        }
    }

    // Calls DetectDriverBugsGL directly on a record marked by hand. Fill would replace that record
    // and add the whole report to the log, hiding both what is kept and what is printed.
    TEST_FIXTURE(CapsGLFixture, WorkaroundVariable_OnlyClearsTheFourFlagsOfAPreviousFill)
    {
        ScopedEnvironmentVariable off(kWorkaroundVariable, "yes");
        logtest::LogCapture log;
        caps.depthRTNeedsColorAttachment = caps.use24BitDepthRenderbuffer = true;
        caps.buggyPackedDepthStencil = caps.hasNewerNVIDIADriver = true;
        caps.gbufferSetupWorkaround = caps.disableSoftShadows = true;
        caps.DetectDriverBugsGL(21);
        CHECK(!caps.depthRTNeedsColorAttachment && !caps.use24BitDepthRenderbuffer);
        CHECK(!caps.buggyPackedDepthStencil && !caps.hasNewerNVIDIADriver);
        // The early return comes before any code that touches these two, so the values set above
        // must survive.
        CHECK(caps.gbufferSetupWorkaround && caps.disableSoftShadows);
        CHECK_EQUAL("GL: disabling graphics workarounds\n", log.Text());
    }

    TEST_FIXTURE(CapsGLFixture, RendererWorkarounds_MatchWholeRendererStrings)
    {
        driver.strings[GL_RENDERER] = "Intel GMA 950 OpenGL Engine";
        // The extension makes the fill set supportsStencilInDepthTexture, so the check below can
        // see the workaround clear it again.
        SetExtensions("GL_EXT_packed_depth_stencil");
        std::string output = Fill();
        CHECK(HasLine(output, "GL: Disabling soft shadows because of GMA950 driver bugs\n"));
        CHECK(HasLine(output, "GL: disabling mip map calculation on Render Textures due to GMA950 driver bugs\n"));
        CHECK(caps.disableSoftShadows && !caps.supportsAutoMipMapGeneration);
        CHECK(!caps.supportsStencilInDepthTexture && caps.buggyPackedDepthStencilAttach);

        // One extra suffix is enough to break the equality test. Mip map generation is then back
        // on, since 2.1 is above the 1.4 threshold, and so is stencil in depth textures.
        driver.strings[GL_RENDERER] = "Intel GMA 950 OpenGL Engine 2";
        output = Fill();
        CHECK(!HasLine(output, "GMA950"));
        CHECK(!caps.disableSoftShadows && caps.supportsAutoMipMapGeneration && caps.supportsStencilInDepthTexture);

        driver.strings[GL_RENDERER] = "NVIDIA GeForce 8600M GT OpenGL Engine";
        output = Fill();
        CHECK(HasLine(output, "GL: disabling mip map calculation on Render Textures due to memory leak on NVIDIA GeForce 8600 graphics drivers.\n"));
        CHECK(!caps.supportsAutoMipMapGeneration);

        driver.strings[GL_RENDERER] = "NVIDIA GeForce GT 650M OpenGL Engine";
        driver.integers[GL_MAX_TEXTURE_SIZE] = 16384;
        Fill();
        // Only the texture limit is capped. maxRenderTextureSize was copied from the driver's
        // 16384 before the workaround ran.
        CHECK_EQUAL(4096, caps.maxTextureSize);
        CHECK_EQUAL(16384, caps.maxRenderTextureSize);
    }

    TEST_FIXTURE(CapsGLFixture, VendorWorkarounds_FollowVendorAndSystemVersion)
    {
        struct Row
        {
            const char* vendor;
            unsigned sysv;
            bool timerQuery;
            bool newerNVIDIA;
            bool gbufferWorkaround;
            bool buggyPackedDepthStencil;
        };
        // The NVIDIA rows sit on both sides of two limits: timer queries return at 0x1080, and the
        // newer driver flag starts at 0x1072. The ATI and Intel rows use a version below both
        // limits to show that those apply to NVIDIA alone.
        const Row rows[] = {
            { "NVIDIA Corporation", 0x107F, false, true, false, false },
            { "NVIDIA Corporation", 0x1080, true, true, false, false },
            { "Nvidia", 0x1072, false, true, false, false },
            { "NVIDIA Corporation", 0x1071, false, false, false, false },
            { "ATI Technologies Inc.", 0x1070, true, false, true, true },
            { "Advanced Micro Devices, Inc.", 0x109F, true, false, true, true },
            { "Intel Inc.", 0x1070, true, false, false, false },
        };
        // Timer queries must be available to begin with, or a false result would not prove the
        // workaround. The packed depth stencil extension is likewise a condition of the AMD
        // branch.
        SetExtensions("GL_ARB_timer_query GL_EXT_packed_depth_stencil");
        driver.timerBits = 64;
        for (const Row& row : rows)
        {
            systeminfo::SetSystemVersionSysvForTests(row.sysv);
            driver.strings[GL_VENDOR] = row.vendor;
            const std::string output = Fill();
            CHECK_EQUAL(row.timerQuery, caps.supportsTimerQuery);
            CHECK_EQUAL(row.newerNVIDIA, caps.hasNewerNVIDIADriver);
            CHECK_EQUAL(row.gbufferWorkaround, caps.gbufferSetupWorkaround);
            CHECK_EQUAL(row.buggyPackedDepthStencil, caps.buggyPackedDepthStencil);
            // Expected to match the previous flag in this table because the AMD branch sets the
            // two together. They part on the GMA 950, which sets only this one.
            CHECK_EQUAL(row.buggyPackedDepthStencil, caps.buggyPackedDepthStencilAttach);
            CHECK_EQUAL(row.buggyPackedDepthStencil,
                        HasLine(output, "GL: buggy packed depth stencil; Deferred rendering will use slower rendering path\n"));
        }
    }

    TEST_FIXTURE(CapsGLFixture, VideoMemory_LowIsRaisedTo32AndUnknownIs64)
    {
        struct Row
        {
            int reported;
            float result;
            bool warned;
        };
        // 16 is raised to 32 with a warning, while exactly 32 passes because the test is "less
        // than". A report of 0 means unknown and becomes 64 before the floor is checked, so it
        // gives no warning.
        const Row rows[] = { { 16, 32.0F, true }, { 32, 32.0F, false }, { 0, 64.0F, false }, { 1024, 1024.0F, false } };
        for (const Row& row : rows)
        {
            driver.videoMemoryMB = row.reported;
            const std::string output = Fill();
            CHECK_EQUAL(row.result, caps.graphicsMemorySize);
            CHECK_EQUAL(row.warned, HasLine(output, "GL: VRAM amount suspiciously low (less than 32MB for fragment program card)\n"));
        }
    }

    TEST_FIXTURE(CapsGLFixture, S3TC_NeedsTheExtensionAndEveryRequiredFormat)
    {
        struct Row
        {
            const char* extensions;
            std::vector<int> formats;
            int count; // -1: the count query fails
            bool supported;
        };
        // The additional entry in front shows that the required formats are found at any position
        // in the list.
        const std::vector<int> all = { 0x8C4C, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT };
        const std::vector<int> noDXT3 = { GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT };
        const Row rows[] = {
            { "GL_EXT_texture_compression_s3tc", all, 4, true },
            { "GL_EXT_texture_compression_s3tc", noDXT3, 2, false },
            { "", all, 4, false },
            { "GL_EXT_texture_compression_s3tc", all, -1, false },
            // An absurd count is a failed query, not a huge read.
            { "GL_EXT_texture_compression_s3tc", all, 5000, false },
        };
        for (const Row& row : rows)
        {
            SetExtensions(row.extensions);
            driver.compressedFormats = row.formats;
            // The count is scripted separately from the list, so a row can claim 5000 formats
            // while holding four. That is above the limit of 4096, so the fill gives up before it
            // reads the list.
            if (row.count >= 0)
                driver.integers[GL_NUM_COMPRESSED_TEXTURE_FORMATS] = row.count;
            else
                driver.integers.erase(GL_NUM_COMPRESSED_TEXTURE_FORMATS);
            Fill();
            CHECK_EQUAL(row.supported, caps.supportsS3TCCompression);
            // The DXT formats are listed whatever the driver says.
            CHECK(caps.supportsTextureFormat[kTexFormatDXT3]);
        }
    }

    TEST_FIXTURE(CapsGLFixture, Limits_AreClampedAndFailedQueriesKeepStartValues)
    {
        struct Row
        {
            unsigned name;
            int reported; // -1: the query fails
            // A pointer to member lets one loop check a different limit in each row.
            int GraphicsCaps::*field;
            int expected;
        };
        // Both ends of the ranges appear: 0 units become 1 and 64 become 32. The -1 rows show what
        // remains after a failed query, such as the 256 that a fresh record holds for
        // maxTextureSize.
        const Row rows[] = {
            { GL_MAX_TEXTURE_UNITS, 0, &GraphicsCaps::maxTextureUnits, 1 },
            { GL_MAX_TEXTURE_UNITS, 64, &GraphicsCaps::maxTextureUnits, 32 },
            { GL_MAX_TEXTURE_UNITS, -1, &GraphicsCaps::maxTextureUnits, 1 },
            { GL_MAX_TEXTURE_IMAGE_UNITS, 40, &GraphicsCaps::maxTextureImageUnits, 32 },
            { GL_MAX_TEXTURE_IMAGE_UNITS, -1, &GraphicsCaps::maxTextureImageUnits, 1 },
            { GL_MAX_TEXTURE_COORDS, 12, &GraphicsCaps::maxTextureCoords, 8 },
            { GL_MAX_VERTEX_ATTRIBS, 20, &GraphicsCaps::maxVertexAttribs, 16 },
            { GL_MAX_VERTEX_ATTRIBS, -1, &GraphicsCaps::maxVertexAttribs, 0 },
            { GL_MAX_TEXTURE_SIZE, -1, &GraphicsCaps::maxTextureSize, 256 },
            { GL_MAX_DRAW_BUFFERS, 12, &GraphicsCaps::supportedRenderTargetCount, 8 },
            { GL_MAX_DRAW_BUFFERS, 0, &GraphicsCaps::supportedRenderTargetCount, 1 },
        };
        // The draw buffer limit is queried only when this extension is listed, so the last two
        // rows depend on it.
        SetExtensions("GL_ARB_draw_buffers");
        for (const Row& row : rows)
        {
            // Leaves just the row's own limit scripted, so a value from an earlier row cannot
            // answer in its place.
            driver.integers.clear();
            if (row.reported >= 0)
                driver.integers[row.name] = row.reported;
            Fill();
            // Member access binds tighter than the pointer-to-member operator, so this reads the
            // member of caps that row.field names.
            CHECK_EQUAL(row.expected, caps.*row.field);
        }

        SetExtensions("");
        // The driver now offers 4, yet the result stays 1, because the missing extension stops the
        // query from being made.
        driver.integers[GL_MAX_DRAW_BUFFERS] = 4;
        Fill();
        CHECK_EQUAL(1, caps.supportedRenderTargetCount);
    }

    TEST_FIXTURE(CapsGLFixture, Extensions_DeriveFeaturesAndRenderTextureFormats)
    {
        // Version 2.1 is below 3.0, so float textures have to come from GL_ARB_texture_float in
        // the list.
        driver.strings[GL_VERSION] = "2.1";
        SetExtensions("GL_EXT_framebuffer_object GL_ARB_depth_texture GL_ARB_texture_float GL_ARB_half_float_pixel "
                      "GL_ARB_texture_rg GL_EXT_blend_func_separate GL_EXT_blend_subtract GL_EXT_blend_minmax "
                      "GL_ARB_multisample GL_EXT_framebuffer_multisample GL_EXT_texture_filter_anisotropic");
        driver.integers[GL_MAX_SAMPLES] = 8;
        driver.integers[GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT] = 16;
        Fill();
        // Separate alpha blending needs separate equations for subtract and min/max.
        CHECK(caps.supportsSeparateAlphaBlend && !caps.supportsBlendSubtract && !caps.supportsBlendMinMax);
        CHECK(caps.supportsMultiSampling);
        CHECK_EQUAL(8, caps.maxSamples);
        CHECK_EQUAL(16, caps.maxAnisotropy);
        CHECK(caps.supportsRenderTextures && caps.supportsRenderToCubemap && caps.supportsNativeShadowMap);
        // Half-float pixels are listed, so entries 2, 13 and 15 are true. Neither float pixel
        // extension is, so 11, 12 and 14 are false. Entry 9 and those from 17 on are not assigned
        // by the fill and show the record's starting values.
        const bool expectedRT[GraphicsCaps::kRenderTextureFormatCount] = {
            true, true, true, true, true, true, true, true, true, true, false,
            false, false, true, false, true, true, false, false, false, false, false };
        for (int format = 0; format < GraphicsCaps::kRenderTextureFormatCount; ++format)
            CHECK_EQUAL(expectedRT[format], caps.supportsRenderTextureFormat[format]);
        CHECK(caps.supportsTextureFormat[kTexFormatRGHalf] && caps.supportsTextureFormat[kTexFormatARGBFloat]);

        // Separate equations are now listed, so subtract is allowed, while min/max lacks its own
        // extension. Multisampling has only one of the two extensions it needs.
        SetExtensions("GL_EXT_blend_func_separate GL_EXT_blend_equation_separate GL_EXT_blend_subtract GL_ARB_multisample");
        driver.strings[GL_VERSION] = "1.3";
        Fill();
        CHECK(caps.supportsBlendSubtract && !caps.supportsBlendMinMax);
        CHECK(!caps.supportsMultiSampling);
        // The driver still reports 8 samples and 16 for anisotropy from above, but neither is
        // queried without its extensions, so both stay at 1.
        CHECK_EQUAL(1, caps.maxSamples);
        CHECK_EQUAL(1, caps.maxAnisotropy);
        // 1.3 gives 13, which is not above 13 but is above 11. Mip bias and automatic mip maps are
        // therefore off, while 3D textures are on without their extension.
        CHECK(!caps.supportsMipLevelBias && !caps.supportsAutoMipMapGeneration && caps.supports3DTextures);
        // Entries 0 and 7 depend on the framebuffer object extension, which is no longer listed;
        // entry 8 is true in either case.
        CHECK(!caps.supportsRenderTextureFormat[0] && !caps.supportsRenderTextureFormat[7] && caps.supportsRenderTextureFormat[8]);
        CHECK(!caps.supportsTextureFormat[kTexFormatARGBFloat] && caps.supportsTextureFormat[kTexFormatRGB565]);
    }

    TEST_FIXTURE(CapsGLFixture, TimerQuery_NeedsThirtyCounterBits)
    {
        struct Row
        {
            const char* version;
            const char* extensions;
            int bits;
            bool supported;
        };
        // The first three rows get past the extension test, so the counter width decides: 64 is
        // enough, 29 is one bit short. The last two list no extension and turn on the version
        // alone, where 33 is above 32 and 32 is not.
        const Row rows[] = {
            { "2.1", "GL_EXT_timer_query", 64, true },
            { "2.1", "GL_EXT_timer_query", 29, false },
            { "2.1", "GL_EXT_timer_query", -1, false },
            { "3.3", "", 32, true },
            { "3.2", "", 32, false },
        };
        for (const Row& row : rows)
        {
            driver.strings[GL_VERSION] = row.version;
            SetExtensions(row.extensions);
            driver.timerBits = row.bits;
            Fill();
            CHECK_EQUAL(row.supported, caps.supportsTimerQuery);
        }
    }

    TEST_FIXTURE(CapsGLFixture, FixedValuesAndReport)
    {
        driver.stereo = true;
        const std::string output = Fill();
        // The cut at "GL: Detected" leaves just the report that InitGL prints. It works because
        // the plain test vendor and renderer trigger no workaround message in between. With no
        // extensions, the last line ends in a space.
        CHECK_EQUAL("OpenGL:\n    Version:  OpenGL 2.1 [2.1 Mesa]\n    Renderer: Test Renderer\n    Vendor:   Test Vendor\n"
                    "    VRAM:     256 MB\n    Extensions: \n", output.substr(0, output.find("GL: Detected")));
        CHECK_EQUAL(4, caps.maxVSyncCount);
        CHECK_EQUAL(130, caps.defaultStreamChannelMask);
        CHECK(caps.usesOpenGLTextureCoords && caps.presentsThroughBlit && !caps.clearHonoursViewport);
        CHECK(caps.supportsNativeQuads && caps.supportsStencil && caps.supportsTwoSidedStencil);
        // 2.1 gives 21, which is not below 20, so the higher shader level applies.
        CHECK_EQUAL(30, caps.graphicsShaderLevel);
        CHECK(caps.supportsStereo);
    }

    // The vendor half of the device-ID agreement: the fill keeps the PCI
    // vendor beside the driver's vendor text.
    TEST_FIXTURE(CapsGLFixture, DeviceIDs_VendorIDAgreesWithVendorText)
    {
        struct Row
        {
            int vendorID;
            const char* vendor;
        };
        // One vendor ID can come with several driver texts, so 0x1002 appears three times with
        // different wording. The row with ID 0 stands for a driver without PCI IDs, and only the
        // copying of its values is checked.
        const Row rows[] = {
            { 0x10DE, "NVIDIA Corporation" },
            { 0x1002, "ATI Technologies Inc." },
            { 0x1002, "Advanced Micro Devices, Inc. [AMD/ATI]" },
            { 0x1002, "amd" },
            { 0x8086, "Intel Open Source Technology Center" },
            { 0, "Mesa" },
        };
        for (const Row& row : rows)
        {
            driver.vendorID = row.vendorID;
            driver.deviceID = 0x1234;
            driver.strings[GL_VENDOR] = row.vendor;
            Fill();
            CHECK_EQUAL(row.vendorID, caps.graphicsDeviceVendorID);
            CHECK_EQUAL(0x1234, caps.graphicsDeviceID);
            std::string vendor = caps.graphicsDeviceVendor.c_str();
            // Driver texts differ in case, as in "ATI" and "amd", so the copy is lowered before
            // the searches. The stored string itself is left alone.
            for (char& c : vendor)
                c = ToLower(c);
            // The branch is chosen by the ID that the fill stored, not by the row, so the check
            // ties together two values from the same record.
            if (caps.graphicsDeviceVendorID == 0x1002)
                CHECK(vendor.find("ati") != std::string::npos || vendor.find("amd") != std::string::npos);
            else if (caps.graphicsDeviceVendorID == 0x10DE)
                CHECK(vendor.find("nvidia") != std::string::npos);
            else if (caps.graphicsDeviceVendorID == 0x8086)
                CHECK(vendor.find("intel") != std::string::npos);
        }
    }
}
