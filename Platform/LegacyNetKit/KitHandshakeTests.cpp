#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitHandshake.h"
#include <string>
#include <vector>

using namespace legacynet;

SUITE(LegacyNetKitHandshakeTests)
{
    TEST(Handshake_RoundTripsHelloAndWelcome)
    {
        const KitHandshake messages[] = {
            {kKitHello, 0x0102030405060708ull, "secret"},
            {kKitHello, 1, ""},
            {kKitWelcome, 0xFFFFFFFFFFFFFFFFull, ""},
        };
        for (const KitHandshake& message : messages)
        {
            BitStream stream;
            WriteKitHandshake(stream, message);
            KitHandshake back;
            REQUIRE CHECK(ParseKitHandshake(stream.GetData(), stream.GetNumberOfBytesUsed(), back));
            CHECK_EQUAL(unsigned(message.kind), unsigned(back.kind));
            CHECK_EQUAL(message.guid, back.guid);
            CHECK_EQUAL(message.password, back.password);
        }
        BitStream hello;
        WriteKitHandshake(hello, {kKitHello, 0x0102030405060708ull, "ab"});
        const std::vector<unsigned> expected = {'H', 1, 1, 2, 3, 4, 5, 6, 7, 8, 0, 2, 'a', 'b'};
        CHECK(expected == std::vector<unsigned>(hello.GetData(), hello.GetData() + hello.GetNumberOfBytesUsed()));
    }

    TEST(Handshake_RefusesDamagedMessagesAndKeepsTheTarget)
    {
        const std::vector<std::vector<unsigned char>> refused = {
            {},
            {'H', 1, 0, 0, 0},                                   // GUID cut short
            {'H', 1, 0, 0, 0, 0, 0, 0, 0, 1},                    // no password count
            {'H', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0x00, 0x03, 'a'},   // password beyond the bytes
            {'H', 2, 0, 0, 0, 0, 0, 0, 0, 1, 0x00, 0x00},        // other version
            {'X', 1, 0, 0, 0, 0, 0, 0, 0, 1},                    // unknown kind
            {'W', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0},                 // trailing byte
        };
        for (const auto& bytes : refused)
        {
            KitHandshake kept {kKitWelcome, 42, "kept"};
            CHECK(!ParseKitHandshake(bytes.data(), bytes.size(), kept));
            CHECK_EQUAL(42u, kept.guid);
            CHECK_EQUAL(std::string("kept"), kept.password);
        }
        std::vector<unsigned char> oversized(kMaxKitHandshakeSize + 1, 0);
        oversized[0] = 'H';
        oversized[1] = 1;
        KitHandshake message;
        CHECK(!ParseKitHandshake(oversized.data(), oversized.size(), message));
        CHECK(!ParseKitHandshake(nullptr, 0, message));
    }
}
