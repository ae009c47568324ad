/*
 * Checks the lightmap settings manager without loading real scenes: list limits and ranges, the
 * texture tables, decode values, the stored form, the load and unload hooks and the light-probe
 * queries. Most tests share a fixture that puts a fresh manager into the global slot and a
 * recorder in place of the realtime GI interface, because the static hooks find both through
 * globals. The hooks are then called directly, with a hand-filled awake queue for loads and
 * hand-registered renderers for unloads. Expected indices follow from the lightmap and system
 * counts each test sets up.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Culling/CullingTestSupport.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/testing/RealtimeGITestSupport.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <iterator>
#include <string>
#include <vector>

namespace
{
    // The stored form of the settings, written field by field apart from the
    // class; the mapping and GI settings go through their own types.
    struct StoredLightmapSettings
    {
        // The current version; a test for older data overwrites it before the read.
        int version = 6;
        EnlightenSceneMapping mapping;
        PPtr<LightProbes> probes;
        std::vector<LightmapData> lightmaps;
        int mode = 2;
        GISettings gi;
        // Differs from the class default of 25, so a read that skipped this field would show.
        int cpuUsage = 40;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // Comes before the fields so that the version is known when the reader decides on
            // conversions.
            transfer.SetVersion(version);
            // Names, order and the alignment point are all part of the format: the written bytes
            // are later compared with those of the class.
            transfer.Transfer(mapping, "m_EnlightenSceneMapping");
            transfer.Transfer(probes, "m_LightProbes");
            transfer.Transfer(lightmaps, "m_Lightmaps");
            transfer.Transfer(mode, "m_LightmapsMode");
            transfer.Align();
            transfer.Transfer(gi, "m_GISettings");
            transfer.Transfer(cpuUsage, "m_RuntimeCPUUsage");
        }
    };

    // Default entries hold null references, so they take part in counts and ranges without needing
    // any textures.
    dynamic_array<LightmapData> Lightmaps(size_t count)
    {
        return dynamic_array<LightmapData>(count, LightmapData(), kMemTempAlloc);
    }

    // Mappings that end up joined are given different first renderers, such as 10, 20 and 30,
    // which keeps their renderer entries apart.
    EnlightenSceneMapping MappingWithSystems(int systems, int firstRenderer)
    {
        return gitest::MakeMapping(systems, 1, firstRenderer);
    }

    // An active lightmap settings manager in its slot, and the realtime GI
    // interface replaced by a recording one; both restored afterwards.
    struct ActiveSettingsFixture : TestFixtureBase
    {
        ActiveSettingsFixture()
            : previousSettings(GetManagerPtrFromContext(ManagerContext::kLightmapSettings)),
              previousEnlighten(GetIEnlighten()),
              previousColorSpace(GetActiveColorSpace())
        {
            // The initialisers above have already saved the old state, so the globals can be
            // replaced from here on.
            active = NewTestObject<LightmapSettings>(true);
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, active);
            SetIEnlighten(&enlighten);
        }
        ~ActiveSettingsFixture() override
        {
            // This body runs before the recorder member and the base fixture are torn down, so the
            // globals stop pointing at this fixture's objects first.
            SetManagerPtrInContext(ManagerContext::kLightmapSettings, previousSettings);
            SetIEnlighten(previousEnlighten);
            SetActiveColorSpaceForTests(previousColorSpace);
        }

        // Writes both 16-bit indices raw, which lets a test use special values such as 0xFFFE and
        // 0xFFFF as well as real indices.
        MeshRenderer* NewRenderer(uint16_t baked, uint16_t realtime)
        {
            MeshRenderer* renderer = NewTestObject<MeshRenderer>(true);
            LightmapIndices indices;
            indices.staticIndex = baked;
            indices.dynamicIndex = realtime;
            renderer->SetLightmapIndicesNoDirty(indices);
            return renderer;
        }

        Object* previousSettings;
        IEnlighten* previousEnlighten;
        ColorSpace previousColorSpace;
        gitest::RecordingEnlighten enlighten;
        LightmapSettings* active = nullptr;
    };
}

SUITE(LightmapSettingsTests)
{
    TEST_FIXTURE(ActiveSettingsFixture, AppendLightmaps_UpToTheLimit_OneMoreIsRefusedAndChangesNothing)
    {
        // A scene without lightmaps must leave no empty range behind.
        active->AppendLightmaps(1, Lightmaps(0));
        CHECK(active->GetLightmapSceneRanges().empty());

        // 65532 + 1 = 65533 is exactly kMaxLightmaps, so the limit itself is still allowed.
        active->AppendLightmaps(1, Lightmaps(65532));
        active->AppendLightmaps(2, Lightmaps(1));
        CHECK_EQUAL(65533u, active->GetLightmaps().size());
        CHECK_EQUAL(65533u, active->GetRenderTables().lightmaps.size());

        ExpectLogMessageTriggeredByTest(LogType_Error,
                                        "Can't append 1 lightmaps, since that would exceed the 65533 lightmaps limit. ");
        // The refusal must come before any change. A range recorded for scene 3 without its
        // entries would make a later removal cut out the wrong part of the list.
        active->AppendLightmaps(3, Lightmaps(1));
        CHECK_EQUAL(65533u, active->GetLightmaps().size());
        CHECK_EQUAL(2u, active->GetLightmapSceneRanges().size());
        CHECK_EQUAL(65533u, active->GetRenderTables().lightmaps.size());
    }

    TEST_FIXTURE(ActiveSettingsFixture, RemoveLightmaps_ShiftsTheLaterRanges_TheLastRangeNeedsNoShift)
    {
        // The ranges are now 0 to 1 for scene 10, 2 to 4 for scene 20 and 5 for scene 30.
        active->AppendLightmaps(10, Lightmaps(2));
        active->AppendLightmaps(20, Lightmaps(3));
        active->AppendLightmaps(30, Lightmaps(1));

        // A handle without a range is no error: the returned shift has offset 0 and the list stays
        // as it is.
        const RemapLightmapIndex none = active->RemoveLightmaps(99);
        CHECK_EQUAL(0, none.offset);
        CHECK_EQUAL(6u, active->GetLightmaps().size());

        const RemapLightmapIndex shift = active->RemoveLightmaps(20);
        // The shift starts at 2 + 3 = 5, the first index behind the removed range, and goes down
        // by the 3 removed entries. So 5 becomes 2, while 1 lies before the range and stays.
        CHECK_EQUAL(5u, shift.first);
        CHECK_EQUAL(-3, shift.offset);
        CHECK_EQUAL(2, shift.Apply(5));
        CHECK_EQUAL(1, shift.Apply(1));
        REQUIRE CHECK_EQUAL(2u, active->GetLightmapSceneRanges().size());
        // Scene 30's range has to move along with its entries, from 5 to 2, or its own removal
        // below would miss them.
        CHECK_EQUAL(2, active->GetLightmapSceneRanges()[1].firstIndex);
        CHECK_EQUAL(3u, active->GetLightmaps().size());

        const RemapLightmapIndex last = active->RemoveLightmaps(30);
        // Nothing lies behind the last range. Besides the zero offset, the first index is the
        // largest 32-bit value, which no 16-bit lightmap index can reach.
        CHECK_EQUAL(0, last.offset);
        CHECK_EQUAL(0xFFFFFFFFu, last.first);
        CHECK_EQUAL(2u, active->GetLightmaps().size());
    }

    TEST_FIXTURE(ActiveSettingsFixture, Rebuild_MissingTexturesBecomeTheBlackTexture)
    {
        Texture2D* texture = NewTestObject<Texture2D>(true);
        // Three ways to have no texture are covered: entry 0 lacks the indirect one, entry 1 lacks
        // the baked one, and entry 1's indirect reference holds an ID without an object.
        dynamic_array<LightmapData> lightmaps = Lightmaps(2);
        lightmaps[0].m_Lightmap = texture;
        lightmaps[1].m_IndirectLightmap.SetInstanceID(123456);  // resolves to nothing
        active->SetLightmaps(lightmaps);
        const LightmapTables& tables = active->GetRenderTables();
        // The table keeps one entry per lightmap even where textures are missing; dropping entries
        // would shift the indices that renderers hold.
        REQUIRE CHECK_EQUAL(2u, tables.lightmaps.size());
        CHECK(tables.lightmaps[0].lightmap == texture->GetTextureID());
        CHECK(tables.lightmaps[0].indirectLightmap == builtintex::GetBlackTextureID());
        CHECK(tables.lightmaps[1].lightmap == builtintex::GetBlackTextureID());
        CHECK(tables.lightmaps[1].indirectLightmap == builtintex::GetBlackTextureID());

        // Clearing must reach the texture table too, or drawing would go on using textures of
        // entries that are gone.
        active->ClearLightmaps();
        CHECK(active->GetRenderTables().lightmaps.empty());
        CHECK(active->GetRenderTables().realtimeLightmaps.empty());
    }

    TEST_FIXTURE(ActiveSettingsFixture, DecodeValues_RealtimeByColourSpace_BakedByTheFirstLightmap)
    {
        SetActiveColorSpaceForTests(kColorSpaceGamma);
        // The colour space changes just the second component, 0.45454547 in gamma and 1.0 in
        // linear; the first stays 5.0.
        CHECK(active->GetRealtimeLightmapDecodeValues() == Vector4f(5.0F, 0.45454547F, 0.0F, 0.0F));
        // With no lightmaps there is no texture to ask, so the values are those of usage none and
        // colour space 0.
        CHECK(active->GetLightmapDecodeValues() == GetTextureDecodeValues(kTexUsageNone, TextureColorSpace(0)));
        SetActiveColorSpaceForTests(kColorSpaceLinear);
        CHECK(active->GetRealtimeLightmapDecodeValues() == Vector4f(5.0F, 1.0F, 0.0F, 0.0F));

        Texture2D* texture = NewTestObject<Texture2D>(true);
        // The texture's own usage mode and stored colour space must come through, so both are set
        // to something other than the values used without a lightmap.
        texture->SetUsageModeNoDirtyNoApply(kTexUsageRGBMLightmap);
        texture->SetStoredColorSpaceNoDirtyNoApply(TextureColorSpace(1));
        dynamic_array<LightmapData> lightmaps = Lightmaps(1);
        lightmaps[0].m_Lightmap = texture;
        active->SetLightmaps(lightmaps);
        CHECK(active->GetLightmapDecodeValues() == GetTextureDecodeValues(kTexUsageRGBMLightmap, TextureColorSpace(1)));
        SetActiveColorSpaceForTests(kColorSpaceGamma);
        // In gamma the texture's stored colour space of 1 no longer counts and 0 is used, while
        // the usage mode still comes from the texture.
        CHECK(active->GetLightmapDecodeValues() == GetTextureDecodeValues(kTexUsageRGBMLightmap, TextureColorSpace(0)));
        // The colour space changed after SetLightmaps, with no rebuild in between. The tables
        // agree all the same, because GetRenderTables refreshes the decode values when called.
        CHECK(active->GetRenderTables().lightmapDecodeValues == active->GetLightmapDecodeValues());
    }

    TEST_FIXTURE(TestFixtureBase, StoredForm_OldVersionsConvertTheModeAndTheWorkflow)
    {
        struct Case
        {
            int version;
            int storedMode;
            int mode;
            bool realtimeLightmaps;
        };
        // Versions 6 and 4 keep a stored mode of 2, while version 3 turns it into 1. Version 1
        // turns 0 into 1 and also switches realtime lightmaps off.
        const Case cases[] = {{6, 2, 2, true}, {4, 2, 2, true}, {3, 2, 1, true}, {1, 0, 1, false}};
        for (const Case& c : cases)
        {
            StoredLightmapSettings stored;
            stored.version = c.version;
            stored.mode = c.storedMode;
            stored.lightmaps.resize(2);
            LightmapSettings* settings = NewTestObject<LightmapSettings>(true);
            ReadStoredFormSafely(stored, "LightmapSettings", *settings);
            CHECK_EQUAL(c.mode, settings->GetLightmapsMode());
            CHECK_EQUAL(c.realtimeLightmaps, settings->GetGISettings().m_EnableRealtimeLightmaps);
            // Whatever the version, the workflow ends up as on demand; the stored form here has no
            // field for it.
            CHECK_EQUAL(int(LightmapSettings::kGIWorkflowOnDemand), int(settings->GetGIWorkflowMode()));
            CHECK_EQUAL(2u, settings->GetLightmaps().size());
            CHECK_EQUAL(40, settings->GetRuntimeCPUUsage());
        }

        // The current version reads and writes back byte for byte.
        StoredLightmapSettings stored;
        stored.mapping = MappingWithSystems(2, 10);
        stored.lightmaps.resize(3);
        // An ID on the middle one of three entries shows that references keep their place in the
        // list.
        stored.lightmaps[1].m_Lightmap.SetInstanceID(42);
        // The expected bytes come from the separate struct. Writing the class, reading it back and
        // comparing would not notice a field order that is wrong in both directions.
        const dynamic_array<std::uint8_t> expected = WriteStoredForm<false>(stored);
        LightmapSettings* settings = NewTestObject<LightmapSettings>(true);
        ReadStoredFormStreamed<false>(stored, *settings);
        CHECK_EQUAL(2, settings->GetEnlightenSceneMapping().GetSystemCount());
        CHECK(settings->GetEnlightenSceneMapping().GetRendererInformation(12) != nullptr);
        const dynamic_array<std::uint8_t> written = WriteStoredForm<false>(*settings);
        // The sizes are required to match first, since the comparison below reads expected.size()
        // bytes from both buffers.
        REQUIRE CHECK_EQUAL(expected.size(), written.size());
        CHECK_ARRAY_EQUAL(expected.data(), written.data(), int(expected.size()));

        // A workflow mode of 2 never survives a transfer.
        settings->SetGIWorkflowMode(LightmapSettings::kGIWorkflowLegacy);
        // Writing alone is enough to change the object: the legacy value becomes on demand and
        // realtime lightmaps are turned off. Code that saves settings therefore must not count on
        // them being untouched.
        WriteStoredForm<false>(*settings);
        CHECK_EQUAL(int(LightmapSettings::kGIWorkflowOnDemand), int(settings->GetGIWorkflowMode()));
        CHECK(!settings->GetGISettings().m_EnableRealtimeLightmaps);
    }

    TEST_FIXTURE(ActiveSettingsFixture, AdditiveLoad_ShiftsTheLoadedRenderers_AppendsLightmapsAndMapping_TakesTheProbes)
    {
        // Two lightmaps and, below, two realtime systems are active, so both kinds of index of the
        // loaded renderers must go up by 2.
        active->AppendLightmaps(1, Lightmaps(2));
        active->SetEnlightenSceneMapping(MappingWithSystems(2, 10));
        // Setting a mapping does not name its scene, so the handle is given separately; the merge
        // then adds scene 2 behind it.
        active->GetEnlightenSceneMapping().SetSceneHandle(1);
        LightProbes* activeProbes = NewTestObject<LightProbes>(true);
        active->SetLightProbes(activeProbes);

        // These settings are not in the manager slot. The hook learns of them through the queue,
        // as it does of the renderers.
        LightmapSettings* loaded = NewTestObject<LightmapSettings>(true);
        loaded->SetLightmaps(Lightmaps(3));
        loaded->SetLightmapsMode(2);
        loaded->SetEnlightenSceneMapping(MappingWithSystems(1, 50));
        LightProbes* loadedProbes = NewTestObject<LightProbes>(true);
        loaded->SetLightProbes(loadedProbes);

        struct Case
        {
            uint16_t baked, realtime;
            uint16_t shiftedBaked, shiftedRealtime;
        };
        // Real indices go up by 2, so {0, 0} becomes {2, 2}. 0xFFFD, 0xFFFE and 0xFFFF stay; each
        // half is decided on its own, so {1, 0xFFFE} becomes {3, 0xFFFE}. Adding 2 to 0xFFFE in 16
        // bits would wrap to 0, a real index.
        const Case cases[] = {{0, 0, 2, 2}, {1, 0xFFFE, 3, 0xFFFE}, {2, 0xFFFF, 4, 0xFFFF},
                              {0xFFFE, 1, 0xFFFE, 3}, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFD, 0, 0xFFFD, 2}};
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(*loaded);
        std::vector<MeshRenderer*> renderers;
        for (const Case& c : cases)
        {
            renderers.push_back(NewRenderer(c.baked, c.realtime));
            queue.Add(*renderers.back());
        }

        // The active mode is set apart from the loaded mode of 2 to bring about the warning; the
        // active one wins.
        active->SetLightmapsMode(1);
        ExpectLogMessageTriggeredByTest(LogType_Warning, "The loaded level has a different lightmaps mode than the current "
                                                         "one. Current: 1. Loaded: 2. Will use: 1.");
        LightmapSettings::PostLoadSceneStatic(2, queue, RuntimeSceneManager::kLoadSceneAdditive);

        for (size_t i = 0; i < renderers.size(); ++i)
        {
            CHECK_EQUAL(cases[i].shiftedBaked, renderers[i]->GetLightmapIndices().staticIndex);
            CHECK_EQUAL(cases[i].shiftedRealtime, renderers[i]->GetLightmapIndices().dynamicIndex);
        }
        CHECK_EQUAL(1, active->GetLightmapsMode());
        CHECK_EQUAL(5u, active->GetLightmaps().size());
        REQUIRE CHECK_EQUAL(2u, active->GetLightmapSceneRanges().size());
        // Scene 2's range starts right behind the 2 active lightmaps and ends the list at 2 + 3 =
        // 5.
        CHECK_EQUAL(2, active->GetLightmapSceneRanges()[1].firstIndex);
        CHECK_EQUAL(3, active->GetEnlightenSceneMapping().GetSystemCount());
        // Scene 2 comes second in the mapping, matching the order in which its systems were
        // appended.
        CHECK_EQUAL(1, active->GetEnlightenSceneMapping().FindSceneIndex(2));
        // Probes are not merged: the loaded asset replaces the active one.
        CHECK(active->GetLightProbes() == loadedProbes);
        REQUIRE CHECK_EQUAL(1u, enlighten.calls.size());
        CHECK_EQUAL("sync:2", enlighten.calls[0]);

        // A scene without probes keeps the active ones; without realtime GI nothing is told.
        LightmapSettings* plain = NewTestObject<LightmapSettings>(true);
        plain->SetLightmaps(Lightmaps(1));
        AwakeFromLoadQueue plainQueue(kMemTempAlloc);
        plainQueue.Add(*plain);
        // Stands for a player without realtime GI. The lightmaps must still be merged, and the
        // recorder, no longer installed, stays at one call.
        SetIEnlighten(nullptr);
        LightmapSettings::PostLoadSceneStatic(3, plainQueue, RuntimeSceneManager::kLoadSceneAdditive);
        CHECK(active->GetLightProbes() == loadedProbes);
        // 5 + 1 = 6, so the merge went through without the interface.
        CHECK_EQUAL(6u, active->GetLightmaps().size());
        CHECK_EQUAL(1u, enlighten.calls.size());
    }

    TEST_FIXTURE(ActiveSettingsFixture, SingleLoad_TheLoadedSettingsTakeTheSceneHandle)
    {
        // SetLightmaps is given no scene, just as freshly loaded settings do not yet know theirs.
        active->SetLightmaps(Lightmaps(4));
        active->SetEnlightenSceneMapping(MappingWithSystems(3, 10));
        // Left empty on purpose: in a single load the settings in the manager slot are already the
        // loaded ones, so there is nothing to merge.
        AwakeFromLoadQueue queue(kMemTempAlloc);
        LightmapSettings::PostLoadSceneStatic(7, queue, RuntimeSceneManager::kLoadSceneSingle);
        // The whole list becomes one range of scene 7, which a later unload or additive load can
        // build on.
        REQUIRE CHECK_EQUAL(1u, active->GetLightmapSceneRanges().size());
        CHECK_EQUAL(7, active->GetLightmapSceneRanges()[0].sceneHandle);
        CHECK_EQUAL(4, active->GetLightmapSceneRanges()[0].count);
        // The mapping takes the same handle, so that lightmaps and realtime systems can be removed
        // together.
        CHECK_EQUAL(0, active->GetEnlightenSceneMapping().FindSceneIndex(7));
        REQUIRE CHECK_EQUAL(1u, enlighten.calls.size());
        CHECK_EQUAL("sync:7", enlighten.calls[0]);
    }

    TEST_FIXTURE(ActiveSettingsFixture, Unload_ShiftsTheRenderersOfLaterScenes_AndTellsRealtimeGIOnlyForMappedScenes)
    {
        // Scenes 1 (2 lightmaps, 1 system), 2 (3 lightmaps, 2 systems), 3 (1 lightmap, unmapped).
        active->AppendLightmaps(1, Lightmaps(2));
        active->SetEnlightenSceneMapping(MappingWithSystems(1, 10));
        active->GetEnlightenSceneMapping().SetSceneHandle(1);
        active->AppendLightmaps(2, Lightmaps(3));
        active->GetEnlightenSceneMapping().Append(2, MappingWithSystems(2, 20));
        active->AppendLightmaps(3, Lightmaps(1));
        // Scene 3 gets one system as well. The baked ranges are now 0 to 1, 2 to 4 and 5, the
        // realtime ones 0, 1 to 2 and 3.
        active->GetEnlightenSceneMapping().Append(3, MappingWithSystems(1, 30));

        struct Case
        {
            uint16_t baked, realtime;
            uint16_t afterBaked, afterRealtime;
        };
        // Unloading scene 2 takes 3 lightmaps and 2 systems away, so {5, 3} of scene 3 becomes {2,
        // 1}. Scene 1's {1, 0} lies before the gap and stays, and the special values stay even
        // beside an index that moves.
        const Case cases[] = {{1, 0, 1, 0}, {5, 3, 2, 1}, {0xFFFE, 3, 0xFFFE, 1}, {5, 0xFFFF, 2, 0xFFFF}};
        Norvo::RendererScene& scene = Norvo::GetRendererScene();
        // Sized once up front: the renderer scene is handed the address of each element, so the
        // vector must not grow while they are registered.
        std::vector<cullingtest::TestRenderer> renderers(std::size(cases));
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            LightmapIndices indices;
            indices.staticIndex = cases[i].baked;
            indices.dynamicIndex = cases[i].realtime;
            renderers[i].SetLightmapIndicesNoDirty(indices);
            // An unload has no awake queue. It reaches the remaining renderers through the
            // renderer scene, so they must be registered to be shifted.
            renderers[i].handle = scene.AddRenderer(&renderers[i]);
        }

        LightmapSettings::DidUnloadScene(2);
        for (size_t i = 0; i < renderers.size(); ++i)
        {
            CHECK_EQUAL(cases[i].afterBaked, renderers[i].GetLightmapIndices().staticIndex);
            CHECK_EQUAL(cases[i].afterRealtime, renderers[i].GetLightmapIndices().dynamicIndex);
        }
        // 6 - 3 = 3 lightmaps stay, and below 4 - 2 = 2 systems.
        CHECK_EQUAL(3u, active->GetLightmaps().size());
        CHECK_EQUAL(2, active->GetEnlightenSceneMapping().GetSystemCount());
        REQUIRE CHECK_EQUAL(1u, enlighten.calls.size());
        CHECK_EQUAL("sync:''", enlighten.calls[0]);

        // The last scene: one lightmap goes, nothing moves.
        LightmapSettings::DidUnloadScene(3);
        CHECK_EQUAL(2u, active->GetLightmaps().size());
        // Index 2 was moved there by the first unload. Scene 3 was the last range, so nothing
        // behind it needs a shift.
        CHECK_EQUAL(2, renderers[1].GetLightmapIndices().staticIndex);

        // A scene that brought nothing: no call, no shift.
        LightmapSettings::DidUnloadScene(42);
        // The second call came from scene 3, which had a system; scene 42 has no part in the
        // mapping and adds none.
        CHECK_EQUAL(2u, enlighten.calls.size());
        // Must be done before the vector goes out of scope, as the renderer scene would otherwise
        // keep pointers to destroyed renderers.
        for (cullingtest::TestRenderer& renderer : renderers)
            scene.RemoveRenderer(renderer.handle);
    }

    TEST_FIXTURE(ActiveSettingsFixture, LightProbeQueries_FollowTheReferencedAsset)
    {
        // Without an asset both queries answer false instead of failing, and the global accessor
        // gives null.
        CHECK(!active->AreLightProbesBaked());
        CHECK(!active->HasLightProbeTetrahedra());
        CHECK(GetLightProbes() == nullptr);

        LightProbes* probes = NewTestObject<LightProbes>(true);
        LightProbes::LightProbeData positionsOnly;
        // One position and no tetrahedra: enough to count as baked, not enough for a tetrahedron
        // search.
        positionsOnly.m_Positions.push_back(Vector3f(0, 0, 0));
        probes->SetLightProbeData(positionsOnly);
        active->SetLightProbes(probes);
        CHECK(GetLightProbes() == probes);
        CHECK(active->AreLightProbesBaked());
        CHECK(!active->HasLightProbeTetrahedra());

        SphericalHarmonicsL2 baked;
        // Each baked coefficient equals its own index, so a sum put in the wrong place would show
        // in the checks below.
        for (int i = 0; i < 27; ++i)
            baked.sh[i] = float(i);
        probes->SetBakedCoefficients(&baked, 1);
        dynamic_array<SphericalHarmonicsL1> realtime(1, kMemTempAlloc);
        // The realtime probe has 4 coefficients per colour channel where the baked one has 9, so
        // adding them index by index would mix up the channels.
        for (int i = 0; i < 12; ++i)
            realtime[0].sh[i] = 1.0F;
        probes->SetRealtimeCoefficients(&realtime);
        // Scales just the realtime part, which adds 1.0 * 0.5 to the coefficients it covers.
        active->GetGISettings().m_IndirectOutputScale = 0.5F;
        SphericalHarmonicsL2 sh;
        CHECK(active->GetNonInterpolatedLightProbe(0, sh));
        // Coefficient 0 is 0 + 0.5. Coefficient 4 is past the first channel's four realtime values
        // and stays 4. Coefficient 9 starts the second channel and gets 9 + 0.5 = 9.5.
        CHECK_EQUAL(0.5F, sh.sh[0]);
        CHECK_EQUAL(4.0F, sh.sh[4]);
        CHECK_EQUAL(9.5F, sh.sh[9]);
        // Taken off the asset while the local array still exists.
        probes->SetRealtimeCoefficients(nullptr);
    }
}
