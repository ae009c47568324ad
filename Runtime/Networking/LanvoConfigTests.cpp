/*
 * Checks the script-facing connection settings and the internal forms built from them. Typical
 * cases fill a LanvoConnectionConfig, then copy it or build a ConnectionConfig or HostTopology
 * from it and compare the derived values: acknowledgement kind, checksum, time-out, slot and
 * channel counts. Refused input is checked both by the fallback value and by the log. A LogCapture
 * has to exist before the call whose message it should hold, so the cases open it ahead of that
 * call.
 */
#include <UnitTest++/UnitTest++.h>
#include "Runtime/Networking/LanvoInternalConfig.h"
#include "Runtime/Utilities/LogTestHelpers.h"
#include <string>
#include <zlib.h>

namespace
{
    // Finds the text anywhere in the capture, so anything the logger adds around it doesn't
    // matter.
    bool Logged(logtest::LogCapture& capture, const std::string& text)
    {
        return capture.Text().find(text) != std::string::npos;
    }
}

SUITE(LanvoConfigTests)
{
    TEST(ConvertQos_TableRowsAndUnknownKind)
    {
        struct Row { uint32_t kind, flags, header; };
        // The columns are kind, flags and header bytes. Header sizes build up from 3, with 2 more
        // for reliable, 3 for fragmented and 1 for sequenced or state update, so kind 4 has 3 + 2
        // + 3 = 8.
        const Row rows[] = {{0, 0, 3}, {1, 0x02, 6}, {2, 0x08, 4}, {3, 0x01, 5}, {4, 0x03, 8},
                            {5, 0x09, 6}, {6, 0x04, 4}, {7, 0x05, 6}, {8, 0x11, 5}};
        for (const Row& row : rows)
        {
            CHECK_EQUAL(row.flags, Lanvo::convert_qos(row.kind).flags);
            CHECK_EQUAL(row.header, Lanvo::convert_qos(row.kind).headerBytes);
        }
        // 9 is the first kind past the table, and 0xFFFFFFFF would turn into -1 and slip past a
        // signed range check.
        for (uint32_t bad : {9u, 255u, 0xFFFFFFFFu})
        {
            // A fresh capture on each pass lets the count show exactly one message per lookup.
            logtest::LogCapture capture;
            const Lanvo::QosRow& row = Lanvo::convert_qos(bad);
            CHECK_EQUAL(0u, row.flags);
            CHECK_EQUAL(3u, row.headerBytes);
            CHECK_EQUAL(1u, capture.Count());
        }
        logtest::LogCapture capture;
        Lanvo::convert_qos(9);
        CHECK(Logged(capture, "Error: wrong qos type: {9} Unreliable will use instead"));
    }

    TEST(AckKind_FollowsChannelsAndSetAcks)
    {
        LanvoConnectionConfig config;
        CHECK_EQUAL(0u, config.AckKind);
        config.AddChannel(LanvoQosType::Unreliable);
        CHECK_EQUAL(0u, config.AckKind);
        config.AddChannel(LanvoQosType::Reliable);
        CHECK_EQUAL(1u, config.AckKind);
        config.SetAcks(true);
        CHECK_EQUAL(2u, config.AckKind);
        config.SetAcks(false);
        CHECK_EQUAL(1u, config.AckKind);

        LanvoConnectionConfig unreliableOnly;
        unreliableOnly.AddChannel(LanvoQosType::StateUpdate);
        // Without a reliable channel the long setting is only remembered. AckKind stays 0 until
        // AllCostDelivery, which carries the reliable flag, is added and takes it straight to 2.
        unreliableOnly.SetAcks(true);
        CHECK_EQUAL(0u, unreliableOnly.AckKind);
        unreliableOnly.AddChannel(LanvoQosType::AllCostDelivery);
        CHECK_EQUAL(2u, unreliableOnly.AckKind);
    }

    TEST(AddChannel_StopsAt255WithMessage)
    {
        LanvoConnectionConfig config;
        for (int i = 0; i < 254; ++i)
            config.AddChannel(LanvoQosType::Unreliable);
        // The 255th channel is the last that fits and gets index 254. The next call returns 0,
        // which is also the first channel's index, so the log and the unchanged size are checked
        // too.
        CHECK_EQUAL(254, int(config.AddChannel(LanvoQosType::Reliable)));
        logtest::LogCapture capture;
        CHECK_EQUAL(0, int(config.AddChannel(LanvoQosType::Reliable)));
        CHECK_EQUAL(255, int(config.GetChannelSize()));
        CHECK(Logged(capture, "exceeded channel limit, maximum allowed channels is 255"));
        CHECK_EQUAL(3, int(config.GetChannel(254)));
    }

    TEST(GetChannel_OutOfRangeReadsKindZero)
    {
        LanvoConnectionConfig config;
        config.AddChannel(LanvoQosType::Reliable);
        logtest::LogCapture capture;
        // One channel exists, so index 1 is the first out of range and the message names 0 as the
        // highest.
        CHECK_EQUAL(0, int(config.GetChannel(1)));
        CHECK(Logged(capture, "Channel num out of range max channel {0} requested channel {1}"));
    }

    TEST(SetPacketSize_RefusesBelowLargestHeader)
    {
        LanvoConnectionConfig config;
        {
            logtest::LogCapture capture;
            // 27 and 28 sit on either side of the limit: the first must leave the default of 1500
            // alone, the second is accepted.
            CHECK(!config.SetPacketSize(27));
            CHECK(Logged(capture, "Packet size {27} is too small, min MTU {28}"));
        }
        CHECK_EQUAL(1500, int(config.PacketSize));
        CHECK(config.SetPacketSize(28));
        CHECK_EQUAL(28, int(config.PacketSize));
    }

    TEST(Copy_ZeroMinUpdateTimeoutBecomesTenAndLogsOnce)
    {
        LanvoConnectionConfig config;
        config.MinUpdateTimeout = 0;
        logtest::LogCapture capture;
        // The copy repairs the value, and the single message shows that the check ran once.
        LanvoConnectionConfig copy(config);
        CHECK_EQUAL(10u, copy.MinUpdateTimeout);
        CHECK_EQUAL(1u, capture.Count());
        CHECK(Logged(capture, "MinUpdateTimeout should be >0. Default value 10ms will be used instead."));
    }

    TEST(Copy_KeepsLongAcksOfReliableConfig)
    {
        LanvoConnectionConfig config;
        config.IsAcksLong = 1;
        config.AddChannel(LanvoQosType::ReliableSequenced);
        // Plants a stale kind by hand, since AddChannel had already derived 2 from IsAcksLong.
        // Copying must derive it again, and the internal config must end up with 2 as well.
        config.AckKind = 1;
        LanvoConnectionConfig copy(config);
        CHECK_EQUAL(2u, copy.AckKind);
        CHECK_EQUAL(2u, Lanvo::ConnectionConfig(config).AckKind);
    }

    TEST(Checksum_DefaultsWithReliableUnreliable_MatchesReversedCrc)
    {
        LanvoConnectionConfig config;
        config.AddChannel(LanvoQosType::Reliable);
        config.AddChannel(LanvoQosType::Unreliable);
        Lanvo::ConnectionConfig internal(config);
        std::vector<uint8_t> bytes = Lanvo::ChecksumBytes(internal);
        CHECK_EQUAL(45u, bytes.size());
        uint32_t standard = uint32_t(crc32_z(0, bytes.data(), bytes.size()));
        // zlib gives 0x944ADB7D over the 45 bytes, and the stored checksum holds the same four
        // bytes in reverse order: 94 4A DB 7D becomes 7D DB 4A 94.
        CHECK_EQUAL(0x944ADB7Du, standard);
        CHECK_EQUAL(0x7DDB4A94u, internal.checksum);
    }

    TEST(Checksum_CoversAgreedFieldsOnly)
    {
        LanvoConnectionConfig base;
        base.AddChannel(LanvoQosType::Reliable);
        base.AddChannel(LanvoQosType::Unreliable);
        const uint32_t reference = Lanvo::ConnectionConfig(base).checksum;

        // A row pairs a setting with whether it must alter the checksum. Lambdas without captures
        // convert to the plain function pointer used here.
        struct Change { const char* name; void (*apply)(LanvoConnectionConfig&); bool changesChecksum; };
        const Change changes[] = {
            {"AckDelay", [](LanvoConnectionConfig& c) { c.AckDelay = 99; }, false},
            {"MaxConnectionAttempt", [](LanvoConnectionConfig& c) { c.MaxConnectionAttempt = 3; }, false},
            {"NetworkDropThreshold", [](LanvoConnectionConfig& c) { c.NetworkDropThreshold = 50; }, false},
            {"MaxSentMessageQueueSize", [](LanvoConnectionConfig& c) { c.MaxSentMessageQueueSize = 7; }, false},
            {"PacketSize", [](LanvoConnectionConfig& c) { c.PacketSize = 1400; }, true},
            {"AllCostTimeout", [](LanvoConnectionConfig& c) { c.AllCostTimeout = 21; }, true},
            {"UsePlatformSpecificProtocols", [](LanvoConnectionConfig& c) { c.UsePlatformSpecificProtocols = 1; }, true},
            {"SetAcks", [](LanvoConnectionConfig& c) { c.SetAcks(true); }, true},
        };
        for (const Change& change : changes)
        {
            // Each row starts from a new copy of the base, so changes don't add up.
            LanvoConnectionConfig changed(base);
            change.apply(changed);
            bool differs = Lanvo::ConnectionConfig(changed).checksum != reference;
            CHECK_EQUAL(change.changesChecksum, differs);
            // A failed CHECK_EQUAL shows just two booleans, so the row's name is printed as well.
            if (change.changesChecksum != differs)
                printf("checksum change of %s\n", change.name);
        }

        LanvoConnectionConfig swapped;
        swapped.AddChannel(LanvoQosType::Unreliable);
        swapped.AddChannel(LanvoQosType::Reliable);
        // The same two channels in the other order must count as a different configuration.
        CHECK(Lanvo::ConnectionConfig(swapped).checksum != reference);
    }

    TEST(MaxTimeout_IsLargestPlusMinUpdate)
    {
        LanvoConnectionConfig config;
        // The two relay time-outs are the largest defaults at 5000, and MinUpdateTimeout adds 10.
        // Further down, 9000 + 25 gives 9025.
        CHECK_EQUAL(5010u, Lanvo::ConnectionConfig(config).maxTimeout);
        config.DisconnectTimeout = 9000;
        config.MinUpdateTimeout = 25;
        CHECK_EQUAL(9025u, Lanvo::ConnectionConfig(config).maxTimeout);
    }

    TEST(Topology_Thresholds)
    {
        LanvoConnectionConfig three;
        for (int i = 0; i < 3; ++i)
            three.AddChannel(LanvoQosType::Unreliable);
        LanvoConnectionConfig five;
        for (int i = 0; i < 5; ++i)
            five.AddChannel(LanvoQosType::Reliable);
        five.PacketSize = 1800;
        five.MinUpdateTimeout = 4;
        five.ConnectTimeout = 7000;
        LanvoHostTopology topology(three, 10);
        CHECK_EQUAL(1, int(topology.AddSpecialConnectionConfig(five)));
        Lanvo::HostTopology internal(topology);
        CHECK(internal.IsValid());
        // 10 default connections, 1 special and 1 extra slot make 12. The channel total of 38 is
        // 11 times 3 for the default config plus 5 for the special one.
        CHECK_EQUAL(12, int(internal.connectionCount));
        CHECK_EQUAL(38u, internal.channelCount);
        CHECK_EQUAL(1800, int(internal.maxPacketSize));
        CHECK_EQUAL(4, int(internal.minUpdateTimeout));
        // The special config supplies both parts: its ConnectTimeout of 7000 plus its
        // MinUpdateTimeout of 4.
        CHECK_EQUAL(7004u, internal.maxTimeout);
        CHECK_EQUAL(1, int(internal.specialCount));
    }

    TEST(Topology_RefusesMoreSlotsThan16Bits)
    {
        LanvoConnectionConfig config;
        config.AddChannel(LanvoQosType::Reliable);
        struct Case { uint16_t defaults; int specials; bool valid; };
        // The slot count is defaults plus specials plus 1. 65534 + 0 + 1 and 65533 + 1 + 1 both
        // give 65535, which fits 16 bits; the other two rows give 65536.
        const Case cases[] = {{65534, 0, true}, {65535, 0, false}, {65533, 1, true}, {65533, 2, false}};
        for (const Case& c : cases)
        {
            LanvoHostTopology topology(config, c.defaults);
            for (int i = 0; i < c.specials; ++i)
                topology.AddSpecialConnectionConfig(config);
            logtest::LogCapture capture;
            Lanvo::HostTopology internal(topology);
            CHECK_EQUAL(c.valid, internal.IsValid());
            CHECK_EQUAL(c.valid ? 0u : 1u, capture.Count());
            if (c.valid)
                CHECK_EQUAL(int(c.defaults) + c.specials + 1, int(internal.connectionCount));
        }
    }

    TEST(Topology_SpecialConfigLimitRefusesWithZero)
    {
        LanvoConnectionConfig config;
        LanvoHostTopology topology(config, 1);
        // Resizing to one short of the limit lets the next call succeed and the one after it hit
        // the limit, without 65534 additions.
        topology.SpecialConfigs.resize(LanvoHostTopology::kMaxSpecialConfigs - 1);
        CHECK_EQUAL(65535, int(topology.AddSpecialConnectionConfig(config)));
        logtest::LogCapture capture;
        CHECK_EQUAL(0, int(topology.AddSpecialConnectionConfig(config)));
        CHECK_EQUAL(65535u, topology.SpecialConfigs.size());
        CHECK(Logged(capture, "exceeded special config limit, maximum allowed channels is 65535"));
    }
}
