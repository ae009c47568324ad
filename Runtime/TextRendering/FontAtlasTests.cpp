/*
 * Tests how a dynamic font fills its glyph atlas: the ordered list of free corners, the packing of
 * cells into squares, the pixels sent to the texture, the lookup of cached glyphs, and what
 * happens when the texture is full. Tests on the fixture mostly set padding, spacing or texture
 * size, then call ResetCachedTexture, then cache text, since the layout is built from the state at
 * the reset. Results are read back from the character entries, the used rectangles and the uploads
 * recorded by a test device. The placement tests replay the search over plain standard containers
 * and compare cell by cell, so a change to the search rule must be made in the replays too.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/testing/AtlasTestDevice.h"
#include "Runtime/TextRendering/testing/FreeTypeFontFixture.h"
#include "Runtime/TextRendering/testing/FreeTypeGlyphOracle.h"
#include "Runtime/TextRendering/TextFormatting.h"
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace TextRenderingPrivate;

namespace
{
    // Counted in a global because the hook holds a plain function pointer, which cannot carry a
    // fixture with it. The fixture's constructor zeroes it, so one test's rebuilds do not show up
    // in the next.
    int gAtlasRebuiltCalls = 0;
    void CountAtlasRebuilt(Font&)
    {
        ++gAtlasRebuiltCalls;
    }

    struct AtlasFixture : FreeTypeFontFixture
    {
        // Members are built before this body runs, so the test device and the rebuild hook are
        // already in place when the texture is created and handed to the font.
        AtlasFixture()
        {
            Embed(*dynamicFont, kRegularPath);
            atlas = NewTestObject<Texture2D>(true);
            dynamicFont->m_Texture = atlas;
            // Zeroed last, so nothing the set-up does can count as a rebuild.
            gAtlasRebuiltCalls = 0;
        }

        // Size 0 means the font's own size, and entries made that way are stored with size 0, so
        // Entry must be asked with the same 0. The empty last argument says that the text has no
        // markup: it is cached as it stands, in one size and style.
        bool Cache(const std::string& text, int size = 0, unsigned int style = 0)
        {
            const std::vector<std::uint16_t> units = Units(text);
            return dynamicFont->CacheFontForText(units.data(), int(units.size()), size, 1.0F, style, {});
        }
        // Scans the entries in placing order and answers the first match, without going through
        // the sorted table; that is what lets CheckSortedTableFinds hold the table against it. The
        // pointer leads into the font's own container, so don't keep it across another caching or
        // reset.
        const Font::CharacterInfo* Entry(unsigned int character, int size = 0, unsigned int style = 0) const
        {
            for (const Font::CharacterInfo& info : dynamicFont->m_CharacterRects)
            {
                if (info.index == character && info.size == size && info.style == style)
                    return &info;
            }
            return nullptr;
        }
        // The sorted table in strict order, and each key found there with
        // the rectangle its entry holds.
        void CheckSortedTableFinds(const std::set<std::vector<unsigned int>>& keys) const
        {
            // Strict less-than also rules out a key that is in the table twice. The loop starts at
            // 1, so a table of no entries or one passes without reading before its start.
            const Font::CharacterInfos& sorted = dynamicFont->GetUnicodeCharacterRects();
            for (size_t i = 1; i < sorted.size(); ++i)
                CHECK(sorted[i - 1] < sorted[i]);
            // A key is {character, size, style}, in that order.
            for (const std::vector<unsigned int>& key : keys)
            {
                const Font::CharacterInfo* entry = Entry(key[0], int(key[1]), key[2]);
                // REQUIRE ends the test when its check fails, so the null pointer is not read
                // below.
                REQUIRE CHECK(entry != nullptr);
                Rectf vert, uv;
                // Starts as true so that, for an upright glyph, the check below passes only if the
                // call really wrote the flag.
                bool flipped = true;
                dynamicFont->GetCharacterRenderInfo(key[0], int(key[1]), key[2], vert, uv, flipped);
                CHECK_EQUAL(entry->uv.x, uv.x);
                CHECK_EQUAL(entry->uv.y, uv.y);
                CHECK_EQUAL(entry->flipped, flipped);
                CHECK(dynamicFont->HasCharacterInTexture(key[0], int(key[1]), key[2]));
            }
        }
        // Glyph uploads only (a reset clears the whole texture in one).
        std::vector<AtlasTestDevice::SubUpload> GlyphUploads() const
        {
            // The filter compares with the texture's present size. Call this before the texture
            // changes size, or a clear recorded at the earlier size is taken for a glyph.
            std::vector<AtlasTestDevice::SubUpload> glyphs;
            for (const AtlasTestDevice::SubUpload& upload : devices.device.subUploads)
            {
                if (upload.width != int(dynamicFont->GetTexWidth()) || upload.height != int(dynamicFont->GetTexHeight()))
                    glyphs.push_back(upload);
            }
            return glyphs;
        }

        // Declared ahead of the hook, so it is built first and destroyed last: the hook comes and
        // goes while the device is in place.
        AtlasDeviceScope devices;
        Texture2D* atlas;
        ScopedHook<FontTextureRebuiltHook*> countRebuilds{gFontTextureRebuiltHook, &CountAtlasRebuilt};
    };
}

SUITE(FontAtlasTests)
{
    // The search walks the free corners nearest the origin first (ties by
    // x) and keeps its place by index, so each insert must say where the
    // corner went, however the list grows.
    TEST(TexturePositions_StayInSearchOrderAndSayWhereEachCornerWent)
    {
        Font::TexturePositions corners;
        // The plain model: each distinct corner once, in the order it was added.
        std::vector<Font::TexturePosition> added;
        // A fixed seed makes the same corners on every run, so a failure can be repeated.
        std::uint32_t state = 7u;
        for (int i = 0; i < 60; ++i)
        {
            // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on.
            state = state * 1664525u + 1013904223u;
            // Takes the higher bits, since the low bits of such a generator repeat after short
            // periods. The first state is 1025555898, which gives (21, 0). Coordinates run from 0
            // to 23, so the sums lie between 0 and 46, few enough for ties to be common among 60
            // corners.
            const Font::TexturePosition corner{int((state >> 8) % 24u), int((state >> 16) % 24u)};
            const bool known = std::find(added.begin(), added.end(), corner) != added.end();
            const size_t sizeBefore = corners.size();
            const size_t at = corners.insert(corner);
            if (known)
            {
                // A corner that is already there is not added again, and the answer is the size of
                // the list: an index no corner has, so a caller can tell it from a real place.
                CHECK_EQUAL(sizeBefore, at);
                CHECK_EQUAL(sizeBefore, corners.size());
                continue;
            }
            added.push_back(corner);
            REQUIRE CHECK_EQUAL(sizeBefore + 1, corners.size());
            // Checked before the answer is used as an index; a new corner must never get the
            // "already there" answer.
            REQUIRE CHECK(at < corners.size());
            CHECK(corners[at] == corner);
        }
        for (size_t i = 1; i < corners.size(); ++i)
        {
            const Font::TexturePosition& a = corners[i - 1];
            const Font::TexturePosition& b = corners[i];
            // Sum of the coordinates first, then x. Both comparisons are strict, so equal
            // neighbours fail as well.
            CHECK(a.x + a.y < b.x + b.y || (a.x + a.y == b.x + b.y && a.x < b.x));
        }
        CHECK_EQUAL(added.size(), corners.size());
        // The sums are 6, 6 and 4, so (4, 0) comes first; of the two that tie at 6, (0, 6) goes
        // ahead of (3, 3) for its smaller x. The constructor has to sort, as the list is given out
        // of order.
        const Font::TexturePositions tie{{3, 3}, {0, 6}, {4, 0}};
        REQUIRE CHECK_EQUAL(3u, tie.size());
        CHECK(tie[0] == (Font::TexturePosition{4, 0}));
        CHECK(tie[1] == (Font::TexturePosition{0, 6}));
        CHECK(tie[2] == (Font::TexturePosition{3, 3}));
    }

    // A placed cell's corner takes the accepted one's place in one move:
    // the same corners in the same order as erasing then inserting, the
    // same answer, and every corner keeps the cell that made it and what it
    // refused, wherever the new corner goes.
    TEST(TexturePositions_ReplaceAnswersAsEraseThenInsert)
    {
        // One replacement: the corners to start from, the index of the one given up, and the
        // corner that takes its place.
        struct Case
        {
            std::vector<Font::TexturePosition> corners;
            size_t index;
            Font::TexturePosition corner;
        };
        // In search order: (0,4) (4,0) (2,3) (6,1) (1,7) (9,0).
        const std::vector<Font::TexturePosition> six{{0, 4}, {4, 0}, {2, 3}, {6, 1}, {1, 7}, {9, 0}};
        // Where the new corner is already in the list, erase then insert answers the size left
        // after the erase: for {six, 1, {1, 7}} that is 5, and five corners remain. replace has to
        // give the same answer, and not the size it started with.
        const Case cases[] = {
            {six, 3, {0, 0}},   // before every corner
            {six, 0, {20, 20}}, // after every corner
            {six, 5, {3, 1}},   // a tie of sums, nearer the front
            {six, 0, {5, 0}},   // a tie of sums, into the place given up
            {six, 2, {3, 3}},   // between its neighbours, into its own place
            {six, 2, {2, 3}},   // the corner given up itself
            {six, 1, {1, 7}},   // there already, behind
            {six, 4, {0, 4}},   // there already, ahead
            {{{1, 1}}, 0, {0, 0}}, {{{1, 1}}, 0, {1, 1}},
        };
        for (const Case& c : cases)
        {
            // The starting corners are listed in search order, so corner i lands at index i and
            // has i as the cell that made it.
            Font::TexturePositions replaced;
            for (size_t i = 0; i < c.corners.size(); ++i)
                replaced.insert(c.corners[i], int(i));
            // Gives each corner a refusal of its own: (2, 5) for the first, (3, 4) for the second,
            // up to (7, 0) for the sixth. A refusal that moved to the wrong corner therefore
            // shows.
            for (size_t i = 0; i < replaced.size(); ++i)
                replaced.NoteRefused(i, 2 + int(i), 5 - int(i));
            // Copied only after makers and refusals are noted, so both lists start out the same in
            // full.
            Font::TexturePositions expected = replaced;
            expected.erase(c.index);
            // No starting corner was made by cell 40 (they use 0 to 5), so the new corner can be
            // told from the ones that stayed.
            const size_t expectedAt = expected.insert(c.corner, 40);
            const size_t at = replaced.replace(c.index, c.corner, 40);

            CHECK_EQUAL(expectedAt, at);
            REQUIRE CHECK_EQUAL(expected.size(), replaced.size());
            CHECK(expected == replaced);
            for (size_t i = 0; i < replaced.size(); ++i)
            {
                CHECK_EQUAL(expected.MadeBy(i), replaced.MadeBy(i));
                // Probes (0, 7), (1, 6) up to (7, 0). Both a probe and a noted refusal sum to 7,
                // so a probe covers the refusal (2 + i, 5 - i) only when the two are equal: of the
                // eight probes one is known and seven are not. A refusal off by a single pixel on
                // either side changes the result.
                for (int side = 0; side < 8; ++side)
                    CHECK_EQUAL(expected.KnownToRefuse(i, side, 7 - side), replaced.KnownToRefuse(i, side, 7 - side));
            }
        }
    }

    // A corner refuses without asking only cells at least as wide and as
    // tall as one it refused, of whatever size a square holds (up to 4096),
    // or larger: it keeps the smaller of two that do not cover each other.
    TEST(TexturePositions_KnowWhatTheyRefusedUpToTheLargestSquare)
    {
        struct Case
        {
            // The refused sizes, noted in this order; the order matters, as a corner keeps just
            // one of them.
            std::vector<std::pair<int, int>> refused;
            int width, height;
            // Whether the corner should refuse the asked size without looking at the cells around
            // it.
            bool known;
        };
        // A size is known to be refused when neither of its sides is below the noted one: after
        // (129, 255), the size (128, 300) is still open because 128 < 129. Of (4000, 300) and
        // (300, 3999) the second is the smaller, by area (1199700 against 1200000) as well as by
        // sum (4299 against 4300), so it is kept in whichever order they come. Past 4096 the
        // answer may be inexact: a refused width of 70000 also answers for 40000.
        const Case cases[] = {
            {{}, 4096, 4096, false},             // nothing refused yet
            {{{4096, 4096}}, 4096, 4096, true},  // the whole square, again
            {{{4096, 4096}}, 4095, 4096, false}, // a pixel narrower
            {{{4096, 4096}}, 4096, 4095, false}, // a pixel lower
            {{{300, 4000}}, 300, 4000, true},    // tall
            {{{300, 4000}}, 299, 4096, false},
            {{{4000, 300}}, 4096, 300, true}, // wide
            {{{4000, 300}}, 4096, 299, false},
            {{{4000, 300}, {300, 3999}}, 300, 3999, true},  // the smaller, noted second, is kept
            {{{4000, 300}, {300, 3999}}, 4000, 300, false}, // and the larger forgotten
            {{{300, 3999}, {4000, 300}}, 4000, 300, false}, // nor is a larger one after it kept
            {{{129, 255}}, 128, 300, false},                // sizes past a byte keep theirs
            {{{129, 255}}, 129, 255, true},
            {{{0, 0}}, 0, 0, true}, // a cell of nothing
            {{{70000, 5}}, 30000, 5, false},
            {{{70000, 5}}, 40000, 5, true}, // no square holds either
        };
        for (const Case& c : cases)
        {
            // A fresh list with one corner for each case, so no refusal carries over from the case
            // before.
            Font::TexturePositions corners{{0, 0}};
            for (const std::pair<int, int>& cell : c.refused)
                corners.NoteRefused(0, cell.first, cell.second);
            CHECK_EQUAL(c.known, corners.KnownToRefuse(0, c.width, c.height));
        }
    }

    // A corner keeps its place in the search order wherever it lies in the
    // largest square, and gives back the coordinates it was made with.
    TEST(TexturePositions_HoldTheirOrderAcrossTheLargestSquare)
    {
        // Coordinates go up to 8192, twice the side of the largest square. Four of the corners
        // share the sum 8192, so their order hangs on x alone: 0, 4096, 4097, 8192. If large
        // coordinates were cut short or ran into each other, these would change places or come
        // back altered.
        const std::vector<Font::TexturePosition> corners{{8192, 8192}, {0, 8192}, {8192, 0}, {4096, 4096},
                                                         {4097, 4095}, {0, 0},    {1, 0},    {0, 1}};
        Font::TexturePositions positions;
        for (const Font::TexturePosition& corner : corners)
            positions.insert(corner);
        // The set sorts by TexturePosition's own less-than, so the list and that operator are held
        // to one order. The replays further down rely on this, as they keep their corners in such
        // a set.
        std::set<Font::TexturePosition> sorted(corners.begin(), corners.end());
        // The sizes must agree before the loop below, which steps through the list by the set's
        // length.
        REQUIRE CHECK_EQUAL(sorted.size(), positions.size());
        size_t i = 0;
        for (const Font::TexturePosition& corner : sorted)
            CHECK(positions[i++] == corner);
    }

    TEST_FIXTURE(AtlasFixture, Reset_MakesAnEmptyAlphaTextureAndSquare)
    {
        CHECK(dynamicFont->ResetCachedTexture());
        CHECK_EQUAL(256, atlas->GetDataWidth());
        CHECK_EQUAL(256, atlas->GetDataHeight());
        CHECK_EQUAL(int(kTexFormatAlpha8), int(atlas->GetDataFormat()));
        CHECK(atlas->IsUnreloadable());
        // The packing square is smaller than the texture here: 256 by 256 holds four squares of
        // 128, which are filled one after another.
        CHECK_EQUAL(128, dynamicFont->GetPackingSize());
        REQUIRE CHECK_EQUAL(1u, devices.device.subUploads.size());
        const AtlasTestDevice::SubUpload& clear = devices.device.subUploads[0];
        // One byte for each Alpha8 pixel, so clearing the texture takes 65536 bytes in a single
        // upload.
        CHECK_EQUAL(256 * 256, int(clear.bytes.size()));
        CHECK(std::all_of(clear.bytes.begin(), clear.bytes.end(), [](std::uint8_t v) { return v == 0; }));
    }

    TEST_FIXTURE(AtlasFixture, FirstGlyph_LandsAtOriginAndLeavesTwoCorners)
    {
        Glyph rendered;
        Render(rendered, 'H', 16);
        // A glyph wider than it is high would be stored rotated, and the sizes checked below would
        // be swapped.
        REQUIRE CHECK(rendered.width <= rendered.rows);
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        REQUIRE CHECK(Cache("H"));
        // The extra pixel on each side is the fixture font's spacing of 1; with no padding, a cell
        // is the rendering plus that.
        const int cellW = int(rendered.width) + 1, cellH = int(rendered.rows) + 1;
        // Placing the cell uses up the corner at the origin and leaves one to its right and one
        // below it. The order written here does not matter, since the list sorts itself.
        const Font::TexturePositions expected{{cellW, 0}, {0, cellH}};
        CHECK(dynamicFont->GetTexturePositions() == expected);
        REQUIRE CHECK_EQUAL(1u, dynamicFont->GetUsedRects().size());
        CHECK_EQUAL(cellW, dynamicFont->GetUsedRects()[0].width);
        CHECK_EQUAL(cellH, dynamicFont->GetUsedRects()[0].height);

        const Font::CharacterInfo* info = Entry('H');
        REQUIRE CHECK(info != nullptr);
        CHECK(!info->flipped);
        // The rectangle is stored upside down: y is the glyph's far edge and the height is
        // negative, so y plus height gives the row where the cell starts, here 0. For 12 rows in a
        // texture of 256 that is y = 0.046875 and height = -0.046875.
        CHECK_EQUAL(0.0F, info->uv.x);
        CHECK_CLOSE(float(rendered.rows) / 256.0F, info->uv.y, 1e-6F);
        CHECK_CLOSE(float(rendered.width) / 256.0F, info->uv.width, 1e-6F);
        CHECK_CLOSE(-float(rendered.rows) / 256.0F, info->uv.height, 1e-6F);
        CHECK_EQUAL(rendered.advance, info->advance);

        const std::vector<AtlasTestDevice::SubUpload> glyphs = GlyphUploads();
        REQUIRE CHECK_EQUAL(1u, glyphs.size());
        CHECK_EQUAL(0, glyphs[0].x);
        CHECK_EQUAL(0, glyphs[0].y);
        // The upload covers the rendering alone; the spacing belongs to the cell and is not sent.
        CHECK_EQUAL(int(rendered.width), glyphs[0].width);
        CHECK_EQUAL(int(rendered.rows), glyphs[0].height);
        // Tightly packed rows of the rendered image.
        for (unsigned int y = 0; y < rendered.rows; ++y)
        {
            // The two images step differently: a row of the rendering is pitch bytes long, which
            // may be more than its width, while a row of the upload is exactly its width.
            for (unsigned int x = 0; x < rendered.width; ++x)
                CHECK_EQUAL(int(rendered.pixels[y * rendered.pitch + x]), int(glyphs[0].bytes[y * rendered.width + x]));
        }
    }

    TEST_FIXTURE(AtlasFixture, WideGlyph_IsStoredRotated)
    {
        Glyph rendered;
        Render(rendered, '-', 16);
        // The rotated path is taken only for a glyph wider than high, so the test means nothing
        // without this.
        REQUIRE CHECK(rendered.width > rendered.rows);
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        REQUIRE CHECK(Cache("-"));
        const Font::CharacterInfo* info = Entry('-');
        REQUIRE CHECK(info != nullptr);
        CHECK(info->flipped);
        const std::vector<AtlasTestDevice::SubUpload> glyphs = GlyphUploads();
        REQUIRE CHECK_EQUAL(1u, glyphs.size());
        // Width and height trade places in the texture.
        CHECK_EQUAL(int(rendered.rows), glyphs[0].width);
        CHECK_EQUAL(int(rendered.width), glyphs[0].height);
        const unsigned int w = rendered.width, h = rendered.rows;
        for (unsigned int y = 0; y < h; ++y)
        {
            // The pixel at (x, y) goes to row w - 1 - x and column h - 1 - y of an image h wide.
            // For a glyph 4 wide and 2 high, pixel (0, 0) ends up at byte 3 * 2 + 1 = 7 and pixel
            // (3, 1) at byte 0.
            for (unsigned int x = 0; x < w; ++x)
                CHECK_EQUAL(int(rendered.pixels[y * rendered.pitch + x]), int(glyphs[0].bytes[(w - 1 - x) * h + (h - 1 - y)]));
        }
        // The texture rectangle is that of the stored image, so its width is the glyph's height.
        CHECK_CLOSE(float(h) / 256.0F, info->uv.width, 1e-6F);
    }

    TEST_FIXTURE(AtlasFixture, ControlCharactersAreSkippedAndSpacesTakeACell)
    {
        // Set before the reset, so that the space is placed with the new padding.
        dynamicFont->m_CharacterPadding = 2;
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        REQUIRE CHECK(Cache("\t\n "));
        // The tab and the line break leave no entry at all, yet caching them still succeeds.
        REQUIRE CHECK_EQUAL(1u, dynamicFont->m_CharacterRects.size());
        const Font::CharacterInfo* space = Entry(' ');
        REQUIRE CHECK(space != nullptr);
        CHECK(space->advance > 0.0F);
        REQUIRE CHECK_EQUAL(1u, dynamicFont->GetUsedRects().size());
        // A space has no pixels, so its cell is the spacing of 1 plus the padding of 2 on both
        // sides, 5 by 5. It takes up room in the square though nothing is uploaded for it.
        CHECK_EQUAL(1 + 2 * 2, dynamicFont->GetUsedRects()[0].width);
        CHECK_EQUAL(1 + 2 * 2, dynamicFont->GetUsedRects()[0].height);
        CHECK(GlyphUploads().empty());
    }

    TEST_FIXTURE(AtlasFixture, FileSpacingAndPadding_NeverUploadOutsideTheTexture)
    {
        struct Case
        {
            int padding;
            int spacing;
        };
        // Negative padding or spacing can make a cell smaller than its glyph, or take its size
        // below zero; padding of 200 makes each cell more than 400 pixels wide and high.
        const Case cases[] = {{-20, 1}, {0, -50}, {-3, -3}, {3, 2}, {200, 0}};
        for (const Case& c : cases)
        {
            dynamicFont->m_CharacterPadding = c.padding;
            dynamicFont->m_CharacterSpacing = c.spacing;
            // Emptied for each case, so uploads made at an earlier padding are not measured
            // against this one.
            devices.device.subUploads.clear();
            // A cell too large for any square grows the texture past its limit.
            logtest::LogCapture log;
            // An earlier case may have left the texture at another size, so each starts again from
            // 256 by 256. The results of the reset and of the caching are not checked: the text
            // may fail to fit, and what counts is where the uploads that were made lie.
            dynamicFont->SetTexSizeForTests(256, 256);
            dynamicFont->ResetCachedTexture();
            Cache("The quick brown fox jumps over 13 lazy dogs!");
            for (const AtlasTestDevice::SubUpload& upload : devices.device.subUploads)
            {
                CHECK(upload.x >= 0 && upload.y >= 0);
                CHECK(upload.x + upload.width <= int(dynamicFont->GetTexWidth()));
                CHECK(upload.y + upload.height <= int(dynamicFont->GetTexHeight()));
                // The device would read width times height bytes, so a buffer of any other length
                // does not match its rectangle.
                CHECK_EQUAL(size_t(upload.width) * size_t(upload.height), upload.bytes.size());
            }
        }
    }

    TEST_FIXTURE(AtlasFixture, PlacedCells_NeverOverlapAndRestAgainTheirNeighbours)
    {
        struct Case
        {
            int padding;
            int spacing;
        };
        const Case cases[] = {{0, 1}, {2, 0}, {1, 3}};
        for (const Case& c : cases)
        {
            dynamicFont->m_CharacterPadding = c.padding;
            dynamicFont->m_CharacterSpacing = c.spacing;
            REQUIRE CHECK(dynamicFont->ResetCachedTexture());
            REQUIRE CHECK(Cache("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789-=_+[]{}"));
            // The checks below use one coordinate system, that of the first square, so the text
            // must not have moved on to another.
            REQUIRE CHECK_EQUAL(0, dynamicFont->GetPackingSquare());
            const std::vector<Font::IntRect>& cells = dynamicFont->GetUsedRects();
            REQUIRE CHECK(cells.size() > 30u);
            // Edges are half open: a cell ending at x = 5 and one starting at x = 5 touch without
            // overlapping.
            auto overlaps = [](const Font::IntRect& a, const Font::IntRect& b) {
                return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
            };
            // Skips the cell itself, which would otherwise block every move of a single pixel.
            auto blocked = [&](const Font::IntRect& moved, size_t self) {
                for (size_t j = 0; j < cells.size(); ++j)
                {
                    if (j != self && overlaps(moved, cells[j]))
                        return true;
                }
                return false;
            };
            const int square = dynamicFont->GetPackingSize();
            for (size_t i = 0; i < cells.size(); ++i)
            {
                // Nothing is asked about the column to the left: a cell slides left first and up
                // afterwards, so at its final row there may be room on the left again that it
                // never tried.
                const Font::IntRect& cell = cells[i];
                CHECK(cell.x >= 0 && cell.y >= 0 && cell.x + cell.width <= square && cell.y + cell.height <= square);
                CHECK(!blocked(cell, i));
                // Slid up as far as it goes (the slide never reaches row 0 or
                // column 0, so from 2 on the step back must be taken).
                if (cell.y >= 2)
                    CHECK(blocked(Font::IntRect{cell.x, cell.y - 1, cell.width, cell.height}, i));
            }
        }
    }

    // The whole placement rule replayed plainly over the cells the atlas
    // placed: the first free corner from the one after the last accepted
    // (nearest the origin first, ties by x), from the start when none is
    // free, then one pixel at a time left and up while the cell stays free,
    // never onto column or row 0.
    TEST_FIXTURE(AtlasFixture, PlacedCells_FollowTheSearchOrderStepByStep)
    {
        // Spacing 0 lets glyph cells touch, and 2 keeps them apart; the rule has to hold for both.
        for (const int spacing : {0, 2})
        {
            dynamicFont->m_CharacterPadding = 1;
            dynamicFont->m_CharacterSpacing = spacing;
            REQUIRE CHECK(dynamicFont->ResetCachedTexture());
            REQUIRE CHECK(Cache("The quick brown fox jumps over the lazy dog, 0123456789 (WAVE) {jig} [mm]", 12));
            REQUIRE CHECK(Cache("Pack my box with five dozen liquor jugs!", 20));
            REQUIRE CHECK_EQUAL(0, dynamicFont->GetPackingSquare());
            // Cells come in the order they were placed, which the replay needs: each is judged
            // against the ones before it and no others.
            const std::vector<Font::IntRect> cells = dynamicFont->GetUsedRects();
            REQUIRE CHECK(cells.size() > 40u);

            const int square = dynamicFont->GetPackingSize();
            std::vector<Font::IntRect> placed;
            auto free = [&](int x, int y, int w, int h) {
                for (const Font::IntRect& c : placed)
                {
                    if (x < c.x + c.width && c.x < x + w && y < c.y + c.height && c.y < y + h)
                        return false;
                }
                return true;
            };
            // A new square offers one corner, its origin. The set keeps the corners in search
            // order and drops a repeated one, as the font's own list does.
            std::set<Font::TexturePosition> corners{{0, 0}};
            // Where the next search starts. Iterators of a std::set stay valid when other elements
            // are added or erased, so this one survives the inserts at the end of the loop.
            auto next = corners.begin();
            for (const Font::IntRect& cell : cells)
            {
                const int w = cell.width, h = cell.height;
                auto fits = [&](const Font::TexturePosition& p) {
                    return p.x + w <= square && p.y + h <= square && free(p.x, p.y, w, h);
                };
                // Looks from the last accepted place to the end, then from the front. When next is
                // already the end, the first search finds nothing and the second covers all
                // corners.
                auto found = std::find_if(next, corners.end(), fits);
                if (found == corners.end())
                    found = std::find_if(corners.begin(), corners.end(), fits);
                REQUIRE CHECK(found != corners.end());
                int x = found->x, y = found->y;
                // Stops at 1, so a cell sliding from x = 5 through free space ends at column 1. A
                // cell found at 0 or 1 does not move. Left has to go before up: in the other order
                // the same corner can lead to a different place.
                while (x - 1 >= 1 && free(x - 1, y, w, h))
                    --x;
                while (y - 1 >= 1 && free(x, y - 1, w, h))
                    --y;
                CHECK_EQUAL(x, cell.x);
                CHECK_EQUAL(y, cell.y);
                placed.push_back(Font::IntRect{x, y, w, h});
                // erase answers the corner after the accepted one, which is where the next search
                // begins. A new corner that sorts ahead of it is not tried until the search starts
                // over from the front.
                next = corners.erase(found);
                // The new corners are taken from where the cell came to rest, not from the corner
                // it was found at.
                corners.insert(Font::TexturePosition{x + w, y});
                corners.insert(Font::TexturePosition{x, y + h});
            }
        }
    }

    // The same rule over several squares, read back from the entries' texture
    // rectangles in the order they were placed: a square nothing more fits in
    // is left for the next, whose corners start again from its origin. Each
    // case but the last fills squares nearly full, where most corners refuse
    // most cells; the last one's renderings outgrow one batch's bytes.
    TEST_FIXTURE(AtlasFixture, PlacedCells_FollowTheSearchOrderAcrossSquares)
    {
        struct Case
        {
            int padding;
            int spacing;
            std::uint32_t textureSide;
            // Cached one after another; 0 is the font's own size.
            std::vector<int> sizes;
            // Squares at least that the atlas moves on from.
            int squaresLeft;
        };
        const Case cases[] = {
            {0, 1, 256, {12, 0, 24}, 2},
            {1, 0, 256, {12, 0, 24}, 2},
            {2, 3, 512, {12, 0, 24}, 2},
            {1, 1, 1024, {150}, 0},
        };
        std::string text;
        // The 94 characters from '!' to '~', none of which is a space or control character.
        for (char c = '!'; c <= '~'; ++c)
            text += c;
        for (const Case& c : cases)
        {
            dynamicFont->m_CharacterPadding = c.padding;
            dynamicFont->m_CharacterSpacing = c.spacing;
            dynamicFont->SetTexSizeForTests(c.textureSide, c.textureSide);
            REQUIRE CHECK(dynamicFont->ResetCachedTexture());
            for (const int size : c.sizes)
                REQUIRE CHECK(Cache(text, size));
            const int texW = int(dynamicFont->GetTexWidth()), texH = int(dynamicFont->GetTexHeight());
            const int square = dynamicFont->GetPackingSize();
            const int squareCount = (texW / square) * (texH / square);
            // Three sizes of 94 characters need at least 282 entries. With fewer, some glyphs have
            // been dropped, and a replay from an empty atlas would go wrong.
            REQUIRE CHECK(dynamicFont->m_CharacterRects.size() >= c.sizes.size() * text.size());

            int squareIndex = 0;
            std::vector<Font::IntRect> placed;
            std::set<Font::TexturePosition> corners{{0, 0}};
            auto next = corners.begin();
            auto free = [&](int x, int y, int w, int h) {
                for (const Font::IntRect& p : placed)
                {
                    if (x < p.x + p.width && p.x < x + w && y < p.y + p.height && p.y < y + h)
                        return false;
                }
                return true;
            };
            for (const Font::CharacterInfo& info : dynamicFont->m_CharacterRects)
            {
                // Works back from the texture rectangle to the cell. The rectangle takes in the
                // padding but not the spacing, so that is added: a width of 10 / 256 with spacing
                // 1 gives a cell 11 wide. The height is stored negative, hence the sign below.
                // Rounding keeps a small float error from losing a pixel.
                const int w = int(std::lround(info.uv.width * float(texW))) + c.spacing;
                const int h = int(std::lround(-info.uv.height * float(texH))) + c.spacing;
                auto fits = [&](const Font::TexturePosition& p) {
                    return p.x + w <= square && p.y + h <= square && free(p.x, p.y, w, h);
                };
                auto found = std::find_if(next, corners.end(), fits);
                if (found == corners.end())
                    found = std::find_if(corners.begin(), corners.end(), fits);
                // No corner in this square takes the cell, so the square is given up for good,
                // even if a smaller glyph later would fit in it.
                while (found == corners.end())
                {
                    ++squareIndex;
                    // Also ends the loop for a cell too large for an empty square, which would
                    // otherwise go on for ever.
                    REQUIRE CHECK(squareIndex < squareCount);
                    placed.clear();
                    // This leaves next pointing at a corner that is gone. The search right after
                    // starts from the front, and next is set again below before it is read.
                    corners = {{0, 0}};
                    found = std::find_if(corners.begin(), corners.end(), fits);
                }
                int x = found->x, y = found->y;
                while (x - 1 >= 1 && free(x - 1, y, w, h))
                    --x;
                while (y - 1 >= 1 && free(x, y - 1, w, h))
                    --y;
                placed.push_back(Font::IntRect{x, y, w, h});
                next = corners.erase(found);
                corners.insert(Font::TexturePosition{x + w, y});
                corners.insert(Font::TexturePosition{x, y + h});

                // Squares lie in rows across the texture. With a texture of 256 and squares of
                // 128, square 3 has base 384: 384 % 256 = 128 across and 384 / 256 * 128 = 128
                // down.
                const long long base = (long long)squareIndex * square;
                CHECK_EQUAL(base % texW + x, std::lround(info.uv.x * float(texW)));
                CHECK_EQUAL(base / texW * square + y, std::lround((info.uv.y + info.uv.height) * float(texH)));
            }
            // Squares were left behind full, so their corners refused cells.
            CHECK(squareIndex >= c.squaresLeft);

            // Each glyph's pixels, as FreeType renders them, upright, went to
            // its cell: the uploads after the last clear, in placing order.
            const std::vector<AtlasTestDevice::SubUpload>& uploads = devices.device.subUploads;
            // Walks back from the newest upload to just after the last one as large as the
            // texture, which is the clear. What follows are the glyphs of this case.
            size_t nextUpload = uploads.size();
            while (nextUpload > 0 && !(uploads[nextUpload - 1].width == texW && uploads[nextUpload - 1].height == texH))
                --nextUpload;
            for (const Font::CharacterInfo& info : dynamicFont->m_CharacterRects)
            {
                Glyph rendered;
                // An entry of size 0 has to be rendered at the font's actual size.
                Render(rendered, info.index, info.size == 0 ? dynamicFont->m_FontSize : info.size);
                // A character without an image uploads nothing, so the upload index must not move
                // on for it.
                if (rendered.image == nullptr)
                    continue;
                REQUIRE CHECK(nextUpload < uploads.size());
                const AtlasTestDevice::SubUpload& upload = uploads[nextUpload++];
                const unsigned int w = rendered.width, h = rendered.rows;
                // Only a glyph wider than high is rotated; one with equal sides stays upright.
                CHECK_EQUAL(info.flipped, w > h);
                // The pixels start inside the cell, one padding in from its edge.
                CHECK_EQUAL(std::lround(info.uv.x * float(texW)) + c.padding, upload.x);
                CHECK_EQUAL(std::lround((info.uv.y + info.uv.height) * float(texH)) + c.padding, upload.y);
                REQUIRE CHECK_EQUAL(int(info.flipped ? h : w), upload.width);
                REQUIRE CHECK_EQUAL(int(info.flipped ? w : h), upload.height);
                int wrongPixels = 0;
                for (unsigned int y = 0; y < h; ++y)
                {
                    for (unsigned int x = 0; x < w; ++x)
                    {
                        // The same rotation as for a single wide glyph, or plain rows for an
                        // upright one.
                        const size_t at = info.flipped ? size_t(w - 1 - x) * h + (h - 1 - y) : size_t(y) * w + x;
                        // Adds up the wrong pixels and checks the sum once, so a misplaced glyph
                        // reports one failure instead of one for each pixel.
                        wrongPixels += rendered.pixels[y * rendered.pitch + x] != upload.bytes[at];
                    }
                }
                CHECK_EQUAL(0, wrongPixels);
            }
            // No upload may be left over: each one belongs to an entry.
            CHECK_EQUAL(uploads.size(), nextUpload);
        }
    }

    // Glyphs of sizes other than the font's own join the sorted table in any
    // order, each once, and are found there with their own rectangles.
    TEST_FIXTURE(AtlasFixture, SizedGlyphs_JoinTheSortedTableInAnyOrderOnce)
    {
        struct Pass
        {
            const char* text;
            int size;
            unsigned int style;
        };
        // The third pass repeats a key of the first, while "ca" at 20 is new because its style
        // differs. In all 11 keys come out: 3, then 3, 0, 2, 2 and 1 more.
        const Pass passes[] = {{"abc", 20, 0}, {"cab", 12, 0}, {"b", 20, 0},
                               {"zA", 12, 0},  {"ca", 20, 1},  {"~a", 12, 0}};
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        std::set<std::vector<unsigned int>> expected;
        for (const Pass& p : passes)
        {
            REQUIRE CHECK(Cache(p.text, p.size, p.style));
            for (const std::uint16_t code : Units(p.text))
                expected.insert({code, unsigned(p.size), p.style});
        }
        // The table's last key placed again keeps its first entry there.
        REQUIRE CHECK(dynamicFont->AddCharacterToTexture('~', 12, 1.0F, 0));
        REQUIRE CHECK_EQUAL(expected.size(), dynamicFont->GetUnicodeCharacterRects().size());
        // Entry answers the earliest match, so for '~' this also asks that the table still leads
        // to the first of its rectangles.
        CheckSortedTableFinds(expected);
    }

    // Glyphs that land amid the sorted table while a batch is placed are
    // found by the batch's own repeats, and the table after the pass is
    // the one inserting each in turn makes: across batches, repeats and
    // characters past the direct slots.
    TEST_FIXTURE(AtlasFixture, SizedGlyphs_AmidTheTableInOneBatch_AreFoundByItsRepeats)
    {
        std::vector<std::uint16_t> forward;
        for (std::uint16_t c = '!'; c <= '~'; ++c)
            forward.push_back(c);
        const std::vector<std::uint16_t> backward(forward.rbegin(), forward.rend());
        // 0x100 appears twice here, so a repeat is tried among these characters as well.
        const std::vector<std::uint16_t> pastSlots = {0x20AC, 0x100, 0x2014, 0x101, 0x100};
        const auto joined = [](std::vector<std::uint16_t> a, const std::vector<std::uint16_t>& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        };
        struct Pass
        {
            std::vector<std::uint16_t> text;
            int size;
        };
        // In the third pass each character comes twice and three are known from the pass before,
        // so its 188 characters add 91 entries.
        const Pass passes[] = {{forward, 20},
                               {Units("cbaacbbca"), 12},
                               {joined(backward, backward), 12},
                               {joined(forward, pastSlots), 16},
                               {joined(pastSlots, forward), 24},
                               {joined(Units("zzaz~~a"), pastSlots), 18}};
        // Large enough to take all the passes without a rebuild, which could drop entries and
        // spoil the count kept below.
        dynamicFont->SetTexSizeForTests(1024, 1024);
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        std::set<std::vector<unsigned int>> expected;
        for (const Pass& p : passes)
        {
            const size_t before = dynamicFont->m_CharacterRects.size();
            REQUIRE CHECK(dynamicFont->CacheFontForText(p.text.data(), int(p.text.size()), p.size, 1.0F, 0, {}));
            size_t added = 0;
            for (const std::uint16_t code : p.text)
            {
                // Asking for the font's own size by number stores the glyph under size 0, so the
                // expected key has to be turned the same way.
                const unsigned int size = p.size == dynamicFont->m_FontSize ? 0u : unsigned(p.size);
                // insert reports whether the key was new, so a repeat in this text or in an
                // earlier pass adds nothing.
                added += expected.insert({code, size, 0u}).second ? 1 : 0;
            }
            // Each new glyph is placed once, however often the text has it.
            CHECK_EQUAL(before + added, dynamicFont->m_CharacterRects.size());
        }
        CheckSortedTableFinds(expected);
    }

    // A pass answers the first face's name once for its glyphs: a font
    // renamed, or its faces closed and loaded from another file, between
    // passes draws the next pass, and a glyph asked for outside one, from
    // the face its names find now, whichever of the two comes first.
    TEST_FIXTURE(AtlasFixture, RenamedOrReloadedFont_DrawsEachPassFromTheFaceItsNamesFind)
    {
        InstallSystemFont(kCJKPath, "usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
        ResetDynamicFontStateForTests();
        const unsigned int kCharacter = 'g';
        struct Step
        {
            // The font's one name, or null to close its faces and embed
            // the file instead.
            const char* name;
            const char* file;
            // Whether the glyph is drawn on its own before the pass or after it. Each order could
            // leave a face behind for the other to pick up by mistake.
            bool outsideFirst;
        };
        const Step steps[] = {{"Liberation Sans", kRegularPath, false},
                              {"WenQuanYi Micro Hei", kCJKPath, false},
                              {"Liberation Sans", kRegularPath, true},
                              {nullptr, kCJKPath, false},
                              {nullptr, kRegularPath, true},
                              {"WenQuanYi Micro Hei", kCJKPath, true},
                              {"Liberation Sans", kRegularPath, false}};
        freetypeoracle::OracleGlyph regular, ideograph;
        REQUIRE CHECK(freetypeoracle::RenderWithFreeType(kRegularPath, kCharacter, 16, regular));
        REQUIRE CHECK(freetypeoracle::RenderWithFreeType(kCJKPath, kCharacter, 16, ideograph));
        // If both files drew this character alike, a glyph from the wrong face would go unnoticed.
        REQUIRE CHECK(regular.coverage != ideograph.coverage);
        for (const Step& step : steps)
        {
            if (step.name != nullptr)
            {
                // Replaces the whole list with one name, so nothing from an earlier step can be
                // found instead.
                dynamicFont->m_FontNames.assign(1, NorvoStr(step.name));
            }
            else
            {
                // The old faces are closed before the other file is embedded, and the names are
                // emptied so that the embedded file is the one in use.
                dynamicFont->m_DynamicFontData->CloseFaces();
                dynamicFont->m_FontNames.clear();
                Embed(*dynamicFont, step.file);
            }
            // Compares pointers, not characters; this works because each step's file is one of
            // these two constants.
            const freetypeoracle::OracleGlyph& expected = step.file == kRegularPath ? regular : ideograph;
            // An upright glyph is uploaded unrotated, so its bytes can be compared directly with
            // the coverage.
            REQUIRE CHECK(expected.width <= expected.rows);
            // Draws the glyph outside a caching pass and compares it row by row, since the
            // rendering may have a longer pitch than its width while the coverage is tightly
            // packed.
            const auto checkOutside = [&] {
                Glyph outside;
                Render(outside, kCharacter, 16);
                REQUIRE CHECK(outside.image != nullptr);
                REQUIRE CHECK_EQUAL(unsigned(expected.width), outside.width);
                REQUIRE CHECK_EQUAL(unsigned(expected.rows), outside.rows);
                for (unsigned int y = 0; y < outside.rows; ++y)
                    CHECK(std::equal(expected.coverage.begin() + std::ptrdiff_t(y * outside.width),
                                     expected.coverage.begin() + std::ptrdiff_t((y + 1) * outside.width),
                                     outside.pixels.begin() + std::ptrdiff_t(y * outside.pitch)));
            };
            if (step.outsideFirst)
                checkOutside();

            REQUIRE CHECK(dynamicFont->ResetCachedTexture());
            // Emptied after the reset, so the clear is gone and the record holds this step's glyph
            // alone.
            devices.device.subUploads.clear();
            REQUIRE CHECK(Cache("g"));
            const std::vector<AtlasTestDevice::SubUpload> glyphs = GlyphUploads();
            REQUIRE CHECK_EQUAL(1u, glyphs.size());
            CHECK_EQUAL(expected.width, glyphs[0].width);
            CHECK_EQUAL(expected.rows, glyphs[0].height);
            CHECK(glyphs[0].bytes == expected.coverage);

            if (!step.outsideFirst)
                checkOutside();
        }
    }

    TEST_FIXTURE(AtlasFixture, FullAtlas_KeepsOnlyThisFramesGlyphs)
    {
        // At 128 the texture is a single packing square, so it fills up with little text.
        dynamicFont->SetTexSizeForTests(128, 128);
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        CHECK_EQUAL(128, dynamicFont->GetPackingSize());
        AdvanceToFrame(1);
        REQUIRE CHECK(Cache("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        CHECK_EQUAL(0, gAtlasRebuiltCalls);

        // A new frame fills the rest one size at a time until it rebuilds:
        // the old frame's glyphs go, the text in use stays, nothing grows.
        AdvanceToFrame(2);
        int round = 0;
        // Each round asks for a size not cached yet, so each takes a new cell. The limit of 60
        // rounds ends the loop if no rebuild comes, and the check after it then fails.
        for (; round < 60 && gAtlasRebuiltCalls == 0; ++round)
            REQUIRE CHECK(Cache("W", 20 + round));
        CHECK_EQUAL(1, gAtlasRebuiltCalls);
        CHECK_EQUAL(128u, dynamicFont->GetTexWidth());
        CHECK_EQUAL(128u, dynamicFont->GetTexHeight());
        CHECK(Entry('A') == nullptr);
        // round is raised once more after the round that rebuilt, so the last size cached is 20 +
        // round - 1.
        CHECK(Entry('W', 20 + round - 1) != nullptr);
        CHECK(Entry('W', 20) != nullptr);
        // Entries kept by a rebuild were used in frame 2; one left from frame 1 would mean that it
        // kept too much.
        for (const Font::CharacterInfo& info : dynamicFont->m_CharacterRects)
            CHECK_EQUAL(2, info.lastUsedInFrame);
    }

    // Glyphs are rendered a batch ahead of their placing; the rebuild of a
    // full atlas still counts only what the frame used up to the glyph that
    // did not fit, so cached glyphs of the text after it do not make it grow.
    TEST_FIXTURE(AtlasFixture, FullAtlasMidText_RebuildsFromWhatTheFrameUsedUpToTheGlyphThatDidNotFit)
    {
        dynamicFont->m_FontSize = 22;
        dynamicFont->SetTexSizeForTests(128, 128);
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        AdvanceToFrame(1);
        // 62 glyphs that fit the texture at this font size without a rebuild, all last used in
        // frame 1.
        const std::string cached = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        REQUIRE CHECK(Cache(cached));
        CHECK_EQUAL(0, gAtlasRebuiltCalls);

        AdvanceToFrame(2);
        // The 12 new signs come first and use up the room that is left; the 20 letters after them
        // are cached already. If those letters counted as used before the text got to them, the
        // rebuild would have more to keep and might grow the texture.
        REQUIRE CHECK(Cache("!#$%&()*+,-." + cached.substr(0, 20)));
        CHECK_EQUAL(1, gAtlasRebuiltCalls);
        CHECK_EQUAL(128u, dynamicFont->GetTexWidth());
        CHECK_EQUAL(128u, dynamicFont->GetTexHeight());
        // 12 signs and 20 letters: the whole text of this frame and nothing else.
        CHECK_EQUAL(32u, dynamicFont->m_CharacterRects.size());
        for (const Font::CharacterInfo& info : dynamicFont->m_CharacterRects)
            CHECK_EQUAL(2, info.lastUsedInFrame);
    }

    TEST_FIXTURE(AtlasFixture, TextLargerThanTheAtlas_GrowsOneSideAtATime)
    {
        dynamicFont->SetTexSizeForTests(64, 64);
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        AdvanceToFrame(1);
        REQUIRE CHECK(Cache("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 24));
        CHECK(dynamicFont->GetTexWidth() * dynamicFont->GetTexHeight() > 64u * 64u);
        // The height doubles first and the width follows, as in 64 by 64, 64 by 128, 128 by 128,
        // so the height is either equal to the width or twice as large.
        CHECK(dynamicFont->GetTexHeight() == dynamicFont->GetTexWidth() || dynamicFont->GetTexHeight() == 2 * dynamicFont->GetTexWidth());
        // The Texture2D has to follow the size that the font works with, or the glyph rectangles
        // would not match it.
        CHECK_EQUAL(int(dynamicFont->GetTexWidth()), atlas->GetDataWidth());
        CHECK_EQUAL(int(dynamicFont->GetTexHeight()), atlas->GetDataHeight());
        for (char c = 'A'; c <= 'Z'; ++c)
            CHECK(Entry(unsigned(c), 24) != nullptr);
        // Listeners hear of the rebuild once, however many times the texture had to grow to hold
        // the text.
        CHECK_EQUAL(1, gAtlasRebuiltCalls);
    }

    TEST_FIXTURE(AtlasFixture, AtlasPastTheLimit_FailsWithTheErrorAndReturnsToTheLimit)
    {
        struct Case
        {
            int caps;
            std::uint32_t width, height;
            const char* limitText;
            std::uint32_t limit;
        };
        // The limit is the smaller of 4096 and what the device allows: 16384 still gives 4096,
        // while 128 gives 128. One side too large is enough to fail, as 4096 by 8192 does.
        const Case cases[] = {{16384, 4096, 8192, "(max size 4096)", 4096}, {128, 256, 256, "(max size 128)", 128}};
        for (const Case& c : cases)
        {
            GetGraphicsCaps().maxTextureSize = c.caps;
            dynamicFont->SetTexSizeForTests(c.width, c.height);
            logtest::LogCapture log;
            CHECK(!dynamicFont->ResetCachedTexture());
            CHECK(log.Text().find("Failed to update dynamic font (") != std::string::npos);
            CHECK(log.Text().find(c.limitText) != std::string::npos);
            // After the failure both sides stand at the limit, so a later reset starts from a size
            // that is allowed.
            CHECK_EQUAL(c.limit, dynamicFont->GetTexWidth());
            CHECK_EQUAL(c.limit, dynamicFont->GetTexHeight());
        }
    }

    TEST_FIXTURE(AtlasFixture, AtlasFullAtTheLimit_CachingFailsAfterOneGrowth)
    {
        // A 128 limit stands in for the 4096 one: the same path, fewer glyphs.
        GetGraphicsCaps().maxTextureSize = 128;
        dynamicFont->SetTexSizeForTests(128, 128);
        // At this size the 26 capitals are too much for one square: 128 * 128 pixels would leave
        // about 630 for each cell.
        dynamicFont->m_FontSize = 40;
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        AdvanceToFrame(1);
        logtest::LogCapture log;
        CHECK(!Cache("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
        CHECK(log.Text().find("(max size 128)") != std::string::npos);
        CHECK_EQUAL(128u, dynamicFont->GetTexWidth());
        CHECK_EQUAL(128u, dynamicFont->GetTexHeight());
        // A failed caching does not report a rebuild.
        CHECK_EQUAL(0, gAtlasRebuiltCalls);
    }

    TEST_FIXTURE(AtlasFixture, MarkupIsNotCachedAndSizesComeFromIt)
    {
        REQUIRE CHECK(dynamicFont->ResetCachedTexture());
        const std::vector<std::uint16_t> units = Units("a<size=30>b</size>");
        std::vector<TextFormatChange> changes;
        // Fills changes with the places where the format changes. The text itself still holds the
        // tags; the changes are what lets the caching pass skip them and switch sizes.
        GetFormatString(units.data(), int(units.size()), changes);
        REQUIRE CHECK(dynamicFont->CacheFontForText(units.data(), int(units.size()), 0, 1.0F, 0, changes));
        CHECK(Entry('a') != nullptr);
        CHECK(Entry('b', 30) != nullptr);
        CHECK(Entry('<') == nullptr);
        // Asked at size 30 because the closing tag stands where that size applies.
        CHECK(Entry('s', 30) == nullptr);
        CHECK_EQUAL(2u, dynamicFont->m_CharacterRects.size());
    }

    TEST_FIXTURE(AtlasFixture, CharactersThatFitWithinWidth)
    {
        // Called on the spot, so the advance can be const. The widths below are multiples of it,
        // which keeps the cases independent of the font's real measures.
        const float advanceH = [&] {
            Glyph g;
            Render(g, 'H', 16);
            return g.advance;
        }();
        struct Case
        {
            const char* text;
            float width;
            int expected;
        };
        // A character counts only if it fits whole: one and a half advances hold one 'H', and half
        // an advance holds none. A character that cannot be cached, such as the tab, makes the
        // answer -1 even though there is plenty of width.
        const Case cases[] = {{"", 100.0F, 0}, {"HHH", 1000.0F, 3}, {"HHH", advanceH * 0.5F, 0},
                              {"HHH", advanceH * 1.5F, 1}, {"\tHH", 1000.0F, -1}};
        for (const Case& c : cases)
        {
            const std::vector<std::uint16_t> units = Units(c.text);
            CHECK_EQUAL(c.expected, dynamicFont->GetNumCharactersThatFitWithinWidth(units.data(), int(units.size()), c.width, 0, 0));
        }
    }

    TEST_FIXTURE(AtlasFixture, StaticFont_CachesNothingAndKeepsItsNames)
    {
        const size_t glyphs = font->m_CharacterRects.size();
        const std::vector<std::uint16_t> units = Units("xyz");
        // For a font that is not dynamic there is nothing to cache, and both calls report success,
        // so callers need not tell the two kinds of font apart.
        CHECK(font->CacheFontForText(units.data(), 3, 0, 1.0F, 0, {}));
        CHECK(font->ResetCachedTexture());
        CHECK_EQUAL(glyphs, font->m_CharacterRects.size());
        logtest::LogCapture log;
        font->SetFontNames({NorvoStr("Other")});
        CHECK(log.Text().find("Font.names can only be set for dynamic fonts.") != std::string::npos);
        CHECK(font->m_FontNames.empty());
    }

    TEST_FIXTURE(AtlasFixture, CreateDynamicFont_CapsSizeAndOwnsTextureAndMaterial)
    {
        InstallSystemFont(kRegularPath, "usr/share/fonts/LiberationSans-Regular.ttf");
        // The size asked for, 600, is above the cap, and the font is made with 500 instead of
        // being turned down.
        Font* created = Font::CreateDynamicFont({NorvoStr("Liberation Sans")}, 600);
        REQUIRE CHECK(created != nullptr);
        CHECK(created->IsDynamic());
        CHECK_EQUAL(500, created->m_FontSize);
        CHECK_EQUAL(std::string("Liberation Sans"), std::string(created->GetName()));
        CHECK(created->m_Ascent > 0.0F);
        // The font refers to its texture by instance ID, so the object is looked up and its type
        // checked before it is used.
        Texture2D* texture = dynamic_cast<Texture2D*>(InstanceIDToObject(created->m_Texture.GetInstanceID()));
        REQUIRE CHECK(texture != nullptr);
        CHECK_EQUAL(int(kTexFormatAlpha8), int(texture->GetDataFormat()));
        Norvo::Material* material = dynamic_cast<Norvo::Material*>(InstanceIDToObject(created->m_DefaultMaterial.GetInstanceID()));
        REQUIRE CHECK(material != nullptr);
        CHECK_EQUAL(std::string("Liberation Sans"), std::string(material->GetName()));
        CHECK(created->GetTexture() == texture);
        const std::vector<std::uint16_t> units = Units("Hi");
        // Cached without a reset in the test, so a newly created font must be ready for use as it
        // is.
        CHECK(created->CacheFontForText(units.data(), 2, 0, 1.0F, 0, {}));
        CHECK_EQUAL(2u, created->m_CharacterRects.size());
        // All three objects are destroyed by hand, with the font last because it refers to the
        // other two.
        DestroySingleObject(material);
        DestroySingleObject(texture);
        DestroySingleObject(created);
    }
}
