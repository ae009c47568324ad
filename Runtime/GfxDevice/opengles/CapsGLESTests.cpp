/*
 * Runs the capability fill against a fake driver whose version integers, strings, extension list,
 * missing entry points and incomplete formats each test sets up first. Tests that loop over cases
 * load the API once and call InitCaps themselves in each round; the others go through the
 * fixture's InitOnly. Either way the answers are read back from the record that Caps() returns.
 * Driver settings and that record last from one round to the next, so a round has to set whatever
 * its checks depend on before it calls InitCaps.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/CapsGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cstring>

// The core device's capability fill against driver answers.
SUITE(CapsGLES)
{
    TEST_FIXTURE(FakeApiFixtureGLES, RequestedLevelIsCappedToTheContextVersion)
    {
        api.Load(kGfxLevelCore45);
        struct Case
        {
            int major;
            int minor;
            GfxDeviceLevelGL requested;
            GfxDeviceLevelGL expected;
            int shaderLevel;
        };
        // The cap lowers a request but does not raise one: 4.5 asked of a 4.1 context becomes 4.1,
        // while 4.0 asked of a 4.5 context stays 4.0. A 4.6 context still gives 4.5, the highest
        // level requested here. The last column shows that shader levels do not mirror GL
        // versions: 3.2 and 3.3 both run 40.
        const Case cases[] = {
            { 4, 1, kGfxLevelCore45, kGfxLevelCore41, 41 },
            { 3, 2, kGfxLevelCore45, kGfxLevelCore32, 40 },
            { 3, 3, kGfxLevelCore45, kGfxLevelCore33, 40 },
            { 4, 5, kGfxLevelCore45, kGfxLevelCore45, 50 },
            { 4, 6, kGfxLevelCore45, kGfxLevelCore45, 50 },
            { 4, 5, kGfxLevelCore40, kGfxLevelCore40, 40 },
        };
        for (const Case& c : cases)
        {
            driver.integers[GL_MAJOR_VERSION] = c.major;
            driver.integers[GL_MINOR_VERSION] = c.minor;
            // InitCaps takes the level by reference and may lower it, so each round hands over its
            // own copy and the table keeps the requested value.
            GfxDeviceLevelGL level = c.requested;
            logtest::LogCapture log;
            gles::InitCaps(&api, &Caps(), level);
            CHECK_EQUAL(c.expected, level);
            CHECK_EQUAL(c.expected, Caps().gles.featureLevel);
            CHECK_EQUAL(c.shaderLevel, Caps().graphicsShaderLevel);
            CHECK_EQUAL(1, Caps().gles.shaderPlatformCount);
            // The comparison is exact, so the trailing space is part of the expected name.
            CHECK_EQUAL(std::string("glcore "), Caps().gles.shaderPlatformNames[0]);
            CHECK_EQUAL(134, Caps().defaultStreamChannelMask);
        }
    }

    TEST_FIXTURE(FakeApiFixtureGLES, ReadbackAsksForTheDriversReadFormat_OnESLevelsOnly)
    {
        api.Load(kGfxLevelCore45);
        // The context reports 4.5 in each round, so the requested level alone makes the answer
        // differ. An ES request on this desktop version must still be treated as ES.
        const struct
        {
            GfxDeviceLevelGL level;
            bool asks;
        } cases[] = {{kGfxLevelES2, true}, {kGfxLevelES3, true}, {kGfxLevelCore45, false}};
        for (const auto& c : cases)
        {
            driver.integers[GL_MAJOR_VERSION] = 4;
            driver.integers[GL_MINOR_VERSION] = 5;
            GfxDeviceLevelGL level = c.level;
            logtest::LogCapture log;
            gles::InitCaps(&api, &Caps(), level);
            CHECK_EQUAL(c.asks, Caps().gles.readPixelsInImplementationFormat);
        }
    }

    TEST_FIXTURE(FakeApiFixtureGLES, DepthOnlyTargets_PointShadowEncoding_AndSRGBToggles_ByLevel)
    {
        api.Load(kGfxLevelCore45);
        const struct
        {
            GfxDeviceLevelGL level;
            bool depthOnly;
            // The two columns are independent: ES3 has depth-only targets like the core level, yet
            // encodes point shadows in RGBA8 like ES2. A single "is ES" test could not produce
            // both.
            bool pointShadowsRGBA8;
        } cases[] = {{kGfxLevelCore45, true, false}, {kGfxLevelES3, true, true}, {kGfxLevelES2, false, true}};
        for (const auto& c : cases)
        {
            driver.integers[GL_MAJOR_VERSION] = 4;
            driver.integers[GL_MINOR_VERSION] = 5;
            // With no extensions listed, the expected values have to follow from the level and not
            // from something the fake driver happens to offer.
            driver.extensions.clear();
            GfxDeviceLevelGL level = c.level;
            logtest::LogCapture log;
            gles::InitCaps(&api, &Caps(), level);
            CHECK_EQUAL(c.depthOnly, Caps().depthRenderTextureIsDepthOnly);
            CHECK_EQUAL(c.pointShadowsRGBA8, Caps().pointShadowsUseRGBA8);
            // Both sRGB flags are expected at all three levels, so they are not part of the table.
            CHECK(Caps().sRGBBlitNeedsToggle);
            CHECK(Caps().sRGBWriteOffForBackBuffer);
        }
    }

    TEST_FIXTURE(FakeApiFixtureGLES, ForceClamped_KeepsNativeCoreFeatures_DropsExtensionOnes)
    {
        // A 3.2 context has instancing, multisampling and framebuffer blits in core, which is why
        // they survive the clamp below. Anisotropic filtering, DXT and sparse textures are not
        // core at 3.2 and must go.
        driver.integers[GL_MAJOR_VERSION] = 3;
        driver.integers[GL_MINOR_VERSION] = 2;
        // The switch has to be in place before InitOnly runs, and the object must stay alive until
        // then.
        ScopedArgvGLES args({ "-force-clamped" });
        CHECK_EQUAL(kGfxLevelCore32, InitOnly(kGfxLevelCore32));
        const GraphicsCaps& caps = Caps();
        CHECK(caps.gles.forceClamped);
        CHECK(caps.supportsInstancing);
        CHECK(caps.supportsMultiSampling);
        CHECK(caps.gles.hasFramebufferBlit);
        // 1 is the value for no anisotropy, paired with the false flag on the next line; the
        // unclamped test expects 16 from the same fixture.
        CHECK_EQUAL(1, caps.maxAnisotropy);
        CHECK(!caps.supportsAnisotropicFiltering);
        CHECK(!caps.supportsTextureFormat[kTexFormatDXT1]);
        CHECK(!caps.supportsTextureFormat[kTexFormatDXT5]);
        CHECK_EQUAL(0, caps.supportsSparseTextures);
        CHECK(!caps.gles.hasScaledMSAABlit);
        // Debug output is looked up all the same.
        CHECK(caps.gles.hasDebugOutput);
    }

    TEST_FIXTURE(FakeApiFixtureGLES, Unclamped_ExtensionsTurnTheirFeaturesOn)
    {
        InitOnly();
        const GraphicsCaps& caps = Caps();
        CHECK_EQUAL(16, caps.maxAnisotropy);
        CHECK(caps.supportsTextureFormat[kTexFormatDXT1]);
        CHECK(caps.supportsS3TCCompression);
        CHECK(caps.gles.hasSRGBCompressedDXT);
        CHECK_EQUAL(1, caps.supportsSparseTextures);
        CHECK(caps.gles.hasScaledMSAABlit);
        CHECK(caps.supportsTimerQuery);
        CHECK(caps.supportsComputeShaders);
        CHECK_EQUAL(24, caps.gles.maxShaderStorageBufferBindings);
        CHECK_EQUAL(8, caps.gles.maxAtomicCounterBufferBindings);
        CHECK_EQUAL(64, caps.gles.maxUniformBufferBindings);
        CHECK_EQUAL(11, caps.gles.maxAttributes);
        CHECK_EQUAL(32, caps.maxTextureImageUnits);
        // These two are graded numbers and not flags. The swizzle value is 2 at level 4.5 but 1 at
        // 3.2, as the system version test shows, so a check for non-zero would miss a drop from
        // one grade to the other.
        CHECK_EQUAL(2, caps.gles.bufferCopy);
        CHECK_EQUAL(2, caps.gles.textureSwizzle);
        CHECK(caps.supportsTextureFormat[kTexFormatETC2_RGBA8]);
        CHECK(!caps.supportsTextureFormat[kTexFormatPVRTC_RGB4]);
        CHECK(!caps.supportsTextureFormat[kTexFormatARGB32]);
        CHECK(caps.supportsTextureFormat[kTexFormatBGR24]);
        // The fixture's version string has text after the number, but it is not an ES string, so
        // no library version is taken from it.
        CHECK_EQUAL(std::string("n/a"), caps.driverVersionString.c_str());
        CHECK_EQUAL(1024.0F, caps.graphicsMemorySize);
        CHECK_EQUAL(0, caps.graphicsDeviceVendorID);
    }

    TEST_FIXTURE(FakeApiFixtureGLES, VersionStringGivesTheESVersionLibraryAndShownVersion)
    {
        api.Load(kGfxLevelCore45);
        struct Case
        {
            const char* version;
            int glesVersion;
            const char* library;
            const char* shown;
        };
        // An ES string gives its major version and, as the library, whatever follows the number:
        // "OpenGL ES 3.0 build42" yields 3 and "build42". Other strings give 0 and "n/a", even
        // with text after the number. The shown version gains the prefix "OpenGL " when the string
        // lacks it, so "4.1 Foo" becomes "OpenGL 4.1 Foo".
        const Case cases[] = {
            { "OpenGL ES 3.0 build42", 3, "build42", "OpenGL ES 3.0 build42" },
            { "OpenGL ES 2.0", 2, "n/a", "OpenGL ES 2.0" },
            { "4.1 Foo", 0, "n/a", "OpenGL 4.1 Foo" },
            { "OpenGL 4.5 (Core Profile)", 0, "n/a", "OpenGL 4.5 (Core Profile)" },
            { "", 0, "n/a", "OpenGL " },
        };
        for (const Case& c : cases)
        {
            driver.version = c.version;
            GfxDeviceLevelGL level = kGfxLevelCore45;
            logtest::LogCapture log;
            gles::InitCaps(&api, &Caps(), level);
            CHECK_EQUAL(c.glesVersion, Caps().gles.driverGLESVersion);
            CHECK_EQUAL(std::string(c.library), Caps().driverVersionString.c_str());
            CHECK_EQUAL(std::string(c.shown), Caps().graphicsDeviceVersion.c_str());
            // The raw string is kept unchanged here, whatever prefix the shown version received.
            CHECK_EQUAL(std::string(c.version), Caps().apiVersionString.c_str());
        }
    }

    TEST_FIXTURE(FakeApiFixtureGLES, OldSystemVersion_NoRGB565AndOnlyBGRATextures)
    {
        api.Load(kGfxLevelCore45);
        const GfxDeviceLevelGL levels[] = { kGfxLevelCore45, kGfxLevelCore32 };
        for (GfxDeviceLevelGL requested : levels)
        {
            // 0x108F and 0x1090 are neighbours, so the two halves of the round pin the exact value
            // at which RGB565 becomes available.
            systeminfo::SetSystemVersionSysvForTests(0x108F);
            driver.integers[GL_MINOR_VERSION] = requested == kGfxLevelCore32 ? 2 : 5;
            driver.integers[GL_MAJOR_VERSION] = requested == kGfxLevelCore32 ? 3 : 4;
            // The context version matches the request, so the first InitCaps has no reason to
            // lower the level and the second call can start from the same variable.
            GfxDeviceLevelGL level = requested;
            {
                // The inner block ends this capture before the second one begins.
                logtest::LogCapture log;
                gles::InitCaps(&api, &Caps(), level);
            }
            CHECK(!Caps().supportsTextureFormat[kTexFormatRGB565]);
            CHECK_EQUAL(1, Caps().gles.textureSwizzle);
            CHECK(!Caps().supportsTextureFormat[kTexFormatAlpha16]);

            systeminfo::SetSystemVersionSysvForTests(0x1090);
            {
                logtest::LogCapture log;
                gles::InitCaps(&api, &Caps(), level);
            }
            CHECK(Caps().supportsTextureFormat[kTexFormatRGB565]);
            // At 3.2 the swizzle grade stays 1 on either side of the boundary, because the level
            // limits it as well. The rise from 1 to 2 shows at 4.5 alone.
            CHECK_EQUAL(requested == kGfxLevelCore32 ? 1 : 2, Caps().gles.textureSwizzle);
        }
    }

    TEST_FIXTURE(FakeApiFixtureGLES, RendererFamilies_AMDAndATIReportNoETC2OrEAC)
    {
        api.Load(kGfxLevelCore45);
        struct Case
        {
            const char* renderer;
            const char* vendor;
            bool etc2;
            bool tileBased;
        };
        // The context version and the extensions are the same in all rows, so the renderer and
        // vendor strings decide. The first two rows cover both spellings of one family. The last
        // row is the control: compressed formats stay on and tile-based rendering stays off.
        const Case cases[] = {
            { "AMD Radeon Pro 560", "ATI Technologies Inc.", false, false },
            { "ATI Radeon HD 5770", "ATI Technologies Inc.", false, false },
            { "Mali-G78", "ARM", true, true },
            { "llvmpipe", "Mesa", true, false },
        };
        for (const Case& c : cases)
        {
            driver.renderer = c.renderer;
            driver.vendor = c.vendor;
            GfxDeviceLevelGL level = kGfxLevelCore45;
            logtest::LogCapture log;
            gles::InitCaps(&api, &Caps(), level);
            CHECK_EQUAL(c.etc2, Caps().supportsTextureFormat[kTexFormatETC2_RGB]);
            CHECK_EQUAL(c.etc2, Caps().supportsTextureFormat[kTexFormatEAC_R]);
            CHECK_EQUAL(c.etc2, Caps().supportsTextureFormat[kTexFormatETC_RGB4]);
            CHECK_EQUAL(c.tileBased, Caps().usesTileBasedRendering);
            // Recreating buffers on update is expected exactly where tile-based rendering is.
            CHECK_EQUAL(c.tileBased, Caps().gles.recreateBuffersOnUpdate);
        }
    }

    TEST_FIXTURE(FakeApiFixtureGLES, RenderTextureProbe_IncompleteFramebufferMeansUnsupported)
    {
        // The format has to be marked before InitOnly, which also runs the render-texture probe.
        // The marked format shows up as index 4, and index 5 staying supported shows that one
        // failed probe does not end the run.
        driver.incompleteFormats.insert(GL_RGB565);
        InitOnly();
        const bool* rt = Caps().supportsRenderTextureFormat;
        CHECK(rt[0]);
        CHECK(!rt[4]);
        CHECK(rt[5]);
        CHECK(rt[2]);
        CHECK(!rt[10]);
        CHECK(rt[16]);
        // The probes leave nothing bound and every object deleted.
        CHECK_EQUAL(driver.Count("glGenTextures"), driver.Count("glDeleteTextures"));
        CHECK_EQUAL(driver.Count("glGenFramebuffers"), driver.Count("glDeleteFramebuffers"));
    }

    TEST_FIXTURE(FakeApiFixtureGLES, DriverReport_ListsExtensions_OrSaysTheListFailed)
    {
        InitOnly();
        // The extensions counted on one line, none listed one a line.
        CHECK(initLog.find("Renderer: llvmpipe (LLVM 15.0.6, 256 bits)\nVendor:   Mesa\nVersion:  4.5 (Core Profile) "
                           "Mesa 22.3.6\nGLES:     0\nExtensions: the driver reports " +
                           std::to_string(driver.extensions.size()) + "\n") != std::string::npos);
        CHECK(initLog.find("\nGL_ARB_ES2_compatibility\n") == std::string::npos);
        CHECK(initLog.find("failure") == std::string::npos);

        // The second InitCaps reuses the API that InitOnly has already loaded; the driver now
        // lists nothing, which the report must call a failure instead of printing a count of 0.
        driver.extensions.clear();
        GfxDeviceLevelGL level = kGfxLevelCore45;
        logtest::LogCapture log;
        gles::InitCaps(&api, &Caps(), level);
        CHECK(log.Text().find("glGetString(GL_EXTENSIONS) - failure") != std::string::npos);
        // Derived as if nothing were listed.
        CHECK_EQUAL(1, Caps().maxAnisotropy);
        // The level is still 4.5, so this shows that debug output is derived from the extension
        // list and not from the version.
        CHECK(!Caps().gles.hasDebugOutput);
    }

    TEST_FIXTURE(FakeApiFixtureGLES, DebugOutputNeedsEveryEntryPoint)
    {
        // One absent function out of the group is enough to turn off all three flags, although the
        // extension itself is still listed. It is marked missing before InitOnly, since the entry
        // points are looked up there.
        driver.missing.insert("glPopDebugGroup");
        InitOnly();
        CHECK(!Caps().gles.hasDebugOutput);
        CHECK(!Caps().gles.hasDebugMarkers);
        CHECK(!Caps().gles.useDebugOutput);
    }

    TEST_FIXTURE(FakeApiFixtureGLES, ShaderTargetLevels)
    {
        // The index is the numeric value of the level, and the loop reads up to kGfxLevelCore45. A
        // level added before that one needs its own entry at the same position, or the later
        // entries no longer line up.
        const int expected[] = { 30, 30, 40, 50, 50, 30, 40, 40, 40, 41, 41, 50, 50, 50 };
        for (int level = 0; level <= kGfxLevelCore45; ++level)
            CHECK_EQUAL(expected[level], gles::GetShaderTargetLevel(GfxDeviceLevelGL(level)));
    }
}
