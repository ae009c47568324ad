/*
 * Exercises the creation, update and destruction of render surfaces against a recording driver,
 * then reads back the GL calls it logged and the fields left in the surface. A typical test fills
 * a surface by hand, hands it to a gles:: function and compares both sides. The log accumulates,
 * so a step that counts calls clears it first wherever earlier calls would mix in. Capabilities
 * are set before creation because the kind of storage, the sample count and the compare mode
 * depend on them.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FakeApiFixtureGLES.h"
#include "Runtime/GfxDevice/opengles/testing/FramebufferTestDeviceGLES.h"
#include "Runtime/VR/VRDeviceInterface.h"

// Render surfaces on the recording driver: what storage each kind gets.
SUITE(RenderSurfaceGLES)
{
    struct SurfaceFixture : FakeApiFixtureGLES
    {
        SurfaceFixture() : device(api), scopedDevice(&device, &device)
        {
            Init();
            // The ceiling that the oversized sample counts in the tests, 16 and 9, are clamped to.
            Caps().gles.maxAASamples = 4;
        }

        // Sums the texture storage entry points, immutable, mutable and multisampled, so a test
        // can ask whether a texture got storage without depending on which call was chosen.
        // Renderbuffer storage is not included.
        int StorageCalls() const
        {
            return driver.Count("glTexStorage2D") + driver.Count("glTexImage2D") + driver.Count("glTexStorage2DMultisample");
        }

        // Members are built in declaration order: scopedDevice takes the address of device, so it
        // has to stay below it. Destruction runs in reverse, which ends the scoped device before
        // the device itself goes.
        ScopedTextureIdMapGLES idMap;
        FramebufferTestDeviceGLES device;
        ScopedGfxDeviceForTests scopedDevice;
    };

    TEST_FIXTURE(SurfaceFixture, Create_TextureOrRenderbufferStorageWithSamplesClampedToTheDevice)
    {
        // A nonzero texture ID, here 5, selects the texture path, and the renderbuffer name must
        // still be 0 afterwards.
        RenderSurfaceGLES textured = MakeSurfaceGLES(true, 5, 0, gl::kTexFormatNone, 32, 8);
        gles::CreateColorRenderSurface(&api, &textured, gl::kTexFormatRGBA8);
        const TextureEntryGLES* entry = gles::QueryTextureEntry(TextureID(5));
        // REQUIRE ends the test on failure, so the null entry is not dereferenced on the next
        // line.
        REQUIRE CHECK(entry != nullptr);
        CHECK(entry->name != 0);
        CHECK_EQUAL(1, StorageCalls());
        CHECK_EQUAL(0, driver.Count("glRenderbufferStorage") + driver.Count("glRenderbufferStorageMultisample"));
        CHECK_EQUAL(0u, textured.renderbuffer);

        driver.ClearCalls();
        RenderSurfaceGLES buffered = MakeSurfaceGLES(true, 0, 0, gl::kTexFormatNone, 32, 8);
        // Asks for 16 samples on a device limited to 4. The clamped count must show up both in the
        // surface and in the GL call, since later code reads the surface to learn what was
        // allocated.
        buffered.samples = 16;
        gles::CreateColorRenderSurface(&api, &buffered, gl::kTexFormatRGBA8);
        CHECK_EQUAL(4, buffered.samples);
        CHECK(buffered.renderbuffer != 0);
        const std::vector<FakeCallGLES> storage = driver.Calls("glRenderbufferStorageMultisample");
        REQUIRE CHECK_EQUAL(1u, storage.size());
        // Arguments follow the GL signature: target, samples, internal format, width, height.
        // Index 1 is therefore the sample count and index 3 the width.
        CHECK_EQUAL(int64_t(4), storage[0].args[1]);
        CHECK_EQUAL(int64_t(32), storage[0].args[3]);
        CHECK_EQUAL(0, StorageCalls());

        // A dummy has no storage at all.
        driver.ClearCalls();
        // With neither a texture ID nor a renderbuffer this would take the renderbuffer path; the
        // flag alone has to stop it, so even name generation is counted.
        RenderSurfaceGLES dummy = MakeSurfaceGLES(true, 0, 0, gl::kTexFormatNone);
        dummy.flags = kSurfaceFlagDummy;
        gles::CreateColorRenderSurface(&api, &dummy, gl::kTexFormatRGBA8);
        CHECK_EQUAL(0, StorageCalls() + driver.Count("glGenRenderbuffers"));
    }

    TEST_FIXTURE(SurfaceFixture, Create_DepthStencilRenderbufferGetsAStencilPartnerOnlyWithoutPackedDepthStencil)
    {
        // Stays on for both passes, so the packed capability is the only thing that changes
        // between them.
        Caps().supportsStencilInDepthTexture = true;
        for (const bool packed : { false, true })
        {
            Caps().gles.hasPackedDepthStencil = packed;
            driver.ClearCalls();
            RenderSurfaceGLES depth = MakeSurfaceGLES(false, 0, 0, gl::kTexFormatNone, 24, 12);
            // Two samples send both buffers through the multisample call, so one log holds the
            // depth and the stencil allocation.
            depth.samples = 2;
            gles::CreateDepthRenderSurface(&api, &depth, gl::kTexFormatDepth24Stencil8);
            const std::vector<FakeCallGLES> storage = driver.Calls("glRenderbufferStorageMultisample");
            CHECK(depth.renderbuffer != 0);
            if (packed)
            {
                // The packed format fits in one renderbuffer, so there is one allocation and no
                // partner.
                CHECK_EQUAL(0u, depth.stencilRenderbuffer);
                CHECK_EQUAL(1u, storage.size());
                continue;
            }
            CHECK(depth.stencilRenderbuffer != 0 && depth.stencilRenderbuffer != depth.renderbuffer);
            REQUIRE CHECK_EQUAL(2u, storage.size());
            // The depth buffer is allocated first, which makes entry 1 the stencil buffer. It must
            // repeat the depth buffer's 2 samples and 24 by 12 size, because GL requires the
            // attachments of a framebuffer to agree on their sample count.
            CHECK_EQUAL(int64_t(GL_STENCIL_INDEX8), storage[1].args[2]);
            CHECK_EQUAL(int64_t(2), storage[1].args[1]);
            CHECK_EQUAL(int64_t(24), storage[1].args[3]);
            CHECK_EQUAL(int64_t(12), storage[1].args[4]);
        }
    }

    TEST_FIXTURE(SurfaceFixture, Create_ShadowCompareNeedsMultisampleTexturesWhenMultisampled)
    {
        struct Case
        {
            int samples;
            bool multisampleTextures;
            bool compares;
        };
        // One sample compares without the capability, four samples without it do not, and four
        // samples with it do. The second row is the one that must leave the compare mode unset.
        const Case cases[] = { { 1, false, true }, { 4, false, false }, { 4, true, true } };
        // A new ID for each case keeps the texture record of one case from being found by the
        // next.
        uint32_t id = 10;
        for (const Case& c : cases)
        {
            Caps().gles.hasMultisampleTextures = c.multisampleTextures;
            driver.ClearCalls();
            RenderSurfaceGLES depth = MakeSurfaceGLES(false, id++, 0, gl::kTexFormatNone);
            depth.samples = c.samples;
            depth.flags = kSurfaceFlagShadowCompare;
            gles::CreateDepthRenderSurface(&api, &depth, gl::kTexFormatDepth16);
            int compareModes = 0;
            // Picks the one parameter of interest out of the sampler settings made at creation:
            // index 1 is the parameter name and index 2 its value.
            for (const FakeCallGLES& call : driver.Calls("glTexParameteri"))
                if (call.args[1] == GL_TEXTURE_COMPARE_MODE && call.args[2] == GL_COMPARE_REF_TO_TEXTURE)
                    ++compareModes;
            CHECK_EQUAL(c.compares ? 1 : 0, compareModes);
        }
    }

    TEST_FIXTURE(SurfaceFixture, Update_DummyFlagMakesADummyElseTheDescriptionIsTaken)
    {
        RenderSurfaceDesc desc;
        desc.width = 64;
        desc.height = 48;
        // Above the limit of 4, so the real surface further down must report 4.
        desc.samples = 9;
        desc.backBuffer = true;
        // The null surface makes the function allocate the record, which the second half of the
        // test then reuses.
        RenderSurfaceGLES* dummy = gles::CreateUpdateRenderSurface(&api, nullptr, kRenderSurfaceColor, kTexDim2D,
                                                                   TextureID(3), 0, gl::kTexFormatRGBA8,
                                                                   kSurfaceFlagDummy, desc);
        CHECK(gles::IsDummySurface(dummy));
        CHECK_EQUAL(64, dummy->width);
        // The dummy drops the texture ID it was given, and no record for ID 3 may appear in the
        // map. Size and back buffer flag are still taken from the description.
        CHECK_EQUAL(0u, dummy->textureID.m_ID);
        CHECK(dummy->backBuffer && dummy->colorSurface);
        CHECK(gles::QueryTextureEntry(TextureID(3)) == nullptr);

        // Passes the dummy back in with flags 0. The same record must be refilled in place, losing
        // the dummy flag, turning from color to depth and gaining a GL texture for ID 3.
        RenderSurfaceGLES* real = gles::CreateUpdateRenderSurface(&api, dummy, kRenderSurfaceDepth, kTexDim2D,
                                                                  TextureID(3), 0, gl::kTexFormatDepth16, 0, desc);
        CHECK(real == dummy);
        CHECK(!gles::IsDummySurface(real));
        CHECK_EQUAL(4, real->samples);
        CHECK(!real->colorSurface);
        CHECK(gles::GetTextureName(TextureID(3)) != 0);
        // The record was allocated through the device, so it goes back there instead of being
        // deleted.
        device.DeallocRenderSurface(real);
    }

    TEST_FIXTURE(SurfaceFixture, Destroy_DeletesTheTextureThroughTheDeviceAndBothRenderbuffers)
    {
        RenderSurfaceGLES textured = MakeSurfaceGLES(true, 8, 0, gl::kTexFormatNone);
        gles::CreateColorRenderSurface(&api, &textured, gl::kTexFormatRGBA8);
        gles::DestroyRenderSurface(&api, &textured);
        // The deletion is looked for at the device, not in the GL log, because the texture is
        // known there by its ID.
        REQUIRE CHECK_EQUAL(1u, device.deletedTextures.size());
        CHECK_EQUAL(8u, device.deletedTextures[0]);

        // Names 11 and 12 are set by hand and no creation call runs, so the two deletions counted
        // below can only come from these fields.
        RenderSurfaceGLES depth = MakeSurfaceGLES(false, 0, 11, gl::kTexFormatDepth24Stencil8);
        depth.stencilRenderbuffer = 12;
        driver.ClearCalls();
        gles::DestroyRenderSurface(&api, &depth);
        CHECK_EQUAL(2, driver.Count("glDeleteRenderbuffers"));
        // Both names must be reset to 0, so the surface no longer refers to deleted buffers.
        CHECK_EQUAL(0u, depth.renderbuffer + depth.stencilRenderbuffer);
    }

    TEST_FIXTURE(SurfaceFixture, TextureIDFromSurface_SurfaceIDElseANewIDNamingTheGLTexture)
    {
        RenderSurfaceGLES withID = MakeSurfaceGLES(true, 21, 0, gl::kTexFormatRGBA8);
        // The surface's own ID wins, and no GL name is needed.
        CHECK_EQUAL(21u, gles::TextureIDFromSurface(&withID, 0).m_ID);

        // Without a surface, the GL name gets an ID of its own, and the map must lead from that ID
        // back to 333.
        const TextureID fresh = gles::TextureIDFromSurface(nullptr, 333);
        CHECK(fresh.m_ID != 0);
        CHECK_EQUAL(333u, gles::GetTextureName(fresh));
        // A surface whose ID is 0 behaves like no surface: name 334 gets another new ID.
        RenderSurfaceGLES withoutID = MakeSurfaceGLES(true, 0, 0, gl::kTexFormatRGBA8);
        const TextureID other = gles::TextureIDFromSurface(&withoutID, 334);
        CHECK(other.m_ID != 0 && other != fresh);

        CHECK_EQUAL(0u, gles::TextureIDFromSurface(nullptr, 0).m_ID);
    }

    TEST_FIXTURE(SurfaceFixture, VREyeSurface_StorageFromTheVRDeviceWhenItAccepts)
    {
        struct EyeDevice : IVRDevice
        {
            void RequestRecreateEyeTextures() override {}
            bool CreateEyeTexture(unsigned glTexture, RenderSurfaceBase*, void*, void*) override
            {
                offered = glTexture;
                return accepts;
            }
            void ReleaseEyeTexture(void*, RenderSurfaceBase*) override { ++released; }
            bool accepts = true;
            unsigned offered = 0;
            int released = 0;
        };
        EyeDevice vr;
        // The VR device is global while vr lives on the stack, so the previous one is kept and put
        // back before the test returns.
        IVRDevice* previous = GetIVRDevice();
        SetIVRDevice(&vr);
        for (const bool accepts : { true, false })
        {
            vr.accepts = accepts;
            driver.ClearCalls();
            // Each pass has its own ID, 30 or 31, so the second starts without a texture record.
            RenderSurfaceGLES eye = MakeSurfaceGLES(true, accepts ? 30 : 31, 0, gl::kTexFormatNone);
            eye.flags = kSurfaceFlagVREye;
            gles::CreateColorRenderSurface(&api, &eye, gl::kTexFormatRGBA8);
            // The GL name must exist before the device is asked, and it is offered whether or not
            // the device then accepts.
            CHECK_EQUAL(gles::GetTextureName(eye.textureID), vr.offered);
            // An accepting device supplies the storage itself; after a refusal the surface falls
            // back to one ordinary allocation.
            CHECK_EQUAL(accepts ? 0 : 1, StorageCalls());
            // The sampler is set either way.
            CHECK(driver.Count("glTexParameteri") > 0);
            // Must run while vr is still installed, or the release would not reach its counter.
            gles::DestroyRenderSurface(&api, &eye);
        }
        // One release per pass, the refused texture included.
        CHECK_EQUAL(2, vr.released);
        SetIVRDevice(previous);
    }
}
