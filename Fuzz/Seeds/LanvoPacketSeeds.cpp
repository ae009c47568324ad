// Seeds of the transport datagram target: system packets and user packets
// for its connection 1 (remote session 0x1235, ack kind 1, one channel of
// each kind in kind order), valid and hostile.
#include "Fuzz/Seeds/SeedSet.h"

namespace
{
    void Put16(SeedBytes& out, unsigned value)
    {
        out.push_back(std::uint8_t(value >> 8));
        out.push_back(std::uint8_t(value));
    }

    // Header of a user packet to connection 1: id, packet id, session, then
    // the ack id and a 32-bit mask.
    SeedBytes UserPacket(unsigned packetId)
    {
        SeedBytes out;
        Put16(out, 1);
        Put16(out, packetId);
        Put16(out, 0x1235);
        Put16(out, 0);
        for (int i = 0; i < 4; ++i)
            out.push_back(0);
        return out;
    }

    // A message: channel, 15-bit length with the combined bit, the kind's
    // header tail and the payload.
    void Message(SeedBytes& out, unsigned channel, const SeedBytes& tail, const SeedBytes& payload, bool combined = false)
    {
        out.push_back(std::uint8_t(channel));
        Put16(out, unsigned(3 + tail.size() + payload.size()) | (combined ? 0x8000u : 0u));
        out.insert(out.end(), tail.begin(), tail.end());
        out.insert(out.end(), payload.begin(), payload.end());
    }

    SeedBytes SystemHeader(unsigned type, unsigned packetId, unsigned session, unsigned sender, unsigned receiver)
    {
        SeedBytes out{0, 0, std::uint8_t(type)};
        Put16(out, packetId);
        Put16(out, session);
        Put16(out, sender);
        Put16(out, receiver);
        return out;
    }
}

void WriteLanvoPacketSeeds(SeedSet& seeds)
{
    const SeedBytes payload{'n', 'o', 'r', 'v', 'o'};
    SeedBytes all = UserPacket(10);
    Message(all, 0, {}, payload);
    Message(all, 1, {3, 0, 2}, payload);
    Message(all, 2, {1}, payload);
    Message(all, 3, {0, 1}, payload);
    Message(all, 4, {0, 2, 4, 1, 2}, payload);
    Message(all, 5, {0, 3, 1}, payload);
    Message(all, 6, {1}, payload);
    Message(all, 7, {0, 4, 1}, payload);
    Message(all, 8, {0, 5}, payload);
    seeds.AddValid("every-kind", all);

    SeedBytes combined = UserPacket(11);
    Message(combined, 3, {0, 9}, {4, 1, 2, 3, 4, 6, 1, 2, 3, 4, 5, 6}, true);
    seeds.AddValid("combined", combined);

    SeedBytes fragments = UserPacket(12);
    Message(fragments, 1, {9, 2, 3}, payload);
    Message(fragments, 1, {9, 0, 3}, payload);
    Message(fragments, 1, {9, 1, 3}, payload);
    seeds.AddValid("fragments-out-of-order", fragments);

    SeedBytes connect = SystemHeader(1, 1, 0x2001, 3, 0);
    for (std::uint8_t b : {1, 0, 1, 0, 0, 0, 0, 0})
        connect.push_back(b);
    seeds.AddValid("connect-request", connect);

    SeedBytes ping = SystemHeader(4, 20, 0x1235, 1, 1);
    for (int i = 0; i < 14; ++i)
        ping.push_back(std::uint8_t(i));
    ping.push_back(0);
    ping.push_back(0);
    seeds.AddValid("ping", ping);

    SeedBytes disconnect = SystemHeader(3, 0, 0x1235, 1, 1);
    for (std::uint8_t b : {1, 0, 1, 0, 10})
        disconnect.push_back(b);
    seeds.AddValid("disconnect", disconnect);

    SeedBytes zeroLength = UserPacket(13);
    for (std::uint8_t b : {0, 0, 0, 1, 2})
        zeroLength.push_back(b);
    seeds.AddHostile("length-zero", zeroLength);

    SeedBytes shortReliable = UserPacket(14);
    for (std::uint8_t b : {3, 0, 4, 0, 1})
        shortReliable.push_back(b);
    seeds.AddHostile("reliable-length-below-header", shortReliable);

    SeedBytes tail = UserPacket(15);
    Message(tail, 0, {}, payload);
    tail.push_back(0);
    tail.push_back(0);
    seeds.AddHostile("two-byte-tail", tail);

    SeedBytes badFragment = UserPacket(16);
    Message(badFragment, 1, {9, 200, 201}, payload);
    Message(badFragment, 1, {9, 0, 0}, payload);
    seeds.AddHostile("fragment-index-past-count", badFragment);

    SeedBytes relayReply{0, 0, 5, 0};
    Put16(relayReply, 0xFFFF);
    Put16(relayReply, 7);
    Put16(relayReply, 8);
    seeds.AddHostile("relay-reply-out-of-range", relayReply);
    seeds.AddHostile("five-bytes", SeedBytes{0, 1, 0, 0, 0});
}
