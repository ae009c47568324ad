/*
 * Exercises the global device pointers and the behaviour shared by the devices. The current device
 * and the real device are set separately: without a real one the current device takes its place,
 * and ownership by a thread matters only once a real one is set. ScopedGfxDeviceForTests installs
 * the current device for a test, and counting hooks show what DestroyGfxDevice cleans up. The
 * remaining tests call a local device directly and check matrices, culling state, presentation and
 * render surfaces.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <thread>

namespace
{
    // Asks the ownership question from a fresh thread. The join has to come before the return,
    // because the thread writes to a local through a reference; it also makes that write visible
    // here.
    bool OwnerOnAnotherThread()
    {
        bool owner = false;
        std::thread other([&] { owner = IsRealGfxDeviceThreadOwner(); });
        other.join();
        return owner;
    }

    // The hooks are plain function pointers without a context argument, so the counts have to live
    // in globals.
    int gTextureMapCleanups = 0;
    int gRenderTextureMapCleanups = 0;
    void CountTextureMapCleanup() { ++gTextureMapCleanups; }
    void CountRenderTextureMapCleanup() { ++gRenderTextureMapCleanups; }

    struct DestroyHooksFixture
    {
        static GfxDeviceDestroyHooks Counting()
        {
            // Runs in the initialiser of the fixture's member, so each test starts from 0 before
            // its hooks go in.
            gTextureMapCleanups = gRenderTextureMapCleanups = 0;
            return {&CountTextureMapCleanup, &CountRenderTextureMapCleanup};
        }
        ScopedHook<GfxDeviceDestroyHooks> counting{gGfxDeviceDestroyHooks, Counting()};
    };

    // Reports its destruction through a flag of the caller, as the object cannot be asked once it
    // is deleted. The flag must outlive the device.
    class NotingDevice : public GfxDeviceNull
    {
    public:
        explicit NotingDevice(bool* destroyed) : m_Destroyed(destroyed) {}
        ~NotingDevice() override { *m_Destroyed = true; }

    private:
        bool* m_Destroyed;
    };
}

SUITE(GfxDeviceTests)
{
    TEST(WithoutRealDevice_RealIsCurrent_AndEveryThreadOwnsIt)
    {
        GfxDeviceNull device;
        ScopedGfxDeviceForTests scope(&device);
        CHECK(IsGfxDevice());
        CHECK_EQUAL(&device, GetGfxDevice());
        CHECK_EQUAL(&device, GetMainThreadGfxDevice());
        // No real device has been set, so both real getters fall back to the current one.
        CHECK_EQUAL(&device, GetRealGfxDevice());
        CHECK_EQUAL(&device, GetUncheckedRealGfxDevice());
        CHECK(IsRealGfxDeviceThreadOwner());
        CHECK(OwnerOnAnotherThread());
    }

    TEST(WithRealDevice_OnlyItsOwnerThreadOwnsIt)
    {
        GfxDeviceNull client;
        GfxDeviceNull real;
        ScopedGfxDeviceForTests scope(&client);
        // Also makes the calling thread the owner, which is why this thread passes below and
        // another does not.
        SetRealGfxDevice(&real);
        CHECK_EQUAL(&client, GetGfxDevice());
        CHECK_EQUAL(&real, GetRealGfxDevice());
        CHECK(IsRealGfxDeviceThreadOwner());
        CHECK(!OwnerOnAnotherThread());

        // The render thread takes ownership when it starts.
        std::thread renderThread([] { SetRealGfxDeviceThreadOwnership(); });
        renderThread.join();
        CHECK(!IsRealGfxDeviceThreadOwner());
        // Drops the pointer to a local before that local goes out of scope. It also lifts the
        // ownership rule, so this thread passes again although the render thread was the last to
        // take ownership.
        SetRealGfxDevice(nullptr);
        CHECK(IsRealGfxDeviceThreadOwner());
    }

    TEST_FIXTURE(DestroyHooksFixture, DestroyGfxDevice_WithoutDevice_TouchesNothing)
    {
        ScopedGfxDeviceForTests scope(nullptr);
        DestroyGfxDevice();
        CHECK_EQUAL(0, gTextureMapCleanups);
        CHECK_EQUAL(0, gRenderTextureMapCleanups);
        CHECK(!IsGfxDevice());
    }

    TEST_FIXTURE(DestroyHooksFixture, DestroyGfxDevice_DestroysTheDevice_AndClearsTheMaps)
    {
        ScopedGfxDeviceForTests scope(nullptr);
        bool destroyed = false;
        // Allocated with NORVO_NEW because DestroyGfxDevice deletes the device; a local could not
        // be handed over here.
        SetGfxDevice(NORVO_NEW(NotingDevice, kMemGfxDevice)(&destroyed));
        CHECK(IsGfxDevice());
        DestroyGfxDevice();
        CHECK(destroyed);
        CHECK(GetGfxDevice() == nullptr);
        CHECK(!IsGfxDevice());
        CHECK_EQUAL(1, gTextureMapCleanups);
        CHECK_EQUAL(1, gRenderTextureMapCleanups);
    }

    TEST(SetWorldMatrixAndType_OddNegativeScaleBitSelectsBackface)
    {
        const struct
        {
            int type;
            // Only the bit of value 4 matters: 5 is 4 + 1 and selects the back face, while 8 has
            // that bit clear and does not.
            bool backface;
        } cases[] = {{0, false}, {1, false}, {2, false}, {4, true}, {5, true}, {6, true}, {8, false}};
        GfxDeviceNull device;
        Matrix4x4f world = Matrix4x4f::identity;
        world.Get(0, 3) = 3.0f;
        for (const auto& c : cases)
        {
            // Starting from the opposite value means the call has to write the mode in both
            // directions, also to false.
            device.SetBackfaceMode(!c.backface);
            device.SetWorldMatrixAndType(world, TransformType(c.type));
            CHECK_EQUAL(c.backface, device.GetBackfaceMode());
            CHECK_EQUAL(3.0f, device.GetWorldMatrix().Get(0, 3));
        }
    }

    TEST(PresentFrameWithChannels_IsPlainPresentOnTheBase)
    {
        GfxDeviceRecording device;
        ChannelAssigns channels;
        device.PresentFrame(&channels);
        // The indented second line is a call made from inside the first: the overload with
        // channels forwards to the plain PresentFrame.
        const std::vector<std::string> lines = device.GetLines(true);
        CHECK_EQUAL(2u, lines.size());
        CHECK_EQUAL("PresentFrame(ptr)", lines[0]);
        CHECK_EQUAL("  PresentFrame()", lines[1]);
    }

    TEST(InvalidateState_ClearsUserBackfaceAndForcedCull)
    {
        GfxDeviceNull device;
        device.SetUserBackfaceMode(true);
        device.SetForceCullMode(kCullFront);
        // The invalidation is reached through this call; kCullUnknown afterwards means that no
        // cull mode is forced.
        device.AfterPluginRender();
        CHECK(!device.GetUserBackfaceMode());
        CHECK_EQUAL(kCullUnknown, device.GetForceCullMode());
    }

    TEST(SetShadersMainThread_OnThreadableDevice_IsRefused)
    {
        GfxDeviceNull device;
        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead");
        device.SetShadersMainThread(nullptr, nullptr, nullptr);
    }

    TEST(CalculateDeviceProjectionMatrix_FlipsYAndRemapsDepth)
    {
        GfxDeviceNull device;
        Matrix4x4f m = Matrix4x4f::identity;
        // The matrix is changed in place, so the second call gets predictable input only because
        // this one leaves the identity untouched.
        device.CalculateDeviceProjectionMatrix(m, true, false);
        CHECK_EQUAL(1.0f, m.Get(1, 1));
        CHECK_EQUAL(1.0f, m.Get(2, 2));
        device.CalculateDeviceProjectionMatrix(m, false, true);
        CHECK_EQUAL(-1.0f, m.Get(1, 1));
        // z' = (z + w) / 2: depth 0 to w.
        CHECK_EQUAL(0.5f, m.Get(2, 2));
        // Row 2 is now 0.5z + 0.5w, so with w = 1 a depth of -1 maps to 0 and a depth of 1 stays
        // 1.
        CHECK_EQUAL(0.5f, m.Get(2, 3));
    }

    // OpenGL's clip space is the engine's: a projection for it is left as
    // it is even when it would be flipped for another device.
    TEST(CalculateDeviceProjectionMatrix_WithOpenGLStyleDepth_LeavesTheMatrixAsItIs)
    {
        GfxDeviceNull device;
        Matrix4x4f m;
        m.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
        const Matrix4x4f before = m;
        device.CalculateDeviceProjectionMatrix(m, true, true);
        for (int i = 0; i < 16; ++i)
            CHECK_EQUAL(before.m_Data[i], m.m_Data[i]);
    }

    TEST(RenderSurfaces_CreateFillTheRecord_AndBackBufferSurvivesDestroy)
    {
        GfxDeviceNull device;
        RenderSurfaceHandle color =
            device.CreateRenderColorSurface(TextureID(7), 64, 32, 4, 1, kTexDim2D, kRTFormatARGB32, 0x2);
        CHECK(color.IsValid());
        CHECK_EQUAL(7u, color.object->textureID.m_ID);
        CHECK_EQUAL(64, color.object->width);
        CHECK_EQUAL(32, color.object->height);
        CHECK_EQUAL(4, color.object->samples);
        CHECK_EQUAL(0x2u, color.object->flags);
        CHECK(color.object->colorSurface);
        device.DestroyRenderSurface(color);
        CHECK(!color.IsValid());

        RenderSurfaceBase* backColor = device.AllocRenderSurface(true);
        RenderSurfaceBase* backDepth = device.AllocRenderSurface(false);
        device.SetBackBufferColorDepthSurface(backColor, backDepth);
        RenderSurfaceHandle handle = device.GetBackBufferColorSurface();
        // Unlike the ordinary surface above, a back buffer surface is not released here and the
        // handle keeps its pointer. Both allocations are therefore freed explicitly below.
        device.DestroyRenderSurface(handle);
        CHECK_EQUAL(backColor, handle.object);
        device.DeallocRenderSurface(backColor);
        device.DeallocRenderSurface(backDepth);
    }
}
