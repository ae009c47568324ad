/*
 * Checks how BuildRenderObjectLists turns visible renderers into opaque and transparent records,
 * and how queues, material slots and shader replacement shape them. Each test fills the fixture's
 * visible list, calls Build once that setup is complete and then reads the two lists of the
 * fixture's loop. Records point back into the visible list, so it must stay unchanged while they
 * are read.
 */
#include "Runtime/Camera/RenderLoops/RenderObjectLists.h"
#include "Runtime/Camera/testing/RenderLoopTestFixture.h"
#include "Runtime/Camera/RenderLoops/ShaderReplaceData.h"
#include "Runtime/Shaders/ShaderImpl/ShaderTags.h"
#include <UnitTest++/UnitTest++.h>
#include <cmath>

using namespace renderlooptest;

namespace
{
    struct ListFixture : LoopFixture
    {
        ListFixture() : camera(NewCamera("Main")), loop(*camera) {}

        void Build(const ShaderReplaceData& data = ShaderReplaceData())
        {
            BuildRenderObjectLists(loop, results.visibleRecords, data);
        }
        RenderObjectDataContainer& Opaque() { return loop.m_Objects[RenderLoop::kOpaqueList]; }
        RenderObjectDataContainer& Transparent() { return loop.m_Objects[RenderLoop::kTransparentList]; }

        // Declared before loop because members are initialised in declaration order and the loop's
        // constructor dereferences the camera.
        Camera* camera;
        RenderLoop loop;
    };
}

SUITE(RenderObjectListsTests)
{
    TEST_FIXTURE(ListFixture, Queues_SplitAt2500_AndSaturateToSixteenBits)
    {
        struct Case
        {
            int customQueue;
            bool opaque;
            int16_t stored;
        };
        const Case cases[] = {
            {2500, true, 2500},
            {2501, false, 2501},
            {0, true, 0},
            // Files may hold any int: the record keeps the nearest 16-bit value.
            {40000, false, 32767},
            // No custom queue: the shader's (geometry, 2000).
            {-1, true, 2000},
        };
        for (const Case& c : cases)
        {
            // All cases share one fixture, so the visible nodes and both lists are emptied first;
            // otherwise the size checks would count the records of earlier cases. The renderers
            // pile up, which is why the node takes the last one.
            results.visibleRecords.clear();
            NewRenderer("r", {MakeMaterial(*opaqueShader, c.customQueue)});
            AddNode(*renderers.back(), Vector3f(0, 0, -5));
            loop.m_Objects[0].clear();
            loop.m_Objects[1].clear();
            Build();
            RenderObjectDataContainer& list = c.opaque ? Opaque() : Transparent();
            CHECK_EQUAL(1u, list.size());
            CHECK_EQUAL(0u, (c.opaque ? Transparent() : Opaque()).size());
            // CHECK_EQUAL reports a failure and carries on, so the size is tested again before
            // element 0 is read.
            if (list.size() == 1)
                CHECK_EQUAL(c.stored, list[0].queueIndex);
        }
        // 1 << 20 is 1048576, far outside 16 bits, so both ends must clamp; a plain cast would
        // give 0.
        CHECK_EQUAL(int16_t(32767), SaturateRenderQueue(1 << 20));
        CHECK_EQUAL(int16_t(-32768), SaturateRenderQueue(-(1 << 20)));
    }

    TEST_FIXTURE(ListFixture, ShadowsOnlyAndMateriallessRenderers_AddNothing)
    {
        LoggingRenderer& shadowsOnly = NewRenderer("shadows", {MakeMaterial(*opaqueShader)});
        shadowsOnly.SetShadowCastingMode(kShadowCastingShadowsOnly);
        AddNode(shadowsOnly, Vector3f(0, 0, -5));
        // A renderer without materials has no slot to make a record from, even though its node is
        // visible.
        AddNode(NewRenderer("empty", {}), Vector3f(0, 0, -5));
        Build();
        CHECK_EQUAL(0u, Opaque().size());
        CHECK_EQUAL(0u, Transparent().size());
    }

    TEST_FIXTURE(ListFixture, EverySlotIsARecord_ANullSlotDrawsWithTheDefaultMaterial)
    {
        Norvo::Material* first = MakeMaterial(*opaqueShader);
        Norvo::Material* third = MakeMaterial(*opaqueShader);
        LoggingRenderer& renderer = NewRenderer("three", {first, nullptr, third});
        renderer.sortingFudge = 0.25f;
        renderer.staticBatchIndex = 7;
        VisibleNode& node = AddNode(renderer, Vector3f(3, 0, -4));
        node.transformType = kTransformOddNegativeScale;
        Build();
        // REQUIRE ends the test on a failure, so the loop below cannot index past a shorter list.
        REQUIRE CHECK_EQUAL(3u, Opaque().size());
        Norvo::Material* expected[] = {first, Norvo::Material::GetDefault(), third};
        for (uint16_t i = 0; i < 3; ++i)
        {
            const RenderObjectData& record = Opaque()[i];
            CHECK_EQUAL(i, record.materialIndex);
            CHECK(record.material == expected[i]);
            // The comparison above would also pass with null on both sides if there were no
            // default material; this check rules that out.
            CHECK(record.material != nullptr);
            // Minus the squared distance from the camera at the origin, minus the fudge.
            CHECK_CLOSE(-25.25f, record.distance, 1e-5f);
            // The depth along the view is positive in front of the camera, 4 for z = -4, and takes
            // no fudge.
            CHECK_CLOSE(4.0f, record.distanceAlongView, 1e-5f);
            CHECK_EQUAL(kSubShaderNotChosen, record.subShaderIndex);
            CHECK_EQUAL(1, record.oddNegativeScale);
            CHECK_EQUAL(7, record.staticBatchIndex);
            CHECK_EQUAL(0x80008000u, record.layeringKey);
            CHECK_EQUAL(0xFFFFFFFFu, record.lightmapIndices);
            CHECK(record.visibleNode == &results.visibleRecords[0]);
            CHECK(record.shader == record.material->GetShader());
        }
    }

    TEST_FIXTURE(ListFixture, OrthographicSorting_UsesViewDepth)
    {
        AddNode(NewRenderer("r", {MakeMaterial(*opaqueShader)}), Vector3f(3, 0, -4));
        loop.m_Context.m_SortOrthographic = true;
        Build();
        REQUIRE CHECK_EQUAL(1u, Opaque().size());
        // Only z counts here: the position that gives -(9 + 16) = -25 by squared distance gives
        // -4.
        CHECK_CLOSE(-4.0f, Opaque()[0].distance, 1e-5f);
    }

    TEST_FIXTURE(ListFixture, Replacement_PicksTheSubShaderByTag_AndDropsSlotsWithoutOne)
    {
        Norvo::Material* opaque = MakeMaterial(*opaqueShader);
        Norvo::Material* unmatched = MakeMaterial(*opaqueShader);
        // The override takes part in the tag match in place of the shader's own value. No
        // sub-shader of the replacement shader answers to it, so this slot yields no record.
        unmatched->SetOverrideTag("RenderType", "Cutout");
        AddNode(NewRenderer("r", {opaque, unmatched}), Vector3f(0, 0, -5));
        ShaderReplaceData data;
        data.replacementShader = replacementShader;
        data.replacementTagID = shadertag::GetShaderTagID("RenderType");
        Build(data);
        REQUIRE CHECK_EQUAL(1u, Opaque().size());
        CHECK_EQUAL(0u, Transparent().size());
        // The index counts the replacement shader's sub-shaders, while the record keeps the
        // renderer's own material.
        CHECK_EQUAL(1, Opaque()[0].subShaderIndex);
        CHECK(Opaque()[0].shader == replacementShader);
        CHECK(Opaque()[0].material == opaque);
    }
}
