/*
 * Checks the flare asset's defaults, image rectangles, stored bytes and type tree. The rectangle
 * tests call the static function directly and need no object; the others create flares through the
 * fixture. The storage test writes one flare, inspects the raw bytes at fixed offsets, then reads
 * them into a second flare and compares. Changing the order, the size or the editable flag of a
 * transferred field therefore shows up here.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Graphics/Flare.h"
#include "Runtime/Serialize/ObjectTransferUtility.h"
#include "Runtime/Serialize/testing/StreamedStoredForm.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Testing/TestFixtures/TestFixtureBase.h"
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
    // Looks at direct children only and returns a null iterator when no name matches, so callers
    // test IsNull before using a result that may be absent.
    TypeTreeIterator FlareTreeChild(const TypeTreeIterator& node, const char* name)
    {
        for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
            if (std::string(child.Name().c_str()) == name)
                return child;
        return TypeTreeIterator();
    }

    // The numbers are exact in binary, so they can be compared with plain equality after a round
    // trip. Light colour and zoom stay false while fade is true, which makes the flag bytes differ
    // between neighbours when rotate is true.
    Flare::FlareElement MakeFlareElement(uint32_t image, float position, bool rotate)
    {
        Flare::FlareElement element;
        element.m_ImageIndex = image;
        element.m_Position = position;
        element.m_Size = 2.5F;
        element.m_Color = ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F);
        element.m_Rotate = rotate;
        element.m_Fade = true;
        return element;
    }
}

SUITE(FlareTests)
{
    TEST_FIXTURE(TestFixtureBase, Reset_GivesOneElementLayoutZeroAndFog)
    {
        Flare* flare = NewTestObject<Flare>(true);
        flare->Reset();
        // REQUIRE ends the test on failure, so element 0 is not read from an empty array.
        REQUIRE CHECK_EQUAL(1u, flare->GetElements().size());
        const Flare::FlareElement& element = flare->GetElements()[0];
        CHECK_EQUAL(0u, element.m_ImageIndex);
        CHECK_EQUAL(0.0F, element.m_Position);
        CHECK_EQUAL(0.5F, element.m_Size);
        CHECK(element.m_Color == ColorRGBAf(1.0F, 1.0F, 1.0F, 0.0F));
        CHECK(element.m_UseLightColor && !element.m_Rotate && element.m_Zoom && element.m_Fade);
        CHECK_EQUAL(0, flare->GetTextureLayout());
        CHECK(flare->GetUseFog());
        CHECK(flare->GetTexture() == nullptr);
    }

    TEST(ImageRect_FollowsEachLayoutWithTheHalfTexelInsets)
    {
        // The two insets differ, so an inset applied to the wrong axis fails the comparison.
        const float hx = 1.0F / 64.0F, hy = 1.0F / 32.0F;
        struct Case
        {
            int layout;
            uint32_t image;
            Flare::ImageRect expected;
        };
        // The grid cases use k = layout - 1. Layout 3, image 3 is column 1, row 1 of a 2 by 2
        // grid. Layout 2 has a single cell, so its image 1 falls in row 1 and t runs from 1 to 2.
        const Case cases[] = {
            {0, 0, {hx, 1.0F - hx, hy, 0.5F - hy}},
            {0, 4, {0.5F + hx, 1.0F - hx, 0.75F + hy, 1.0F - hy}},
            // No inset on the low edges of the first three images of layout 1.
            {1, 0, {0.0F, 1.0F - hx, 0.0F, 0.5F - hy}},
            {1, 2, {0.0F, 0.5F - hx, 0.75F, 1.0F - hy}},
            {1, 6, {0.75F + hx, 1.0F - hx, 0.625F + hy, 0.75F - hy}},
            {2, 0, {hx, 1.0F - hx, hy, 1.0F - hy}},
            {3, 3, {0.5F + hx, 1.0F - hx, 0.5F + hy, 1.0F - hy}},
            {5, 6, {0.5F + hx, 0.75F - hx, 0.25F + hy, 0.5F - hy}},
            // Past the last image: outside the texture, not clamped.
            {2, 1, {hx, 1.0F - hx, 1.0F + hy, 2.0F - hy}},
        };
        for (const Case& c : cases)
        {
            const Flare::ImageRect rect = Flare::GetImageRect(c.layout, c.image, hx, hy);
            CHECK_CLOSE(c.expected.s0, rect.s0, 1e-6F);
            CHECK_CLOSE(c.expected.s1, rect.s1, 1e-6F);
            CHECK_CLOSE(c.expected.t0, rect.t0, 1e-6F);
            CHECK_CLOSE(c.expected.t1, rect.t1, 1e-6F);
        }
    }

    TEST(ImageRect_OfExtremeLayoutsAndIndicesStaysFinite)
    {
        // INT_MIN - 1 does not fit in an int, so these cases rely on the 64-bit grid size. For
        // INT_MAX, k is 2147483646 and the largest index lands in column 3, row 2. Negative
        // layouts give a negative k, which still divides to finite values.
        const int layouts[] = {INT_MIN, INT_MIN + 1, -1, INT_MAX};
        for (int layout : layouts)
        {
            const Flare::ImageRect rect = Flare::GetImageRect(layout, UINT32_MAX, 0.0F, 0.0F);
            CHECK(std::isfinite(rect.s0) && std::isfinite(rect.s1) && std::isfinite(rect.t0) && std::isfinite(rect.t1));
        }
        // Layout 0 takes the path without a grid: the row is about 2.1e9, so t1 is about 5.4e8,
        // large but well inside the range of a float.
        const Flare::ImageRect last = Flare::GetImageRect(0, UINT32_MAX, 0.0F, 0.0F);
        CHECK(std::isfinite(last.t1));
    }

    // Pins the byte layout first and the round trip second, because a reader and a writer that
    // changed together would still agree with each other.
    TEST_FIXTURE(TestFixtureBase, StoredForm_IsTheFieldsInOrderWithoutAlignment_AndReadsBackExactly)
    {
        Flare* flare = NewTestObject<Flare>(true);
        flare->SetName("F");
        dynamic_array<Flare::FlareElement> elements(kMemTempAlloc);
        elements.push_back(MakeFlareElement(3, -0.5F, true));
        elements.push_back(MakeFlareElement(1, 1.5F, false));
        flare->SetElements(elements);
        flare->SetTextureLayout(4);
        flare->SetUseFog(false);

        const dynamic_array<std::uint8_t> bytes = WriteStoredForm<false>(*flare);
        // Name (length, "F", padding), texture reference, layout, count, 2 x 32, fog.
        const size_t elementsAt = 8 + 12 + 4 + 4;
        // The total is 28 + 64 + 1 = 93 bytes; the odd size shows that no padding follows the fog
        // byte.
        REQUIRE CHECK_EQUAL(elementsAt + 64 + 1, bytes.size());
        int32_t layout, count;
        uint32_t image;
        // The layout sits at 20, after 8 bytes of name and 12 of texture reference, and the
        // element count follows at 24. Copying with memcpy avoids reading the byte buffer through
        // an int pointer.
        std::memcpy(&layout, bytes.data() + 20, 4);
        std::memcpy(&count, bytes.data() + 24, 4);
        std::memcpy(&image, bytes.data() + elementsAt, 4);
        CHECK_EQUAL(4, layout);
        CHECK_EQUAL(2, count);
        CHECK_EQUAL(3u, image);
        // Flags one byte each after the colour: light colour, rotate, zoom, fade.
        CHECK_EQUAL(0, int(bytes[elementsAt + 28]));
        // Offset 28 is past the 4-byte index, position and size and the 16-byte colour. The first
        // element was made with rotate and fade on, hence 0, 1, 0, 1.
        CHECK_EQUAL(1, int(bytes[elementsAt + 29]));
        CHECK_EQUAL(0, int(bytes[elementsAt + 30]));
        CHECK_EQUAL(1, int(bytes[elementsAt + 31]));
        CHECK_EQUAL(0, int(bytes.back()));

        Flare* read = NewTestObject<Flare>(true);
        // Reset gives the target one element, layout 0 and fog on, all unlike the stored values,
        // so a field that the read skipped would be noticed.
        read->Reset();
        CHECK_EQUAL(bytes.size(), ReadStoredFormStreamed<false>(*flare, *read));
        REQUIRE CHECK_EQUAL(2u, read->GetElements().size());
        // The array must hold exactly the stored count, with no spare room from growing past its
        // one default element.
        CHECK_EQUAL(2u, read->GetElements().capacity());
        CHECK_EQUAL(1.5F, read->GetElements()[1].m_Position);
        CHECK(read->GetElements()[0].m_Rotate && !read->GetElements()[1].m_Rotate);
        CHECK(read->GetElements()[0].m_Color == ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F));
        CHECK_EQUAL(4, read->GetTextureLayout());
        CHECK(!read->GetUseFog());
    }

    TEST_FIXTURE(TestFixtureBase, TypeTree_MarksTheEditableFields)
    {
        Flare* flare = NewTestObject<Flare>(true);
        TypeTree tree(kMemTempAlloc);
        GenerateTypeTree(*flare, &tree, kNoTransferInstructionFlags);
        const TypeTreeIterator root = tree.Root();
        CHECK_EQUAL("Flare", std::string(root.Type().c_str()));
        struct Case
        {
            const char* name;
            const char* type;
            uint32_t metaFlag;
        };
        // Fog is transferred without the meta flag, so its expected bit is 0 while the other three
        // carry 2048.
        const Case fields[] = {{"m_FlareTexture", "PPtr<Texture>", 2048u}, {"m_TextureLayout", "int", 2048u},
                               {"m_Elements", "vector", 2048u}, {"m_UseFog", "bool", 0u}};
        for (const Case& c : fields)
        {
            const TypeTreeIterator field = FlareTreeChild(root, c.name);
            REQUIRE CHECK(!field.IsNull());
            CHECK_EQUAL(c.type, std::string(field.Type().c_str()));
            // The mask compares this one bit and ignores whatever other meta flags a field has.
            CHECK_EQUAL(c.metaFlag, field->m_MetaFlag & 2048u);
        }
        // Searches for the element node below the array: it goes down where a node has children
        // and sideways where it has none. It never climbs back up, so it ends either at the node
        // or at a null iterator, which the REQUIRE catches.
        TypeTreeIterator element = FlareTreeChild(root, "m_Elements").Children();
        while (!element.IsNull() && std::string(element.Type().c_str()) != "FlareElement")
            element = element.Children().IsNull() ? element.Next() : element.Children();
        REQUIRE CHECK(!element.IsNull());
        // The element's own fields follow the same rule, with the flag passed for size; fade is
        // checked for its type only.
        CHECK_EQUAL(2048u, FlareTreeChild(element, "m_Size")->m_MetaFlag & 2048u);
        CHECK_EQUAL("bool", std::string(FlareTreeChild(element, "m_Fade").Type().c_str()));
    }
}
