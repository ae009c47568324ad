/*
 * Checks what binding a render texture asks of the device, from mip level and load and store
 * actions to resolves, viewport and projection flip, and what pixel grabs and discards pass on.
 * The tests drive RenderTexture against a recording device and read back the newest entry of its
 * lists, so an expectation often depends on the calls made before it in the same test. The last
 * test uses a device that marks discarded surfaces and runs one sequence directly, through a
 * client without a thread and through one with its render thread. The fixtures put the global
 * capabilities back, so a test may change them freely.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/RecordingScreenManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/RenderTextureTestFixture.h"
#include "Runtime/Graphics/ScriptingRenderBuffer.h"
#include "Runtime/GfxDevice/threaded/testing/RenderThreadInFront.h"
#include "Runtime/Testing/NativeTestReporter.h"

namespace
{
    // A derived destructor runs before those of its bases, so the back buffer is bound again while
    // the textures and the device still exist.
    struct ActiveFixture : RenderTextureFixture
    {
        // Textures still bound would complain as they are destroyed.
        ~ActiveFixture() { RenderTexture::SetActive(nullptr); }
        // The device's constructor binds its back buffer through the base class, which adds
        // nothing to setups. Call this only after a binding has been recorded, since back() of an
        // empty vector is undefined. The reference may dangle once another binding makes the
        // vector grow.
        const GfxRenderTargetSetup& LastSetup() const { return device.setups.back(); }
    };

    // Marks a discarded surface as the GLES device does (its contents may be
    // dropped when it is left), and keeps, at each binding, what the colour
    // surface's own actions were on the thread that runs the device.
    class DiscardMarkingDevice : public RenderTextureTestDevice
    {
    public:
        void DiscardContents(RenderSurfaceHandle& surface) override
        {
            // The handle goes in by non-const reference, so its validity is tested after this call
            // and not before.
            RenderTextureTestDevice::DiscardContents(surface);
            if (surface.IsValid())
                surface.object->storeAction = 1;
        }
        void SetRenderTargets(const GfxRenderTargetSetup& setup) override
        {
            // The actions are read before the base call, so what is kept is the surface as the
            // binding finds it, whatever the base then does with it.
            const RenderSurfaceBase* color = setup.color[0].object;
            // A binding without a colour surface still adds an entry, with default actions, so
            // that the indices here stay in step with those of setups.
            seenAtBinding.push_back(color != nullptr ? RenderSurfaceActions{color->loadAction, color->storeAction}
                                                     : RenderSurfaceActions());
            RenderTextureTestDevice::SetRenderTargets(setup);
        }
        // With a render thread this is filled on that thread, so the test clears and reads it only
        // when the client has finished its work.
        std::vector<RenderSurfaceActions> seenAtBinding;
    };

    // Does the work of RenderTextureDeviceScope for the marking device. The scope member is
    // declared after the device and is therefore destroyed first, so the device is no longer
    // installed when it goes.
    struct MarkingDeviceScope
    {
        MarkingDeviceScope() : savedCaps(GetGraphicsCaps()) { AllowEveryRenderTexture(GetGraphicsCaps()); }
        ~MarkingDeviceScope() { GetGraphicsCaps() = savedCaps; }
        GraphicsCaps savedCaps;
        DiscardMarkingDevice device;
        ScopedGfxDeviceForTests scope{&device, &device};
    };
    // The textures go while the device is still installed.
    struct MarkingFixture : MarkingDeviceScope, TestFixtureBase
    {
    };

    // RenderingCamera takes no context, so the rectangle it reports reaches it through this
    // variable. Set it before the back buffer is bound.
    Rectf gCameraRect;
    bool RenderingCamera(Rectf& rect)
    {
        rect = gCameraRect;
        return true;
    }
}

SUITE(RenderTextureActiveTests)
{
    TEST_FIXTURE(ActiveFixture, SetActive_MipLevelsAreClampedToTheTexture)
    {
        RenderTexture* mipped = NewRenderTexture(16, 16);
        mipped->SetMipMap(true);
        RenderTexture* plain = NewRenderTexture(16, 16);
        struct Case
        {
            RenderTexture* texture;
            int requested;
            int bound;
        };
        // A 16 x 16 texture has the levels 16, 8, 4, 2 and 1, numbered 0 to 4, so a request for 5
        // is cut to 4 and -1 is raised to 0. Without mips, and for the back buffer, only level 0
        // exists.
        const Case cases[] = {{mipped, 5, 4}, {mipped, 2, 2}, {mipped, -1, 0}, {plain, 3, 0}, {nullptr, 3, 0}};
        for (const Case& test : cases)
        {
            CHECK(RenderTexture::SetActive(test.texture, test.requested));
            CHECK_EQUAL(test.bound, LastSetup().mipLevel);
            // No face was asked for, and -1 is how the set-up says so.
            CHECK_EQUAL(-1, LastSetup().cubemapFace);
        }
        // The viewport follows the level.
        CHECK(RenderTexture::SetActive(mipped, 2));
        // Level 2 of 16 x 16 is 16 >> 2 = 4 texels on a side.
        CHECK(device.viewports.back() == RectInt(0, 0, 4, 4));
    }

    TEST_FIXTURE(ActiveFixture, SetActive_CarriesPendingActionsOnce_OptionsOverrideThem)
    {
        RenderTexture* texture = NewRenderTexture(32, 32);
        CHECK(texture->Create());
        // The pending actions are written straight onto the surfaces, and the next binding has to
        // pick them up from there.
        texture->GetColorSurfaceHandle().object->loadAction = 1;
        texture->GetColorSurfaceHandle().object->storeAction = 1;
        texture->GetDepthSurfaceHandle().object->loadAction = 1;
        CHECK(RenderTexture::SetActive(texture));
        CHECK_EQUAL(1, LastSetup().colorLoadAction[0]);
        CHECK_EQUAL(1, LastSetup().colorStoreAction[0]);
        CHECK_EQUAL(1, LastSetup().depthLoadAction);
        CHECK_EQUAL(0u, LastSetup().flags);
        // The first binding moved the actions into its set-up and cleared them on the surfaces, so
        // a second one finds nothing pending.
        CHECK(RenderTexture::SetActive(texture));
        CHECK_EQUAL(0, LastSetup().colorLoadAction[0]);
        CHECK_EQUAL(0, LastSetup().depthLoadAction);

        struct Case
        {
            unsigned options;
            uint8_t colorLoad;
            uint8_t depthLoad;
            uint32_t flags;
        };
        // Option bits and flag bits differ: option 4 gives flag 1, 8 gives flag 2, 2 gives flag 8,
        // and 16 stays 16. The last row asks for 4, 8 and 1 together and gets 1 | 2 = 3, because
        // option 1 concerns the viewport and sets no flag. Options 4 and 8 also turn the load
        // action of colour and of depth to 2.
        const Case cases[] = {{4, 2, 0, 1}, {8, 0, 2, 2}, {2, 0, 0, 8}, {16, 0, 0, 16}, {4 | 8 | 1, 2, 2, 3}};
        for (const Case& test : cases)
        {
            // With nothing pending, a colour load of 2 can come only from the options of the row.
            texture->GetColorSurfaceHandle().object->loadAction = 0;
            CHECK(RenderTexture::SetActive(texture, 0, -1, test.options));
            CHECK_EQUAL(test.colorLoad, LastSetup().colorLoadAction[0]);
            CHECK_EQUAL(test.depthLoad, LastSetup().depthLoadAction);
            CHECK_EQUAL(test.flags, LastSetup().flags);
        }
    }

    TEST_FIXTURE(ActiveFixture, SetActive_ResolvesAMultisampledTextureThatStopsBeingTheTarget)
    {
        RenderTexture* multisampled = NewRenderTexture(32, 32);
        multisampled->SetAntiAliasing(4);
        CHECK(RenderTexture::SetActive(multisampled));
        // Nothing multisampled was left by this first binding, so there is nothing to resolve yet.
        CHECK(device.resolves.empty());
        // Bound again: resolved only when its depth need not be kept.
        CHECK(RenderTexture::SetActive(multisampled));
        CHECK(device.resolves.empty());
        CHECK(RenderTexture::SetActive(multisampled, 0, -1, RenderTexture::kDontRestoreDepth));
        CHECK_EQUAL(1u, device.resolves.size());
        // Leaving for the back buffer resolves the texture whatever the options, which brings the
        // count to 2.
        CHECK(RenderTexture::SetActive(nullptr));
        CHECK_EQUAL(2u, device.resolves.size());
        // The recording device keeps the source of a resolve, so this compares with the
        // multisampled surface and not with the resolved one.
        CHECK(!device.resolves.empty() && device.resolves.back() == multisampled->GetColorSurfaceHandle());

        // With automatic resolve there is no resolved surface and nothing to do.
        GetGraphicsCaps().supportsMultiSampleAutoResolve = true;
        // The capability has to be on before this texture gets its surfaces, because Create
        // decides by it whether to make a resolved surface.
        RenderTexture* automatic = NewRenderTexture(32, 32);
        automatic->SetAntiAliasing(4);
        CHECK(RenderTexture::SetActive(automatic));
        CHECK(RenderTexture::SetActive(nullptr));
        CHECK_EQUAL(2u, device.resolves.size());
    }

    TEST_FIXTURE(ActiveFixture, SetActive_AVolumeTextureIsRefusedAndLoggedOnce)
    {
        RenderTexture* volume = NewRenderTexture(16, 16);
        volume->SetDimension(kTexDim3D);
        volume->SetVolumeDepth(4);
        const size_t before = device.setups.size();
        // One message is announced for two calls: both are refused, but the second one says
        // nothing.
        ExpectLogMessageTriggeredByTest(LogType_Error, "3D RenderTexture cannot be set as active render target");
        CHECK(!RenderTexture::SetActive(volume));
        CHECK(!RenderTexture::SetActive(volume));
        // The refusal comes before the device is touched, so no set-up was recorded.
        CHECK_EQUAL(before, device.setups.size());
    }

    TEST_FIXTURE(ActiveFixture, SetActive_SeveralSurfaces_CutToEightSlots_GetActiveByIndex)
    {
        RenderTexture* textures[10];
        RenderSurfaceHandle colors[10];
        // The handles are copied after Create, since that is what makes the surfaces they refer
        // to.
        for (int i = 0; i < 10; ++i)
        {
            textures[i] = NewRenderTexture(16, 16);
            CHECK(textures[i]->Create());
            colors[i] = textures[i]->GetColorSurfaceHandle();
        }
        CHECK(RenderTexture::SetActive(10, colors, textures[0]->GetDepthSurfaceHandle(), textures));
        // Ten surfaces are offered and the first eight are bound, so index 7 is the last with an
        // owner. Indices 8 and -1 lie outside the slots and answer null instead of reading past
        // them.
        CHECK_EQUAL(8, LastSetup().colorCount);
        CHECK(RenderTexture::GetActive(7) == textures[7]);
        CHECK(RenderTexture::GetActive(8) == nullptr);
        CHECK(RenderTexture::GetActive(-1) == nullptr);

        // A null entry is the back buffer's colour surface.
        RenderSurfaceHandle mixed[2] = {colors[0], RenderSurfaceHandle()};
        CHECK(RenderTexture::SetActive(2, mixed, RenderSurfaceHandle(), textures));
        CHECK(LastSetup().color[1] == device.GetBackBufferColorSurface());
        CHECK(LastSetup().depth == device.GetBackBufferDepthSurface());

        // Only a depth surface bound: its owner answers.
        GfxRenderTargetSetup depthOnly;
        // Slot 0 is counted but has no colour surface, so the only surface here with an owner is
        // the depth of textures[3]. Passing textures + 3 makes that texture the first entry of the
        // owners.
        depthOnly.colorCount = 1;
        depthOnly.depth = textures[3]->GetDepthSurfaceHandle();
        CHECK(RenderTexture::SetActive(depthOnly, textures + 3));
        CHECK(RenderTexture::GetActive(0) == textures[3]);
    }

    TEST_FIXTURE(ActiveFixture, SetActive_ViewportAndProjectionFlip)
    {
        RecordingScreenManager screen;
        // The recording device's back buffer is 800 x 600, so a viewport of 1024 x 768 can come
        // only from the screen.
        screen.width = 1024;
        screen.height = 768;
        RenderTexture* texture = NewRenderTexture(64, 32);

        CHECK(RenderTexture::SetActive(texture));
        CHECK(device.viewports.back() == RectInt(0, 0, 64, 32));
        CHECK(device.inverts.back());

        // The back buffer: the screen, or the rendering camera's rectangle.
        device.GetBackBufferColorSurface().object->flags = 0;
        CHECK(RenderTexture::SetActive(nullptr));
        CHECK(device.viewports.back() == RectInt(0, 0, 1024, 768));
        CHECK(!device.inverts.back());
        gCameraRect = Rectf(10.4f, 20.6f, 100.2f, 50.0f);
        RenderTextureCameraServices cameras;
        cameras.getRenderingCameraRect = &RenderingCamera;
        ScopedHook scopedCameras(gRenderTextureCameraHooks, cameras);
        device.GetBackBufferColorSurface().object->flags = 2048;
        CHECK(RenderTexture::SetActive(nullptr));
        // The edges are rounded, not the size: 10.4 becomes 10 and 20.6 becomes 21, while the far
        // edges 110.6 and 70.6 become 111 and 71. That leaves 101 x 50, where rounding the width
        // alone would give 100.
        CHECK(device.viewports.back() == RectInt(10, 21, 101, 50));
        CHECK(device.inverts.back());

        // Option 1 keeps the viewport; OpenGL texture coordinates never flip.
        const size_t viewports = device.viewports.size();
        GetGraphicsCaps().usesOpenGLTextureCoords = true;
        CHECK(RenderTexture::SetActive(texture, 0, -1, RenderTexture::kKeepViewport));
        // The count is compared and not the last rectangle, since an unwanted viewport could
        // happen to equal the one before it.
        CHECK_EQUAL(viewports, device.viewports.size());
        CHECK(!device.inverts.back());
    }

    TEST_FIXTURE(ActiveFixture, GrabPixels_ClipsToTheTexture)
    {
        RenderTexture* texture = NewRenderTexture(64, 64);
        struct Case
        {
            int x, y, width, height;
            int grabbedX, grabbedY, grabbedWidth, grabbedHeight;
        };
        // The far edge is clipped as well as the near one. From -10 a width of 100 ends at 90,
        // which is cut to 0 to 64; from -3 a height of 10 ends at 7, so seven rows remain.
        const Case cases[] = {
            {-10, 0, 100, 20, 0, 0, 64, 20},
            {5, -3, 10, 10, 5, 0, 10, 7},
            {0, 0, 200, 200, 0, 0, 64, 64},
        };
        for (const Case& test : cases)
        {
            texture->GrabPixels(test.x, test.y, test.width, test.height);
            CHECK(!device.grabs.empty());
            // A failed CHECK does not end the test, and back() of an empty vector is undefined.
            if (device.grabs.empty())
                return;
            const RenderTextureTestDevice::Grab& grab = device.grabs.back();
            CHECK(grab.color == texture->GetColorSurfaceHandle());
            CHECK_EQUAL(test.grabbedX, grab.x);
            CHECK_EQUAL(test.grabbedY, grab.y);
            CHECK_EQUAL(test.grabbedWidth, grab.width);
            CHECK_EQUAL(test.grabbedHeight, grab.height);
        }
        // Wholly outside: nothing to grab.
        const size_t grabs = device.grabs.size();
        // The rectangle ends at -200 + 100 = -100, left of the texture, so clipping leaves no
        // width and the device is not called.
        texture->GrabPixels(-200, 0, 100, 10);
        CHECK_EQUAL(grabs, device.grabs.size());

        // A multisampled texture grabs into its resolved surface.
        RenderTexture* multisampled = NewRenderTexture(64, 64);
        multisampled->SetAntiAliasing(2);
        multisampled->GrabPixels(0, 0, 8, 8);
        CHECK(device.grabs.back().color == multisampled->GetResolvedColorSurfaceHandle());
    }

    TEST_FIXTURE(ActiveFixture, DiscardAndStencil_NullMeansTheBackBuffer)
    {
        RenderTexture* multisampled = NewRenderTexture(16, 16);
        multisampled->SetAntiAliasing(2);
        // Before Create there are no surfaces, so the discard reaches no device call.
        multisampled->DiscardContents();
        CHECK(device.discards.empty());
        CHECK(multisampled->Create());
        multisampled->DiscardContents();
        // The three are the multisampled colour, its resolved colour and the depth surface.
        CHECK_EQUAL(3u, device.discards.size());
        // The first argument stands for colour and the second for depth, so this discards depth
        // alone.
        multisampled->DiscardContents(false, true);
        CHECK(device.discards.back() == multisampled->GetDepthSurfaceHandle());
        device.discards.clear();
        RenderTextureDiscardContents(nullptr, true, true);
        CHECK_EQUAL(2u, device.discards.size());
        CHECK(!device.discards.empty() && device.discards[0] == device.GetBackBufferColorSurface());

        RenderTexture* sixteenBit = NewRenderTexture(16, 16, kRTFormatARGB32, kDepthFormat16);
        // A 16-bit depth buffer has no stencil bits, while the 24-bit format of the other texture
        // comes with stencil.
        CHECK(!RenderTextureSupportsStencil(sixteenBit));
        CHECK(RenderTextureSupportsStencil(multisampled));
        CHECK(RenderTextureSupportsStencil(nullptr));
        // The capability outranks the format: without it a 24-bit texture has no stencil either.
        GetGraphicsCaps().supportsStencil = false;
        CHECK(!RenderTextureSupportsStencil(multisampled));
    }

    // A discard and a script's action reach the surface in the order they
    // were given, whichever thread runs the device: the binding after them
    // takes them, once, as on the device alone.
    TEST_FIXTURE(MarkingFixture, SurfaceActions_GivenOnTheGameThread_TheNextBindingTakesThemOnce_WithAndWithoutTheRenderThread)
    {
        enum Mode { kDirect, kClientWithoutThread, kRenderThread };
        for (const Mode mode : {kDirect, kClientWithoutThread, kRenderThread})
        {
            // The texture is set up by hand because MarkingFixture does not have the
            // NewRenderTexture helper.
            RenderTexture* texture = NewTestObject<RenderTexture>(true);
            texture->SetWidth(16);
            texture->SetHeight(16);
            texture->AwakeFromLoad(kAwakeDefault);
            {
                std::unique_ptr<RenderThreadInFront> client;
                if (mode != kDirect)
                {
                    client.reset(new RenderThreadInFront(device, mode == kRenderThread));
                    REQUIRE CHECK(client->Get() != nullptr && client->Get()->IsThreaded() == (mode == kRenderThread));
                    // The client's own start-up work has to be over before the lists are cleared,
                    // or the render thread could still add to them.
                    client->Get()->FinishRendering();
                }
                device.seenAtBinding.clear();
                device.setups.clear();
                CHECK(RenderTexture::SetActive(texture));
                // Discarded while bound, then bound again as an effect does
                // before drawing into it: the binding takes the mark, so
                // leaving the target later drops nothing just drawn.
                texture->DiscardContents();
                CHECK(RenderTexture::SetActive(texture));
                // A script asks the next binding not to load the contents.
                const ScriptingRenderBuffer buffer{texture->GetInstanceID(), texture->GetColorSurfaceHandle().object};
                SetScriptRenderBufferActions(&buffer, RenderSurfaceActions{2, 0});
                // The action can be read back while it is pending, and reads 0 as soon as a
                // binding has taken it.
                CHECK_EQUAL(2, int(ScriptRenderBufferActions(&buffer).load));
                CHECK(RenderTexture::SetActive(texture));
                CHECK_EQUAL(0, int(ScriptRenderBufferActions(&buffer).load));
                CHECK(RenderTexture::SetActive(texture));
                RenderTexture::SetActive(nullptr);
                if (client != nullptr)
                    client->Get()->FinishRendering();
            }
            // Four bindings of the texture and one of the back buffer. REQUIRE ends the test on a
            // wrong count, since the checks below index both lists.
            REQUIRE CHECK_EQUAL(5u, device.seenAtBinding.size());
            REQUIRE CHECK_EQUAL(5u, device.setups.size());
            // The device meets its surface with nothing pending at each binding.
            for (size_t i = 0; i < 4; ++i)
            {
                // The discard left a store action of 1 on the surface. A 0 at index 1 shows that
                // the second binding moved it into the set-up before the device was called. The
                // fifth entry is the back buffer and is not looked at.
                CHECK_EQUAL(0, int(device.seenAtBinding[i].load));
                CHECK_EQUAL(0, int(device.seenAtBinding[i].store));
            }
            // The script's action travels in the one set-up that took it.
            CHECK_EQUAL(0, int(device.setups[1].colorLoadAction[0]));
            // Index 2 is the first binding after the script's request. The one before it and the
            // one after it load as usual.
            CHECK_EQUAL(2, int(device.setups[2].colorLoadAction[0]));
            CHECK_EQUAL(0, int(device.setups[3].colorLoadAction[0]));
            CHECK_EQUAL(0, int(texture->GetColorSurfaceHandle().object->loadAction));
            CHECK_EQUAL(0, int(texture->GetColorSurfaceHandle().object->storeAction));
        }
    }
}
