/*
 * Checks outline tracing end to end on small drawn images, and the mask steps beneath it
 * (distances, dilation, corner marking, single trace steps) on grids small enough to work out by
 * hand. TraceAll builds the masks once and then drains them through contour(), which clears each
 * outline from the work mask, so the order of the results is under test too. The masks hold pixel
 * corners, not pixels: a w x h image has (w + 1) x (h + 1) of them, and expected areas are
 * measured between corners.
 */
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/Geometry/SpriteMeshGeneratorTestImages.h"

#include <UnitTest++/UnitTest++.h>
#include <string>
#include <vector>

namespace
{
    // area is the magnitude contour() reports, while signedArea is measured again from the
    // returned vertices. Comparing the two also checks the winding, since contour() reverses
    // outlines where needed so that outer ones come out positive and holes negative.
    struct TracedContour
    {
        int sign;
        float area;
        float signedArea;
        size_t vertexCount;
    };

    std::vector<TracedContour> TraceAll(const TestSpriteImage& image, uint8_t alphaTolerance = 0, unsigned int extrude = 0)
    {
        SpriteMeshGenerator generator;
        generator.BuildMasks(image.Pixels(), image.Width(), image.Height(), alphaTolerance, extrude);
        std::vector<TracedContour> contours;
        SpriteMeshGenerator::vertex_list vertices;
        int sign = 0;
        float area = 0.0F;
        // Each call inverts the work mask inside the outline it found, so the next call searches a
        // changed mask. The limit of 16 ends the loop should the mask never run empty.
        while (generator.contour(vertices, sign, area) && contours.size() < 16)
            contours.push_back(TracedContour{sign, area, SignedOutlineArea(vertices), vertices.size()});
        return contours;
    }

    // Pixels of a w x h solid image within distance of a single seed pixel.
    std::string DilatedRows(int w, int h, int seedX, int seedY, int distance)
    {
        // The grid only supplies the dimensions, here in pixels rather than corners; the result is
        // read back from the bitset, which dilate changes in place.
        SpriteMeshGenerator::mask grid;
        grid.width = w;
        grid.height = h;
        dynamic_bitset pixels((size_t)w * h, kMemDefault);
        pixels.set((size_t)seedX + (size_t)seedY * w);
        grid.dilate(distance, pixels);
        std::string rows;
        for (int y = 0; y < h; ++y)
        {
            for (int x = 0; x < w; ++x)
                rows += pixels.test((size_t)x + (size_t)y * w) ? '#' : '.';
            rows += '/';
        }
        return rows;
    }
}

SUITE(SpriteMeshGeneratorTraceTests)
{
    TEST(Contour_WithNoPixelAboveTheAlphaTolerance_FindsNothing)
    {
        TestSpriteImage transparent(8, 8);
        CHECK(TraceAll(transparent).empty());

        // Alpha equal to the tolerance is transparent; one more is solid.
        TestSpriteImage faint(8, 8);
        faint.Fill(2, 2, 4, 4, 100);
        CHECK(TraceAll(faint, 100).empty());
        const std::vector<TracedContour> solid = TraceAll(faint, 99);
        CHECK_EQUAL(1u, solid.size());
        CHECK_EQUAL(16.0F, solid[0].area);
    }

    TEST(Contour_OfASinglePixel_IsDroppedUnlessExtruded)
    {
        TestSpriteImage image(5, 5);
        image.Fill(2, 2, 1, 1);
        // Its outline encloses one pixel, below the smallest kept area.
        CHECK(TraceAll(image, 0, 0).empty());

        // Extruded it becomes a plus; the diagonal trace cuts its four inner corners.
        const std::vector<TracedContour> plus = TraceAll(image, 0, 1);
        CHECK_EQUAL(1u, plus.size());
        CHECK_EQUAL(SpriteMeshGenerator::kOuter, plus[0].sign);
        // The plus has 12 set corners, but the diagonals pass outside the four around the seed
        // pixel, leaving 8. Each diagonal adds half a pixel to the 5 solid ones: 5 + 4 * 0.5 = 7.
        CHECK_EQUAL(8u, plus[0].vertexCount);
        CHECK_EQUAL(7.0F, plus[0].area);
        CHECK_EQUAL(7.0F, plus[0].signedArea);
    }

    TEST(Contour_OfASquareWithAHole_GivesTheOuterOutlineThenTheHole)
    {
        TestSpriteImage image(10, 10);
        image.Fill(0, 0, 10, 10).Fill(2, 2, 6, 6, 0);
        const std::vector<TracedContour> contours = TraceAll(image);
        CHECK_EQUAL(2u, contours.size());
        // A failed check is recorded and the test runs on, so this return keeps the indexing below
        // within the vector.
        if (contours.size() != 2)
            return;
        CHECK_EQUAL(SpriteMeshGenerator::kOuter, contours[0].sign);
        CHECK_EQUAL(100.0F, contours[0].area);
        CHECK_EQUAL(100.0F, contours[0].signedArea);
        CHECK_EQUAL(40u, contours[0].vertexCount);
        // Only the corners touching no solid pixel belong to the hole.
        CHECK_EQUAL(SpriteMeshGenerator::kHole, contours[1].sign);
        // The removed pixels span 2 to 7, so the free corners run from 3 to 7 on both axes and
        // enclose 4 * 4 = 16, not 36.
        CHECK_EQUAL(16.0F, contours[1].area);
        CHECK_EQUAL(-16.0F, contours[1].signedArea);
    }

    TEST(Contour_OfSmallHoles_KeepsOnlyHolesOfFourPixelsAcross)
    {
        // A hole s pixels across leaves s - 1 free corners a side, which enclose (s - 2) squared.
        // For 3 that is 1, under the 4.0 contour() demands, so the hole is skipped; for 4 it is
        // exactly 4 and kept. Size 1 leaves no free corner and size 2 a single one.
        const struct
        {
            int holeSize;
            size_t contours;
            float holeArea;
        } cases[] = {{1, 1, 0.0F}, {2, 1, 0.0F}, {3, 1, 0.0F}, {4, 2, 4.0F}, {5, 2, 9.0F}};
        for (const auto& c : cases)
        {
            TestSpriteImage image(12, 12);
            image.Fill(0, 0, 12, 12).Fill(3, 3, c.holeSize, c.holeSize, 0);
            const std::vector<TracedContour> contours = TraceAll(image);
            CHECK_EQUAL(c.contours, contours.size());
            if (contours.size() == 2)
            {
                CHECK_EQUAL(SpriteMeshGenerator::kHole, contours[1].sign);
                CHECK_EQUAL(c.holeArea, contours[1].area);
            }
        }
    }

    TEST(Contour_OfAnIslandInsideAHole_ComesAfterTheHoleAsOuter)
    {
        TestSpriteImage image(20, 20);
        // Later fills overwrite earlier ones: solid, then the hole, then the island within it.
        image.Fill(0, 0, 20, 20).Fill(4, 4, 12, 12, 0).Fill(8, 8, 3, 3);
        const std::vector<TracedContour> contours = TraceAll(image);
        CHECK_EQUAL(3u, contours.size());
        if (contours.size() != 3)
            return;
        CHECK_EQUAL(SpriteMeshGenerator::kOuter, contours[0].sign);
        CHECK_EQUAL(400.0F, contours[0].area);
        CHECK_EQUAL(SpriteMeshGenerator::kHole, contours[1].sign);
        // Free corners run from 5 to 15 on both axes, giving 10 * 10; the island does not reduce
        // the hole's area.
        CHECK_EQUAL(100.0F, contours[1].area);
        // Inverting the inside of the hole sets the island's corners again after the first
        // inversion cleared them. They are set in the source mask, which makes the contour outer.
        CHECK_EQUAL(SpriteMeshGenerator::kOuter, contours[2].sign);
        CHECK_EQUAL(9.0F, contours[2].area);
        CHECK_EQUAL(9.0F, contours[2].signedArea);
    }

    TEST(Contour_OfSeparateShapes_TracesEachInRowOrder)
    {
        TestSpriteImage image(16, 8);
        // The first shape lies further right but starts at row 1, before the second at row 3, so
        // it is found first.
        image.Fill(9, 1, 4, 4).Fill(1, 3, 3, 3);
        const std::vector<TracedContour> contours = TraceAll(image);
        CHECK_EQUAL(2u, contours.size());
        if (contours.size() == 2)
        {
            CHECK_EQUAL(16.0F, contours[0].area);
            CHECK_EQUAL(9.0F, contours[1].area);
        }
    }

    TEST(Dilate_GrowsByCityBlockDistance)
    {
        CHECK_EQUAL(std::string("...../..#../.###./..#../...../"), DilatedRows(5, 5, 2, 2, 1));
        // Pixel (1, 1) is 1 + 1 = 2 steps from the seed and is set; (0, 1) is 3 steps away and
        // stays clear.
        CHECK_EQUAL(std::string("..#../.###./#####/.###./..#../"), DilatedRows(5, 5, 2, 2, 2));
        CHECK_EQUAL(std::string("##.../#..../"), DilatedRows(5, 2, 0, 0, 1));
    }

    TEST(Dilate_OfAnEmptyImage_StaysEmpty)
    {
        // Every distance is the "far" value; even a huge extrude adds nothing.
        TestSpriteImage transparent(4, 4);
        SpriteMeshGenerator::mask corners(transparent.Pixels(), 4, 4, 0, 32);
        CHECK(corners.bits.none());
        CHECK_EQUAL(5, corners.width);
        CHECK_EQUAL(5, corners.height);

        SpriteMeshGenerator::mask empty;
        dynamic_bitset none(kMemDefault);
        CHECK(!empty.dilate(1, none));
    }

    TEST(Mdist_GivesCityBlockDistances)
    {
        SpriteMeshGenerator::mask grid;
        grid.width = 4;
        grid.height = 3;
        dynamic_bitset pixels(12, kMemDefault);
        pixels.set(1 + 1 * 4);
        unsigned int distances[12] = {};
        CHECK(grid.mdist(distances, pixels));
        // Listed row by row: the seed at (1, 1) is 0 and the far corner (3, 2) is 2 + 1 = 3.
        const unsigned int expected[12] = {2, 1, 2, 3, 1, 0, 1, 2, 2, 1, 2, 3};
        CHECK_ARRAY_EQUAL(expected, distances, 12);
        CHECK(!grid.mdist(nullptr, pixels));
    }

    TEST(Mask_SetsTheFourCornersOfEverySolidPixel)
    {
        TestSpriteImage image(3, 2);
        image.Fill(1, 0, 1, 1);
        SpriteMeshGenerator::mask corners(image.Pixels(), 3, 2, 0, 0);
        CHECK_EQUAL(4, corners.width);
        CHECK_EQUAL(3, corners.height);
        CHECK_EQUAL(4u, corners.bits.count());
        CHECK(corners.test(1, 0) && corners.test(2, 0) && corners.test(1, 1) && corners.test(2, 1));
        // Positions outside the grid read as unset. The tracer relies on this, as it tests all
        // eight neighbours of border corners without a range check.
        CHECK(!corners.test(-1, 0));
        CHECK(!corners.test(4, 0));
    }

    TEST(Trace_StepsToTheNextSetCornerOrReportsNone)
    {
        TestSpriteImage image(6, 6);
        image.Fill(1, 1, 2, 2);
        SpriteMeshGenerator generator;
        generator.BuildMasks(image.Pixels(), 6, 6, 0, 0);
        Vector2f next;
        // From the top-left corner, coming from its left, the search runs clockwise.
        CHECK(generator.trace(Vector2f(0, 1), Vector2f(1, 1), next));
        // The previous point differs by (-1, 0), which selects search start 1. The corners (0, 0),
        // (1, 0) and (2, 0) are unset, so the fourth try reaches (2, 1).
        CHECK(next == Vector2f(2, 1));
        // Equal points give no direction to search from: their table entry is -1, and trace() then
        // resets next to (-1, -1).
        CHECK(!generator.trace(Vector2f(1, 1), Vector2f(1, 1), next));
        CHECK(next == Vector2f(-1, -1));
        // A corner with no set neighbour.
        CHECK(!generator.trace(Vector2f(4, 5), Vector2f(5, 5), next));
        CHECK(next == Vector2f(-1, -1));
    }
}
