#pragma once
// Test-only: an active lightmap settings manager, a GI folder written by the
// test builder and a runtime manager of the test's own (the process-wide
// one is left alone), with helpers to describe the scene's systems and
// light probes.
#include "Platform/GIKit/EnlightenUpdateManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/HLRTManager.h"
#include "Runtime/GI/testing/GIDataBuilder.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include "Runtime/Utilities/LogTestHelpers.h"

#include <UnitTest++/UnitTest++.h>

#include <vector>

namespace gitest
{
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
            : previousSettings(GetManagerPtrFromContext(ManagerContext::kLightmapSettings)), builder(folder.Path()),
              folderText(folder.Path().c_str())
        {
            settings = NewTestObject<LightmapSettings>(true);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, settings);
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

        void UpdateAndWait()
        {
            manager->SetSynchronousMode(true);
            manager->Update();
            Kit().FlushCommands();
        }

        Object* previousSettings;
        logtest::TemporaryFolder folder;
        gitest::GIDataBuilder builder;
        core::string folderText;
        LightmapSettings* settings = nullptr;
        LightProbes* probes = nullptr;
        EnlightenRuntimeManager* manager = nullptr;
    };
}
