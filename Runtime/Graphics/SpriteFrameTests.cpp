/*
 * Checks the sprite from its creation to its drawing data: which mesh Initialize builds, how
 * rectangle, pivot and scale become bounds, padding, UVs and outlines, when UVs go stale, and what
 * geometry OverrideGeometry accepts. The fixtures hand a test either an untouched sprite or one
 * already holding a quad, and the mesh is read back through the render data's shared block. Most
 * cases sit in tables whose rows initialize the same sprite again, so they also show that a new
 * Initialize replaces what the row before left behind. Expected numbers are worked out by hand
 * from the row's pixels, pivot and scale.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/RectTransform.h"
#include "Runtime/Graphics/Mesh/SpriteRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceReload.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/TextureLimits.h"
#include "Runtime/Graphics/SpriteTestTextures.h"
#include "Runtime/Graphics/SpriteUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
    using spritetest::kNoBorder;

    // The sprite has not seen Initialize yet, so a test can also look at its state without a
    // texture.
    struct EmptySprite : SpriteTextureFixture
    {
        EmptySprite() : sprite(NewTestObject<Sprite>(true)) {}

        // Both accessors look up the shared block at each call. A write while someone else holds
        // the block moves the sprite to a clone, so a reference taken earlier would not show the
        // new mesh.
        const dynamic_array<SpriteVertex>& Vertices() const { return sprite->GetRenderData(false).GetSharedData()->GetVertices(); }
        const dynamic_array<uint16_t>& Indices() const { return sprite->GetRenderData(false).GetSharedData()->GetIndices(); }

        Sprite* sprite;
    };

    // A 32 x 32 tight request on a texture without pixels: a quad.
    struct InitializedSprite : EmptySprite
    {
        // The resulting 4 vertices and 6 indices are what the refusal test expects to find
        // unchanged. With the centred pivot, pixel (16, 16) is the mesh's origin.
        InitializedSprite()
        {
            texture = NewTestObject<Texture2D>(true);
            sprite->Initialize(texture, Rectf(0, 0, 32, 32), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeTight, kNoBorder, false);
        }
        Texture2D* texture;
    };

    // One path with a corner per side, sized to fit a 4 x 4 pixel texture. For six sides the top
    // corner is (2, 4), which the outline test looks for.
    OutlinePathList PolygonOutline(int sides)
    {
        OutlinePathList outlines(1, OutlinePath(kMemTempAlloc));
        GeneratePolygonOutlineVerticesOfSize(sides, outlines[0], 4, 4);
        return outlines;
    }
}

SUITE(SpriteFrameTests)
{
    // A traced mesh needs three things at once: a tight request, readable pixels and a size of 32
    // rather than 31. Script access follows the request and not the mesh that came out: the
    // 31-pixel and the unreadable tight rows end up with a quad and are accessible all the same.
    TEST_FIXTURE(EmptySprite, Initialize_ChoosesATightMeshOnlyFromEnoughReadablePixels)
    {
        const struct
        {
            int size;
            SpriteMeshType meshType;
            bool readable;
            bool tight;
            bool accessibleFromScript;
        } cases[] = {
            {31, kSpriteMeshTypeTight, true, false, true},
            {31, kSpriteMeshTypeFullRect, true, false, false},
            {32, kSpriteMeshTypeTight, true, true, true},
            {32, kSpriteMeshTypeTight, false, false, true},
            {32, kSpriteMeshTypeFullRect, true, false, false},
        };
        // The choice of mesh must not depend on the scale, and a scale of zero must still give a
        // usable vertex and index count.
        for (const float pixelsToUnits : {100.0F, 0.0F})
            for (const auto& test : cases)
            {
                // Four separate red pixels: the traced mesh has more than one quad.
                Texture2D* texture = NewTexture(test.size, test.size);
                const ColorRGBAf red(1, 0, 0, 1);
                texture->SetPixel(0, 3, 14, red);
                texture->SetPixel(0, 14, 3, red);
                texture->SetPixel(0, 14, 14, red);
                texture->SetPixel(0, 14, 27, red);
                // Set after painting, so the unreadable row differs from the traced one in this
                // flag alone.
                texture->SetIsReadable(test.readable);
                const Rectf rect(0, 0, float(test.size), float(test.size));
                sprite->Initialize(texture, rect, Vector2f(0, 0), pixelsToUnits, 0, test.meshType, kNoBorder, false);

                // A quad has exactly 4 vertices and 6 indices, so exceeding both is the sign of a
                // traced mesh.
                CHECK_EQUAL(test.tight, Vertices().size() > 4 && Indices().size() > 6);
                if (!test.tight)
                {
                    // The order GenerateQuadMesh writes: top left, top right, bottom left, bottom
                    // right, with the diagonal 1-2 shared by both triangles.
                    const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
                    REQUIRE CHECK_EQUAL(6u, Indices().size());
                    CHECK_ARRAY_EQUAL(quad, Indices().data(), 6);
                    // A quad trims nothing, so the covered rectangle is the whole requested one.
                    CHECK(sprite->GetRenderData(false).textureRect == rect);
                }
                CHECK_EQUAL(test.accessibleFromScript, sprite->CanAccessFromScript());
                CHECK(sprite->GetRect() == rect);
                CHECK_EQUAL(0u, sprite->GetRenderData(true).settingsRaw & kSpriteSettingPacked);
                // Initialize only places vertices. Their UVs wait until the sprite awakes or is
                // next used, so the dirty flag must be up here.
                CHECK(sprite->GetRenderData(false).IsUVDirty());
            }
    }

    // The opaque block spans x 24 to 40 and y 20 to 44, inside a sprite rectangle spanning x 16 to
    // 56 and y 8 to 56. Tracing may keep a margin around the block, hence inequalities: the
    // covered rectangle has to contain the block and must not start outside the sprite.
    TEST_FIXTURE(EmptySprite, Initialize_TightMesh_CoversTheTrimmedRectangle)
    {
        Texture2D* texture = NewTexture(64, 64, RectInt(24, 20, 16, 24));
        sprite->Initialize(texture, Rectf(16, 8, 40, 48), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeTight, kNoBorder, false);
        const SpriteRenderData& data = sprite->GetRenderData(false);
        // The covered rectangle lies around the opaque block, in texture pixels.
        CHECK(data.textureRect.x <= 24.0F && data.textureRect.x >= 16.0F);
        CHECK(data.textureRect.y <= 20.0F && data.textureRect.y >= 8.0F);
        CHECK(data.textureRect.GetXMax() >= 40.0F && data.textureRect.GetYMax() >= 44.0F);
        // The offset is counted from the sprite rectangle's corner and not the texture's: a
        // covered rectangle starting at x = 24 would have the offset 24 - 16 = 8.
        CHECK_EQUAL(data.textureRect.x - 16.0F, data.textureRectOffset.x);
        CHECK_EQUAL(data.textureRect.y - 8.0F, data.textureRectOffset.y);
        const Vector4f padding = sprite->GetPadding();
        CHECK_EQUAL(data.textureRectOffset.x, padding.x);
        // The right margin is what is left of the 40-pixel width. A cover of exactly 24 to 40
        // would give 40 - (8 + 16) = 16.
        CHECK_EQUAL(40.0F - (data.textureRectOffset.x + data.textureRect.width), padding.z);
    }

    // The sprite stores the pivot as an offset from the centre, and GetPivot has to undo that. In
    // the 6 x 4 row, pivot (0.25, 0.75) is stored as (-1.5, 1) and comes back as (1.5, 3). A pivot
    // outside the rectangle is kept and not clamped, and the rectangle's position plays no part,
    // as the row at (10, 20) shows.
    TEST_FIXTURE(EmptySprite, GetPivot_IsThePivotInPixelsFromTheRectanglesOrigin)
    {
        const struct
        {
            Rectf rect;
            Vector2f pivot;
            Vector2f expected;
        } cases[] = {
            {Rectf(0, 0, 0, 0), Vector2f(0.5F, 0.5F), Vector2f(0, 0)},
            {Rectf(0, 0, 4, 2), Vector2f(0, 0), Vector2f(0, 0)},
            {Rectf(0, 0, 4, 2), Vector2f(0.5F, 0.5F), Vector2f(2, 1)},
            {Rectf(0, 0, 5, 3), Vector2f(1, 1), Vector2f(5, 3)},
            {Rectf(0, 0, 6, 4), Vector2f(0.25F, 0.75F), Vector2f(1.5F, 3)},
            {Rectf(0, 0, 2, 2), Vector2f(-0.25F, 1.25F), Vector2f(-0.5F, 2.5F)},
            {Rectf(10, 20, 4, 2), Vector2f(0.5F, 0.5F), Vector2f(2, 1)},
        };
        Texture2D* texture = NewTestObject<Texture2D>(true);
        for (const auto& test : cases)
        {
            sprite->Initialize(texture, test.rect, test.pivot, 0.0F, 0, kSpriteMeshTypeFullRect, kNoBorder, false);
            // Exact comparison works because the pivots and sizes in the table are all exact in
            // binary floating point.
            CHECK_EQUAL(test.expected.x, sprite->GetPivot().x);
            CHECK_EQUAL(test.expected.y, sprite->GetPivot().y);
        }
    }

    // Polygon sprites skip the minimum size that tracing has: 31 pixels, 4 pixels and even an
    // empty rectangle still give the outline's own corners.
    TEST_FIXTURE(EmptySprite, Initialize_PolygonSprite_FollowsItsOutlineAtAnySize)
    {
        Texture2D* texture = NewTexture(31, 31);
        OutlinePathList triangle(1, OutlinePath(kMemTempAlloc));
        const Vector2f corners[3] = {Vector2f(0, 0.5F), Vector2f(-0.5F, -0.25F), Vector2f(0.5F, -0.25F)};
        triangle[0].assign(corners, corners + 3);
        sprite->Initialize(texture, Rectf(0, 0, 31, 31), Vector2f(0, 0), 0.0F, 0, kSpriteMeshTypeTight, kNoBorder, true, &triangle);
        CHECK_EQUAL(3u, Vertices().size());
        CHECK_EQUAL(3u, Indices().size());
        CHECK(sprite->CanAccessFromScript());

        const struct
        {
            int sides;
            size_t vertices;
        } polygons[] = {{6, 6}, {128, 128}};
        Texture2D* small = NewTexture(4, 4);
        for (const auto& test : polygons)
        {
            const OutlinePathList outline = PolygonOutline(test.sides);
            sprite->Initialize(small, Rectf(0, 0, 0, 0), Vector2f(0, 0), 0.0F, 4, kSpriteMeshTypeTight, kNoBorder, true, &outline);
            CHECK_EQUAL(test.vertices, Vertices().size());
            // Triangulating a simple polygon of n corners gives n - 2 triangles: 12 indices for
            // the hexagon and 378 for 128 sides. The extrude of 4 passed above must add no
            // vertices.
            CHECK_EQUAL((test.vertices - 2) * 3, Indices().size());
        }
    }

    TEST_FIXTURE(EmptySprite, GenerateOutline_PolygonSprite_GivesOneOutlineFromItsMesh)
    {
        Texture2D* texture = NewTexture(4, 4);
        const OutlinePathList hexagon = PolygonOutline(6);
        sprite->Initialize(texture, Rectf(0, 0, 4, 4), Vector2f(0.5F, 0.5F), 2.0F, 4, kSpriteMeshTypeTight, kNoBorder, true, &hexagon);
        // Starts with three paths, so finding one afterwards proves that GenerateOutline replaces
        // the list and does not append to it.
        OutlinePathList paths(3, OutlinePath(kMemTempAlloc));
        sprite->GenerateOutline(0.0F, 0, false, paths, 0);
        REQUIRE CHECK_EQUAL(1u, paths.size());
        REQUIRE CHECK_EQUAL(6u, paths[0].size());
        // In units around the pivot: the hexagon's top corner (2, 4) is (0, 1).
        bool foundTop = false;
        // The top corner is searched for, because the test does not fix where the outline starts
        // or which way it runs. The scale is 2 pixels per unit and the pivot is at (2, 2), so y is
        // (4 - 2) / 2 = 1.
        for (const Vector2f& point : paths[0])
            foundTop |= std::abs(point.x) < 1e-5F && std::abs(point.y - 1.0F) < 1e-5F;
        CHECK(foundTop);

        // With no rectangle and no pixels-to-units the outline still follows the mesh.
        sprite->Initialize(texture, Rectf(0, 0, 0, 0), Vector2f(0, 0), 0.0F, 4, kSpriteMeshTypeTight, kNoBorder, true,
                           &hexagon);
        // Only the number of corners is checked here, since a zero scale leaves no meaningful size
        // in units to compare.
        OutlinePathList bare;
        sprite->GenerateOutline(0.0F, 0, false, bare, 0);
        REQUIRE CHECK_EQUAL(1u, bare.size());
        CHECK_EQUAL(6u, bare[0].size());
    }

    // The sprite has a full-rectangle mesh, yet its outline must come from the pixels. Following
    // the quad would put the points 32 pixels, one whole unit, from the pivot, outside the
    // accepted range.
    TEST_FIXTURE(EmptySprite, GenerateOutline_TracedSprite_IsInUnitsAroundThePivot)
    {
        Texture2D* texture = NewTexture(64, 64, RectInt(16, 16, 32, 32));
        sprite->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5F, 0.5F), 32.0F, 0, kSpriteMeshTypeFullRect, kNoBorder, false);
        OutlinePathList paths;
        // The extrude of -1 stands for the sprite's own, which is 0 here.
        sprite->GenerateOutline(0.5F, 0, true, paths, -1);
        REQUIRE CHECK_EQUAL(1u, paths.size());
        CHECK(paths[0].size() >= 4);
        // The 32-pixel block is one unit wide: its outline lies about half a unit out.
        for (const Vector2f& point : paths[0])
        {
            // On a square around the origin the larger coordinate is the same along the edges and
            // at the corners, so one range fits every point. The block's edges lie 16 pixels from
            // the pivot at 32 pixels per unit, so 0.5 is exact; the range leaves room for about
            // 1.6 pixels inwards and 3.2 outwards.
            const float farthest = std::max(std::abs(point.x), std::abs(point.y));
            CHECK(farthest >= 0.45F && farthest <= 0.6F);
        }
    }

    // In the third row 200 x 100 pixels at 50 per unit measure 4 x 2 units. The pivot is the top
    // right corner, so the centre is at (-2, -1), and the offset (1, 2) moves it to (-1, 1). The
    // row at (7, 9) shows that the rectangle's position in the texture does not count. The depth
    // extent of 0.1 is half the fixed depth.
    TEST_FIXTURE(EmptySprite, GetBounds_IsTheRectangleInUnitsAroundThePivot)
    {
        const struct
        {
            Rectf rect;
            float pixelsToUnits;
            Vector2f pivot;
            Vector2f offset;
            Vector3f center;
            Vector3f extent;
        } cases[] = {
            {Rectf(0, 0, 100, 50), 100.0F, Vector2f(0.5F, 0.5F), Vector2f(0, 0), Vector3f(0, 0, 0), Vector3f(0.5F, 0.25F, 0.1F)},
            {Rectf(7, 9, 200, 100), 100.0F, Vector2f(0, 0), Vector2f(0, 0), Vector3f(1, 0.5F, 0), Vector3f(1, 0.5F, 0.1F)},
            {Rectf(0, 0, 200, 100), 50.0F, Vector2f(1, 1), Vector2f(1, 2), Vector3f(-1, 1, 0), Vector3f(2, 1, 0.1F)},
            // A negative width still gives a non-negative extent.
            {Rectf(0, 0, -100, 50), 100.0F, Vector2f(0.5F, 0.5F), Vector2f(0, 0), Vector3f(0, 0, 0), Vector3f(0.5F, 0.25F, 0.1F)},
            // No scale: one pixel per unit rather than infinite bounds.
            {Rectf(0, 0, 4, 2), 0.0F, Vector2f(0.5F, 0.5F), Vector2f(0, 0), Vector3f(0, 0, 0), Vector3f(2, 1, 0.1F)},
        };
        Texture2D* texture = NewTestObject<Texture2D>(true);
        for (const auto& test : cases)
        {
            sprite->Initialize(texture, test.rect, test.pivot, test.pixelsToUnits, 0, kSpriteMeshTypeFullRect, kNoBorder, false);
            const AABB bounds = sprite->GetBounds(test.offset);
            // Compares x, y and z in one go, reading the three floats from the address of the
            // first.
            CHECK_ARRAY_CLOSE(&test.center.x, &bounds.GetCenter().x, 3, 1e-5F);
            CHECK_ARRAY_CLOSE(&test.extent.x, &bounds.GetExtent().x, 3, 1e-5F);
        }
    }

    TEST_FIXTURE(EmptySprite, OuterAndInnerUVs_AreTheCoveredRectangleAndItsBorderInTheTexture)
    {
        // Before Initialize there is no texture, and both calls fall back to the full range; the
        // upper corner tells that apart from all zeros.
        CHECK_EQUAL(1.0F, sprite->GetOuterUVs(false).z);
        CHECK_EQUAL(1.0F, sprite->GetInnerUVs(true).w);

        Texture2D* texture = NewTexture(64, 64);
        sprite->Initialize(texture, Rectf(16, 8, 32, 16), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeFullRect, Vector4f(2, 3, 4, 5), false);
        const Vector4f outer = sprite->GetOuterUVs(false), inner = sprite->GetInnerUVs(false);
        const Vector4f expectedOuter(16.0F / 64, 8.0F / 64, 48.0F / 64, 24.0F / 64);
        // The border is ordered left, bottom, right, top and moves each edge inwards: 16 + 2 = 18,
        // 8 + 3 = 11, 48 - 4 = 44 and 24 - 5 = 19, all over 64.
        const Vector4f expectedInner(18.0F / 64, 11.0F / 64, 44.0F / 64, 19.0F / 64);
        CHECK_ARRAY_CLOSE(&expectedOuter.x, &outer.x, 4, 1e-6F);
        CHECK_ARRAY_CLOSE(&expectedInner.x, &inner.x, 4, 1e-6F);
    }

    TEST_FIXTURE(EmptySprite, AwakeFromLoad_ComputesTheUVs_AndReloadAllMarksThemDirtyAgain)
    {
        Texture2D* texture = NewTexture(64, 64);
        sprite->Initialize(texture, Rectf(16, 8, 32, 16), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeFullRect, kNoBorder, false);
        sprite->AwakeFromLoad(kAwakeLoadedFromFile);
        CHECK(!sprite->GetRenderData(false).IsUVDirty());
        // Vertex 0 is the quad's top left corner, texture pixel (16, 24), so its UV is 16 / 64 and
        // 24 / 64.
        CHECK_CLOSE(0.25F, Vertices()[0].uv.x, 1e-6F);
        CHECK_CLOSE(0.375F, Vertices()[0].uv.y, 1e-6F);
        // Reloading only raises the flag; the UVs themselves are computed again on the next use.
        Sprite::ReloadAll();
        CHECK(sprite->GetRenderData(false).IsUVDirty());
    }

    // Textures reloaded for a new master texture limit (what the quality
    // settings call) or by a device that recreated its resources: procedural
    // materials reload theirs and every sprite recomputes its UVs.
    TEST_FIXTURE(EmptySprite, TextureReloads_ReloadProceduralTexturesAndMarkSpriteUVsDirty)
    {
        // Static because the hook's lambda captures nothing and could not reach a local string. It
        // therefore has to be cleared before each reload.
        static std::string procedural;
        ScopedHook<Texture::ProceduralReloadHook> recording(gProceduralReloadHook, [](bool unload, bool load) {
            procedural += std::string(unload ? "unload" : "") + (load ? "load" : "") + " ";
        });
        Texture2D* texture = NewTexture(64, 64);
        sprite->Initialize(texture, Rectf(16, 8, 32, 16), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeFullRect,
                           kNoBorder, false);
        // The limit is shared by the whole process, so the value found here is put back at the end
        // of the test.
        const int savedLimit = TextureLimits::GetMasterTextureLimit();
        const struct
        {
            const char* trigger;
            std::function<void()> reload;
        } cases[] = {
            {"master texture limit", [&] { TextureLimits::SetMasterTextureLimit(savedLimit + 1, true); }},
            {"device reload", [] { GetGfxDevice()->CommonReloadResources(kGfxReloadTextures); }},
        };
        for (const auto& c : cases)
        {
            // Brings the UVs up to date first. Otherwise the flag left by Initialize or by the
            // previous row would pass for the effect of this reload.
            sprite->AwakeFromLoad(kAwakeLoadedFromFile);
            REQUIRE CHECK(!sprite->GetRenderData(false).IsUVDirty());
            procedural.clear();
            c.reload();
            // The trigger's name is part of both strings, so a failure tells which row it came
            // from.
            CHECK_EQUAL(std::string(c.trigger) + " dirty",
                        std::string(c.trigger) + (sprite->GetRenderData(false).IsUVDirty() ? " dirty" : " clean"));
            // Demands a single hook call with both flags set. Separate calls for unloading and
            // loading would record "unload load " instead.
            CHECK_EQUAL(std::string(c.trigger) + ": unloadload ", std::string(c.trigger) + ": " + procedural);
        }
        TextureLimits::SetMasterTextureLimit(savedLimit, false);
    }

    // Accepted are an empty mesh, triangles without area, repeated triangles and vertices exactly
    // on the edges at 0 and 32. The last row has 65536 vertices, one more than a sprite mesh may
    // hold.
    TEST_FIXTURE(InitializedSprite, OverrideGeometry_RefusesWhatCannotBeDrawn_AndChangesNothing)
    {
        // NaN compares false with everything, so a check that only looks for values below 0 or
        // above 32 would let it through. Its row keeps the range check from being written that
        // way.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const struct
        {
            std::vector<Vector2f> vertices;
            std::vector<uint16_t> indices;
            const char* error;
        } cases[] = {
            {{}, {}, nullptr},
            {{Vector2f(0, 0), Vector2f(0, 0), Vector2f(0, 0)}, {0, 1, 2}, nullptr},
            {{Vector2f(0, 0), Vector2f(0, 0), Vector2f(0, 0)}, {0, 1, 2, 0, 1, 2}, nullptr},
            {{Vector2f(32, 32), Vector2f(0, 32), Vector2f(32, 0)}, {0, 1, 2}, nullptr},
            {{Vector2f(0, 0), Vector2f(0, 0)}, {0, 1, 2}, "Invalid triangle index array. Some indices are referencing out of bounds vertices. IndexCount: 3, VertexCount: 2."},
            {{Vector2f(0, 0), Vector2f(0, 0), Vector2f(0, 0)}, {0, 1, 3}, "Invalid triangle index array."},
            {{Vector2f(-1, -1), Vector2f(0, 0), Vector2f(0, 0)}, {0, 1, 2}, "Invalid vertex array. Some vertices are outside of the Sprite rectangle: (32.000000, 32.000000)."},
            {{Vector2f(0, 0), Vector2f(33, 0), Vector2f(0, 0)}, {0, 1, 2}, "Invalid vertex array."},
            {{Vector2f(0, 0), Vector2f(0, nan), Vector2f(0, 0)}, {0, 1, 2}, "Invalid vertex array."},
            // The count rule comes before any index is compared.
            {{Vector2f(0, 0), Vector2f(0, 0), Vector2f(0, 0)}, {0, 1, 2, 0, 9}, "Invalid triangle index count. The number of supplied triangle indices must be a multiple of 3."},
            {std::vector<Vector2f>(65536), {0, 1, 2}, "Vertex array is too large. A sprite mesh may not have more than 65535 vertices."},
        };
        for (const auto& test : cases)
        {
            // Puts the quad back before each row, so a refusal can be recognised by its 4 vertices
            // and 6 indices whatever the row before stored.
            sprite->Initialize(texture, Rectf(0, 0, 32, 32), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeTight, kNoBorder, false);
            if (test.error != nullptr)
                ExpectLogMessageTriggeredByTest(LogType_Error, test.error);
            // For the empty row the data pointers may be null, so OverrideGeometry has to go by
            // the counts.
            const bool accepted = sprite->OverrideGeometry(test.vertices.data(), test.vertices.size(), test.indices.data(), test.indices.size());
            CHECK_EQUAL(test.error == nullptr, accepted);
            const size_t vertexCount = accepted ? test.vertices.size() : 4;
            const size_t indexCount = accepted ? test.indices.size() : 6;
            // The sizes are required and not just checked, because the comparison below reads as
            // many indices as the row supplied.
            REQUIRE CHECK_EQUAL(vertexCount, Vertices().size());
            REQUIRE CHECK_EQUAL(indexCount, Indices().size());
            if (accepted)
                CHECK_ARRAY_EQUAL(test.indices.data(), Indices().data(), int(indexCount));
        }
    }

    TEST_FIXTURE(InitializedSprite, OverrideGeometry_PlacesPixelsInUnitsAroundThePivot)
    {
        const Vector2f pixels[3] = {Vector2f(16, 16), Vector2f(32, 32), Vector2f(0, 8)};
        const uint16_t triangle[3] = {0, 1, 2};
        // A render job still drawing the quad keeps it.
        SharedSpriteRenderData* held = sprite->GetRenderData(false).AcquireSharedData();
        CHECK(sprite->OverrideGeometry(pixels, 3, triangle, 3));
        // Acquiring made a second holder, so OverrideGeometry had to write to a clone and the
        // quad's four vertices are still here.
        CHECK_EQUAL(4u, held->GetVertices().size());
        // Gives back the reference from AcquireSharedData; the sprite already uses its new block.
        held->Release();

        // Subtract the pivot pixel (16, 16) and divide by 100: (32, 32) becomes 0.16 on both axes,
        // and (0, 8) becomes -16 / 100 and -8 / 100.
        const float expected[3][2] = {{0, 0}, {0.16F, 0.16F}, {-0.16F, -0.08F}};
        for (int i = 0; i < 3; ++i)
        {
            CHECK_CLOSE(expected[i][0], Vertices()[size_t(i)].pos.x, 1e-6F);
            CHECK_CLOSE(expected[i][1], Vertices()[size_t(i)].pos.y, 1e-6F);
        }
    }

    // The hook lets the layout code learn a sprite's size without knowing the renderer. The test
    // uses whichever query is already installed, so it covers the installation as well.
    TEST_FIXTURE(EmptySprite, RectTransformSpriteQuery_ReadsTheSpriteRendererSprite)
    {
        UI::RectTransformSpriteQuery* const installed = UI::gRectTransformSpriteQueryHook.Get();
        REQUIRE CHECK(installed != nullptr);

        Texture2D* texture = NewTestObject<Texture2D>(true);
        sprite->Initialize(texture, Rectf(0, 0, 200, 100), Vector2f(0.5F, 0.5F), 100.0F, 0, kSpriteMeshTypeFullRect, kNoBorder, false);
        SpriteRenderer* renderer = NewTestObject<SpriteRenderer>(true);
        UI::RectTransformSpriteInfo info = {};
        // A renderer without a sprite must answer false, which tells the caller not to use the
        // info.
        CHECK(!installed(*renderer, info));

        renderer->SetSprite(PPtr<Sprite>(sprite));
        CHECK(installed(*renderer, info));
        CHECK_EQUAL(200.0F, info.rectWidth);
        CHECK_EQUAL(100.0F, info.rectHeight);
        CHECK_EQUAL(100.0F, info.pixelsToUnits);
        // 200 pixels at 100 per unit are 2 units wide, and the extent is half of that.
        CHECK_CLOSE(1.0F, info.boundsExtent.x, 1e-5F);
    }
}
