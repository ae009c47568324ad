/*
 * Checks the geometry routines against small shapes with hand-worked answers, and the allocation
 * helpers against size limits and counting hooks. Several polygon tests share kSquare, whose edge
 * i runs from vertex i to the next one, so edge numbers in the expectations follow its vertex
 * order. dtClosestPtPolyBoundary is also compared with a slower path built from
 * dtDistancePtPolyEdgesSqr and dtVlerp, on generated polygons and on exactly sized heap arrays.
 * The hook test replaces the allocator and clears its hooks again before it ends.
 */
#include "Runtime/AI/Internal/NavMesh/NavMeshAlloc.h"
#include "Runtime/AI/Internal/NavMesh/NavMeshGeometry.h"

#include <UnitTest++/UnitTest++.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
    // A unit square in the tile winding: (0,0) (0,1) (1,1) (1,0) in x and z.
    const float kSquare[12] = {0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0, 0};
}

SUITE(NavMeshGeometryTests)
{
    TEST(IntersectSegmentPoly2D_SegmentInside_GivesWholeRangeAndNoEdges)
    {
        const float p0[3] = {0.25F, 0, 0.25F}, p1[3] = {0.75F, 0, 0.5F};
        float tmin = -1, tmax = -1;
        // 7 is neither an edge of the square nor the -1 expected for no edge, so an output left
        // unwritten fails the checks; the -1 in tmin and tmax serves the same end.
        int entry = 7, exit = 7;
        CHECK(dtIntersectSegmentPoly2D(p0, p1, kSquare, 4, tmin, tmax, entry, exit));
        CHECK_EQUAL(0.0F, tmin);
        CHECK_EQUAL(1.0F, tmax);
        CHECK_EQUAL(-1, entry);
        CHECK_EQUAL(-1, exit);
    }

    TEST(IntersectSegmentPoly2D_SegmentLeavingThroughRightEdge_NamesThatEdge)
    {
        // Edge 2 runs from (1,1) to (1,0): the right side.
        const float p0[3] = {0.5F, 0, 0.5F}, p1[3] = {1.5F, 0, 0.5F};
        float tmin, tmax;
        int entry, exit;
        CHECK(dtIntersectSegmentPoly2D(p0, p1, kSquare, 4, tmin, tmax, entry, exit));
        // x goes from 0.5 to 1.5 and meets the side x = 1 halfway, hence 0.5. The start lies
        // inside, so no edge is entered.
        CHECK_CLOSE(0.5F, tmax, 1e-6F);
        CHECK_EQUAL(2, exit);
        CHECK_EQUAL(-1, entry);
    }

    // Runs the 2-D and 3-D distance routines over one table. Distances are squared: in the third
    // case the nearest point is q = (2,0), and (3,1) is 1 away in both x and z, which gives 2. The
    // vertical segment needs the 3-D routine, since in x and z its ends coincide.
    TEST(DistancePtSegSqr_TableOfCases)
    {
        struct Case
        {
            float pt[3], p[3], q[3];
            bool threeD;
            float distSqr, t;
        };
        const Case cases[] = {
            {{1, 5, 1}, {0, 0, 0}, {0, 0, 0}, false, 2.0F, 0.0F},   // p = q: distance to p, t 0
            {{1, 1, 0}, {0, 0, 0}, {0, 2, 0}, true, 1.0F, 0.5F},    // vertical segment in 3-D
            {{3, 0, 1}, {0, 0, 0}, {2, 0, 0}, false, 2.0F, 1.0F},   // beyond q clamps to 1
            {{-1, 9, 0}, {0, 0, 0}, {2, 0, 0}, false, 1.0F, 0.0F},  // before p clamps to 0, y ignored
        };
        for (const Case& c : cases)
        {
            // Starts outside the 0 to 1 range, so a t that is not written shows up.
            float t = -1;
            const float d = c.threeD ? dtDistancePtSegSqr(c.pt, c.p, c.q, t) : dtDistancePtSegSqr2D(c.pt, c.p, c.q, t);
            CHECK_CLOSE(c.distSqr, d, 1e-6F);
            CHECK_CLOSE(c.t, t, 1e-6F);
        }
    }

    TEST(ClosestHeightPointTriangle_ToleratesTinyOvershootOnly)
    {
        const float a[3] = {0, 1, 0}, b[3] = {0, 1, 1}, c[3] = {1, 3, 0};
        float h = 0;
        const float inside[3] = {0.25F, 0, 0.25F};
        CHECK(dtClosestHeightPointTriangle(inside, a, b, c, h));
        // Heights are 1 at a and b and 3 at c. At x = 0.25 the weight of c is 0.25, so the height
        // is 1 + 0.25 * 2 = 1.5.
        CHECK_CLOSE(1.5F, h, 1e-5F);
        // u (towards c) is the x coordinate here: -0.00005 and -0.001.
        const float justOutside[3] = {-0.00005F, 0, 0.5F};
        CHECK(dtClosestHeightPointTriangle(justOutside, a, b, c, h));
        const float outside[3] = {-0.001F, 0, 0.5F};
        // Together with the point before it, this pins the tolerance on u between 0.00005 and
        // 0.001.
        CHECK(!dtClosestHeightPointTriangle(outside, a, b, c, h));
    }

    TEST(PointInPolygon_EdgesCountAsInside)
    {
        const float onEdge[3] = {0, 0, 0.5F}, inside[3] = {0.5F, 0, 0.5F}, outside[3] = {1.5F, 0, 0.5F};
        CHECK(dtPointInPolygon(onEdge, kSquare, 4));
        CHECK(dtPointInPolygon(inside, kSquare, 4));
        CHECK(!dtPointInPolygon(outside, kSquare, 4));
        // With a vertex count of 0 the expected answer is inside, even for a point that the full
        // square rejects.
        CHECK(dtPointInPolygon(outside, kSquare, 0));
    }

    TEST(DistancePtPolyEdgesSqr_ReportsEvenOddInsideAndEachEdge)
    {
        const float pt[3] = {0.25F, 0, 0.5F};
        float d[4], t[4];
        CHECK(dtDistancePtPolyEdgesSqr(pt, kSquare, 4, d, t));
        // The point is 0.25 from the left side and 0.75 from the right; the squares are 0.0625 and
        // 0.5625. Its z of 0.5 is halfway along edge 0, hence t[0] = 0.5.
        CHECK_CLOSE(0.0625F, d[0], 1e-6F); // left edge x = 0
        CHECK_CLOSE(0.5625F, d[2], 1e-6F); // right edge x = 1
        CHECK_CLOSE(0.5F, t[0], 1e-6F);
        const float out[3] = {2, 0, 0.5F};
        CHECK(!dtDistancePtPolyEdgesSqr(out, kSquare, 4, d, t));
    }

    TEST(ClosestPtPolyBoundary_AgreesToTheBitWithTheEdgeByEdgeRoutines)
    {
        // The reference: the crossing test and every edge's distance, then
        // the first of the nearest edges.
        auto reference = [](const float* pt, const float* verts, int n, float* out) {
            float d[8], t[8];
            out[0] = pt[0], out[1] = pt[1], out[2] = pt[2];
            // A point inside is its own answer, height included.
            if (dtDistancePtPolyEdgesSqr(pt, verts, n, d, t))
                return;
            int best = 0;
            // The strict comparison keeps the first of equally near edges. This matters at a
            // shared vertex, where one edge ends and the next begins: both give the same distance,
            // but interpolating to t = 1 and from t = 0 may round differently.
            for (int i = 1; i < n; ++i)
                if (d[i] < d[best])
                    best = i;
            dtVlerp(out, &verts[best * 3], &verts[((best + 1) % n) * 3], t[best]);
        };
        // Coordinates on a coarse grid make points fall on vertices, on
        // edges and level with vertices, and polygons repeat vertices.
        uint32_t state = 7u;
        // A fixed-seed generator, so each run sees the same polygons. It uses the high bits
        // because the low bits of such a generator repeat quickly. A range of 9 gives -1 to 1 in
        // steps of 0.25; a range of 400 reaches 98.75.
        auto next = [&state](int range) {
            state = state * 1664525u + 1013904223u;
            return (float)((state >> 16) % (uint32_t)range) * 0.25F - 1.0F;
        };
        for (int round = 0; round < 4000; ++round)
        {
            // Counts run from 1 to 8, so single points and two-vertex polygons are covered too; 8
            // is also the size of the local arrays.
            const int n = 1 + round % 8;
            float verts[8 * 3];
            uint16_t indices[8];
            for (int i = 0; i < n; ++i)
            {
                // Even rounds use the coarse grid and odd rounds the wide one. The factors 1.3 and
                // 0.7 have no exact float value, so the products round and a different order of
                // arithmetic can show in the bits.
                verts[i * 3] = next(round % 2 == 0 ? 9 : 400) * 1.3F;
                verts[i * 3 + 1] = next(9);
                verts[i * 3 + 2] = next(round % 2 == 0 ? 9 : 400) * 0.7F;
                indices[i] = (uint16_t)i;
            }
            const float pt[3] = {next(round % 2 == 0 ? 9 : 400) * 1.3F, next(9), next(round % 2 == 0 ? 9 : 400) * 0.7F};
            float expected[3], actual[3];
            reference(pt, verts, n, expected);
            dtClosestPtPolyBoundary(pt, verts, indices, n, actual);
            // Compares bytes, not values within a tolerance, and stops at the first mismatch so
            // that one fault does not report thousands of times.
            if (std::memcmp(expected, actual, sizeof(actual)) != 0)
            {
                CHECK_ARRAY_EQUAL(expected, actual, 3);
                break;
            }
        }
    }

    TEST(ClosestPtPolyBoundary_ReadsNothingPastThePolygonsLastVertexOrIndex)
    {
        // Regular polygons of 3 to 6 vertices whose vertex and index arrays
        // end exactly at their last entry (heap blocks of that size, so the
        // address checker catches any read beyond), the vertices stored in
        // reverse so the last index names the first vertex of the block.
        for (int n = 3; n <= 6; ++n)
        {
            float* verts = (float*)std::malloc(sizeof(float) * 3 * (size_t)n);
            uint16_t* indices = (uint16_t*)std::malloc(sizeof(uint16_t) * (size_t)n);
            float ordered[6 * 3];
            for (int i = 0; i < n; ++i)
            {
                // The negative angle walks the circle in the same winding as kSquare.
                const float angle = -6.2831853F * (float)i / (float)n;
                const float v[3] = {std::cos(angle), 0.1F * (float)i, std::sin(angle)};
                dtVcopy(&ordered[i * 3], v);
                dtVcopy(&verts[(n - 1 - i) * 3], v);
                // Undoes the reversed storage: for n = 3 the indices are 2, 1, 0, so polygon order
                // still matches ordered.
                indices[i] = (uint16_t)(n - 1 - i);
            }
            // The first point is inside every polygon, the next two outside. The last depends on
            // the shape: the four-sided one has a corner at z = 1 and contains z = 0.99, while the
            // other three end below it.
            const float points[][3] = {{0.1F, 0, 0.2F}, {3, 0, 0.5F}, {-0.2F, 0, -4}, {0, 0, 0.99F}};
            for (const float* pt : points)
            {
                float d[6], t[6], expected[3], actual[3];
                dtVcopy(expected, pt);
                // The expected point comes from ordered, which needs no indices, so a mistake in
                // following the indices shows as a difference.
                if (!dtDistancePtPolyEdgesSqr(pt, ordered, n, d, t))
                {
                    int best = 0;
                    for (int i = 1; i < n; ++i)
                        best = d[i] < d[best] ? i : best;
                    dtVlerp(expected, &ordered[best * 3], &ordered[((best + 1) % n) * 3], t[best]);
                }
                dtClosestPtPolyBoundary(pt, verts, indices, n, actual);
                CHECK_ARRAY_EQUAL(expected, actual, 3);
            }
            std::free(indices);
            std::free(verts);
        }
    }

    TEST(ClosestPtPolyBoundary_FollowsIndicesAndInterpolatesTheHeight)
    {
        // The unit square through shuffled indices, its far corner raised.
        float verts[5 * 3] = {9, 9, 9};
        const uint16_t indices[4] = {3, 1, 4, 2};
        const float corners[4][3] = {{0, 0, 0}, {0, 0, 1}, {1, 2, 1}, {1, 0, 0}};
        for (int i = 0; i < 4; ++i)
            dtVcopy(&verts[indices[i] * 3], corners[i]);
        struct Case
        {
            float pt[3];
            float closest[3];
        };
        // Outside the polygon the height comes from the edge, not from pt. The top edge climbs
        // from 0 to 2, so its middle is at height 1, and so is the middle of the right edge, which
        // drops from 2 back to 0.
        const Case cases[] = {
            {{0.5F, 5, 0.5F}, {0.5F, 5, 0.5F}},  // inside: the point itself
            {{0.5F, 0, 3}, {0.5F, 1, 1}},        // beyond the raised top edge
            {{-1, 0, -1}, {0, 0, 0}},            // beyond a corner
            {{2, 0, 0.5F}, {1, 1, 0.5F}},        // beyond the right edge
        };
        for (const Case& c : cases)
        {
            float out[3];
            dtClosestPtPolyBoundary(c.pt, verts, indices, 4, out);
            CHECK_ARRAY_CLOSE(c.closest, out, 3, 1e-6F);
        }
    }

    TEST(OverlapPolyPoly2D_TouchingIsNotOverlapping)
    {
        float shifted[12];
        for (int i = 0; i < 4; ++i)
        {
            // Moved by exactly its width, the copy shares only the side x = 1 with the square.
            shifted[i * 3] = kSquare[i * 3] + 1.0F;
            shifted[i * 3 + 1] = 0;
            shifted[i * 3 + 2] = kSquare[i * 3 + 2];
        }
        CHECK(!dtOverlapPolyPoly2D(kSquare, 4, shifted, 4));
        // Pulling the copy back leaves a strip 0.01 wide in common, which must count as overlap.
        for (int i = 0; i < 4; ++i)
            shifted[i * 3] -= 0.01F;
        CHECK(dtOverlapPolyPoly2D(kSquare, 4, shifted, 4));
    }

    TEST(ClassifyPoint_MapsOutsideRegionsToSides)
    {
        const float bmin[3] = {0, 0, 0}, bmax[3] = {1, 1, 1};
        struct Case
        {
            float x, z;
            int side;
        };
        // Sides are numbered in eighth turns from +x towards +z: +x is 0, +z is 2, -x is 4 and -z
        // is 6, with the corners on the odd numbers between. 0xFF means the point is within the
        // box in x and z.
        const Case cases[] = {{2, 2, 1}, {0.5F, 0.5F, 0xFF}, {2, 0.5F, 0}, {0.5F, 2, 2}, {-1, 2, 3}, {-1, 0.5F, 4},
                              {-1, -1, 5}, {0.5F, -1, 6}, {2, -1, 7}};
        for (const Case& c : cases)
        {
            const float pt[3] = {c.x, 0, c.z};
            CHECK_EQUAL(c.side, (int)classifyPoint(pt, bmin, bmax));
        }
    }

    TEST(ClosestPtPointTriangle_RegionsTable)
    {
        const float a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 0, 2};
        struct Case
        {
            float p[3], expected[3];
        };
        // One point for each vertex, edge and interior region. Edge bc lies on x + z = 2, so (2,
        // 2) drops perpendicularly onto its middle, (1, 1).
        const Case cases[] = {
            {{-1, 0, -1}, {0, 0, 0}},   // vertex a
            {{3, 0, -1}, {2, 0, 0}},    // vertex b
            {{-1, 0, 3}, {0, 0, 2}},    // vertex c
            {{1, 0, -1}, {1, 0, 0}},    // edge ab
            {{-1, 0, 1}, {0, 0, 1}},    // edge ac
            {{2, 0, 2}, {1, 0, 1}},     // edge bc
            {{0.5F, 3, 0.5F}, {0.5F, 0, 0.5F}}, // interior, straight below
        };
        for (const Case& k : cases)
        {
            float out[3];
            dtClosestPtPointTriangle(out, k.p, a, b, c);
            for (int i = 0; i < 3; ++i)
                CHECK_CLOSE(k.expected[i], out[i], 1e-5F);
        }
    }

    TEST(OrientedBoxCorners_SignsFollowTheCornerBits)
    {
        // The centre equals the half sizes, so each coordinate is 0 on the minus side and twice
        // the half size on the plus side. Bit 0 of the corner number picks x, bit 1 y and bit 2 z:
        // corner 1 has x = 2, corner 2 has y = 4, corner 4 has z = 6.
        const float center[3] = {1, 2, 3}, half[3] = {1, 2, 3};
        const float ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0}, az[3] = {0, 0, 1};
        float corners[24];
        CalculateOrientedBoxCorners(corners, center, half, ax, ay, az);
        CHECK_EQUAL(0.0F, corners[0]);
        CHECK_EQUAL(0.0F, corners[1]);
        CHECK_EQUAL(0.0F, corners[2]);
        CHECK_EQUAL(2.0F, corners[3 * 1 + 0]);
        CHECK_EQUAL(4.0F, corners[3 * 2 + 1]);
        CHECK_EQUAL(6.0F, corners[3 * 4 + 2]);
        const float pt[3] = {3, 0, 0}, bmin[3] = {0, 0, 0}, bmax[3] = {1, 1, 1};
        // The distance is not squared: x = 3 is 2 beyond the face at 1, where a squared result
        // would be 4.
        CHECK_CLOSE(2.0F, dtDistancePtAABB(pt, bmin, bmax), 1e-6F);
        const float inside[3] = {0.5F, 0.5F, 0.5F};
        CHECK_EQUAL(0.0F, dtDistancePtAABB(inside, bmin, bmax));
    }

    TEST(ArrayBytes_RefusesSizesBeyondInt32)
    {
        int bytes = 0;
        CHECK(dtArrayBytes(1000, 12, bytes));
        CHECK_EQUAL(12000, bytes);
        // The smallest count of 4-byte elements that fails: 536870912 * 4 is 2^31, one more than
        // INT32_MAX.
        CHECK(!dtArrayBytes((size_t)INT32_MAX / 4 + 1, 4, bytes));
        CHECK(dtAllocArray((size_t)1 << 40, 16) == nullptr);
    }

    TEST(AllocationHooks_InstalledHooksReceiveEveryCall)
    {
        // Static, so the lambdas can reach the counters without a capture; a lambda with a capture
        // would not convert to a plain function pointer.
        static int allocs, frees, temps, reallocs;
        allocs = frees = temps = reallocs = 0;
        dtAllocSetCustom([](int size) { ++allocs; return std::malloc((size_t)size); },
                         [](void* p) { ++frees; std::free(p); },
                         [](int size) { ++temps; return std::malloc((size_t)size); },
                         [](void* p) { ++frees; std::free(p); },
                         [](void* p, int size) { ++reallocs; return std::realloc(p, (size_t)size); });
        CHECK(dtAllocIsCustom());
        void* block = dtAlloc(16);
        block = dtRealloc(block, 64);
        dtFree(block);
        dtFreeTemp(dtAllocTemp(8));
        // A null pointer reaches the hook as well, where std::free ignores it. It is the third
        // free, after the block and the temporary one.
        dtFree(nullptr);
        // Clears the hooks only after every block obtained through them has been released, so no
        // block passes from one allocator to another.
        dtAllocSetCustom(nullptr, nullptr, nullptr, nullptr, nullptr);
        CHECK(!dtAllocIsCustom());
        CHECK_EQUAL(1, allocs);
        CHECK_EQUAL(1, reallocs);
        CHECK_EQUAL(1, temps);
        CHECK_EQUAL(3, frees);
    }
}
