/*
 * Checks the handshake format from both ends: messages written and parsed again must match, one
 * hello is compared byte for byte, and damaged input must be refused. The round trips alone would
 * still pass if writer and parser changed in the same way, so the fixed bytes and the expected
 * sizes are what pin the wire format.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitHandshake.h"
#include <cstring>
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
        for (KitHandshake message : messages)
        {
            // The loop copies each message so that the address, which the constructor does not
            // take, can be set here.
            message.seen.SetFromText("203.0.113.5", 40123);
            BitStream stream;
            WriteKitHandshake(stream, message);
            KitHandshake back;
            // Without REQUIRE a failed parse would go on to compare the fields of an empty
            // message.
            REQUIRE CHECK(ParseKitHandshake(stream.GetData(), stream.GetNumberOfBytesUsed(), back));
            CHECK_EQUAL(unsigned(message.kind), unsigned(back.kind));
            CHECK_EQUAL(message.guid, back.guid);
            CHECK_EQUAL(message.password, back.password);
            CHECK(message.seen == back.seen);
        }
        BitStream hello;
        // The GUID has eight different bytes, so a wrong byte order would show in the comparison
        // below.
        KitHandshake sample {kKitHello, 0x0102030405060708ull, "ab"};
        sample.seen.SetFromText("10.0.0.1", 0x1234);
        WriteKitHandshake(hello, sample);
        // The address as the kit writes it: complemented octets, then the port.
        const std::vector<unsigned> expected = {'H', 2, 1, 2, 3, 4, 5, 6, 7, 8, 0xF5, 0xFF, 0xFF, 0xFE, 0x12, 0x34, 0, 2, 'a', 'b'};
        // Octet 10 appears as 0xF5, which is 255 - 10, and octet 1 as 0xFE. The password follows
        // its length, two bytes with the high one first.
        CHECK(expected == std::vector<unsigned>(hello.GetData(), hello.GetData() + hello.GetNumberOfBytesUsed()));
    }

    TEST(Handshake_RoundTripsOffersAndTheKey)
    {
        KitHandshake secureOffer;
        secureOffer.kind = kKitOffer;
        secureOffer.secure = true;
        KitHandshake plainOffer;
        plainOffer.kind = kKitOffer;
        KitHandshake key;
        key.kind = kKitKey;
        for (int i = 0; i < 32; ++i)
            secureOffer.publicKey[i] = key.publicKey[i] = (unsigned char)(i + 1);
        // A secure offer takes kind, version, flag and 32 key bytes, 35 in all. A plain offer
        // stops after the flag at 3, and a key message has no flag, which gives 34.
        const struct { const KitHandshake* message; size_t size; } cases[] = {{&secureOffer, 35}, {&plainOffer, 3}, {&key, 34}};
        for (const auto& entry : cases)
        {
            BitStream stream;
            WriteKitHandshake(stream, *entry.message);
            CHECK_EQUAL(entry.size, stream.GetNumberOfBytesUsed());
            KitHandshake back;
            REQUIRE CHECK(ParseKitHandshake(stream.GetData(), stream.GetNumberOfBytesUsed(), back));
            CHECK_EQUAL(unsigned(entry.message->kind), unsigned(back.kind));
            CHECK_EQUAL(entry.message->secure, back.secure);
            // A plain offer carries no key, so there is nothing to compare for it.
            const bool hasKey = entry.message->kind == kKitKey || entry.message->secure;
            CHECK(!hasKey || std::memcmp(entry.message->publicKey, back.publicKey, 32) == 0);
        }
    }

    TEST(Handshake_RefusesDamagedMessagesAndKeepsTheTarget)
    {
        const std::vector<std::vector<unsigned char>> refused = {
            {},
            {'H', 2, 0, 0, 0},                                                     // GUID cut short
            {'H', 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3},                             // address cut short
            {'H', 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6},                    // no password count
            {'H', 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 0x00, 0x03, 'a'},   // password beyond the bytes
            {'H', 1, 0, 0, 0, 0, 0, 0, 0, 1, 0x00, 0x00},                          // other version
            {'X', 2, 0, 0, 0, 0, 0, 0, 0, 1},                                      // unknown kind
            {'W', 2, 0, 0, 0, 0, 0, 0, 0, 1},                                      // welcome without the address
            {'W', 2, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 4, 5, 6, 0},                 // trailing byte
            {'O', 2},                                                              // no secure flag
            {'O', 2, 2},                                                           // flag neither 0 nor 1
            {'O', 2, 1, 9, 9, 9},                                                  // secure offer, key cut short
            {'O', 2, 0, 0},                                                        // plain offer, trailing byte
            {'K', 2, 9, 9},                                                        // key cut short
        };
        for (const auto& bytes : refused)
        {
            // Values that no refused message holds, so a parser that wrote to its target before
            // failing would be noticed.
            KitHandshake kept {kKitWelcome, 42, "kept"};
            CHECK(!ParseKitHandshake(bytes.data(), bytes.size(), kept));
            CHECK_EQUAL(42u, kept.guid);
            CHECK_EQUAL(std::string("kept"), kept.password);
        }
        // The limit is 2 + 8 + 6 + 2 + 4095 = 4113 bytes, so this message is one byte too long.
        std::vector<unsigned char> oversized(kMaxKitHandshakeSize + 1, 0);
        oversized[0] = 'H';
        oversized[1] = kKitVersion;
        KitHandshake message;
        CHECK(!ParseKitHandshake(oversized.data(), oversized.size(), message));
        CHECK(!ParseKitHandshake(nullptr, 0, message));
    }
}
