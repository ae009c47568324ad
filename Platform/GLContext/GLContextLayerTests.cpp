/*
 * Checks the attribute list parser on plain arrays, then the life of two EGL contexts that share
 * objects. The parser tests need no driver, while the context test needs an EGL that offers both
 * the compatibility and the core profile. Its fixture forces the EGL back end before the first
 * context is made and lifts that at the end.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/GLContext/GLContextLayer.h"
#include <GL/gl.h>
#include <cstring>
#include <string>

using namespace glcontext;

namespace
{
    // EGL contexts whatever video the process runs; everything made here is
    // destroyed before the back end is released.
    struct EGLFixture
    {
        EGLFixture() { SetPreferredBackend(kBackendEGL); }
        ~EGLFixture()
        {
            std::string error;
            MakeCurrent(nullptr, error);
            // Later tests in the same process get the automatic choice back.
            SetPreferredBackend(kBackendNone);
        }
        // A failed creation fails the check, which prints the reason, but null is still returned,
        // so the caller has to test for it.
        Context* Make(bool core, Context* share)
        {
            PixelFormat format;
            format.coreProfile = core;
            format.colorBits = 32;
            format.depthBits = 24;
            format.stencilBits = 8;
            format.pbuffer = true;
            std::string error;
            Context* context = CreateContext(format, share, nullptr, error);
            CHECK_EQUAL("", error);
            return context;
        }
    };
}

SUITE(GLContextLayer)
{
    TEST(TranslatePixelAttributes_ReadsEveryAttributeOfTheList)
    {
        // Values pair up as 99/0x1000, 8/32, 12/24, 13/8, 55/1 and 56/4, while 5 and 72 stand
        // alone. The 8 after 13 is a stencil size; read as an attribute it would swallow the 5
        // after it.
        const int window[] = { 99, 0x1000, 8, 32, 12, 24, 13, 8, 5, 72, 55, 1, 56, 4, 0 };
        PixelFormat format;
        std::string error;
        CHECK(TranslatePixelAttributes(window, format, error));
        CHECK(!format.coreProfile && !format.fullscreen && format.doubleBuffer && !format.softwareRenderer && !format.pbuffer);
        CHECK_EQUAL(32, format.colorBits);
        CHECK_EQUAL(24, format.depthBits);
        CHECK_EQUAL(8, format.stencilBits);
        CHECK_EQUAL(1, format.sampleBuffers);
        CHECK_EQUAL(4, format.samples);

        // 54 takes no value, so the 8 after it starts the pair 8/16. The lowest bit of mask 0x4 is
        // bit 2, hence display 2.
        const int fullscreen[] = { 99, 0x3200, 84, 0x4, 54, 8, 16, 70, 0x20400, 90, 0 };
        CHECK(TranslatePixelAttributes(fullscreen, format, error));
        CHECK(format.coreProfile && format.fullscreen && format.softwareRenderer && format.pbuffer && !format.doubleBuffer);
        CHECK_EQUAL(2, format.displayIndex);
        CHECK_EQUAL(16, format.colorBits);
        // The first list left 24 in this same format, so 0 shows that each call starts afresh.
        CHECK_EQUAL(0, format.depthBits);
    }

    TEST(TranslatePixelAttributes_RefusesWhatItCannotRead)
    {
        PixelFormat format;
        std::string error;
        // 0x1000 is taken as the value of 99, which makes 77 the first entry without a case.
        const int unknown[] = { 99, 0x1000, 77, 0 };
        CHECK(!TranslatePixelAttributes(unknown, format, error));
        CHECK_EQUAL("unknown pixel format attribute 77", error);
        CHECK(!TranslatePixelAttributes(nullptr, format, error));
        // 64 entries are as many as the parser reads, and 5 takes no value, so the loop runs out
        // without meeting a 0.
        int endless[64];
        for (int& entry : endless)
            entry = 5;
        CHECK(!TranslatePixelAttributes(endless, format, error));
        CHECK_EQUAL("pixel format attribute list without end", error);
        // A value-taking attribute in the last slot must not read past the list.
        endless[63] = 8;
        CHECK(!TranslatePixelAttributes(endless, format, error));
    }

    TEST_FIXTURE(EGLFixture, EGLContexts_ShareObjectsAndKeepTheirProfiles)
    {
        Context* master = Make(false, nullptr);
        Context* shared = Make(true, master);
        CHECK(master != nullptr && shared != nullptr);
        // CHECK reports a failure but lets the test go on, so null has to be caught before the
        // contexts are used.
        if (master == nullptr || shared == nullptr)
            return;
        CHECK_EQUAL(kBackendEGL, GetBackend());
        CHECK_EQUAL(2, GetLiveContextCount());
        CHECK_EQUAL(0, GetSwapInterval(shared));

        std::string error;
        CHECK(MakeCurrent(master, error));
        CHECK(GetCurrentContext() == master);
        GLuint texture = 0;
        glGenTextures(1, &texture);
        // A generated name becomes a texture object only when first bound; without this
        // glIsTexture would answer false in the other context.
        glBindTexture(GL_TEXTURE_2D, texture);
        CHECK(strstr(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "Core") == nullptr);

        CHECK(MakeCurrent(shared, error));
        CHECK(glIsTexture(texture) == GL_TRUE);
        CHECK(strstr(reinterpret_cast<const char*>(glGetString(GL_VERSION)), "Core Profile") != nullptr);
        CHECK(GetProcAddress("glGenVertexArrays") != nullptr);

        // shared is current here, so the call switches to master and back, as the check on the
        // current context confirms. It returns true even where the driver refuses the interval.
        CHECK(SetSwapInterval(master, 1));
        CHECK_EQUAL(1, GetSwapInterval(master));
        CHECK(GetCurrentContext() == shared);
        FlushDrawable(shared);

        // The context destroyed is the current one; none takes its place, not even master.
        CHECK(DestroyContext(shared, error));
        CHECK(GetCurrentContext() == nullptr);
        CHECK(DestroyContext(master, error));
        CHECK_EQUAL(0, GetLiveContextCount());
    }
}
