/*
 * Runs the manager against a fake driver that records GL calls, and checks which calls arrive and
 * with what arguments. A typical test sets capabilities, describes surfaces by made-up GL names,
 * empties the call log, acts on the manager and then counts calls or inspects the last one.
 * Arguments are indexed in the order of the GL function: for glFramebufferTexture2D, 1 is the
 * attachment, 2 the texture target, 3 the name and 4 the level. The manager caches framebuffers
 * and remembers what it has sent, so the calls a step causes depend on the steps before it, and
 * reordering a test changes its counts.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/FramebufferGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FramebufferTestDeviceGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/LogTestHelpers.h"

// The framebuffer manager on the recording driver: which framebuffer
// objects it makes, what it attaches, and when GL hears of a binding.
SUITE(FramebufferGLES)
{
    // A manager whose default framebuffer is the window's, number 0, on the recording driver.
    // Surfaces are plain values in the test body; set-ups hold their addresses, so a surface must
    // outlive the set-ups that name it.
    struct FramebufferFixture : FakeApiFixtureGLES
    {
        FramebufferFixture() : device(api), scopedDevice(&device, &device), fb(api, nullptr)
        {
            Init();
            fb.SetBarriers(&device);
            fb.SetupDefaultFramebuffer(&defaultColor, &defaultDepth, 0);
            // The set-up above may have made calls of its own; emptying the log here lets a test
            // count only what it causes itself.
            driver.ClearCalls();
        }

        // A texture-backed surface whose texture has GL name 100 + id.
        RenderSurfaceGLES Texture(uint32_t id, gl::TexFormat format = gl::kTexFormatRGBA8, bool color = true)
        {
            // The entry has to be in the map: a surface whose texture is not found there is
            // attached through its renderbuffer name, which is 0 for these.
            TextureEntryGLES* entry = gles::QueryOrCreateTextureEntry(TextureID(id));
            entry->name = 100 + id;
            return MakeSurfaceGLES(color, id, 0, format);
        }

        // Fills a slot of a set-up without any storage behind it: no texture, no renderbuffer, no
        // format, and the flag that says so.
        RenderSurfaceGLES Dummy(bool color)
        {
            RenderSurfaceGLES surface = MakeSurfaceGLES(color, 0, 0, gl::kTexFormatNone);
            surface.flags = kSurfaceFlagDummy;
            return surface;
        }

        // Arguments of the latest call of that name since the log was emptied, or an empty vector
        // if there was none. Check the size before indexing wherever the call may be absent.
        std::vector<int64_t> LastCall(const char* name) const
        {
            const std::vector<FakeCallGLES> calls = driver.Calls(name);
            return calls.empty() ? std::vector<int64_t>() : calls.back().args;
        }

        // Members are built in this order and destroyed in reverse, so the texture map and the
        // device are there before the manager and are still there when it goes.
        ScopedTextureIdMapGLES idMap;
        FramebufferTestDeviceGLES device;
        ScopedGfxDeviceForTests scopedDevice;
        GfxFramebufferGLES fb;
        RenderSurfaceBase* defaultColor = nullptr;
        RenderSurfaceBase* defaultDepth = nullptr;
    };

    TEST_FIXTURE(FramebufferFixture, Keys_SetUpsShareAFramebufferExactlyWhenTheyAttachTheSame)
    {
        RenderSurfaceGLES a = Texture(1), b = Texture(2), depth = Texture(3, gl::kTexFormatDepth24Stencil8, false);
        RenderSurfaceGLES dummy = Dummy(true);
        // One more than a set-up's key can hold, for the last row of the table.
        RenderSurfaceGLES many[9];
        for (int i = 0; i < 9; ++i)
            many[i] = Texture(10 + i);
        struct Case
        {
            const char* what;
            GfxRenderTargetSetup first, second;
            bool same;
        };
        // The rows share surfaces and one cache, so a row that expects a new object needs a second
        // set-up that no earlier row has asked for. Otherwise it would be found in the cache and
        // the count would not rise.
        const Case cases[] = {
            { "same set-up", MakeSetupGLES({ &a }, &depth), MakeSetupGLES({ &a }, &depth), true },
            { "other mip", MakeSetupGLES({ &a }, &depth, 0), MakeSetupGLES({ &a }, &depth, 1), false },
            { "other face", MakeSetupGLES({ &a }, &depth, 0, 1), MakeSetupGLES({ &a }, &depth, 0, 2), false },
            { "other colour", MakeSetupGLES({ &a }, &depth), MakeSetupGLES({ &b }, &depth), false },
            { "with and without depth", MakeSetupGLES({ &a }, &depth), MakeSetupGLES({ &a }, nullptr), false },
            { "dummy colour is depth only", MakeSetupGLES({ &dummy }, &depth), MakeSetupGLES({}, &depth), true },
            { "more than eight colours count as eight",
              MakeSetupGLES({ &many[0], &many[1], &many[2], &many[3], &many[4], &many[5], &many[6], &many[7], &many[8] },
                            nullptr),
              MakeSetupGLES({ &many[0], &many[1], &many[2], &many[3], &many[4], &many[5], &many[6], &many[7] }, nullptr),
              true },
        };
        for (const Case& c : cases)
        {
            const GLuint first = fb.GetFramebufferName(c.first);
            // Read after the first request, so only the second is measured, whether or not the
            // first was already cached.
            const int made = driver.Count("glGenFramebuffers");
            const GLuint second = fb.GetFramebufferName(c.second);
            CHECK_EQUAL(c.same, first == second);
            CHECK_EQUAL(c.same ? made : made + 1, driver.Count("glGenFramebuffers"));
            // The checks print only values; this tells which row they belong to.
            if (c.same != (first == second))
                printf("case: %s\n", c.what);
        }
    }

    TEST_FIXTURE(FramebufferFixture, Attachments_CubeFacesClampAndMipLevelsNeedTheCapability)
    {
        RenderSurfaceGLES cube = Texture(1);
        cube.dim = kTexDimCUBE;
        // Faces outside 0 to 5 are clamped: 7 becomes 5, negative Z, and -1 becomes 0, positive X.
        // 3 is in range and stays negative Y. Each row makes a new framebuffer, so each leaves an
        // attach call to inspect.
        const struct
        {
            int face;
            GLenum target;
        } faces[] = { { 7, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z }, { -1, GL_TEXTURE_CUBE_MAP_POSITIVE_X },
                      { 3, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y } };
        for (const auto& c : faces)
        {
            fb.GetFramebufferName(MakeSetupGLES({ &cube }, nullptr, 0, c.face));
            const std::vector<int64_t> attach = LastCall("glFramebufferTexture2D");
            CHECK_EQUAL(int64_t(GL_COLOR_ATTACHMENT0), attach[1]);
            CHECK_EQUAL(int64_t(c.target), attach[2]);
            // The GL name, 100 plus the texture ID 1, not the ID itself.
            CHECK_EQUAL(int64_t(101), attach[3]);
        }

        RenderSurfaceGLES plain = Texture(2);
        Caps().gles.hasRenderToMipLevels = true;
        fb.GetFramebufferName(MakeSetupGLES({ &plain }, nullptr, 2));
        CHECK_EQUAL(int64_t(2), LastCall("glFramebufferTexture2D")[4]);
        Caps().gles.hasRenderToMipLevels = false;
        ExpectLogMessageTriggeredByTest(LogType_Warning,
                                        "Warning: Rendering to mipmap levels other than zero is not supported on this device");
        // Asks for mip 3 because the framebuffer for mip 2 is already cached: repeating 2 would
        // attach nothing and give no warning. Without the capability, level 0 is attached instead.
        fb.GetFramebufferName(MakeSetupGLES({ &plain }, nullptr, 3));
        CHECK_EQUAL(int64_t(0), LastCall("glFramebufferTexture2D")[4]);

        // A texture not (yet) in the map is attached through its renderbuffer name.
        RenderSurfaceGLES unknown = MakeSurfaceGLES(true, 77, 0, gl::kTexFormatRGBA8);
        driver.ClearCalls();
        fb.GetFramebufferName(MakeSetupGLES({ &unknown }, nullptr));
        CHECK_EQUAL(0, driver.Count("glFramebufferTexture2D"));
        CHECK_EQUAL(1, driver.Count("glFramebufferRenderbuffer"));
    }

    TEST_FIXTURE(FramebufferFixture, Attachments_StencilFollowsTheDepthSurfacesFormatAndStorage)
    {
        // Lets a depth texture serve as the stencil attachment too, which the first case needs.
        Caps().supportsStencilInDepthTexture = true;
        RenderSurfaceGLES depthTexture = Texture(1, gl::kTexFormatDepth24Stencil8, false);
        RenderSurfaceGLES depthOnlyTexture = Texture(2, gl::kTexFormatDepth16, false);
        RenderSurfaceGLES splitRenderbuffer = MakeSurfaceGLES(false, 0, 30, gl::kTexFormatDepth24Stencil8);
        splitRenderbuffer.stencilRenderbuffer = 31;
        RenderSurfaceGLES packedRenderbuffer = MakeSurfaceGLES(false, 0, 32, gl::kTexFormatDepth24Stencil8);
        struct Case
        {
            RenderSurfaceGLES* depth;
            const char* stencilCall;
            int64_t stencilName;
        };
        // A depth-stencil texture is attached a second time as stencil, under its own name 101.
        // Depth16 has no stencil, so that point gets renderbuffer 0. A separate stencil
        // renderbuffer, 31, is preferred; without one the packed depth renderbuffer, 32, is used
        // for both.
        const Case cases[] = {
            { &depthTexture, "glFramebufferTexture2D", 101 },
            { &depthOnlyTexture, "glFramebufferRenderbuffer", 0 },
            { &splitRenderbuffer, "glFramebufferRenderbuffer", 31 },
            { &packedRenderbuffer, "glFramebufferRenderbuffer", 32 },
        };
        for (const Case& c : cases)
        {
            driver.ClearCalls();
            fb.GetFramebufferName(MakeSetupGLES({}, c.depth));
            // Without this flag a missing stencil call would go unnoticed, as the loop would
            // simply check nothing.
            bool found = false;
            for (const FakeCallGLES& call : driver.Calls(c.stencilCall))
                if (call.args[1] == GL_STENCIL_ATTACHMENT)
                {
                    found = true;
                    // Index 3 is the object name in both attach functions, so one check serves the
                    // texture and the renderbuffer cases.
                    CHECK_EQUAL(c.stencilName, call.args[3]);
                }
            CHECK(found);
        }
    }

    TEST_FIXTURE(FramebufferFixture, Creation_DrawBuffersNameEveryRealColourAndAnIncompleteObjectIsReportedOnce)
    {
        Caps().gles.hasDrawBuffers = true;
        Caps().gles.clearDepthWorkaround = true;
        RenderSurfaceGLES a = Texture(1), b = Texture(2), dummy = Dummy(true);
        fb.GetFramebufferName(MakeSetupGLES({ &a, &dummy, &b }, nullptr));
        const std::vector<FakeCallGLES> lists = driver.Calls("glDrawBuffers");
        REQUIRE CHECK_EQUAL(1u, lists.size());
        // The dummy in the middle takes a place in the list: three entries for two real colours.
        CHECK_EQUAL(int64_t(3), lists[0].args[0]);

        // Depth only: a single GL_NONE draw buffer.
        RenderSurfaceGLES depth = Texture(3, gl::kTexFormatDepth16, false);
        driver.ClearCalls();
        fb.GetFramebufferName(MakeSetupGLES({ &dummy }, &depth));
        CHECK_EQUAL(int64_t(GL_NONE), LastCall("glDrawBuffer")[0]);

        // Makes the driver report the next framebuffer as incomplete, whatever is attached to it.
        driver.forcedFramebufferStatus = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
        RenderSurfaceGLES broken = Texture(4);
        const GfxRenderTargetSetup setup = MakeSetupGLES({ &broken }, nullptr);
        ExpectLogMessageTriggeredByTest(LogType_Error, "framebuffer fail: INCOMPLETE_ATTACHMENT");
        const GLuint name = fb.GetFramebufferName(setup);
        // An incomplete framebuffer still yields a usable name: the failure is logged, not
        // returned, so callers cannot detect it from the result.
        CHECK(name != 0 && name != ApiGLES::kInvalidValue);
        CHECK_EQUAL(0, driver.Count("glDeleteFramebuffers"));
        // Kept: asked again, nothing is made or checked.
        driver.ClearCalls();
        CHECK_EQUAL(name, fb.GetFramebufferName(setup));
        CHECK_EQUAL(0, driver.Count("glGenFramebuffers") + driver.Count("glCheckFramebufferStatus"));
    }

    TEST_FIXTURE(FramebufferFixture, Activation_BindsOnlyWhenPreparedAndSendsOnlyChangedRectangles)
    {
        RenderSurfaceGLES color = Texture(1);
        // Activate already creates the framebuffer and returns its name; only the binding waits.
        // The log is emptied afterwards so that the calls of creation do not count below.
        const GLuint name = fb.Activate(MakeSetupGLES({ &color }, nullptr));
        driver.ClearCalls();
        CHECK(!fb.IsPrepared());
        // Replaced before any draw: costs nothing.
        fb.Activate(MakeSetupGLES({ &color }, nullptr));
        CHECK_EQUAL(0, driver.Count("glBindFramebuffer") + driver.Count("glViewport"));

        fb.Prepare();
        CHECK_EQUAL(name, fb.GetCurrentFramebufferName());
        CHECK_EQUAL(name, api.GetFramebufferBinding(gl::kDrawFramebuffer));
        const std::vector<int64_t> viewport = LastCall("glViewport");
        REQUIRE CHECK_EQUAL(4u, viewport.size());
        // Index 2 is the width. A new target brings a viewport of its own size, 16 by 16 here,
        // without anyone having set one.
        CHECK_EQUAL(int64_t(16), viewport[2]);
        CHECK_EQUAL(1, driver.Count("glScissor"));

        driver.ClearCalls();
        fb.Prepare();
        // Equal to the rectangle just sent, so GL hears nothing; the next one differs and goes out
        // at once, because the set-up is already prepared.
        fb.SetViewport(RectT<int>(0, 0, 16, 16));
        CHECK_EQUAL(0, driver.Count("glViewport") + driver.Count("glBindFramebuffer"));
        fb.SetViewport(RectT<int>(2, 2, 8, 8));
        CHECK_EQUAL(1, driver.Count("glViewport"));

        // After GL state changed behind the manager, the same rectangles go again.
        fb.InvalidateActiveFramebufferState();
        driver.ClearCalls();
        fb.Prepare();
        CHECK_EQUAL(1, driver.Count("glViewport"));
        CHECK_EQUAL(1, driver.Count("glScissor"));
    }

    TEST_FIXTURE(FramebufferFixture, Activation_AZeroSizedSurfaceTakesTheDefaultsPlaceButNotItsFramebuffer)
    {
        RenderSurfaceGLES empty = Texture(1);
        // A width of zero is enough to make the surface count as empty; the height is left as it
        // was.
        empty.width = 0;
        RenderSurfaceGLES depth = Texture(2, gl::kTexFormatDepth16, false);
        const GfxRenderTargetSetup setup = MakeSetupGLES({ &empty }, &depth);
        const GLuint name = fb.Activate(setup);
        // The framebuffer is looked up for the set-up as requested, while the pending set-up gets
        // the default colour surface in place of the empty one. The depth surface is kept as
        // given.
        CHECK_EQUAL(fb.GetFramebufferName(setup), name);
        CHECK(name != fb.GetDefaultFramebufferName());
        CHECK(fb.GetSetup(GfxFramebufferGLES::kPending).color[0].object == defaultColor);
        CHECK(fb.GetSetup(GfxFramebufferGLES::kPending).depth.object == &depth);
    }

    TEST_FIXTURE(FramebufferFixture, Release_OfThePendingTargetLogsAndSwitchesToTheDefault)
    {
        struct Case
        {
            bool bound;
        };
        // Once with the target only requested and once with it bound as well. The second pass can
        // reuse texture ID 1 because the first released it.
        for (const Case c : { Case{ false }, Case{ true } })
        {
            RenderSurfaceGLES color = Texture(1);
            RenderSurfaceGLES depth = MakeSurfaceGLES(false, 0, 40, gl::kTexFormatDepth24Stencil8);
            depth.stencilRenderbuffer = 41;
            const GLuint name = fb.Activate(MakeSetupGLES({ &color }, &depth));
            if (c.bound)
                fb.Prepare();
            // Taken after Activate, which added the framebuffer that the release is expected to
            // remove.
            const size_t cached = fb.GetCachedFramebufferCount();
            driver.ClearCalls();
            // The device collects deleted textures across passes, so the list is emptied for the
            // count below.
            device.deletedTextures.clear();

            ExpectLogMessageTriggeredByTest(LogType_Error,
                                            "RenderTexture warning: Destroying active render texture. Switching to main context.");
            fb.ReleaseFramebuffer(&color, nullptr);

            // Just the one framebuffer that attaches the colour surface goes; the default's entry
            // stays.
            CHECK_EQUAL(cached - 1, fb.GetCachedFramebufferCount());
            CHECK_EQUAL(1, driver.Count("glDeleteFramebuffers"));
            CHECK(name != fb.GetDefaultFramebufferName());
            CHECK(fb.GetSetup(GfxFramebufferGLES::kPending).color[0].object == defaultColor);
            CHECK_EQUAL(fb.GetDefaultFramebufferName(), fb.GetPendingFramebufferName());
            // Bound before: the default is bound at once and is the current set-up.
            if (c.bound)
            {
                CHECK(fb.GetSetup(GfxFramebufferGLES::kCurrent).color[0].object == defaultColor);
                CHECK_EQUAL(fb.GetDefaultFramebufferName(), api.GetFramebufferBinding(gl::kDrawFramebuffer));
            }
            // The texture is deleted through the device and its entry leaves the map, so the ID no
            // longer resolves to a GL name.
            REQUIRE CHECK_EQUAL(1u, device.deletedTextures.size());
            CHECK_EQUAL(1u, device.deletedTextures[0]);
            CHECK(gles::QueryTextureEntry(TextureID(1)) == nullptr);
            // No message is expected this time: the switch to the default already took the depth
            // surface out of the pending set-up. Two renderbuffers go, 40 for depth and 41 for
            // stencil.
            fb.ReleaseFramebuffer(&depth, nullptr);
            CHECK_EQUAL(2, driver.Count("glDeleteRenderbuffers"));
            // The sum is zero only if both names were reset, so a stale name cannot be deleted
            // twice.
            CHECK_EQUAL(0u, depth.renderbuffer + depth.stencilRenderbuffer);
        }
    }

    TEST_FIXTURE(FramebufferFixture, Release_InAnotherContextWaitsForItsListsAndDropsOnlyTheSurfacesFramebuffers)
    {
        // Plays the part of the device that knows the other contexts: it passes a released surface
        // on to the second manager.
        struct Listener : DeferredFBOInvalidateGLES
        {
            explicit Listener(GfxFramebufferGLES& other) : other(other) {}
            void AddRenderSurfaceToDeferredFBOInvalidateList(const RenderSurfaceGLES* surface) override
            {
                other.AddRenderSurfaceToDeferredFBOInvalidateList(surface);
            }
            GfxFramebufferGLES& other;
        };
        // A second manager with a cache of its own stands for another context, although both share
        // the one recording driver.
        GfxFramebufferGLES other(api, nullptr);
        RenderSurfaceBase* c;
        RenderSurfaceBase* d;
        other.SetupDefaultFramebuffer(&c, &d, 0);
        RenderSurfaceGLES kept = Texture(1), color = Texture(2);
        RenderSurfaceGLES depth = MakeSurfaceGLES(false, 0, 50, gl::kTexFormatDepth24Stencil8);
        depth.stencilRenderbuffer = 51;
        // Both managers cache the same three framebuffers. Two of them attach a surface that is
        // released below; the one with kept alone must survive.
        for (GfxFramebufferGLES* manager : { &fb, &other })
        {
            manager->GetFramebufferName(MakeSetupGLES({ &kept }, nullptr));
            manager->GetFramebufferName(MakeSetupGLES({ &color }, nullptr));
            manager->GetFramebufferName(MakeSetupGLES({ &kept }, &depth));
        }
        const size_t before = other.GetCachedFramebufferCount();
        Listener listener(other);
        // One surface is backed by a texture, the other by a depth and a separate stencil
        // renderbuffer, so both deferred lists get entries.
        fb.ReleaseFramebuffer(&color, &listener);
        fb.ReleaseFramebuffer(&depth, &listener);
        CHECK_EQUAL(before - 2, fb.GetCachedFramebufferCount());
        // The other manager has only noted the surfaces so far. Its framebuffers can be deleted
        // only while its own context is current, which is when ProcessInvalidatedRenderSurfaces is
        // meant to run.
        CHECK_EQUAL(before, other.GetCachedFramebufferCount());
        other.ProcessInvalidatedRenderSurfaces();
        CHECK_EQUAL(before - 2, other.GetCachedFramebufferCount());
        // Lists are emptied: a second pass removes nothing more.
        other.ProcessInvalidatedRenderSurfaces();
        CHECK_EQUAL(before - 2, other.GetCachedFramebufferCount());
    }

    TEST_FIXTURE(FramebufferFixture, Default_BackBufferSurfacesKeepTheWindowReachable)
    {
        RenderSurfaceGLES color = Texture(1);
        color.backBuffer = true;
        RenderSurfaceGLES depth = MakeSurfaceGLES(false, 0, 60, gl::kTexFormatDepth24Stencil8);
        depth.backBuffer = true;
        // Replaces the window as the default target by these two surfaces, so the default set-up
        // gets a framebuffer object with a name other than 0.
        fb.SetBackBufferColorDepthSurface(&color, &depth);
        const GLuint offscreen = fb.GetDefaultFramebufferName();
        CHECK(offscreen != 0);
        // Empties the cache without deleting anything, so the next check shows that the default
        // set-up still leads to the off-screen object afterwards.
        fb.Invalidate();
        // The default set-up reaches the off-screen object, zero surfaces the window.
        CHECK_EQUAL(offscreen, fb.Activate(GfxFramebufferGLES::kDefault, false));
        // No texture and no renderbuffer: this is how the window itself is asked for while the
        // default set-up points elsewhere. It must give framebuffer 0 and not create an object.
        RenderSurfaceGLES zeroColor = MakeSurfaceGLES(true, 0, 0, gl::kTexFormatNone);
        RenderSurfaceGLES zeroDepth = MakeSurfaceGLES(false, 0, 0, gl::kTexFormatNone);
        driver.ClearCalls();
        CHECK_EQUAL(0u, fb.GetFramebufferName(MakeSetupGLES({ &zeroColor }, &zeroDepth)));
        CHECK_EQUAL(0, driver.Count("glGenFramebuffers"));
    }

    TEST_FIXTURE(FramebufferFixture, Default_TakesTheScreensSizeAndMakesItsOwnObjectWhenAsked)
    {
        RecordingScreenManager screen;
        screen.width = 320;
        screen.height = 200;
        // A new manager, because the fixture's own did its set-up before this screen existed. The
        // screen must therefore be in place before SetupDefaultFramebuffer runs.
        GfxFramebufferGLES fresh(api, nullptr);
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        // The invalid value asks the manager to create a framebuffer over the default surfaces,
        // where 0 or a real name would be used as given.
        fresh.SetupDefaultFramebuffer(&color, &depth, ApiGLES::kInvalidValue);
        CHECK_EQUAL(320, color->width);
        CHECK_EQUAL(200, depth->height);
        CHECK(color->backBuffer && color->colorSurface && !depth->colorSurface);
        CHECK(fresh.GetDefaultFramebufferName() != 0);
        CHECK_EQUAL(1, driver.Count("glGenFramebuffers"));
        // Both held set-ups start as the default one.
        CHECK(fresh.GetSetup(GfxFramebufferGLES::kPending).color[0].object == color);
        CHECK(fresh.GetSetup(GfxFramebufferGLES::kCurrent).depth.object == depth);
    }

    TEST_FIXTURE(FramebufferFixture, Default_AGivenObjectOverZeroSurfacesIsWhatTheDefaultSetupBinds)
    {
        GfxFramebufferGLES fresh(api, nullptr);
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        // The surfaces have no GL storage of their own; 77 is an object made elsewhere, which the
        // manager is told to use and must not replace.
        fresh.SetupDefaultFramebuffer(&color, &depth, 77);
        // Before any activation the pending set-up already names the object.
        CHECK_EQUAL(77u, fresh.GetPendingFramebufferName());
        fresh.Prepare();
        // Index 1 is the framebuffer name; index 0 is the binding point.
        CHECK_EQUAL(77, LastCall("glBindFramebuffer")[1]);
        // The zero-surface key is the default set-up's own: it stays on the object.
        CHECK_EQUAL(77u, fresh.Activate(GfxFramebufferGLES::kDefault, true));
        fresh.Prepare();
        CHECK_EQUAL(77u, fresh.GetCurrentFramebufferName());
    }

    TEST_FIXTURE(FramebufferFixture, StoreActions_DiscardTheAttachmentsOnceAndNameTheWindowsBuffers)
    {
        Caps().gles.hasInvalidateFramebuffer = true;
        RenderSurfaceGLES color = Texture(1), depth = Texture(2, gl::kTexFormatDepth24Stencil8, false);
        fb.Activate(MakeSetupGLES({ &color }, &depth));
        // A discard applies to what the current set-up attaches, so the surfaces have to be bound
        // before DiscardContents.
        fb.Prepare();
        RenderSurfaceHandle colorHandle(&color), depthHandle(&depth);
        fb.DiscardContents(colorHandle);
        fb.DiscardContents(depthHandle);
        // DiscardContents only marks the surface: the store action becomes 1 and the load action
        // stays 0. The Activate below turns the marks into a GL call.
        CHECK_EQUAL(1, int(color.storeAction));
        CHECK_EQUAL(0, int(color.loadAction));

        driver.ClearCalls();
        fb.Activate(GfxFramebufferGLES::kDefault, false);
        const std::vector<int64_t> sent = LastCall("glInvalidateFramebuffer");
        REQUIRE CHECK_EQUAL(3u, sent.size());
        CHECK_EQUAL(int64_t(GL_FRAMEBUFFER), sent[0]);
        // Three attachments from two surfaces, because the Depth24Stencil8 surface counts for
        // depth and for stencil.
        CHECK_EQUAL(int64_t(3), sent[1]);
        // The marks are reset once sent; left in place, they would discard the contents again at
        // every later switch.
        CHECK_EQUAL(0, int(color.storeAction) + int(depth.storeAction));
        // Consumed: the next switch discards nothing.
        driver.ClearCalls();
        fb.Activate(MakeSetupGLES({ &color }, &depth));
        CHECK_EQUAL(0, driver.Count("glInvalidateFramebuffer"));

        // On the window framebuffer the caller's flags name GL_DEPTH and GL_STENCIL.
        fb.Activate(GfxFramebufferGLES::kDefault, false);
        fb.Prepare();
        CHECK_EQUAL(0u, fb.GetCurrentFramebufferName());
        driver.ClearCalls();
        // One flag for each colour slot, all false, so depth and stencil alone make up the count
        // of 2.
        const bool none[8] = {};
        fb.InvalidateAttachments(none, true);
        REQUIRE CHECK_EQUAL(1, driver.Count("glInvalidateFramebuffer"));
        CHECK_EQUAL(int64_t(2), LastCall("glInvalidateFramebuffer")[1]);

        // A surface that is not attached is not discarded.
        RenderSurfaceGLES loose = Texture(3);
        RenderSurfaceHandle looseHandle(&loose);
        fb.DiscardContents(looseHandle);
        CHECK_EQUAL(0, int(loose.storeAction));
    }

    TEST_FIXTURE(FramebufferFixture, Prepare_MakesTheMipChainOfAFinishedAutoMipTarget)
    {
        RenderSurfaceGLES mipped = Texture(1), other = Texture(2);
        // Both flags are set: the surface has a mip chain, and that chain is to be generated
        // rather than rendered.
        mipped.flags = kSurfaceFlagMipmapped | kSurfaceFlagGenerateMips;
        fb.Activate(MakeSetupGLES({ &mipped }, nullptr));
        fb.Prepare();
        // Too early while the surface is still being drawn to. The chain is made when Prepare
        // moves on to another target, and not already when Activate requests one.
        CHECK_EQUAL(0, driver.Count("glGenerateMipmap"));
        fb.Activate(MakeSetupGLES({ &other }, nullptr));
        CHECK_EQUAL(0, driver.Count("glGenerateMipmap"));
        fb.Prepare();
        CHECK_EQUAL(1, driver.Count("glGenerateMipmap"));
        // glGenerateMipmap works on the bound texture, so the target's name, 101, must have been
        // bound.
        bool boundForIt = false;
        for (const FakeCallGLES& call : driver.Calls("glBindTexture"))
            boundForIt |= call.args[1] == 101;
        CHECK(boundForIt);
    }

    TEST_FIXTURE(FramebufferFixture, Clear_SkipsDummiesAndStencilWithoutAStencilFormat)
    {
        RenderSurfaceGLES color = Texture(1), dummy = Dummy(true);
        RenderSurfaceGLES depthStencil = Texture(2, gl::kTexFormatDepth24Stencil8, false);
        RenderSurfaceGLES depthOnly = Texture(3, gl::kTexFormatDepth16, false);
        RenderSurfaceGLES backDepth = MakeSurfaceGLES(false, 0, 70, gl::kTexFormatDepth16);
        backDepth.backBuffer = true;
        struct Case
        {
            RenderSurfaceGLES* color;
            RenderSurfaceGLES* depth;
            GLbitfield expected;
        };
        // A dummy drops the colour bit, and a depth format without stencil drops the stencil bit.
        // The back buffer's depth surface keeps it even with Depth16, so there the format does not
        // decide. Without a depth surface only colour is left.
        const Case cases[] = {
            { &color, &depthStencil, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT },
            { &dummy, &depthStencil, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT },
            { &color, &depthOnly, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT },
            { &color, &backDepth, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT },
            { &color, nullptr, GL_COLOR_BUFFER_BIT },
        };
        for (const Case& c : cases)
        {
            fb.Activate(MakeSetupGLES({ c.color }, c.depth));
            driver.ClearCalls();
            // Asks for all three, 1 + 2 + 4, so a missing bit in the result is the manager's
            // doing. Clear also has to bind the set-up, which was only requested so far.
            fb.Clear(7, ColorRGBAf(1, 0, 0, 1), 1.0f, 0, false);
            CHECK(fb.IsPrepared());
            // A case without any glClear shows up as -1 instead of indexing an empty vector.
            CHECK_EQUAL(int64_t(c.expected), LastCall("glClear").empty() ? -1 : LastCall("glClear")[0]);
        }
    }

    TEST_FIXTURE(FramebufferFixture, ReadbackImage_ReadsInTheDriversPreferredPairWhereTheCapsAskForIt)
    {
        // This driver prefers RGB bytes: an RGB24 image is then read as it is.
        driver.integers[GL_IMPLEMENTATION_COLOR_READ_FORMAT] = GL_RGB;
        driver.integers[GL_IMPLEMENTATION_COLOR_READ_TYPE] = GL_UNSIGNED_BYTE;
        RenderSurfaceGLES color = Texture(1);
        fb.Activate(MakeSetupGLES({&color}, nullptr));
        fb.Prepare();
        std::vector<uint8_t> pixels(8 * 8 * 3, 0);
        ImageReference image(8, 8, 8 * 3, kTexFormatRGB24, pixels.data());
        // The same bound target is read both ways. With the capability the driver's pair, RGB and
        // bytes, matches the image and is read directly; without it the read is RGBA and the image
        // is filled from that.
        for (bool asks : {true, false})
        {
            Caps().gles.readPixelsInImplementationFormat = asks;
            driver.ClearCalls();
            CHECK(fb.ReadbackImage(image, 0, 0, 8, 8, 0, 0));
            const std::vector<FakeCallGLES> reads = driver.Calls("glReadPixels");
            REQUIRE CHECK_EQUAL(1u, reads.size());
            // Index 4 is the format and 5 the type, after x, y, width and height.
            CHECK_EQUAL(int64_t(asks ? GL_RGB : GL_RGBA), reads[0].args[4]);
            CHECK_EQUAL(int64_t(GL_UNSIGNED_BYTE), reads[0].args[5]);
            // Counts only this one query, as other values may be fetched through glGetIntegerv as
            // well. With the capability off the driver must not be asked.
            int formatQueries = 0;
            for (const FakeCallGLES& query : driver.Calls("glGetIntegerv"))
                formatQueries += query.args[0] == GL_IMPLEMENTATION_COLOR_READ_FORMAT ? 1 : 0;
            CHECK_EQUAL(asks ? 1 : 0, formatQueries);
        }
    }

    TEST_FIXTURE(FramebufferFixture, Grab_WholeMultisampledBackBufferOfTheSameFormatIsOneBlit)
    {
        // Multisampling without automatic resolve, plus framebuffer blits: the combination in
        // which a grab has to resolve by itself. The driver's sample count of 4 makes the window a
        // multisampled source.
        Caps().supportsMultiSampling = true;
        Caps().supportsMultiSampleAutoResolve = false;
        Caps().gles.hasFramebufferBlit = true;
        driver.integers[GL_SAMPLES] = 4;
        RenderSurfaceGLES* back = fb.GetDefaultColorSurface();
        // Same size as the target, so the first grab covers the whole back buffer, which the
        // single blit requires.
        back->width = back->height = 16;
        fb.Activate(GfxFramebufferGLES::kDefault, false);
        fb.Prepare();
        // The direct blit needs equal formats, so the target takes the one the API's own table
        // gives for render texture format 0 instead of a fixed one.
        const gl::TexFormat backFormat = api.translate->GetRenderTextureFormat(RenderTextureFormat(0), kTexColorSpaceLinear);
        RenderSurfaceGLES target = Texture(1, backFormat);
        // Pretends a shader image write with stamp 5 touched the target; the grab must pass that
        // stamp on to the barriers before it uses the texture.
        gles::QueryTextureEntry(TextureID(1))->writeStamp = 5;
        driver.ClearCalls();

        fb.GrabIntoRenderTexture(&target, 0, 0, 16, 16);
        CHECK_EQUAL(1, driver.Count("glBlitFramebuffer"));
        CHECK_EQUAL(0, driver.Count("glGenTextures") + driver.Count("glCopyTexSubImage2D"));
        REQUIRE CHECK_EQUAL(1u, device.barriers.size());
        CHECK_EQUAL(5u, device.barriers[0].first);
        CHECK_EQUAL(int(gl::kBarrierFramebuffer), device.barriers[0].second);

        // Part of it: resolved into a temporary surface first, which goes afterwards.
        driver.ClearCalls();
        const size_t cached = fb.GetCachedFramebufferCount();
        // An 8 by 8 part starting at (4, 4) cannot take the direct path. The temporary texture is
        // created and deleted within the call, and its framebuffer leaves the cache with it.
        fb.GrabIntoRenderTexture(&target, 4, 4, 8, 8);
        CHECK_EQUAL(1, driver.Count("glGenTextures"));
        CHECK_EQUAL(1, driver.Count("glDeleteTextures"));
        CHECK_EQUAL(cached, fb.GetCachedFramebufferCount());
        // The window is bound for drawing again, so the detour through the temporary surface does
        // not show to the caller.
        CHECK_EQUAL(0u, api.GetFramebufferBinding(gl::kDrawFramebuffer));
    }

    TEST_FIXTURE(FramebufferFixture, Grab_ThroughTheCPUOnlyIntoRGBA8Targets)
    {
        Caps().supportsMultiSampling = false;
        Caps().gles.hasFramebufferBlit = false;
        // An integer source and an RGBA8 target differ in format, and blits are switched off, so
        // the pixels are read into memory and uploaded again.
        RenderSurfaceGLES integerSource = MakeSurfaceGLES(true, 0, 80, gl::kTexFormatRGBA32I);
        RenderSurfaceGLES plainTarget = Texture(1, gl::kTexFormatRGBA8);
        fb.Activate(MakeSetupGLES({ &integerSource }, nullptr));
        fb.Prepare();
        driver.ClearCalls();
        fb.GrabIntoRenderTexture(&plainTarget, 0, 0, 16, 16);
        CHECK_EQUAL(0, driver.Count("glCopyTexSubImage2D"));
        CHECK_EQUAL(1, driver.Count("glReadPixels"));
        // The upload may define the level or update it; either will do, but it must happen once.
        CHECK_EQUAL(1, driver.Count("glTexImage2D") + driver.Count("glTexSubImage2D"));

        RenderSurfaceGLES source = MakeSurfaceGLES(true, 0, 81, gl::kTexFormatRGBA8);
        RenderSurfaceGLES integerTarget = Texture(2, gl::kTexFormatR32I);
        fb.Activate(MakeSetupGLES({ &source }, nullptr));
        fb.Prepare();
        driver.ClearCalls();
        // No route leads into an integer target from here: the grab logs the format and returns
        // before reading or copying anything.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Unsupported render texture format :26");
        fb.GrabIntoRenderTexture(&integerTarget, 0, 0, 16, 16);
        CHECK_EQUAL(0, driver.Count("glReadPixels") + driver.Count("glCopyTexSubImage2D"));

        // Equal formats copy on the GPU.
        RenderSurfaceGLES sameTarget = Texture(3, gl::kTexFormatRGBA8);
        driver.ClearCalls();
        // The RGBA8 source from the previous step is still bound, so this grab can be copied
        // directly.
        fb.GrabIntoRenderTexture(&sameTarget, 2, 2, 4, 4);
        const std::vector<int64_t> copy = LastCall("glCopyTexSubImage2D");
        REQUIRE CHECK_EQUAL(8u, copy.size());
        // Index 4 is the source x and 6 the width, after target, level and the two destination
        // offsets.
        CHECK_EQUAL(int64_t(2), copy[4]);
        CHECK_EQUAL(int64_t(4), copy[6]);
    }
}
