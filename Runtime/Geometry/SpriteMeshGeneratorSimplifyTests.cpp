/*
 * Exercises outline simplification from whole simplify runs down to single steps. Most cases build
 * a path by hand, fill in just the fields the step reads, and compare the result with values
 * worked out from the geometry; the coverage suite instead traces test images and checks the
 * finished outlines against pixels and bounds. Tests that call select, cvx_cost or min_cost
 * directly must set costs, convexity or normals themselves, because in a full run simplify
 * prepares these first. Area and winding helpers judge shapes without depending on which vertices
 * survive.
 */
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshGeneratorTestImages.h"

#include <UnitTest++/UnitTest++.h>
#include <cmath>

namespace
{
    // A plus of arms 4 wide in a 12 x 12 box, traced the way outer outlines
    // run; its four inner corners are notches.
    SpriteMeshGenerator::path MakePlusPath()
    {
        SpriteMeshGenerator::path outline;
        outline.optimized = MakeVertexList({Vector2f(4, 0), Vector2f(8, 0), Vector2f(8, 4), Vector2f(12, 4), Vector2f(12, 8),
                                            Vector2f(8, 8), Vector2f(8, 12), Vector2f(4, 12), Vector2f(4, 8), Vector2f(0, 8),
                                            Vector2f(0, 4), Vector2f(4, 4)});
        // simplify overwrites vertices from optimized, so optimized is the list that matters to
        // the tests below.
        outline.vertices = outline.optimized;
        outline.width = outline.height = 12;
        // Wide bounds, so that clipping leaves the outline alone.
        outline.minX = outline.minY = -100.0F;
        outline.maxX = outline.maxY = 100.0F;
        return outline;
    }

    bool InPlus(float x, float y)
    {
        // The strict comparisons leave out points on the border; the callers sample pixel centres,
        // which never fall on it.
        return (x > 4 && x < 8 && y > 0 && y < 12) || (x > 0 && x < 12 && y > 4 && y < 8);
    }

    // Whether every vertex of part appears in whole, in the same order.
    bool IsOrderedSubset(const SpriteMeshGenerator::vertex_list& part, const SpriteMeshGenerator::vertex_list& whole)
    {
        // Greedy match: j only moves forward and steps past each hit, so a repeated position in
        // part needs its own occurrence in whole. A list rotated to another starting vertex would
        // fail.
        size_t j = 0;
        for (size_t i = 0; i < part.size(); ++i)
        {
            while (j < whole.size() && whole[j].pos != part[i].pos)
                ++j;
            if (j == whole.size())
                return false;
            ++j;
        }
        return true;
    }

    // A regular 12-gon running the way outer outlines do.
    SpriteMeshGenerator::path MakeDodecagonWithNormals()
    {
        SpriteMeshGenerator::path outline;
        for (int i = 0; i < 12; ++i)
        {
            // Steps of 30 degrees on a circle of radius 5 around (10, 10).
            const float angle = 0.5235988F * i;
            outline.vertices.push_back(SpriteMeshGenerator::vertex(Vector2f(10 + 5 * std::cos(angle), 10 + 5 * std::sin(angle))));
        }
        for (int i = 0; i < 12; ++i)
        {
            // cvx_cost relies on what these two calls set up; simplify makes the same pair of
            // calls before it costs a vertex.
            outline.dec(i);
            outline.inf(i);
        }
        return outline;
    }
}

SUITE(SpriteMeshGeneratorSimplifyTests)
{
    TEST(Simplify_Mode1_ClipsThePushedSquareBackToTheImage)
    {
        TestSpriteImage image(10, 10);
        image.Fill(0, 0, 10, 10);
        SpriteMeshGenerator generator;
        generator.BuildMasks(image.Pixels(), 10, 10, 0, 0);
        SpriteMeshGenerator::vertex_list traced;
        int sign;
        float area;
        CHECK(generator.contour(traced, sign, area));
        SpriteMeshGenerator::path outline(traced, 10, 10, sign, area, 1.0F);

        // The traced square has four vertices, too few to reduce, so this call only copies and
        // clips. The corners start outside the image and must come back to it.
        outline.simplify(0.5F, 1);
        CHECK_EQUAL(4u, outline.vertices.size());
        const Vector2f corners[] = {Vector2f(0, 0), Vector2f(10, 0), Vector2f(10, 10), Vector2f(0, 10)};
        for (const Vector2f& corner : corners)
        {
            bool found = false;
            for (const SpriteMeshGenerator::vertex& v : outline.vertices)
                found = found || CompareApproximately(v.pos, corner, 1e-4F);
            CHECK(found);
        }
        // The corner checks alone would accept the four points in a wrong order; the area of 100
        // rules that out.
        CHECK(SignedOutlineArea(outline.vertices) > 99.9F);

        // Holes are not clipped, and fewer than five vertices are not reduced.
        outline.sign = SpriteMeshGenerator::kHole;
        outline.simplify(1.0F, 1);
        CHECK_EQUAL(4u, outline.vertices.size());
        // With no clip pass the list still begins with the unclipped first vertex.
        CHECK(outline.vertices[0].pos == outline.optimized[0].pos);
    }

    TEST(Simplify_Mode1_WithToleranceZero_RemovesExactlyOneOfTwelve)
    {
        SpriteMeshGenerator::path outline = MakePlusPath();
        // Two bars of 12 x 4 less the 4 x 4 square they share: 48 + 48 - 16 = 80.
        CHECK_EQUAL(80.0F, SignedOutlineArea(outline.optimized));
        outline.simplify(0.0F, 1);
        // The target is 12, but the loop compares the count taken before select ran, so one vertex
        // is gone by the time it stops.
        CHECK_EQUAL(11u, outline.vertices.size());
        CHECK(outline.dirty.empty());
        // The source polyline must stay whole for later calls.
        CHECK_EQUAL(12u, outline.optimized.size());
    }

    TEST(Simplify_Mode1_WithToleranceOne_ShrinksAsFarAsAllowedAndStillCovers)
    {
        SpriteMeshGenerator::path outline = MakePlusPath();
        outline.simplify(1.0F, 1);
        // The notches go; the corners of the octagon left cannot be pushed.
        CHECK_EQUAL(8u, outline.vertices.size());
        for (float y = 0.5F; y < 12.0F; y += 1.0F)
        {
            for (float x = 0.5F; x < 12.0F; x += 1.0F)
            {
                // Only the plus itself is sampled, since filling notches may cover more but never
                // less.
                if (InPlus(x, y))
                    CHECK(OutlineWinding(outline.vertices, Vector2f(x, y)) != 0);
            }
        }
    }

    TEST(Simplify_OtherMode_KeepsTheMostSignificantVerticesInOrder)
    {
        const struct
        {
            float tolerance;
            size_t atMost;
        } cases[] = {{1.0F, 4}, {0.5F, 6}, {0.0F, 12}, {-2.0F, 12}};
        // The limits are 12 * (1 - tolerance), raised to at least 4, with the tolerance clamped
        // first: -2 behaves like 0. They are upper bounds because a round can be spent on a vertex
        // that is already kept; the two seeds give the lower bound.
        for (const auto& c : cases)
        {
            SpriteMeshGenerator::path outline = MakePlusPath();
            outline.simplify(c.tolerance, 0);
            CHECK(outline.vertices.size() <= c.atMost);
            CHECK(outline.vertices.size() >= 2u);
            CHECK(IsOrderedSubset(outline.vertices, outline.optimized));
        }
        // Simplifying again starts from the same polyline.
        SpriteMeshGenerator::path outline = MakePlusPath();
        outline.simplify(1.0F, 0);
        const size_t coarse = outline.vertices.size();
        outline.simplify(0.0F, 0);
        // Growing back shows that the coarse result was not used as the new starting point.
        CHECK(outline.vertices.size() > coarse);
        outline.simplify(1.0F, 0);
        CHECK_EQUAL(coarse, outline.vertices.size());
    }

    TEST(Select_RefusesARemovalThatCrossesTheOutlineAndTriesTheNext)
    {
        // Joining the neighbours of vertex 4 would cross edges 6-7 and 7-0.
        SpriteMeshGenerator::path outline;
        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(10, 0), Vector2f(10, 10), Vector2f(7, 10), Vector2f(5, 12),
                                           Vector2f(3, 10), Vector2f(4, 9), Vector2f(5, 11)});
        // Leaves exactly two candidates. Both are marked as notches, so select joins their
        // neighbours and needs no normals.
        for (SpriteMeshGenerator::vertex& v : outline.vertices)
            v.cost = -1.0F;
        outline.vertices[4].convexity = 1;
        outline.vertices[4].cost = 0.1F;
        outline.vertices[1].convexity = 1;
        outline.vertices[1].cost = 0.5F;

        // Vertex 4 is tried first at 0.1 and refused, since (7, 10)-(3, 10) cuts the spike at (5,
        // 11). Vertex 1 at 0.5 follows, and the edge (0, 0)-(10, 10) is clear.
        CHECK(outline.select());
        CHECK_EQUAL(7u, outline.vertices.size());
        CHECK(outline.vertices[1].pos == Vector2f(10, 10));
        CHECK(outline.vertices[3].pos == Vector2f(5, 12));
        // The refusal outlasts the successful removal: old vertex 4, now at index 3, keeps its
        // negative cost.
        CHECK_EQUAL(-1.0F, outline.vertices[3].cost);
        CHECK_CLOSE(0.5F, outline.vertices[0].penalty, 1e-6F);
        CHECK_CLOSE(0.5F, outline.vertices[1].penalty, 1e-6F);
        CHECK_EQUAL(2u, outline.dirty.size());
        CHECK_EQUAL(0, outline.dirty[0]);
        // Recorded as 2, then moved down past the erased vertex 1.
        CHECK_EQUAL(1, outline.dirty[1]);

        // With every candidate refused nothing changes.
        outline.vertices[3].cost = 0.1F;
        CHECK(!outline.select());
        CHECK_EQUAL(7u, outline.vertices.size());
    }

    TEST(SelfIntersect_IgnoresSharedEndPointsAndParallelEdges)
    {
        SpriteMeshGenerator::path outline;
        // An outline without edges crosses nothing.
        CHECK(!outline.self_intersect(Vector2f(0, 0), Vector2f(5, 5)));
        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)});
        const struct
        {
            Vector2f a, b;
            bool crosses;
        } cases[] = {
            {Vector2f(2, -1), Vector2f(2, 1), true},   // through the first edge
            {Vector2f(-1, 2), Vector2f(1, 2), true},   // through the closing edge
            {Vector2f(0, 0), Vector2f(4, 4), false},   // every edge it meets shares an end point
            {Vector2f(1, 0), Vector2f(3, 0), false},   // along an edge: parallel
            {Vector2f(1, 1), Vector2f(3, 3), false},   // inside
            {Vector2f(4, 2), Vector2f(6, 2), true},    // starts on an edge
        };
        for (const auto& c : cases)
            CHECK_EQUAL(c.crosses, outline.self_intersect(c.a, c.b));
    }

    TEST(PathSegment_MeasuresSpanAndFarthestVertex)
    {
        const SpriteMeshGenerator::vertex_list v = MakeVertexList({Vector2f(0, 0), Vector2f(2, 5), Vector2f(4, 0), Vector2f(6, 1),
                                                                   Vector2f(8, 0), Vector2f(4, -3)});
        const struct
        {
            int first, last, span, split;
        } cases[] = {
            {3, 4, 1, 3},   // one vertex: the range's first
            {2, 2, 0, -1},  // empty
            {0, 2, 2, 1},
            {2, 4, 2, 3},
            {4, 1, 3, 0},   // across the end of the list
        };
        // In the last case the walk visits 4, 5 and 0. Vertex 5 lies about 4.87 from the segment
        // (8, 0)-(2, 5) and vertex 0 about 5.12, so 0 is the split.
        for (const auto& c : cases)
        {
            const SpriteMeshGenerator::path_segment segment(v, c.first, c.last);
            CHECK_EQUAL(c.span, segment.span);
            CHECK_EQUAL(c.split, segment.split);
        }
        // The order the heap depends on: a one-edge segment ranks below one spanning three, which
        // is therefore split first.
        CHECK(SpriteMeshGenerator::path_segment(v, 0, 1) < SpriteMeshGenerator::path_segment(v, 0, 3));
    }

    TEST(Simplify_Mode1_RemovesCornersOfARegularPolygon)
    {
        SpriteMeshGenerator::path outline = MakeDodecagonWithNormals();
        outline.optimized = outline.vertices;
        outline.minX = outline.minY = -100.0F;
        outline.maxX = outline.maxY = 100.0F;
        const float area = SignedOutlineArea(outline.optimized);
        outline.simplify(1.0F, 1);
        CHECK(outline.vertices.size() < 12u);
        // select refuses to work on fewer than five vertices, so four is the least that can
        // remain.
        CHECK(outline.vertices.size() >= 4u);
        // Corners go by pushing outward, so the outline only grows.
        CHECK(SignedOutlineArea(outline.vertices) > area);
        for (const SpriteMeshGenerator::vertex& v : outline.optimized)
            CHECK(OutlineWinding(outline.vertices, v.pos + (Vector2f(10, 10) - v.pos) * 0.01F) != 0);
    }

    TEST(CvxCost_PushesTheNeighboursUntilTheirEdgeRunsThroughTheCorner)
    {
        SpriteMeshGenerator::path outline = MakeDodecagonWithNormals();
        CHECK(SignedOutlineArea(outline.vertices) > 0.0F);
        // A negative convexity marks a corner, which sends the vertex to cvx_cost in simplify.
        CHECK_EQUAL(-1, outline.vertices[2].convexity);
        CHECK(outline.cvx_cost(2));
        const SpriteMeshGenerator::vertex& a = outline.vertices[1];
        const SpriteMeshGenerator::vertex& b = outline.vertices[3];
        const float t = outline.vertices[2].offset;
        CHECK(t > 0.0F);
        CHECK(outline.vertices[2].cost > 0.0F);
        const Vector2f a2 = a.pos + a.normal * t;
        const Vector2f b2 = b.pos + b.normal * t;
        // A zero cross product means that the corner lies on the line through the two pushed
        // neighbours; the tolerance absorbs float rounding.
        CHECK_CLOSE(0.0F, Cross(b2 - a2, outline.vertices[2].pos - a2), 1e-3F);

        // Opposed neighbour normals cannot be pushed into line.
        outline.vertices[1].normal = Vector2f(1, 0);
        outline.vertices[3].normal = Vector2f(-1, 0);
        // The normals' dot product is -1. The call still returns true, as the vertex was costed,
        // only as not removable.
        CHECK(outline.cvx_cost(2));
        CHECK_EQUAL(-1.0F, outline.vertices[2].cost);
        CHECK_EQUAL(0.0F, outline.vertices[2].offset);

        outline.vertices.resize_uninitialized(4);
        // One vertex short of the five that the cost reads.
        CHECK(!outline.cvx_cost(2));
    }

    TEST(CveCost_IsTheNotchAreaAndRefusesCorners)
    {
        SpriteMeshGenerator::path outline;
        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(2, 1), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)});
        CHECK(outline.cve_cost(1));
        // The chord (4, 0) crossed with (2, 1) gives 4, twice the triangle's area of 2.
        CHECK_EQUAL(4.0F, outline.vertices[1].cost);
        CHECK(outline.cve_cost(3));
        // Here the chord (-4, 4) crossed with (0, 4) gives -16, which is stored as the plain
        // marker -1.
        CHECK_EQUAL(-1.0F, outline.vertices[3].cost);
        CHECK_EQUAL(0.0F, outline.vertices[3].offset);
        outline.vertices.resize_uninitialized(2);
        CHECK(!outline.cve_cost(0));
    }

    TEST(MinCost_TakesTheFirstCheapestRemovableVertex)
    {
        SpriteMeshGenerator::path outline;
        CHECK_EQUAL(-1, outline.min_cost());
        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0), Vector2f(3, 0)});
        const float costs[] = {-1.0F, 2.0F, 1.0F, 0.5F};
        const float penalties[] = {0.0F, 0.0F, 0.5F, 1.0F};
        for (int i = 0; i < 4; ++i)
        {
            outline.vertices[i].cost = costs[i];
            outline.vertices[i].penalty = penalties[i];
        }
        // The sums of vertices 1 to 3 are 2, 1.5 and 1.5, so the tie goes to the lower index.
        // Vertex 0 has the smallest cost but is skipped as negative.
        CHECK_EQUAL(2, outline.min_cost());
        outline.vertices[2].cost = -1.0F;
        CHECK_EQUAL(3, outline.min_cost());
    }

    TEST(ClipIsec_MeetsEachSideOnTheLineThroughTheEdge)
    {
        SpriteMeshGenerator::path outline;
        outline.minX = 0.0F;
        outline.minY = 0.0F;
        outline.maxX = 10.0F;
        outline.maxY = 10.0F;
        // Slope -1 and intercept 4 give y = 4 at x = 0.
        CHECK(outline.clip_isec(Vector2f(2, 2), Vector2f(-2, 6), 1) == Vector2f(0, 4));
        CHECK(outline.clip_isec(Vector2f(8, 2), Vector2f(12, 4), 2) == Vector2f(10, 3));
        // Slope 2 and intercept 4 reach y = 10 at x = 3.
        CHECK(outline.clip_isec(Vector2f(2, 8), Vector2f(4, 12), 4) == Vector2f(3, 10));
        // A vertical edge has an infinite slope, so x is taken from the edge itself.
        CHECK(outline.clip_isec(Vector2f(5, 2), Vector2f(5, -3), 8) == Vector2f(5, 0));
        // 3 is no side, and the fallback is the zero vector.
        CHECK(outline.clip_isec(Vector2f(5, 2), Vector2f(5, -3), 3) == Vector2f(0, 0));
        CHECK(outline.clip_test(Vector2f(0, 0), 1) && !outline.clip_test(Vector2f(-0.1F, 0), 1));
        CHECK(!outline.clip_test(Vector2f(5, 5), 16));
    }
}

SUITE(SpriteMeshGeneratorCoverageTests)
{
    TEST(MakeShape_Mode1_CoversEverySolidPixelCentreOfADisc)
    {
        TestSpriteImage image(32, 32);
        image.Disc(16.0F, 16.0F, 12.0F);
        const float tolerances[] = {0.0F, 0.5F, 1.0F};
        const unsigned int extrudes[] = {0, 1};
        for (float tolerance : tolerances)
        {
            for (unsigned int extrude : extrudes)
            {
                SpriteMeshGenerator generator;
                generator.MakeShape(image.Pixels(), 32, 32, tolerance, 0, true, extrude, 1.0F, 1);
                CHECK_EQUAL(1, generator.GetPathCount());
                // A failed CHECK does not end the test, so this keeps GetPath(0) from being read
                // when the count is wrong.
                if (generator.GetPathCount() != 1)
                    continue;
                const SpriteMeshGenerator::path& outline = generator.GetPath(0);
                // Counted over the image so that a gap is reported once, not once per pixel.
                int uncovered = 0;
                for (int y = 0; y < 32; ++y)
                {
                    for (int x = 0; x < 32; ++x)
                    {
                        if (image.IsSolid(x, y) && OutlineWinding(outline.vertices, Vector2f(x + 0.5F, y + 0.5F)) == 0)
                            ++uncovered;
                    }
                }
                CHECK_EQUAL(0, uncovered);
                for (const SpriteMeshGenerator::vertex& v : outline.vertices)
                    CHECK(v.pos.x == std::floor(v.pos.x) && v.pos.y == std::floor(v.pos.y));
            }
        }
    }

    TEST(Simplify_Mode1_LeavesNoOuterVertexOutsideTheBounds)
    {
        TestSpriteImage image(24, 20);
        // A disc joined to a bar across the full width, with a 4 x 4 hole cut last so that the
        // disc does not fill it again.
        image.Disc(10.0F, 9.0F, 9.0F).Fill(0, 14, 24, 6).Fill(8, 6, 4, 4, 0);
        SpriteMeshGenerator generator;
        generator.BuildMasks(image.Pixels(), 24, 20, 0, 1);
        SpriteMeshGenerator::vertex_list traced;
        int sign;
        float area;
        int outer = 0;
        while (generator.contour(traced, sign, area))
        {
            SpriteMeshGenerator::path outline(traced, 24, 20, sign, area, 1.0F);
            const float tolerances[] = {0.0F, 0.3F, 0.8F};
            for (float tolerance : tolerances)
            {
                // One path serves all three tolerances because simplify restarts from optimized.
                outline.simplify(tolerance, 1);
                // simplify clips outer outlines only, so holes carry no such promise.
                if (sign != SpriteMeshGenerator::kOuter)
                    continue;
                ++outer;
                for (const SpriteMeshGenerator::vertex& v : outline.vertices)
                {
                    // Compared without tolerance: clip_isec writes the bound itself into the
                    // crossing point.
                    CHECK(v.pos.x >= outline.minX && v.pos.x <= outline.maxX);
                    CHECK(v.pos.y >= outline.minY && v.pos.y <= outline.maxY);
                }
            }
        }
        // Guards against passing without having checked a single outline.
        CHECK(outer > 0);
    }
}
