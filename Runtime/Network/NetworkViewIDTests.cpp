/*
 * Pins down the wire format, text form and sort order of view IDs. An ID is written in 16 bits
 * when its number and level prefix are small and in 32 bits otherwise; a wider form is only read.
 * Leading bits select the form and the kind, so writer and reader have to agree on each bit, which
 * the exact-byte and round-trip tests check from both sides.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <algorithm>
#include <string>
#include <vector>

using legacynet::BitStream;

namespace
{
NetworkViewID Scene(unsigned id, unsigned prefix)
{
    NetworkViewID result;
    result.SetSceneID(id);
    result.ReplaceLevelPrefix(prefix);
    return result;
}

NetworkViewID Allocated(unsigned id)
{
    NetworkViewID result;
    result.SetAllocatedID(id);
    return result;
}
}

SUITE(NetworkViewIDTests)
{
    TEST(Write_PicksTheSmallestFormAndReadsBack)
    {
        struct Case { NetworkViewID id; unsigned bits; };
        // The short form has 14 bits after the form and kind bits: 10 for a scene ID and 4 for its
        // prefix, or all 14 for an allocated ID. The long form has 29, split 14 and 15 for scene
        // IDs. The cases sit at these limits.
        const Case cases[] = {
            {Scene(1023, 15), 16}, {Scene(1024, 0), 32}, {Scene(5, 16), 32}, {Scene(16383, 32767), 32},
            {Allocated(16383), 16}, {Allocated(16384), 32}, {Allocated(536870911), 32}, {Allocated(0), 16},
        };
        for (const Case& c : cases)
        {
            BitStream stream;
            c.id.Write(stream);
            CHECK_EQUAL(c.bits, stream.GetNumberOfBitsUsed());
            // The target starts with another ID, so a Read that leaves part of it untouched fails
            // the comparison.
            NetworkViewID back = Allocated(77);
            CHECK(back.Read(stream));
            CHECK(back == c.id);
            CHECK_EQUAL(0u, stream.GetNumberOfUnreadBits());
        }
    }

    TEST(Write_ExactBytesOfTheShortForms)
    {
        struct Case { NetworkViewID id; unsigned char first, second; };
        // After the form and kind bits, a number goes out with its low byte first. 300 is 0x12C:
        // 01, then 00101100, then 000001 gives 4B 01. For the scene ID the prefix comes first: 00,
        // 0010, 00000101, 00 gives 08 14.
        const Case cases[] = {
            {Allocated(300), 0x4B, 0x01},
            {Scene(5, 2), 0x08, 0x14},
        };
        for (const Case& c : cases)
        {
            BitStream stream;
            c.id.Write(stream);
            REQUIRE CHECK_EQUAL(2u, stream.GetNumberOfBytesUsed());
            CHECK_EQUAL(unsigned(c.first), unsigned(stream.GetData()[0]));
            CHECK_EQUAL(unsigned(c.second), unsigned(stream.GetData()[1]));
        }
    }

    TEST(Write_IDsWithoutAPackedFormAreRefusedAndSentUnassigned)
    {
        // Each case is one past a limit of the long form: 2^14 for a scene ID, 2^15 for its
        // prefix, 2^29 for an allocated ID.
        const NetworkViewID cases[] = {Scene(16384, 0), Scene(0, 32768), Allocated(536870912)};
        for (const NetworkViewID& id : cases)
        {
            CHECK(!id.HasPackedForm());
            logtest::LogCapture capture;
            BitStream stream;
            id.Write(stream);
            CHECK(capture.Text().find("is out of range and is sent as unassigned") != std::string::npos);
            NetworkViewID back = Scene(1, 1);
            CHECK(back.Read(stream));
            CHECK(back == NetworkViewID::GetUnassignedViewID());
        }
    }

    TEST(Read_ShortAndWideStreams)
    {
        // 15 bits: nothing is read and the ID is cleared.
        BitStream shortStream;
        // One bit less than the shortest form. The ID held a value before, so the check shows that
        // a failed Read clears it.
        uint16_t bits = 0x7FFF;
        shortStream.WriteBits(&bits, 15);
        NetworkViewID id = Scene(3, 3);
        CHECK(!id.Read(shortStream));
        CHECK(id == NetworkViewID::GetUnassignedViewID());

        // A long form cut after its first 16 bits is refused.
        BitStream cut;
        cut.Write(uint16_t(0xA000));
        CHECK(!id.Read(cut));

        // Wide form: 1, 1, then the kind; a zero ID, the rest left unread.
        struct Case { uint8_t firstByte; bool allocated; };
        // 0xE0 starts with 111 and 0xC0 with 110. Read takes these three bits only, so 64 - 3 = 61
        // stay unread; the kind survives although the number is zero.
        const Case wide[] = {{0xE0, true}, {0xC0, false}};
        for (const Case& c : wide)
        {
            BitStream stream;
            stream.Write(c.firstByte);
            for (int i = 0; i < 7; ++i)
                stream.Write(uint8_t(0xFF));
            REQUIRE CHECK(id.Read(stream));
            CHECK_EQUAL(c.allocated, id.IsAllocatedID());
            CHECK_EQUAL(0u, id.GetIDValue());
            CHECK_EQUAL(0u, id.GetLevelPrefix());
            CHECK_EQUAL(61u, stream.GetNumberOfUnreadBits());
        }
    }

    TEST(ToStringAndOrder)
    {
        CHECK_EQUAL(std::string("SceneID: 5 Level Prefix: 2"), Scene(5, 2).ToString());
        CHECK_EQUAL(std::string("AllocatedID: 300"), Allocated(300).ToString());

        std::vector<NetworkViewID> ids = {Allocated(9), Scene(9, 0), Scene(2, 30), Allocated(3), Scene(9, 1)};
        std::sort(ids.begin(), ids.end());
        // The number decides first, then allocated comes before scene, then the lower prefix.
        // Scene 2 therefore leads in spite of its prefix of 30.
        const std::vector<NetworkViewID> expected = {Scene(2, 30), Allocated(3), Allocated(9), Scene(9, 0), Scene(9, 1)};
        CHECK(expected == ids);
        // Equal numbers of different kinds are different IDs.
        CHECK(Scene(9, 0) != Allocated(9));
    }
}
