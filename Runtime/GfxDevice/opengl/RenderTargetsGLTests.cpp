/*
 * Checks render surface creation, target switching, resolves and grabs against a real GL context,
 * by reading back GL state, pixels or recorded calls. TargetFixture creates surfaces and destroys
 * them after returning to the back buffer. StorageFixture adds recorders in place of three GLEW
 * entry points, which log to Calls() and then call the real function. Most state, such as the
 * active set and the call log, outlives a test, so the fixtures restore or clear it. Tests that
 * end with DrainErrors also require that no GL error is left behind.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengl/GfxDeviceGLTestFixture.h"
#include "Runtime/GfxDevice/opengl/ReadPixelsGL.h"
#include "Runtime/GfxDevice/opengl/RenderTargetsGL.h"
#include "Runtime/GfxDevice/opengl/TexturesGL.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/Word.h"
#include <string>
#include <vector>

// Render surfaces and targets of the legacy device on the software renderer;
// storage and mipmap calls are recorded (and passed on) where a test counts
// them.
SUITE(RenderTargetsGL)
{
    // Replaces a function pointer for the lifetime of the object. slot is a reference to the real
    // pointer, and saved takes the old value before the constructor body overwrites it.
    template <typename Pointer>
    struct ScopedEntryPoint
    {
        ScopedEntryPoint(Pointer& slot, Pointer replacement) : slot(slot), saved(slot) { slot = replacement; }
        ~ScopedEntryPoint() { slot = saved; }
        Pointer& slot;
        Pointer saved;
    };

    // The replaced entry points are plain functions with no object to write to, so the log is
    // shared. It lasts across tests and has to be cleared by whoever counts.
    std::vector<std::string>& Calls()
    {
        static std::vector<std::string> calls;
        return calls;
    }

    // Owns each surface made through Color and Depth. A test that destroys one itself must take it
    // out of surfaces first.
    struct TargetFixture : public GfxDeviceGLFixture
    {
        ~TargetFixture()
        {
            // Without a context there is no device and nothing was created.
            if (device == nullptr)
                return;
            // Back to the window before the surfaces go.
            RenderSurfaceHandle back = device->GetBackBufferColorSurface();
            // With the back buffer active, the destroy calls below do not log the error for
            // destroying an active target. The framebuffer argument of 0 plays no part, because
            // the first colour is the back buffer.
            SetRenderTargetGL(*device, 1, &back, device->GetBackBufferDepthSurface(), 0, -1, 0, kRenderTargetForceSet);
            for (RenderSurfaceHandle& surface : surfaces)
                device->DestroyRenderSurface(surface);
        }

        // With texture false the ID stays invalid, which makes the device code allocate a
        // renderbuffer; samples affects storage on that path only.
        RenderSurfaceHandle Color(int size = 8, uint32_t flags = 0, TextureDimension dim = kTexDim2D, bool texture = true,
                                  int samples = 1)
        {
            const TextureID id = texture ? device->CreateTextureID() : TextureID();
            surfaces.push_back(device->CreateRenderColorSurface(id, size, size, samples, 1, dim, 0, flags));
            return surfaces.back();
        }

        // Always 8 x 8, to match the default size of Color, since attachments of one framebuffer
        // must agree in size here.
        RenderSurfaceHandle Depth(DepthBufferFormat format, bool texture, uint32_t flags = 0)
        {
            const TextureID id = texture ? device->CreateTextureID() : TextureID();
            surfaces.push_back(device->CreateRenderDepthSurface(id, 8, 8, 1, kTexDim2D, format, flags));
            return surfaces.back();
        }

        // Binds a single colour at mip 0 and passes on whether anything was bound. The address of
        // the parameter is enough, as the handles are copied into the active record during the
        // call.
        bool Set(RenderSurfaceHandle color, RenderSurfaceHandle depth, int face = -1, uint32_t flags = 0)
        {
            return SetRenderTargetGL(*device, 1, &color, depth, 0, face, device->GetRenderTargetFramebuffer(), flags);
        }

        // Asks about the framebuffer bound at the moment, so it has to follow the Set it checks.
        GLint Attachment(GLenum attachment, GLenum name)
        {
            GLint value = 0;
            glGetFramebufferAttachmentParameterivEXT(GL_FRAMEBUFFER_EXT, attachment, name, &value);
            return value;
        }

        std::vector<RenderSurfaceHandle> surfaces;
    };

    // An equal request is refused and the force flag overrides that. The attachments are then read
    // back from GL to show that the set really was bound.
    TEST_FIXTURE(TargetFixture, SetRenderTargetGL_SameSetTwice_ChangesNothing_UnlessForced)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        RenderSurfaceHandle color = Color(), depth = Depth(kDepthFormat16, false);
        // Starts the counters afresh, so the count checked below covers only the three calls in
        // this test.
        device->GetFrameStats().BeginFrameStats();
        CHECK(Set(color, depth));
        CHECK(!Set(color, depth));
        CHECK(Set(color, depth, -1, kRenderTargetForceSet));
        // The first and the forced call count; the refused one in between does not.
        CHECK_EQUAL(2u, device->GetFrameStats().GetStateStats().renderTexture);
        CHECK_EQUAL(GLint(device->GetRenderTargetFramebuffer()), GetInteger(GL_FRAMEBUFFER_BINDING_EXT));
        CHECK_EQUAL(GLint(GetNativeTexturePointerGL(color.object->textureID)),
                    Attachment(GL_COLOR_ATTACHMENT0_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT));
        CHECK_EQUAL(GLint(static_cast<RenderSurfaceGL*>(depth.object)->renderbuffer),
                    Attachment(GL_DEPTH_ATTACHMENT_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT));
        CHECK_EQUAL(GLenum(GL_FRAMEBUFFER_COMPLETE_EXT), glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT));
        CHECK(color == device->GetActiveRenderColorSurface(0));
        CHECK_EQUAL(1, device->GetActiveRenderTargetCount());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Faces below 0 attach +X and faces above 5 attach -Z, while 3 shows the order in between.
    TEST_FIXTURE(TargetFixture, SetRenderTargetGL_CubeFaces_OutOfRangeFacesClampToTheEnds)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        RenderSurfaceHandle cube = Color(8, 0, kTexDimCUBE);
        const struct { int face; GLenum target; } kCases[] = {
            { -1, GL_TEXTURE_CUBE_MAP_POSITIVE_X }, { 0, GL_TEXTURE_CUBE_MAP_POSITIVE_X },
            { 3, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y },  { 5, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z },
            { 7, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z },
        };
        for (const auto& c : kCases)
        {
            // Each call binds, even 0 after -1 and 7 after 5, where the attached face is the same:
            // the active record compares the face as requested, before clamping.
            CHECK(Set(cube, RenderSurfaceHandle(), c.face));
            CHECK_EQUAL(GLint(c.target), Attachment(GL_COLOR_ATTACHMENT0_EXT, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE_EXT));
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Back buffer handles keep attachments out of it, so only the clamping of the count and the
    // record is tested.
    TEST_FIXTURE(TargetFixture, SetRenderTargetGL_MoreThanEightColours_AreCutToEight)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        RenderSurfaceHandle colors[12];
        for (RenderSurfaceHandle& color : colors)
            color = device->GetBackBufferColorSurface();
        CHECK(SetRenderTargetGL(*device, 12, colors, device->GetBackBufferDepthSurface(), 0, -1, 0, 0));
        CHECK_EQUAL(8, device->GetActiveRenderTargetCount());
        // Index 8 is the first one past the eight kept colours.
        CHECK(!device->GetActiveRenderColorSurface(8).IsValid());
    }

    // The real entry points, filled in by PassOn before the recorders take their place.
    PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC s_RealMultisample = nullptr;
    PFNGLRENDERBUFFERSTORAGEEXTPROC s_RealStorage = nullptr;
    PFNGLGENERATEMIPMAPEXTPROC s_RealGenerateMipmap = nullptr;

    // A driver that refuses more than two samples, with a real GL error.
    void GLAPIENTRY TwoSamplesAtMost(GLenum target, GLsizei samples, GLenum format, GLsizei width, GLsizei height)
    {
        Calls().push_back(Format("multisample %d", samples));
        // A count far above what drivers support makes the real function raise its own error,
        // which is what the step-down loop looks for.
        s_RealMultisample(target, samples > 2 ? 100000 : samples, format, width, height);
    }
    void GLAPIENTRY SingleSample(GLenum target, GLenum format, GLsizei width, GLsizei height)
    {
        Calls().push_back("single");
        s_RealStorage(target, format, width, height);
    }
    void GLAPIENTRY CountedMipmaps(GLenum target)
    {
        Calls().push_back("mipmaps");
        // The renderer draws the levels: its first draws keep a few bytes.
        ScopedIgnoreDriverAllocationsGL driverAllocations;
        s_RealGenerateMipmap(target);
    }

    // The slot, after keeping what it holds for the recorder to call.
    template <typename Pointer>
    Pointer& PassOn(Pointer& slot, Pointer& real)
    {
        // Keeps the real pointer before ScopedEntryPoint overwrites the slot. A reference is
        // returned, not a copy, so that the replacement lands in the GLEW variable itself.
        real = slot;
        return slot;
    }

    // The members are destroyed before the TargetFixture destructor runs, so the clean-up of
    // surfaces already uses the real entry points.
    struct StorageFixture : public TargetFixture
    {
        StorageFixture()
            : multisample(PassOn(__glewRenderbufferStorageMultisampleEXT, s_RealMultisample), &TwoSamplesAtMost),
              single(PassOn(__glewRenderbufferStorageEXT, s_RealStorage), &SingleSample),
              mipmaps(PassOn(__glewGenerateMipmapEXT, s_RealGenerateMipmap), &CountedMipmaps)
        {
            // Lets a request for eight samples through unclamped, whatever the driver's own limit
            // is; tests may lower it.
            GetGraphicsCaps().maxSamples = 8;
            Calls().clear();
        }
        ScopedEntryPoint<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC> multisample;
        ScopedEntryPoint<PFNGLRENDERBUFFERSTORAGEEXTPROC> single;
        ScopedEntryPoint<PFNGLGENERATEMIPMAPEXTPROC> mipmaps;
    };

    // Uses surfaces without a texture, because only renderbuffers take the multisampled path.
    TEST_FIXTURE(StorageFixture, MultisampledStorage_StepsDownToWhatTheDriverTakes_StaleErrorsDoNotCount)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        // 8 down to 3 are refused and 2 is taken, so the single-sample fallback must not appear in
        // the log.
        Color(8, 0, kTexDim2D, false, 8);
        CHECK((std::vector<std::string>{ "multisample 8", "multisample 7", "multisample 6", "multisample 5",
                                         "multisample 4", "multisample 3", "multisample 2" }) == Calls());

        Calls().clear();
        // Leaves an invalid-enum error pending. If it were not drained first, the accepted try at
        // 2 would look refused and a single-sample call would follow.
        glEnable(0x1234);
        Color(8, 0, kTexDim2D, false, 2);
        CHECK((std::vector<std::string>{ "multisample 2" }) == Calls());

        // More than the driver's limit is asked as the limit.
        Calls().clear();
        // The request for 4 is cut to 1, which skips the multisampled loop entirely.
        GetGraphicsCaps().maxSamples = 1;
        Color(8, 0, kTexDim2D, false, 4);
        CHECK((std::vector<std::string>{ "single" }) == Calls());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Follows a surface with both mipmap flags and one without the automatic flag through a series
    // of switches, counting the generate calls.
    TEST_FIXTURE(StorageFixture, AutomaticMipmaps_AreMadeOnceWhenRenderingSwitchesAway)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        RenderSurfaceHandle mipmapped = Color(8, kSurfaceFlagMipmaps | kSurfaceFlagAutoMipmaps);
        RenderSurfaceHandle plain = Color(8, kSurfaceFlagMipmaps);
        // Creating either surface already generated mipmaps once to allocate the levels; those
        // calls must not count.
        Calls().clear();
        Set(mipmapped, RenderSurfaceHandle());
        // Binding a surface makes no mipmaps; only leaving it does.
        CHECK(Calls().empty());
        Set(plain, RenderSurfaceHandle());
        CHECK_EQUAL(1u, Calls().size());
        // The first call repeats the active set and returns early. The second leaves plain, which
        // lacks the automatic flag, so the count stays at 1.
        Set(plain, RenderSurfaceHandle());
        Set(mipmapped, RenderSurfaceHandle());
        CHECK_EQUAL(1u, Calls().size());
        Set(plain, RenderSurfaceHandle());
        // The mipmapped surface was bound again and has now left a second time, so its levels are
        // made again.
        CHECK_EQUAL(2u, Calls().size());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // The surface must be gone from the active record after the call, with both the colour and the
    // depth of the back buffer in its place.
    TEST_FIXTURE(TargetFixture, DestroyingTheBoundTarget_SwitchesToTheBackBufferWithAnError)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        RenderSurfaceHandle color = Color();
        Set(color, RenderSurfaceHandle());
        // The test destroys this surface itself; left in the list, the fixture would destroy it a
        // second time.
        surfaces.pop_back();
        // Registered before the call that logs it, so that the error is expected when it arrives.
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "RenderTexture warning: Destroying active render texture. Switching to main context.");
        device->DestroyRenderSurface(color);
        CHECK(device->GetActiveRenderColorSurface(0) == device->GetBackBufferColorSurface());
        CHECK(device->GetActiveRenderDepthSurface() == device->GetBackBufferDepthSurface());
        CHECK_EQUAL(GLint(gDefaultFBOGL), GetInteger(GL_FRAMEBUFFER_BINDING_EXT));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Clears a multisampled surface to green, resolves it and reads one pixel of the result. The
    // two refusals follow, each with its own warning.
    TEST_FIXTURE(TargetFixture, ResolveColorSurface_BlitsTheSamples_RefusesOtherInputs)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        GetGraphicsCaps().maxSamples = 4;
        RenderSurfaceHandle samples = Color(8, 0, kTexDim2D, false, 4);
        RenderSurfaceHandle resolved = Color();
        RenderSurfaceHandle depth = Depth(kDepthFormat16, true);
        Set(samples, RenderSurfaceHandle());
        device->Clear(kGfxClearColor, ColorRGBAf(0, 1, 0, 1), 1.0F, 0);
        {
            ScopedIgnoreDriverAllocationsGL driverAllocations;
            device->ResolveColorSurface(samples, resolved);
        }
        // The resolved surface is made the target so that the screenshot reads from it.
        Set(resolved, RenderSurfaceHandle());
        // Filled with 7, a value the green pixel does not contain, so a read that writes nothing
        // cannot pass.
        std::vector<uint8_t> pixel(4, 7);
        device->CaptureScreenshot(4, 4, 1, 1, pixel.data());
        CHECK((std::vector<uint8_t>{ 0, 255, 0, 255 }) == pixel);

        ExpectLogMessageTriggeredByTest(LogType_Warning, "RenderTexture: Resolving non-color surfaces.");
        // A depth surface is not a colour surface and is refused before its storage is looked at.
        device->ResolveColorSurface(depth, resolved);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "RenderTexture: Resolving NULL buffers.");
        // Passes the colour test, but this surface has a texture and no renderbuffer to read from.
        device->ResolveColorSurface(resolved, resolved);
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // A render texture leaving the set is resolved before the set changes; a
    // resolve of any surface but the first bound one re-points the first
    // colour attachment, so the same set asked for again is bound again.
    TEST_FIXTURE(TargetFixture, ResolveOfAnotherSurface_MakesTheSameSetBindAgain)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        GetGraphicsCaps().maxSamples = 4;
        RenderSurfaceHandle first = Color(8, 0, kTexDim2D, false, 4);
        RenderSurfaceHandle second = Color(8, 0, kTexDim2D, false, 4);
        RenderSurfaceHandle resolved = Color();
        const GLint firstBuffer = GLint(static_cast<RenderSurfaceGL*>(first.object)->renderbuffer);
        struct Case
        {
            const char* what;
            RenderSurfaceHandle source;
            bool bindsAgain;
        } cases[] = {{"the first bound surface", first, false}, {"the second bound surface", second, true}};
        for (const Case& c : cases)
        {
            RenderSurfaceHandle colors[2] = {first, second};
            // Forced, so each case starts with first and second really attached, whatever the case
            // before it left behind.
            SetRenderTargetGL(*device, 2, colors, RenderSurfaceHandle(), 0, -1, device->GetRenderTargetFramebuffer(),
                              kRenderTargetForceSet);
            {
                ScopedIgnoreDriverAllocationsGL driverAllocations;
                device->ResolveColorSurface(c.source, resolved);
            }
            // The same set without the force flag: the result shows whether the resolve made the
            // record invalid.
            const bool bound = SetRenderTargetGL(*device, 2, colors, RenderSurfaceHandle(), 0, -1,
                                                 device->GetRenderTargetFramebuffer(), 0);
            CHECK_EQUAL(c.bindsAgain, bound);
            // In the second case the resolve had put second on this attachment, so finding first
            // here proves that the set was attached again.
            CHECK_EQUAL(firstBuffer, Attachment(GL_COLOR_ATTACHMENT0_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_EXT));
            // Fails on purpose with the description of the case, since the checks above do not say
            // which one went wrong.
            if (bound != c.bindsAgain)
                CHECK_EQUAL("", c.what);
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Blue in the destination and red in the source tell copied texels from untouched ones.
    TEST_FIXTURE(TargetFixture, GrabIntoRenderTexture_CopiesTheRegionToTheTextureOrigin)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        RenderSurfaceHandle source = Color(), grabbed = Color();
        Set(grabbed, RenderSurfaceHandle());
        device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 1, 1), 1.0F, 0);
        Set(source, RenderSurfaceHandle());
        device->Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0F, 0);
        // Source pixels (4, 4) to (5, 5) should land on texels (0, 0) to (1, 1) of the
        // destination.
        device->GrabIntoRenderTexture(grabbed, RenderSurfaceHandle(), 4, 4, 2, 2);
        Set(grabbed, RenderSurfaceHandle());
        std::vector<uint8_t> pixels(4 * 4, 7);
        // Reads the 2 x 2 block from (1, 1), which straddles the corner of the copied region: its
        // first pixel lies inside and its last outside.
        device->CaptureScreenshot(1, 1, 2, 2, pixels.data());
        // (1, 1) was copied, (2, 2) lies outside the 2 x 2 region.
        CHECK((std::vector<uint8_t>{ 255, 0, 0, 255 }) == std::vector<uint8_t>(pixels.begin(), pixels.begin() + 4));
        // Four bytes a pixel put (2, 2) at bytes 12 to 15, and it still has the blue of the
        // earlier clear.
        CHECK((std::vector<uint8_t>{ 0, 0, 255, 255 }) == std::vector<uint8_t>(pixels.begin() + 12, pixels.end()));
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Covers both depth formats, each as a texture and as a renderbuffer, against the same colour
    // surface.
    TEST_FIXTURE(TargetFixture, DepthSurfaces_TexturesAndRenderbuffersCompleteTheFramebuffer)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        const struct { DepthBufferFormat format; bool texture; uint32_t flags; } kCases[] = {
            { kDepthFormat16, true, kSurfaceFlagShadowMap }, { kDepthFormat24, true, 0 },
            { kDepthFormat16, false, 0 },                    { kDepthFormat24, false, 0 },
        };
        RenderSurfaceHandle color = Color();
        for (const auto& c : kCases)
        {
            RenderSurfaceHandle depth = Depth(c.format, c.texture, c.flags);
            CHECK(Set(color, depth));
            CHECK_EQUAL(GLenum(GL_FRAMEBUFFER_COMPLETE_EXT), glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT));
            // The object type shows which path attached the depth, which completeness alone would
            // not reveal.
            CHECK_EQUAL(GLint(c.texture ? GL_TEXTURE : GL_RENDERBUFFER_EXT),
                        Attachment(GL_DEPTH_ATTACHMENT_EXT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_EXT));
            if (c.texture && c.flags == kSurfaceFlagShadowMap)
            {
                GLint mode = 0;
                // The shadow map is still bound from its creation, because Set binds no texture
                // for these surfaces, so the query reads its compare mode.
                glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, &mode);
                CHECK_EQUAL(GL_COMPARE_R_TO_TEXTURE, mode);
            }
        }
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }

    // Switches between targets with sRGB writes requested throughout, and checks the GL enable
    // after each switch.
    TEST_FIXTURE(TargetFixture, SetRenderTargets_LinearTargetsSwitchSRGBWritesOff_WhenTheDriverNeedsIt)
    {
        NORVO_SKIP_TEST_UNLESS(driverMakesContexts, kNoCompatibilityContextGL);
        REQUIRE CHECK(device != nullptr);
        GetGraphicsCaps().supportsSRGBReadWrite = true;
        GetGraphicsCaps().sRGBWriteOffForBackBuffer = true;
        RenderSurfaceHandle linear = Color(), sRGB = Color(8, kSurfaceFlagSRGB);
        device->SetSRGBWrite(true);
        // The linear target comes up twice, after the back buffer and after the sRGB target, so
        // writes are seen going off, on and off again.
        const struct { RenderSurfaceHandle target; bool enabled; } kCases[] = {
            { device->GetBackBufferColorSurface(), true },
            { linear, false },
            { sRGB, true },
            { linear, false },
        };
        for (const auto& c : kCases)
        {
            GfxRenderTargetSetup setup;
            setup.color[0] = c.target;
            setup.colorCount = 1;
            device->SetRenderTargets(setup);
            CHECK_EQUAL(c.enabled, bool(glIsEnabled(GL_FRAMEBUFFER_SRGB)));
        }
        // The request made to the device is still on although GL has writes disabled for the last
        // target, so the next sRGB target can bring them back.
        CHECK(device->GetSRGBWrite());
        CHECK_EQUAL(GLenum(GL_NO_ERROR), DrainErrors());
    }
}
