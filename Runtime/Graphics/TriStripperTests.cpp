/*
 * Runs strips through both Destripify forms and the triangle count, and lists through Stripify and
 * back. A table of strips with their expected lists drives the main test, which compares all index
 * widths with the same expectation. Filler values in arrays and vectors reveal writes past the end
 * and results that were not cleared.
 */
#include <UnitTest++/UnitTest++.h>

#include <vector>
#include "Runtime/Graphics/TriStripper.h"

namespace
{
    // Brings 16-bit and 32-bit results to one type, so both can be compared with the same table
    // entry.
    template<typename T>
    std::vector<unsigned int> Wide(const GeometryVector<T>& v)
    {
        return std::vector<unsigned int>(v.begin(), v.end());
    }

    struct StripCase
    {
        std::vector<unsigned int> strip;
        std::vector<unsigned int> triangles;
    };

    // In {0, 1, 0, 2} the candidate (0, 1, 0) is dropped, and (1, 0, 2) at position 1 is swapped
    // into 0 1 2. Strips of fewer than three indices hold no candidate.
    const StripCase kCases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{0, 1, 0}, {}},  // (a, b, a) is degenerate too
        {{0, 1, 0, 2}, {0, 1, 2}},
        {{}, {}},
        {{5}, {}},
        {{5, 6}, {}},
        {{0, 1, 2, 3, 4}, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
    };
}

SUITE(TriStripperTests)
{
    TEST(Destripify_AllForms_DropDegenerates_AndRestoreOddWinding)
    {
        for (const StripCase& c : kCases)
        {
            int count = int(c.strip.size());
            // The table's indices all fit into 16 bits, so narrowing changes no value and the
            // expected lists hold for both widths.
            std::vector<unsigned short> narrow(c.strip.begin(), c.strip.end());
            CHECK_EQUAL(int(c.triangles.size() / 3), CountTrianglesInStrip(c.strip.data(), count));
            CHECK_EQUAL(int(c.triangles.size() / 3), CountTrianglesInStrip(narrow.data(), count));

            GeometryVector<unsigned short> v16;
            GeometryVector<unsigned int> v16to32, v32;
            Destripify(narrow.data(), count, v16);
            Destripify(narrow.data(), count, v16to32);
            Destripify(c.strip.data(), count, v32);
            CHECK(Wide(v16) == c.triangles);
            CHECK(Wide(v16to32) == c.triangles);
            CHECK(Wide(v32) == c.triangles);

            // The three spare entries hold 77, which no case uses as an index. The capacity passed
            // includes them, so only the end of the strip can stop the writing, and the last entry
            // shows whether it did.
            std::vector<unsigned int> array(c.triangles.size() + 3, 77);
            int written = Destripify<unsigned int, unsigned int>(c.strip.data(), count, array.data(), int(array.size()));
            CHECK_EQUAL(int(c.triangles.size()), written);
            CHECK(std::vector<unsigned int>(array.begin(), array.begin() + written) == c.triangles);
            CHECK_EQUAL(77u, array.back());
        }
    }

    TEST(Destripify_Vector_AppendsBehindOldEntries)
    {
        GeometryVector<unsigned int> tris = {9, 9, 9, 8, 8, 8};
        const unsigned int strip[] = {0, 1, 2, 3};
        Destripify(strip, 4, tris);
        CHECK((Wide(tris) == std::vector<unsigned int>{9, 9, 9, 8, 8, 8, 0, 1, 2, 2, 1, 3}));
    }

    TEST(Destripify_Array_WritesAtMostCapacity_InWholeTriangles)
    {
        const unsigned short strip[] = {0, 1, 2, 3, 4};
        struct Case { int capacity; int written; };
        // The strip makes three triangles, or nine entries. Capacities 2 and 5 end inside a
        // triangle and must round down to 0 and 3.
        const Case cases[] = {{0, 0}, {2, 0}, {3, 3}, {5, 3}, {6, 6}, {9, 9}};
        for (const Case& c : cases)
        {
            // One entry more than the longest result, so even the case with capacity 9 has an
            // untouched entry to check.
            unsigned short tris[10];
            for (unsigned short& t : tris)
                t = 77;
            CHECK_EQUAL(c.written, (Destripify<unsigned short, unsigned short>(strip, 5, tris, c.capacity)));
            for (int i = c.written; i < 10; ++i)
                CHECK_EQUAL(77, tris[i]);
        }
    }

    TEST(Stripify_RoundTrips_AndRefusesWhatItCannotStrip)
    {
        // The old entry must be gone after a success too, which the size check of 3 shows.
        GeometryVector<unsigned int> strip = {42};
        const unsigned int one[] = {0, 1, 2};
        CHECK(Stripify(one, 3, strip));
        CHECK_EQUAL(3u, strip.size());
        GeometryVector<unsigned int> back;
        Destripify(strip.data(), int(strip.size()), back);
        // The same triangle with the same winding, possibly rotated.
        REQUIRE CHECK_EQUAL(3u, back.size());
        std::vector<unsigned int> rotated = Wide(back);
        // Rotation keeps the winding: 1 2 0 becomes 2 0 1 and then 0 1 2. A flipped triangle would
        // stop at 0 2 1 and fail the comparison. The loop ends only if index 0 is among the three.
        while (rotated[0] != 0)
            rotated = {rotated[1], rotated[2], rotated[0]};
        CHECK((rotated == std::vector<unsigned int>{0, 1, 2}));

        // A quad of two triangles plus a rest index that is ignored.
        const unsigned int quad[] = {0, 1, 2, 2, 1, 3, 7};
        CHECK(Stripify(quad, 7, strip));
        // Counts triangles instead of comparing indices, as more than one strip describes the same
        // quad.
        CHECK_EQUAL(2, CountTrianglesInStrip(strip.data(), int(strip.size())));

        const unsigned int fan[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};  // edge 0-1 in three triangles
        // Filled again before each refused call, so that an empty strip proves the call cleared
        // it.
        strip = {42};
        CHECK(!Stripify(fan, 9, strip));
        CHECK(strip.empty());
        strip = {42};
        CHECK(!Stripify(one, 0, strip));
        CHECK(strip.empty());
    }
}
