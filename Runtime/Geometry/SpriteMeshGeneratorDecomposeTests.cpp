/*
 * Checks Decompose by what its mesh covers rather than by a fixed list of triangles, since the
 * order and choice of triangles belong to the tessellator. Input comes either from a painted image
 * run through MakeShape or from hand-made paths given to AddPath, which fixes the exact corners.
 * The results land in a Mesh, whose helpers measure area, coverage and shared positions. Several
 * tests put entries in the outputs beforehand, because leaving them alone and emptying them are
 * different outcomes.
 */
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshGeneratorTestImages.h"
#include "Runtime/Profiler/Profiler.h"

#include <UnitTest++/UnitTest++.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
    // Holds the two outputs of one Decompose call. The helpers read the indices in threes and use
    // them unchecked, so each index must lie within positions.
    struct Mesh
    {
        dynamic_array<Vector2f> positions;
        dynamic_array<uint16_t> indices;

        // Sums half the absolute cross product of two edges per triangle, so winding does not
        // matter but overlapping triangles count twice. The corners (0,0), (10,0), (10,10) give
        // |10 * 10 - 10 * 0| / 2 = 50.
        float Area() const
        {
            float total = 0.0F;
            // Adding 2 on the left keeps an empty array out of the loop; size() - 2 would wrap
            // around to a huge unsigned number.
            for (size_t t = 0; t + 2 < indices.size(); t += 3)
            {
                const Vector2f& a = positions[indices[t]];
                const Vector2f& b = positions[indices[t + 1]];
                const Vector2f& c = positions[indices[t + 2]];
                total += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2.0F;
            }
            return total;
        }

        // A point is covered when it lies on the same side of all three edges of some triangle.
        // Zero passes as either sign, so points on an edge or corner count as covered.
        bool Covers(const Vector2f& p) const
        {
            for (size_t t = 0; t + 2 < indices.size(); t += 3)
            {
                const Vector2f& a = positions[indices[t]];
                const Vector2f& b = positions[indices[t + 1]];
                const Vector2f& c = positions[indices[t + 2]];
                const float d1 = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
                const float d2 = (c.x - b.x) * (p.y - b.y) - (p.x - b.x) * (c.y - b.y);
                const float d3 = (a.x - c.x) * (p.y - c.y) - (p.x - c.x) * (a.y - c.y);
                // Both sign patterns are accepted because the winding is not fixed. For (0,0),
                // (4,0), (0,4) the point (1,1) gives 4, 8, 4 and is inside, while (5,5) gives 20
                // for d1 but -24 for d2 and is outside.
                if ((d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0))
                    return true;
            }
            return false;
        }

        // Compares each pair once, with the tolerance that EmitTriangles hands to the welder. The
        // cost grows with the square of the count, which suits only small meshes.
        bool PositionsAreDistinct() const
        {
            for (size_t i = 0; i < positions.size(); ++i)
            {
                for (size_t j = i + 1; j < positions.size(); ++j)
                {
                    if (std::fabs(positions[i].x - positions[j].x) <= Vector2f::epsilon &&
                        std::fabs(positions[i].y - positions[j].y) <= Vector2f::epsilon)
                        return false;
                }
            }
            return true;
        }
    };

    // Each call uses a new generator and a new Mesh, so nothing carries over between two calls in
    // one test.
    Mesh Decompose(const TestSpriteImage& image, bool holeDetection, unsigned int extrude = 1, bool round = true)
    {
        SpriteMeshGenerator generator;
        generator.MakeShape(image.Pixels(), image.Width(), image.Height(), 0.0F, 0, holeDetection, extrude, 1.0F, 1);
        Mesh mesh;
        generator.Decompose(mesh.positions, mesh.indices, round);
        return mesh;
    }

    // Sets the vertices directly, so they skip the fitting and pushing that the tracing
    // constructor applies and reach the generator as written.
    SpriteMeshGenerator::path MakePath(std::initializer_list<Vector2f> points, int size = 100)
    {
        SpriteMeshGenerator::path outline;
        outline.vertices = MakeVertexList(points);
        // Has to follow the vertices, because it computes the bounds from them and clamps these to
        // the size.
        outline.SetSizeUnOptimized(size, size);
        return outline;
    }

    // Shared by the two hooks, which are plain functions without state of their own; a test clears
    // it before recording.
    std::string gMarkers;
    void RecordBegin(ProfilerInformation* information, const Object*) { gMarkers += std::string(information->name) + " "; }
    void RecordEnd() { gMarkers += "end "; }
    const ProfilerHooks kRecordingHooks = {RecordBegin, RecordEnd, nullptr, nullptr, nullptr, nullptr, nullptr};
}

SUITE(SpriteMeshGeneratorDecomposeTests)
{
    // With no paths Decompose returns before it clears anything, so the entries put in beforehand
    // must survive.
    TEST(Decompose_WithoutPaths_LeavesTheOutputsUntouched)
    {
        TestSpriteImage image(8, 8);
        SpriteMeshGenerator generator;
        generator.MakeShape(image.Pixels(), 8, 8, 0.0F, 0, true, 1, 1.0F, 1);
        Mesh mesh;
        mesh.positions.push_back(Vector2f(3, 4));
        mesh.indices.push_back(7);
        generator.Decompose(mesh.positions, mesh.indices, true);
        CHECK_EQUAL(1u, mesh.positions.size());
        CHECK_EQUAL(1u, mesh.indices.size());
        CHECK_EQUAL(7, mesh.indices[0]);
    }

    TEST(Decompose_OfASolidSquare_GivesTwoTrianglesOverFourPositions)
    {
        TestSpriteImage image(10, 10);
        image.Fill(0, 0, 10, 10);
        const Mesh mesh = Decompose(image, true);
        CHECK_EQUAL(4u, mesh.positions.size());
        CHECK_EQUAL(6u, mesh.indices.size());
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3)
        {
            // A triangle that names one position twice has no area, so the area check below would
            // not notice it.
            CHECK(mesh.indices[t] != mesh.indices[t + 1] && mesh.indices[t] != mesh.indices[t + 2] &&
                  mesh.indices[t + 1] != mesh.indices[t + 2]);
        }
        CHECK_CLOSE(100.0F, mesh.Area(), 1e-3F);
    }

    // By pixel count the holed shape is 900 - 576 + 36 = 360, well under the bound of 600 used
    // below.
    TEST(Decompose_LeavesHolesOutOnlyWithHoleDetection)
    {
        // A ring of width 3 around a 24 x 24 hole holding a 6 x 6 island.
        TestSpriteImage image(30, 30);
        image.Fill(0, 0, 30, 30).Fill(3, 3, 24, 24, 0).Fill(12, 12, 6, 6);
        // Halfway between the inner edge of the ring at x = 3 and the island at x = 12, so small
        // shifts of either outline cannot reach it.
        const Vector2f inHole(7.5F, 15.0F);
        const Vector2f islandCentre(15.0F, 15.0F);

        const Mesh filled = Decompose(image, false, 0);
        CHECK(filled.Covers(inHole));
        CHECK(filled.Covers(islandCentre));
        CHECK_CLOSE(900.0F, filled.Area(), 1e-3F);

        const Mesh holed = Decompose(image, true, 0);
        CHECK(!holed.Covers(inHole));
        CHECK(holed.Covers(islandCentre));
        CHECK(holed.Area() < 900.0F - 300.0F);
        CHECK(holed.PositionsAreDistinct());
    }

    TEST(Decompose_SharesPositionsBetweenTriangles)
    {
        TestSpriteImage image(32, 32);
        image.Disc(16.0F, 16.0F, 12.0F);
        const Mesh mesh = Decompose(image, true);
        // One simple outline of n corners: n - 2 triangles over n positions.
        CHECK(mesh.positions.size() >= 8u);
        // Eight corners, for example, give 3 * 8 - 6 = 18 indices. Without sharing, positions
        // would be as many as indices and the equation would fail.
        CHECK_EQUAL(3 * mesh.positions.size() - 6, mesh.indices.size());
        CHECK(mesh.PositionsAreDistinct());
        for (uint16_t index : mesh.indices)
            CHECK(index < mesh.positions.size());
    }

    // Decompose is const, so both calls start from the same fractional path and only the flag
    // differs.
    TEST(Decompose_RoundsPositionsOnlyWhenAsked)
    {
        SpriteMeshGenerator generator;
        generator.AddPath(MakePath({Vector2f(0.25F, 0.25F), Vector2f(10.6F, 0.25F), Vector2f(10.6F, 9.7F), Vector2f(0.25F, 9.7F)}));
        Mesh exact;
        generator.Decompose(exact.positions, exact.indices, false);
        CHECK_EQUAL(4u, exact.positions.size());
        bool fractional = false;
        for (const Vector2f& p : exact.positions)
            fractional = fractional || p.x != std::floor(p.x);
        CHECK(fractional);

        Mesh rounded;
        generator.Decompose(rounded.positions, rounded.indices, true);
        CHECK_EQUAL(4u, rounded.positions.size());
        for (const Vector2f& p : rounded.positions)
            CHECK(p.x == std::floor(p.x) && p.y == std::floor(p.y));
        // Adding a half and taking the floor turns 0.25 into 0, 10.6 into 11 and 9.7 into 10,
        // which makes an 11 x 10 rectangle.
        CHECK_CLOSE(110.0F, rounded.Area(), 1e-4F);
    }

    // The vertex (5, 0) lies on the edge from (0, 0) to (10, 0). It comes first in the list, so
    // finding it collinear takes the last vertex as its neighbour.
    TEST(Decompose_DropsCollinearVerticesBeforeTessellating)
    {
        SpriteMeshGenerator generator;
        generator.AddPath(MakePath({Vector2f(5, 0), Vector2f(10, 0), Vector2f(10, 10), Vector2f(0, 10), Vector2f(0, 0)}));
        Mesh mesh;
        generator.Decompose(mesh.positions, mesh.indices, false);
        CHECK_EQUAL(4u, mesh.positions.size());
        CHECK_EQUAL(6u, mesh.indices.size());
    }

    // Unlike the case without paths, a path is present here, so the outputs are cleared before
    // tessellation and the old entries must be gone.
    TEST(Decompose_WhenTessellationFails_LeavesBothOutputsEmpty)
    {
        SpriteMeshGenerator generator;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        generator.AddPath(MakePath({Vector2f(0, 0), Vector2f(nan, 0), Vector2f(4, 4)}));
        Mesh mesh;
        mesh.positions.push_back(Vector2f(1, 1));
        mesh.indices.push_back(0);
        generator.Decompose(mesh.positions, mesh.indices, true);
        CHECK_EQUAL(0u, mesh.positions.size());
        CHECK_EQUAL(0u, mesh.indices.size());
    }

    TEST(Decompose_NeedingMorePositionsThanSixteenBitIndicesReach_LeavesBothOutputsEmpty)
    {
        // Separate triangles and one square: 65,536 positions fit, one triangle more does not.
        const struct
        {
            int triangles;
            // Three positions per triangle plus four for the square: 21844 * 3 + 4 = 65536, and
            // 21845 * 3 + 4 = 65539. The indices also include the square's two triangles, hence
            // the + 6.
            size_t positions;
            size_t indices;
        } cases[] = {{21844, 65536, 21844 * 3 + 6}, {21845, 0, 0}};
        for (const auto& c : cases)
        {
            SpriteMeshGenerator generator;
            for (int i = 0; i < c.triangles; ++i)
            {
                // Legs of 2 on a grid with step 3 leave a gap of 1, so no two triangles have a
                // corner that could be welded. A shared corner would lower the position count and
                // spoil the limit.
                const float x = (float)(i % 150) * 3.0F;
                const float y = (float)(i / 150) * 3.0F;
                generator.AddPath(MakePath({Vector2f(x, y), Vector2f(x + 2, y), Vector2f(x, y + 2)}, 1000));
            }
            // Lies at negative coordinates, away from the grid, and so adds four positions of its
            // own.
            generator.AddPath(MakePath({Vector2f(-10, -10), Vector2f(-5, -10), Vector2f(-5, -5), Vector2f(-10, -5)}, 1000));
            Mesh mesh;
            mesh.positions.push_back(Vector2f(1, 1));
            generator.Decompose(mesh.positions, mesh.indices, true);
            CHECK_EQUAL(c.positions, mesh.positions.size());
            CHECK_EQUAL(c.indices, mesh.indices.size());
            // The guard keeps max_element from returning the end of an empty array, which must not
            // be dereferenced. The largest index is 65536 - 1, which shows that the full 16-bit
            // range is used without wrapping.
            if (!mesh.indices.empty())
                CHECK_EQUAL(65535, *std::max_element(mesh.indices.begin(), mesh.indices.end()));
        }
    }

    TEST(Decompose_OpensItsMarker)
    {
        SpriteMeshGenerator generator;
        // A path is needed for the marker to appear, since Decompose returns before opening it
        // when there are none.
        generator.AddPath(MakePath({Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4)}));
        gMarkers.clear();
        Mesh mesh;
        {
            // The inner block limits recording to the one call, and the text is compared after it
            // has closed.
            ScopedHook recording(gProfilerHooks, &kRecordingHooks);
            generator.Decompose(mesh.positions, mesh.indices, true);
        }
        CHECK_EQUAL(std::string("SpriteMeshGenerator.Decompose end "), gMarkers);
        CHECK_EQUAL(3u, mesh.indices.size());
    }
}
