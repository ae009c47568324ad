/*
 * Exercises the outline path one step at a time: fitting, normals, convexity, bounds and the
 * farthest-vertex search. Most tests fill vertices by hand and call a single method, so expected
 * values can be worked out on paper. The construction test instead feeds a really traced outline
 * through all the steps the constructor chains together.
 */
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshGeneratorTestImages.h"

#include <UnitTest++/UnitTest++.h>

namespace
{
    // Calls BuildMasks and contour directly, which yields the raw corner chain before any path is
    // built from it. The sign and area that contour reports are dropped, as the caller passes its
    // own.
    SpriteMeshGenerator::vertex_list TraceSolidSquare()
    {
        TestSpriteImage image(10, 10);
        image.Fill(0, 0, 10, 10);
        SpriteMeshGenerator generator;
        generator.BuildMasks(image.Pixels(), 10, 10, 0, 0);
        SpriteMeshGenerator::vertex_list traced;
        int sign;
        float area;
        generator.contour(traced, sign, area);
        return traced;
    }

    // Whether vertices equal expected up to a rotation of the start.
    bool SameCycle(const SpriteMeshGenerator::vertex_list& vertices, const Vector2f* expected, size_t count, float tolerance)
    {
        // Has to come first, since the loop below takes indices modulo count and would read past a
        // shorter list.
        if (vertices.size() != count)
            return false;
        // Only the starting point is free: the same corners in reverse order do not match.
        for (size_t start = 0; start < count; ++start)
        {
            bool same = true;
            for (size_t i = 0; i < count && same; ++i)
                same = CompareApproximately(vertices[(start + i) % count].pos, expected[i], tolerance);
            if (same)
                return true;
        }
        return false;
    }
}

SUITE(SpriteMeshGeneratorPathTests)
{
    TEST(Construction_TurnsTheSquareOutlineIntoFourCornersPushedOutward)
    {
        const SpriteMeshGenerator::vertex_list traced = TraceSolidSquare();
        // One vertex per unit step, ten for each of the four sides.
        CHECK_EQUAL(40u, traced.size());
        SpriteMeshGenerator::path outline(traced, 10, 10, SpriteMeshGenerator::kOuter, 100.0F, 1.0F);

        // A corner moves by the offset of 1 in total along its diagonal normal, which is 1 /
        // sqrt(2) on each axis.
        const float d = 0.70710677F;
        const Vector2f expected[] = {Vector2f(-d, -d), Vector2f(10 + d, -d), Vector2f(10 + d, 10 + d), Vector2f(-d, 10 + d)};
        CHECK(SameCycle(outline.vertices, expected, 4, 1e-5F));
        CHECK(SameCycle(outline.optimized, expected, 4, 1e-5F));
        // The pushed corners lie at about -0.707 and 10.707, so these values also show that the
        // bounds are clamped.
        CHECK_EQUAL(0.0F, outline.minX);
        CHECK_EQUAL(0.0F, outline.minY);
        CHECK_EQUAL(10.0F, outline.maxX);
        CHECK_EQUAL(10.0F, outline.maxY);
        CHECK_EQUAL(100.0F, outline.area);
        CHECK(outline.dirty.empty());
    }

    // opt gives up on two vertices, yet the constructor still computes bounds from them.
    TEST(Construction_WithFewerThanThreeVertices_KeepsThemUnpushed)
    {
        const SpriteMeshGenerator::vertex_list traced = MakeVertexList({Vector2f(2, 3), Vector2f(5, 3)});
        SpriteMeshGenerator::path outline(traced, 8, 8, SpriteMeshGenerator::kOuter, 0.0F, 1.0F);
        CHECK_EQUAL(2u, outline.vertices.size());
        CHECK(outline.vertices[0].pos == Vector2f(2, 3));
        CHECK(outline.vertices[1].pos == Vector2f(5, 3));
        CHECK(!outline.opt(1.0F));
        CHECK_EQUAL(2.0F, outline.minX);
        CHECK_EQUAL(5.0F, outline.maxX);
    }

    TEST(Fit_OfAStraightRun_KeepsItsEnd)
    {
        SpriteMeshGenerator::path outline;
        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0), Vector2f(3, 0), Vector2f(3, 2)});
        dynamic_array<int> kept;
        // Index 0 is not in the result, because the start of a range is left to the range that
        // ends there.
        outline.fit(kept, 0, 3);
        CHECK_EQUAL(1u, kept.size());
        CHECK_EQUAL(3, kept[0]);

        // Vertices farther than half a pixel from the chord split the range,
        // walking forward across the end of the list.
        kept.clear();
        // The chord from (2, 0) to (0, 0) has a limit of 1 and vertex 4 gives 4, so the range
        // splits there. From 2 to 4 the limit is again 1 and vertex 3 gives 2, which splits once
        // more and leaves only single steps.
        outline.fit(kept, 2, 0);
        CHECK_EQUAL(3u, kept.size());
        // A failed CHECK does not stop the test, so the size is tested again before indexing.
        if (kept.size() == 3)
        {
            CHECK_EQUAL(3, kept[0]);
            CHECK_EQUAL(4, kept[1]);
            CHECK_EQUAL(0, kept[2]);
        }
    }

    TEST(Dec_GivesNormalsAwayFromTheSolidSideAndNoneForASpike)
    {
        SpriteMeshGenerator::path outline;
        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)});
        CHECK(outline.dec(1));
        // The edges around (4, 0) contribute (0, -1) and (1, 0); their sum (1, -1) normalizes to
        // this value.
        CHECK(CompareApproximately(outline.vertices[1].normal, Vector2f(0.70710677F, -0.70710677F)));

        // Edges running straight back along each other cancel out.
        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(5, 0), Vector2f(0, 0), Vector2f(0, 5)});
        // Going out to (5, 0) and back gives (0, -1) and (0, 1), which add up to zero, so such a
        // tip stays put when the outline is pushed.
        CHECK(outline.dec(1));
        CHECK(outline.vertices[1].normal == Vector2f(0, 0));

        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(5, 0)});
        CHECK(!outline.dec(0));
        CHECK(!outline.inf(0));
    }

    TEST(Inf_ClassifiesNotchesAndCornersWithTheStraightLineRule)
    {
        const struct
        {
            // The previous, tested and next vertex. In a list of just these three, index 1 has the
            // other two as its neighbours.
            Vector2f p, c, q;
            int convexity;
        } cases[] = {
            {Vector2f(0, 0), Vector2f(1, 1), Vector2f(2, 0), 1},   // bends into the solid side
            {Vector2f(0, 0), Vector2f(1, -1), Vector2f(2, 0), -1}, // bends out: a corner
            {Vector2f(0, 0), Vector2f(0, 1), Vector2f(0, 2), 1},   // straight, towards larger y
            {Vector2f(0, 2), Vector2f(0, 1), Vector2f(0, 0), -1},  // straight, towards smaller y
            {Vector2f(2, 0), Vector2f(1, 0), Vector2f(0, 0), 1},   // along the row, towards smaller x
            {Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0), -1},  // along the row, towards larger x
            {Vector2f(0, 0), Vector2f(3, 3), Vector2f(0, 0), -1},  // p equals q
        };
        for (const auto& c : cases)
        {
            SpriteMeshGenerator::path outline;
            outline.vertices = MakeVertexList({c.p, c.c, c.q});
            CHECK(outline.inf(1));
            CHECK_EQUAL(c.convexity, outline.vertices[1].convexity);
        }
    }

    // Only the bounds are clamped, here from x -3..30 and y -1..9 to 0..20 and 0..8. The copy in
    // optimized stays as it was.
    TEST(Bounds_AreClampedIntoTheImage)
    {
        SpriteMeshGenerator::path outline;
        outline.vertices = MakeVertexList({Vector2f(-3, 2), Vector2f(5, -1), Vector2f(30, 9)});
        outline.optimized = outline.vertices;
        outline.SetSizeUnOptimized(20, 8);
        CHECK_EQUAL(0.0F, outline.minX);
        CHECK_EQUAL(0.0F, outline.minY);
        CHECK_EQUAL(20.0F, outline.maxX);
        CHECK_EQUAL(8.0F, outline.maxY);
        CHECK_EQUAL(3u, outline.optimized.size());
        CHECK_EQUAL(20, outline.width);
    }

    TEST(FindMaxDistance_PrefersTheLaterVertexOnTies)
    {
        SpriteMeshGenerator::path outline;
        CHECK_EQUAL(-1, outline.find_max_distance(0));
        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(3, 0), Vector2f(0, 3), Vector2f(1, 1)});
        // Vertices 1 and 2 are both 3 away from vertex 0, so the later one is returned. The two
        // queries below have a single farthest vertex, at about 4.24.
        CHECK_EQUAL(2, outline.find_max_distance(0));
        CHECK_EQUAL(2, outline.find_max_distance(1));
        CHECK_EQUAL(1, outline.find_max_distance(2));
    }
}
