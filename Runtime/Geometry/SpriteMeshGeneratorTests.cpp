/*
 * Tests the mesh generator as callers use it: MakeShape turns an image into paths, and the
 * accessors then report their count, signs, bounds, detail level and optimized copies. Images are
 * painted with overlapping fills, so the order of the fills decides which pixels end up solid. A
 * few cases skip tracing and add handmade paths, which makes the expected numbers easy to work
 * out. The marker test swaps in recording profiler hooks that write to a shared string.
 */
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshGeneratorTestImages.h"
#include "Runtime/Profiler/Profiler.h"

#include <UnitTest++/UnitTest++.h>
#include <cmath>
#include <string>

namespace
{
    // A 20 x 20 ring with a 16 x 16 hole holding a 4 x 4 island.
    TestSpriteImage MakeRingWithIsland()
    {
        TestSpriteImage image(20, 20);
        // Order matters: the second fill clears the middle and the third puts the island back into
        // it.
        image.Fill(0, 0, 20, 20).Fill(2, 2, 16, 16, 0).Fill(8, 8, 4, 4);
        return image;
    }

    int CountSigns(const SpriteMeshGenerator& generator, int sign)
    {
        int count = 0;
        for (int i = 0; i < generator.GetPathCount(); ++i)
            count += generator.GetPath(i).sign == sign ? 1 : 0;
        return count;
    }

    // Global because the hooks are plain functions with no state of their own to write to.
    std::string gMarkersWithGroups;
    void RecordBeginWithGroup(ProfilerInformation* information, const Object*) { gMarkersWithGroups += std::string(information->name) + "(" + std::to_string(information->group) + ") "; }
    void RecordEndWithGroup() { gMarkersWithGroups += "end "; }
    const ProfilerHooks kGroupRecordingHooks = {RecordBeginWithGroup, RecordEndWithGroup, nullptr, nullptr, nullptr, nullptr, nullptr};

    struct RecordingProfiler
    {
        // The member below is initialised before this body runs, so the log is emptied once the
        // recording hooks are in place.
        RecordingProfiler() { gMarkersWithGroups.clear(); }
        ScopedHook<const ProfilerHooks*> recording{gProfilerHooks, &kGroupRecordingHooks};
    };
}

SUITE(SpriteMeshGeneratorTests)
{
    TEST(MakeShape_OfATransparentImage_GivesNoPathsAndNoBounds)
    {
        TestSpriteImage image(16, 16);
        SpriteMeshGenerator generator;
        generator.MakeShape(image.Pixels(), 16, 16, 0.5F, 0, true, 1, 1.0F, 1);
        CHECK_EQUAL(0, generator.GetPathCount());
        // Arbitrary values that must survive, since a failed FindBounds has to leave its argument
        // alone.
        Rectf bounds(1, 2, 3, 4);
        CHECK(!generator.FindBounds(bounds));
        CHECK(bounds == Rectf(1, 2, 3, 4));
    }

    TEST(MakeShape_WithHoleDetection_KeepsHolesAndIslands)
    {
        const TestSpriteImage image = MakeRingWithIsland();
        const struct
        {
            bool holeDetection;
            float tolerance;
            int outer;
            int holes;
        } cases[] = {
            {false, 0.5F, 2, 0},
            {true, 0.5F, 2, 1},
            // Automatic detail drops holes below a quarter of the image (100 pixels): this one encloses 196.
            {true, -1.0F, 2, 1},
        };
        // The island counts as a second outer path in every case, even when holes are not
        // detected.
        for (const auto& c : cases)
        {
            SpriteMeshGenerator generator;
            generator.MakeShape(image.Pixels(), 20, 20, c.tolerance, 0, c.holeDetection, 0, 1.0F, 1);
            CHECK_EQUAL(c.outer, CountSigns(generator, SpriteMeshGenerator::kOuter));
            CHECK_EQUAL(c.holes, CountSigns(generator, SpriteMeshGenerator::kHole));
        }
    }

    TEST(MakeShape_WithAutomaticDetail_DropsHolesBelowAQuarterOfTheImage)
    {
        TestSpriteImage image(20, 20);
        // The holes cover 36 and 81 pixels, both under the limit of 20 * 20 / 4 = 100.
        image.Fill(0, 0, 20, 20).Fill(3, 3, 6, 6, 0).Fill(10, 10, 9, 9, 0);
        const struct
        {
            float tolerance;
            int holes;
        } cases[] = {{0.0F, 2}, {1.0F, 2}, {-1.0F, 0}, {-0.5F, 0}};
        for (const auto& c : cases)
        {
            SpriteMeshGenerator generator;
            generator.MakeShape(image.Pixels(), 20, 20, c.tolerance, 0, true, 0, 1.0F, 1);
            CHECK_EQUAL(c.holes, CountSigns(generator, SpriteMeshGenerator::kHole));
        }
    }

    TEST(MakeShape_RoundsEveryVertexToWholePixels)
    {
        TestSpriteImage image(32, 24);
        image.Disc(12.0F, 12.0F, 9.0F).Disc(25.0F, 8.0F, 5.0F);
        SpriteMeshGenerator generator;
        generator.MakeShape(image.Pixels(), 32, 24, -1.0F, 0, true, 1, 1.0F, 1);
        // Without this the loop below could pass on an empty result.
        CHECK(generator.GetPathCount() > 0);
        for (int p = 0; p < generator.GetPathCount(); ++p)
        {
            for (const SpriteMeshGenerator::vertex& v : generator.GetPath(p).vertices)
                CHECK(v.pos.x == std::floor(v.pos.x) && v.pos.y == std::floor(v.pos.y));
        }
    }

    TEST(MakeShape_CalledTwice_AddsToThePaths)
    {
        TestSpriteImage image(10, 10);
        image.Fill(0, 0, 10, 10);
        SpriteMeshGenerator generator;
        generator.MakeShape(image.Pixels(), 10, 10, 0.0F, 0, true, 1, 1.0F, 1);
        generator.MakeShape(image.Pixels(), 10, 10, 0.0F, 0, true, 1, 1.0F, 1);
        // The second call does not clear the first result, so a caller who wants one shape needs a
        // fresh generator.
        CHECK_EQUAL(2, generator.GetPathCount());
    }

    TEST(MakeShape_OpensItsMarkersInOrder)
    {
        // Declared before MakeShape runs so that its markers reach the recording hooks.
        RecordingProfiler profiler;
        TestSpriteImage image(10, 10);
        image.Fill(0, 0, 10, 10);
        SpriteMeshGenerator generator;
        generator.MakeShape(image.Pixels(), 10, 10, 0.0F, 0, true, 1, 1.0F, 1);
        // Each marker is closed before the next opens: the two stages follow each other and are
        // not nested. The number in brackets is the marker's group.
        CHECK_EQUAL(std::string("SpriteMeshGenerator.TraceShape(0) end SpriteMeshGenerator.Simplify(0) end "), gMarkersWithGroups);
    }

    TEST(FindBounds_SpansThePathsAsBuilt)
    {
        TestSpriteImage image(30, 20);
        image.Fill(2, 3, 5, 4).Fill(20, 10, 6, 8);
        SpriteMeshGenerator generator;
        generator.MakeShape(image.Pixels(), 30, 20, 0.0F, 0, true, 0, 1.0F, 1);
        CHECK_EQUAL(2, generator.GetPathCount());
        Rectf bounds;
        CHECK(generator.FindBounds(bounds));
        // Pushed one unit outward before the bounds were taken.
        CHECK_CLOSE(1.2929F, bounds.x, 1e-4F);
        CHECK_CLOSE(2.2929F, bounds.y, 1e-4F);
        // The right edge is 20 + 6 + 0.7071 and the lower limit on y is 3 - 0.7071. MakeShape
        // rounds the vertices to whole pixels, yet these bounds keep their fractions.
        CHECK_CLOSE(26.7071F - 1.2929F, bounds.width, 1e-4F);
        CHECK_CLOSE(18.7071F - 2.2929F, bounds.height, 1e-4F);
    }

    TEST(EvaluateLOD_WeighsOuterVerticesAndHoles)
    {
        SpriteMeshGenerator generator;
        // With no paths there is nothing to weigh, and the result is 0.
        CHECK_EQUAL(0.0F, generator.evaluateLOD(100.0F, 0.001F));
        SpriteMeshGenerator::path outer;
        outer.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1), Vector2f(0, 0.5F), Vector2f(0.5F, 0.5F)});
        SpriteMeshGenerator::path hole;
        hole.sign = SpriteMeshGenerator::kHole;
        generator.AddPath(outer);
        generator.AddPath(hole);
        // Weight 4 + 2.
        CHECK_CLOSE(0.5F, generator.evaluateLOD(3.0F, 1.0F), 1e-6F);
        CHECK_EQUAL(0.0F, generator.evaluateLOD(100.0F, 1.0F));
        CHECK_EQUAL(1.0F, generator.evaluateLOD(-100.0F, 1.0F));
    }

    TEST(ProcessVertices_RemovesCollinearVerticesAlsoAcrossTheEnds)
    {
        const struct
        {
            std::initializer_list<Vector2f> points;
            size_t remaining;
        } cases[] = {
            {{Vector2f(0, 0), Vector2f(2, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(4, 6), Vector2f(0, 6)}, 4},
            {{Vector2f(2, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4), Vector2f(0, 0)}, 4},
            {{Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4), Vector2f(0, 2)}, 4},
            {{Vector2f(0, 0), Vector2f(2, 0.00005F), Vector2f(4, 0), Vector2f(2, 3)}, 3},
            {{Vector2f(0, 0), Vector2f(2, 0.01F), Vector2f(4, 0), Vector2f(2, 3)}, 4},
            {{Vector2f(0, 0), Vector2f(4, 0), Vector2f(2, 0), Vector2f(2, 3)}, 4},  // beyond the segment's end
            {{Vector2f(0, 0), Vector2f(1, 0)}, 2},
        };
        for (const auto& c : cases)
        {
            // The list is edited in place. The second and third cases put the redundant vertex
            // first and last, where its neighbours lie across the ends. An offset of 0.00005 still
            // counts as collinear while 0.01 does not, and a list of two is left as it is.
            SpriteMeshGenerator::vertex_list vertices = MakeVertexList(c.points);
            ProcessVertices(vertices, IsCollinearVertex);
            CHECK_EQUAL(c.remaining, vertices.size());
        }
    }

    TEST(GetOptimizedPath_CopiesThePathWithoutCollinearVertices)
    {
        SpriteMeshGenerator generator;
        SpriteMeshGenerator::path outline;
        outline.vertices = MakeVertexList({Vector2f(0, 0), Vector2f(5, 0), Vector2f(10, 0), Vector2f(10, 10), Vector2f(0, 10)});
        outline.SetSizeUnOptimized(10, 10);
        generator.AddPath(outline);
        const SpriteMeshGenerator::path optimized = generator.GetOptimizedPath(0);
        CHECK_EQUAL(4u, optimized.vertices.size());
        // The stored path keeps its collinear vertex, so the reduction took place on a copy.
        CHECK_EQUAL(5u, generator.GetPath(0).vertices.size());
        // The bounds come along with the copy.
        CHECK_EQUAL(10.0F, optimized.maxX);
        // An index past the end or below zero yields an empty path.
        CHECK(generator.GetOptimizedPath(1).vertices.empty());
        CHECK(generator.GetOptimizedPath(-1).vertices.empty());
    }
}
