/*
 * Checks connection settings as they are set and repairs them as they are copied. AckKind is
 * derived from the channel list and IsAcksLong in AddChannel, SetAcks and both copy operations, so
 * with a reliable channel an IsAcksLong of 1 written directly takes effect on the next copy. Bad
 * input is logged and answered with a fallback: 0, false, a default value or the first table row.
 */
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Networking/LanvoWireFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

namespace Lanvo
{
    // The kind is the index into the table, so the rows must keep the order of the kinds. The
    // table is static, which keeps the returned reference valid after the call.
    const QosRow& convert_qos(uint32_t kind)
    {
        static const QosRow kRows[kQosKindCount] = {
            {0, 3},
            {kQosFragmented, 6},
            {kQosSequenced, 4},
            {kQosReliable, 5},
            {kQosReliable | kQosFragmented, 8},
            {kQosReliable | kQosSequenced, 6},
            {kQosStateUpdate, 4},
            {kQosReliable | kQosStateUpdate, 6},
            {kQosReliable | kQosAllCost, 5},
        };
        if (kind >= uint32_t(kQosKindCount))
        {
            ErrorString(Format("Error: wrong qos type: {%u} Unreliable will use instead", kind));
            return kRows[0];
        }
        return kRows[kind];
    }
}

LanvoConnectionProfile::LanvoConnectionProfile(const LanvoConnectionProfile& other)
{
    CopyFrom(other);
}

LanvoConnectionProfile& LanvoConnectionProfile::operator=(const LanvoConnectionProfile& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// Copies field by field, so a new setting has to be added here too or copies will miss it. The
// repair touches the copy alone: the source keeps its 0 and logs again on the next copy.
void LanvoConnectionProfile::CopyFrom(const LanvoConnectionProfile& other)
{
    PacketSize = other.PacketSize;
    FragmentSize = other.FragmentSize;
    ResendTimeout = other.ResendTimeout;
    DisconnectTimeout = other.DisconnectTimeout;
    ConnectTimeout = other.ConnectTimeout;
    MinUpdateTimeout = other.MinUpdateTimeout;
    PingTimeout = other.PingTimeout;
    ReducedPingTimeout = other.ReducedPingTimeout;
    RelayConnectTimeout = other.RelayConnectTimeout;
    RelayPingTimeout = other.RelayPingTimeout;
    AllCostTimeout = other.AllCostTimeout;
    AckKind = other.AckKind;
    IsAcksLong = other.IsAcksLong;
    UsePlatformSpecificProtocols = other.UsePlatformSpecificProtocols;
    NetworkDropThreshold = other.NetworkDropThreshold;
    OverflowDropThreshold = other.OverflowDropThreshold;
    MaxConnectionAttempt = other.MaxConnectionAttempt;
    AckDelay = other.AckDelay;
    MaxCombinedReliableMessageSize = other.MaxCombinedReliableMessageSize;
    MaxCombinedReliableMessageCount = other.MaxCombinedReliableMessageCount;
    MaxSentMessageQueueSize = other.MaxSentMessageQueueSize;
    if (MinUpdateTimeout == 0)
    {
        ErrorString("MinUpdateTimeout should be >0. Default value 10ms will be used instead.");
        MinUpdateTimeout = 10;
    }
}

bool LanvoConnectionProfile::SetPacketSize(uint16_t size)
{
    if (size < Lanvo::kMaxHeaderSize)
    {
        ErrorString(Format("Packet size {%d} is too small, min MTU {%d}", int(size), int(Lanvo::kMaxHeaderSize)));
        return false;
    }
    PacketSize = size;
    return true;
}

LanvoConnectionConfig::LanvoConnectionConfig(const LanvoConnectionConfig& other)
    : LanvoConnectionProfile(other), m_Channels(other.m_Channels)
{
    // The channels are already copied here, as HasReliableChannel needs. With IsAcksLong 1 and
    // AckKind 1 the copy ends up with 2; without a reliable channel AckKind stays as copied.
    if (IsAcksLong && HasReliableChannel())
        AckKind = 2;
}

LanvoConnectionConfig& LanvoConnectionConfig::operator=(const LanvoConnectionConfig& other)
{
    if (this == &other)
        return *this;
    LanvoConnectionProfile::operator=(other);
    // Has to come before the check below, which would otherwise look at the old channels.
    m_Channels = other.m_Channels;
    if (IsAcksLong && HasReliableChannel())
        AckKind = 2;
    return *this;
}

uint8_t LanvoConnectionConfig::AddChannel(uint32_t kind)
{
    if (m_Channels.size() >= size_t(kMaxChannels))
    {
        ErrorString("exceeded channel limit, maximum allowed channels is 255");
        return 0;
    }
    m_Channels.push_back(uint8_t(kind));
    // The range test runs first, so an unknown kind never reaches IsReliableKind. An unreliable
    // channel leaves AckKind as it is.
    if (kind < uint32_t(Lanvo::kQosKindCount) && Lanvo::IsReliableKind(kind))
        AckKind = IsAcksLong ? 2 : 1;
    // At most 255 entries exist, so the last index is 254 and fits the return type.
    return uint8_t(m_Channels.size() - 1);
}

uint8_t LanvoConnectionConfig::GetChannel(uint32_t index) const
{
    if (index >= m_Channels.size())
    {
        // On an empty list the message names -1 as the highest channel.
        ErrorString(Format("Channel num out of range max channel {%d} requested channel {%d}", int(m_Channels.size()) - 1, int(index)));
        return 0;
    }
    return m_Channels[index];
}

bool LanvoConnectionConfig::HasReliableChannel() const
{
    for (uint8_t kind : m_Channels)
        if (kind < Lanvo::kQosKindCount && Lanvo::IsReliableKind(kind))
            return true;
    return false;
}

void LanvoConnectionConfig::SetAcks(bool isLong)
{
    // Stored even without a reliable channel, so that a later AddChannel can use it.
    IsAcksLong = isLong ? 1 : 0;
    if (HasReliableChannel())
        AckKind = isLong ? 2 : 1;
}

LanvoHostTopology::LanvoHostTopology(const LanvoConnectionConfig& config, uint16_t maxDefaultConnections)
    : LanvoHostProfile(maxDefaultConnections), DefaultConfig(config)
{
}

uint16_t LanvoHostTopology::AddSpecialConnectionConfig(const LanvoConnectionConfig& config)
{
    if (SpecialConfigs.size() >= size_t(kMaxSpecialConfigs))
    {
        ErrorString("exceeded special config limit, maximum allowed channels is 65535");
        return 0;
    }
    SpecialConfigs.push_back(config);
    // Returns the count, not the index: the config at position 0 gets 1, which leaves 0 free to
    // mean refused.
    return uint16_t(SpecialConfigs.size());
}
