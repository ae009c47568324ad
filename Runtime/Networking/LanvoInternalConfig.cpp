/*
 * Turns the settings a caller supplies into the derived numbers a host runs on. Each
 * ConnectionConfig works out its checksum and its largest time-out while it is constructed, so
 * HostTopology can then fold finished configurations into totals: connection slots, channels,
 * packet size and the range of the timer wheel. Sums are done in 64 bits and checked or capped
 * before they are narrowed. A total that doesn't fit clears valid instead of throwing.
 */
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Networking/LanvoByteOrder.h"
#include "Runtime/Utilities/CRC.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <algorithm>

namespace Lanvo
{
    ConnectionConfig::ConnectionConfig(const LanvoConnectionConfig& config)
        : LanvoConnectionProfile(config), channels(config.Channels()), channelCount(config.GetChannelSize())
    {
        // Must come before InitCRC32, because AckKind is one of the bytes that the checksum runs
        // over.
        if (IsAcksLong && config.HasReliableChannel())
            AckKind = 2;
        InitCRC32();
        CalculateMaxTimeout();
    }

    std::vector<uint8_t> ChecksumBytes(const ConnectionConfig& config)
    {
        // The order and width of the fields are part of the checksum: moving one changes the
        // result for the same settings. Two channels give 2 + 4 + 36 + 3 = 45 bytes. Numbers are
        // written big-endian, so the result doesn't depend on the machine's byte order.
        std::vector<uint8_t> bytes(config.channels.begin(), config.channels.end());
        uint8_t field[4];
        for (uint16_t v : {config.PacketSize, config.FragmentSize})
        {
            WriteBE16(field, v);
            bytes.insert(bytes.end(), field, field + 2);
        }
        for (uint32_t v : {config.ResendTimeout, config.DisconnectTimeout, config.ConnectTimeout, config.MinUpdateTimeout,
                           config.PingTimeout, config.ReducedPingTimeout, config.RelayConnectTimeout,
                           config.RelayPingTimeout, config.AllCostTimeout})
        {
            WriteBE32(field, v);
            bytes.insert(bytes.end(), field, field + 4);
        }
        bytes.push_back(uint8_t(config.AckKind));
        bytes.push_back(config.IsAcksLong);
        bytes.push_back(config.UsePlatformSpecificProtocols);
        return bytes;
    }

    void ConnectionConfig::InitCRC32()
    {
        std::vector<uint8_t> bytes = ChecksumBytes(*this);
        uint32_t crc = CRCDone(CRCFeed(CRCBegin(), bytes.data(), bytes.size()));
        // A CRC of 0x11223344 is kept as 0x44332211.
        checksum = __builtin_bswap32(crc);
    }

    void ConnectionConfig::CalculateMaxTimeout()
    {
        // Summed wide: a time-out near the 32-bit top must not wrap to a
        // tiny wheel.
        const uint64_t sum = uint64_t(std::max({ConnectTimeout, ResendTimeout, PingTimeout, ReducedPingTimeout, RelayConnectTimeout,
                                                RelayPingTimeout, AllCostTimeout, DisconnectTimeout})) + MinUpdateTimeout;
        // A largest time-out of 2000 with an update step of 10 gives 2010; a sum past 32 bits is
        // held at UINT32_MAX.
        maxTimeout = uint32_t(std::min<uint64_t>(sum, UINT32_MAX));
    }

    HostTopology::HostTopology(const LanvoHostTopology& topology)
        : MaxDefaultConnections(topology.MaxDefaultConnections), ReceivedPoolSize(topology.ReceivedPoolSize),
          SentMessagePoolSize(topology.SentMessagePoolSize),
          MessagePoolSizeGrowthFactor(topology.MessagePoolSizeGrowthFactor), defaultConfig(topology.DefaultConfig)
    {
        specialConfigs.reserve(topology.SpecialConfigs.size());
        for (const LanvoConnectionConfig& special : topology.SpecialConfigs)
            specialConfigs.emplace_back(special);
        specialCount = uint16_t(specialConfigs.size());
        CalculateThresholdValues();
    }

    void HostTopology::CalculateThresholdValues()
    {
        // Slot 0 is never a connection, so it counts on top of the others;
        // ids are 16-bit, so the total must stay within 65535.
        uint64_t slots = uint64_t(MaxDefaultConnections) + specialConfigs.size() + 1;
        // 65534 default connections and no special ones make 65535 slots and pass; one more of
        // either kind is refused.
        if (slots > 0xFFFF)
        {
            ErrorString(Format("Host topology has too many connections: {%u} default and {%u} special, maximum allowed is 65534",
                               unsigned(MaxDefaultConnections), unsigned(specialConfigs.size())));
            valid = false;
            connectionCount = 0;
            channelCount = 0;
            return;
        }
        connectionCount = uint16_t(slots);
        uint32_t minUpdate = defaultConfig.MinUpdateTimeout;
        maxTimeout = defaultConfig.maxTimeout;
        maxPacketSize = defaultConfig.PacketSize;
        // The extra one gives slot 0 the default channels too. Ten default connections of 2
        // channels and one special of 3 make 11 * 2 + 3 = 25.
        uint64_t channels = (uint64_t(MaxDefaultConnections) + 1) * defaultConfig.channelCount;
        for (const ConnectionConfig& special : specialConfigs)
        {
            minUpdate = std::min(minUpdate, special.MinUpdateTimeout);
            maxTimeout = std::max(maxTimeout, special.maxTimeout);
            maxPacketSize = std::max(maxPacketSize, special.PacketSize);
            channels += special.channelCount;
        }
        minUpdateTimeout = uint16_t(std::min<uint32_t>(minUpdate, 0xFFFF));
        channelCount = uint32_t(channels);
        // With a time-out of 2010 and a step of 10 this is 201 + 1 = 202 slots. A step of 0 is
        // counted as 1, which avoids a division by zero.
        const uint64_t timerSlots = maxTimeout / std::max<uint32_t>(minUpdateTimeout, 1) + 1;
        if (timerSlots > kMaxTimerSlots)
        {
            ErrorString(Format("Host topology's time-outs are too long: the largest, {%u} ms, needs {%llu} timer slots of {%u} ms, "
                               "maximum allowed is {%llu}",
                               unsigned(maxTimeout), (unsigned long long)timerSlots, unsigned(std::max<uint32_t>(minUpdateTimeout, 1)),
                               (unsigned long long)kMaxTimerSlots));
            valid = false;
            return;
        }
        valid = true;
    }
}
