/*
 * Runs the sprite outline helpers on inputs small enough to work out by hand. Tests that generate
 * a mesh take a texture from the fixture, build the request with Settings and collect the result
 * in an Outputs, whose preset values show whether a refused request wrote anything. The other
 * tests call helpers that need no texture, with tables of values or short index lists. Coordinates
 * appear in texture pixels, in pixels relative to the pivot, and in units after division by
 * pixelsToUnits, so an expected value has to be read in the right one.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/SpriteTestTextures.h"
#include "Runtime/Graphics/SpriteUtility.h"
#include "Runtime/Testing/NativeTestReporter.h"
#include <cmath>
#include <limits>

namespace
{
    // Comparisons with NaN are false, so a range check that merely looks for too large or too
    // small lets it through; the rectangle tables include it for that reason.
    const float kNaN = std::numeric_limits<float>::quiet_NaN();

    using spritetest::Vertex;

    // Twice the signed area of the triangle in the xy plane: positive for counter-clockwise with y
    // up, negative for clockwise, zero for corners on one line. (0, 1), (1, 1), (0, 0) gives 1 *
    // -1 - 0 * 0 = -1, clockwise.
    float Cross(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c)
    {
        return (b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (b.pos.y - a.pos.y) * (c.pos.x - a.pos.x);
    }

    // Every output with a recognisable previous value, so that untouched
    // outputs can be told from written ones.
    struct Outputs
    {
        // The pointers in outputs refer to this object's own members, so an Outputs has to be used
        // where it was constructed; a copy would still point at the original's containers.
        Outputs()
        {
            vertices.push_back(Vertex(-7.0F, -7.0F));
            indices.push_back(77);
            outputs.vertices = &vertices;
            outputs.indices = &indices;
            outputs.rect = &rect;
            outputs.uvTransform = &uvTransform;
            outputs.outlines = &outlines;
        }
        bool Untouched() const
        {
            // One written output is enough to make this false. Of rect and uvTransform just x is
            // compared, which works as long as no test expects an x of -7 there.
            return vertices.size() == 1 && vertices[0].pos.x == -7.0F && indices.size() == 1 && rect.x == -7.0F && uvTransform.x == -7.0F &&
                   outlines.empty();
        }

        dynamic_array<SpriteVertex> vertices{kMemTempAlloc};
        dynamic_array<uint16_t> indices{kMemTempAlloc};
        Rectf rect{-7.0F, -7.0F, -7.0F, -7.0F};
        Vector4f uvTransform{-7.0F, -7.0F, -7.0F, -7.0F};
        // Has no marker value: empty is its untouched state, so a run that traces nothing looks
        // the same as one that was refused.
        OutlinePathList outlines;
        SpriteOutlineOutputs outputs;
    };

    // At the default of 1 pixel per unit, vertex positions are plain pixel distances from the
    // pivot. The fields not set here keep their defaults: pivot at the centre, generator's choice
    // of detail, tracing instead of given outlines.
    SpriteOutlineSettings Settings(const Rectf& rect, float pixelsToUnits = 1.0F)
    {
        SpriteOutlineSettings settings;
        settings.rect = rect;
        settings.pixelsToUnits = pixelsToUnits;
        return settings;
    }

    OutlinePath Path(std::initializer_list<Vector2f> points)
    {
        OutlinePath path(kMemTempAlloc);
        for (const Vector2f& point : points)
            path.push_back(point);
        return path;
    }
}

SUITE(SpriteUtilityTests)
{
    TEST(GeneratorParameters_DetailBecomesToleranceAndExtrudeStaysInOneTo32)
    {
        const struct
        {
            // Tolerance runs opposite to detail: 0.25 gives 1 - 0.25 = 0.75, and 7 counts as 1 and
            // gives 0. Zero is a real setting with tolerance 1, while -1 passes through as -1 to
            // leave the choice to the generator.
            float detail;
            float tolerance;
        } details[] = {{1.0F, 0.0F}, {0.25F, 0.75F}, {7.0F, 0.0F}, {0.0F, 1.0F}, {-1.0F, -1.0F}};
        for (const auto& test : details)
            CHECK_EQUAL(test.tolerance, SpriteOutlineToleranceForDetail(test.detail));

        const struct
        {
            // Zero is raised to 1 and 40 lowered to 32; 32 itself passes unchanged, so the upper
            // limit is inclusive.
            unsigned extrude;
            unsigned passed;
        } extrudes[] = {{0, 1}, {40, 32}, {5, 5}, {32, 32}};
        for (const auto& test : extrudes)
            CHECK_EQUAL(test.passed, SpriteOutlineExtrudeForGenerator(test.extrude));
    }

    TEST(GetSpriteMeshRectPixelBounds_AllowsOnePixelPastTheTextureAndRefusesTheRest)
    {
        const struct
        {
            // Left and bottom round down, right and top round up: x 2.5 with width 10 ends at 12.5
            // and gives 2 to 13. The one-pixel allowance holds for the right and top edges; a left
            // edge at -1 is refused.
            Rectf rect;
            bool unusable;
            int left, bottom, right, top;
        } cases[] = {
            {Rectf(0, 0, 64, 64), false, 0, 0, 64, 64},
            {Rectf(0, 0, 65, 64), false, 0, 0, 64, 64},
            {Rectf(2.5F, 3.5F, 10.0F, 10.0F), false, 2, 3, 13, 14},
            {Rectf(0, 0, 66, 64), true, 0, 0, 0, 0},
            {Rectf(0, 0, 64, 66), true, 0, 0, 0, 0},
            {Rectf(-1, 0, 10, 10), true, 0, 0, 0, 0},
            // Inside the tolerance but starting past the texture: no area at all.
            {Rectf(65, 0, 0, 64), true, 0, 0, 0, 0},
            {Rectf(kNaN, 0, 10, 10), true, 0, 0, 0, 0},
            {Rectf(0, 0, std::numeric_limits<float>::infinity(), 10), true, 0, 0, 0, 0},
        };
        for (const auto& test : cases)
        {
            // No row expects -1, so a bound the function fails to write shows up as a mismatch.
            int left = -1, bottom = -1, right = -1, top = -1;
            CHECK_EQUAL(test.unusable, GetSpriteMeshRectPixelBounds(64, 64, test.rect, left, bottom, right, top));
            // The four numbers in a refused row are fillers; the bounds are not compared once the
            // rectangle is unusable.
            if (test.unusable)
                continue;
            CHECK_EQUAL(test.left, left);
            CHECK_EQUAL(test.bottom, bottom);
            CHECK_EQUAL(test.right, right);
            CHECK_EQUAL(test.top, top);
        }
    }

    TEST_FIXTURE(SpriteTextureFixture, GenerateSpriteOutline_CropsWithinOnePixelOfTheTexture)
    {
        // The opaque block spans 8 to 48 on both axes and lies inside both accepted rectangles, so
        // there is something to trace in them.
        Texture2D* texture = NewTexture(64, 64, RectInt(8, 8, 40, 40));
        const struct
        {
            Rectf rect;
            bool produces;
        } cases[] = {
            {Rectf(0, 0, 64, 64), true},
            {Rectf(0, 0, 65, 64), true},
            {Rectf(0, 0, 66, 64), false},
            {Rectf(-1, 0, 32, 32), false},
            {Rectf(65, 0, 0, 64), false},
            {Rectf(0, 64, 64, 0), false},
            {Rectf(kNaN, 0, 32, 32), false},
            {Rectf(0, 0, -8, 64), false},
        };
        for (const auto& test : cases)
        {
            // Fresh for each row, or the values written by an accepted rectangle would make the
            // next refused one look as if it had produced something.
            Outputs out;
            GenerateSpriteOutline(texture, Settings(test.rect), out.outputs);
            CHECK_EQUAL(test.produces, !out.Untouched());
        }
        Outputs withoutTexture;
        // The rectangle is a valid one, so the null texture is the sole reason to write nothing.
        GenerateSpriteOutline(PPtr<Texture2D>(), Settings(Rectf(0, 0, 64, 64)), withoutTexture.outputs);
        CHECK(withoutTexture.Untouched());
    }

    TEST_FIXTURE(SpriteTextureFixture, GenerateSpriteOutline_TracesTheOpaqueBlockAroundThePivot)
    {
        // A 20 x 10 block at (10, 20) of a 64 x 64 rectangle, pivot 2 pixels
        // right of the centre, 2 pixels per unit.
        Texture2D* texture = NewTexture(64, 64, RectInt(10, 20, 20, 10));
        SpriteOutlineSettings settings = Settings(Rectf(0, 0, 64, 64), 2.0F);
        settings.offset = Vector2f(2.0F, 0.0F);
        Outputs out;
        GenerateSpriteOutline(texture, settings, out.outputs);

        // x is the pixels per unit; y and w are the pivot in pixels: 64 / 2 + 2 = 34 across and 64
        // / 2 + 0 = 32 up.
        CHECK_EQUAL(2.0F, out.uvTransform.x);
        CHECK_EQUAL(34.0F, out.uvTransform.y);
        CHECK_EQUAL(32.0F, out.uvTransform.w);
        // The generator pushes its outline out by a pixel or two.
        CHECK(out.rect.x <= 10.0F && out.rect.y <= 20.0F && out.rect.GetXMax() >= 30.0F && out.rect.GetYMax() >= 30.0F);
        // The block covers 10 to 30 across and 20 to 30 up, so this lets the outline reach at most
        // 3 pixels past any side.
        CHECK(out.rect.x >= 7.0F && out.rect.y >= 17.0F && out.rect.GetXMax() <= 33.0F && out.rect.GetYMax() <= 33.0F);

        // REQUIRE ends the test on failure; the triangle loop below steps by three and would index
        // past the end of an unfinished list.
        REQUIRE CHECK(out.vertices.size() >= 3 && out.indices.size() >= 3 && out.indices.size() % 3 == 0);
        for (const SpriteVertex& vertex : out.vertices)
        {
            // Whole pixels, relative to the pivot at (34, 32), in units.
            const float px = vertex.pos.x * 2.0F + 34.0F, py = vertex.pos.y * 2.0F + 32.0F;
            // A vertex at pixel 12 is stored as (12 - 34) / 2 = -11 and comes back exactly, so
            // comparing with floor needs no margin.
            CHECK_EQUAL(std::floor(px), px);
            CHECK_EQUAL(std::floor(py), py);
            CHECK(px >= 7.0F && px <= 33.0F && py >= 17.0F && py <= 33.0F);
            CHECK_EQUAL(0.0F, vertex.pos.z);
        }
        // Wound like the quad mesh (upper left, upper right, lower left).
        for (size_t t = 0; t < out.indices.size(); t += 3)
        {
            const float cross = Cross(out.vertices[out.indices[t]], out.vertices[out.indices[t + 1]], out.vertices[out.indices[t + 2]]);
            // Negative means clockwise with y up; zero admits a triangle whose corners lie on one
            // line.
            CHECK(cross <= 0.0F);
        }
        REQUIRE CHECK_EQUAL(1u, out.outlines.size());
        // Outline points stay in pixels and are not divided by pixelsToUnits as the vertices are:
        // the limits come to -27 to -1 across and -15 to 1 up.
        for (const Vector2f& point : out.outlines[0])
            CHECK(point.x >= 7.0F - 34.0F && point.x <= 33.0F - 34.0F && point.y >= 17.0F - 32.0F && point.y <= 33.0F - 32.0F);
    }

    TEST_FIXTURE(SpriteTextureFixture, GenerateSpriteOutline_TransparentTexture_LeavesTheMeshAndGivesTheWholeArea)
    {
        Texture2D* texture = NewTexture(16, 8);
        Outputs out;
        GenerateSpriteOutline(texture, Settings(Rectf(0, 0, 16, 8)), out.outputs);
        // Untouched would be false here, because rect is still written as the whole 16 x 8 area;
        // the outputs are therefore checked one by one.
        CHECK_EQUAL(1u, out.vertices.size());
        CHECK_EQUAL(77, out.indices[0]);
        CHECK(out.rect == Rectf(0, 0, 16, 8));
        CHECK(out.outlines.empty());
    }

    TEST_FIXTURE(SpriteTextureFixture, GenerateSpriteOutline_WithoutPixelData_SaysWhyAndProducesNothing)
    {
        Texture2D* texture = NewTexture(32, 32, RectInt(0, 0, 32, 32));
        // The second argument gives up the readable copy of the pixels, leaving a valid, fully
        // opaque texture that cannot be traced.
        texture->Apply(false, true);
        ExpectLogMessageTriggeredByTest(LogType_Error, "Sprite outline generation failed - could not read texture pixel data. Did you forget to make "
                                                       "the texture readable?");
        Outputs out;
        GenerateSpriteOutline(texture, Settings(Rectf(0, 0, 32, 32)), out.outputs);
        CHECK_EQUAL(1u, out.vertices.size());
        CHECK_EQUAL(77, out.indices[0]);
        CHECK(out.outlines.empty());
    }

    TEST_FIXTURE(SpriteTextureFixture, GenerateSpriteOutline_GivenOutlines_AreTriangulatedUnroundedAndNotWritten)
    {
        // The texture is never read for given outlines.
        Texture2D* texture = NewTexture(32, 32);
        OutlinePathList given;
        // The fractions 10.5 and 20.25 would not survive rounding to whole pixels, so they show
        // that given points are used as they are.
        given.push_back(Path({Vector2f(10.5F, 12.0F), Vector2f(20.25F, 12.0F), Vector2f(10.5F, 22.0F)}));
        SpriteOutlineSettings settings = Settings(Rectf(8, 8, 16, 16), 2.0F);
        settings.useGivenOutlines = true;
        // Settings holds just a pointer, so the list has to outlive the call.
        settings.givenOutlines = &given;
        Outputs out;
        GenerateSpriteOutline(texture, settings, out.outputs);

        REQUIRE CHECK_EQUAL(3u, out.vertices.size());
        CHECK_EQUAL(3u, out.indices.size());
        CHECK(out.outlines.empty());
        // Points minus the rectangle's origin, then minus the pivot (8, 8).
        bool found = false;
        // The corner (20.25, 12) becomes (4.25 / 2, -4 / 2) = (2.125, -2). Searching for it leaves
        // the order of the vertices open.
        for (const SpriteVertex& vertex : out.vertices)
            found |= vertex.pos.x == (20.25F - 8.0F - 8.0F) / 2.0F && vertex.pos.y == (12.0F - 8.0F - 8.0F) / 2.0F;
        CHECK(found);
        // Measured from the settings rectangle's origin at (8, 8) and not from the texture's: 10.5
        // - 8 = 2.5 and 12 - 8 = 4, with size 20.25 - 10.5 = 9.75 by 22 - 12 = 10.
        CHECK(out.rect == Rectf(2.5F, 4.0F, 9.75F, 10.0F));
    }

    TEST(GenerateOutlineFromMeshData_ChainsTheBoundaryOfWholeValidTriangles)
    {
        dynamic_array<SpriteVertex> vertices(kMemTempAlloc);
        const SpriteVertex corners[4] = {Vertex(0, 1), Vertex(1, 1), Vertex(0, 0), Vertex(1, 0)};
        vertices.assign(corners, corners + 4);
        const struct
        {
            // If (0, 1, 9) counted as a triangle, edge (0, 1) would belong to two triangles and
            // drop out of the boundary.
            std::vector<uint16_t> indices;
        } cases[] = {
            {{0, 1, 2, 2, 1, 3}},
            // A triangle past the vertices and an unfinished one are not part of the mesh.
            {{0, 1, 2, 2, 1, 3, 0, 1, 9}},
            {{0, 1, 2, 2, 1, 3, 0}},
        };
        for (const auto& test : cases)
        {
            dynamic_array<uint16_t> indices(kMemTempAlloc);
            indices.assign(test.indices.data(), test.indices.data() + test.indices.size());
            OutlinePath outline(kMemTempAlloc);
            // A leftover point, to show that the function replaces the outline's content and does
            // not append to it.
            outline.push_back(Vector2f(5, 5));
            GenerateOutlineFromMeshData(indices, vertices, outline);
            REQUIRE CHECK_EQUAL(4u, outline.size());
            // The shared edge (1, 2) is inside; the chain walks 0, 1, 3, 2.
            const Vector2f expected[4] = {Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0)};
            // Order matters: a chain with the same corners that starts elsewhere or runs the other
            // way fails.
            for (int i = 0; i < 4; ++i)
            {
                CHECK_EQUAL(expected[i].x, outline[i].x);
                CHECK_EQUAL(expected[i].y, outline[i].y);
            }
        }

        dynamic_array<uint16_t> none(kMemTempAlloc);
        OutlinePath outline(kMemTempAlloc);
        outline.push_back(Vector2f(5, 5));
        GenerateOutlineFromMeshData(none, vertices, outline);
        CHECK(outline.empty());
    }

    TEST(GeneratePolygonOutlineVerticesOfSize_FillsTheRectangleFromTheOrigin)
    {
        OutlinePath square(kMemTempAlloc);
        GeneratePolygonOutlineVerticesOfSize(0, square, 4, 4);
        const Vector2f expected[4] = {Vector2f(0, 0), Vector2f(0, 4), Vector2f(4, 4), Vector2f(4, 0)};
        REQUIRE CHECK_EQUAL(4u, square.size());
        for (int i = 0; i < 4; ++i)
        {
            CHECK_EQUAL(expected[i].x, square[i].x);
            CHECK_EQUAL(expected[i].y, square[i].y);
        }

        OutlinePath hexagon(kMemTempAlloc);
        // The centre is (4, 2) and the half axes are 4 and 2, so the first corner lies at (4, 2 +
        // 2).
        GeneratePolygonOutlineVerticesOfSize(6, hexagon, 8, 4);
        REQUIRE CHECK_EQUAL(6u, hexagon.size());
        // First corner straight above the centre, every corner on the ellipse inside 8 x 4.
        CHECK_CLOSE(4.0F, hexagon[0].x, 1e-5F);
        CHECK_CLOSE(4.0F, hexagon[0].y, 1e-5F);
        for (const Vector2f& point : hexagon)
        {
            // Dividing by the half axes turns the ellipse into a unit circle. The corner 60
            // degrees from the top is about (7.46, 3), giving 0.75 + 0.25 = 1.
            const float dx = (point.x - 4.0F) / 4.0F, dy = (point.y - 2.0F) / 2.0F;
            CHECK_CLOSE(1.0F, dx * dx + dy * dy, 1e-4F);
        }
    }

    TEST(GetAABBVerticesForSprite_GivesTheFourCornersAtTheCentreDepth)
    {
        // Centre and half sizes: x runs from 0.5 to 1.5 and y from 1 to 3. Depth would run from 1
        // to 5, but the corners take the centre's 3.
        const AABB box(Vector3f(1, 2, 3), Vector3f(0.5F, 1.0F, 2.0F));
        Vector3f corners[4];
        GetAABBVerticesForSprite(box, corners);
        const Vector3f expected[4] = {Vector3f(0.5F, 1, 3), Vector3f(1.5F, 1, 3), Vector3f(0.5F, 3, 3), Vector3f(1.5F, 3, 3)};
        // Compares the four corners as 12 consecutive floats, which relies on Vector3f being three
        // floats without padding.
        CHECK_ARRAY_EQUAL(&expected[0].x, &corners[0].x, 12);
    }
}
