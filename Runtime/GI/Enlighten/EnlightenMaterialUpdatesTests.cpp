#include "Runtime/GI/Enlighten/AlbedoRenderer.h"
#include "Runtime/GI/testing/EnlightenRuntimeFixture.h"
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"

#include <cmath>

namespace
{
    using gitest::CountOf;
    using gitest::SystemHash;

    const char kNoDevice[] = "Error: Global Illumination requires a graphics device to render albedo.";
    const Hash128 kObjectHash(0xB0B0u, 0x44u);

    // One 4 × 4 system in a 4-texel atlas whose only renderer the cluster
    // material data names, registered with the kit.
    struct MaterialFixture : gitest::RuntimeFixture
    {
        bool Register()
        {
            renderer = NewTestObject<MeshRenderer>(true);
            gitest::SystemDescription system;
            system.objectHash = kObjectHash;
            if (renderer == nullptr || !builder.WriteSystem(SystemHash(0), system))
                return false;
            UseOneRendererSystem(SystemHash(0), 4, renderer->GetInstanceID(), kObjectHash);
            manager->SyncRuntimeData(folderText);
            return manager->FindSystem(SystemHash(0)) != nullptr;
        }


        MeshRenderer* renderer = nullptr;
    };
}

SUITE(EnlightenMaterialUpdatesTests)
{
    TEST_FIXTURE(MaterialFixture, Scheduling_KeepsEachSystemOnce_AndTheNullDeviceFailsEachWithTheError)
    {
        REQUIRE CHECK(Register());
        // Registration schedules the system; the renderer twice keeps it once.
        CHECK_EQUAL(1u, manager->GetScheduledMaterialUpdates().count(SystemHash(0)));
        CHECK(manager->ScheduleMaterialUpdate(renderer->GetInstanceID()));
        CHECK(manager->ScheduleMaterialUpdate(renderer->GetInstanceID()));
        CHECK_EQUAL(1u, manager->GetScheduledMaterialUpdates().size());
        CHECK(!manager->ScheduleMaterialUpdate(renderer->GetInstanceID() + 1000));
        CHECK_EQUAL(1u, manager->GetScheduledMaterialUpdates().size());

        {
            logtest::LogCapture log;
            manager->UpdateMaterialsScheduled();
            CHECK_EQUAL(1u, CountOf(log.Text(), kNoDevice));
        }
        // A failed system is dropped and nothing waits for the kit.
        CHECK(manager->GetScheduledMaterialUpdates().empty());
        CHECK(manager->GetPendingAlbedoUpdates().empty());

        manager->UpdateAllMaterials();
        CHECK_EQUAL(1u, manager->GetScheduledMaterialUpdates().count(SystemHash(0)));
        logtest::LogCapture log;
        CHECK(!manager->UpdateMaterialsForSystem(SystemHash(0)));
        CHECK_EQUAL(1u, CountOf(log.Text(), kNoDevice));
        // No data for an unknown system: false before any rendering.
        CHECK(!manager->UpdateMaterialsForSystem(SystemHash(9)));
        CHECK(!manager->ApplyAlbedoData(SystemHash(9)));
        CHECK_EQUAL(1u, CountOf(log.Text(), kNoDevice));
    }

    TEST_FIXTURE(MaterialFixture, FastEmissive_ReachesTheAtlasTexels_WithoutRendering)
    {
        REQUIRE CHECK(Register());
        UpdateAndWait();
        // No light, no environment: the system is black.
        CHECK_EQUAL(0.0f, AtlasColour(4, 1, 1).r);
        const int albedoUpdates = manager->GetAlbedoUpdateCount();

        REQUIRE CHECK(manager->FastUpdateRendererEmissive(renderer, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f)));
        CHECK_EQUAL(1u, manager->GetPendingAlbedoUpdates().count(SystemHash(0)));
        UpdateAndWait();
        CHECK(manager->GetPendingAlbedoUpdates().empty());
        CHECK_EQUAL(albedoUpdates + 1, manager->GetAlbedoUpdateCount());
        // Gamma 0.5 is linear 0.214, emitted as it is; RGBM bytes round it.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                const ColorRGBAf lit = AtlasColour(4, x, y);
                CHECK_CLOSE(0.214f, lit.r, 0.01f);
                CHECK_CLOSE(lit.r, lit.b, 1e-6f);
            }

        // A renderer the mapping does not hold, or none, changes nothing.
        MeshRenderer* stranger = NewTestObject<MeshRenderer>(true);
        CHECK(!manager->FastUpdateRendererEmissive(stranger, ColorRGBAf(1, 1, 1, 1)));
        CHECK(!manager->FastUpdateRendererEmissive(nullptr, ColorRGBAf(1, 1, 1, 1)));
        CHECK(manager->GetPendingAlbedoUpdates().empty());
    }

    TEST(EmissiveColourToKit_IsLinearPerChannel_AlphaKept)
    {
        struct Case
        {
            float gamma, linear;
        };
        const Case cases[] = {
            {0.0f, 0.0f}, {0.04f, 0.04f / 12.92f}, {0.5f, 0.21404f}, {1.0f, 1.0f}, {2.0f, 4.5948f},
        };
        for (const Case& c : cases)
        {
            const ColorRGBAf out = EmissiveColourToKit(ColorRGBAf(c.gamma, c.gamma, c.gamma, 0.25f));
            CHECK_CLOSE(c.linear, out.r, 1e-4f);
            CHECK_CLOSE(c.linear, out.g, 1e-4f);
            CHECK_CLOSE(c.linear, out.b, 1e-4f);
            CHECK_EQUAL(0.25f, out.a);
        }
    }

    TEST(RenderAlbedo_NeedsARenderingDevice)
    {
        dynamic_array<AlbedoRendererObject> objects(kMemTempAlloc);
        ColorRGBA32 out[4] = {};
        GfxDeviceRecording nullDevice(kGfxRendererNull);
        GfxDevice* devices[] = {nullptr, &nullDevice};
        for (GfxDevice* device : devices)
        {
            ScopedGfxDeviceForTests scoped(device);
            logtest::LogCapture log;
            CHECK(!RenderAlbedo(4, 4, objects, out, 1, 1, kGIRenderAlbedo, true, nullptr));
            CHECK_EQUAL(1u, CountOf(log.Text(), kNoDevice));
        }
        CHECK_EQUAL(0u, nullDevice.GetCallCount());
    }

    TEST(RenderObjects_EndsTheFrameItBegan_WhenItFails)
    {
        GfxDeviceRecording device(kGfxRendererOpenGLCore);
        ScopedGfxDeviceForTests scoped(&device);
        dynamic_array<AlbedoRendererObject> objects(kMemTempAlloc);
        Image image;
        // An empty size fails before any frame; the test host has no pool
        // of temporary targets, so the frame begun here must be ended.
        CHECK(!RenderObjects(kAlbedoTexture, 0, 8, objects, kGIRenderAlbedo, image));
        CHECK_EQUAL(0u, device.CountOf("BeginFrame"));
        CHECK(!RenderObjects(kEmissiveTexture, 8, 8, objects, kGIRenderRealtimeEmissive, image));
        CHECK(!device.IsInsideFrame());
        CHECK_EQUAL(1u, device.CountOf("BeginFrame"));
        CHECK_EQUAL(1u, device.CountOf("EndFrame"));
        // Inside a caller's frame the frame is left to the caller.
        device.BeginFrame();
        CHECK(!RenderObjects(kAlbedoTexture, 8, 8, objects, kGIRenderAlbedo, image));
        CHECK(device.IsInsideFrame());
        device.EndFrame();
    }
}
