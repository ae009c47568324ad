#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Shaders/Material/MaterialTestFixture.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <UnitTest++/UnitTest++.h>
#include <vector>

using Norvo::Material;

namespace
{
    // A renderer whose slots, sub-meshes and transform the test sets.
    class MaterialSlotRenderer : public BaseRenderer
    {
    public:
        MaterialSlotRenderer() : BaseRenderer(kRendererLine) {}

        void Render(int, const ChannelAssigns&) override {}
        int GetLayer() const override { return 3; }
        int GetMaterialCount() const override { return int(materials.size()); }
        PPtr<Material> GetMaterial(int index) const override { return materials[size_t(index)]; }
        int GetSubsetIndex(int index) const override { return index + subsetOffset; }
        bool AllowsBatching() const override { return allowsBatching; }
        void UpdateTransformInfo() override
        {
            ++transformUpdates;
            m_TransformInfo.worldMatrix.SetTranslate(Vector3f(5, 0, 0));
            m_TransformInfo.transformType = kTransformUniformScale;
            m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
            m_TransformInfo.worldAABB = AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1));
        }

        std::vector<PPtr<Material> > materials;
        int subsetOffset = 0;
        bool allowsBatching = false;
        int transformUpdates = 0;
    };

    struct FlattenFixture : materialtest::MaterialFixture
    {
        FlattenFixture() : queue(kMemTempAlloc)
        {
            Shader* shader = MakeShader("Flattened");
            material = MakeMaterial(*shader);
            material->SetOverrideTag(shadertag::GetShaderTagID("RenderType"), shadertag::GetShaderTagID("Opaque"));
            tag = shadertag::GetShaderTagID("RenderType");
            // Both created before counting, so their first shared data stays put.
            material->AcquireSharedMaterialData()->Release();
            Material* fallback = Material::GetDefault();
            fallback->AcquireSharedMaterialData()->Release();
        }
        ~FlattenFixture() override { queue.Cleanup(); }

        int Count(Material* m) { return m->GetSharedMaterialData()->GetRefCount(); }

        RenderNodeQueue queue;
        Material* material = nullptr;
        int tag = 0;
    };

    int gCleanupCalls = 0;
    uint32_t gLastCleanupNode = 0;
    void CountCleanup(RenderNodeQueue&, uint32_t node)
    {
        ++gCleanupCalls;
        gLastCleanupNode = node;
    }
}

SUITE(BaseRendererTests)
{
    TEST_FIXTURE(FlattenFixture, Flatten_MaterialAndEmptySlot_DefaultDataForTheEmptyOneAndCountsBalancedAfterCleanup)
    {
        MaterialSlotRenderer renderer;
        renderer.materials = {PPtr<Material>(material), PPtr<Material>()};
        renderer.subsetOffset = 4;
        const int materialBefore = Count(material);
        const int defaultBefore = Count(Material::GetDefault());

        CHECK_EQUAL(0, BaseRenderer::FlattenToRenderQueue(queue, renderer, 1, 17, tag));
        const RenderNode& node = queue.GetNode(0);
        CHECK_EQUAL(2, node.materialCount);
        const RenderNodeMaterial* entries = queue.GetMaterials(node);
        CHECK(entries[0].sharedMaterialData == material->GetSharedMaterialData());
        CHECK_EQUAL(shadertag::GetShaderTagID("Opaque"), entries[0].overrideTag);
        CHECK(entries[1].sharedMaterialData == Material::GetDefault()->GetSharedMaterialData());
        CHECK_EQUAL(-1, entries[1].overrideTag);
        CHECK_EQUAL(4, queue.GetSubMeshes(node)[0]);
        CHECK_EQUAL(5, queue.GetSubMeshes(node)[1]);
        CHECK_EQUAL(materialBefore + 1, Count(material));
        CHECK_EQUAL(defaultBefore + 1, Count(Material::GetDefault()));

        queue.Cleanup();
        CHECK_EQUAL(0u, queue.GetNodeCount());
        CHECK_EQUAL(materialBefore, Count(material));
        CHECK_EQUAL(defaultBefore, Count(Material::GetDefault()));
    }

    TEST_FIXTURE(FlattenFixture, Flatten_CopiesTheRendererAndLeavesRendererSpecificPartsEmpty)
    {
        MaterialSlotRenderer renderer;
        renderer.SetLightmapIndexIntNoDirty(3, kStaticLightmap);
        renderer.SetLightmapSTNoDirty(Vector4f(2, 2, 0.5f, 0.5f), kDynamicLightmap);
        renderer.SetReflectionProbeUsage(2);

        BaseRenderer::FlattenToRenderQueue(queue, renderer, -1, -1, tag);
        const int second = BaseRenderer::FlattenToRenderQueue(queue, renderer, 3, 9, tag);
        CHECK_EQUAL(1, second);
        CHECK_EQUAL(1, renderer.transformUpdates);
        const RenderNode& node = queue.GetNode(1);
        CHECK_EQUAL(3, node.rendererList);
        CHECK_EQUAL(9, node.nodeIndex);
        CHECK_EQUAL(5.0f, node.worldMatrix.GetPosition().x);
        CHECK_EQUAL(int(kTransformUniformScale), node.transformType);
        CHECK_EQUAL(5.0f, node.worldAABB.GetCenter().x);
        CHECK_EQUAL(0, node.materialCount);
        CHECK_EQUAL(node.materialsOffset, node.subMeshesOffset);
        CHECK_EQUAL(3u, node.lightmapIndices.staticIndex);
        CHECK_EQUAL(0xFFFFu, node.lightmapIndices.dynamicIndex);
        CHECK_EQUAL(0.5f, node.lightmapST[1].z);
        CHECK_EQUAL(2, node.reflectionProbeUsage);
        CHECK_EQUAL(-1, node.probeAnchorValues[0]);
        CHECK_EQUAL(-1, node.probeAnchorValues[1]);
        CHECK_EQUAL(-1, node.customDataOffset);
        CHECK_EQUAL(uint32_t(kRendererLine), node.type);
        CHECK_EQUAL(0u, node.meshIDSmall);
        CHECK_EQUAL(0, node.staticBatchIndex);
        CHECK(node.renderer == &renderer);
        CHECK(node.drawCallback == nullptr && node.batchDrawCallback == nullptr && node.cleanupCallback == nullptr);
        CHECK(node.customProperties == nullptr);
        CHECK_EQUAL(0u, node.customPropertiesHash);
    }

    TEST_FIXTURE(FlattenFixture, Flatten_Flags_BatchingTwoSidedShadowsAndReceiving)
    {
        struct Case
        {
            ShadowCastingMode cast;
            bool receive;
            bool batching;
            uint8_t flags;
        };
        const Case cases[] = {
            {kShadowCastingOff, false, false, 0},
            {kShadowCastingOn, true, false, kRenderNodeReceivesShadows},
            {kShadowCastingTwoSided, false, true, kRenderNodeTwoSidedShadows | kRenderNodeAllowsBatching},
            {kShadowCastingShadowsOnly, true, true, kRenderNodeReceivesShadows | kRenderNodeAllowsBatching},
        };
        for (const Case& c : cases)
        {
            MaterialSlotRenderer renderer;
            renderer.SetShadowCastingMode(c.cast);
            renderer.SetReceiveShadows(c.receive);
            renderer.allowsBatching = c.batching;
            const int index = BaseRenderer::FlattenToRenderQueue(queue, renderer, 0, 0, tag);
            CHECK_EQUAL(int(c.flags), int(queue.GetNode(size_t(index)).flags));
        }
    }

    TEST_FIXTURE(FlattenFixture, Flatten_CustomProperties_ReferencedWithTheirHashAndReleasedByCleanup)
    {
        ShaderPropertySheet* sheet = NORVO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer);
        sheet->SetFloat(materialtest::N("_Gloss"), 0.25f);
        const uint32_t hash = sheet->ComputeHash();
        {
            MaterialSlotRenderer renderer;
            renderer.SetCustomProperties(sheet);
            CHECK_EQUAL(2, sheet->GetRefCount());
            BaseRenderer::FlattenToRenderQueue(queue, renderer, 0, 0, tag);
            CHECK(queue.GetNode(0).customProperties == sheet);
            CHECK_EQUAL(hash, queue.GetNode(0).customPropertiesHash);
            CHECK_EQUAL(3, sheet->GetRefCount());
        }
        // The node keeps the sheet alive after the renderer is gone.
        CHECK_EQUAL(2, sheet->GetRefCount());
        queue.Cleanup();
        CHECK_EQUAL(1, sheet->GetRefCount());
        sheet->Release();
    }

    TEST_FIXTURE(FlattenFixture, Cleanup_CallsEachNodesCallbackAndSkipsNullMaterialEntries)
    {
        MaterialSlotRenderer renderer;
        renderer.materials = {PPtr<Material>(material)};
        const int before = Count(material);
        BaseRenderer::FlattenToRenderQueue(queue, renderer, 0, 0, tag);
        BaseRenderer::FlattenToRenderQueue(queue, renderer, 0, 0, tag);
        // An unresolved material stored as null, as intermediate renderers do.
        queue.GetMaterials(queue.GetNode(0))[0].sharedMaterialData->Release();
        queue.GetMaterials(queue.GetNode(0))[0].sharedMaterialData = nullptr;
        queue.GetNode(1).cleanupCallback = &CountCleanup;
        gCleanupCalls = 0;

        queue.Cleanup();
        CHECK_EQUAL(1, gCleanupCalls);
        CHECK_EQUAL(1u, gLastCleanupNode);
        CHECK_EQUAL(before, Count(material));
        CHECK_EQUAL(0u, queue.GetDataCapacity());
        queue.Cleanup();
    }

    TEST_FIXTURE(FlattenFixture, ManyNodesWithMaterials_OffsetsStayValidWhileTheDataBufferGrows)
    {
        MaterialSlotRenderer renderer;
        renderer.materials = {PPtr<Material>(material), PPtr<Material>(material), PPtr<Material>(material)};
        for (int i = 0; i < 200; ++i)
            BaseRenderer::FlattenToRenderQueue(queue, renderer, 0, i, tag);
        for (int i = 0; i < 200; ++i)
        {
            const RenderNode& node = queue.GetNode(size_t(i));
            CHECK_EQUAL(i, node.nodeIndex);
            CHECK(queue.GetMaterials(node)[2].sharedMaterialData == material->GetSharedMaterialData());
            CHECK_EQUAL(2, queue.GetSubMeshes(node)[2]);
        }
    }

    TEST(LightmapIndex_StoredAndReadBack)
    {
        struct Case
        {
            int set;
            int readBack;
            uint16_t stored;
            bool logs;
        };
        const Case cases[] = {
            {-1, -1, 0xFFFF, false},     {0, 0, 0, false},          {1234, 1234, 1234, false},
            {0xFFFE, 0xFFFE, 0xFFFE, false}, {0xFFFF, -1, 0xFFFF, false}, {70000, -1, 0xFFFF, true},
            {-5, -1, 0xFFFF, true},
        };
        for (const Case& c : cases)
        {
            MaterialSlotRenderer renderer;
            AABB bounds;
            renderer.GetWorldAABB(bounds);
            if (c.logs)
                ExpectLogMessageTriggeredByTest(LogType_Error, "Lightmap index must be less than 65535");
            renderer.SetLightmapIndexIntNoDirty(c.set, kDynamicLightmap);
            CHECK_EQUAL(c.readBack, renderer.GetLightmapIndexInt(kDynamicLightmap));
            CHECK_EQUAL(c.stored, renderer.GetLightmapIndices().dynamicIndex);
            CHECK_EQUAL(-1, renderer.GetLightmapIndexInt(kStaticLightmap));
            CHECK(!renderer.IsTransformInfoDirty());
        }
    }

    TEST(Bounds_RefreshedOnceWhileClean_AgainAfterDirtying)
    {
        MaterialSlotRenderer renderer;
        AABB world;
        AABB local;
        renderer.GetWorldAABB(world);
        renderer.GetLocalAABB(local);
        CHECK_EQUAL(1, renderer.transformUpdates);
        CHECK_EQUAL(5.0f, world.GetCenter().x);
        CHECK_EQUAL(0.0f, local.GetCenter().x);
        renderer.SetBoundsDirty();
        renderer.GetLocalAABB(local);
        CHECK_EQUAL(2, renderer.transformUpdates);
    }

    TEST_FIXTURE(FlattenFixture, BatchConvertRenderers_OtherTypes_AddEachWithTheArrayValuesOrMinusOne)
    {
        MaterialSlotRenderer a;
        MaterialSlotRenderer b;
        MaterialSlotRenderer c;
        BaseRenderer* renderers[] = {&a, &b, &c};
        const int lists[] = {0, 1, 4};
        const int tags[] = {tag, tag, tag};
        BatchConvertRenderers(queue, kRendererLine, 1, 3, renderers, lists, nullptr, tags);
        CHECK_EQUAL(2u, queue.GetNodeCount());
        CHECK(queue.GetNode(0).renderer == &b);
        CHECK_EQUAL(1, queue.GetNode(0).rendererList);
        CHECK_EQUAL(-1, queue.GetNode(0).nodeIndex);
        CHECK(queue.GetNode(1).renderer == &c);
        CHECK_EQUAL(4, queue.GetNode(1).rendererList);
    }
}
