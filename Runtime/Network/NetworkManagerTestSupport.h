#pragma once
// Test helpers of the network manager's suites: managers whose engine
// messages are recorded, a server on a free port of 127.0.0.1, and fake
// outside services (facilitator, proxy, tester) built on a bare kit peer.
#include <UnitTest++/UnitTest++.h>
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Testing/EventWait.h"
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nettest
{
// A pump's wait for an event that must come: the event's bound, far past
// any machine's need.
const unsigned kNetEventWaitMs = unsigned(
    std::chrono::duration_cast<std::chrono::milliseconds>(testwait::kEventBound).count());

struct EngineMessage
{
    std::string name;
    bool hasArgument;
    int argument;
};

// A manager whose engine messages are recorded.
struct RecordingManager
{
    NetworkManager manager;
    std::vector<EngineMessage> messages;

    RecordingManager()
    {
        manager.SetEngineMessageSink([this](const char* name, const int* argument) {
            messages.push_back(EngineMessage{name, argument != nullptr, argument ? *argument : 0});
        });
    }
    const EngineMessage* Find(const std::string& name) const
    {
        for (const EngineMessage& message : messages)
            if (message.name == name)
                return &message;
        return nullptr;
    }
    int Count(const std::string& name) const
    {
        int count = 0;
        for (const EngineMessage& message : messages)
            count += message.name == name;
        return count;
    }
};

inline bool PumpUntil(std::vector<NetworkManager*> managers, const std::function<bool()>& done,
                      unsigned timeoutMs = kNetEventWaitMs)
{
    const uint64_t end = legacynet::GetTime() + timeoutMs;
    while (legacynet::GetTime() < end)
    {
        for (NetworkManager* manager : managers)
            manager->NetworkUpdate();
        if (done())
            return true;
        legacynet::Sleep(2);
    }
    return false;
}

// A server on a free port of 127.0.0.1.
struct Session
{
    RecordingManager server;
    uint16_t port = 0;

    explicit Session(int minimumViewIDs = 100)
    {
        server.manager.SetMinimumViewIDs(minimumViewIDs);
        REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(8, 0, false));
        port = server.manager.GetListenPort();
    }

    bool Join(RecordingManager& client, int minimumViewIDs = 100)
    {
        client.manager.SetMinimumViewIDs(minimumViewIDs);
        if (client.manager.Connect("127.0.0.1", port, 0, "") != 0)
            return false;
        return PumpUntil({&server.manager, &client.manager}, [&] { return client.manager.GetPeerType() == NetworkManager::kClient; });
    }

    // Joined, and in the server's table.
    bool Register(RecordingManager& client)
    {
        const size_t before = server.manager.GetPlayers().size();
        return Join(client) && Pump(client, [&] { return server.manager.GetPlayers().size() == before + 1; });
    }

    bool Pump(RecordingManager& client, const std::function<bool()>& done, unsigned timeoutMs = kNetEventWaitMs)
    {
        return PumpUntil({&server.manager, &client.manager}, done, timeoutMs);
    }
};

// A client on a bare kit peer: it joins a server with the exact messages
// (131, then the server's 129) and keeps what arrives after.
struct BareClient
{
    legacynet::KitPeer peer;
    legacynet::SystemAddress server;
    std::vector<legacynet::Packet> received;

    void Poll()
    {
        while (std::unique_ptr<legacynet::Packet> packet = peer.Receive())
            received.push_back(*packet);
    }
    bool Saw(unsigned char identifier) const
    {
        for (const legacynet::Packet& packet : received)
            if (!packet.data.empty() && packet.data[0] == identifier)
                return true;
        return false;
    }
    bool Join(Session& session, uint16_t listenPort = 0)
    {
        if (!peer.Startup(1, listenPort) || !peer.Connect("127.0.0.1", session.port, ""))
            return false;
        server.SetFromText("127.0.0.1", session.port);
        auto await = [&](unsigned char identifier) {
            return PumpUntil({&session.server.manager}, [&] { Poll(); return Saw(identifier); });
        };
        if (!await(legacynet::ID_CONNECTION_REQUEST_ACCEPTED))
            return false;
        legacynet::BitStream hello;
        WriteNewConnection(hello);
        if (!peer.Send(hello.GetData(), hello.GetNumberOfBytesUsed(), legacynet::RELIABLE_ORDERED, server, false) ||
            !await(kMsgClientInit))
            return false;
        received.clear();
        return true;
    }
};

// A packet's sender that no peer of a test can be: the peers bind 127.0.0.1
// on ports the kernel picks, and any of them may get 40000, so the stranger
// speaks from another loopback address.
const uint16_t kFromStranger = 0;

// A packet from 127.0.0.1:port, or from the stranger at 127.0.0.2:40000.
inline legacynet::Packet MakePacket(std::vector<unsigned char> bytes, uint16_t port = kFromStranger)
{
    legacynet::Packet packet;
    if (port == kFromStranger)
        packet.systemAddress.SetFromText("127.0.0.2", 40000);
    else
        packet.systemAddress.SetFromText("127.0.0.1", port);
    packet.data = std::move(bytes);
    return packet;
}

// An outside service: a bare kit peer on a free port of 127.0.0.1 that keeps
// what it receives.
struct FakeService
{
    legacynet::KitPeer peer;
    std::vector<legacynet::Packet> received;
    uint16_t port = 0;

    explicit FakeService(unsigned connections = 8)
    {
        REQUIRE CHECK(peer.Startup(connections, 0));
        peer.SetMaximumIncomingConnections(connections);
        port = peer.GetInternalID().port;
    }
    legacynet::SystemAddress Address() const
    {
        legacynet::SystemAddress address;
        address.SetFromText("127.0.0.1", port);
        return address;
    }
    void Poll()
    {
        while (std::unique_ptr<legacynet::Packet> packet = peer.Receive())
            received.push_back(*packet);
    }
    // The first packet received with that identifier, or null.
    const legacynet::Packet* Find(unsigned char identifier) const
    {
        for (const legacynet::Packet& packet : received)
            if (!packet.data.empty() && packet.data[0] == identifier)
                return &packet;
        return nullptr;
    }
    bool Send(const legacynet::BitStream& stream, const legacynet::SystemAddress& target)
    {
        return peer.Send(stream.GetData(), stream.GetNumberOfBytesUsed(), legacynet::RELIABLE_ORDERED, target, false);
    }
};

// Pumps the managers and the services until done or the time-out.
inline bool PumpWith(std::vector<NetworkManager*> managers, std::vector<FakeService*> services,
                     const std::function<bool()>& done, unsigned timeoutMs = kNetEventWaitMs)
{
    return PumpUntil(managers, [&] {
        for (FakeService* service : services)
            service->Poll();
        return done();
    }, timeoutMs);
}

// A server behind the fake proxy, its link to the proxy up.
struct ProxiedServer
{
    FakeService proxy;
    RecordingManager server;
    legacynet::SystemAddress serverAddress;

    ProxiedServer()
    {
        server.manager.SetUseProxy(true);
        server.manager.SetProxyAddress(proxy.Address());
        REQUIRE CHECK_EQUAL(0, server.manager.InitializeServer(4, 0, false));
        REQUIRE CHECK(PumpWith({&server.manager}, {&proxy}, [&] { return proxy.Find(kMsgProxyServerInit) != nullptr; }));
        serverAddress = proxy.Find(legacynet::ID_NEW_INCOMING_CONNECTION)->systemAddress;
    }

    // The proxy hands the server a client's message (its identifier first).
    void Relay(const legacynet::SystemAddress& client, const std::vector<unsigned char>& inner)
    {
        legacynet::BitStream stream;
        stream.Write((unsigned char)kMsgProxyRelayed);
        client.Write(stream);
        stream.WriteBytes(inner.data(), inner.size());
        REQUIRE CHECK(proxy.Send(stream, serverAddress));
    }

    // A client behind the proxy, registered with the server.
    legacynet::SystemAddress JoinRelayedClient(const char* dotted = "203.0.113.9")
    {
        legacynet::SystemAddress client;
        client.SetFromText(dotted, 4321);
        const size_t playersBefore = server.manager.GetPlayers().size();
        // 131 with the proxy's version, then the client's protocol version.
        Relay(client, {131, 0, 0, 0, 7, 0, 0, 0, 1});
        REQUIRE CHECK(PumpWith({&server.manager}, {&proxy},
                               [&] { return server.manager.GetPlayers().size() > playersBefore; }));
        return client;
    }
};

// A client that reached its server through the fake proxy: the proxy got
// its 132 and handed it the server's init (server 0, this client 3).
struct ProxiedClient
{
    FakeService proxy;
    RecordingManager client;

    ProxiedClient()
    {
        client.manager.SetUseProxy(true);
        client.manager.SetProxyAddress(proxy.Address());
        REQUIRE CHECK_EQUAL(0, client.manager.Connect("127.0.0.2", 25000, 0, ""));
        REQUIRE CHECK(PumpWith({&client.manager}, {&proxy}, [&] { return proxy.Find(kMsgProxyClientInit) != nullptr; }));
        NetworkViewIDAllocator allocator;
        allocator.Clear(50, 100, 0, 0);
        legacynet::BitStream init;
        WriteClientInit(init, 0, 3, 100, allocator);
        REQUIRE CHECK(proxy.Send(init, proxy.Find(kMsgProxyClientInit)->systemAddress));
        REQUIRE CHECK(PumpWith({&client.manager}, {&proxy}, [&] { return client.manager.GetPeerType() == NetworkManager::kClient; }));
        proxy.received.clear();
    }
};
}

using namespace nettest;
