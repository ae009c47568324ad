#include <UnitTest++/UnitTest++.h>
#include "Runtime/Network/PlayerCommunicator/MessageBacklog.h"
#include <cstdint>
#include <vector>

namespace MessageBacklogTestsDetail
{
// A header of 8 bytes and a payload, each byte its message's number and
// its place, so a byte out of order shows.
struct Message
{
    std::vector<uint8_t> header;
    std::vector<uint8_t> payload;
};

Message Numbered(uint8_t number, uint32_t payloadSize)
{
    Message message{std::vector<uint8_t>(8, number), std::vector<uint8_t>(payloadSize)};
    for (uint32_t i = 0; i < payloadSize; ++i)
        message.payload[i] = uint8_t(number * 31 + i);
    return message;
}

// Everything the backlog holds, in pieces of at most piece bytes.
std::vector<uint8_t> TakeAll(MessageBacklog& backlog, uint32_t piece)
{
    std::vector<uint8_t> taken;
    uint32_t length = 0;
    while (const uint8_t* front = static_cast<const uint8_t*>(backlog.Front(length)))
    {
        const uint32_t count = length < piece ? length : piece;
        taken.insert(taken.end(), front, front + count);
        backlog.Consume(count);
    }
    return taken;
}
}

SUITE(MessageBacklogTests)
{
    using namespace MessageBacklogTestsDetail;

    // Whatever mix of sizes and pieces, the bytes come out as they went in,
    // small messages sharing chunks and a large one in a chunk of its own,
    // and once all is taken the backlog holds no memory.
    TEST(Messages_ComeOutInOrderInAnyPieces_AndTheChunksGoOnceSent)
    {
        struct Case
        {
            const char* name;
            std::vector<uint32_t> payloads;
            uint32_t piece;
            uint64_t mostCapacity;
        };
        const uint32_t chunk = MessageBacklog::kChunkSize;
        const Case cases[] = {
            {"small messages", {0, 10, 100, 1000}, 7, chunk},
            {"small messages filling a chunk", std::vector<uint32_t>(300, 1000), 4096, 2 * uint64_t(chunk)},
            {"a message larger than a chunk between small ones",
             {100, 3 * chunk, 100},
             65536,
             uint64_t(3 * chunk + 8) + 2 * chunk},
            {"taken a byte at a time", {5, 0, 17}, 1, chunk},
        };
        for (const Case& c : cases)
        {
            MessageBacklog backlog;
            std::vector<uint8_t> expected;
            uint64_t most = 0;
            for (size_t i = 0; i < c.payloads.size(); ++i)
            {
                const Message message = Numbered(uint8_t(i + 1), c.payloads[i]);
                REQUIRE CHECK(backlog.Append(message.header.data(), 8, message.payload.data(), c.payloads[i]));
                expected.insert(expected.end(), message.header.begin(), message.header.end());
                expected.insert(expected.end(), message.payload.begin(), message.payload.end());
                most = backlog.GetCapacity() > most ? backlog.GetCapacity() : most;
            }
            CHECK_EQUAL(uint64_t(expected.size()), backlog.GetUsed());
            CHECK(most <= c.mostCapacity);
            CHECK(TakeAll(backlog, c.piece) == expected);
            CHECK_EQUAL(0u, backlog.GetUsed());
            CHECK_EQUAL(0u, backlog.GetCapacity());
        }
    }

    // Taking and appending in turn, as a host reads while the player sends.
    TEST(AppendsWhileTaking_KeepTheOrder)
    {
        MessageBacklog backlog;
        std::vector<uint8_t> expected, taken;
        for (int round = 0; round < 40; ++round)
        {
            const Message message = Numbered(uint8_t(round), uint32_t(round * 5000));
            REQUIRE CHECK(
                backlog.Append(message.header.data(), 8, message.payload.data(), uint32_t(message.payload.size())));
            expected.insert(expected.end(), message.header.begin(), message.header.end());
            expected.insert(expected.end(), message.payload.begin(), message.payload.end());
            uint32_t length = 0;
            if (const uint8_t* front = static_cast<const uint8_t*>(backlog.Front(length)))
            {
                const uint32_t count = length / 2 + 1;
                taken.insert(taken.end(), front, front + count);
                backlog.Consume(count);
            }
        }
        const std::vector<uint8_t> rest = TakeAll(backlog, 3000);
        taken.insert(taken.end(), rest.begin(), rest.end());
        CHECK(taken == expected);
        CHECK_EQUAL(0u, backlog.GetCapacity());
    }
}
