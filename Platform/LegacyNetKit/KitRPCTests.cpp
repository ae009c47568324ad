/*
 * Writes calls with WriteRPCMessage, feeds the bytes to an RPCRegistry without any network, and
 * checks what the handler received. The handler, Record, copies its parameters into gArrival and
 * counts its runs in gCalls; RegistryFixture resets both and registers Record under "Hit" before
 * each test that uses it. Other tests cover name lengths, damaged messages and the trimming of a
 * bit stream.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitRPC.h"
#include <string>
#include <vector>

using namespace legacynet;

namespace
{
// Owns copies of what RPCParameters only points to, so the checks can run after the handler has
// returned.
struct Arrival
{
    std::string name;
    std::vector<unsigned char> bytes;
    size_t bits = 0;
    bool hasTimestamp = false;
    uint64_t timestamp = 0;
    void* recipient = nullptr;
};
// RPCHandler is a plain function pointer and cannot carry state, so the handler reports through
// these globals.
Arrival gArrival;
int gCalls = 0;

void Record(const RPCParameters& parameters)
{
    ++gCalls;
    gArrival.name = parameters.functionName;
    // Rounds the bits up to whole bytes: (11 + 7) / 8 = 2.
    gArrival.bytes.assign(parameters.input, parameters.input + (parameters.numberOfBitsOfData + 7) / 8);
    gArrival.bits = parameters.numberOfBitsOfData;
    gArrival.hasTimestamp = parameters.hasTimestamp;
    gArrival.timestamp = parameters.remoteTimestamp;
    gArrival.recipient = parameters.recipient;
}

struct RegistryFixture
{
    RPCRegistry registry;
    SystemAddress sender;
    std::string error;
    RegistryFixture()
    {
        // The globals outlive a test, so without this reset counts and values would leak into the
        // next one.
        gCalls = 0;
        gArrival = Arrival();
        sender.SetFromText("127.0.0.1", 4000);
        registry.RegisterAsRemoteProcedureCall("Hit", &Record);
    }
    bool Handle(const BitStream& message, void* recipient = nullptr)
    {
        return registry.HandleRPCPacket(message.GetData(), message.GetNumberOfBytesUsed(), sender, recipient, error);
    }
};

// Eleven parameter bits: 0xA5 then 101.
BitStream ElevenBits()
{
    BitStream parameters;
    parameters.Write<unsigned char>(0xA5);
    parameters.Write1();
    parameters.Write0();
    parameters.Write1();
    return parameters;
}
}

SUITE(KitRPCTests)
{
    TEST_FIXTURE(RegistryFixture, ACallArrivesWithItsExactBitsAndTimestamp)
    {
        const uint64_t stamp = 0x0102030405060708ull;
        int recipient = 0;
        // The first pass sends no timestamp and the second sends one, which moves every later
        // field by eight bytes.
        for (const uint64_t* timestamp : {static_cast<const uint64_t*>(nullptr), &stamp})
        {
            BitStream message;
            REQUIRE CHECK(WriteRPCMessage(message, "Hit", ElevenBits(), timestamp));
            REQUIRE CHECK(Handle(message, &recipient));
            CHECK_EQUAL("Hit", gArrival.name);
            CHECK_EQUAL(size_t(11), gArrival.bits);
            REQUIRE CHECK_EQUAL(size_t(2), gArrival.bytes.size());
            CHECK_EQUAL(0xA5, int(gArrival.bytes[0]));
            // The last three bits, 101, fill the top of the second byte and the rest is zero: 1010
            // 0000 is 0xA0.
            CHECK_EQUAL(0xA0, int(gArrival.bytes[1]));
            CHECK_EQUAL(timestamp != nullptr, gArrival.hasTimestamp);
            CHECK_EQUAL(timestamp != nullptr ? stamp : 0ull, gArrival.timestamp);
            CHECK(gArrival.recipient == &recipient);
        }
        CHECK_EQUAL(2, gCalls);
    }

    TEST(NamesOutsideOneToMaxLengthAreNotWritten)
    {
        BitStream message;
        CHECK(!WriteRPCMessage(message, "", BitStream(), nullptr));
        // One past the limit is 256, which would become 0 in the one-byte length field.
        CHECK(!WriteRPCMessage(message, std::string(kMaxRPCNameLength + 1, 'n'), BitStream(), nullptr));
        // Checked before the accepted name below is written, so it shows that both refusals left
        // the stream empty.
        CHECK_EQUAL(size_t(0), message.GetNumberOfBitsUsed());
        CHECK(WriteRPCMessage(message, std::string(kMaxRPCNameLength, 'n'), BitStream(), nullptr));
    }

    TEST_FIXTURE(RegistryFixture, HostileMessagesAreRefusedWithAReasonAndRunNothing)
    {
        BitStream whole;
        REQUIRE CHECK(WriteRPCMessage(whole, "Hit", ElevenBits(), nullptr));
        const std::vector<unsigned char> good(whole.GetData(), whole.GetData() + whole.GetNumberOfBytesUsed());
        // 11, flags, name length 3, "Hit", u32 count at bytes 6..9, two bytes.
        struct Case
        {
            const char* what;
            std::vector<unsigned char> bytes;
            const char* reason;
        };
        std::vector<unsigned char> claimsMore = good;
        // The count is big-endian, so byte 9 is its low byte and the claim goes from 11 to 17.
        claimsMore[9] = 17; // 17 bits, two bytes carried
        std::vector<unsigned char> claimsBillion = good;
        // The four bytes 3B 9A CA 00 make 1000000000.
        claimsBillion[6] = 0x3B;
        claimsBillion[7] = 0x9A;
        claimsBillion[8] = 0xCA;
        claimsBillion[9] = 0x00;
        std::vector<unsigned char> unknown = good;
        // Byte 3 is the first letter, so "Hit" becomes "Fit"; all lengths still agree and only the
        // lookup can fail.
        unknown[3] = 'F';
        // The flag promises an eight-byte timestamp but two bytes follow, so the read stops before
        // the name length.
        std::vector<unsigned char> stampMissing = {11, 1, 0, 0};
        const Case cases[] = {
            {"empty", {}, "no RPC header"},
            {"other identifier", {12, 0, 3, 'H', 'i', 't', 0, 0, 0, 0}, "no RPC header"},
            {"empty name", {11, 0, 0}, "no function name"},
            {"timestamp cut", stampMissing, "no function name"},
            {"name cut", {11, 0, 9, 'H', 'i'}, "truncated header"},
            {"count cut", std::vector<unsigned char>(good.begin(), good.begin() + 8), "truncated header"},
            {"more bits than carried", claimsMore, "claims 17 parameter bits but carries 16"},
            {"a billion bits", claimsBillion, "claims 1000000000 parameter bits"},
            {"unregistered name", unknown, "Dropped the RPC 'Fit' from 127.0.0.1:4000: no function of that name is registered"},
        };
        for (const Case& test : cases)
        {
            // Cleared so that the reason left by an earlier case cannot satisfy this one.
            error.clear();
            CHECK(!registry.HandleRPCPacket(test.bytes.data(), test.bytes.size(), sender, nullptr, error));
            CHECK(error.find(test.reason) != std::string::npos);
        }
        CHECK_EQUAL(0, gCalls);
    }

    TEST(SetNumberOfBitsUsedKeepsThatManyBitsAndNeverGrows)
    {
        const unsigned char bytes[2] = {0xFF, 0xFF};
        BitStream stream(bytes, 2);
        stream.SetNumberOfBitsUsed(11);
        CHECK_EQUAL(size_t(11), stream.GetNumberOfBitsUsed());
        // Of the second byte only the top three bits are kept and the rest are cleared: 1110 0000
        // is 0xE0.
        CHECK_EQUAL(0xE0, int(stream.GetData()[1]));
        // A size above the current 11 bits is ignored.
        stream.SetNumberOfBitsUsed(100);
        CHECK_EQUAL(size_t(11), stream.GetNumberOfBitsUsed());
    }
}
