/*
 * Checks skinned mesh renderers from their stored bytes through bone binding, CPU and GPU
 * skinning, bounds, baking and cloth to buffer reloads. A typical test builds a renderer through
 * the fixture, makes it visible so that it joins the static active list, runs
 * UpdateAllSkinnedMeshes, and then reads the vertices back or searches the text lines the
 * recording device kept. Jobs may still be running after an update, so reading or dropping a
 * buffer comes after EndCurrentSkinningInstance. Graphics caps, quality settings and the animation
 * and physics modules are global, so scoped helpers put them in place and take them out again at
 * the end of a test.
 */
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererTestFixture.h"
#include "Runtime/BaseClasses/EventManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Serialize/testing/ReadStoredFormSafely.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include "Runtime/Utilities/CRC.h"
#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cstring>
#include <string>

// The GPU tests read this back after switching the setting on and return early if it is still off,
// so there they pass without having checked anything.
bool IsGPUSkinningPlayerSettingOn();
void SetGPUSkinningPlayerSettingForTests(bool on);

namespace
{
    typedef dynamic_array<uint8_t> Bytes;

    // Appends the value's raw bytes in the host's byte order. Callers name T explicitly because it
    // fixes the stored width: Put<int32_t>(tail, 4) adds four bytes, while Put<uint8_t>(tail, 1)
    // adds one and needs padding after it.
    template<class T>
    void Put(Bytes& bytes, T value)
    {
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }

    // Fills the gap up to the next four-byte boundary after a one-byte bool, hence the calls with
    // a count of 3. The bytes are compared too, so the writer has to emit zeros there.
    void Pad(Bytes& bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            bytes.push_back(0);
    }

    // Only the renderer base's fields of a renderer, for the offset of ours.
    struct RendererPartOnly
    {
        Renderer* renderer;
        // The qualified call keeps the derived class's Transfer out of it, so the result ends
        // exactly where m_Quality begins. The renderer is borrowed and must outlive this object.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer) { renderer->Renderer::Transfer(transfer); }
    };

    // The stored form under its old mesh field name.
    struct StoredWithLodMesh
    {
        // Two is what the test expects to read back, so a reader that skipped this record would
        // show up in GetQuality.
        int quality = 2;
        bool updateWhenOffscreen = true;
        PPtr<Mesh> lodMesh;
        // Fields are found by the names given here. The Align after the bool mirrors the padding
        // of the real stored form, so the mesh reference starts on a four-byte boundary.
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(quality, "m_Quality");
            transfer.Transfer(updateWhenOffscreen, "m_UpdateWhenOffscreen");
            transfer.Align();
            transfer.Transfer(lodMesh, "m_LodMesh");
        }
    };

    // Lists the type tree's top-level fields from m_Quality on, in tree order, each as
    // name:type:flags with a space after it, including the last. Without an m_Quality field the
    // result is empty.
    std::string OwnFieldsOf(Object& object)
    {
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(object, &tree, kNoTransferInstructionFlags);
        std::string fields;
        bool own = false;
        for (TypeTreeIterator child = tree.Root().Children(); !child.IsNull(); child = child.Next())
        {
            // Once set, the flag stays set, so fields that follow m_Quality are taken whatever
            // their names are.
            own = own || std::string(child.Name().c_str()) == "m_Quality";
            // The mask 0x801 keeps two flag bits, so the number printed is 0, 1, 2048 or 2049.
            // Other flags may change without breaking the expected text.
            if (own)
                fields += std::string(child.Name().c_str()) + ":" + child.Type().c_str() + ":" +
                          std::to_string(child->m_MetaFlag & 0x801) + " ";
        }
        return fields;
    }

    // Replaces the whole list; entry i is the path hash of bone i. Binding to an animator needs as
    // many hashes as bind poses, so the two-bone quad takes two.
    void SetBoneNameHashes(Mesh& mesh, std::initializer_list<uint32_t> hashes)
    {
        mesh.GetBoneNameHashes().assign(hashes.begin(), hashes.end());
    }

    ChannelAssigns PositionChannels()
    {
        ChannelAssigns channels;
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
        return channels;
    }

    // Finds the first line at or after from that starts with the operation's name. An absent
    // operation gives lines.size(), which is greater than any real index, so a check that a comes
    // before b also passes when b is missing. Callers therefore check the last index against
    // lines.size() as well.
    size_t IndexOf(const std::vector<std::string>& lines, const char* operation, size_t from = 0)
    {
        for (size_t i = from; i < lines.size(); ++i)
            if (lines[i].compare(0, std::strlen(operation), operation) == 0)
                return i;
        return lines.size();
    }

    // Turns on both switches GPU skinning depends on, the device capability and the player
    // setting. The test device must also hand out a pose buffer, which is a separate flag.
    struct ScopedGPUSkinning
    {
        // The old capability is saved in the initializer list, before the body overwrites it.
        ScopedGPUSkinning() : caps(GetGraphicsCaps().supportsGPUSkinning)
        {
            GetGraphicsCaps().supportsGPUSkinning = true;
            SetGPUSkinningPlayerSetting(true);
        }
        // The capability returns to its saved value, but the player setting is always left off,
        // whatever it was before.
        ~ScopedGPUSkinning()
        {
            GetGraphicsCaps().supportsGPUSkinning = caps;
            SetGPUSkinningPlayerSetting(false);
        }
        static void SetGPUSkinningPlayerSetting(bool on) { SetGPUSkinningPlayerSettingForTests(on); }
        bool caps;
    };

    // Sets the current quality level's bone limit for the length of a scope. The destructor writes
    // the saved value back, so further SetBlendWeights calls inside the scope are undone too.
    struct ScopedBlendWeights
    {
        explicit ScopedBlendWeights(int weights) : saved(GetQualitySettings().GetCurrent().blendWeights)
        {
            GetQualitySettings().SetBlendWeights(weights);
        }
        ~ScopedBlendWeights() { GetQualitySettings().SetBlendWeights(saved); }
        int saved;
    };
}

SUITE(SkinnedMeshRendererTests)
{
    TEST_FIXTURE(SkinnedRendererFixture, StoredForm_IsByteExactAfterTheRendererFields_AndReadsBack)
    {
        SkinnedMeshRenderer& source = *NewTestObject<SkinnedMeshRenderer>(true);
        source.SetQuality(4);
        source.SetUpdateWhenOffscreen(true);
        SkinnedMeshRenderer::BoneArray bones(kMemTempAlloc);
        // Two null bones: the count and the references are written even when nothing is assigned,
        // at twelve zero bytes each.
        bones.resize_initialized(2);
        source.SetBones(bones);
        // Without a mesh every index is refused and the weights stay empty.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Array index (0) is out of bounds (size=0)");
        source.SetBlendShapeWeight(0, 1.0f);
        // Six different numbers make a swapped or shifted component visible in the bytes. Setting
        // the box also clears its dirty flag, which is why m_DirtyAABB is expected to be 0.
        source.SetLocalAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));

        RendererPartOnly base{&source};
        const Bytes rendererPart = WriteStoredForm<false>(base);
        // The expected bytes of the renderer's own fields, built by hand. They add up to 92: 8 for
        // quality and the padded bool, 12 for the mesh, 28 for the bones, 4 for the empty weights,
        // 12 for the root, 24 for the box and 4 for the padded dirty flag.
        Bytes tail(kMemTempAlloc);
        Put<int32_t>(tail, 4);           // m_Quality
        Put<uint8_t>(tail, 1);           // m_UpdateWhenOffscreen
        Pad(tail, 3);
        Put<int32_t>(tail, 0);           // m_Mesh: file ID, path ID
        Put<int64_t>(tail, 0);
        Put<int32_t>(tail, 2);           // m_Bones
        for (int i = 0; i < 2; ++i)
        {
            // A null reference is a four-byte file ID and an eight-byte path ID with no padding
            // between them.
            Put<int32_t>(tail, 0);
            Put<int64_t>(tail, 0);
        }
        Put<int32_t>(tail, 0);           // m_BlendShapeWeights
        Put<int32_t>(tail, 0);           // m_RootBone
        Put<int64_t>(tail, 0);
        // The box is stored as center and then extent, so 1, 2, 3 is the center and 4, 5, 6 the
        // extent.
        for (float value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
            Put<float>(tail, value);     // m_AABB
        Put<uint8_t>(tail, 0);           // m_DirtyAABB
        Pad(tail, 3);

        const Bytes written = WriteStoredForm<false>(source);
        // The sizes must agree before the bytes are compared; with a shorter result the comparison
        // below would read past its end.
        REQUIRE CHECK_EQUAL(rendererPart.size() + tail.size(), written.size());
        CHECK_ARRAY_EQUAL(tail.data(), written.data() + rendererPart.size(), int(tail.size()));

        // Both readers the loader uses: the safe one for type-tree files and
        // the streamed one, which must consume exactly the written bytes.
        SkinnedMeshRenderer& safeCopy = *NewTestObject<SkinnedMeshRenderer>(true);
        ReadStoredFormSafely(source, "SkinnedMeshRenderer", safeCopy);
        SkinnedMeshRenderer& streamedCopy = *NewTestObject<SkinnedMeshRenderer>(true);
        CHECK_EQUAL(written.size(), ReadStoredFormStreamed<false>(source, streamedCopy));
        for (SkinnedMeshRenderer* copy : {&safeCopy, &streamedCopy})
        {
            CHECK_EQUAL(4, copy->GetQuality());
            CHECK(copy->GetUpdateWhenOffscreen());
            CHECK_EQUAL(2u, copy->GetBones().size());
            CHECK(!copy->IsAABBDirty());
            // This is the last float of the box and nearly the end of the record, so a reader that
            // lost its place in an earlier field would hardly get 6 here.
            CHECK_EQUAL(6.0f, copy->GetStoredAABB().GetExtent().z);
        }
    }

    TEST_FIXTURE(SkinnedRendererFixture, TypeTree_NamesOurFieldsInOrderWithTheirFlags_AndTheOldMeshNameLoads)
    {
        SkinnedMeshRenderer& renderer = *NewTestObject<SkinnedMeshRenderer>(true);
        // Pins names, types, order and the two masked flag bits together. 2048 is bit 0x800, set
        // on the first two fields, and 1 is bit 0x1, set on m_DirtyAABB.
        CHECK_EQUAL("m_Quality:int:2048 m_UpdateWhenOffscreen:bool:2048 m_Mesh:PPtr<Mesh>:0 m_Bones:vector:0 "
                    "m_BlendShapeWeights:vector:0 m_RootBone:PPtr<Transform>:0 m_AABB:AABB:0 m_DirtyAABB:bool:1 ",
                    OwnFieldsOf(renderer));

        Mesh* mesh = NewQuad();
        StoredWithLodMesh stored;
        stored.lodMesh = PPtr<Mesh>(mesh);
        // The stored record has no m_Mesh, so the mesh can reach the renderer through the old name
        // alone.
        ReadStoredFormSafely(stored, "SkinnedMeshRenderer", renderer);
        CHECK_EQUAL(2, renderer.GetQuality());
        CHECK(renderer.GetMesh() == mesh);
    }

    TEST_FIXTURE(SkinnedRendererFixture, ActiveList_NeedsVisibleEnabledAndActive_InJoiningOrder)
    {
        SkinnedMeshRenderer& first = NewRenderer("First");
        SkinnedMeshRenderer& inactive = NewRenderer("Inactive");
        SkinnedMeshRenderer& disabled = NewRenderer("Disabled");
        inactive.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        disabled.SetEnabled(false);
        CHECK_EQUAL(0, SkinnedMeshRenderer::GetVisibleSkinnedMeshRendererCount());

        // The inactive renderer is reported visible first but does not join yet. It joins later,
        // on activation, and so ends up behind the first one in the list.
        inactive.RendererBecameVisible();
        disabled.RendererBecameVisible();
        first.RendererBecameVisible();
        CHECK(first.IsInActiveList());
        CHECK(!inactive.IsInActiveList());
        CHECK(!disabled.IsInActiveList());
        // An update must not let a disabled renderer in, although it has been reported visible.
        disabled.UpdateRenderer();
        CHECK(!disabled.IsInActiveList());

        inactive.GetGameObjectPtr()->Activate();
        CHECK(inactive.IsInActiveList());
        CHECK_EQUAL(2, SkinnedMeshRenderer::GetVisibleSkinnedMeshRendererCount());
        dynamic_array<SkinnedMeshRenderer*> order(kMemTempAlloc);
        // The order is read from the list the update fills, so both renderers get a mesh to skin
        // beforehand.
        Mesh* mesh = NewQuad();
        first.SetMesh(mesh);
        inactive.SetMesh(mesh);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, &order);
        REQUIRE CHECK_EQUAL(2u, order.size());
        CHECK(order[0] == &first && order[1] == &inactive);

        // Two ways out of the list: losing visibility and deactivating the game object. The final
        // count of 0 shows that both work.
        first.RendererBecameInvisible();
        CHECK(!first.IsInActiveList());
        inactive.GetGameObjectPtr()->Deactivate(Norvo::kDeactivateNormal);
        CHECK_EQUAL(0, SkinnedMeshRenderer::GetVisibleSkinnedMeshRendererCount());
    }

    TEST_FIXTURE(SkinnedRendererFixture, BecameVisible_AsksForAnImmediateSkin_MarksTheTransformOnlyWhenFollowingBones)
    {
        SkinnedMeshRenderer& plain = NewRenderer("Plain");
        SkinnedMeshRenderer& rooted = NewRenderer("Rooted");
        rooted.SetRootBone(&NewBone("Root", Vector3f(0, 0, 0)));
        for (SkinnedMeshRenderer* renderer : {&plain, &rooted})
        {
            // Computing the transform info clears its dirty flag, so what the checks below see was
            // done by BecameVisible.
            renderer->GetTransformInfo();
            renderer->BecameVisible();
            CHECK(renderer->NeedsImmediateSkin());
        }
        // Without a root bone or bones the renderer's own transform decides, so becoming visible
        // leaves its info valid. A root bone may have moved unnoticed meanwhile, so that info must
        // be computed again.
        CHECK(!plain.IsTransformInfoDirty());
        CHECK(rooted.IsTransformInfoDirty());
    }

    TEST_FIXTURE(SkinnedRendererFixture, SetMesh_SameMeshKeepsTheUserList_DropsTheBinding_DeletedMeshKeepsTheReference)
    {
        FakeAnimation animation;
        animation.skeleton = {{11, 0}, {12, 1}};
        Norvo::GameObject& animatorObject = NewObject("Rig", "Animator");
        SkinnedMeshRenderer& renderer = NewRenderer("Body");
        // The renderer has to sit below the Animator's object for the binding to find it.
        TransformOf(renderer).SetParent(animatorObject.GetTransformPtr());
        Mesh* mesh = NewTwoBoneQuad();
        SetBoneNameHashes(*mesh, {11u, 12u});
        // With this hash the root is looked up as 11, which the skeleton knows. Without it the
        // lookup would use the object's name "Body", which is not in the skeleton.
        mesh->SetRootBoneNameHash(11);
        renderer.SetMesh(mesh);
        CHECK_EQUAL(2u, renderer.GetOptBones().size());
        // Cleans the transform info, so the check after the second SetMesh shows whether setting
        // the same mesh marks it dirty.
        renderer.GetTransformInfo();

        renderer.SetMesh(mesh);
        CHECK(renderer.GetMeshUserNode().IsInList());
        CHECK(!renderer.IsTransformInfoDirty());
        CHECK(renderer.GetCachedAnimator() == nullptr);

        // A modified mesh stays cached, while a deleted one must not be touched again, so the
        // cached pointer is cleared. The mesh is only reported as deleted here and still exists,
        // which is why GetMesh goes on resolving the reference.
        mesh->NotifyObjectUsers(kDidModifyMesh);
        CHECK(renderer.GetCachedMesh() == mesh);
        mesh->NotifyObjectUsers(kDidDeleteMesh);
        CHECK(renderer.GetCachedMesh() == nullptr);
        CHECK(renderer.GetMesh() == mesh);
        // Reading a weight with no cached mesh gives 0 instead of indexing an empty array.
        CHECK_EQUAL(0.0f, renderer.GetBlendShapeWeight(0));
        RenderNodeQueue queue(kMemTempAlloc);
        // Minus one means that no node was added to the queue.
        CHECK_EQUAL(-1, renderer.AddAsRenderNode(queue, 0, 0, 0));
        queue.Cleanup();
    }

    TEST_FIXTURE(SkinnedRendererFixture, Skinning_MovesVerticesWithTheirBones_InTheRootSpaceWithoutScale)
    {
        SkinnedMeshRenderer& renderer = NewSkinnedQuadRenderer(Vector3f(10, 0, 0), Vector3f(15, 2, 0));
        TransformOf(renderer).SetPosition(Vector3f(10, 0, 0));
        // The scale must have no effect on the result. Were it part of the root space, its inverse
        // would shrink the skinned offsets to a third.
        TransformOf(renderer).SetLocalScale(Vector3f(3, 3, 3));
        renderer.RendererBecameVisible();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
        CHECK(!renderer.NeedsImmediateSkin());

        const std::vector<Vector3f> positions = SkinnedPositions(renderer);
        REQUIRE CHECK_EQUAL(4u, positions.size());
        // Each vertex is its quad corner plus its bone's position minus the renderer's position.
        // Vertex 2 is (1, 1) + (15, 2) - (10, 0) = (6, 3), and vertex 0 is (0, 0) + (10, 0) - (10,
        // 0) = (0, 0).
        const Vector3f expected[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(6, 3, 0), Vector3f(5, 3, 0)};
        for (int v = 0; v < 4; ++v)
            CHECK_ARRAY_CLOSE(&expected[v].x, &positions[size_t(v)].x, 3, 1e-5f);
    }

    TEST_FIXTURE(SkinnedRendererFixture, GeometryJobFence_IsPutBeforeTheBufferIsDrawnOrDeleted)
    {
        SkinnedMeshRenderer& renderer = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        renderer.GetCachedMesh()->CreateMesh();
        renderer.RendererBecameVisible();
        // Drops what creating the mesh and becoming visible recorded, so the indices below belong
        // to this one Render call.
        device.ClearEntries();
        // No update ran before this, so the draw has to schedule the skinning itself and then wait
        // for it.
        renderer.Render(0, PositionChannels());
        std::vector<std::string> lines = device.GetLines();
        const size_t scheduled = IndexOf(lines, "ScheduleGeometryJobsInternal");
        // The search starts at the scheduling line, so a fence put earlier for other work does not
        // count.
        const size_t fence = IndexOf(lines, "PutGeometryJobFence", scheduled);
        const size_t draw = IndexOf(lines, "DrawBuffers");
        CHECK(scheduled < fence && fence < draw && draw < lines.size());

        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
        // The update left a geometry job attached to the renderer. Without one, destroying it
        // would have no fence to put and the check below would prove nothing.
        CHECK(renderer.GetGeometryJobID() != UniqueSmallID());
        device.ClearEntries();
        // The ID is taken while the object still exists and is removed from the fixture's list
        // afterwards, so the fixture's destructor does not destroy it a second time.
        const int destroyed = renderer.GetGameObjectPtr()->GetInstanceID();
        DestroyObjectHighLevel(renderer.GetGameObjectPtr(), true);
        gameObjects.erase(std::find(gameObjects.begin(), gameObjects.end(), destroyed));
        lines = device.GetLines();
        const size_t deleteFence = IndexOf(lines, "PutGeometryJobFence");
        CHECK(deleteFence < IndexOf(lines, "DeleteBuffer"));
        // The check above also holds when no buffer was deleted at all, since the index is then
        // lines.size(). This one rules that out.
        CHECK(IndexOf(lines, "DeleteBuffer") < lines.size());
    }

    TEST_FIXTURE(SkinnedRendererFixture, Preparation_RefusesBadBoneIndicesAndMeshesWithoutVertexMemory)
    {
        SkinnedMeshRenderer& renderer = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        const Matrix4x4f one[1] = {Matrix4x4f::identity};
        // Vertices 2 and 3 still name bone 1, but with a single bind pose 0 is the only valid
        // index. Preparation must refuse this, or skinning would read a matrix past the end.
        renderer.GetCachedMesh()->SetBindposes(one, 1);
        // The message has to be announced before the call that logs it.
        ExpectLogMessageTriggeredByTest(LogType_Error, "Bone influences do not match bones.");
        CHECK(renderer.PrepareSkinCommon(0, nullptr) == nullptr);

        // A mesh whose vertices were released after upload (no weights, not readable).
        Mesh* released = NewQuad();
        released->UploadMeshData(true);
        renderer.SetMesh(released);
        CHECK(renderer.PrepareSkinCommon(0, nullptr) == nullptr);
    }

    TEST_FIXTURE(SkinnedRendererFixture, BonesPerVertex_FollowsTheQualityLevelAtZero_OddCountsMapToSupportedOnes)
    {
        SkinnedMeshRenderer& renderer = NewRenderer();
        ScopedBlendWeights two(2);
        const struct
        {
            int quality;
            int expected;
        } cases[] = {{0, 2}, {1, 1}, {2, 2}, {3, 2}, {4, 4}, {9, 4}, {-1, 2}};
        for (const auto& c : cases)
        {
            renderer.SetQuality(c.quality);
            CHECK_EQUAL(c.expected, renderer.GetBonesPerVertexCount());
        }
        // The limit is looked up on each call and not kept in the renderer: raising the level from
        // 2 to 4 changes the answer with no call on the renderer in between.
        renderer.SetQuality(0);
        GetQualitySettings().SetBlendWeights(4);
        CHECK_EQUAL(4, renderer.GetBonesPerVertexCount());
    }

    TEST_FIXTURE(SkinnedRendererFixture, GPUBranch_OnlyWithoutActiveBlendShapes_AndTheLastGPUSkinIsFlagged)
    {
        // Without this flag the device returns null for the pose buffer, and the GPU branch cannot
        // be reached.
        device.withPoseBuffer = true;
        ScopedGPUSkinning gpu;
        if (!IsGPUSkinningPlayerSettingOn())
            return;
        SkinnedMeshRenderer& renderer = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        BlendShapeData shapes;
        BlendShapeChannel channel;
        channel.name = "smile";
        shapes.channels.push_back(channel);
        renderer.GetCachedMesh()->SwapBlendShapeData(shapes);
        // The renderer cached the mesh when it was set up, before the channel was added, so it has
        // to take the mesh in again before weight 0 is used.
        renderer.UpdateCachedMesh();

        const struct
        {
            float weight;
            // A weight of 0.0001 still counts as inactive, so leftovers of an animation curve do
            // not push the mesh to the CPU. At 0.5 the shape is active and the CPU has to skin it.
            bool onGPU;
        } cases[] = {{0.0f, true}, {0.0001f, true}, {0.5f, false}};
        for (const auto& c : cases)
        {
            renderer.SetBlendShapeWeight(0, c.weight);
            SkinMeshInfo* info = renderer.PrepareSkinCommon(SkinnedMeshRenderer::kSkinPrepareAllowGPU, nullptr);
            REQUIRE CHECK(info != nullptr);
            CHECK_EQUAL(c.onGPU, info->skinOnGpu);
            // The caller owns the prepared info and must free it; preparing alone schedules
            // nothing that would.
            SkinMeshInfo::Deallocate(info);
        }

        // The last case left the weight at 0.5, which would send the update below to the CPU.
        renderer.SetBlendShapeWeight(0, 0.0f);
        renderer.RendererBecameVisible();
        device.ClearEntries();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
        CHECK_EQUAL(1u, device.CountOf("SkinOnGPU"));
        CHECK_EQUAL(0u, device.CountOf("ScheduleGeometryJobsInternal"));
        const std::vector<std::string> lines = device.GetLines();
        const size_t skin = IndexOf(lines, "SkinOnGPU");
        REQUIRE CHECK(skin < lines.size());
        // The closing "true)" is the last argument of the recorded call, the flag for the final
        // GPU skin of the batch. With one renderer, the first skin is also the last.
        CHECK(lines[skin].find("true)") != std::string::npos);
    }

    TEST_FIXTURE(SkinnedRendererFixture, GPUSkinning_CountsOneCallWithItsVerticesInTheFrameStats_OnlyWhileCollecting)
    {
        device.withPoseBuffer = true;
        ScopedGPUSkinning gpu;
        if (!IsGPUSkinningPlayerSettingOn())
            return;
        SkinnedMeshRenderer& renderer = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        renderer.RendererBecameVisible();
        GfxDeviceStats& stats = device.GetFrameStats();
        stats.ResetFrame();

        // Collecting has not begun, so this skin reaches the device but must not show in the
        // statistics.
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
        CHECK_EQUAL(0u, stats.GetDrawStats().calls);

        const size_t skinsBefore = device.CountOf("SkinOnGPU");
        stats.BeginFrameStats();
        for (int frame = 0; frame < 2; ++frame)
            SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
        stats.EndClientFrameStats();
        CHECK_EQUAL(skinsBefore + 2, device.CountOf("SkinOnGPU"));
        // Two frames of one call with four vertices each give 2 calls and 8 vertices. Skinning
        // draws nothing, so triangles and batches stay at 0.
        CHECK_EQUAL(2u, stats.GetDrawStats().calls);
        CHECK_EQUAL(8u, stats.GetDrawStats().verts);
        CHECK_EQUAL(0u, stats.GetDrawStats().tris);
        CHECK_EQUAL(0u, stats.GetDrawStats().batches);
    }

    TEST_FIXTURE(SkinnedRendererFixture, NoBonesNoAnimator_CopiesUnskinned_AndRetriesTheBindingEveryPreparation)
    {
        FakeAnimation animation;
        Norvo::GameObject& animatorObject = NewObject("Rig", "Animator");
        SkinnedMeshRenderer& renderer = NewRenderer("Body");
        TransformOf(renderer).SetParent(animatorObject.GetTransformPtr());
        Mesh* mesh = NewTwoBoneQuad();
        SetBoneNameHashes(*mesh, {11u, 12u});
        renderer.SetMesh(mesh);

        for (int frame = 1; frame <= 2; ++frame)
        {
            // The skeleton is empty, so the root lookup fails and the bones are not asked for. The
            // result is still a valid info, with no bones and no matrices, and the vertices are
            // copied as they are.
            SkinMeshInfo* info = renderer.PrepareSkinCommon(0, nullptr);
            REQUIRE CHECK(info != nullptr);
            CHECK_EQUAL(0, info->boneCount);
            CHECK(info->boneMatrices == nullptr);
            SkinMeshInfo::Deallocate(info);
            // Only the root lookup ran: the skeleton lacks "Body".
            CHECK_EQUAL(size_t(frame), animation.requests.size());
        }
        CHECK_EQUAL(Crc("Body"), animation.requests[0][0]);
    }

    TEST_FIXTURE(SkinnedRendererFixture, ClothWithoutBones_GetsTheRootsWorldScaleAsItsOneMatrix)
    {
        SkinnedMeshRenderer& renderer = NewRenderer();
        renderer.SetMesh(NewQuad());
        TransformOf(renderer).SetLocalScale(Vector3f(2, 3, 4));
        renderer.SetCloth(FakeCloth());
        // With this flag the output goes to the renderer's own cached vertex memory, where the
        // cloth takes its input, and not to a device buffer.
        SkinMeshInfo* info = renderer.PrepareSkinCommon(SkinnedMeshRenderer::kSkinPrepareToCache, nullptr);
        REQUIRE CHECK(info != nullptr && info->boneMatrices != nullptr);
        CHECK_CLOSE(2.0f, info->boneMatrices[0].Get(0, 0), 1e-5f);
        CHECK_CLOSE(4.0f, info->boneMatrices[0].Get(2, 2), 1e-5f);
        CHECK(info->destVertices == renderer.GetCachedSkinnedVertices().data());
        SkinMeshInfo::Deallocate(info);
        // The cloth is just an address and no real component, so it is taken off before the
        // fixture destroys the renderer.
        renderer.SetCloth(nullptr);
    }

    TEST_FIXTURE(SkinnedRendererFixture, AnimatorBinding_RootIndexByPlaceOrNameHash_MismatchedHashesRefused)
    {
        FakeAnimation animation;
        // Supplies the function that turns skeleton indices into matrices; CalculateAnimatedPoses
        // below depends on it.
        ScopedSkinMatricesFunc matrices;
        animation.skeleton = {{11, 5}, {12, 6}, {Crc("Body"), 9}};
        Mesh* mesh = NewTwoBoneQuad();
        SetBoneNameHashes(*mesh, {11u, 12u});

        // Same game object: root 0 and only the bones are looked up.
        Norvo::GameObject& self = NewObject("Self", "Animator", "SkinnedMeshRenderer");
        SkinnedMeshRenderer& own = *static_cast<SkinnedMeshRenderer*>(self.QueryComponentImplementation(SkinnedMeshRenderer::kClassID));
        own.SetMesh(mesh);
        own.CreateCachedAnimatorBinding();
        CHECK_EQUAL(0, own.GetRootBoneAnimatorIndex());
        REQUIRE CHECK_EQUAL(1u, animation.requests.size());
        CHECK_EQUAL(2u, animation.requests[0].size());
        // Bone 1 has hash 12, which the skeleton places at node 6.
        CHECK_EQUAL(6, own.GetOptBones()[1]);

        // One level up without a root hash: the game object's name.
        animation.requests.clear();
        Norvo::GameObject& rig = NewObject("Rig", "Animator");
        SkinnedMeshRenderer& child = NewRenderer("Body");
        TransformOf(child).SetParent(rig.GetTransformPtr());
        child.SetMesh(mesh);
        child.CreateCachedAnimatorBinding();
        // Hash 11 would give node 5, so 9 shows that the name was used for the root and not the
        // first bone.
        CHECK_EQUAL(9, child.GetRootBoneAnimatorIndex());
        CHECK_EQUAL(Crc("Body"), animation.requests[0][0]);

        // The matrices come from the skeleton: node 6 is 7 along x.
        Matrix4x4f poses[2];
        CHECK(child.CalculateAnimatedPoses(poses, 2));
        CHECK_EQUAL(7.0f, poses[1].GetPosition().x);

        // The animator's clear event drops the binding.
        rig.QueryComponentImplementation(ClassIDType(95))->InvokeEvent(kEventAnimatorCleared);
        CHECK(child.GetCachedAnimator() == nullptr);
        CHECK_EQUAL(0u, child.GetOptBonesWritable().size());

        // One hash against two bind poses. Binding must refuse it, or bone 1 would have no
        // skeleton index.
        SetBoneNameHashes(*mesh, {11u});
        ExpectLogMessageTriggeredByTest(LogType_Error, "Bones do not match bindpose.");
        child.CreateCachedAnimatorBinding();
        CHECK(child.GetCachedAnimator() == nullptr);
    }

    TEST_FIXTURE(SkinnedRendererFixture, AnimatedPoses_FailWithoutResolvedBones_OrTooFewBones)
    {
        SkinnedMeshRenderer& renderer = NewRenderer();
        renderer.SetMesh(NewQuad());
        Matrix4x4f poses[2];
        CHECK(!renderer.CalculateAnimatedPoses(poses, 0));
        SkinnedMeshRenderer::BoneArray bones(kMemTempAlloc);
        // Null bones cannot give a pose, so the call fails, yet it leaves identity matrices in the
        // output.
        bones.resize_initialized(2);
        renderer.SetBones(bones);
        CHECK(!renderer.CalculateAnimatedPoses(poses, 2));
        CHECK(CompareApproximately(Matrix4x4f::identity, poses[1]));

        // A marker to tell the two failures apart: with one bone for two requested poses the call
        // gives up before it writes, so the 8 survives.
        poses[0].SetTranslate(Vector3f(8, 8, 8));
        bones.resize_initialized(1);
        renderer.SetBones(bones);
        CHECK(!renderer.CalculateAnimatedPoses(poses, 2));
        CHECK_EQUAL(8.0f, poses[0].GetPosition().x);
    }

    TEST_FIXTURE(SkinnedRendererFixture, Bounds_FollowTheRootsScale_WorldMatrixHasNone_OddNegativeScaleKeepsItsFlag)
    {
        SkinnedMeshRenderer& renderer = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        Transform& root = NewBone("Root", Vector3f(5, 0, 0));
        renderer.SetRootBone(&root);
        renderer.SetLocalAABB(AABB(Vector3f(1, 0, 0), Vector3f(1, 2, 3)));
        root.SetLocalScale(Vector3f(2, 2, 2));
        // The transform info is cached, so after a change of the root's scale it is marked dirty
        // by hand.
        renderer.SetTransformInfoDirty();
        const TransformInfo& info = renderer.GetTransformInfo();
        // The box is scaled and then moved by the root: the center is 5 + 2 * 1 = 7 and the extent
        // along z is 2 * 3 = 6. The matrix carries no scale, because the skinned vertices are
        // already in the root's unscaled space.
        CHECK_CLOSE(7.0f, info.worldAABB.GetCenter().x, 1e-5f);
        CHECK_CLOSE(6.0f, info.worldAABB.GetExtent().z, 1e-5f);
        CHECK_CLOSE(1.0f, info.worldMatrix.Get(0, 0), 1e-5f);
        CHECK_EQUAL(5.0f, info.worldMatrix.GetPosition().x);
        CHECK_EQUAL(int(kTransformNoScale), int(info.transformType));
        // The set box is not dirty: a refresh keeps it.
        CHECK(!renderer.IsAABBDirty());
        CHECK_EQUAL(3.0f, renderer.GetStoredAABB().GetExtent().z);

        // One negative axis mirrors the mesh. The matrix without scale no longer shows this, so
        // the transform type has to carry it.
        root.SetLocalScale(Vector3f(-1, 1, 1));
        renderer.SetTransformInfoDirty();
        CHECK_EQUAL(int(kTransformOddNegativeScale), int(renderer.GetTransformInfo().transformType));
    }

    TEST_FIXTURE(SkinnedRendererFixture, Bounds_DirtyBoxComesFromTheBones_UnskinnedMeshUsesItsOwnBoundsAndFullMatrix)
    {
        SkinnedMeshRenderer& skinned = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 10, 0));
        AABB local;
        // Asking for the box computes it and clears the dirty flag. Bone 0 keeps its vertices at y
        // 0 and bone 1 lifts its own from 1 to 11, so the box spans 0 to 11.
        skinned.GetSkinnedMeshLocalAABB(local);
        CHECK(!skinned.IsAABBDirty());
        CHECK_CLOSE(0.0f, local.GetMin().y, 1e-5f);
        CHECK_CLOSE(11.0f, local.GetMax().y, 1e-5f);

        SkinnedMeshRenderer& plain = NewRenderer("Plain");
        Mesh* quad = NewQuad();
        plain.SetMesh(quad);
        TransformOf(plain).SetLocalScale(Vector3f(3, 3, 3));
        const TransformInfo& info = plain.GetTransformInfo();
        // Nothing is skinned here, so the vertices stay in the object's space and the matrix must
        // hold the full scale. The stored box stays unscaled, and its world maximum along x is 3 *
        // 1 = 3.
        CHECK_CLOSE(3.0f, info.worldMatrix.Get(0, 0), 1e-5f);
        CHECK_CLOSE(quad->GetLocalAABB().GetExtent().x, plain.GetStoredAABB().GetExtent().x, 1e-6f);
        CHECK_CLOSE(3.0f, info.worldAABB.GetMax().x, 1e-5f);
    }

    TEST_FIXTURE(SkinnedRendererFixture, Baking_UsesTheOwnTransform_KeepsTheRootBone_CopiesUVsWithoutWeights)
    {
        SkinnedMeshRenderer& renderer = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 4, 0));
        Transform& root = NewBone("Root", Vector3f(100, 0, 0));
        renderer.SetRootBone(&root);
        Mesh* target = NewMesh();
        // Were the root at x 100 used, vertex 0 would land at -100. The checks expect 0, so the
        // renderer's own transform is used, and the root bone is still set afterwards.
        renderer.BakeMesh(*target);
        CHECK(renderer.GetRootBone() == PPtr<Transform>(&root));
        REQUIRE CHECK_EQUAL(4u, target->GetVertexCount());
        CHECK(target->GetBoneWeights().empty());
        std::vector<Vector3f> positions(4);
        target->ExtractVertexArray(positions.data());
        // Corner y 1 plus bone 1's y of 4.
        CHECK_CLOSE(5.0f, positions[2].y, 1e-5f);
        CHECK_CLOSE(0.0f, positions[0].x, 1e-5f);
        std::vector<float> uvs(8);
        target->ExtractUvArray(0, uvs.data(), 2);
        // Two floats per vertex, so index 5 is the second coordinate of vertex 2.
        CHECK_EQUAL(1.0f, uvs[5]);
        CHECK_EQUAL(6u, target->GetTotalIndexCount());
        CHECK_CLOSE(5.0f, target->GetLocalAABB().GetMax().y, 1e-5f);

        SkinnedMeshRenderer& unweighted = NewRenderer("Unweighted");
        Mesh* quad = NewQuad();
        // Bind poses alone are not enough: without bone weights the custom preparation returns
        // null.
        const Matrix4x4f bind[1] = {Matrix4x4f::identity};
        quad->SetBindposes(bind, 1);
        unweighted.SetMesh(quad);
        CHECK(unweighted.PrepareSkinCustom(Matrix4x4f::identity) == nullptr);
        SkinMeshInfo* custom = renderer.PrepareSkinCustom(Matrix4x4f::identity);
        REQUIRE CHECK(custom != nullptr);
        CHECK_EQUAL(2, custom->boneCount);
        CHECK_EQUAL(0, custom->blendShapeWeightCount);
        SkinMeshInfo::Deallocate(custom);
    }

    TEST_FIXTURE(SkinnedRendererFixture, Cloth_GetsItsSkinnedInput_AndUploadCopiesNoMoreThanTheBuffer)
    {
        FakeClothPhysics physics;
        SkinnedMeshRenderer& renderer = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        // Skinning once before the cloth is set gives the renderer a vertex buffer, which the
        // upload at the end needs as its target.
        CHECK(renderer.SkinMeshImmediate());
        renderer.EndCurrentSkinningInstance();
        renderer.SetCloth(FakeCloth());
        renderer.RendererBecameVisible();
        dynamic_array<SkinnedMeshRenderer*> cloths(kMemTempAlloc);
        // A renderer with cloth is left out of this pass and collected by the cloth pass alone, so
        // it is not skinned twice in a frame.
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, &cloths);
        CHECK(cloths.empty());
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateCloth, &cloths);
        REQUIRE CHECK_EQUAL(1u, cloths.size());
        REQUIRE CHECK_EQUAL(1u, physics.handOffs.size());
        CHECK(physics.handOffs[0].vertices == renderer.GetCachedSkinnedVertices().data());
        CHECK(physics.handOffs[0].normals != nullptr);
        CHECK(!physics.handOffs[0].refresh);

        // The cloth's cache outgrew the buffer.
        const size_t bufferBytes = renderer.GetSkinnedVertexBuffer()->GetBufferSize();
        dynamic_array<uint8_t>& cache = renderer.GetCachedSkinnedVerticesWritable();
        // Twice the buffer's size, so copying the whole cache would write past the buffer's end.
        cache.resize_initialized(bufferBytes * 2);
        std::fill(cache.begin(), cache.end(), uint8_t(7));
        physics.worldBounds = AABB(Vector3f(3, 0, 0), Vector3f(1, 1, 1));
        SkinnedMeshRenderer::UploadCloths(cloths);
        const uint8_t* uploaded = static_cast<const uint8_t*>(device.BeginBufferWrite(renderer.GetSkinnedVertexBuffer(), 0, bufferBytes));
        REQUIRE CHECK(uploaded != nullptr);
        // The last byte of the buffer is 7, so the copy fills it completely and stops there.
        CHECK_EQUAL(7, uploaded[bufferBytes - 1]);
        // The renderer sits at the origin, so the cloth's world center of 3 is also the local one.
        CHECK_EQUAL(3.0f, renderer.GetStoredAABB().GetCenter().x);
        CHECK(!renderer.IsAABBDirty());
        renderer.SetCloth(nullptr);
    }

    // A device that lost its context recreates its resources: every renderer's
    // buffers are stale, so each drops them, gets a new pose buffer and skins
    // into a new vertex buffer the next frame.
    TEST_FIXTURE(SkinnedRendererFixture, DeviceReload_EveryRendererDropsItsBuffers_AndSkinsIntoNewOnes)
    {
        device.withPoseBuffer = true;
        SkinnedMeshRenderer& first = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 1, 0));
        SkinnedMeshRenderer& second = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, 2, 0));
        first.RendererBecameVisible();
        second.RendererBecameVisible();
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
        // Finishes the running jobs before the reload takes away the buffers they write to.
        first.EndCurrentSkinningInstance();
        second.EndCurrentSkinningInstance();
        REQUIRE CHECK(first.GetSkinnedVertexBuffer() != nullptr && second.GetSkinnedVertexBuffer() != nullptr);

        device.ClearEntries();
        device.CommonReloadResources(kGfxReloadReleaseRenderTextures | kGfxReloadTextures);
        CHECK(first.GetSkinnedVertexBuffer() == nullptr && second.GetSkinnedVertexBuffer() == nullptr);
        CHECK_EQUAL(2u, device.CountOf("DeleteBuffer"));
        CHECK_EQUAL(2u, device.CountOf("DeleteGPUSkinPoseBuffer"));
        CHECK_EQUAL(2u, device.CountOf("CreateGPUSkinPoseBuffer"));
        const std::vector<std::string> lines = device.GetLines();
        // The old pose buffer goes before a new one is made.
        CHECK(IndexOf(lines, "DeleteGPUSkinPoseBuffer") < IndexOf(lines, "CreateGPUSkinPoseBuffer"));

        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
        const std::vector<Vector3f> positions = SkinnedPositions(second);
        REQUIRE CHECK_EQUAL(4u, positions.size());
        // Corner y 1 plus bone 1's y of 2, read from the buffer made after the reload.
        CHECK_CLOSE(3.0f, positions[2].y, 1e-5f);
    }

    TEST_FIXTURE(SkinnedRendererFixture, ManyRenderers_OverflowTheStackInstructions_AndAllSkin)
    {
        std::vector<SkinnedMeshRenderer*> renderers;
        for (int i = 0; i < 40; ++i)
        {
            // Each renderer gets its own height for bone 1, so a mix-up of two renderers'
            // instructions shows as a wrong number.
            SkinnedMeshRenderer& renderer = NewSkinnedQuadRenderer(Vector3f(0, 0, 0), Vector3f(0, float(i), 0));
            renderer.RendererBecameVisible();
            renderers.push_back(&renderer);
        }
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateNonCloth, nullptr);
        // Samples 0, 13, 26 and 39, which includes both ends of the batch. The last one expects 39
        // + 1 = 40.
        for (int i = 0; i < 40; i += 13)
        {
            const std::vector<Vector3f> positions = SkinnedPositions(*renderers[size_t(i)]);
            REQUIRE CHECK_EQUAL(4u, positions.size());
            CHECK_CLOSE(float(i) + 1.0f, positions[2].y, 1e-5f);
        }
    }

    // Each bone's world pose with the root applied on the left; a failure
    // of the poses fails it too.
    TEST_FIXTURE(SkinnedRendererFixture, AnimatedPosesWithRoot_PutTheRootLeftOfEachPose)
    {
        SkinnedMeshRenderer& renderer = NewRenderer();
        renderer.SetMesh(NewQuad());
        Matrix4x4f poses[2];
        Matrix4x4f root;
        root.SetTranslate(Vector3f(0, 10, 0));
        // With no bones set the poses fail, and that failure has to come through here too, even
        // for a count of 0.
        CHECK(!renderer.CalculateAnimatedPosesWithRoot(root, poses, 0));

        Transform& first = NewBone("First", Vector3f(1, 0, 0));
        Transform& second = NewBone("Second", Vector3f(0, 0, 3));
        SkinnedMeshRenderer::BoneArray bones(kMemTempAlloc);
        bones.push_back(PPtr<Transform>(&first));
        bones.push_back(PPtr<Transform>(&second));
        renderer.SetBones(bones);
        REQUIRE CHECK(renderer.CalculateAnimatedPosesWithRoot(root, poses, 2));
        // The root lifts each bone by 10 along y: (1, 0, 0) becomes (1, 10, 0) and (0, 0, 3)
        // becomes (0, 10, 3).
        CHECK(CompareApproximately(Vector3f(1, 10, 0), poses[0].GetPosition()));
        CHECK(CompareApproximately(Vector3f(0, 10, 3), poses[1].GetPosition()));
    }
}
