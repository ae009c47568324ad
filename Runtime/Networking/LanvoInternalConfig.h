#pragma once
// Immutable copies of the configurations that a host is built from; the
// reactor thread reads them without locking.
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include <cstdint>
#include <memory>

namespace Lanvo
{
    struct ConnectionConfig : LanvoConnectionProfile
    {
        explicit ConnectionConfig(const LanvoConnectionConfig& config);

        // The standard CRC-32 of what two peers must agree on, bytes
        // reversed.
        void InitCRC32();
        void CalculateMaxTimeout();

        std::vector<uint8_t> channels;
        uint8_t channelCount = 0;
        uint32_t checksum = 0;
        uint32_t maxTimeout = 0;
    };

    // The bytes the checksum runs over, for tests and diagnostics.
    std::vector<uint8_t> ChecksumBytes(const ConnectionConfig& config);

    struct HostTopology
    {
        explicit HostTopology(const LanvoHostTopology& topology);

        // The timer wheel holds a slot per tick up to the largest time-out;
        // this many slots (about 100 MB) is as far as a host may take it.
        static constexpr uint64_t kMaxTimerSlots = 1u << 20;

        // False, after logging, when the connection slots do not fit in 16
        // bits or the time-outs need a larger timer wheel; such a topology
        // must not build a host.
        bool IsValid() const { return valid; }
        void CalculateThresholdValues();

        uint16_t MaxDefaultConnections;
        uint16_t ReceivedPoolSize;
        uint16_t SentMessagePoolSize;
        float MessagePoolSizeGrowthFactor;
        ConnectionConfig defaultConfig;
        uint16_t specialCount = 0;
        std::vector<ConnectionConfig> specialConfigs;

        uint32_t maxTimeout = 0;
        uint16_t maxPacketSize = 0;
        uint16_t connectionCount = 0;
        uint32_t channelCount = 0;
        uint16_t minUpdateTimeout = 0;
        bool valid = true;
    };

    struct GlobalConfig
    {
        explicit GlobalConfig(const LanvoGlobalProfile& profile)
            : ThreadAwakeTimeout(profile.ThreadAwakeTimeout), ReactorModel(profile.ReactorModel),
              ReactorMaximumReceivedMessages(profile.ReactorMaximumReceivedMessages),
              ReactorMaximumSentMessages(profile.ReactorMaximumSentMessages), MaxPacketSize(profile.MaxPacketSize)
        {
        }
        uint32_t ThreadAwakeTimeout;
        uint8_t ReactorModel;
        uint16_t ReactorMaximumReceivedMessages;
        uint16_t ReactorMaximumSentMessages;
        uint16_t MaxPacketSize;
    };

    struct ConnectionSimulatorParams
    {
        ConnectionSimulatorParams(int32_t outMin, int32_t outAvg, int32_t inMin, int32_t inAvg, float lossPercent)
            : outMinDelay(outMin), outAvgDelay(outAvg), inMinDelay(inMin), inAvgDelay(inAvg), loss(lossPercent)
        {
        }
        int32_t outMinDelay;
        int32_t outAvgDelay;
        int32_t inMinDelay;
        int32_t inAvgDelay;
        float loss;
        // Deadlines the simulator keeps; none at first.
        uint32_t lastOutDeadline = 0;
        uint32_t lastInDeadline = 0;
    };
}
