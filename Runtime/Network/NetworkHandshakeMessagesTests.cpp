/*
 * Checks the handshake messages in memory, with no peers or network. The writers are compared with
 * exact bytes or read back, and the readers are given damaged input that they must refuse with a
 * log line and without touching the caller's values. The client-init test also looks into the
 * allocator, because writing that message assigns batches to the new player.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <vector>

using legacynet::BitStream;

namespace
{
// Widens each byte to unsigned, so a result can be compared with a plain list of numbers.
std::vector<unsigned> Bytes(const BitStream& stream)
{
    return std::vector<unsigned>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}
}

SUITE(NetworkHandshakeMessagesTests)
{
    TEST(NewConnection_IsTheIdentifierAndTheProtocolVersion)
    {
        BitStream stream;
        WriteNewConnection(stream);
        // 0x83 is 131, the identifier, and the four bytes after it are version 1 with the highest
        // byte first.
        const std::vector<unsigned> expected = {0x83, 0, 0, 0, 1};
        CHECK(expected == Bytes(stream));
    }

    TEST(ClientInit_GivesEnoughBatchesForTheMinimumAndReadsBack)
    {
        struct Case { int minimum; unsigned batches; };
        // At 50 IDs a batch, 100 needs two batches and 101 already a third. Minimums of 0 and -5
        // still give one.
        const Case cases[] = {{100, 2}, {101, 3}, {50, 1}, {1, 1}, {0, 1}, {-5, 1}};
        for (const Case& c : cases)
        {
            NetworkViewIDAllocator server;
            server.Clear(50, c.minimum, 0, -1);
            // The server takes a batch for itself first. Without this the new player would start
            // at batch 0, and the i + 1 check below would fail.
            server.FeedAvailableBatchOnServer(server.AllocateBatch(0));
            BitStream stream;
            WriteClientInit(stream, 0, 1, c.minimum, server);
            ClientInitMessage message;
            REQUIRE CHECK(ReadClientInit(stream.GetData(), stream.GetNumberOfBytesUsed(), message));
            CHECK_EQUAL(0, message.serverPlayer);
            CHECK_EQUAL(1, message.clientPlayer);
            CHECK_EQUAL(50u, message.batchSize);
            REQUIRE CHECK_EQUAL(c.batches, message.batches.size());
            // Batch 0 is the server's own; the new player's follow and are owned by it.
            for (unsigned i = 0; i < c.batches; ++i)
            {
                CHECK_EQUAL(i + 1, message.batches[i]);
                NetworkViewID id;
                // A batch number times the batch size is the first ID in it, so batch 2 starts at
                // 100.
                id.SetAllocatedID(message.batches[i] * 50);
                // Asked of the server's allocator and not of the message: writing the message must
                // have recorded player 1 as the owner.
                CHECK_EQUAL(1, server.FindOwner(id));
            }
        }
    }

    TEST(ClientInit_RefusesHostileCountsSizesAndTruncation)
    {
        // Takes the claimed count apart from the number of batches really written, so that the two
        // can disagree.
        auto message = [](uint32_t batchSize, uint32_t count, unsigned batchesWritten) {
            BitStream stream;
            stream.Write(uint8_t(kMsgClientInit));
            stream.Write(int32_t(1));
            stream.Write(int32_t(0));
            stream.Write(int32_t(3));
            stream.Write(batchSize);
            stream.Write(count);
            for (unsigned i = 0; i < batchesWritten; ++i)
                stream.Write(uint32_t(i));
            return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        };
        // In the second row 64 bits are left, room for two batches, against a claim of three. The
        // last row is a complete header with size 50 and no batches, so nothing but its identifier
        // is wrong.
        const std::vector<std::vector<unsigned char>> refused = {
            message(50, 0xFFFFFFFFu, 2),  // a count the bytes cannot hold
            message(50, 3, 2),            // one batch short
            message(0, 2, 2),             // zero batch size
            message(0xFFFFFFFFu, 1, 1),   // a size that is negative to the allocator
            {kMsgClientInit, 0, 0},       // cut inside the header
            {kMsgNewConnection, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0},
        };
        for (const auto& bytes : refused)
        {
            logtest::LogCapture capture;
            ClientInitMessage kept;
            // A marker value: if it is still 7 after the refusal, the reader did not write into
            // the caller's message.
            kept.clientPlayer = 7;
            CHECK(!ReadClientInit(bytes.data(), bytes.size(), kept));
            CHECK_EQUAL(7, kept.clientPlayer);
            CHECK(capture.Text().find("Dropped a malformed client initialization message of " + std::to_string(bytes.size()) + " bytes") != std::string::npos);
        }
        ClientInitMessage empty;
        // A count of zero is a valid message and gives an empty list.
        const std::vector<unsigned char> none = message(50, 0, 0);
        CHECK(ReadClientInit(none.data(), none.size(), empty));
        CHECK(empty.batches.empty());
    }

    TEST(RelayedIdentifier_FoundBehindTheAddressAndAnOptionalTimestamp)
    {
        struct Case { std::vector<unsigned char> bytes; bool ok; unsigned char identifier; };
        // One byte for 135 and six for the address put the inner identifier at index 7. A 27 there
        // is followed by eight timestamp bytes, which moves the identifier to index 16. The last
        // row has 16 bytes and so ends one short of it.
        const Case cases[] = {
            {{135, 1, 2, 3, 4, 5, 6, 131}, true, 131},
            {{135, 1, 2, 3, 4, 5, 6, 27, 0, 0, 0, 0, 0, 0, 0, 0, 127}, true, 127},
            {{135, 1, 2, 3, 4, 5, 6}, false, 0},
            {{135, 1, 2, 3, 4, 5, 6, 27, 0, 0, 0, 0, 0, 0, 0, 0}, false, 0},
        };
        for (const Case& c : cases)
        {
            logtest::LogCapture capture;
            // The refused rows expect 0 as well, so a failed read must leave this value alone.
            unsigned char identifier = 0;
            CHECK_EQUAL(c.ok, ReadRelayedIdentifier(c.bytes.data(), c.bytes.size(), identifier));
            CHECK_EQUAL(unsigned(c.identifier), unsigned(identifier));
            CHECK_EQUAL(!c.ok, capture.Text().find("Dropped a relayed message too short") != std::string::npos);
        }
    }

    TEST(StateHeader_TimestampBecomesSeconds)
    {
        // The eight bytes after 27 hold 0x3039, which is 12345 milliseconds or 12.345 seconds. The
        // closing 0xAA stands for the body and has to stay unread, hence the 8 bits left.
        const unsigned char stamped[] = {27, 0, 0, 0, 0, 0, 0, 0x30, 0x39, 127, 0xAA};
        BitStream stream(stamped, sizeof(stamped));
        unsigned char identifier = 0;
        double seconds = 0;
        REQUIRE CHECK(ReadStateHeader(stream, identifier, seconds));
        CHECK_EQUAL(127u, unsigned(identifier));
        CHECK_CLOSE(12.345, seconds, 1e-9);
        CHECK_EQUAL(8u, stream.GetNumberOfUnreadBits());

        const unsigned char plain[] = {128};
        BitStream plainStream(plain, sizeof(plain));
        // The time still holds 12.345 from the first message, so this also shows that it is reset
        // to -1.
        REQUIRE CHECK(ReadStateHeader(plainStream, identifier, seconds));
        CHECK_EQUAL(128u, unsigned(identifier));
        CHECK_EQUAL(-1.0, seconds);

        // The marker promises eight timestamp bytes but three follow.
        const unsigned char cut[] = {27, 0, 0, 0};
        BitStream cutStream(cut, sizeof(cut));
        CHECK(!ReadStateHeader(cutStream, identifier, seconds));
    }
}
