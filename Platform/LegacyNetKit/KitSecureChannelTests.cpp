/*
 * Seals packets at one end of a connected pair and opens them at the other, then repeats this with
 * damaged, misdirected and repeated packets. ChannelPair makes two key pairs and establishes both
 * ends in memory, so no socket is involved. Since Open moves its counter only on success, the
 * order of the calls within a test is part of what it checks. The last test covers peer keys that
 * Agree refuses and a channel that has no keys.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/KitSecureChannel.h"
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace legacynet;

namespace
{
// Each end gets its own key pair but the same two public keys in the same order; only the last
// argument tells the server from the client.
struct ChannelPair
{
    KitKeyPair clientKeys, serverKeys;
    KitSecureChannel client, server;

    ChannelPair()
    {
        REQUIRE CHECK(clientKeys.IsValid() && serverKeys.IsValid());
        REQUIRE CHECK(client.Establish(clientKeys, clientKeys.PublicKey(), serverKeys.PublicKey(), false));
        REQUIRE CHECK(server.Establish(serverKeys, clientKeys.PublicKey(), serverKeys.PublicKey(), true));
    }
};

std::vector<unsigned char> Bytes(const std::string& text)
{
    return std::vector<unsigned char>(text.begin(), text.end());
}
}

SUITE(LegacyNetKitSecureChannelTests)
{
    TEST(SealedPacketsOpenOnTheOtherSideInBothDirectionsAndHideTheText)
    {
        ChannelPair pair;
        const std::vector<unsigned char> plain = Bytes("the quick brown fox jumps over the lazy dog");
        std::vector<unsigned char> sealed, opened;
        REQUIRE CHECK(pair.client.Seal(1, plain.data(), plain.size(), sealed));
        CHECK_EQUAL(plain.size() + kKitSealOverhead, sealed.size());
        // Looks for the first eight bytes of the text anywhere in the packet.
        CHECK(std::search(sealed.begin(), sealed.end(), plain.begin(), plain.begin() + 8) == sealed.end());
        REQUIRE CHECK(pair.server.Open(1, sealed.data(), sealed.size(), opened) == KitSecureChannel::OpenResult::Opened);
        CHECK(opened == plain);

        // The directions use different keys: a packet does not open on the side that sealed it.
        CHECK(pair.client.Open(1, sealed.data(), sealed.size(), opened) == KitSecureChannel::OpenResult::Damaged);
        // A null pointer is allowed with length 0 and still gives a 24-byte packet, here also
        // covering the server's sending direction.
        REQUIRE CHECK(pair.server.Seal(0, nullptr, 0, sealed));
        REQUIRE CHECK(pair.client.Open(0, sealed.data(), sealed.size(), opened) == KitSecureChannel::OpenResult::Opened);
        // The vector still held the text from the first packet, as the Damaged result left it
        // alone, so being empty shows that it was replaced.
        CHECK(opened.empty());
    }

    TEST(AnyChangedByteOrAnotherChannelOrAStrangerKeyFailsToOpen)
    {
        ChannelPair pair;
        const std::vector<unsigned char> plain = Bytes("payload of twenty-four!!");
        std::vector<unsigned char> sealed, opened;
        REQUIRE CHECK(pair.client.Seal(2, plain.data(), plain.size(), sealed));
        // The sealed packet is 8 + 24 + 16 = 48 bytes, and these are both ends of the counter (0
        // and 7), two ciphertext bytes (8 and 18) and both ends of the tag (32 and 47).
        const size_t positions[] = {0, 7, kKitSealCounterSize, kKitSealCounterSize + 10, sealed.size() - kKitSealTagSize,
                                    sealed.size() - 1};
        for (size_t position : positions)
        {
            std::vector<unsigned char> damaged = sealed;
            damaged[position] ^= 0x01;
            // Flipping byte 7 turns counter 1 into 0, yet the result is Damaged and not Replayed,
            // because the tag is checked before the counter.
            CHECK(pair.server.Open(2, damaged.data(), damaged.size(), opened) == KitSecureChannel::OpenResult::Damaged);
        }
        // The channel is part of the nonce, so the right key with another channel fails.
        CHECK(pair.server.Open(1, sealed.data(), sealed.size(), opened) == KitSecureChannel::OpenResult::Damaged);
        // With the last byte gone, the 16 bytes taken as the tag start one byte too early.
        CHECK(pair.server.Open(2, sealed.data(), sealed.size() - 1, opened) == KitSecureChannel::OpenResult::Damaged);
        // At 23 bytes the packet is below the minimum and is refused before any decryption.
        CHECK(pair.server.Open(2, sealed.data(), kKitSealOverhead - 1, opened) == KitSecureChannel::OpenResult::Damaged);
        // Channels run from 0 to 3, so 4 is the first one refused.
        CHECK(pair.server.Open(kKitSealedChannels, sealed.data(), sealed.size(), opened) == KitSecureChannel::OpenResult::Damaged);

        ChannelPair other;
        CHECK(other.server.Open(2, sealed.data(), sealed.size(), opened) == KitSecureChannel::OpenResult::Damaged);
        // The real one still opens: none of the failures moved its counter.
        CHECK(pair.server.Open(2, sealed.data(), sealed.size(), opened) == KitSecureChannel::OpenResult::Opened);
        CHECK(opened == plain);
    }

    TEST(ARepeatedOrOlderCounterIsRefusedAndChannelsCountApart)
    {
        ChannelPair pair;
        const std::vector<unsigned char> plain = Bytes("state");
        std::vector<unsigned char> first, second, otherChannel, opened;
        REQUIRE CHECK(pair.client.Seal(0, plain.data(), plain.size(), first));
        REQUIRE CHECK(pair.client.Seal(0, plain.data(), plain.size(), second));
        REQUIRE CHECK(pair.client.Seal(1, plain.data(), plain.size(), otherChannel));
        // The same text is sealed with counters 1 and 2, so the packets differ.
        CHECK(first != second);
        // Opening the second packet first moves channel 0 to 2; then both another 2 and the older
        // 1 are refused as replays.
        REQUIRE CHECK(pair.server.Open(0, second.data(), second.size(), opened) == KitSecureChannel::OpenResult::Opened);
        CHECK(pair.server.Open(0, second.data(), second.size(), opened) == KitSecureChannel::OpenResult::Replayed);
        CHECK(pair.server.Open(0, first.data(), first.size(), opened) == KitSecureChannel::OpenResult::Replayed);
        // This packet carries counter 1, which opens although channel 0 already stands at 2.
        CHECK(pair.server.Open(1, otherChannel.data(), otherChannel.size(), opened) == KitSecureChannel::OpenResult::Opened);
    }

    TEST(AnUnusablePeerKeyIsRefusedAndNothingSealsBeforeKeys)
    {
        KitKeyPair own;
        REQUIRE CHECK(own.IsValid());
        unsigned char zero[kKitPublicKeySize] = {};
        // 1 is a point of small order: its shared secret is all zero.
        unsigned char one[kKitPublicKeySize] = {1};
        unsigned char secret[32];
        CHECK(!own.Agree(zero, sizeof(zero), secret));
        CHECK(!own.Agree(one, sizeof(one), secret));
        // One byte short, the key is refused by its length alone.
        CHECK(!own.Agree(own.PublicKey(), kKitPublicKeySize - 1, secret));
        KitSecureChannel channel;
        // As a client the channel agrees with the server's key, and as a server with the client's,
        // so the bad key takes the other position in the next call.
        CHECK(!channel.Establish(own, own.PublicKey(), zero, false));
        CHECK(!channel.Establish(own, one, own.PublicKey(), true));
        CHECK(!channel.IsEstablished());
        std::vector<unsigned char> sealed, opened;
        const unsigned char byte = 7;
        CHECK(!channel.Seal(0, &byte, 1, sealed));
        // At 25 bytes this passes the minimum length, so it is the missing keys that make Open
        // refuse it.
        unsigned char junk[kKitSealOverhead + 1] = {};
        CHECK(channel.Open(0, junk, sizeof(junk), opened) == KitSecureChannel::OpenResult::Damaged);
    }
}
