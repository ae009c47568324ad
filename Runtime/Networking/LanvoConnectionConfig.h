#pragma once
// Script-facing connection configuration: sizes, time-outs, thresholds and
// the ordered channel list. Mutable until a host is built from it.
#include "Runtime/Networking/LanvoQos.h"
#include <cstdint>
#include <vector>

struct LanvoConnectionProfile
{
    LanvoConnectionProfile() = default;
    // A MinUpdateTimeout of 0 is logged and replaced by 10.
    LanvoConnectionProfile(const LanvoConnectionProfile& other);
    LanvoConnectionProfile& operator=(const LanvoConnectionProfile& other);

    // Refuses sizes below the largest header a packet can carry.
    bool SetPacketSize(uint16_t size);

    uint16_t PacketSize = 1500;
    uint16_t FragmentSize = 500;
    uint32_t ResendTimeout = 1200;
    uint32_t DisconnectTimeout = 2000;
    uint32_t ConnectTimeout = 2000;
    uint32_t MinUpdateTimeout = 10;
    uint32_t PingTimeout = 500;
    uint32_t ReducedPingTimeout = 100;
    uint32_t RelayConnectTimeout = 5000;
    uint32_t RelayPingTimeout = 5000;
    uint32_t AllCostTimeout = 20;
    // 0 no acknowledgements, 1 32-bit masks, 2 64-bit masks; derived from
    // the channels and IsAcksLong.
    uint32_t AckKind = 0;
    uint8_t IsAcksLong = 0;
    uint8_t UsePlatformSpecificProtocols = 0;
    uint8_t NetworkDropThreshold = 5;
    uint8_t OverflowDropThreshold = 5;
    uint8_t MaxConnectionAttempt = 10;
    uint32_t AckDelay = 33;
    uint16_t MaxCombinedReliableMessageSize = 100;
    uint16_t MaxCombinedReliableMessageCount = 10;
    uint16_t MaxSentMessageQueueSize = 1024;

private:
    void CopyFrom(const LanvoConnectionProfile& other);
};

struct LanvoConnectionConfig : LanvoConnectionProfile
{
    static constexpr int kMaxChannels = 255;

    LanvoConnectionConfig() = default;
    LanvoConnectionConfig(const LanvoConnectionConfig& other);
    LanvoConnectionConfig& operator=(const LanvoConnectionConfig& other);

    // The new channel's index; 0 without adding once 255 exist.
    uint8_t AddChannel(uint32_t kind);
    uint8_t AddChannel(LanvoQosType kind) { return AddChannel(uint32_t(kind)); }
    // Kind 0 for an index out of range.
    uint8_t GetChannel(uint32_t index) const;
    uint8_t GetChannelSize() const { return uint8_t(m_Channels.size()); }
    void SetAcks(bool isLong);
    bool HasReliableChannel() const;
    const std::vector<uint8_t>& Channels() const { return m_Channels; }

private:
    std::vector<uint8_t> m_Channels;
};

struct LanvoHostProfile
{
    explicit LanvoHostProfile(uint16_t maxDefaultConnections) : MaxDefaultConnections(maxDefaultConnections) {}
    uint16_t MaxDefaultConnections;
    uint16_t ReceivedPoolSize = 1024;
    uint16_t SentMessagePoolSize = 1024;
    float MessagePoolSizeGrowthFactor = 0.75f;
};

struct LanvoHostTopology : LanvoHostProfile
{
    static constexpr int kMaxSpecialConfigs = 65535;

    LanvoHostTopology(const LanvoConnectionConfig& config, uint16_t maxDefaultConnections);

    // The new special count, which is the connection id reserved for it;
    // 0 when the limit refuses it.
    uint16_t AddSpecialConnectionConfig(const LanvoConnectionConfig& config);

    LanvoConnectionConfig DefaultConfig;
    std::vector<LanvoConnectionConfig> SpecialConfigs;
};

struct LanvoGlobalProfile
{
    uint32_t ThreadAwakeTimeout = 10;
    uint8_t ReactorModel = 0;
    uint16_t ReactorMaximumReceivedMessages = 1024;
    uint16_t ReactorMaximumSentMessages = 1024;
    uint16_t MaxPacketSize = 2000;
};

// A script's simulator settings for one connection: delays in milliseconds
// and the loss in percent.
struct LanvoConnectionSimulatorConfig
{
    LanvoConnectionSimulatorConfig(int32_t outMin, int32_t outAvg, int32_t inMin, int32_t inAvg, float loss)
        : outMinDelay(outMin), outAvgDelay(outAvg), inMinDelay(inMin), inAvgDelay(inAvg), packetLoss(loss)
    {
    }
    int32_t outMinDelay;
    int32_t outAvgDelay;
    int32_t inMinDelay;
    int32_t inAvgDelay;
    float packetLoss;
};
