/*
 * Tests the terrain component, its per-camera renderer sets, its stored form and the shader names
 * chosen by material type. The fixture puts a terrain on an inactive game object and swaps in a
 * time manager of its own, so that a test can advance frames by hand. Most tests obtain a set
 * through GetRenderer, change something on the terrain and check what reached the set and when.
 * The two stored structs write serialized layouts that a real Terrain then reads.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/testing/GfxDeviceRecording.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/DetailTestFixture.h"
#include "Runtime/Terrain/Terrain.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{
    // A terrain on an inactive game object: the component works without the
    // manager, and no splat materials are made. Its sets' detail renderers
    // find our detail shaders.
    struct TerrainFixture : shadertest::ShaderAssetFixture
    {
        // The manager found in the context is remembered before it is replaced, and the destructor
        // puts it back so that later tests see the original.
        TerrainFixture() : savedTime(GetManagerPtrFromContext(ManagerContext::kTimeManager))
        {
            detailtest::RegisterDetailShaders(*this);
            time = NewTestObject<TimeManager>(true);
            SetManagerPtrInContext(ManagerContext::kTimeManager, time);
            data = NewTestObject<TerrainData>(true);
            // The height buffers in the tests have 33 * 33 entries to match this resolution.
            // Heights are fractions of the vertical size below, so 0.5 stands for 0.5 * 20 = 10
            // units.
            data->GetHeightmap().SetResolution(33);
            data->GetHeightmap().SetSize(Vector3f(100.0f, 20.0f, 50.0f));
            gameObject = &CreateGameObject("Terrain", "Transform", nullptr);
            gameObject->Deactivate(Norvo::kDeactivateNormal);
            // Created without deletion at tear-down, because the game object owns it once it is
            // added as a component.
            terrain = NewTestObject<Terrain>(false);
            terrain->m_TerrainData = data;
            gameObject->AddComponentInternal(terrain);
        }
        ~TerrainFixture() override
        {
            // Takes the terrain down with its game object while the fixture's time manager is
            // still in the context.
            DestroyObjectHighLevel(gameObject, true);
            SetManagerPtrInContext(ManagerContext::kTimeManager, savedTime);
        }

        // Pass false for the second argument when the test destroys the camera itself, so that
        // tear-down does not do it again.
        Camera& MakeCamera(uint32_t mask = ~0u, bool destroyAtTearDown = true)
        {
            Camera* camera = NewTestObject<Camera>(destroyAtTearDown);
            camera->SetCullingMask(mask);
            return *camera;
        }

        void Frames(int count)
        {
            // Each update is one frame to the terrain's collector, which measures the age of a set
            // in frames.
            for (int i = 0; i < count; ++i)
                time->Update();
        }

        Object* savedTime;
        TimeManager* time = nullptr;
        TerrainData* data = nullptr;
        Norvo::GameObject* gameObject = nullptr;
        Terrain* terrain = nullptr;
    };

    // The stored form, field by field, with values off the defaults.
    struct StoredTerrain
    {
        PPtr<Object> gameObject;
        uint8_t enabled = 1;
        PPtr<Object> terrainData;
        float treeDistance = 400.0f, treeBillboardDistance = 40.0f, treeCrossFadeLength = 4.0f;
        int treeMaximumFullLODCount = 9;
        float detailObjectDistance = 60.0f, detailObjectDensity = 0.5f, heightmapPixelError = 2.0f, splatMapDistance = 300.0f;
        int heightmapMaximumLOD = 1;
        bool castShadows = false, drawHeightmap = true, drawTreesAndFoliage = false;
        int reflectionProbeUsage = 2, materialType = 2;
        ColorRGBA32 legacySpecular = ColorRGBA32(10, 20, 30, 40);
        float legacyShininess = 0.5f;
        PPtr<Object> materialTemplate;
        // Read back as one packed pair, 0xFFFF0003: the baked index 3 is in the low 16 bits and
        // the realtime index, here none, in the high 16.
        uint16_t lightmapIndex = 3, lightmapIndexDynamic = 0xFFFF;
        Vector4f lightmapST{2, 2, 0.5f, 0.25f}, lightmapSTDynamic{1, 1, 0.125f, 0};
        bool bakeLightProbesForTrees = false;
        Vector4f dynamicUVST{0.5f, 0.5f, 0.25f, 0.25f}, chunkDynamicUVST{1, 1, 0, 0};

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The version that includes m_MaterialType. Names, order and padding have to agree
            // with what Terrain itself writes, because a test compares the two outputs byte for
            // byte.
            transfer.SetVersion(3);
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            // Pads after the one-byte flag, so that the reference that follows starts on a
            // boundary.
            transfer.Align();
            transfer.Transfer(terrainData, "m_TerrainData");
            transfer.Transfer(treeDistance, "m_TreeDistance");
            transfer.Transfer(treeBillboardDistance, "m_TreeBillboardDistance");
            transfer.Transfer(treeCrossFadeLength, "m_TreeCrossFadeLength");
            transfer.Transfer(treeMaximumFullLODCount, "m_TreeMaximumFullLODCount");
            transfer.Transfer(detailObjectDistance, "m_DetailObjectDistance");
            transfer.Transfer(detailObjectDensity, "m_DetailObjectDensity");
            transfer.Transfer(heightmapPixelError, "m_HeightmapPixelError");
            transfer.Transfer(splatMapDistance, "m_SplatMapDistance");
            transfer.Transfer(heightmapMaximumLOD, "m_HeightmapMaximumLOD");
            transfer.Transfer(castShadows, "m_CastShadows");
            transfer.Transfer(drawHeightmap, "m_DrawHeightmap");
            transfer.Transfer(drawTreesAndFoliage, "m_DrawTreesAndFoliage");
            // Three one-byte flags come before this, and the integers that follow need the
            // padding.
            transfer.Align();
            transfer.Transfer(reflectionProbeUsage, "m_ReflectionProbeUsage");
            transfer.Transfer(materialType, "m_MaterialType");
            transfer.Transfer(legacySpecular, "m_LegacySpecular");
            transfer.Transfer(legacyShininess, "m_LegacyShininess");
            transfer.Transfer(materialTemplate, "m_MaterialTemplate");
            transfer.Transfer(lightmapIndex, "m_LightmapIndex");
            transfer.Transfer(lightmapIndexDynamic, "m_LightmapIndexDynamic");
            transfer.Transfer(lightmapST, "m_LightmapTilingOffset");
            transfer.Transfer(lightmapSTDynamic, "m_LightmapTilingOffsetDynamic");
            transfer.Transfer(bakeLightProbesForTrees, "m_BakeLightProbesForTrees");
            // A single flag needs the same padding before the vectors.
            transfer.Align();
            transfer.Transfer(dynamicUVST, "m_DynamicUVST");
            transfer.Transfer(chunkDynamicUVST, "m_ChunkDynamicUVST");
        }
    };

    // Data written before the material type was stored: the template alone
    // chose the material.
    struct StoredOldTerrain
    {
        PPtr<Object> gameObject;
        uint8_t enabled = 1;
        PPtr<Norvo::Material> materialTemplate;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            // The older version number is what tells the reader to work out the material type.
            // These few fields are not the full layout that Terrain streams, so the test reads
            // them with ReadStoredFormSafely.
            transfer.SetVersion(2);
            transfer.Transfer(gameObject, "m_GameObject");
            transfer.Transfer(enabled, "m_Enabled");
            transfer.Align();
            transfer.Transfer(materialTemplate, "m_MaterialTemplate");
        }
    };
}

SUITE(TerrainTests)
{
    // A camera gets a set only when its culling mask includes the object's layer and the terrain
    // has data. A refused request must not leave an empty set behind, and taking the data away
    // drops the sets already made.
    TEST_FIXTURE(TerrainFixture, GetRenderer_OnlyForCamerasThatDrawTheLayerAndTerrainsWithData)
    {
        gameObject->SetLayer(4);
        // The mask has every bit but bit 4, 0xFFFFFFEF, so it excludes just the layer given to the
        // terrain.
        Camera& without = MakeCamera(~(1u << 4));
        CHECK(terrain->GetRenderer(without, true) == nullptr);
        CHECK_EQUAL(0u, terrain->GetRendererSetCount());

        Camera& camera = MakeCamera();
        TerrainRendererSet* set = terrain->GetRenderer(camera, true);
        REQUIRE CHECK(set != nullptr);
        CHECK(set->heightmap != nullptr);
        // False means that no set is created, but one that exists is still found and is the same
        // object.
        CHECK(terrain->GetRenderer(camera, false) == set);
        CHECK_EQUAL(1u, terrain->GetRendererSetCount());

        terrain->SetTerrainData(PPtr<TerrainData>());
        CHECK_EQUAL(0u, terrain->GetRendererSetCount());
        CHECK(terrain->GetRenderer(camera, true) == nullptr);
    }

    TEST_FIXTURE(TerrainFixture, GarbageCollect_KeepsSetsUsedWithin100FramesAndDropsThoseOfGoneCameras)
    {
        Camera& kept = MakeCamera();
        Camera& idle = MakeCamera();
        // Not destroyed at tear-down, because the test destroys this camera itself.
        Camera& destroyed = MakeCamera(~0u, false);
        terrain->GetRenderer(kept, true);
        terrain->GetRenderer(idle, true);
        terrain->GetRenderer(destroyed, true);
        // The set outlives its camera until the next collection, which drops it without waiting
        // for any frames to pass: three sets become two.
        DestroySingleObject(&destroyed);
        terrain->GarbageCollectRenderers();
        REQUIRE CHECK_EQUAL(2u, terrain->GetRendererSetCount());

        // Both sets were last used on the same frame. After 100 frames idle is exactly 100 old and
        // survives, so the limit is inclusive. One frame later idle is 101 old and goes, while
        // kept is 1 old and stays.
        Frames(100);
        // A lookup that may not create still counts as a use, and this is what renews the age of
        // kept.
        terrain->GetRenderer(kept, false);
        terrain->GarbageCollectRenderers();
        CHECK_EQUAL(2u, terrain->GetRendererSetCount());
        Frames(1);
        terrain->GarbageCollectRenderers();
        CHECK_EQUAL(1u, terrain->GetRendererSetCount());
        CHECK(terrain->GetRenderer(kept, false) != nullptr);
        CHECK(terrain->GetRenderer(idle, false) == nullptr);
    }

    TEST_FIXTURE(TerrainFixture, SetLightmapIndex_StoresNoneForOutOfRangeValuesAndCopiesThePairIntoTheSets)
    {
        Camera& camera = MakeCamera();
        TerrainRendererSet* set = terrain->GetRenderer(camera, true);
        REQUIRE CHECK(set != nullptr);
        struct Case
        {
            // The cases run in order on one terrain, so each expected pair includes what earlier
            // cases left. Type 0 writes the low 16 bits and type 1 the high 16. After {65534, 1}
            // the pair is 0xFFFEFFFF; {65535, 0} then logs an error and stores none in the low
            // half, leaving 0xFFFE in the high half. An index of -1 also means none, but without
            // an error.
            int index, type;
            uint32_t pair;
            bool error;
        } cases[] = {{7, 0, 0xFFFF0007u, false},     {-1, 0, 0xFFFFFFFFu, false}, {65534, 1, 0xFFFEFFFFu, false},
                     {65535, 0, 0xFFFEFFFFu, true}, {70000, 1, 0xFFFFFFFFu, true}, {3, 0, 0xFFFF0003u, false}};
        for (const Case& c : cases)
        {
            // The expected message has to be announced before the call that logs it.
            if (c.error)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Lightmap index must be less than 65535");
            terrain->SetLightmapIndex(c.index, c.type);
            CHECK_EQUAL(c.pair, terrain->GetLightmapIndices());
            CHECK_EQUAL(c.pair, set->heightmap->GetLightmapIndices());
            CHECK_EQUAL(c.pair, set->details->GetLightmapIndices());
        }
        // The packed setter replaces both halves at once, here baked 2 and realtime 5, and has to
        // reach existing sets just as the single setter does.
        terrain->SetLightmapIndices(0x00050002u);
        CHECK_EQUAL(0x00050002u, set->heightmap->GetLightmapIndices());
        CHECK_EQUAL(0x00050002u, set->details->GetLightmapIndices());
        // A new set starts with the terrain's pair.
        TerrainRendererSet* second = terrain->GetRenderer(MakeCamera(), true);
        CHECK_EQUAL(0x00050002u, second->heightmap->GetLightmapIndices());
        CHECK_EQUAL(0x00050002u, second->details->GetLightmapIndices());
    }

    TEST_FIXTURE(TerrainFixture, RealtimeScaleOffset_IsTheStoredOneInsideTheDynamicRectangle)
    {
        // This set exists before either setter runs, so the checks on it show that both changes
        // are passed on to sets already made.
        TerrainRendererSet* set = terrain->GetRenderer(MakeCamera(), true);
        REQUIRE CHECK(set != nullptr);
        terrain->SetLightmapScaleOffset(1, Vector4f(2.0f, 2.0f, 0.5f, 0.5f));
        terrain->SetDynamicUVST(Vector4f(0.5f, 0.5f, 0.25f, 0.25f), Vector4f(1.0f, 1.0f, 0.0f, 0.0f));
        // The scales multiply: 2 * 0.5 = 1. The offset is the stored offset plus the stored scale
        // times the rectangle's offset: 0.5 + 2 * 0.25 = 1.
        CHECK(terrain->GetLightmapSTConsideringDynamicUVRect(1) == Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
        CHECK(set->heightmap->GetLightmapScaleOffset(1) == Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
        CHECK(set->details->GetLightmapScaleOffset(1) == Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
        // The baked one is used as stored.
        terrain->SetLightmapScaleOffset(0, Vector4f(0.5f, 0.25f, 0.125f, 0.0f));
        CHECK(set->heightmap->GetLightmapScaleOffset(0) == Vector4f(0.5f, 0.25f, 0.125f, 0.0f));
        CHECK(set->details->GetLightmapScaleOffset(0) == Vector4f(0.5f, 0.25f, 0.125f, 0.0f));
        CHECK(terrain->GetLightmapSTConsideringDynamicUVRect(0) == Vector4f(0.5f, 0.25f, 0.125f, 0.0f));
        // A set made now starts with both, the realtime one effective.
        TerrainRendererSet* second = terrain->GetRenderer(MakeCamera(), true);
        REQUIRE CHECK(second != nullptr);
        CHECK(second->details->GetLightmapScaleOffset(0) == Vector4f(0.5f, 0.25f, 0.125f, 0.0f));
        CHECK(second->details->GetLightmapScaleOffset(1) == Vector4f(1.0f, 1.0f, 1.0f, 1.0f));
    }

    TEST_FIXTURE(TerrainFixture, Notices_PrototypesFlushAtOnceOtherFlagsWaitForTheNextCull)
    {
        Camera& camera = MakeCamera();
        terrain->GetRenderer(camera, true);
        // The prototype flag drops every set at once. The height flag sent along with it does not
        // stay pending either, as no set is left to apply it to.
        terrain->OnTerrainChanged(TerrainData::kPrototypesChanged | TerrainData::kHeightmapChanged);
        CHECK_EQUAL(0u, terrain->GetRendererSetCount());
        CHECK_EQUAL(0, terrain->GetPendingChanges());

        TerrainRendererSet* set = terrain->GetRenderer(camera, true);
        REQUIRE CHECK(set != nullptr);
        // A drawn patch whose heights then change: the next cull rebuilds it.
        QuadTreeNode& root = set->heightmap->Root();
        // Nothing is drawn in this test, so the root patch is marked as drawn by hand to give the
        // flush something to rebuild.
        root.state = root.previousState = QuadTreeNode::kRendered;
        terrain->OnTerrainChanged(TerrainData::kHeightmapChanged);
        terrain->OnTerrainChanged(TerrainData::kTreeInstancesChanged);
        // Separate notices are combined into one mask, and until the flush the patch keeps its old
        // state.
        CHECK_EQUAL(TerrainData::kHeightmapChanged | TerrainData::kTreeInstancesChanged, terrain->GetPendingChanges());
        CHECK_EQUAL(int(QuadTreeNode::kRendered), set->heightmap->Root().state);
        terrain->FlushDirty();
        CHECK_EQUAL(0, terrain->GetPendingChanges());
        // The flush works on the set in place. The set survives and only its patch goes back to
        // hidden, unlike the prototype case above.
        CHECK_EQUAL(1u, terrain->GetRendererSetCount());
        CHECK_EQUAL(int(QuadTreeNode::kHidden), set->heightmap->Root().previousState);

        // Deferred heights leave every error pending until recomputed.
        std::vector<float> heights(33 * 33, 0.5f);
        // The last argument delays the error calculation. Until it runs, the maximum error is
        // infinite, which the test uses as the sign of a patch still pending.
        data->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), true);
        terrain->OnTerrainChanged(TerrainData::kHeightmapChangedDeferred);
        terrain->FlushDirty();
        CHECK(std::isinf(set->heightmap->Root().maxError));
        terrain->ApplyDelayedHeightmapModification();
        CHECK(!std::isinf(set->heightmap->Root().maxError));
        // All heights are 0.5 and the vertical size is 20, so the flat patch is centred at 10.
        CHECK_CLOSE(10.0f, set->heightmap->Root().worldBounds.GetCenter().y, 1e-3f);
    }

    TEST_FIXTURE(TerrainFixture, DetailDensity_IsClampedToZeroToOne)
    {
        // NaN compares false with every number, so the clamp has to be arranged to end at 0 for it
        // and not let it through.
        const float cases[][2] = {{2.0f, 1.0f}, {0.25f, 0.25f}, {-1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
        for (const auto& c : cases)
        {
            terrain->SetDetailObjectDensity(c[0]);
            CHECK_EQUAL(c[1], terrain->m_DetailObjectDensity);
        }
    }

    TEST_FIXTURE(TerrainFixture, DetailDensity_ReloadsEverySetsDetailsOnlyWhenTheStoredValueChanges)
    {
        // Two sets from two cameras, so that a reload reaching only one of them would show.
        DetailRenderer* details[2] = {terrain->GetRenderer(MakeCamera(), true)->details,
                                      terrain->GetRenderer(MakeCamera(), true)->details};
        REQUIRE CHECK(details[0] != nullptr && details[1] != nullptr);
        // From the default 1, in order: what is asked, what is stored, and
        // the reloads each set counts by then.
        const struct
        {
            // The new value is compared after clamping. Asking for 2 stores 1 and reloads, and
            // asking for 1 next changes nothing. In the same way -1 stores 0 and reloads, and NaN,
            // which also becomes 0, does not. The counts are running totals, ending at 3.
            float asked, stored;
            int reloads;
        } cases[] = {{0.25f, 0.25f, 1}, {0.25f, 0.25f, 1}, {2.0f, 1.0f, 2}, {1.0f, 1.0f, 2},
                     {-1.0f, 0.0f, 3},  {std::numeric_limits<float>::quiet_NaN(), 0.0f, 3}};
        for (const auto& c : cases)
        {
            terrain->SetDetailObjectDensity(c.asked);
            CHECK_EQUAL(c.stored, terrain->m_DetailObjectDensity);
            for (DetailRenderer* renderer : details)
            {
                CHECK_EQUAL(c.reloads, renderer->GetFullReloadCount());
                // A density change affects every patch, so it goes through the full reload and
                // leaves the count of dirty-patch reloads at 0.
                CHECK_EQUAL(0, renderer->GetDirtyReloadCount());
            }
        }
    }

    TEST_FIXTURE(TerrainFixture, DetailReloads_FollowCoverageNoticesAtOnceAndHeightEditsAtTheNextFlush)
    {
        TerrainRendererSet* set = terrain->GetRenderer(MakeCamera(), true);
        REQUIRE CHECK(set != nullptr && set->details != nullptr);
        DetailRenderer& details = *set->details;

        // Coverage: the dirty patches go at once; the recorded bit costs the
        // flush nothing.
        terrain->OnTerrainChanged(TerrainData::kDetailLayerChanged);
        // The reload has already happened when the notice returns, although its flag stays pending
        // until the flush.
        CHECK_EQUAL(1, details.GetDirtyReloadCount());
        CHECK_EQUAL(int(TerrainData::kDetailLayerChanged), terrain->GetPendingChanges());
        terrain->FlushDirty();
        CHECK_EQUAL(0, details.GetFullReloadCount());

        // Heights: everything goes, but only when the flush applies them;
        // deferred heights and tree edits leave the details alone.
        const struct
        {
            // The reload numbers are running totals of full reloads. The first height change makes
            // 1, the deferred change and the tree edit add none, and the combined notice makes 2
            // because it contains the height flag.
            int flags, reloads;
        } notices[] = {{TerrainData::kHeightmapChanged, 1},
                       {TerrainData::kHeightmapChangedDeferred, 1},
                       {TerrainData::kTreeInstancesChanged, 1},
                       {TerrainData::kHeightmapChanged | TerrainData::kTreeInstancesChanged, 2}};
        for (const auto& notice : notices)
        {
            // Compared again straight after the notice, to show that the reload waits for the
            // flush.
            const int before = details.GetFullReloadCount();
            terrain->OnTerrainChanged(notice.flags);
            CHECK_EQUAL(before, details.GetFullReloadCount());
            terrain->FlushDirty();
            CHECK_EQUAL(notice.reloads, details.GetFullReloadCount());
        }
        // Still the one from the coverage notice, so height and tree notices never went through
        // the dirty-patch path.
        CHECK_EQUAL(1, details.GetDirtyReloadCount());

        // A delayed edit reloads them once its patches are recomputed, and
        // not when nothing was left to recompute.
        std::vector<float> heights(33 * 33, 0.25f);
        // Delayed, so this call leaves the details alone and the apply call below does the reload.
        data->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), true);
        terrain->ApplyDelayedHeightmapModification();
        // The loop ended at 2 full reloads, so applying the edit makes 3. The second apply finds
        // no pending patches and the total stays there.
        CHECK_EQUAL(3, details.GetFullReloadCount());
        terrain->ApplyDelayedHeightmapModification();
        CHECK_EQUAL(3, details.GetFullReloadCount());
    }

    TEST_FIXTURE(TerrainFixture, DetailRenderer_IsMadeWithEachSetAndDestroyedWithIt)
    {
        Camera& camera = MakeCamera();
        // Makes a new set whenever the previous one was dropped. It returns the material's
        // instance ID and not its pointer, because the material is destroyed along with the set,
        // while an ID can still be looked up afterwards.
        const auto materialOf = [&]() {
            TerrainRendererSet* set = terrain->GetRenderer(camera, true);
            REQUIRE CHECK(set != nullptr && set->details != nullptr);
            Norvo::Material* material = set->details->GetModeMaterial(kDetailMeshGrass);
            REQUIRE CHECK(material != nullptr);
            return material->GetInstanceID();
        };
        // Each way a set goes takes its detail renderer (and its materials)
        // with it.
        const std::function<void()> drops[] = {
            [&]() { terrain->Flush(); },
            [&]() { terrain->OnTerrainChanged(TerrainData::kPrototypesChanged); },
            [&]() {
                // One frame more than the collector's limit of 100, so the unused set is old
                // enough to go.
                Frames(101);
                terrain->GarbageCollectRenderers();
            },
            [&]() { terrain->SetTerrainData(PPtr<TerrainData>()); },
        };
        // The order matters for the last entry: once the data is removed, GetRenderer makes no
        // more sets, so no other drop could follow it.
        for (const auto& drop : drops)
        {
            const int material = materialOf();
            // Confirms that the ID resolves before the drop, so that the null afterwards can be
            // put down to the drop.
            CHECK(Object::IDToPointer(material) != nullptr);
            drop();
            CHECK_EQUAL(0u, terrain->GetRendererSetCount());
            CHECK(Object::IDToPointer(material) == nullptr);
        }
    }

    TEST_FIXTURE(TerrainFixture, SampleHeight_IsRelativeToTheTerrainAndNeedsData)
    {
        std::vector<float> heights(33 * 33, 0.25f);
        // The first sample lies at the terrain's own corner. It gives 0.75 * 20 = 15 there,
        // against 0.25 * 20 = 5 over the rest.
        heights[0] = 0.75f;
        data->GetHeightmap().SetHeights(0, 0, 33, 33, heights.data(), false);
        // The position moves the point that is sampled, but its height of 100 must not appear in
        // the results, which are measured from the terrain's base.
        gameObject->GetTransformPtr()->SetPosition(Vector3f(10.0f, 100.0f, -5.0f));
        CHECK_CLOSE(15.0f, terrain->SampleHeight(Vector3f(10.0f, 0.0f, -5.0f)), 1e-3f);
        // This point is 50 and 25 from the terrain's corner, the middle of its 100 by 50 area and
        // far from the raised sample.
        CHECK_CLOSE(5.0f, terrain->SampleHeight(Vector3f(60.0f, 0.0f, 20.0f)), 1e-3f);

        terrain->SetTerrainData(PPtr<TerrainData>());
        // Without data the call logs this error and returns 0.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Terrain has no valid TerrainData!");
        CHECK_EQUAL(0.0f, terrain->SampleHeight(Vector3f(10.0f, 0.0f, -5.0f)));
    }

    TEST_FIXTURE(TerrainFixture, Reset_RestoresTheSettingsButKeepsTheData)
    {
        terrain->m_HeightmapPixelError = 1.0f;
        terrain->m_EditorRenderFlags = 1;
        terrain->SetMaterialType(Terrain::kBuiltInLegacySpecular);
        // The terrain serves as its own neighbour here, as any non-null one is enough to show that
        // Reset clears the link.
        terrain->SetNeighbors(terrain, nullptr, nullptr, nullptr);
        terrain->Reset();
        CHECK_EQUAL(5.0f, terrain->m_HeightmapPixelError);
        CHECK_EQUAL(int(Terrain::kRenderAll), terrain->m_EditorRenderFlags);
        CHECK_EQUAL(int(Terrain::kBuiltInStandard), terrain->GetMaterialType());
        CHECK(terrain->GetNeighbor(TerrainRenderer::kLeft) == nullptr);
        // The data is the one thing set up here that Reset must leave alone.
        CHECK(terrain->GetTerrainData() == data);
        CHECK_EQUAL(0xFFFFFFFFu, terrain->GetLightmapIndices());
    }

    TEST_FIXTURE(TerrainFixture, StoredForm_IsReadByEveryReaderAndWrittenBackByteForByte)
    {
        StoredTerrain stored;
        stored.terrainData = PPtr<Object>(data);
        // The reference bytes come from the struct and not from a Terrain, so a mistake shared by
        // Terrain's reading and writing cannot hide.
        const dynamic_array<uint8_t> expected = WriteStoredForm<false>(stored);
        // Reader 0 takes the stream directly and reader 1 goes through ReadStoredFormSafely. Both
        // have to end with the same values and the same bytes when written again.
        for (int reader = 0; reader < 2; ++reader)
        {
            Terrain* read = NewTestObject<Terrain>(true);
            // The size returned has to equal the whole stored form, so a field skipped or read
            // twice shows up even if the values checked below happen to be right.
            if (reader == 0)
                CHECK_EQUAL(expected.size(), ReadStoredFormStreamed<false>(stored, *read));
            else
                ReadStoredFormSafely(stored, "Terrain", *read);
            CHECK(read->GetTerrainData() == data);
            CHECK_EQUAL(400.0f, read->m_TreeDistance);
            CHECK_EQUAL(9, read->m_TreeMaximumFullLODCount);
            CHECK_EQUAL(300.0f, read->m_SplatMapDistance);
            CHECK_EQUAL(1, read->m_HeightmapMaximumLOD);
            CHECK(!read->m_CastShadows && read->m_DrawHeightmap && !read->m_DrawTreesAndFoliage);
            CHECK_EQUAL(2, read->m_ReflectionProbeUsage);
            CHECK_EQUAL(2, read->GetMaterialType());
            CHECK(read->m_LegacySpecular == ColorRGBA32(10, 20, 30, 40));
            CHECK_EQUAL(0xFFFF0003u, read->GetLightmapIndices());
            CHECK(read->GetLightmapScaleOffset(0) == Vector4f(2, 2, 0.5f, 0.25f));
            CHECK(!read->m_BakeLightProbesForTrees);
            CHECK(read->m_ChunkDynamicUVST == Vector4f(1, 1, 0, 0));
            // The scale is 1 * 0.5 = 0.5. The offsets are 0.125 + 1 * 0.25 = 0.375 and 0 + 1 *
            // 0.25 = 0.25.
            CHECK(read->GetLightmapSTConsideringDynamicUVRect(1) == Vector4f(0.5f, 0.5f, 0.375f, 0.25f));
            const dynamic_array<uint8_t> written = WriteStoredForm<false>(*read);
            CHECK(std::vector<uint8_t>(written.begin(), written.end()) == std::vector<uint8_t>(expected.begin(), expected.end()));
        }
    }

    TEST_FIXTURE(TerrainFixture, OldData_ChoosesTheMaterialTypeByItsTemplate)
    {
        Norvo::Material* material = NewTestObject<Norvo::Material>(true);
        struct Case
        {
            // Old data with a template becomes custom. Without one it becomes legacy diffuse, not
            // the standard type that Reset gives.
            bool withTemplate;
            int type;
        } cases[] = {{true, Terrain::kCustom}, {false, Terrain::kBuiltInLegacyDiffuse}};
        for (const Case& c : cases)
        {
            Terrain* read = NewTestObject<Terrain>(true);
            StoredOldTerrain stored;
            if (c.withTemplate)
                stored.materialTemplate = PPtr<Norvo::Material>(material);
            ReadStoredFormSafely(stored, "Terrain", *read);
            CHECK_EQUAL(c.type, read->GetMaterialType());
        }
    }

    TEST_FIXTURE(TerrainFixture, ProxyMesh_IsOneHiddenUnitQuadMadeOnce)
    {
        Mesh* mesh = terrain->GetEnlightenProxyMesh();
        REQUIRE CHECK(mesh != nullptr);
        // A second call returns the same mesh, so callers share it and do not own it.
        CHECK(terrain->GetEnlightenProxyMesh() == mesh);
        // The same value as kHideAndDontSave in TerrainTextures.h.
        CHECK_EQUAL(61, mesh->GetHideFlags());
        CHECK_EQUAL(4u, mesh->GetVertexCount());
        dynamic_array<uint32_t> indices(kMemTempAlloc);
        mesh->GetIndices(indices, 0);
        // Two triangles over four vertices, sharing the edge between vertices 1 and 2.
        CHECK(std::vector<uint32_t>(indices.begin(), indices.end()) == std::vector<uint32_t>({0, 1, 2, 2, 1, 3}));
        // The ID is kept because the mesh pointer must not be used once Reset has destroyed the
        // mesh.
        const int id = mesh->GetInstanceID();
        // Reset lets it go; the next call makes a new one.
        terrain->Reset();
        CHECK(Object::IDToPointer(id) == nullptr);
        Mesh* again = terrain->GetEnlightenProxyMesh();
        REQUIRE CHECK(again != nullptr);
        const int againID = again->GetInstanceID();
        // Main-thread clean-up is the other way the mesh goes, checked on a fresh one because
        // Reset took the first.
        terrain->MainThreadCleanup();
        CHECK(Object::IDToPointer(againID) == nullptr);
    }

    TEST(DefaultShaderNames_FollowTheMaterialType)
    {
        struct Case
        {
            // Only the first and third names of each list are checked. The value 9 is there for a
            // type with no entry of its own, which gets the diffuse names.
            int type;
            const char* first;
            const char* base;
        } cases[] = {{0, "Nature/Terrain/Standard", "Diffuse"},
                     {1, "Nature/Terrain/Diffuse", "Diffuse"},
                     {2, "Nature/Terrain/Specular", "Hidden/TerrainEngine/Splatmap/Specular-Base"},
                     {3, "Nature/Terrain/Diffuse", "Diffuse"},
                     {9, "Nature/Terrain/Diffuse", "Diffuse"}};
        for (const Case& c : cases)
        {
            const char** names = Terrain::GetDefaultShaderNames(c.type);
            CHECK_EQUAL(std::string(c.first), std::string(names[0]));
            CHECK_EQUAL(std::string(c.base), std::string(names[2]));
        }
    }
}
