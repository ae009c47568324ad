// Lanvo's unreliable and reliable message rates and round trips over one
// loopback connection, beside ENet's own host service on the same payloads.
// Lanvo sends at most one packet per connection per send interval, so its
// throughput target is its own ceiling: whole messages per packet times
// packets per second. Both sides are pumped from this one thread.
#include "Benchmarks/BenchLine.h"
#include "Runtime/Networking/LanvoConnectionConfig.h"
#include "Runtime/Networking/LanvoHost.h"
#include "Runtime/Networking/LanvoNetLibraryManager.h"
#include "Runtime/Networking/LanvoReactor.h"
#include "Runtime/Networking/LanvoTestPeers.h"
#include "Runtime/Networking/LanvoUtilities.h"
#include "Runtime/Networking/LanvoVirtualUserHost.h"
#include "Runtime/Networking/LanvoWireFormat.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <enet/enet.h>
#include <functional>
#include <string>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    // Each round's flood: warm-up, then the seconds counted.
    constexpr double kThroughputSeconds = 0.25;
    // A flood runs for 0.1 + 0.25 = 0.35 seconds in all, and what arrives in the first 0.1 is left
    // out of the rate.
    constexpr double kWarmSeconds = 0.1;
    // With 100 samples, Percentile(0.99) picks index 99, the slowest trip, and Percentile(0.5)
    // picks index 50.
    constexpr int kRoundTrips = 100;

    double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

    // Sorts its own copy, so the caller's order is kept, and truncates fraction * size to an
    // index. The clamp to size - 1 keeps a fraction of 1.0 inside the vector.
    double Percentile(std::vector<double> values, double fraction)
    {
        // RoundTrips returns an empty vector when the first trip already fails, and size() - 1
        // would wrap around on it.
        if (values.empty())
            return 0;
        std::sort(values.begin(), values.end());
        size_t index = std::min(values.size() - 1, size_t(fraction * double(values.size())));
        return values[index];
    }

    struct Measures
    {
        double messagesPerSecond = 0;
        double rttP50 = 0;
        double rttP99 = 0;
        bool ok = false;
    };

    // Two Lanvo hosts of one library in the main-thread reactor model.
    class LanvoPair
    {
    public:
        explicit LanvoPair(LanvoQosType kind) : m_Config(Config(kind)), m_Topology(m_Config, 2)
        {
            LanvoGlobalProfile profile;
            profile.ReactorModel = Lanvo::kPollReactor;
            profile.ThreadAwakeTimeout = 0;
            m_Manager.reset(new Lanvo::NetLibraryManager(&profile));
            m_A = m_Manager->AddHost(&m_Topology, "127.0.0.1", 0, 0, 0);
            m_B = m_Manager->AddHost(&m_Topology, "127.0.0.1", 0, 0, 0);
        }

        // Static because it runs in the initialiser list, before m_Config exists. It adds a single
        // channel, which is why the sends below use channel 0.
        static LanvoConnectionConfig Config(LanvoQosType kind)
        {
            LanvoConnectionConfig config;
            config.AddChannel(kind);
            return config;
        }

        // Must succeed before Throughput or RoundTrips, since it fills in m_Connection and
        // m_Accepted. It waits twice, up to two seconds each time: first for both hosts to become
        // active, then for both ends to report the connection.
        bool Connect()
        {
            if (m_A < 0 || m_B < 0 || !WaitFor([&] { m_Manager->DispatchHosts(); return Active(m_A) && Active(m_B); }))
                return false;
            uint8_t error = 0;
            // The hosts were added with port 0, so the port to connect to has to be read back from
            // B.
            int port = m_Manager->GetUserHost(m_B)->GetHost()->GetPort();
            m_Connection = m_Manager->Connect(m_A, "127.0.0.1", port, 0, error);
            // Lives outside the lambda because the two connect events may arrive in different
            // passes of WaitFor.
            int connects = 0;
            return m_Connection != 0 && WaitFor([&] {
                int host, connection, channel, size;
                uint8_t popError = 0;
                char buffer[64];
                // Any result other than a connect event ends this loop until the next Update.
                while (m_Manager->PopData(host, connection, channel, buffer, sizeof(buffer), size, popError) == Lanvo::kRecConnect)
                {
                    ++connects;
                    // B knows the connection by its own number, which need not equal A's.
                    // RoundTrips echoes on this one.
                    if (host == m_B)
                        m_Accepted = connection;
                }
                // One event comes from A and one from B; stopping at the first could leave
                // m_Accepted unset.
                return connects == 2;
            });
        }

        // Keeps A's queue a few packets deep towards B; messages B received
        // per second. Sends are held back rather than refused, so that the
        // queue never overflows.
        double Throughput(size_t payload)
        {
            std::vector<char> message(payload, 'm');
            std::vector<char> buffer(65536);
            // Turns the ceiling back into messages per packet. If the room were 1400 bytes and the
            // interval 10 ms, 64-byte messages would give 1400 / 67 = 20 per packet, a ceiling of
            // 2000 per second, 2000 * 10 / 1000 = 20 here and a depth of 80. The minimum of 1
            // keeps the flood going when the ceiling comes out as 0.
            const uint64_t perPacket = std::max<uint64_t>(1, uint64_t(Ceiling(payload) * MinUpdateTimeout() / 1000.0));
            const uint64_t depth = 4 * perPacket;
            // sent - received is the estimated queue that limits sending, while counted feeds the
            // rate alone.
            uint64_t sent = 0, received = 0, counted = 0;
            Clock::time_point start = Clock::now();
            Clock::time_point progress = start;
            bool counting = false;
            Clock::time_point countFrom = start;
            while (Seconds(start) < kThroughputSeconds + kWarmSeconds)
            {
                if (!counting && Seconds(start) >= kWarmSeconds)
                {
                    counting = true;
                    countFrom = Clock::now();
                    // received is left as it is: zeroing it too would make the queue look deeper
                    // than it is and hold sends back.
                    counted = 0;
                }
                uint8_t error = 0;
                // Stops at the wanted depth or at the first refused send, whichever comes first.
                while (sent - received < depth && m_Manager->Send(m_A, m_Connection, 0, message.data(), int(payload), error))
                    ++sent;
                // Both hosts belong to the same manager, so this one call serves the sender and
                // the receiver.
                m_Manager->Update();
                uint64_t drained = Drain(buffer);
                received += drained;
                counted += drained;
                if (drained)
                    progress = Clock::now();
                else if (Seconds(progress) > 0.1)
                {
                    // Messages lost on the way no longer count as queued.
                    received = sent;
                    // Restarting the timer gives the next batch its own 0.1 seconds. Without it,
                    // each empty pass would write off the queue again and add another full depth
                    // of messages.
                    progress = Clock::now();
                }
            }
            // Divides by the time that really passed, since the last pass can run beyond the
            // planned 0.25 seconds.
            return double(counted) / Seconds(countFrom);
        }

        // A sends, B echoes, A receives; milliseconds per round.
        std::vector<double> RoundTrips(size_t payload)
        {
            std::vector<char> message(payload, 'r');
            std::vector<char> buffer(65536);
            // Stops at the first trip that fails or takes a second, so a result shorter than
            // kRoundTrips tells the caller that trips were lost.
            std::vector<double> rtts;
            for (int i = 0; i < kRoundTrips; ++i)
            {
                uint8_t error = 0;
                // Taken before the send, so any wait for the next send interval is part of the
                // trip.
                Clock::time_point sent = Clock::now();
                if (!m_Manager->Send(m_A, m_Connection, 0, message.data(), int(payload), error))
                    break;
                // echoed limits B to one successful answer per trip.
                bool echoed = false, back = false;
                while (!back && Seconds(sent) < 1.0)
                {
                    m_Manager->Update();
                    int host, connection, channel, size;
                    uint8_t popError = 0;
                    while (m_Manager->PopData(host, connection, channel, buffer.data(), int(buffer.size()), size, popError)
                           == Lanvo::kRecData)
                    {
                        // The reply is sent straight from the receive buffer, before the next
                        // PopData can overwrite it.
                        if (host == m_B && !echoed)
                            echoed = m_Manager->Send(m_B, m_Accepted, 0, buffer.data(), size, error);
                        else if (host == m_A)
                            back = true;
                    }
                }
                if (!back)
                    break;
                rtts.push_back(Seconds(sent) * 1000.0);
            }
            return rtts;
        }

        // The unreliable ceiling of the connection's configuration.
        double Ceiling(size_t payload) const
        {
            // Read from A's host rather than from m_Config, so the ceiling follows the topology
            // the host holds.
            const Lanvo::ConnectionConfig& config = m_Manager->GetUserHost(m_A)->GetTopology().defaultConfig;
            // The header's size depends on the acknowledgement kind, so it is looked up instead of
            // being a constant here.
            size_t room = config.PacketSize - Lanvo::UserHeaderSize(config.AckKind);
            // Each message costs its payload plus 3 bytes, and the integer division drops a
            // message that would not fit whole. With 1400 bytes of room, a 1024-byte payload gives
            // 1400 / 1027 = 1 per packet, or 100 per second at a 10 ms interval. A payload too big
            // for the room gives 0.
            return double(room / (payload + 3)) * 1000.0 / double(config.MinUpdateTimeout);
        }

        uint32_t MinUpdateTimeout() const { return m_Config.MinUpdateTimeout; }

    private:
        // A null host counts as not active yet, so Connect goes on waiting.
        bool Active(int id)
        {
            Lanvo::VirtualUserHost* host = m_Manager->GetUserHost(id);
            return host && host->GetOrderState() == Lanvo::kHostActive;
        }

        // Calls Update before each test of done, because the awaited state changes only as the
        // manager is pumped. It spins without sleeping and gives up after two seconds.
        bool WaitFor(const std::function<bool()>& done)
        {
            Clock::time_point start = Clock::now();
            while (Seconds(start) < 2.0)
            {
                m_Manager->Update();
                if (done())
                    return true;
            }
            return false;
        }

        // Counts data from either host without checking which. In Throughput only A sends, so the
        // count is what B received. The buffer comes from the caller to avoid an allocation on
        // each pass.
        uint64_t Drain(std::vector<char>& buffer)
        {
            uint64_t count = 0;
            int host, connection, channel, size;
            uint8_t error = 0;
            while (m_Manager->PopData(host, connection, channel, buffer.data(), int(buffer.size()), size, error) == Lanvo::kRecData)
                ++count;
            return count;
        }

        // Must stay ahead of m_Topology, which is constructed from it; members are initialised in
        // the order they are declared.
        LanvoConnectionConfig m_Config;
        // Declared before m_Manager and so destroyed after it, as AddHost was given its address.
        LanvoHostTopology m_Topology;
        std::unique_ptr<Lanvo::NetLibraryManager> m_Manager;
        // Negative means that no host was added, which Connect tests first.
        int m_A = -1, m_B = -1;
        int m_Connection = 0, m_Accepted = 0;
    };

    // ENet's server and client on loopback, serviced in turn.
    class EnetPair
    {
    public:
        // If either host cannot be created, m_Peer stays null. Connect then returns false, and the
        // destructor frees the host that does exist.
        EnetPair()
        {
            ENetAddress address;
            enet_address_set_host(&address, "127.0.0.1");
            // Port 0 lets the system pick a free port, which is read back from the socket below.
            address.port = 0;
            m_Server = enet_host_create(&address, 4, 1, 0, 0);
            // A null address makes a host that cannot accept connections, which is all a client
            // needs.
            m_Client = enet_host_create(nullptr, 1, 1, 0, 0);
            if (!m_Server || !m_Client)
                return;
            ENetAddress bound;
            enet_socket_get_address(m_Server->socket, &bound);
            enet_address_set_host(&bound, "127.0.0.1");
            m_Peer = enet_host_connect(m_Client, &bound, 1, 0);
        }
        // Destroying a host frees its peers too, so m_Peer and m_Remote need no release of their
        // own.
        ~EnetPair()
        {
            if (m_Client)
                enet_host_destroy(m_Client);
            if (m_Server)
                enet_host_destroy(m_Server);
        }

        // The handshake needs both hosts serviced in turn. It is complete when the client has its
        // connect event and the server's event has supplied m_Remote.
        bool Connect()
        {
            if (!m_Peer)
                return false;
            Clock::time_point start = Clock::now();
            bool client = false;
            while (Seconds(start) < 2.0 && !(client && m_Remote))
            {
                ENetEvent event;
                while (enet_host_service(m_Server, &event, 0) > 0)
                    if (event.type == ENET_EVENT_TYPE_CONNECT)
                        m_Remote = event.peer;
                while (enet_host_service(m_Client, &event, 0) > 0)
                    client = client || event.type == ENET_EVENT_TYPE_CONNECT;
            }
            return client && m_Remote;
        }

        double Throughput(size_t payload, bool reliable)
        {
            std::vector<char> message(payload, 'm');
            uint64_t received = 0;
            Clock::time_point start = Clock::now();
            bool counting = false;
            Clock::time_point countFrom = start;
            uint32_t flags = reliable ? ENET_PACKET_FLAG_RELIABLE : ENET_PACKET_FLAG_UNSEQUENCED;
            while (Seconds(start) < kThroughputSeconds + kWarmSeconds)
            {
                if (!counting && Seconds(start) >= kWarmSeconds)
                {
                    counting = true;
                    countFrom = Clock::now();
                    received = 0;
                }
                // Queues a fixed batch of 64; servicing the client below is what puts it on the
                // wire.
                for (int i = 0; i < 64; ++i)
                    enet_peer_send(m_Peer, 0, enet_packet_create(message.data(), payload, flags));
                ENetEvent event;
                while (enet_host_service(m_Client, &event, 0) > 0)
                    if (event.type == ENET_EVENT_TYPE_RECEIVE)
                        enet_packet_destroy(event.packet);
                while (enet_host_service(m_Server, &event, 0) > 0)
                    if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    {
                        ++received;
                        // A received packet belongs to the application, which must destroy it.
                        enet_packet_destroy(event.packet);
                    }
            }
            return double(received) / Seconds(countFrom);
        }

        std::vector<double> RoundTrips(size_t payload)
        {
            std::vector<char> message(payload, 'r');
            std::vector<double> rtts;
            for (int i = 0; i < kRoundTrips; ++i)
            {
                Clock::time_point sent = Clock::now();
                enet_peer_send(m_Peer, 0, enet_packet_create(message.data(), payload, ENET_PACKET_FLAG_RELIABLE));
                bool back = false;
                while (!back && Seconds(sent) < 1.0)
                {
                    ENetEvent event;
                    // This call also sends the queued message. The server loop below receives it
                    // and sends the echo as it is serviced again, so the client reads the reply on
                    // a later pass.
                    while (enet_host_service(m_Client, &event, 0) > 0)
                        if (event.type == ENET_EVENT_TYPE_RECEIVE)
                        {
                            back = true;
                            enet_packet_destroy(event.packet);
                        }
                    while (enet_host_service(m_Server, &event, 0) > 0)
                        if (event.type == ENET_EVENT_TYPE_RECEIVE)
                        {
                            // enet_packet_create copies the data here, so the received packet can
                            // be destroyed right after.
                            enet_peer_send(m_Remote, 0, enet_packet_create(event.packet->data, event.packet->dataLength,
                                                                            ENET_PACKET_FLAG_RELIABLE));
                            enet_packet_destroy(event.packet);
                        }
                }
                if (!back)
                    break;
                rtts.push_back(Seconds(sent) * 1000.0);
            }
            return rtts;
        }

    private:
        ENetHost* m_Server = nullptr;
        ENetHost* m_Client = nullptr;
        // The client's end of the connection; m_Remote is the server's end, used for echoes.
        ENetPeer* m_Peer = nullptr;
        ENetPeer* m_Remote = nullptr;
    };

    // Runs both delivery kinds on new hosts. Unreliable ends after throughput and its ceiling,
    // while reliable goes on to round trips. A failure skips the rest of that kind and not the
    // other.
    void RunPayload(size_t payload)
    {
        // 64 becomes "64B" and 1024 becomes "1KB".
        const std::string size = payload >= 1024 ? std::to_string(payload / 1024) + "KB" : std::to_string(payload) + "B";
        for (LanvoQosType kind : {LanvoQosType::Unreliable, LanvoQosType::Reliable})
        {
            const bool reliable = kind == LanvoQosType::Reliable;
            const std::string name = std::string("lanvo-") + (reliable ? "reliable-" : "unreliable-") + size;
            LanvoPair lanvo(kind);
            LanvoPair lanvoTrips(kind);
            EnetPair enet;
            if (!lanvo.Connect())
            {
                PrintBenchFailure(name.c_str(), "the Lanvo hosts did not connect on loopback");
                continue;
            }
            if (!enet.Connect())
            {
                PrintBenchFailure(name.c_str(), "the ENet hosts did not connect on loopback");
                continue;
            }
            const BenchRounds throughput = MeasureBenchRounds(
                kMinBenchRounds, [&] { return lanvo.Throughput(payload); },
                [&] { return enet.Throughput(payload, reliable); }, BenchSense::kHigherIsBetter);
            PrintBenchRounds((name + "-messages").c_str(), BenchSense::kHigherIsBetter, "msg/s", throughput, "enet");
            if (!reliable)
            {
                const double ours = BenchQuantile(throughput.Ours(), 0.5);
                double ceiling = lanvo.Ceiling(payload);
                PrintBenchFigure((name + "-ceiling").c_str(), ceiling, "msg/s");
                // The ceiling is 0 when one message does not fit a packet, so the division is
                // guarded. A median of 1500 against a ceiling of 2000 prints 0.75.
                PrintBenchFigure((name + "-of-ceiling").c_str(), ceiling > 0 ? ours / ceiling : 0, "x");
                continue;
            }
            // A fresh connection: the flood's queue must not delay the round trips.
            if (!lanvoTrips.Connect())
            {
                PrintBenchFailure(name.c_str(), "the Lanvo hosts did not connect on loopback");
                continue;
            }
            // Each round's trips of both, their median and their slowest in a hundred.
            BenchRounds median, tail;
            bool lost = false;
            for (int round = 0; round < kMinBenchRounds && !lost; ++round)
            {
                const std::vector<double> ourTrips = lanvoTrips.RoundTrips(payload);
                const std::vector<double> peerTrips = enet.RoundTrips(payload);
                // A short result means RoundTrips gave up early, and percentiles over fewer trips
                // would not compare.
                if (ourTrips.size() < size_t(kRoundTrips) || peerTrips.size() < size_t(kRoundTrips))
                {
                    PrintBenchFailure(name.c_str(), "round trips were lost (%zu of %d, ENet %zu)", ourTrips.size(), kRoundTrips,
                                      peerTrips.size());
                    // The incomplete round is still added below, but the loop then ends and the
                    // check after it skips printing both sets.
                    lost = true;
                }
                median.Add(Percentile(ourTrips, 0.5), Percentile(peerTrips, 0.5));
                tail.Add(Percentile(ourTrips, 0.99), Percentile(peerTrips, 0.99));
            }
            if (lost)
                continue;
            PrintBenchRounds((name + "-rtt-p50").c_str(), BenchSense::kLowerIsBetter, "ms", median, "enet");
            PrintBenchRounds((name + "-rtt-p99").c_str(), BenchSense::kLowerIsBetter, "ms", tail, "enet");
            // Allows one send interval of waiting in each direction plus 1 ms, so an interval of
            // 10 ms gives a target of 21 ms.
            PrintBenchFigure((name + "-rtt-p50-target").c_str(), 2.0 * lanvo.MinUpdateTimeout() + 1.0, "ms");
        }
    }
}

int main()
{
    // Has to come before any EnetPair is built.
    if (enet_initialize() != 0)
    {
        PrintBenchSkipped("lanvo-transport", "ENet did not initialise");
        return 0;
    }
    RunPayload(64);
    RunPayload(1024);
    // The pairs are local to RunPayload, so their hosts are already destroyed by now.
    enet_deinitialize();
    return 0;
}
