/*
 * Checks the attribute lists entry by entry without a driver, then makes real contexts to check
 * sample counts, object sharing, swap intervals and the ContextGLES calls. The list tests go
 * through the Attributes helper, which cuts the array at its terminator. The context tests use
 * GLContextFixture and skip themselves when the driver offers no suitable context. Display
 * selection and the software-renderer flag are globals, so each test that changes them sets them
 * back for the next one.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/GLContextTestFixture.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Graphics/QualitySettings.h"
#include <GL/gl.h>
#include <cstring>
#include <vector>

namespace
{
    std::vector<int> Attributes(int colorBits, int depthBits, int stencilBits, GfxDeviceLevelGL level, bool doubleBuffer,
                                bool fullscreen, int samples, bool pbuffer)
    {
        int list[kMaxPixelAttributes];
        // Fills the array with -1, so a 0 found below was written by the generator. Without a
        // terminator the result would run to all 20 entries and match no expected list.
        memset(list, 0xFF, sizeof(list));
        GeneratePixelAttributes(colorBits, depthBits, stencilBits, list, level, doubleBuffer, fullscreen, samples, pbuffer);
        std::vector<int> result;
        for (int i = 0; i < kMaxPixelAttributes; ++i)
        {
            // The terminator is copied before the loop stops, so the expected lists have to end in
            // 0 too.
            result.push_back(list[i]);
            if (list[i] == 0)
                break;
        }
        return result;
    }

    int s_LastFSAARequest = 0;
    int s_FSAAAnswer = 0;
    int RecordingFSAALevel(int, int, int, int frontBufferBytes, int depthBytes, int samples)
    {
        // Packs three arguments into one number to compare: 2 samples, 4 front-buffer bytes and 2
        // depth bytes give 2 * 100 + 4 * 10 + 2 = 242.
        s_LastFSAARequest = samples * 100 + frontBufferBytes * 10 + depthBytes;
        return s_FSAAAnswer;
    }

    // Clears the flag on leaving the scope, so a forced renderer cannot leak into the lists of
    // later tests.
    struct ForceRefScope
    {
        ForceRefScope() { g_ForceGLRefDevice = true; }
        ~ForceRefScope() { g_ForceGLRefDevice = false; }
    };
}

SUITE(GLContextOSX)
{
    TEST(GeneratePixelAttributes_ListsOnlyWhatIsAskedFor)
    {
        struct Row
        {
            GfxDeviceLevelGL level;
            bool fullscreen;
            bool pbuffer;
            int samples;
            std::vector<int> expected;
        };
        // Entries stand in the order the generator writes them, so moving an attribute breaks
        // these rows even if the driver would accept the new order. Rows that differ in one input
        // show which entries that input adds.
        const Row rows[] = {
            { kGfxLevelCore21, false, false, 0, { 99, 0x1000, 8, 32, 12, 24, 13, 8, 5, 72, 0 } },
            { kGfxLevelCore32, false, false, 0, { 99, 0x3200, 8, 32, 12, 24, 13, 8, 5, 72, 0 } },
            { kGfxLevelCore45, false, false, 0, { 99, 0x3200, 8, 32, 12, 24, 13, 8, 5, 72, 0 } },
            { kGfxLevelCore21, false, false, 4, { 99, 0x1000, 8, 32, 12, 24, 13, 8, 5, 72, 55, 1, 56, 4, 0 } },
            { kGfxLevelCore21, false, true, 8, { 99, 0x1000, 8, 32, 12, 24, 13, 8, 5, 72, 90, 55, 1, 56, 8, 0 } },
            // The main display (ID 1) when no display is selected.
            { kGfxLevelCore21, true, false, 0, { 99, 0x1000, 84, 1, 54, 8, 32, 12, 24, 13, 8, 5, 72, 0 } },
        };
        for (const Row& row : rows)
            CHECK(row.expected == Attributes(32, 24, 8, row.level, true, row.fullscreen, row.samples, row.pbuffer));
        // Index 1 holds the profile value. Each level from 3.2 up to 4.5 has to give the same one.
        for (int level = kGfxLevelCore32; level <= kGfxLevelCore45; ++level)
            CHECK_EQUAL(0x3200, Attributes(32, 24, 8, GfxDeviceLevelGL(level), true, false, 0, false)[1]);

        // No depth, no stencil, single buffered: those entries go.
        CHECK((std::vector<int>{ 99, 0x1000, 8, 16, 72, 0 }) == Attributes(16, 0, 0, kGfxLevelCore21, false, false, 0, false));

        // Display 3 must appear as mask 1 << 2 = 4. The selection goes back to 0 afterwards
        // because it is global.
        SetDisplayID(3);
        CHECK((std::vector<int>{ 99, 0x1000, 84, 4, 54, 8, 32, 5, 72, 0 }) == Attributes(32, 0, 0, kGfxLevelCore21, true, true, 0, false));
        SetDisplayID(0);
    }

    TEST(GeneratePixelAttributes_SoftwareRendererReplacesNoRecovery)
    {
        ForceRefScope forceRef;
        // The forced renderer takes a name and a value where no-recovery takes one entry, so this
        // list is one longer than its normal counterpart.
        CHECK((std::vector<int>{ 99, 0x1000, 8, 32, 12, 24, 13, 8, 5, 70, 0x20400, 0 }) ==
              Attributes(32, 24, 8, kGfxLevelCore21, true, false, 0, false));
        int master[kMaxPixelAttributes];
        GenerateMasterPixelAttributes(master, kGfxLevelCore32);
        // Only the first ten entries are compared, as the generator leaves the rest of the array
        // unwritten.
        CHECK((std::vector<int>{ 99, 0x3200, 8, 8, 12, 24, 5, 70, 0x20400, 0 }) == std::vector<int>(master, master + 10));
    }

    TEST(GenerateMasterPixelAttributes_IsFixed)
    {
        int master[kMaxPixelAttributes];
        // A display is selected on purpose: the master list must come out without a display mask,
        // whatever the selection.
        SetDisplayID(2);
        GenerateMasterPixelAttributes(master, kGfxLevelCore21);
        SetDisplayID(0);
        CHECK((std::vector<int>{ 99, 0x1000, 8, 8, 12, 24, 5, 72, 0 }) == std::vector<int>(master, master + 9));
    }

    TEST_FIXTURE(GLContextFixture, MakeNewContextGL_WritesTheChosenSampleCountBackEvenOnFailure)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        ScopedHook recording(gChooseFSAALevelHook, RecordingFSAALevel);
        QualitySettings* quality = GetQualitySettingsPtr();
        // Falls back to 0 without quality settings, just as the code under test does, so the
        // expected request holds either way.
        const int qualitySamples = quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
        // A count no configuration offers makes creation fail after the choice.
        s_FSAAAnswer = 64;
        // A negative count asks for the quality level's value. The hook must receive that value,
        // not -1, while the caller gets back the hook's 64.
        int samples = -1;
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unable to create OpenGL context.");
        GraphicsContextGL failed = MakeNewContextGL(kGfxLevelCore21, 640, 480, 0, true, true, false, 2, &samples, false);
        CHECK(failed.context == nullptr && failed.presentSync == nullptr && !failed.fenceValid);
        CHECK_EQUAL(64, samples);
        // Depth format 2 means 24 depth and 8 stencil bits, thus 4 bytes. With a quality count of
        // 2 the record would be 200 + 40 + 4 = 244.
        CHECK_EQUAL(qualitySamples * 100 + 4 * 10 + 4, s_LastFSAARequest);

        // Depth bytes follow the depth format; the low-colour flag wins over it.
        s_FSAAAnswer = 0;
        samples = 2;
        GraphicsContextGL noDepth = MakeNewContextGL(kGfxLevelCore21, 64, 64, 0, true, true, false, 0, &samples, false);
        // No depth buffer makes the last digit 0, giving 240. The hook's answer of 0 then replaces
        // the caller's 2.
        CHECK_EQUAL(2 * 100 + 40 + 0, s_LastFSAARequest);
        CHECK_EQUAL(0, samples);
        CHECK(noDepth.context != nullptr);
        CHECK_EQUAL(0, glcontext::GetContextPixelFormat(static_cast<glcontext::Context*>(noDepth.context)).depthBits);
        samples = 2;
        GraphicsContextGL lowColor = MakeNewContextGL(kGfxLevelCore21, 64, 64, 0, true, true, true, 2, &samples, false);
        // Depth format 2 alone would give 4 bytes; the 2 here shows that low colour decides.
        CHECK_EQUAL(2 * 100 + 40 + 2, s_LastFSAARequest);
        CHECK(lowColor.context != nullptr);
        CHECK_EQUAL(16, glcontext::GetContextPixelFormat(static_cast<glcontext::Context*>(lowColor.context)).colorBits);

        std::string error;
        // MakeNewContextGL does not register what it makes, so the test has to destroy these two
        // contexts itself.
        glcontext::DestroyContext(static_cast<glcontext::Context*>(noDepth.context), error);
        glcontext::DestroyContext(static_cast<glcontext::Context*>(lowColor.context), error);
    }

    TEST_FIXTURE(GLContextFixture, MakeNewContext_SharesWithTheMasterAndStartsWithSwapInterval0)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        GraphicsContextHandle window = MakeWindowContext();
        REQUIRE CHECK(window.IsValid());
        CHECK(IsMasterGraphicsContextValid());
        GraphicsContextHandle master = GetMasterGraphicsContext();
        // Only one context was asked for; the second is the master it shares objects with.
        CHECK_EQUAL(2u, GetGLContexts().size());
        glcontext::Context* native = static_cast<glcontext::Context*>(window->context);
        CHECK_EQUAL(0, glcontext::GetSwapInterval(native));
        // Creation puts back the context that was current before.
        CHECK(glcontext::GetCurrentContext() == nullptr);

        ActivateGraphicsContextGL(master, 7);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        // glGenTextures only reserves a name. The texture object exists from its first bind, and
        // glIsTexture would answer false in either context without it.
        glBindTexture(GL_TEXTURE_2D, texture);
        ActivateGraphicsContextGL(window, 7);
        CHECK(glIsTexture(texture) == GL_TRUE);

        // The request of 7 is cut to the device's maximum, and the later request of 1 passes
        // unchanged.
        SetSyncToVBL(window, 7);
        CHECK_EQUAL(4, glcontext::GetSwapInterval(native));
        SetSyncToVBL(window, 1);
        CHECK_EQUAL(1, glcontext::GetSwapInterval(native));
        // An empty handle is ignored, so the interval of the window context stays at 1.
        SetSyncToVBL(GraphicsContextHandle(), 3);
        CHECK_EQUAL(1, glcontext::GetSwapInterval(native));
    }

    TEST_FIXTURE(GLContextFixture, ForcedLevelMakesTheMasterAtThatLevel)
    {
        // The two levels differ, so the check below can tell that the forced one wins over the
        // requested one.
        g_RequestedGLLevel = kGfxLevelCore21;
        g_ForcedGLLevel = kGfxLevelCore45;
        CHECK_EQUAL(kGfxLevelCore45, GetRequestedDeviceLevel());
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(true), kNoCoreContextGL);
        GraphicsContextHandle master = GetMasterGraphicsContext();
        REQUIRE CHECK(master.IsValid());
        CHECK(glcontext::GetContextPixelFormat(static_cast<glcontext::Context*>(master->context)).coreProfile);
        ActivateGraphicsContextGL(master, 7);
        CHECK(strstr(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "Core Profile") != nullptr);
        CHECK(gles::GetProcAddress("glGenVertexArrays") != nullptr);
        CHECK(gles::GetProcAddress_core("glGenVertexArrays") == gles::GetProcAddress("glGenVertexArrays"));
    }

    TEST_FIXTURE(GLContextFixture, ContextGLES_FollowsTheMasterAndNeverLosesTheDevice)
    {
        NORVO_SKIP_TEST_UNLESS(DriverMakesContexts(), kNoCompatibilityContextGL);
        CHECK(ContextGLES::Create(0));
        // Asking for validity must not create the master. The GetMasterGraphicsContext call that
        // follows does, and its result is not needed.
        CHECK(!ContextGLES::IsValid());
        GetMasterGraphicsContext();
        CHECK(ContextGLES::IsValid());
        // Starts as true so that the check can see HandleInvalidState clear it.
        bool lost = true;
        CHECK(ContextGLES::HandleInvalidState(&lost));
        CHECK(!lost);
        // Direct mode: nothing moves between threads.
        CHECK(ContextGLES::Acquire());
        // Destroying through ContextGLES removes the master itself, so validity goes back to
        // false.
        ContextGLES::Destroy();
        CHECK(!ContextGLES::IsValid());
    }
}
