#pragma once
// Test-only: an active lightmap settings manager, a GI folder written by the
// test builder and a runtime manager of the test's own (the process-wide
// one is left alone), with helpers to describe the scene's systems and
// light probes.
#include "Platform/GIKit/EnlightenUpdateManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GI/Enlighten/DynamicOutputTextures.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/testing/GIDataBuilder.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Interfaces/IApplication.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace gitest
{
    // Counts the repaints asked of the hosting application while it lives.
    struct RepaintCounter : IApplication
    {
        RepaintCounter() : previous(GetIApplication()) { SetIApplication(this); }
        ~RepaintCounter() override { SetIApplication(previous); }
        void RequestRepaint() override { ++count; }
        IApplication* previous;
        int count = 0;
    };

    inline Hash128 SystemHash(int i) { return Hash128(uint64_t(0x5100 + i), 0x77); }
    inline Hash128 ProbeSetHash(int i) { return Hash128(uint64_t(0x9100 + i), 0x88); }

    inline ProbeSetIndex ProbeSet(const Hash128& hash, int offset, int size)
    {
        ProbeSetIndex index;
        index.m_Hash = hash;
        index.m_Offset = offset;
        index.m_Size = size;
        return index;
    }

    inline std::vector<float> Positions(int count, float x0)
    {
        std::vector<float> xyzw;
        for (int i = 0; i < count; ++i)
            xyzw.insert(xyzw.end(), {x0 + float(i), 1.0f, 0.0f, 0.0f});
        return xyzw;
    }

    struct RuntimeFixture : TestFixtureBase
    {
        RuntimeFixture()
            : previousSettings(GetManagerPtrFromContext(ManagerContext::kLightmapSettings)),
              previousRenderSettings(GetManagerPtrFromContext(ManagerContext::kRenderSettings)), builder(folder.Path()),
              folderText(folder.Path().c_str())
        {
            settings = NewTestObject<LightmapSettings>(true);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
            // A black flat sky unless the test asks: the kit sees the lights alone.
            renderSettings = NewTestObject<RenderSettings>(true);
            SetManagerPtrInContext(ManagerContext::kRenderSettings, renderSettings);
            renderSettings->SetAmbientMode(RenderSettings::kAmbientFlat);
            renderSettings->SetAmbientSkyColor(ColorRGBAf(0, 0, 0, 1));
            renderSettings->SetAmbientIntensity(1.0f);
            ReplaceManager();
        }
        // A fresh manager in place of the fixture's.
        void ReplaceManager()
        {
            delete manager;
            manager = new EnlightenRuntimeManager();
            manager->SetProcessorCount(2);
        }

        ~RuntimeFixture() override
        {
            delete manager;
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, previousSettings);
            SetManagerPtrInContext(ManagerContext::kRenderSettings, previousRenderSettings);
        }

        void UseSystems(const std::vector<Hash128>& hashes)
        {
            dynamic_array<EnlightenSystemInformation> systems(kMemTempAlloc);
            for (size_t i = 0; i < hashes.size(); ++i)
            {
                EnlightenSystemInformation system;
                system.inputSystemHash = Hash128(uint64_t(0x1000 + i), 1);
                system.radiositySystemHash = hashes[i];
                systems.push_back(system);
            }
            EnlightenSceneMapping mapping;
            mapping.SetSystems(systems);
            settings->SetEnlightenSceneMapping(mapping);
        }

        struct PlacedSystem
        {
            Hash128 hash;
            int atlasIndex, x, y;
        };
        static Hash128 AtlasHash(int i) { return Hash128(uint64_t(0xA7000 + i), 3); }

        // Systems placed in square atlases of the given sizes; a system's
        // kit GUID is its hash (the builder writes it so). Atlas i starts
        // at the first system placed in it (at 0 when none is).
        void UseAtlases(const std::vector<PlacedSystem>& placed, const std::vector<int>& atlasSizes)
        {
            dynamic_array<EnlightenSystemInformation> systems(kMemTempAlloc);
            for (const PlacedSystem& entry : placed)
            {
                EnlightenSystemInformation system;
                system.inputSystemHash = entry.hash;
                system.radiositySystemHash = entry.hash;
                system.atlasIndex = entry.atlasIndex;
                system.atlasOffsetX = entry.x;
                system.atlasOffsetY = entry.y;
                systems.push_back(system);
            }
            dynamic_array<EnlightenSystemAtlasInformation> atlases(kMemTempAlloc);
            for (size_t i = 0; i < atlasSizes.size(); ++i)
            {
                EnlightenSystemAtlasInformation atlas;
                atlas.atlasSize = atlasSizes[i];
                atlas.atlasHash = AtlasHash(int(i));
                for (size_t j = placed.size(); j-- > 0;)
                    if (placed[j].atlasIndex == int(i))
                        atlas.firstSystemId = int(j);
                atlases.push_back(atlas);
            }
            EnlightenSceneMapping mapping;
            mapping.SetSystems(systems);
            mapping.SetSystemAtlases(atlases);
            settings->SetEnlightenSceneMapping(mapping);
        }

        // One system (kit GUID = its hash) filling an atlas of its output
        // size, with one renderer entry placed over the whole system.
        void UseOneRendererSystem(const Hash128& hash, int atlasSize, int rendererInstanceID, const Hash128& objectHash)
        {
            UseAtlases({{hash, 0, 0, 0}}, {atlasSize});
            PlaceRendererOverFirstSystem(rendererInstanceID, objectHash);
        }

        // The mapping's only renderer entry, over the whole of its first system.
        void PlaceRendererOverFirstSystem(int rendererInstanceID, const Hash128& objectHash = Hash128())
        {
            EnlightenSceneMapping mapping = settings->GetEnlightenSceneMapping();
            dynamic_array<EnlightenSystemInformation> systems = mapping.GetSystems();
            systems[0].rendererIndex = 0;
            systems[0].rendererSize = 1;
            mapping.SetSystems(systems);
            dynamic_array<EnlightenRendererInformation> renderers(kMemTempAlloc);
            EnlightenRendererInformation renderer;
            renderer.renderer.SetInstanceID(rendererInstanceID);
            renderer.dynamicLightmapSTInSystem = Vector4f(1.0f, 1.0f, 0.0f, 0.0f);
            renderer.systemId = 0;
            renderer.instanceHash = objectHash;
            renderers.push_back(renderer);
            mapping.SetRenderers(renderers);
            settings->SetEnlightenSceneMapping(mapping);
        }

        // One live mesh renderer per entry of systemOfEntry, each entry in
        // the system of that index of inputHashes; the renderers, in order.
        std::vector<MeshRenderer*> UseRendererEntries(const std::vector<Hash128>& inputHashes, const std::vector<int>& systemOfEntry)
        {
            dynamic_array<EnlightenSystemInformation> systems(kMemTempAlloc);
            for (const Hash128& hash : inputHashes)
            {
                EnlightenSystemInformation system;
                system.inputSystemHash = hash;
                systems.push_back(system);
            }
            std::vector<MeshRenderer*> made;
            dynamic_array<EnlightenRendererInformation> entries(kMemTempAlloc);
            for (int system : systemOfEntry)
            {
                made.push_back(NewTestObject<MeshRenderer>(true));
                EnlightenRendererInformation entry;
                entry.renderer.SetInstanceID(made.back()->GetInstanceID());
                entry.systemId = system;
                entries.push_back(entry);
            }
            EnlightenSceneMapping mapping;
            mapping.SetSystems(systems);
            mapping.SetRenderers(entries);
            settings->SetEnlightenSceneMapping(mapping);
            return made;
        }

        // The scene's light probes: probeCount positions along x and the
        // given probe sets; none at all for probeCount < 0.
        void UseProbes(int probeCount, const std::vector<ProbeSetIndex>& sets)
        {
            if (probeCount < 0)
            {
                settings->SetLightProbes(nullptr);
                return;
            }
            if (probes == nullptr)
                probes = NewTestObject<LightProbes>(true);
            LightProbes::LightProbeData data;
            for (int i = 0; i < probeCount; ++i)
                data.m_Positions.push_back(Vector3f(float(i), 1.0f, 0.0f));
            for (const ProbeSetIndex& set : sets)
                data.m_ProbeSets.push_back(set);
            probes->SetLightProbeData(data);
            settings->SetLightProbes(probes);
        }

        // System 0 and a probe set of two probes, written and wanted.
        bool UseOneSystemAndProbeSet()
        {
            if (!builder.WriteSystem(SystemHash(0)) || !builder.WriteProbeSet(ProbeSetHash(0), Positions(2, 0)))
                return false;
            UseSystems({SystemHash(0)});
            UseProbes(2, {ProbeSet(ProbeSetHash(0), 0, 2)});
            return true;
        }

        // The linear colour of the RGBM texel (x, y) of the irradiance
        // texture of atlas 0 (atlasSize texels wide); -1 without one.
        ColorRGBAf AtlasColour(int atlasSize, int x, int y) const
        {
            auto found = manager->GetOutputTextures().find(AtlasHash(0));
            Texture2D* texture = found != manager->GetOutputTextures().end() ? found->second->GetTexture(0) : nullptr;
            if (texture == nullptr || texture->GetTexData() == nullptr)
                return ColorRGBAf(-1, -1, -1, -1);
            const uint8_t* texel = texture->GetTexData()->GetImageData(0) + (size_t(y) * size_t(atlasSize) + size_t(x)) * 4;
            const float m = 5.0f * float(texel[3]) / 255.0f;
            return ColorRGBAf(texel[0] / 255.0f * m, texel[1] / 255.0f * m, texel[2] / 255.0f * m, 1.0f);
        }

        HLRTManager& Kit()
        {
            HLRTManager* kit = manager->GetUpdateManager();
            REQUIRE CHECK(kit != nullptr);
            return *kit;
        }

        // A directional light straight down, added to the kit.
        Enlighten::InputLight AddSun(float r, float g, float b)
        {
            Enlighten::InputLight sun;
            sun.m_Kind = Enlighten::kDirectionalLight;
            sun.m_Direction = {0, -1, 0, 0};
            sun.m_Colour = {r, g, b, 1};
            Kit().EnqueueUpdateLight(Geo::GeoGuid{7, 7, 7, 7}, sun);
            return sun;
        }

        // The test host's null device renders no albedo: each system
        // scheduled for its material inputs fails with this error once the
        // next update reaches it. A test capturing the log sees them there.
        void ExpectAlbedoErrorsOfScheduledSystems()
        {
            if (gLogEntryHandlerHook.Get() != &UnitTestLogEntryHandler)
                return;
            for (size_t i = 0; i < manager->GetScheduledMaterialUpdates().size(); ++i)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Error: Global Illumination requires a graphics device to render albedo.");
        }

        // An update that reaches the material inputs.
        void UpdateManager()
        {
            ExpectAlbedoErrorsOfScheduledSystems();
            manager->Update();
        }

        void UpdateAndWait()
        {
            manager->SetSynchronousMode(true);
            UpdateManager();
            Kit().FlushCommands();
        }

        Object* previousSettings;
        Object* previousRenderSettings;
        logtest::TemporaryFolder folder;
        // The GI folder inside the game's data folder, which the player makes
        // the current one: its files are opened as stored files are.
        CurrentFolderScope inData{folder.Path()};
        gitest::GIDataBuilder builder;
        core::string folderText;
        LightmapSettings* settings = nullptr;
        RenderSettings* renderSettings = nullptr;
        LightProbes* probes = nullptr;
        EnlightenRuntimeManager* manager = nullptr;
    };
}
