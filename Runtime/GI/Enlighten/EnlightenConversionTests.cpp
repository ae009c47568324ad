/*
 * Checks the conversions against fixed values and by round trip: byte order of hashes, sign
 * handling of instance IDs, component order of vectors and matrices, and UTF-8 decoding. The
 * expected words spell out the layout, so a change made to both directions at once still fails
 * here.
 */
#include "Runtime/GI/Enlighten/EnlightenConversion.h"

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

#include <UnitTest++/UnitTest++.h>

SUITE(EnlightenConversionTests)
{
    TEST(HashesAndGuids_ShareTheirBytes)
    {
        Hash128 hash;
        for (int i = 0; i < 16; ++i)
            hash.hashData.bytes[i] = uint8_t(0xA0 + i);
        const Geo::GeoGuid guid = Hash128ToGuid(hash);
        // Bytes A0 A1 A2 A3 read as one little-endian word give 0xA3A2A1A0.
        CHECK_EQUAL(0xA3A2A1A0u, guid.A);
        CHECK(GuidToHash128(guid) == hash);
        const Geo::GeoGuid zero = Hash128ToGuid(Hash128());
        CHECK(zero == (Geo::GeoGuid{0, 0, 0, 0}));
    }

    TEST(InstanceIds_RoundTripThroughTheLastTwoWords)
    {
        struct Case
        {
            int id;
            uint32_t third, fourth;
        };
        // Both ends of the int range are covered. INT32_MIN has no positive counterpart, so its
        // magnitude word is 0x80000000, and only the fourth word marks it as negative.
        const Case cases[] = {{-5, 5, 0xFFFFFFFFu}, {7, 7, 0}, {0, 0, 0}, {INT32_MIN, 0x80000000u, 0xFFFFFFFFu}, {INT32_MAX, 0x7FFFFFFFu, 0}};
        for (const Case& c : cases)
        {
            const Geo::GeoGuid guid = InstanceIdToGuid(c.id);
            CHECK_EQUAL(0u, guid.A);
            CHECK_EQUAL(0u, guid.B);
            CHECK_EQUAL(c.third, guid.C);
            CHECK_EQUAL(c.fourth, guid.D);
            CHECK_EQUAL(c.id, GuidToInstanceId(guid));
        }
    }

    TEST(VectorsAndMatrices_KeepTheirComponentOrder)
    {
        const Geo::v128 v = Vector3fToV128(Vector3f(1, 2, 3), 0);
        CHECK(v.x == 1 && v.y == 2 && v.z == 3 && v.w == 0);
        const Vector3f back = V128ToVector3f(Geo::v128{4, 5, 6, 7});
        CHECK(back.x == 4 && back.y == 5 && back.z == 6);
        const Vector4f wide = V128ToVector4f(Geo::v128{4, 5, 6, 7});
        CHECK_EQUAL(7.0f, wide.w);

        Geo::Matrix kit;
        // Each component holds its own flat index, 0 to 15, so any swapped row, column or
        // component shows up as a wrong number.
        for (int i = 0; i < 4; ++i)
            kit.v[i] = Geo::v128{float(4 * i), float(4 * i + 1), float(4 * i + 2), float(4 * i + 3)};
        const Matrix4x4f matrix = EnlightenToNorvoMatrix(kit);
        for (int i = 0; i < 16; ++i)
            CHECK_EQUAL(float(i), matrix[i]);
        // Vector 3 is the fourth column: the translation.
        CHECK_EQUAL(12.0f, matrix.Get(0, 3));
    }

    TEST(WideStrings_DecodeUtf8)
    {
        // One character each of one, two and three bytes: 61, C3 A9 and E2 82 AC.
        const Geo::GeoString<wchar_t> text = StringToWideString(core::string("a\xC3\xA9\xE2\x82\xAC"));
        CHECK(text.Text() == std::wstring(L"a\u00E9\u20AC"));
        // A cut sequence and a stray continuation byte become replacements.
        const Geo::GeoString<wchar_t> bad = StringToWideString(core::string("x\xE2\x82"));
        // The cut three-byte sequence yields one replacement for each of its two bytes, not one
        // for the whole.
        CHECK(bad.Text() == std::wstring(L"x\uFFFD\uFFFD"));
        CHECK(StringToWideString(core::string("\x80")).Text() == std::wstring(L"\uFFFD"));
    }
}
