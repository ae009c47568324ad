/*
 * Checks the tessellator on fixed shapes with known areas and counts, on random contours against
 * the references in tesstest, and with an allocator that fails at a chosen call. TessellateWith
 * runs one tessellation and copies the results into an Output, so they can be read after the
 * tessellator is reused or destroyed. Triangles() turns polygon elements into plain triangles,
 * which gives the tests a common measure: the covered area and the number of triangles over a
 * point. Contours go with each tessellation, so a used tessellator needs them added again before
 * the next run.
 */
#include "External/libtess2/tesselator.h"

#include "External/libtess2/TessellatorTestReference.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
    using namespace tesstest;

    // unique_ptr skips its deleter when it holds null, so a TessPtr may take the null that
    // tessNewTess returns on failure.
    struct TessDeleter
    {
        void operator()(TESStesselator* tess) const { tessDeleteTess(tess); }
    };
    using TessPtr = std::unique_ptr<TESStesselator, TessDeleter>;

    // The values also serve as indices into the five-entry tables of the tests and of GluRule, so
    // they must run from 0 to 4 in this order.
    const int kRules[] = {TESS_WINDING_ODD, TESS_WINDING_NONZERO, TESS_WINDING_POSITIVE, TESS_WINDING_NEGATIVE,
                          TESS_WINDING_ABS_GEQ_TWO};

    // A copy of one tessellation's results together with the sizes needed to walk them: vertexSize
    // floats for each vertex and IndicesPerElement() ints for each element.
    struct Output
    {
        int result = 0;
        int elementType = TESS_POLYGONS;
        int polySize = 3;
        int vertexSize = 2;
        int vertexCount = 0;
        int elementCount = 0;
        bool elementsNull = true;
        std::vector<float> vertices;
        std::vector<int> vertexIndices;
        std::vector<int> elements;

        int IndicesPerElement() const
        {
            // A boundary contour is a pair: its first vertex and its vertex count.
            if (elementType == TESS_BOUNDARY_CONTOURS)
                return 2;
            // A connected polygon holds polySize vertex indices and then polySize neighbour
            // indices, so a connected triangle takes 6 ints.
            return elementType == TESS_CONNECTED_POLYGONS ? 2 * polySize : polySize;
        }
        // Needs 0 <= i < elementCount; elements is empty when there are none.
        const int* Element(int i) const { return &elements[(size_t)i * IndicesPerElement()]; }
        float X(int vertex) const { return vertices[(size_t)vertex * vertexSize]; }
        float Y(int vertex) const { return vertices[(size_t)vertex * vertexSize + 1]; }
    };

    void AddContours(TESStesselator* tess, const Contours& contours)
    {
        for (const Contour& c : contours)
            tessAddContour(tess, 2, c.data(), 2 * sizeof(float), (int)(c.size() / 2));
    }

    Output TessellateWith(TESStesselator* tess, int rule, int elementType, int polySize, int vertexSize,
                          const float* normal)
    {
        Output out;
        out.result = tessTesselate(tess, rule, elementType, polySize, vertexSize, normal);
        out.elementType = elementType;
        out.polySize = polySize;
        // Vertices are copied as vertexCount times this many floats, so the clamped value has to
        // match what the tessellator wrote.
        out.vertexSize = vertexSize < 2 ? 2 : vertexSize > 3 ? 3 : vertexSize;
        out.vertexCount = tessGetVertexCount(tess);
        out.elementCount = tessGetElementCount(tess);
        // Kept apart because the copied vector looks the same for a null array and for one with no
        // elements, and the tests tell these two outcomes apart.
        out.elementsNull = tessGetElements(tess) == nullptr;
        if (tessGetVertices(tess) != nullptr)
            out.vertices.assign(tessGetVertices(tess),
                                tessGetVertices(tess) + (size_t)out.vertexCount * out.vertexSize);
        if (tessGetVertexIndices(tess) != nullptr)
            out.vertexIndices.assign(tessGetVertexIndices(tess), tessGetVertexIndices(tess) + out.vertexCount);
        if (tessGetElements(tess) != nullptr)
            out.elements.assign(tessGetElements(tess),
                                tessGetElements(tess) + (size_t)out.elementCount * out.IndicesPerElement());
        return out;
    }

    Output Tessellate(const Contours& contours, int rule, int elementType = TESS_POLYGONS, int polySize = 3,
                      const float* normal = nullptr)
    {
        // A new tessellator for each call, so nothing carries over between calls. It is destroyed
        // on return, which is fine because Output holds copies. A null normal leaves the
        // tessellator to compute one.
        TessPtr tess(tessNewTess(nullptr));
        AddContours(tess.get(), contours);
        return TessellateWith(tess.get(), rule, elementType, polySize, 2, normal);
    }

    Point OutputPoint(const Output& out, int vertex)
    {
        return {out.X(vertex), out.Y(vertex)};
    }

    // Polygons (convex, -1 padded) fanned into triangles.
    std::vector<Triangle> Triangles(const Output& out)
    {
        // Not for boundary contours, whose elements are not lists of vertex indices.
        std::vector<Triangle> triangles;
        for (int i = 0; i < out.elementCount; ++i)
        {
            const int* e = out.Element(i);
            // Stops at the first padding index or at polySize. A quad 0 1 2 3 in an element of
            // size 8 gives 0 1 2 and 0 2 3. For connected polygons this also leaves out the
            // neighbour half.
            for (int k = 2; k < out.polySize && e[k] != TESS_UNDEF; ++k)
                triangles.push_back({OutputPoint(out, e[0]), OutputPoint(out, e[k - 1]), OutputPoint(out, e[k])});
        }
        return triangles;
    }

    // ---- Input shapes ----

    Contour Rect(float x0, float y0, float x1, float y1)
    {
        // Counter-clockwise as long as x0 < x1 and y0 < y1.
        return {x0, y0, x1, y0, x1, y1, x0, y1};
    }

    Contour Reversed(const Contour& c)
    {
        Contour r;
        // Goes through the corners backwards but keeps x before y. Testing before the decrement
        // lets the unsigned i stop after corner 0. Rect(1, 1, 3, 3) becomes (1, 3), (3, 3), (3,
        // 1), (1, 1), which is clockwise.
        for (size_t i = c.size() / 2; i-- > 0;)
        {
            r.push_back(c[2 * i]);
            r.push_back(c[2 * i + 1]);
        }
        return r;
    }

    Contour RandomContour(std::mt19937& rng, int vertexCount, bool onGrid)
    {
        // Whole numbers from 0 to 6 leave only 49 places for a corner, which favours repeated
        // corners, overlapping edges and crossings exactly on vertices.
        std::uniform_int_distribution<int> grid(0, 6);
        std::uniform_real_distribution<float> unit(0.0F, 1.0F);
        Contour c;
        for (int i = 0; i < vertexCount; ++i)
        {
            c.push_back(onGrid ? (float)grid(rng) : unit(rng));
            c.push_back(onGrid ? (float)grid(rng) : unit(rng));
        }
        return c;
    }

    // Rings around nearly the same centre, each of random orientation and corner count.
    Contours RandomNest(std::mt19937& rng)
    {
        std::uniform_int_distribution<int> ringCount(2, 4), corners(3, 8), coin(0, 1);
        std::uniform_real_distribution<float> jitter(-0.3F, 0.3F), angle(0.0F, 6.2831853F);
        Contours nest;
        const int rings = ringCount(rng);
        // r is also the radius. The edges of a triangular ring come as near to its centre as half
        // the radius, so a ring of radius 2 can cross one of radius 1 once their centres are
        // shifted.
        for (int r = rings; r >= 1; --r)
        {
            const int n = corners(rng);
            const float start = angle(rng), cx = jitter(rng), cy = jitter(rng);
            Contour c;
            for (int i = 0; i < n; ++i)
            {
                const float a = start + 6.2831853F * (float)i / (float)n;
                c.push_back(cx + (float)r * std::cos(a));
                c.push_back(cy + (float)r * std::sin(a));
            }
            // Mixed orientations make the winding number go both up and down from ring to ring, so
            // the rules give different areas.
            nest.push_back(coin(rng) != 0 ? Reversed(c) : c);
        }
        return nest;
    }

    Contours RandomCase(std::mt19937& rng, int kind)
    {
        // Kind 0 puts corners on the small grid, kind 1 anywhere in the unit square and kind 2
        // builds nested rings. Callers pass round % 3 to take them in turn.
        if (kind == 2)
            return RandomNest(rng);
        std::uniform_int_distribution<int> contourCount(1, 3), vertexCount(3, kind == 0 ? 7 : 10);
        Contours contours;
        // The initialiser draws the number of contours once; the loop then counts it down.
        for (int i = contourCount(rng); i > 0; --i)
            contours.push_back(RandomContour(rng, vertexCount(rng), kind == 0));
        return contours;
    }

    // ---- Allocation hooks that count and can fail ----

    struct TestHeap
    {
        // Blocks handed out and not yet freed. It must be back at 0 once the tessellator is gone.
        long live = 0;
        // Allocations and reallocations asked for, the failing one included; frees are not
        // counted.
        long calls = 0;
        long failAt = -1; // the ordinal of the call that fails, or -1
    };

    bool ShouldFail(TestHeap* heap)
    {
        // Compared before it is incremented, so the ordinals start at 0: failAt 0 fails the first
        // call and -1 matches none. Just that one call fails, and the ones after it succeed again.
        return heap->calls++ == heap->failAt;
    }

    void* TestAlloc(void* userData, size_t size)
    {
        TestHeap* heap = static_cast<TestHeap*>(userData);
        if (ShouldFail(heap))
            return nullptr;
        void* p = std::malloc(size);
        heap->live += p != nullptr ? 1 : 0;
        return p;
    }

    void* TestRealloc(void* userData, void* ptr, size_t size)
    {
        TestHeap* heap = static_cast<TestHeap*>(userData);
        // The old block stays untouched and still belongs to the caller, as when realloc itself
        // fails.
        if (ShouldFail(heap))
            return nullptr;
        void* p = std::realloc(ptr, size);
        // Resizing an existing block leaves the number of live blocks as it was; only a call with
        // a null ptr adds one.
        heap->live += ptr == nullptr && p != nullptr ? 1 : 0;
        return p;
    }

    void TestFree(void* userData, void* ptr)
    {
        TestHeap* heap = static_cast<TestHeap*>(userData);
        if (ptr != nullptr)
            heap->live--;
        std::free(ptr);
    }

    TESSalloc TestHooks(TestHeap& heap)
    {
        TESSalloc alloc = {};
        alloc.memalloc = TestAlloc;
        alloc.memrealloc = TestRealloc;
        alloc.memfree = TestFree;
        // The tessellator's memory calls go through this pointer, so heap must outlive every
        // tessellator made with these hooks.
        alloc.userData = &heap;
        // Smallest pools, so that the sweep itself keeps allocating.
        alloc.meshEdgeBucketSize = alloc.meshVertexBucketSize = alloc.meshFaceBucketSize = 16;
        alloc.dictNodeBucketSize = alloc.regionBucketSize = 16;
        return alloc;
    }

    // A ten-pointed star {10/3}: its 20 crossings make the sweep split edges and queue new vertices.
    Contour Star()
    {
        Contour c;
        for (int i = 0; i < 10; ++i)
        {
            // Stepping by 3 modulo 10 visits the corners 0, 3, 6, 9, 2, 5, 8, 1, 4, 7: each one
            // once, because 3 and 10 have no common factor.
            const float a = 6.2831853F * (float)(i * 3 % 10) / 10.0F;
            c.push_back(10.0F * std::cos(a));
            c.push_back(10.0F * std::sin(a));
        }
        return c;
    }
}

SUITE(TessellatorTests)
{
    TEST(Square_GivesTwoTrianglesOrOnePaddedQuad)
    {
        const Contours square = {Rect(0, 0, 1, 1)};

        const Output triangles = Tessellate(square, TESS_WINDING_NONZERO);
        CHECK_EQUAL(1, triangles.result);
        CHECK_EQUAL(2, triangles.elementCount);
        CHECK_EQUAL(4, triangles.vertexCount);
        CHECK_CLOSE(1.0, CoveredArea(Triangles(triangles)), 1e-6);
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 3; ++k)
                CHECK(triangles.Element(i)[k] >= 0 && triangles.Element(i)[k] < 4);

        // With room for 8 corners the two triangles merge into one quad, and the four slots left
        // over hold TESS_UNDEF.
        const Output quad = Tessellate(square, TESS_WINDING_ODD, TESS_POLYGONS, 8);
        CHECK_EQUAL(1, quad.result);
        CHECK_EQUAL(1, quad.elementCount);
        const int* e = quad.Element(0);
        for (int k = 0; k < 4; ++k)
            CHECK(e[k] >= 0 && e[k] < 4);
        for (int k = 4; k < 8; ++k)
            CHECK_EQUAL(TESS_UNDEF, e[k]);
        CHECK_CLOSE(1.0, CoveredArea(Triangles(quad)), 1e-6);
    }

    TEST(Triangle_AtPolygonSize8_HasFiveTrailingUndefinedIndices)
    {
        const Output out = Tessellate({{0, 0, 4, 0, 0, 3}}, TESS_WINDING_ODD, TESS_POLYGONS, 8);
        CHECK_EQUAL(1, out.result);
        CHECK_EQUAL(1, out.elementCount);
        const int* e = out.Element(0);
        for (int k = 0; k < 3; ++k)
            CHECK(e[k] >= 0 && e[k] < 3);
        for (int k = 3; k < 8; ++k)
            CHECK_EQUAL(TESS_UNDEF, e[k]);
    }

    TEST(OverlapsAndHoles_FollowTheWindingRule)
    {
        // Per rule (odd, non-zero, positive, negative, |n| >= 2): the area covered,
        // and whether a point where the contours overlap (winding 0 or 2) and a
        // point covered by one contour only are inside.
        struct Case
        {
            const char* name;
            Contours contours;
            double area[5];
            bool overlapInside[5];
            bool singleInside[5];
        };
        // The overlapping squares have area 4 each and share 1. Odd leaves out the shared part, 4
        // + 4 - 2 = 6; non-zero and positive give the union, 7; at least two gives just the shared
        // 1. Both run counter-clockwise, so nothing is negative.
        const Case cases[] = {
            {"overlapping squares", {Rect(0, 0, 2, 2), Rect(1, 1, 3, 3)}, {6, 7, 7, 0, 1},
             {false, true, true, false, true}, {true, true, true, false, false}},
            {"square with opposite hole", {Rect(0, 0, 4, 4), Reversed(Rect(1, 1, 3, 3))}, {12, 12, 12, 0, 0},
             {false, false, false, false, false}, {true, true, true, false, false}},
            {"square with same-way hole", {Rect(0, 0, 4, 4), Rect(1, 1, 3, 3)}, {12, 16, 16, 0, 4},
             {false, true, true, false, true}, {true, true, true, false, false}},
            {"identical squares", {Rect(0, 0, 2, 2), Rect(0, 0, 2, 2)}, {0, 4, 4, 0, 4},
             {false, true, true, false, true}, {false, true, true, false, true}},
        };
        // Off every triangle diagonal, so a correct mesh covers each at most once.
        const Point overlapPoint = {1.6, 1.3};
        // For the identical squares this point is covered twice as well, so their last row repeats
        // the one before it.
        const Point singlePoint = {0.6, 0.3};
        for (const Case& c : cases)
        {
            for (int rule : kRules)
            {
                // No normal is passed. The total area of each case is positive, so the computed
                // normal keeps counter-clockwise positive, and the positive and negative columns
                // depend on that.
                const Output out = Tessellate(c.contours, rule);
                CHECK_EQUAL(1, out.result);
                const std::vector<Triangle> triangles = Triangles(out);
                // The area alone could hide a gap made up for by an overlap; counting the
                // triangles over the two points catches that there.
                const bool asExpected = std::fabs(CoveredArea(triangles) - c.area[rule]) < 1e-5
                                        && CoverCount(triangles, overlapPoint) == (c.overlapInside[rule] ? 1 : 0)
                                        && CoverCount(triangles, singlePoint) == (c.singleInside[rule] ? 1 : 0);
                if (!asExpected)
                    CHECK_EQUAL(c.name, "differs");
            }
        }
    }

    TEST(FigureEight_CrossingVertexHasUndefinedInputIndex)
    {
        // The edges cross at (1, 1) and leave two triangles of area 1, wound opposite ways.
        // Non-zero takes both. The five vertices are the four corners and the crossing, which has
        // no input vertex to refer to.
        const Output out = Tessellate({{0, 0, 2, 2, 2, 0, 0, 2}}, TESS_WINDING_NONZERO);
        CHECK_EQUAL(1, out.result);
        CHECK_EQUAL(2, out.elementCount);
        CHECK_EQUAL(5, out.vertexCount);
        CHECK_CLOSE(2.0, CoveredArea(Triangles(out)), 1e-6);
        int crossings = 0;
        for (int v = 0; v < out.vertexCount; ++v)
        {
            if (out.vertexIndices[v] != TESS_UNDEF)
                continue;
            ++crossings;
            CHECK_CLOSE(1.0F, out.X(v), 1e-6F);
            CHECK_CLOSE(1.0F, out.Y(v), 1e-6F);
        }
        CHECK_EQUAL(1, crossings);
    }

    TEST(VertexIndices_CountInputVerticesOverAllContours_AndRestartEachTessellation)
    {
        // 4 + 4 + 3 = 11 vertices, numbered 0 to 3, 4 to 7 and 8 to 10. The triangle lies apart
        // from the square, so no vertices merge and no edges cross.
        const Contours contours = {Rect(0, 0, 4, 4), Reversed(Rect(1, 1, 3, 3)), {5, 0, 6, 0, 5, 1}};
        std::vector<float> input;
        for (const Contour& c : contours)
            input.insert(input.end(), c.begin(), c.end());

        TessPtr tess(tessNewTess(nullptr));
        // If the numbering went on from the first pass, the second would give indices from 11 to
        // 21.
        for (int pass = 0; pass < 2; ++pass)
        {
            AddContours(tess.get(), contours);
            const Output out = TessellateWith(tess.get(), TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr);
            CHECK_EQUAL(1, out.result);
            CHECK_EQUAL(11, out.vertexCount);
            std::vector<int> seen(11, 0);
            for (int v = 0; v < out.vertexCount; ++v)
            {
                const int index = out.vertexIndices[v];
                CHECK(index >= 0 && index < 11);
                // CHECK records a failure and goes on, so the range is tested again before index
                // is used to read seen and input.
                if (index < 0 || index >= 11)
                    continue;
                seen[index]++;
                // Compared exactly: input vertices must come out bit for bit, not rounded. Index 8
                // refers to input[16] and input[17], the point (5, 0).
                CHECK_EQUAL(input[2 * index], out.X(v));
                CHECK_EQUAL(input[2 * index + 1], out.Y(v));
            }
            for (int count : seen)
                CHECK_EQUAL(1, count);
        }
        // The contours went with the tessellation: nothing is left to tessellate.
        CHECK_EQUAL(0, tessTesselate(tess.get(), TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr));
    }

    TEST(NoContours_ReturnsZeroWithNoElements)
    {
        TessPtr tess(tessNewTess(nullptr));
        CHECK_EQUAL(0, tessTesselate(tess.get(), TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr));
        CHECK_EQUAL(0, tessGetElementCount(tess.get()));
        CHECK_EQUAL(0, tessGetVertexCount(tess.get()));
        CHECK(tessGetElements(tess.get()) == nullptr);

        // A contour of no vertices adds nothing either.
        tessAddContour(tess.get(), 2, nullptr, 8, 0);
        CHECK_EQUAL(0, tessTesselate(tess.get(), TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr));
    }

    TEST(DegenerateInput_SucceedsWithoutElements)
    {
        // Vertices were given, so these shapes succeed with an element array that exists but is
        // empty. With no contours at all the result is 0 and the array is null.
        const Contours cases[] = {
            {{3, 3}},                                 // one vertex
            {{0, 0, 1, 1}},                           // two vertices
            {{0, 0, 1, 1, 2, 2, 3, 3}},               // collinear, diagonal
            {{0, 0, 0, 5, 0, 2}},                     // collinear, vertical
            {{1, 1, 1, 1, 1, 1}},                     // one point three times
            {{0, 0, 1, 0, 1, 1, 1, 0}},               // zero area back and forth
        };
        for (const Contours& contours : cases)
        {
            for (int type : {TESS_POLYGONS, TESS_CONNECTED_POLYGONS, TESS_BOUNDARY_CONTOURS})
            {
                const Output out = Tessellate(contours, TESS_WINDING_NONZERO, type, 3);
                CHECK_EQUAL(1, out.result);
                CHECK_EQUAL(0, out.elementCount);
                CHECK(!out.elementsNull);
            }
        }
    }

    TEST(BadArgumentsAndInput_FailCleanly_AndTheTessellatorStaysUsable)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float inf = std::numeric_limits<float>::infinity();
        struct Case
        {
            Contour contour;
            int rule, type, polySize;
        };
        // Each case has one thing wrong: a coordinate that is not a number, infinite or finite but
        // too large, a rule just past either end of the range, an unknown element type, or a
        // polygon size below 3.
        const Case cases[] = {
            {{0, 0, 1, 0, nan, 1}, TESS_WINDING_ODD, TESS_POLYGONS, 3},
            {{0, 0, inf, 0, 1, 1}, TESS_WINDING_ODD, TESS_POLYGONS, 3},
            {{0, 0, 1, 0, 1, -1e20F}, TESS_WINDING_ODD, TESS_POLYGONS, 3},
            {{0, 0, 1, 0, 1, 1}, 5, TESS_POLYGONS, 3},
            {{0, 0, 1, 0, 1, 1}, -1, TESS_POLYGONS, 3},
            {{0, 0, 1, 0, 1, 1}, TESS_WINDING_ODD, 3, 3},
            {{0, 0, 1, 0, 1, 1}, TESS_WINDING_ODD, TESS_POLYGONS, 2},
            {{0, 0, 1, 0, 1, 1}, TESS_WINDING_ODD, TESS_CONNECTED_POLYGONS, 0},
        };
        // Shared by all cases, so anything a failed run leaves behind would disturb the good run
        // after it.
        TessPtr tess(tessNewTess(nullptr));
        for (const Case& c : cases)
        {
            tessAddContour(tess.get(), 2, c.contour.data(), 8, 3);
            CHECK_EQUAL(0, tessTesselate(tess.get(), c.rule, c.type, c.polySize, 2, nullptr));
            CHECK_EQUAL(0, tessGetElementCount(tess.get()));

            // The failed input is gone; new input works.
            AddContours(tess.get(), {Rect(0, 0, 1, 1)});
            const Output out = TessellateWith(tess.get(), TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr);
            CHECK_EQUAL(1, out.result);
            CHECK_EQUAL(2, out.elementCount);
        }

        // Null data with a count of 3 has to make the tessellation fail, whereas null with a count
        // of 0 merely adds nothing.
        tessAddContour(tess.get(), 2, nullptr, 8, 3);
        CHECK_EQUAL(0, tessTesselate(tess.get(), TESS_WINDING_ODD, TESS_POLYGONS, 3, 2, nullptr));

        // The reallocation and free hooks stay null, and a tessellator is refused without them.
        TESSalloc incomplete = {};
        incomplete.memalloc = TestAlloc;
        CHECK(tessNewTess(&incomplete) == nullptr);
    }

    TEST(ThreeDimensionalInput_IsProjectedAlongItsNormal_AndKeepsItsCoordinates)
    {
        // A square in the plane y = 5, as 3 floats per vertex with a padded stride.
        const float square[] = {0, 5, 0, -1, 2, 5, 0, -1, 2, 5, 2, -1, 0, 5, 2, -1};
        // Seen from below (against +y) it runs counter-clockwise.
        const float down[3] = {0, -1, 0};
        // With a null normal the tessellator computes one that makes the area positive. For this
        // square that points along -y, so both runs must give the same result.
        for (const float* normal : {(const float*)nullptr, down})
        {
            TessPtr tess(tessNewTess(nullptr));
            // The stride of four floats steps over the -1 after each vertex. With a wrong stride
            // those values would turn up among the coordinates.
            tessAddContour(tess.get(), 3, square, 4 * sizeof(float), 4);
            const Output out = TessellateWith(tess.get(), TESS_WINDING_POSITIVE, TESS_POLYGONS, 3, 3, normal);
            CHECK_EQUAL(1, out.result);
            CHECK_EQUAL(2, out.elementCount);
            CHECK_EQUAL(4, out.vertexCount);
            for (int v = 0; v < out.vertexCount; ++v)
            {
                const int index = out.vertexIndices[v];
                // The input is spaced by 4 floats and the output by 3: input vertex 2 starts at
                // square[8], output vertex 2 at vertices[6].
                CHECK_EQUAL(square[4 * index], out.vertices[3 * v]);
                CHECK_EQUAL(5.0F, out.vertices[3 * v + 1]);
                CHECK_EQUAL(square[4 * index + 2], out.vertices[3 * v + 2]);
            }
        }
        // Seen from above it runs clockwise: nothing is positive.
        const float up[3] = {0, 1, 0};
        TessPtr tess(tessNewTess(nullptr));
        tessAddContour(tess.get(), 3, square, 4 * sizeof(float), 4);
        // An empty result is still a success, so the return value is 1 with no elements.
        CHECK_EQUAL(1, tessTesselate(tess.get(), TESS_WINDING_POSITIVE, TESS_POLYGONS, 3, 3, up));
        CHECK_EQUAL(0, tessGetElementCount(tess.get()));
    }

    TEST(ConnectedPolygonsAndBoundaryContours_AgreeWithTheTriangles)
    {
        std::mt19937 rng(7);
        for (int round = 0; round < 60; ++round)
        {
            const Contours contours = RandomCase(rng, round % 3);
            const Output triangles = Tessellate(contours, TESS_WINDING_ODD);
            const double area = CoveredArea(Triangles(triangles));

            // Neighbours are mutual, across the same edge.
            const Output connected = Tessellate(contours, TESS_WINDING_ODD, TESS_CONNECTED_POLYGONS, 3);
            CHECK_EQUAL(1, connected.result);
            CHECK_CLOSE(area, CoveredArea(Triangles(connected)), 1e-6);
            for (int a = 0; a < connected.elementCount; ++a)
            {
                const int* ea = connected.Element(a);
                for (int i = 0; i < 3; ++i)
                {
                    // Slot 3 + i names the neighbour across the edge from corner i to corner i +
                    // 1; TESS_UNDEF marks an edge on the border.
                    const int b = ea[3 + i];
                    if (b == TESS_UNDEF)
                        continue;
                    CHECK(b >= 0 && b < connected.elementCount && b != a);
                    if (b < 0 || b >= connected.elementCount)
                        continue;
                    const int* eb = connected.Element(b);
                    bool mutual = false;
                    // The neighbour runs along the shared edge the other way. If a has the edge 1
                    // to 2, then b must have an edge 2 to 1 and name a in the slot of that same
                    // edge.
                    for (int j = 0; j < 3; ++j)
                        mutual |= eb[3 + j] == a && eb[j] == ea[(i + 1) % 3] && eb[(j + 1) % 3] == ea[i];
                    CHECK(mutual);
                }
            }

            // Boundary contours enclose the same area, holes counting negative.
            const Output boundary = Tessellate(contours, TESS_WINDING_ODD, TESS_BOUNDARY_CONTOURS);
            CHECK_EQUAL(1, boundary.result);
            double enclosed = 0;
            int next = 0;
            for (int i = 0; i < boundary.elementCount; ++i)
            {
                const int first = boundary.Element(i)[0], count = boundary.Element(i)[1];
                // The contours are stored one after another without gaps: each starts where the
                // last one ended, and the final end must equal the vertex count.
                CHECK_EQUAL(next, first);
                next = first + count;
                for (int k = 0; k < count; ++k)
                    enclosed += Cross({0, 0}, OutputPoint(boundary, first + k),
                                      OutputPoint(boundary, first + (k + 1) % count)) / 2;
            }
            CHECK_EQUAL(boundary.vertexCount, next);
            // A computed normal may point along -z. The contours then run clockwise in x and y and
            // the sum is negative, so only its size is compared.
            CHECK_CLOSE(area, std::fabs(enclosed), 1e-4 * std::max(1.0, area));
        }
    }

    TEST(PolygonSize8_MergesIntoConvexPolygonsOfTheSameArea)
    {
        std::mt19937 rng(11);
        for (int round = 0; round < 60; ++round)
        {
            const Contours contours = RandomCase(rng, round % 3);
            const Output triangles = Tessellate(contours, TESS_WINDING_NONZERO);
            const Output polygons = Tessellate(contours, TESS_WINDING_NONZERO, TESS_POLYGONS, 8);
            const double scale = BoundsOf(contours).Size();
            CHECK_EQUAL(1, polygons.result);
            // Merging only takes away edges between polygons, so it cannot raise their number.
            CHECK(polygons.elementCount <= triangles.elementCount);
            CHECK_CLOSE(CoveredArea(Triangles(triangles)), CoveredArea(Triangles(polygons)), 1e-5);
            for (int i = 0; i < polygons.elementCount; ++i)
            {
                const int* e = polygons.Element(i);
                int n = 0;
                while (n < 8 && e[n] != TESS_UNDEF)
                    ++n;
                CHECK(n >= 3);
                for (int k = n; k < 8; ++k)
                    CHECK_EQUAL(TESS_UNDEF, e[k]);
                // Every corner turns the same way as the polygon or goes straight on,
                // up to the float rounding of crossing vertices.
                double area = 0;
                // Twice the signed area; only its sign is used, to tell which way the polygon is
                // wound.
                for (int k = 0; k < n; ++k)
                    area += Cross({0, 0}, OutputPoint(polygons, e[k]), OutputPoint(polygons, e[(k + 1) % n]));
                // turn is a product of two lengths, so the tolerance grows with the square of the
                // size: for a grid case of size 6 it is 3.6e-5.
                const double tolerance = 1e-6 * scale * scale;
                for (int k = 0; k < n; ++k)
                {
                    // The indices wrap around, so the corners where the list ends and starts again
                    // are tested too.
                    const double turn = Cross(OutputPoint(polygons, e[k]), OutputPoint(polygons, e[(k + 1) % n]),
                                              OutputPoint(polygons, e[(k + 2) % n]));
                    CHECK(turn * (area > 0 ? 1 : -1) >= -tolerance);
                }
            }
        }
    }

    // Random overlapping, self-crossing and nested contours against GLU and
    // against the winding number itself, for every rule, by covered area and by
    // sampling points away from the input edges.
    TEST(RandomContours_CoverWhatTheReferenceCovers)
    {
        // The standard fixes the numbers of mt19937 but not how the distributions use them, so the
        // same seed can give other cases with another standard library. Adding or moving a draw
        // changes all cases after it.
        std::mt19937 rng(2024);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const float zNormal[3] = {0, 0, 1};
        for (int round = 0; round < 240; ++round)
        {
            const int kind = round % 3; // grid, random floats, nested rings
            const Contours contours = RandomCase(rng, kind);
            const Bounds bounds = BoundsOf(contours);
            const double size = bounds.Size();
            // When all corners fall on one point, every probe would land on it at distance 0, and
            // the loop that collects probes would not end.
            if (size <= 0)
                continue;
            const double signedArea = SignedArea(contours);

            std::vector<Point> probes;
            while (probes.size() < 48)
            {
                // Draws from a square that reaches 5% of the size beyond the lower bounds and at
                // least as far past the upper ones, so some probes lie outside the shape.
                const Point p = {bounds.minX - 0.05 * size + unit(rng) * 1.1 * size,
                                 bounds.minY - 0.05 * size + unit(rng) * 1.1 * size};
                // Nearer to an edge, rounding could put a point on either side, and a correct mesh
                // would seem to disagree.
                if (DistanceToContours(contours, p) > 1e-3 * size)
                    probes.push_back(p);
            }

            for (int rule : kRules)
            {
                for (bool givenNormal : {false, true})
                {
                    // A computed normal turns the input so that its total area is not negative.
                    const bool flipped = !givenNormal && signedArea < 0;
                    // With a total area near zero, rounding decides which way the computed normal
                    // points. Positive and negative then cannot be predicted, but the other three
                    // rules treat n and -n alike and are still tested.
                    const bool orientationKnown = givenNormal || std::fabs(signedArea) > 1e-6 * size * size;
                    if (!orientationKnown && (rule == TESS_WINDING_POSITIVE || rule == TESS_WINDING_NEGATIVE))
                        continue;

                    const Output out = Tessellate(contours, rule, TESS_POLYGONS, 3, givenNormal ? zNormal : nullptr);
                    CHECK_EQUAL(1, out.result);
                    const std::vector<Triangle> mine = Triangles(out);
                    std::vector<Triangle> reference;
                    CHECK(GluTessellate(contours, rule, givenNormal, reference));
                    CHECK_CLOSE(CoveredArea(reference), CoveredArea(mine), 1e-4 * size * size);

                    int disagreements = 0;
                    for (const Point& p : probes)
                    {
                        const int covered = CoverCount(mine, p);
                        const int winding = WindingNumber(contours, p);
                        // A single clockwise triangle has winding -1. With a computed normal it
                        // counts as +1, so the positive rule takes it and the negative rule does
                        // not.
                        const bool expected = IsInside(rule, flipped ? -winding : winding);
                        // A covered point must lie in exactly one triangle of the output, so
                        // overlapping triangles fail even where the point belongs inside. GLU only
                        // has to agree on whether it is covered.
                        if (covered > 1 || (covered == 1) != expected || (CoverCount(reference, p) > 0) != expected)
                            ++disagreements;
                    }
                    CHECK_EQUAL(0, disagreements);
                }
            }
        }
    }

    // Near 1e5 floats are 1/128 apart, so crossings get snapped onto sweep
    // events; here one lands on a vertex with two left-going edges and no
    // right-going edge, which once broke the order of edges around it.
    TEST(CoarseFloatSpacing_CrossingSnappedOntoAVertex_KeepsTheSweepIntact)
    {
        // The digits matter. At this size 100003.07F is stored as 100003.0703125, and it is such
        // rounding that puts the crossing onto the vertex, so moving or scaling the shape would
        // lose the case.
        const Contours contours = {
            {100003.07F, -29994.2793F, 100005.117F, -29992.8496F, 100004.977F, -29991.9902F, 100005.062F, -29995.3691F,
             100002.289F, -29998.9199F, 100007.383F, -29990.0703F, 100000.391F, -29998.4199F, 100007.648F, -29995.5391F,
             100002.148F, -29998.5703F, 100000.039F, -29997.5898F, 100006.977F, -29999.8594F,
             100007.727F, -29994.5098F},
            {100007.727F, -29996.0F, 100000.07F, -29999.1406F, 100007.469F, -29996.6406F, 100001.422F, -29996.7793F,
             100006.898F, -29999.2207F, 100001.062F, -29997.75F, 100009.969F, -29991.8809F, 100005.273F, -29990.25F,
             100009.773F, -29998.3301F, 100004.25F, -29996.6094F, 100004.023F, -29994.7305F, 100002.023F, -29990.0195F,
             100007.383F, -29991.3301F, 100008.078F, -29997.7695F}};
        const float zNormal[3] = {0, 0, 1};
        for (int rule : kRules)
        {
            for (bool givenNormal : {false, true})
            {
                const Output out = Tessellate(contours, rule, TESS_POLYGONS, 3, givenNormal ? zNormal : nullptr);
                CHECK_EQUAL(1, out.result);
                std::vector<Triangle> reference;
                GluTessellate(contours, rule, givenNormal, reference);
                // Snapping moves edges by about a float spacing, over some 200 units of edges.
                CHECK_CLOSE(CoveredArea(reference), CoveredArea(Triangles(out)), 0.25);
            }
        }
    }

    TEST(Hooks_CarryAllMemory_AndEveryFailedAllocationFailsCleanly)
    {
        const Contours contours = {Star(), Rect(-3, -3, 3, 3), Reversed(Rect(-1, -1, 1, 1))};
        // Taken with the default allocator, as a value for the runs with hooks to match.
        const double expectedArea = CoveredArea(Triangles(Tessellate(contours, TESS_WINDING_NONZERO)));

        TestHeap heap;
        const TESSalloc hooks = TestHooks(heap);
        long callsOfAFullRun = 0;
        {
            TessPtr tess(tessNewTess(&hooks));
            AddContours(tess.get(), contours);
            const Output out = TessellateWith(tess.get(), TESS_WINDING_NONZERO, TESS_CONNECTED_POLYGONS, 6, 2, nullptr);
            CHECK_EQUAL(1, out.result);
            CHECK_CLOSE(expectedArea, CoveredArea(Triangles(out)), 1e-4);
            // The count includes the calls made by tessNewTess and tessAddContour, so the loop
            // below reaches those too.
            callsOfAFullRun = heap.calls;
        }
        // The block above has ended, so the tessellator is destroyed and whatever is still live
        // has leaked.
        CHECK_EQUAL(0L, heap.live);
        // Guards the loop below: if the hooks were hardly used, it would pass without testing
        // much.
        CHECK(callsOfAFullRun > 20);

        // Repeats the same run once for each of its allocations, with that one failing. The input
        // is the same each time, so the call with a given ordinal should fall at the same point of
        // the work.
        for (long failAt = 0; failAt < callsOfAFullRun; ++failAt)
        {
            // Only the call counter restarts. live is left alone, so a leak from an earlier round
            // stays visible.
            heap.calls = 0;
            heap.failAt = failAt;
            {
                TessPtr tess(tessNewTess(&hooks));
                // The first few failures hit tessNewTess itself, which must give back whatever it
                // had already taken.
                if (tess == nullptr)
                {
                    CHECK_EQUAL(0L, heap.live);
                    continue;
                }
                // The failing call may also fall in here, where nothing is returned to the test;
                // the tessellation that follows has to report it.
                AddContours(tess.get(), contours);
                const Output failed =
                    TessellateWith(tess.get(), TESS_WINDING_NONZERO, TESS_CONNECTED_POLYGONS, 6, 2, nullptr);
                CHECK_EQUAL(0, failed.result);
                // The counts must be 0 as well, so that a caller who reads them after a failure
                // does not walk arrays from an unfinished run.
                CHECK_EQUAL(0, failed.elementCount);
                CHECK_EQUAL(0, failed.vertexCount);

                // Once memory is back the same tessellator works again.
                heap.failAt = -1;
                AddContours(tess.get(), contours);
                const Output retried =
                    TessellateWith(tess.get(), TESS_WINDING_NONZERO, TESS_CONNECTED_POLYGONS, 6, 2, nullptr);
                CHECK_EQUAL(1, retried.result);
                CHECK_CLOSE(expectedArea, CoveredArea(Triangles(retried)), 1e-4);
            }
            CHECK_EQUAL(0L, heap.live);
        }
    }
}
