/*
 * Checks the Striper on small meshes by comparing the one strip it returns, either index by index
 * or by the faces that strip draws. Strip() takes a list through Init and Compute and hands back a
 * copy of the result. FacesOfList and FacesOfStrip bring a list and a strip to the same sorted
 * form, so they compare equal when both hold the same faces with the same winding, in whatever
 * order. The random grids use that comparison, while the known meshes pin exact indices and so
 * also fail when the striper merely picks another valid strip.
 */
#include "External/Tristripper/Striper.h"

#include <UnitTest++/UnitTest++.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

SUITE(StriperTests)
{
    typedef std::array<uint32_t, 3> Triangle;

    // The one joined strip, or an empty list when Init or Compute fails or
    // the result is not a single strip.
    std::vector<uint32_t> Strip(const std::vector<uint32_t>& indices, bool sixteenBit = false)
    {
        // Built for both widths. Each index is narrowed here, so the 16-bit runs need indices
        // below 65536.
        std::vector<uint16_t> indices16(indices.begin(), indices.end());
        STRIPERCREATE create;
        create.faceCount = (uint32_t)indices.size() / 3;
        create.indices32 = sixteenBit ? nullptr : indices.data();
        create.indices16 = sixteenBit ? indices16.data() : nullptr;
        Striper striper;
        STRIPERRESULT result;
        if (!striper.Init(create) || !striper.Compute(result) || result.stripCount != 1)
            return {};
        // Copied while striper is alive, since its destructor ends the life of the arrays that
        // result points to.
        return std::vector<uint32_t>(result.indices, result.indices + result.lengths[0]);
    }

    // Rotated so the smallest index comes first: equal for the same face
    // with the same winding.
    Triangle Canonical(uint32_t a, uint32_t b, uint32_t c)
    {
        Triangle t = {a, b, c};
        // Rotating keeps the cyclic order: (2, 1, 3) becomes (1, 3, 2), while the mirrored face
        // (1, 2, 3) stays as it is and compares different.
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        return t;
    }

    std::vector<Triangle> FacesOfList(const std::vector<uint32_t>& indices)
    {
        std::vector<Triangle> faces;
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            faces.push_back(Canonical(indices[i], indices[i + 1], indices[i + 2]));
        // Sorted but not made unique, so a face drawn twice still makes the comparison fail.
        std::sort(faces.begin(), faces.end());
        return faces;
    }

    // The faces a strip draws: every other triangle is wound the other way,
    // and triangles with a repeated index draw nothing.
    std::vector<Triangle> FacesOfStrip(const std::vector<uint32_t>& strip)
    {
        std::vector<Triangle> faces;
        for (size_t i = 0; i + 2 < strip.size(); ++i)
        {
            uint32_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
            if (a == b || b == c || a == c)
                continue;
            // i counts the degenerate triangles too, as they also take part in the alternation.
            // The strip 3 2 1 0 gives (3, 2, 1), stored as (1, 3, 2), then (2, 1, 0), swapped and
            // stored as (0, 1, 2).
            faces.push_back(i % 2 == 0 ? Canonical(a, b, c) : Canonical(b, a, c));
        }
        std::sort(faces.begin(), faces.end());
        return faces;
    }

    TEST(KnownMeshes_GiveTheirStrips)
    {
        struct Case
        {
            const char* name;
            std::vector<uint32_t> indices;
            std::vector<uint32_t> strip;
        };
        // Joined strips repeat the last index of one and the first of the next. In "separate
        // faces" the 5 stands three times so that 5 3 4 starts at position 6: an odd start would
        // reverse its winding.
        const Case cases[] = {
            {"two faces", {0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
            {"four faces", {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}, {5, 4, 3, 2, 1, 0}},
            {"one face", {0, 1, 2}, {2, 0, 1}},
            {"separate faces", {0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
            {"opposite winding", {0, 1, 2, 1, 2, 3}, {2, 0, 1, 1, 3, 3, 3, 1, 2}},
            {"fewest neighbours first", {0, 1, 2, 2, 1, 3, 4, 5, 6}, {6, 4, 5, 5, 3, 3, 3, 2, 1, 0}},
            {"fan", {0, 1, 2, 0, 2, 3, 0, 3, 4}, {1, 2, 0, 3, 4}},
            {"five-face strip", {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6}},
        };
        for (const Case& c : cases)
        {
            for (bool sixteenBit : {false, true})
            {
                std::vector<uint32_t> strip = Strip(c.indices, sixteenBit);
                if (strip != c.strip)
                    CHECK_EQUAL(c.name, "");
            }
        }
    }

    TEST(EdgeOfThreeFaces_IsRefused)
    {
        // All three faces use the edge between 0 and 1.
        STRIPERCREATE create = {};
        const uint32_t indices[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
        create.faceCount = 3;
        create.indices32 = indices;
        Striper striper;
        CHECK(!striper.Init(create));
        STRIPERRESULT result;
        CHECK(!striper.Compute(result));
    }

    TEST(MissingInput_IsRefused)
    {
        Striper striper;
        STRIPERRESULT result;
        CHECK(!striper.Compute(result));
        STRIPERCREATE create = {};
        // Two faces are announced while both index pointers are null.
        create.faceCount = 2;
        CHECK(!striper.Init(create));
    }

    TEST(Grids_DrawExactlyTheirFacesWithTheirWinding)
    {
        std::mt19937 random(7);
        for (int size : {1, 3, 8, 17})
        {
            // A grid of quads split into two triangles each; some faces are
            // wound the other way, which must not flip them in the strip.
            std::vector<uint32_t> indices;
            for (int y = 0; y < size; ++y)
            {
                for (int x = 0; x < size; ++x)
                {
                    uint32_t v = y * (size + 1) + x;
                    // A row has size + 1 vertices. For size 3 the first quad gives 0 1 4 and 1 5
                    // 4, which share the edge between 1 and 4.
                    uint32_t quad[6] = {v, v + 1, v + size + 1, v + 1, v + size + 2, v + size + 1};
                    for (int t = 0; t < 2; ++t)
                    {
                        uint32_t* f = quad + 3 * t;
                        if (random() % 5 == 0)
                            std::swap(f[1], f[2]);
                        indices.insert(indices.end(), f, f + 3);
                    }
                }
            }
            std::vector<uint32_t> strip = Strip(indices);
            CHECK(FacesOfStrip(strip) == FacesOfList(indices));
        }
    }

    TEST(Striper_CanBeReused)
    {
        Striper striper;
        STRIPERRESULT result;
        const uint32_t first[] = {0, 1, 2, 3, 4, 5};
        const uint32_t second[] = {0, 1, 2, 2, 1, 3};
        STRIPERCREATE create = {2, first, nullptr};
        CHECK(striper.Init(create) && striper.Compute(result));
        // Three indices for each face and three to join them. The second mesh needs only 4, so
        // output left over from the first would show in the length.
        CHECK_EQUAL(9u, result.lengths[0]);
        create.indices32 = second;
        CHECK(striper.Init(create) && striper.Compute(result));
        // REQUIRE ends the test on a wrong length, before the lines below read by position.
        REQUIRE CHECK_EQUAL(4u, result.lengths[0]);
        CHECK_EQUAL(3u, result.indices[0]);
        CHECK_EQUAL(0u, result.indices[3]);
    }
}
