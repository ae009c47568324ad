/*
 * Drives the layout cache through one helper that fixes most settings and varies text, colour,
 * anchor, size and alignment. Entries are compared by address to tell a hit from a miss, and
 * geometry is checked against a font whose glyphs advance 10 and whose lines are 10 high. The
 * cache is static and the tests expect absolute counts, so each of those tests needs it empty at
 * the start.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/TextRendering/TextGenerator.h"
#include "Runtime/TextRendering/TextTestFixture.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <cstring>

using namespace TextRenderingPrivate;

namespace
{
    struct CacheFixture : TextFixture
    {
        TextMeshGenerator* Get(const std::string& text, ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255), int anchor = kUpperLeft,
                               int fontSize = 0, int alignment = kAutoAlignment)
        {
            // This buffer dies on return while the entry lives on, so the tests also rely on the
            // entry not pointing into it.
            const std::vector<std::uint16_t> units = Units(text);
            return TextMeshGenerator::Get(units.data(), int(units.size()), font, anchor, alignment, 0.0F, 4.0F, 1.0F, true,
                                          true, color, 1.0F, fontSize, 0);
        }
    };
}

SUITE(TextMeshGeneratorTests)
{
    TEST_FIXTURE(CacheFixture, Get_SameSettingsShareAnEntryAndAnyChangeMakesAnother)
    {
        TextMeshGenerator* first = Get("ab");
        // Stops the test on null; otherwise two null results would pass the sharing check below.
        REQUIRE CHECK(first != nullptr);
        CHECK(first == Get("ab"));
        CHECK_EQUAL(1u, TextMeshGenerator::GetCachedCount());
        CHECK(first != Get("ab", ColorRGBA32(255, 0, 255, 255)));
        CHECK(first != Get("ba"));
        // The three are white "ab", magenta "ab" and white "ba"; colour separates entries because
        // it is written into the vertices.
        CHECK_EQUAL(3u, TextMeshGenerator::GetCachedCount());
        // Any anchor finds an entry of any anchor; a new one is upper left.
        TextMeshGenerator* lower = Get("cd", ColorRGBA32(255, 255, 255, 255), kLowerRight);
        CHECK(lower == Get("cd", ColorRGBA32(255, 255, 255, 255), kAnyAnchor));
        TextMeshGenerator* fresh = Get("ef", ColorRGBA32(255, 255, 255, 255), kAnyAnchor);
        CHECK_EQUAL(int(kUpperLeft), fresh->GetAnchor());
    }

    TEST_FIXTURE(CacheFixture, Get_BuildsTheMeshFromTheLayout)
    {
        TextMeshGenerator* entry = Get("ab\nc");
        Mesh* mesh = entry->GetMesh();
        REQUIRE CHECK(mesh != nullptr);
        // 20 is four vertices for each of the five cursor positions, not for each of the three
        // visible glyphs, which would give 12.
        CHECK_EQUAL(20u, mesh->GetVertexCount());
        CHECK_EQUAL(1u, mesh->GetSubMeshCount());
        CHECK(mesh->GetStateBits() & Mesh::kInternal);
        CHECK_EQUAL(GetGraphicsCaps().swizzleVertexColors, (mesh->GetStateBits() & Mesh::kColorsSwizzled) != 0);
        // The widest line, "ab", is 2 x 10 wide, and two lines of 10 make the height 20.
        CHECK(entry->GetBounds() == Rectf(0, 0, 20, 20));
        CHECK_EQUAL(5u, entry->GetCursorPositions().size());
        // Cursor queries against a rectangle at (100, 50).
        const Rectf rect(100, 50, 200, 100);
        // Indices are clamped: 99 becomes the last position, after "c" on the second line, at (100
        // + 10, 50 + 10), and -3 becomes the first.
        CHECK(entry->GetCursorPosition(rect, 99) == Vector2f(110, 60));
        CHECK(entry->GetCursorPosition(rect, -3) == Vector2f(100, 50));
        CHECK_EQUAL(0, entry->GetCursorIndexAtPosition(rect, Vector2f(90, 55)));
        // A point right of the first line gives its end, index 2, before the newline; 3 is already
        // the start of the next line.
        CHECK_EQUAL(2, entry->GetCursorIndexAtPosition(rect, Vector2f(180, 55)));
        CHECK_EQUAL(3, entry->GetCursorIndexAtPosition(rect, Vector2f(90, 65)));
    }

    TEST_FIXTURE(CacheFixture, GarbageCollect_DropsEntriesUnusedForSixFrames)
    {
        AdvanceToFrame(10);
        Get("ab");
        // Last used in frame 10, the entry survives collection in frame 15 (age 5) and goes in
        // frame 16 (age 6).
        for (int frame = 11; frame <= 16; ++frame)
        {
            AdvanceToFrame(frame);
            TextMeshGenerator::GarbageCollect();
            CHECK_EQUAL(frame < 16 ? 1u : 0u, TextMeshGenerator::GetCachedCount());
        }
    }

    TEST_FIXTURE(CacheFixture, Get_SizesOnStaticFontsAreDroppedWithOneMessageOnTheMiss)
    {
        {
            logtest::LogCapture log;
            TextMeshGenerator* entry = Get("ab", ColorRGBA32(255, 255, 255, 255), kUpperLeft, 40);
            CHECK_EQUAL(1u, log.Count());
            CHECK_EQUAL(0, entry->GetFontSize());
            // The same request for 40 finds the entry that stores 0, and the log count stays at
            // one.
            CHECK(entry == Get("ab", ColorRGBA32(255, 255, 255, 255), kUpperLeft, 40));
            CHECK_EQUAL(1u, log.Count());
        }
        font->m_ConvertCase = Font::kDynamicFont;
        logtest::LogCapture log;
        TextMeshGenerator* capped = Get("", ColorRGBA32(255, 255, 255, 255), kUpperLeft, 800);
        CHECK_EQUAL(500, capped->GetFontSize());
    }

    TEST_FIXTURE(CacheFixture, GetTextOffset_PlacesByAnchor)
    {
        struct Case
        {
            int anchor;
            Vector2f offset;
        };
        // Text block 20 x 10 in a 100 x 40 rectangle at (10, 20).
        const Case cases[] = {{kUpperLeft, Vector2f(10, 20)}, {kMiddleCenter, Vector2f(60, 35)}, {kLowerRight, Vector2f(110, 50)}};
        // Only y takes the block size into account: middle centre gives x = 10 + 100 / 2 = 60 and
        // y = 20 + (40 - 10) / 2 = 35.
        for (const Case& c : cases)
        {
            TextMeshGenerator* entry = Get("ab", ColorRGBA32(255, 255, 255, 255), c.anchor);
            CHECK(entry->GetTextOffset(Rectf(10, 20, 100, 40)) == c.offset);
        }
    }

    TEST_FIXTURE(CacheFixture, Mesh_ExchangedColoursAreMarkedAndReadBackInOrder)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        const bool saved = caps.swizzleVertexColors;
        // The flag is global and matters while the mesh is built, so it is set before Get and
        // restored straight after, before a failed check can end the test.
        caps.swizzleVertexColors = true;
        TextMeshGenerator* entry = Get("a", ColorRGBA32(10, 20, 30, 40));
        caps.swizzleVertexColors = saved;
        Mesh* mesh = entry->GetMesh();
        REQUIRE CHECK(mesh != nullptr);
        CHECK(mesh->GetStateBits() & Mesh::kColorsSwizzled);
        const SharedMeshData& data = mesh->GetSharedMeshData();
        ColorRGBA32 stored;
        std::memcpy(&stored, data.m_VertexData.GetChannelPointer(kShaderChannelColor, 0), 4);
        // Red and blue change places, while green and alpha stay where they were.
        CHECK(stored == ColorRGBA32(30, 20, 10, 40));
    }
}
