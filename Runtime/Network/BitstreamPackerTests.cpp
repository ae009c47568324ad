/*
 * Checks the packer down to single bits: what goes on the wire, what the snapshot holds afterwards
 * and what a reader is left with when the stream is short. Writer and reader run the same sequence
 * of Serialize calls, because neither stream nor snapshot carries tags and order alone tells
 * values apart. Tests of a running exchange use a pair of snapshots, one for each end; every pass
 * reads the previous snapshot, builds a new one and swaps it in. Exact bit counts are asserted, so
 * a changed wire format shows up even where a round trip would still succeed.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkViewID.h"
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using legacynet::BitStream;
typedef BitstreamPacker::Snapshot Snapshot;

namespace
{
NetworkViewID Allocated(unsigned id)
{
    NetworkViewID result;
    result.SetAllocatedID(id);
    return result;
}

// Everything the packer knows, in one record, so writer and reader make the
// same calls.
struct State
{
    // The defaults equal what an empty snapshot reads as: zeros, the identity rotation, the
    // unassigned ID and an empty string. A fresh State therefore sends no values in delta mode,
    // only its bits.
    bool flag = false;
    unsigned char byte = 0;
    short word = 0;
    unsigned int number = 0;
    float scalar = 0;
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
    NetworkViewID id;
    std::string text;

    void Serialize(BitstreamPacker& packer)
    {
        packer.Serialize(flag);
        packer.Serialize(byte);
        packer.Serialize(word);
        packer.Serialize(number);
        packer.Serialize(scalar, 0.5F);
        packer.Serialize(position, 0.5F);
        packer.Serialize(rotation, 0.5F);
        packer.Serialize(id);
        packer.Serialize(text);
    }
    // Floats are compared exactly, because a sent float travels as its full 32 bits and has to
    // come back unchanged.
    bool operator==(const State& o) const
    {
        return flag == o.flag && byte == o.byte && word == o.word && number == o.number && scalar == o.scalar &&
               position.x == o.position.x && position.y == o.position.y && position.z == o.position.z &&
               rotation.x == o.rotation.x && rotation.y == o.rotation.y && rotation.z == o.rotation.z &&
               rotation.w == o.rotation.w && id == o.id && text == o.text;
    }
};

// Each field differs from State's default, and the numeric ones that have a default of zero differ
// by more than the 0.5 threshold. The negative word shows a lost sign, and the four distinct bytes
// of the number show a reversed byte order.
State Sample()
{
    State s;
    s.flag = true;
    s.byte = 0xAB;
    s.word = -2;
    s.number = 0x01020304;
    s.scalar = 2.5F;
    s.position = Vector3f(1, -2, 3);
    s.rotation = Quaternionf(1, 0, 0, 0);
    s.id = Allocated(300);
    s.text = "hello";
    return s;
}

// Both ends of one synchronized value stream, each with its own snapshot as
// a network view keeps them.
struct DeltaLink
{
    // Both must be equal byte for byte after each delivered message. If they drift apart, the
    // reader fills an unchanged value from something the writer no longer compares against.
    Snapshot lastSent;
    Snapshot lastReceived;

    template<class Body>
    size_t Send(BitStream& stream, Body body, bool* different = nullptr)
    {
        // Empties the stream, so the returned bit count covers this message alone.
        stream.Reset();
        Snapshot next;
        // Before the first message lastSent is empty, so the packer gets size 0 and compares every
        // value with zero.
        BitstreamPacker packer(stream, &next, lastSent.data(), int(lastSent.size()), false);
        body(packer);
        if (different)
            *different = packer.IsDifferent();
        // The swap has to follow the body, since the packer reads from lastSent's buffer while the
        // body runs.
        lastSent.swap(next);
        return stream.GetNumberOfBitsUsed();
    }
    template<class Body>
    bool Receive(BitStream& stream, Body body)
    {
        // The new snapshot starts at the old one's size, full of zeros, while Send starts with an
        // empty one. The packer must write from the front; adding after the existing bytes would
        // make the two ends differ from the second message on.
        Snapshot next(lastReceived.size(), 0);
        BitstreamPacker packer(stream, &next, lastReceived.data(), int(lastReceived.size()), true);
        body(packer);
        // The new snapshot is adopted even when decoding failed, which the test of a stream ending
        // early relies on.
        lastReceived.swap(next);
        return packer.HasNoErrors();
    }
};
}

SUITE(BitstreamPackerTests)
{
    TEST(WithoutSnapshot_EveryTypeRoundTripsAndMarksTheWriteDifferent)
    {
        BitStream stream;
        State sent = Sample();
        BitstreamPacker writer(stream, false);
        CHECK(!writer.IsDifferent());
        sent.Serialize(writer);
        // Nothing is padded to whole bytes: the bool takes one bit, so each later value starts one
        // bit past a byte boundary.
        CHECK(writer.IsDifferent());
        // 1 + 8 + 16 + 32 + 32 + 96 + 128 + 16 + (16 + 40)
        CHECK_EQUAL(385u, stream.GetNumberOfBitsUsed());

        State received;
        BitstreamPacker reader(stream, true);
        received.Serialize(reader);
        CHECK(reader.HasNoErrors());
        CHECK(received == sent);
        // A leftover bit would mean that the two sides disagree on some width even though the
        // values match.
        CHECK_EQUAL(0u, stream.GetNumberOfUnreadBits());
    }

    TEST(WithoutSnapshot_NumbersGoMostSignificantByteFirst)
    {
        BitStream stream;
        BitstreamPacker writer(stream, false);
        unsigned int number = 0x01020304;
        short word = 0x0506;
        float scalar = 1.0F;
        writer.Serialize(number);
        writer.Serialize(word);
        writer.Serialize(scalar, 0);
        // Four bytes of the number, two of the word, then 1.0F, which is 0x3F800000 in IEEE 754.
        const unsigned char expected[] = {1, 2, 3, 4, 5, 6, 0x3F, 0x80, 0, 0};
        CHECK_EQUAL(sizeof(expected), stream.GetNumberOfBytesUsed());
        CHECK_ARRAY_EQUAL(expected, stream.GetData(), int(sizeof(expected)));
    }

    TEST(Float_ChangeTestAgainstThePreviousValue)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        struct Case { float previous; float current; float maxDelta; bool sent; };
        // The threshold is exclusive: 1.0 to 1.5 is a step of exactly 0.5 and stays, 1.5000001
        // goes. NaN fails every comparison, so it is sent even when the previous value was NaN
        // too. Negative zero equals zero and is not sent, even with a threshold of 0.
        const Case cases[] = {
            {1.0F, 1.5F, 0.5F, false}, {1.0F, 0.5F, 0.5F, false}, {1.0F, 1.5000001F, 0.5F, true},
            {1.0F, 0.4999999F, 0.5F, true}, {1.0F, nan, 0.5F, true}, {nan, nan, 0.5F, true},
            {0.0F, -0.0F, 0.0F, false}, {2.0F, 2.0F, 0.0F, false}, {2.0F, 2.0000002F, 0.0F, true},
        };
        for (const Case& c : cases)
        {
            Snapshot previous(4);
            std::memcpy(previous.data(), &c.previous, 4);
            Snapshot next;
            BitStream stream;
            float value = c.current;
            BitstreamPacker writer(stream, &next, previous.data(), int(previous.size()), false);
            writer.Serialize(value, c.maxDelta);
            CHECK_EQUAL(c.sent, writer.IsDifferent());
            // A sent float costs its change bit and 32 bits of value, an unsent one the change bit
            // alone.
            CHECK_EQUAL(c.sent ? 33u : 1u, stream.GetNumberOfBitsUsed());
            // The snapshot holds what the receiver now has.
            float stored = 0;
            // REQUIRE ends the test on a wrong size, so the copy below cannot read past a smaller
            // snapshot.
            REQUIRE CHECK_EQUAL(4u, next.size());
            std::memcpy(&stored, next.data(), 4);
            const float held = c.sent ? c.current : c.previous;
            // Compares bytes, because NaN is unequal to itself and the two zeros are equal. For
            // the unsent negative zero this proves that the snapshot kept the positive one.
            CHECK(std::memcmp(&stored, &held, 4) == 0);
        }
    }

    TEST(Float_CreepingBelowTheThresholdIsSentEverySecondMessageAndSnapshotsMatch)
    {
        DeltaLink link;
        BitStream stream;
        float sent = 0;
        for (int message = 1; message <= 8; ++message)
        {
            // Message 1 is 0.3 from the held 0 and stays; message 2 is 0.6 away, goes and becomes
            // the new base; message 3 is again only 0.3 away. If the snapshot took the unsent 0.3
            // instead, every step would look like 0.3 and nothing would ever be sent.
            sent = 0.3F * float(message);
            bool different = false;
            link.Send(stream, [&](BitstreamPacker& p) { p.Serialize(sent, 0.5F); }, &different);
            CHECK_EQUAL(message % 2 == 0, different);
            // Starts at a value that is not in the series, so a reader that leaves an unsent value
            // untouched is caught.
            float received = -1;
            CHECK(link.Receive(stream, [&](BitstreamPacker& p) { p.Serialize(received, 0.5F); }));
            CHECK(link.lastSent == link.lastReceived);
            float held = 0;
            std::memcpy(&held, link.lastSent.data(), 4);
            CHECK_EQUAL(held, received);
            if (different)
                CHECK_EQUAL(sent, received);
        }
    }

    TEST(Delta_UnchangedValuesCostOneBitEachAndBoolHasNoChangeBit)
    {
        DeltaLink link;
        BitStream stream;
        State state = Sample();
        // This first message only fills both snapshots; the one measured below repeats the same
        // state.
        link.Send(stream, [&](BitstreamPacker& p) { state.Serialize(p); });
        State received;
        CHECK(link.Receive(stream, [&](BitstreamPacker& p) { received.Serialize(p); }));
        CHECK(received == state);

        bool different = true;
        // bool 1, three numbers 3, float 1, vector 3, rotation 4, ID 1, string 1.
        CHECK_EQUAL(14u, link.Send(stream, [&](BitstreamPacker& p) { state.Serialize(p); }, &different));
        CHECK(!different);
        DeltaLink vectorOnly;
        Vector3f zero(0, 0, 0);
        CHECK_EQUAL(3u, vectorOnly.Send(stream, [&](BitstreamPacker& p) { p.Serialize(zero, 0.5F); }));
        DeltaLink rotationOnly;
        // The last component must be compared with 1, not 0, for this to cost four bits; a plain
        // zero default would send it with 32 more.
        CHECK_EQUAL(4u, rotationOnly.Send(stream, [&](BitstreamPacker& p) {
            Quaternionf identity(0, 0, 0, 1);
            p.Serialize(identity, 0.5F);
        }));

        DeltaLink flags;
        bool flag = true;
        // A bool is its own single bit, so a change bit would only double the cost. IsDifferent
        // still follows the comparison: true against the empty snapshot, false on the repeat.
        CHECK_EQUAL(1u, flags.Send(stream, [&](BitstreamPacker& p) { p.Serialize(flag); }, &different));
        CHECK(different);
        CHECK_EQUAL(1u, flags.Send(stream, [&](BitstreamPacker& p) { p.Serialize(flag); }, &different));
        CHECK(!different);
        bool receivedFlag = false;
        // Only the second message is received here, so lastReceived is still empty. The flag
        // arrives all the same, because its value is on the wire even when unchanged.
        CHECK(flags.Receive(stream, [&](BitstreamPacker& p) { p.Serialize(receivedFlag); }));
        CHECK(receivedFlag);
        BitStream plain;
        BitstreamPacker writer(plain, false);
        writer.Serialize(flag);
        CHECK_EQUAL(1u, plain.GetNumberOfBitsUsed());
    }

    TEST(Delta_InitialStateAgainstAnEmptySnapshotSendsOnlyTheNonZeroValues)
    {
        DeltaLink link;
        BitStream stream;
        State state;
        state.number = 7;
        bool different = false;
        // Only the number goes (33 bits); the empty snapshot's rotation is the
        // identity and the unassigned ID is three zeros, so they stay too.
        const size_t bits = link.Send(stream, [&](BitstreamPacker& p) { state.Serialize(p); }, &different);
        CHECK(different);
        // The terms follow the order of State::Serialize: bool, byte, word, number with its 32
        // bits, float, three vector components, four rotation components, ID and string, 46 in
        // total.
        CHECK_EQUAL(1u + 1 + 1 + 33 + 1 + 3 + 4 + 1 + 1, bits);
        State received;
        // Wrong starting values: the number must be replaced by the 7 on the wire, the scalar by
        // the zero of the empty snapshot.
        received.number = 1;
        received.scalar = 9;
        CHECK(link.Receive(stream, [&](BitstreamPacker& p) { received.Serialize(p); }));
        CHECK(received == state);
        CHECK(link.lastSent == link.lastReceived);
    }

    TEST(Delta_StreamEndingEarlyGivesThePreviousValuesAndAnError)
    {
        DeltaLink link;
        BitStream stream;
        State first = Sample();
        link.Send(stream, [&](BitstreamPacker& p) { first.Serialize(p); });
        State received;
        CHECK(link.Receive(stream, [&](BitstreamPacker& p) { received.Serialize(p); }));

        State second = first;
        // Ones, so the cut number's leftover bits would read as change bits.
        second.number = 0xFFFFFFFFu;
        second.position = Vector3f(10, 20, 30);
        second.text = "changed";
        // Two bytes are 16 bits: the bool, the change bits of byte and word, and the number's
        // change bit use four, which leaves 12 of the number's 32.
        link.Send(stream, [&](BitstreamPacker& p) { second.Serialize(p); });
        // Cut after the bool, the byte and word bits and part of the number.
        BitStream cut(stream.GetData(), 2);
        State partial = received;
        CHECK(!link.Receive(cut, [&](BitstreamPacker& p) { partial.Serialize(p); }));
        // Position and text changed as well but lie behind the cut, so they too must come from the
        // snapshot.
        CHECK(partial == first);
        // The snapshot the reader built keeps what it held.
        State again;
        DeltaLink replay;
        // Reading an empty stream against this snapshot brings out its contents, which shows what
        // the failed Receive stored.
        replay.lastReceived = link.lastReceived;
        BitStream empty;
        CHECK(!replay.Receive(empty, [&](BitstreamPacker& p) { again.Serialize(p); }));
        CHECK(again.number == first.number);
        CHECK(again.text == first.text);
    }

    TEST(WithoutSnapshot_ShortStreamKeepsNumbersUnassignsIDsEmptiesStrings)
    {
        BitStream stream;
        // Eight bits cannot hold the 32-bit number. With no snapshot to fall back on, each of the
        // three types then shows its own way of failing.
        stream.Write(uint8_t(0x80));
        unsigned int number = 5;
        NetworkViewID id = Allocated(9);
        std::string text = "kept?";
        BitstreamPacker reader(stream, true);
        reader.Serialize(number);
        reader.Serialize(id);
        reader.Serialize(text);
        CHECK(!reader.HasNoErrors());
        CHECK_EQUAL(5u, number);
        CHECK(id == NetworkViewID::GetUnassignedViewID());
        CHECK_EQUAL("", text);
    }

    TEST(String_LongerThanTheLimitGoesAsItsFirst4095Bytes)
    {
        // A repeating alphabet instead of one letter, so that a shifted or wrongly cut string does
        // not compare equal.
        std::string longText(5000, 'x');
        for (size_t i = 0; i < longText.size(); ++i)
            longText[i] = char('a' + i % 26);
        for (bool delta : {false, true})
        {
            DeltaLink link;
            BitStream stream;
            std::string received;
            if (delta)
            {
                link.Send(stream, [&](BitstreamPacker& p) { p.Serialize(longText); });
                CHECK(link.Receive(stream, [&](BitstreamPacker& p) { p.Serialize(received); }));
                CHECK(link.lastSent == link.lastReceived);
                // Held as cut on both sides, so it is not sent again.
                CHECK_EQUAL(1u, link.Send(stream, [&](BitstreamPacker& p) { p.Serialize(longText); }));
            }
            else
            {
                BitstreamPacker writer(stream, false);
                writer.Serialize(longText);
                BitstreamPacker reader(stream, true);
                reader.Serialize(received);
                CHECK(reader.HasNoErrors());
            }
            CHECK_EQUAL(longText.substr(0, 4095), received);
        }
    }

    TEST(String_HostileLengthsFailTheDecode)
    {
        struct Case { uint16_t length; size_t bytesFollowing; };
        // 4096 is one above the longest accepted length and all its bytes are present, so only the
        // limit can reject it. 0xFFFF breaks the limit and runs short; 20 is within the limit but
        // one byte is missing.
        const Case cases[] = {{4096, 4096}, {0xFFFF, 10}, {20, 19}};
        const std::string old = "old";
        // In a snapshot a string is a four-byte native length and then its characters, here 3, 0,
        // 0, 0, 'o', 'l', 'd'. On the wire the length has 16 bits.
        Snapshot previous(4 + old.size());
        const uint32_t oldLength = uint32_t(old.size());
        std::memcpy(previous.data(), &oldLength, 4);
        std::memcpy(previous.data() + 4, old.data(), old.size());
        for (const Case& c : cases)
        {
            for (bool delta : {false, true})
            {
                BitStream stream;
                // In delta mode the reader takes one bit first; without this one it would use the
                // top bit of the length as the change bit.
                if (delta)
                    stream.Write1();
                stream.Write(c.length);
                std::vector<unsigned char> bytes(c.bytesFollowing, 'y');
                stream.WriteBytes(bytes.data(), bytes.size());
                Snapshot next;
                // With a null new snapshot the previous one is ignored although it is passed,
                // hence the empty string below instead of the old text.
                BitstreamPacker reader(stream, delta ? &next : nullptr, previous.data(), int(previous.size()), true);
                std::string text = "before";
                reader.Serialize(text);
                CHECK(!reader.HasNoErrors());
                CHECK_EQUAL(delta ? old : std::string(), text);
            }
        }
    }

    TEST(String_IsTakenUpToItsFirstZeroByte)
    {
        BitStream stream;
        // The explicit count keeps the zero byte and what follows; built from the literal alone,
        // the string would end at "ab".
        std::string text("ab\0cd", 5);
        BitstreamPacker writer(stream, false);
        writer.Serialize(text);
        std::string received;
        BitstreamPacker reader(stream, true);
        reader.Serialize(received);
        CHECK_EQUAL("ab", received);
    }

    TEST(Snapshot_NativeRecordsAndShortPreviousSnapshotsReadAsZero)
    {
        DeltaLink link;
        BitStream stream;
        NetworkViewID id = NetworkViewID::FromFields(2, 5, NetworkViewID::kSceneType);
        short word = 0x0102;
        std::string text = "hi";
        link.Send(stream, [&](BitstreamPacker& p) {
            p.Serialize(id);
            p.Serialize(word);
            p.Serialize(text);
        });
        // The ID is stored as three 32-bit fields (2, 5, 1), followed by the word 0x0102 as 02 01,
        // the length 2 and the letters. These bytes assume a little-endian machine.
        const unsigned char expected[] = {2, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 0x02, 0x01, 2, 0, 0, 0, 'h', 'i'};
        REQUIRE CHECK_EQUAL(sizeof(expected), link.lastSent.size());
        CHECK_ARRAY_EQUAL(expected, link.lastSent.data(), int(sizeof(expected)));

        // A previous snapshot cut inside the word: the ID still compares, the
        // word and the string read as zero and empty, the rotation as identity.
        Snapshot next;
        // Thirteen bytes are the 12 of the ID and the first of the word. That byte is 2, so a
        // partial read would differ from zero and be sent.
        BitstreamPacker packer(stream, &next, link.lastSent.data(), 13, false);
        // The packer keeps a pointer to this stream, so the reset after its construction still
        // applies and drops the bits that Send left.
        stream.Reset();
        unsigned int wordAsNumber = 0;
        Quaternionf identity(0, 0, 0, 1);
        std::string empty;
        packer.Serialize(id);
        short zero = 0;
        packer.Serialize(zero);
        packer.Serialize(empty);
        packer.Serialize(identity, 0);
        packer.Serialize(wordAsNumber);
        CHECK(!packer.IsDifferent());
        CHECK_EQUAL(1u + 1 + 1 + 4 + 1, stream.GetNumberOfBitsUsed());
    }

    TEST(ByteBlock_TravelsWithoutItsLengthAndFailsWhenShort)
    {
        BitStream stream;
        char out[3] = {'x', 'y', 'z'};
        int length = 3;
        BitstreamPacker writer(stream, false);
        writer.Serialize(out, length);
        CHECK_EQUAL(24u, stream.GetNumberOfBitsUsed());
        char in[4] = {};
        // The length is not on the wire, so the reading side has to know it beforehand.
        int inLength = 3;
        BitstreamPacker reader(stream, true);
        reader.Serialize(in, inLength);
        CHECK(reader.HasNoErrors());
        CHECK_EQUAL(std::string("xyz"), std::string(in, 3));
        int tooLong = 4;
        BitstreamPacker shortReader(stream, true);
        // Rewinds to the same 24 bits; asking for four bytes needs 32 and has to fail.
        stream.ResetReadPointer();
        shortReader.Serialize(in, tooLong);
        CHECK(!shortReader.HasNoErrors());
    }
}
