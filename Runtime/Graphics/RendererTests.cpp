/*
 * Exercises renderers against a recording scene that takes the place of the real one while a test
 * runs. Tests of plain state (sorting key, lightmaps, materials, shader properties) mostly use a
 * lone renderer, while tests of scene membership, transforms and bounds use renderers on game
 * objects. Those are queued on creation and enter the scene when UpdateAllRenderersInternal(true)
 * runs, so a test that needs a scene handle or node calls it first. The recording scene's public
 * arrays then show what was added, removed or marked dirty.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/MessageTestSupport.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Geometry/AABBUtility.h"
#include "Runtime/Graphics/GameObjectRendererBounds.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RendererTestScene.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <limits>
#include <string>
#include <vector>

namespace
{
    const char* const kInvalidLayerError =
        "Invalid layer id. Please use the unique id of the layer (which is not the same as its index in the list).";

    // The event callbacks' codes, in order, per renderer.
    struct EventLog
    {
        // userData is the log given to AddEvent, so that log has to outlive the registration; the
        // test removes the event before its local log goes away.
        static void Record(void* userData, void*, int eventKind) { static_cast<EventLog*>(userData)->kinds.push_back(eventKind); }
        std::vector<int> kinds;
    };

    // The sorting-layer list alone, read into the tag manager by name.
    struct StoredSortingLayers
    {
        std::vector<SortingLayerEntry> layers;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(layers, "m_SortingLayers");
        }
    };

    SortingLayerEntry Layer(const char* name, uint32_t uniqueID)
    {
        SortingLayerEntry entry;
        entry.name = name;
        entry.uniqueID = uniqueID;
        return entry;
    }

    // Installs the recording scene and keeps track of the game objects a test makes, so that they
    // are gone before the next test.
    struct RendererFixture : TestFixtureBase
    {
        ~RendererFixture() override
        {
            // This body runs before the members are destroyed, so the renderers leave while the
            // recording scene is still installed; the scene's own destructor then puts the
            // previous one back.
            for (int id : gameObjects)
                DestroyObjectHighLevel(Object::IDToPointer(id), true);
        }

        // A mesh renderer as code adds it: one empty slot.
        MeshRenderer* NewRenderer()
        {
            MeshRenderer* renderer = NewTestObject<MeshRenderer>(true);
            renderer->SmartReset();
            return renderer;
        }

        // On an active game object, queued but not yet in the scene.
        MeshRenderer& NewAttachedRenderer(const char* name = "Sprite")
        {
            Norvo::GameObject& gameObject = CreateGameObject(name, "Transform", "MeshRenderer", nullptr);
            gameObjects.push_back(gameObject.GetInstanceID());
            // The lookup is by the base class ID, and the cast holds because the one renderer on
            // this object was created as a MeshRenderer.
            return *static_cast<MeshRenderer*>(gameObject.QueryComponentImplementation(Renderer::kClassID));
        }

        // Built before the test body runs, so renderers made by a test meet this scene and not the
        // previous one.
        RecordingRendererScene scene;
        // Instance IDs rather than pointers; the destructor turns them back into objects.
        std::vector<int> gameObjects;
    };

    // Layers Back (-1), Default (0) and Front (1) for the fixture's lifetime.
    struct SortingLayersFixture : RendererFixture
    {
        SortingLayersFixture()
        {
            StoredSortingLayers stored;
            // Sort values follow the position relative to Default and have nothing to do with the
            // IDs: Back has ID 11 but sorts as -1, Front has ID 22 and sorts as 1.
            stored.layers = {Layer("Back", 11), Layer("Default", 0), Layer("Front", 22)};
            ReadStoredFormSafely(stored, "TagManager", GetTagManager());
        }
        // The tag manager is shared by the whole program, so the default layers are put back here.
        // As the derived destructor, this runs before the game objects are destroyed.
        ~SortingLayersFixture() override { GetTagManager().RegisterDefaultTagsAndLayerMasks(); }
    };
}

SUITE(RendererTests)
{
    TEST_FIXTURE(RendererFixture, NewRenderer_HasOneEmptySlotTheDefaultKeyAndNoLightmaps)
    {
        MeshRenderer* renderer = NewRenderer();
        CHECK_EQUAL(1, renderer->GetMaterialCount());
        CHECK(renderer->GetMaterial(0).IsNull());
        // Layer value 0 and order 0 each become 0x8000 in their half of the key.
        CHECK_EQUAL(0x80008000u, renderer->GetSortingKey());
        for (LightmapType type : {kStaticLightmap, kDynamicLightmap})
        {
            CHECK_EQUAL(-1, renderer->GetLightmapIndexInt(type));
            const Vector4f& st = renderer->GetLightmapST(type);
            CHECK(st.x == 1 && st.y == 1 && st.z == 0 && st.w == 0);
        }
        CHECK(renderer->GetEnabled());
        CHECK_EQUAL(1, renderer->GetLightProbeUsage());
        CHECK_EQUAL(1, renderer->GetReflectionProbeUsage());
        // -1 stands for not being in a scene; real handles start at 0.
        CHECK_EQUAL(-1, renderer->GetSceneHandle());
    }

    // Each signed 16-bit value is raised by 32768, so that negatives sort below positives when
    // compared unsigned, and the layer takes the high half. Layer 1 with order -1 gives 0x8001 and
    // 0x7FFF, which still beats layer 0 with its highest order, 0x8000FFFF.
    TEST(SortingKey_OrdersByLayerValueThenOrderAsUnsignedHalves)
    {
        const struct
        {
            int16_t layerValue;
            int16_t order;
            uint32_t key;
        } cases[] = {
            {0, 0, 0x80008000u},   {0, -32768, 0x80000000u}, {0, 32767, 0x8000FFFFu},
            {-1, 0, 0x7FFF8000u},  {1, -1, 0x80017FFFu},     {-32768, -32768, 0x00000000u},
        };
        for (const auto& c : cases)
            CHECK_EQUAL(c.key, Renderer::CalculateSortingKey(c.layerValue, c.order));
    }

    TEST_FIXTURE(SortingLayersFixture, SortingLayer_ByIDOrName_RecomputesTheKey_UnknownIDsChangeNothing)
    {
        MeshRenderer* renderer = NewRenderer();
        // The lowest order makes the low half zero and leaves the default layer's 0x8000 in the
        // high half.
        renderer->SetSortingOrder(-32768);
        CHECK_EQUAL(0x80000000u, renderer->GetSortingKey());
        renderer->SetSortingOrder(0);

        // ID 11 is Back, value -1, so the high half becomes 0x7FFF and the renderer sorts below
        // the whole default layer.
        renderer->SetSortingLayerID(11);
        CHECK_EQUAL(-1, renderer->GetSortingLayer());
        CHECK_EQUAL(0x7FFF8000u, renderer->GetSortingKey());
        CHECK_EQUAL("Back", renderer->GetSortingLayerName());

        // The expected message has to be announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, kInvalidLayerError);
        renderer->SetSortingLayerID(999);
        // The refused ID leaves both the earlier ID and its key in place, unlike an unknown name,
        // which falls back to the default layer.
        CHECK_EQUAL(11, renderer->GetSortingLayerID());
        CHECK_EQUAL(0x7FFF8000u, renderer->GetSortingKey());

        renderer->SetSortingLayerName("Front");
        CHECK_EQUAL(22, renderer->GetSortingLayerID());
        CHECK_EQUAL(0x80018000u, renderer->GetSortingKey());
        // Not in the list: the default layer, silently.
        renderer->SetSortingLayerName("Nowhere");
        CHECK_EQUAL(0, renderer->GetSortingLayerID());
        CHECK_EQUAL(0x80008000u, renderer->GetSortingKey());
        CHECK_EQUAL("Default", renderer->GetSortingLayerName());
    }

    TEST_FIXTURE(SortingLayersFixture, AwakeFromLoad_ReadsTheLayerValueAgainForTheStoredID)
    {
        MeshRenderer* renderer = NewRenderer();
        renderer->SetSortingLayerID(22);
        // Replaces the layer list without telling the renderer, whose key still holds Front's
        // value until AwakeFromLoad looks it up again.
        GetTagManager().RegisterDefaultTagsAndLayerMasks();
        // The layer is gone: its stored ID now sorts as the default layer.
        renderer->AwakeFromLoad(kAwakeLoadedFromFile);
        // The stored ID is kept although no layer has it now; just the value derived from it drops
        // from 1 to 0.
        CHECK_EQUAL(22, renderer->GetSortingLayerID());
        CHECK_EQUAL(0x80008000u, renderer->GetSortingKey());
    }

    // -1 means no lightmap and is accepted silently. 65534 is the highest index kept; 65535 is
    // refused although it would fit in 16 bits.
    TEST_FIXTURE(RendererFixture, SetLightmapIndexInt_KeepsMinusOneTo65534_OthersLogAndLeaveNone)
    {
        const struct
        {
            int index;
            int readBack;
            bool logs;
        } cases[] = {{-1, -1, false}, {0, 0, false}, {65534, 65534, false}, {65535, -1, true}, {-2, -1, true}, {70000, -1, true}};
        MeshRenderer* renderer = NewRenderer();
        for (const auto& c : cases)
        {
            for (LightmapType type : {kStaticLightmap, kDynamicLightmap})
            {
                // Starts from a valid index, so that a refused one is seen to clear the slot to -1
                // rather than leave the 7 in place.
                renderer->SetLightmapIndexInt(7, type);
                if (c.logs)
                    ExpectLogMessageTriggeredByTest(LogType_Error, "Lightmap index must be less than 65535");
                renderer->SetLightmapIndexInt(c.index, type);
                CHECK_EQUAL(c.readBack, renderer->GetLightmapIndexInt(type));
            }
        }
    }

    TEST_FIXTURE(RendererFixture, SetLightmapST_OnAStaticBatchWarnsButStores)
    {
        MeshRenderer& renderer = NewAttachedRenderer("Batched");
        const Vector4f st(2, 3, 0.5F, 0.25F);
        // No warning yet: the renderer joins a static batch with the subset index set on the next
        // line.
        renderer.SetLightmapST(st, kStaticLightmap);
        renderer.SetSubsetIndex(0, 0);
        // The same value again: nothing at all.
        renderer.SetLightmapST(st, kStaticLightmap);
        // One warning for the two calls below. (1, 1, 0, 0) is already the dynamic default and so
        // changes nothing, while (4, 4, 0, 0) differs, warns and is stored.
        ExpectLogMessageTriggeredByTest(LogType_Warning, "The renderer Batched is a part of a static batch.");
        renderer.SetLightmapST(Vector4f(1, 1, 0, 0), kDynamicLightmap);
        renderer.SetLightmapST(Vector4f(4, 4, 0, 0), kDynamicLightmap);
        CHECK_EQUAL(4.0F, renderer.GetLightmapST(kDynamicLightmap).x);
        CHECK_EQUAL(2.0F, renderer.GetLightmapST(kStaticLightmap).x);
    }

    TEST_FIXTURE(RendererFixture, MaterialCountAndSubsets_StayTheSameLength)
    {
        MeshRenderer* renderer = NewRenderer();
        renderer->SetMaterialCount(2);
        renderer->SetSubsetIndex(0, 0);
        renderer->SetSubsetIndex(1, 1);
        renderer->SetMaterialCount(4);
        // Growing from two slots to four keeps the assigned 0 and 1 and continues with 2 and 3.
        const uint32_t grown[] = {0, 1, 2, 3};
        REQUIRE CHECK_EQUAL(4, renderer->GetSubsetIndexCount());
        CHECK_ARRAY_EQUAL(grown, renderer->GetSubsetIndices().data(), 4);
        // Shrinking drops entries from the end, so the first subset index survives.
        renderer->SetMaterialCount(1);
        REQUIRE CHECK_EQUAL(1, renderer->GetSubsetIndexCount());
        CHECK_EQUAL(0u, renderer->GetSubsetIndices()[0]);

        // No subsets yet: the identity sequence first; out-of-range indices
        // are ignored but the bounds are stale all the same.
        MeshRenderer* three = NewRenderer();
        three->SetMaterialCount(3);
        AABB bounds;
        // Brings the cached bounds up to date, so that the dirty state checked at the end comes
        // from SetSubsetIndex.
        three->GetWorldAABB(bounds);
        // Slot 5 does not exist among three, so the 7 is dropped, yet the call still fills in the
        // identity sequence and marks the bounds stale.
        three->SetSubsetIndex(5, 7);
        const uint32_t identity[] = {0, 1, 2};
        REQUIRE CHECK_EQUAL(3, three->GetSubsetIndexCount());
        CHECK_ARRAY_EQUAL(identity, three->GetSubsetIndices().data(), 3);
        CHECK(three->IsTransformInfoDirty());
    }

    TEST_FIXTURE(RendererFixture, GetAndAssignInstantiatedMaterial_CopiesOnceAndGrowsTheSlots)
    {
        MeshRenderer* renderer = NewRenderer();
        Norvo::Material* shared = NewTestObject<Norvo::Material>(true);
        shared->SetName("Shared");
        renderer->SetMaterial(PPtr<Norvo::Material>(shared), 0);

        // The slot now refers to the copy, and the shared material is left as it was.
        Norvo::Material* own = renderer->GetAndAssignInstantiatedMaterial(0, true);
        REQUIRE CHECK(own != nullptr && own != shared);
        CHECK_EQUAL("Shared (Instance)", std::string(own->GetName()));
        CHECK_EQUAL(own->GetInstanceID(), renderer->GetMaterial(0).GetInstanceID());
        // A second request finds the renderer's own copy in the slot and returns it instead of
        // copying the copy.
        CHECK(renderer->GetAndAssignInstantiatedMaterial(0, true) == own);

        // Slot 3 lies past the single existing slot and has no material to copy. When a material
        // is returned, the array has grown to four, with slots 1 and 2 left empty.
        Norvo::Material* fourth = renderer->GetAndAssignInstantiatedMaterial(3, true);
        if (fourth != nullptr)
        {
            CHECK_EQUAL(4, renderer->GetMaterialCount());
            CHECK(renderer->GetMaterial(1).IsNull() && renderer->GetMaterial(2).IsNull());
            CHECK_EQUAL(fourth->GetInstanceID(), renderer->GetMaterial(3).GetInstanceID());
            // The test destroys the instantiated materials itself, this one and the first copy
            // below.
            DestroyObjectHighLevel(fourth, true);
        }
        DestroyObjectHighLevel(own, true);
    }

    TEST_FIXTURE(RendererFixture, CustomProperties_ArePrivateToTheRenderer_AndEqualHashesCopyNothing)
    {
        MeshRenderer* renderer = NewRenderer();
        Prismal::FastPropertyName color;
        color.Init("_Color");
        // The new sheet starts with one reference, the test's own; giving it to the renderer adds
        // a second.
        ShaderPropertySheet* shared = NORVO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer);
        shared->SetVector(color, Vector4f(1, 2, 3, 4));
        // Sheets are compared by hash, so it has to be computed after the values are set and
        // before the sheet is handed over.
        shared->ComputeHash();
        renderer->SetCustomProperties(shared);
        // The same hash: the shared sheet stays, no copy is made.
        renderer->CopyCustomPropertiesFrom(*shared);
        CHECK(renderer->GetCustomProperties() == shared);

        // Held by someone else too: the renderer gets its own copy to change.
        ShaderPropertySheet& own = renderer->GetCustomPropertiesRememberToUpdateHash();
        CHECK(&own != shared);
        CHECK_EQUAL(1, own.GetRefCount());
        // Making its own copy released the renderer's hold on the shared sheet, which goes from
        // two references back to the test's one.
        CHECK_EQUAL(1, shared->GetRefCount());
        CHECK_EQUAL(2.0F, own.GetVectorValue(own.FindVectorOffset(color)).y);
        // With a single holder there is no need to copy, so the same sheet comes back.
        CHECK(&renderer->GetCustomPropertiesRememberToUpdateHash() == &own);

        // Another hash: copied into the renderer's own sheet.
        ShaderPropertySheet other(kMemTempAlloc);
        other.SetVector(color, Vector4f(5, 6, 7, 8));
        other.ComputeHash();
        renderer->CopyCustomPropertiesFrom(other);
        // The values are written into the existing sheet rather than a new one, which is why the
        // reference own may still be used below.
        CHECK(renderer->GetCustomProperties() == &own);
        CHECK_EQUAL(6.0F, own.GetVectorValue(own.FindVectorOffset(color)).y);
        // Gives up the test's reference, the last one left on the shared sheet.
        shared->Release();
    }

    TEST_FIXTURE(RendererFixture, SceneMembership_JoinsOnlyAtAFullUpdate_QueuedDuringAPassWaitsForTheNext)
    {
        MeshRenderer& first = NewAttachedRenderer("First");
        MeshRenderer& second = NewAttachedRenderer("Second");
        // Disabled while still queued, so the first pass must neither add it nor leave it on the
        // update list.
        second.SetEnabled(false);
        CHECK(!first.IsInScene());
        CHECK(first.IsOnUpdateList());
        Renderer::UpdateAllRenderersInternal(true);
        CHECK(first.IsInScene());
        CHECK(!second.IsInScene() && !second.IsOnUpdateList());

        // Enabling the second while the pass adds a third queues it mid-pass.
        MeshRenderer& third = NewAttachedRenderer("Third");
        // Runs inside AddRenderer, that is, while the pass is still working through its list.
        // Enabling a renderer at that moment must put it on the next-frame list and not on the one
        // being walked.
        scene.onAdd = [&](BaseRenderer& added) {
            if (&added == static_cast<BaseRenderer*>(&third))
                second.SetEnabled(true);
        };
        Renderer::UpdateAllRenderersInternal(true);
        CHECK(third.IsInScene());
        CHECK(!second.IsInScene());
        CHECK(!Renderer::GetNextFrameUpdateRenderers().empty());
        // A partial pass does not take renderers waiting for the next frame.
        Renderer::UpdateAllRenderersInternal(false);
        CHECK(!second.IsInScene());
        // A full pass takes over the waiting renderers, so the second joins now, and both lists
        // end empty.
        Renderer::UpdateAllRenderersInternal(true);
        CHECK(second.IsInScene());
        CHECK(Renderer::GetRenderersToUpdate().empty() && Renderer::GetNextFrameUpdateRenderers().empty());

        // The node carries the bounds, the layer and no LOD group.
        first.GetGameObjectPtr()->SetLayer(9);
        const SceneNode& node = scene.nodes[size_t(first.GetSceneHandle())];
        CHECK_EQUAL(9u, node.layer);
        CHECK_EQUAL(0u, node.lodMask);
        CHECK(!node.boundsDirty);
    }

    TEST_FIXTURE(RendererFixture, DisablingAVisibleRenderer_LeavesAtOnce_OneInvisibleMessage_EventOneTwice)
    {
        messagetest::ScopedMessageHandler handler;
        const ClassIDType kListenerClassID = 33;
        handler.Register(kListenerClassID, kBecameVisible, &messagetest::Record<'V'>);
        handler.Register(kListenerClassID, kBecameInvisible, &messagetest::Record<'I'>);
        // The handlers have to be registered before the table is built, and the table built before
        // messages are sent.
        handler.Build();

        MeshRenderer& renderer = NewAttachedRenderer();
        // Destroyed with its game object.
        auto* listener = NewTestObject<messagetest::TestComponent<kListenerClassID> >(false);
        renderer.GetGameObjectPtr()->AddComponentInternal(listener);
        EventLog events;
        renderer.AddEvent(&EventLog::Record, &events);
        Renderer::UpdateAllRenderersInternal(true);
        REQUIRE CHECK(renderer.IsInScene());

        // Stands in for the culling that would normally report visibility; it accounts for the V
        // message and event 0.
        renderer.RendererBecameVisible();
        CHECK(renderer.IsVisibleInScene());
        // Removal does not wait for an update pass: the scene loses the node and the visibility is
        // cleared inside this call.
        renderer.SetEnabled(false);
        CHECK(!renderer.IsInScene());
        CHECK(!renderer.IsVisibleInScene());
        CHECK_EQUAL(1u, scene.removals.size());
        CHECK_EQUAL("VI", messagetest::CallbacksOf(*listener));
        // Event 0 for becoming visible, then event 1 twice for the one disabling, while the
        // listener component gets a single invisible message.
        const std::vector<int> expected = {0, 1, 1};
        CHECK(events.kinds == expected);
        renderer.RemoveEvent(&EventLog::Record, &events);
    }

    TEST_FIXTURE(RendererFixture, Deactivating_LeavesTheScene_AReportedMoveUpdatesTheHandle)
    {
        MeshRenderer& first = NewAttachedRenderer("First");
        MeshRenderer& second = NewAttachedRenderer("Second");
        Renderer::UpdateAllRenderersInternal(true);
        // Handles are positions in the node array: first has 0 and second has 1.
        REQUIRE CHECK_EQUAL(1, second.GetSceneHandle());
        // Removing handle 0 moves the last node, the second renderer's, into its place. The scene
        // reports the new handle, without which second would go on using 1, now past the end.
        first.GetGameObjectPtr()->SetSelfActive(false);
        CHECK(!first.IsInScene());
        CHECK(!first.IsOnUpdateList());
        // The last node moved into the gap and its renderer was told.
        CHECK_EQUAL(0, second.GetSceneHandle());
        // Reactivated: queued again, in the scene after the next update.
        first.GetGameObjectPtr()->SetSelfActive(true);
        CHECK(!first.IsInScene());
        Renderer::UpdateAllRenderersInternal(true);
        CHECK(first.IsInScene());
    }

    TEST_FIXTURE(RendererFixture, BoundsChanged_QueuesTheNodeOnceUntilItIsRefreshed)
    {
        MeshRenderer& renderer = NewAttachedRenderer();
        // Outside the scene there is no node to mark, so nothing may be listed.
        renderer.BoundsChanged();
        CHECK(scene.dirty.empty());
        Renderer::UpdateAllRenderersInternal(true);
        const int handle = renderer.GetSceneHandle();
        renderer.GetTransform().SetLocalPosition(Vector3f(1, 2, 3));
        renderer.BoundsChanged();
        // One entry, even if the move above has already marked the node itself, because the scene
        // does not list a marked node twice.
        CHECK(scene.dirty == std::vector<int>{handle});
        CHECK(scene.nodes[size_t(handle)].boundsDirty);
        // Writes the new bounds into the scene and clears the mark, so the centre's y follows the
        // transform to 2.
        renderer.UpdateSceneHandle();
        CHECK(!scene.nodes[size_t(handle)].boundsDirty);
        CHECK_EQUAL(2.0F, scene.bounds[size_t(handle)].GetCenter().y);
        renderer.BoundsChanged();
        // With the mark cleared the node can be listed again. The count is 2 because nothing
        // empties the recorded list.
        CHECK_EQUAL(2u, scene.dirty.size());
    }

    TEST_FIXTURE(RendererFixture, Transform_OfAStaticBatchIsItsRootOrTheHiddenIdentity)
    {
        MeshRenderer& renderer = NewAttachedRenderer();
        Transform* own = renderer.GetGameObjectPtr()->GetTransformPtr();
        CHECK(&renderer.GetTransform() == own);
        // A subset index makes the renderer part of a static batch; with no root set, its vertices
        // count as being in world space, hence the identity transform.
        renderer.SetSubsetIndex(0, 0);
        Transform& identity = Renderer::GetIdentityTransform();
        CHECK(&renderer.GetTransform() == &identity);
        CHECK(&identity != own);
        CHECK_EQUAL(0x3D, int(identity.GetGameObjectPtr()->GetHideFlags()));
        MeshRenderer& root = NewAttachedRenderer("Root");
        renderer.SetStaticBatchRoot(PPtr<Transform>(root.GetGameObjectPtr()->GetTransformPtr()));
        CHECK(&renderer.GetTransform() == root.GetGameObjectPtr()->GetTransformPtr());
        // Dropping the subset indices is enough to end the batch and return to the renderer's own
        // transform, with no separate call to unset the root.
        renderer.ClearSubsetIndices();
        CHECK(&renderer.GetTransform() == own);
    }

    TEST_FIXTURE(RendererFixture, AABBCorners_OfAStaticBatch_AreCarriedByTheBatchRoot)
    {
        // The combined mesh's vertices are in the root's space, not the renderer's own.
        Norvo::GameObject& batched = CreateGameObject("Batched", "Transform", "MeshFilter", "MeshRenderer", nullptr);
        gameObjects.push_back(batched.GetInstanceID());
        // Far from the root's position, so corners carried by the wrong transform would be off by
        // 100 in x.
        batched.GetTransformPtr()->SetPosition(Vector3f(100, 0, 0));
        Mesh* mesh = NewTestObject<Mesh>(true);
        // The vertices span (0, 0, 0) to (2, 4, 6), which gives the centre (1, 2, 3) and the
        // extent (1, 2, 3) used for the expected box.
        const Vector3f positions[3] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 4, 6)};
        const uint32_t triangle[3] = {0, 1, 2};
        mesh->SetVertices(positions, 3);
        mesh->SetIndices(triangle, 3, 0, kPrimitiveTriangles);
        static_cast<MeshFilter*>(batched.QueryComponentImplementation(MeshFilter::kClassID))
            ->SetSharedMesh(PPtr<Object>(mesh));
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(batched.QueryComponentImplementation(Renderer::kClassID));
        MeshRenderer& root = NewAttachedRenderer("Root");
        root.GetGameObjectPtr()->GetTransformPtr()->SetPosition(Vector3f(0, 50, 0));
        renderer.SetSubsetIndex(0, 0);
        renderer.SetStaticBatchRoot(PPtr<Transform>(root.GetGameObjectPtr()->GetTransformPtr()));

        Vector3f corners[8];
        CHECK(CalculateAABBCornerVertices(GameObjectRendererBounds(batched), corners));
        Vector3f expected[8];
        AABB(Vector3f(1, 2, 3), Vector3f(1, 2, 3)).CalculateVertices(expected);
        // The batch root adds its 50 in y, and nothing of the renderer's own 100 in x may appear.
        for (int i = 0; i < 8; ++i)
            CHECK(CompareApproximately(expected[i] + Vector3f(0, 50, 0), corners[i], 1e-5F));
    }

    TEST_FIXTURE(RendererFixture, LightProbePosition_AnchorElseFiniteBoundsCentreElseOrigin)
    {
        MeshRenderer& renderer = NewAttachedRenderer();
        renderer.GetTransform().SetLocalPosition(Vector3f(4, 0, 0));
        // Without an anchor the bounds centre is used, which here follows the renderer's position.
        CHECK_EQUAL(4.0F, renderer.GetLightProbeInterpolationPosition().x);
        MeshRenderer& anchor = NewAttachedRenderer("Anchor");
        anchor.GetTransform().SetLocalPosition(Vector3f(0, 7, 0));
        // The anchor wins over the bounds: y is 7 although the renderer itself stands at (4, 0,
        // 0).
        renderer.SetProbeAnchor(PPtr<Transform>(&anchor.GetTransform()));
        CHECK_EQUAL(7.0F, renderer.GetLightProbeInterpolationPosition().y);
        renderer.SetProbeAnchor(PPtr<Transform>());
        // An infinite position makes the bounds centre infinite too, and with the anchor gone the
        // origin is the fallback that keeps the result finite.
        renderer.GetTransform().SetLocalPosition(Vector3f(std::numeric_limits<float>::infinity(), 0, 0));
        const Vector3f origin = renderer.GetLightProbeInterpolationPosition();
        CHECK(origin.x == 0 && origin.y == 0 && origin.z == 0);
    }

    // Both arrays replaced by copies; the renderer's own arrays given back
    // change nothing.
    TEST_FIXTURE(RendererFixture, SetMaterialArray_CopiesBothArrays)
    {
        MeshRenderer* renderer = NewRenderer();
        Renderer::MaterialArray materials(kMemTempAlloc);
        materials.resize_initialized(3);
        Renderer::IndexArray subsets(kMemTempAlloc);
        // Not the identity order, so the stored indices cannot be mistaken for generated ones.
        for (uint32_t index : {2u, 0u, 1u})
            subsets.push_back(index);
        renderer->SetMaterialArray(materials, subsets);
        // Changes the source after the call; the renderer must still hold 2, 0, 1.
        subsets[0] = 9;
        REQUIRE CHECK_EQUAL(3, renderer->GetSubsetIndexCount());
        const uint32_t stored[] = {2, 0, 1};
        CHECK_ARRAY_EQUAL(stored, renderer->GetSubsetIndices().data(), 3);
        CHECK_EQUAL(3, int(renderer->GetMaterialArray().size()));
        // Source and target are the same arrays here, so clearing the target before copying would
        // lose the contents.
        renderer->SetMaterialArray(renderer->GetMaterialArray(), renderer->GetSubsetIndices());
        CHECK_ARRAY_EQUAL(stored, renderer->GetSubsetIndices().data(), 3);
        CHECK_EQUAL(3, int(renderer->GetMaterialArray().size()));
    }
}
