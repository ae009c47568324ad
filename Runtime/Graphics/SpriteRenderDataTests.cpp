/*
 * Exercises sprite render data without a sprite asset: sharing of the counted vertex and index
 * block, the generated quad, texture coordinates under each packing rotation, and the vertex
 * channel mask. The coordinate tests start from a fixture quad on a 64 x 64 texture, so expected
 * values are plain fractions such as 16 / 64 = 0.25. Steps within a test build on each other,
 * since several expected values are what an earlier call left in the block.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/SpriteRenderData.h"
#include "Runtime/Graphics/SpriteTestTextures.h"

namespace
{
    using spritetest::Vertex;

    // A 32 x 16 quad at (16, 8) of a 64 x 64 texture, centred pivot, 100
    // pixels per unit: corners at texture pixels 16..48 by 8..24.
    struct QuadOnTexture : SpriteTextureFixture
    {
        // The quad is 0.32 x 0.16 units around its centre, and its transform holds the pivot's
        // texture pixel, (32, 16). The upper-left corner at x = -0.16 therefore maps to (-0.16 *
        // 100 + 32) / 64 = 0.25.
        QuadOnTexture()
        {
            data.texture = NewTexture(64, 64);
            data.GenerateQuadMesh(rect, Vector2f(0, 0), 100.0F);
            data.textureRect = rect;
        }
        // Looks the block up on each call, because a write to shared data can replace it with a
        // private one.
        Vector2f UV(int vertex) const { return data.GetSharedData()->GetVertices()[size_t(vertex)].uv; }

        Rectf rect{16, 8, 32, 16};
        Vector2f centred{0.5F, 0.5F};
        SpriteRenderData data;
    };
}

SUITE(SpriteRenderDataTests)
{
    // Reference counts are followed through copying, acquiring, writing and assigning.
    TEST(Copies_ShareTheBlockUntilOneOfThemChangesIt)
    {
        SpriteRenderData original;
        const SpriteVertex corners[3] = {Vertex(0, 0), Vertex(1, 0), Vertex(0, 1)};
        original.SetVertices(corners, 3);
        SpriteRenderData copy(original);
        CHECK(copy.GetSharedData() == original.GetSharedData());
        CHECK_EQUAL(2, original.GetSharedData()->GetRefCount());

        // A job's reference keeps the old arrays while the sprite replaces them.
        SharedSpriteRenderData* held = original.AcquireSharedData();
        const uint16_t triangle[3] = {0, 1, 2};
        // Three holders share the block here, so this write must first give the copy its own
        // block. The three vertices come along, which is why the copy ends with 3 vertices and 3
        // indices.
        copy.SetIndices(triangle, 3);
        // The original still shares with the held reference, so it moves to a new block as well
        // and leaves the held one with a count of 1.
        original.SetVertices(corners, 1);
        CHECK(copy.GetSharedData() != original.GetSharedData());
        CHECK_EQUAL(3u, held->GetVertices().size());
        CHECK_EQUAL(0u, held->GetIndices().size());
        CHECK_EQUAL(3u, copy.GetSharedData()->GetVertices().size());
        CHECK_EQUAL(3u, copy.GetSharedData()->GetIndices().size());
        CHECK_EQUAL(1u, original.GetSharedData()->GetVertices().size());
        CHECK_EQUAL(1, held->GetRefCount());
        held->Release();

        // Assignment drops the block it held and shares the other's.
        SpriteRenderData assigned;
        assigned = copy;
        // Self-assignment must not release the block before taking it again; the count of 2 below
        // stands for copy and assigned.
        assigned = assigned;
        CHECK(assigned.GetSharedData() == copy.GetSharedData());
        CHECK_EQUAL(2, copy.GetSharedData()->GetRefCount());
    }

    TEST(GenerateQuadMesh_PutsTheCornersAroundThePivot)
    {
        SpriteRenderData data;
        // The pivot lies at half the size plus the offset: (50 + 10, 25 - 5) = (60, 20) pixels
        // from the lower-left corner. The left edge is (0 - 60) / 100 = -0.6 and the top edge (50
        // - 20) / 100 = 0.3.
        data.GenerateQuadMesh(Rectf(10, 20, 100, 50), Vector2f(10, -5), 100.0F);
        const dynamic_array<SpriteVertex>& vertices = data.GetSharedData()->GetVertices();
        REQUIRE CHECK_EQUAL(4u, vertices.size());
        const float expected[4][2] = {{-0.6F, 0.3F}, {0.4F, 0.3F}, {-0.6F, -0.2F}, {0.4F, -0.2F}};
        for (int i = 0; i < 4; ++i)
        {
            CHECK_CLOSE(expected[i][0], vertices[size_t(i)].pos.x, 1e-6F);
            CHECK_CLOSE(expected[i][1], vertices[size_t(i)].pos.y, 1e-6F);
        }
        // Corners run upper left, upper right, lower left, lower right, so both triangles wind
        // clockwise and share the edge 1-2.
        const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
        CHECK_ARRAY_EQUAL(quad, data.GetSharedData()->GetIndices().data(), 6);
        // The transform's offsets are the pivot in texture pixels: 10 + 60 = 70 and 20 + 20 = 40.
        CHECK_EQUAL(70.0F, data.uvTransform.y);
        CHECK_EQUAL(40.0F, data.uvTransform.w);
    }

    TEST_FIXTURE(QuadOnTexture, CalculateUVsIfNeeded_FollowsThePackingRotation)
    {
        // Two opposite corners are enough to tell the rotations apart: 1 mirrors x, 2 mirrors y
        // and 3 mirrors both.
        const struct
        {
            uint32_t rotation;
            Vector2f upperLeft;
            Vector2f lowerRight;
        } cases[] = {
            {0, Vector2f(0.25F, 0.375F), Vector2f(0.75F, 0.125F)},
            {1, Vector2f(0.75F, 0.375F), Vector2f(0.25F, 0.125F)},
            {2, Vector2f(0.25F, 0.125F), Vector2f(0.75F, 0.375F)},
            {3, Vector2f(0.75F, 0.125F), Vector2f(0.25F, 0.375F)},
            // x and y exchanged: (0.08 * 100 + 32) / 64 and (-0.16 * 100 + 16) / 64.
            {4, Vector2f(0.625F, 0.0F), Vector2f(0.375F, 0.5F)},
        };
        for (const auto& test : cases)
        {
            data.settingsRaw = test.rotation << kSpriteSettingRotationShift;
            // Forced, because the first case already clears the dirty flag and the later ones
            // would otherwise be skipped.
            data.CalculateUVsIfNeeded(true, centred, rect);
            CHECK(!data.IsUVDirty());
            CHECK_CLOSE(test.upperLeft.x, UV(0).x, 1e-6F);
            CHECK_CLOSE(test.upperLeft.y, UV(0).y, 1e-6F);
            CHECK_CLOSE(test.lowerRight.x, UV(3).x, 1e-6F);
            CHECK_CLOSE(test.lowerRight.y, UV(3).y, 1e-6F);
        }

        // Rotations past 4 leave the UVs as they were.
        data.settingsRaw = 5u << kSpriteSettingRotationShift;
        data.CalculateUVsIfNeeded(true, centred, rect);
        // 0.625 is what rotation 4, the last case of the loop, left behind.
        CHECK_CLOSE(0.625F, UV(0).x, 1e-6F);
    }

    TEST_FIXTURE(QuadOnTexture, CalculateUVsIfNeeded_WaitsForTheTextureAndTheDirtyFlag)
    {
        Texture2D* texture = data.texture;
        data.texture = PPtr<Texture2D>();
        // Even a forced call does nothing without a texture, so the flag stays set for a later
        // attempt.
        data.CalculateUVsIfNeeded(true, centred, rect);
        CHECK(data.IsUVDirty());
        CHECK_EQUAL(0.0F, UV(0).x);

        data.texture = texture;
        data.CalculateUVsIfNeeded(false, centred, rect);
        CHECK(!data.IsUVDirty());
        CHECK_CLOSE(0.25F, UV(0).x, 1e-6F);

        // Clean UVs are not recomputed unless forced or marked dirty.
        data.uvTransform.y = 0.0F;
        data.CalculateUVsIfNeeded(false, centred, rect);
        CHECK_CLOSE(0.25F, UV(0).x, 1e-6F);
        data.SetDirty();
        data.CalculateUVsIfNeeded(false, centred, rect);
        // With the x offset now 0 the corner becomes -0.16 * 100 / 64 = -0.25, which proves a
        // fresh computation.
        CHECK_CLOSE(-0.25F, UV(0).x, 1e-6F);
    }

    TEST(CalculateSpriteChannelMask_AddsOnlyNormalAndTangentOfWhatTheShaderReads)
    {
        const uint32_t always = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
        const struct
        {
            ShaderChannel channel;
            uint32_t added;
        } cases[] = {
            {kShaderChannelNormal, 1u << kShaderChannelNormal},
            {kShaderChannelTangent, 1u << kShaderChannelTangent},
            {kShaderChannelTexCoord1, 0},
            {kShaderChannelColor, 0},
        };
        ChannelAssigns none;
        CHECK_EQUAL(always, CalculateSpriteChannelMask(none));
        for (const auto& test : cases)
        {
            ChannelAssigns channels;
            channels.Bind(kShaderChannelVertex, kVertexCompVertex);
            // The component bound to the channel is arbitrary; the expected mask depends on which
            // channel is bound. Colour adds nothing because its bit is already in the constant
            // part.
            channels.Bind(test.channel, VertexComponent(kVertexCompTexCoord0 + 2));
            CHECK_EQUAL(always | test.added, CalculateSpriteChannelMask(channels));
        }
    }
}
