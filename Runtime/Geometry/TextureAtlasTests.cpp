/*
 * Exercises the tree of rectangles behind Node::Insert first, and then PackAtlases, which spreads
 * a list of sizes over several atlases. The node tests build a fresh root, insert into it and read
 * the resulting children or the returned pointer. The PackAtlases tests go through Pack, which
 * moves standard vectors into engine arrays and back, so expectations can be plain literals. Cases
 * share no state: a root or result lives for one test or one loop pass.
 */
#include "Runtime/Geometry/TextureAtlas.h"

#include <UnitTest++/UnitTest++.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using TextureAtlas::Node;

SUITE(TextureAtlasTests)
{
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
    // at x = 12 and one starting there pass. The sizes are passed in because the caller compares
    // what was requested, not the width and height stored in the node.
    bool Overlap(const Node& a, float aw, float ah, const Node& b, float bw, float bh)
    {
        return a.x < b.x + bw && b.x < a.x + aw && a.y < b.y + bh && b.y < a.y + ah;
    }

    void CheckNode(const Node* node, float x, float y, float width, float height)
    {
        // REQUIRE ends the test on a null node, before the reads below would dereference it.
        REQUIRE CHECK(node != nullptr);
        CHECK_EQUAL(x, node->x);
        CHECK_EQUAL(y, node->y);
        CHECK_EQUAL(width, node->width);
        CHECK_EQUAL(height, node->height);
    }

    TEST(RootSizedRectangle_TakesTheRootOnce)
    {
        Node root(0, 0, 64, 32);
        CHECK(root.Insert(64, 32, 0, false) == &root);
        CHECK(root.firstChild == nullptr);
        // Occupancy is what refuses these, not size: even 1 by 1 fails once the root itself has
        // been handed out.
        CHECK(root.Insert(64, 32, 0, false) == nullptr);
        CHECK(root.Insert(1, 1, 0, false) == nullptr);
    }

    TEST(FitTest_AllowsHalfAUnitOfSlack)
    {
        struct Case
        {
            float width, height, padding;
            bool fits;
        };
        // Padding counts once per axis and is added before the slack is judged: 62.4 + 2 = 64.4 is
        // within half a unit of 64, while 62.6 + 2 = 64.6 is not.
        const Case cases[] = {
            {64.4f, 32, 0, true},
            {64.6f, 32, 0, false},
            {64, 32.6f, 0, false},
            {62.4f, 30, 2, true},
            {62.6f, 30, 2, false},
        };
        for (const Case& c : cases)
        {
            Node root(0, 0, 64, 32);
            CHECK_EQUAL(c.fits, root.Insert(c.width, c.height, c.padding, false) != nullptr);
        }
    }

    TEST(AlignedCuts_StartTheSecondChildOnAMultipleOfFour)
    {
        struct Case
        {
            float padding;
            float rowHeight, restStart;  // horizontal cut of the root
            float leafWidth, nextStart;  // vertical cut of the row
        };
        // 10 + 2 = 12 is aligned already; 10 + 1 = 11 rounds up to 12 and
        // leaves a one-unit gap after the first child.
        const Case cases[] = {{2, 12, 12, 12, 12}, {1, 11, 12, 11, 12}};
        // A 10 by 10 request leaves the same remainder on both axes of the square root, and the
        // expected tree settles that tie: the horizontal cut comes first, then the vertical cut
        // inside the row. With padding 1 the row is 11 high, but the rest starts at 12 and keeps
        // 64 - 12 = 52.
        for (const Case& c : cases)
        {
            Node root(0, 0, 64, 64);
            Node* placed = root.Insert(10, 10, c.padding, true);
            CheckNode(root.firstChild, 0, 0, 64, c.rowHeight);
            CheckNode(root.secondChild, 0, c.restStart, 64, 64 - c.restStart);
            REQUIRE CHECK(root.firstChild != nullptr);
            const Node& row = *root.firstChild;
            CheckNode(row.firstChild, 0, 0, c.leafWidth, c.rowHeight);
            CheckNode(row.secondChild, c.nextStart, 0, 64 - c.nextStart, c.rowHeight);
            CHECK(placed == row.firstChild);
            CHECK(placed != nullptr && placed->occupied);
        }
    }

    TEST(BadArguments_FitNowhere)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float cases[][3] = {{nan, 4, 0}, {4, nan, 0}, {4, 4, nan}, {4, 4, -1}};
        for (const auto& c : cases)
        {
            Node root(0, 0, 64, 64);
            CHECK(root.Insert(c[0], c[1], c[2], false) == nullptr);
            // A refused insert must also leave the root unsplit, so that later inserts still see
            // the whole area.
            CHECK(root.firstChild == nullptr);
        }
    }

    TEST(FarFromTheOrigin_ACutThatChangesNothingEndsInPlacement)
    {
        // At 2^25 floats are 4 apart: the cut's edge x + 3 lands on x + 4.
        Node root(33554432.0f, 0, 64, 4);
        // The child cut for width 3 comes out 4 wide, still a full unit too large for the
        // half-unit slack. Cutting it again would give the same rectangle, so the insert has to
        // settle for it instead of repeating the cut.
        CHECK(root.Insert(3, 4, 0, false) != nullptr);
    }

    TEST(RandomInserts_StayInsideAndNeverOverlap)
    {
        // The fixed seed makes a failing sequence repeatable.
        std::mt19937 random(3);
        for (bool align : {false, true})
        {
            Node root(0, 0, 256, 256);
            // Holds pointers into the tree until the checks below, so nodes must stay at their
            // address while later inserts split others.
            std::vector<std::pair<Node*, Vector2f>> placed;
            for (int i = 0; i < 300; ++i)
            {
                Vector2f size(float(1 + random() % 40), float(1 + random() % 40));
                if (Node* node = root.Insert(size.x, size.y, 1, align))
                    placed.push_back({node, size});
            }
            // Keeps the checks below from passing merely because almost nothing was placed.
            CHECK(placed.size() > 20);
            for (size_t i = 0; i < placed.size(); ++i)
            {
                const Node& a = *placed[i].first;
                CHECK(a.x >= 0 && a.y >= 0 && a.x + placed[i].second.x <= 256 && a.y + placed[i].second.y <= 256);
                if (align)
                    CHECK(std::fmod(a.x, 4.0f) == 0 && std::fmod(a.y, 4.0f) == 0);
                // Starting at i + 1 compares each pair once, which is enough because Overlap is
                // symmetric.
                for (size_t j = i + 1; j < placed.size(); ++j)
                    CHECK(!Overlap(a, placed[i].second.x, placed[i].second.y, *placed[j].first, placed[j].second.x, placed[j].second.y));
            }
        }
    }

    struct PackResult
    {
        bool packed;
        std::vector<Vector2f> sizes;
        std::vector<Vector2f> offsets;
        std::vector<int> indices;
        int atlasCount;
    };

    // Sizes are taken by value because PackAtlases may rescale them in place; the rescaled ones
    // come back in the result.
    PackResult Pack(std::vector<Vector2f> sizes, int width, int height, float padding, const bool* cancel = nullptr)
    {
        dynamic_array<Vector2f> inOut(kMemDynamicArray);
        inOut.assign(sizes.data(), sizes.data() + sizes.size());
        dynamic_array<Vector2f> offsets(kMemDynamicArray);
        dynamic_array<int> indices(kMemDynamicArray);
        PackResult result;
        // Starts at a value no test expects, so a call that returns without writing the count is
        // noticed.
        result.atlasCount = -1;
        result.packed = PackAtlases(inOut, width, height, padding, offsets, indices, result.atlasCount, cancel);
        result.sizes.assign(inOut.begin(), inOut.end());
        result.offsets.assign(offsets.begin(), offsets.end());
        result.indices.assign(indices.begin(), indices.end());
        return result;
    }

    TEST(PackAtlases_OpensAtlasesInFirstFitOrder)
    {
        // Two squares of 60 need 120 along one axis, more than 100, so each opens its own atlas.
        PackResult three = Pack({{60, 60}, {60, 60}, {60, 60}}, 100, 100, 0);
        CHECK(three.packed);
        CHECK_EQUAL(3, three.atlasCount);
        CHECK(three.indices == std::vector<int>({0, 1, 2}));

        // A later small size goes back to the first atlas with room.
        PackResult r = Pack({{60, 60}, {60, 60}, {30, 30}, {60, 60}}, 100, 100, 0);
        CHECK(r.packed);
        CHECK_EQUAL(3, r.atlasCount);
        CHECK(r.indices == std::vector<int>({0, 1, 0, 2}));
        // The first square leaves 40 units free to its right and below it. Both would hold the 30
        // by 30 one, and the space on the right is expected to win.
        CHECK_EQUAL(60.0f, r.offsets[2].x);
        CHECK_EQUAL(0.0f, r.offsets[2].y);
    }

    TEST(PackAtlases_ScalesAnOversizeRectangleIntoANewAtlas)
    {
        // Scaling keeps the proportions and uses the tighter axis: 400 by 100 shrinks by 100 / 400
        // to 100 by 25, and 50 by 200 by 100 / 200 to 25 by 100. The results fill the atlas edge
        // to edge, so the padding of 2 is not taken from them.
        PackResult r = Pack({{10, 10}, {400, 100}, {50, 200}}, 100, 100, 2);
        CHECK(r.packed);
        CHECK_EQUAL(3, r.atlasCount);
        CHECK(r.indices == std::vector<int>({0, 1, 2}));
        CHECK_EQUAL(100.0f, r.sizes[1].x);
        CHECK_EQUAL(25.0f, r.sizes[1].y);
        CHECK_EQUAL(25.0f, r.sizes[2].x);
        CHECK_EQUAL(100.0f, r.sizes[2].y);
        for (int i : {1, 2})
            CHECK(r.offsets[i].x == 0 && r.offsets[i].y == 0);
    }

    TEST(PackAtlases_RefusesBadArgumentsAndCancellation)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const bool cancelled = true;
        struct Case
        {
            const char* name;
            std::vector<Vector2f> sizes;
            int width, height;
            float padding;
            const bool* cancel;
        };
        const Case cases[] = {
            {"negative padding", {{1, 1}}, 100, 100, -1, nullptr},
            {"negative width", {{1, 1}}, -100, 100, 0, nullptr},
            {"negative height", {{1, 1}}, 100, -1, 0, nullptr},
            {"cancelled", {{1, 1}}, 100, 100, 0, &cancelled},
            // The scaled size fits nowhere either.
            {"zero atlas, zero size", {{0, 0}}, 0, 0, 1, nullptr},
            {"zero size, padding above the atlas", {{4, 4}, {0, 0}}, 100, 100, 200, nullptr},
            {"not a number", {{nan, 10}}, 100, 100, 0, nullptr},
        };
        for (const Case& c : cases)
        {
            PackResult r = Pack(c.sizes, c.width, c.height, c.padding, c.cancel);
            // A refusal has to reset the count to zero as well as return false. The comparison
            // inside runs only on a wrong result and puts the case's name into the failure
            // message.
            if (r.packed || r.atlasCount != 0)
                CHECK_EQUAL(c.name, "");
        }
    }

    TEST(PackAtlases_EmptyListSucceedsWithoutOutputs)
    {
        PackResult r = Pack({}, 100, 100, 0);
        // The return value alone separates this from a refusal, since the count is zero in both.
        CHECK(r.packed);
        CHECK_EQUAL(0, r.atlasCount);
        CHECK(r.offsets.empty() && r.indices.empty());
    }
}
