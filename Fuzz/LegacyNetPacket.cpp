// One packet as the legacy net kit and the network layer read it: the kit's
// hello and welcome, the client-init, relayed and state headers, then the same bytes as a bit stream of view IDs,
// addresses and wire strings, read until the stream runs dry, and last the
// network manager's dispatch, as a server and as a peer not yet connected,
// the database requests and tables, and the master-server client's dispatch.
#include "Fuzz/ObjectModelFuzzing.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitDatabaseClient.h"
#include "Platform/LegacyNetKit/KitHandshake.h"
#include "Platform/LegacyNetKit/KitTable.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    legacynet::KitHandshake handshake;
    legacynet::ParseKitHandshake(data, size, handshake);
    ClientInitMessage init;
    ReadClientInit(data, size, init);
    unsigned char identifier = 0;
    ReadRelayedIdentifier(data, size, identifier);
    double timestamp = 0;
    legacynet::BitStream header(data, size);
    ReadStateHeader(header, identifier, timestamp);

    legacynet::BitStream stream(data, size);
    for (int round = 0; round < 4096 && stream.GetNumberOfUnreadBits() > 0; ++round)
    {
        const size_t before = stream.GetReadOffset();
        NetworkViewID id;
        if (id.Read(stream) && id.HasPackedForm())
        {
            legacynet::BitStream echo;
            id.Write(echo);
        }
        legacynet::SystemAddress address;
        address.Read(stream);
        std::string text;
        legacynet::ReadWireString(stream, text);
        if (stream.GetReadOffset() == before && !stream.IgnoreBits(1))
            break;
    }

    static NetworkManager* server = [] {
        NetworkManager* manager = new NetworkManager();
        manager->InitializeServer(4, 0, false);
        return manager;
    }();
    // A server behind a relay proxy at the packets' sender.
    static NetworkManager* proxied = [] {
        NetworkManager* manager = new NetworkManager();
        legacynet::SystemAddress proxy;
        proxy.SetFromText("127.0.0.1", 40000);
        manager->SetUseProxy(true);
        manager->SetProxyAddress(proxy);
        manager->InitializeServer(4, 0, false);
        return manager;
    }();
    static NetworkManager idle;
    legacynet::Packet packet;
    packet.systemAddress.SetFromText("127.0.0.1", 40000);
    packet.data.assign(data, data + size);
    server->ProcessPacket(packet);
    proxied->ProcessPacket(packet);
    idle.ProcessPacket(packet);

    legacynet::KitQueryRequest query;
    legacynet::ParseQueryRequest(data, size, query);
    legacynet::KitUpdateRowRequest update;
    legacynet::ParseUpdateRowRequest(data, size, update);
    legacynet::KitRemoveRowRequest removal;
    legacynet::ParseRemoveRowRequest(data, size, removal);
    legacynet::BitStream tableBytes(data, size);
    legacynet::KitTable table;
    legacynet::DeserializeTable(tableBytes, table);

    static MasterServerInterface* masterServerClient = [] {
        Object* produced = Object::Produce(MasterServerInterface::kClassID, 0, kMemBaseObject, kObjectCreationMainThread);
        MasterServerInterface* client = dynamic_cast<MasterServerInterface*>(produced);
        // No network manager: a redirect must not send this process's
        // traffic to an address the input names.
        if (client)
            client->SetEngineMessageSink([](const char*, int) {});
        return client;
    }();
    if (masterServerClient)
    {
        masterServerClient->ProcessPacket(packet);
        masterServerClient->ClearHostList();
    }
    return 0;
}
