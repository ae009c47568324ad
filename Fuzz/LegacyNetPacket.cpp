// One packet as the legacy net kit and the network layer read it: the kit's
// handshake messages, a sealed packet opened on every channel and as a peer
// key, the client-init, relayed and state headers, then the same bytes as a bit stream of view IDs,
// addresses and wire strings, read until the stream runs dry, and last the
// network manager's dispatch, as a server and as a peer not yet connected,
// the database requests and tables, and the master-server client's dispatch;
// the manager's own calls and instantiate records.
// The state packer reads the bytes too, plainly and against a snapshot made
// of their first part.
#include "Fuzz/ObjectModelFuzzing.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitDatabaseClient.h"
#include "Platform/LegacyNetKit/KitHandshake.h"
#include "Platform/LegacyNetKit/KitSecureChannel.h"
#include "Platform/LegacyNetKit/KitTable.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzz::StartObjectModel();
    legacynet::KitHandshake handshake;
    legacynet::ParseKitHandshake(data, size, handshake);
    static legacynet::KitKeyPair ownKeys;
    static legacynet::KitKeyPair otherKeys;
    {
        legacynet::KitSecureChannel channel;
        if (channel.Establish(ownKeys, otherKeys.PublicKey(), ownKeys.PublicKey(), true))
        {
            std::vector<unsigned char> opened;
            for (unsigned channelId = 0; channelId <= legacynet::kKitSealedChannels; ++channelId)
                channel.Open(channelId, data, size, opened);
        }
        unsigned char secret[32];
        ownKeys.Agree(data, size, secret);
    }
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

    const int snapshotSize = size > 0 ? int(data[0] % 64) : 0;
    for (int delta = 0; delta < 2; ++delta)
    {
        legacynet::BitStream state(data, size);
        BitstreamPacker::Snapshot next;
        const int previousSize = snapshotSize <= int(size) ? snapshotSize : int(size);
        BitstreamPacker packer(state, delta ? &next : nullptr, data, previousSize, true);
        for (int round = 0; round < 64 && state.GetNumberOfUnreadBits() > 0; ++round)
        {
            bool flag = false;
            unsigned char byte = 0;
            short word = 0;
            unsigned int number = 0;
            float scalar = 0;
            Vector3f vector(0, 0, 0);
            Quaternionf rotation;
            NetworkViewID id;
            std::string text;
            char block[8] = {};
            int blockLength = int(sizeof(block));
            packer.Serialize(flag);
            packer.Serialize(byte);
            packer.Serialize(word);
            packer.Serialize(number);
            packer.Serialize(scalar, 0.01F);
            packer.Serialize(vector, 0.01F);
            packer.Serialize(rotation, 0.01F);
            packer.Serialize(id);
            packer.Serialize(text);
            packer.Serialize(block, blockLength);
        }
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
    // The manager's own calls, and their parameters as an instantiate record.
    InternalCallMessage call;
    std::string refusal;
    if (ReadInternalCall(data, size, call, refusal))
    {
        legacynet::BitStream parameters;
        OpenParameters(call, parameters);
        idle.NetworkInstantiateImpl(parameters, packet.systemAddress, 0.0);
    }
    legacynet::BitStream record(data, size);
    idle.NetworkInstantiateImpl(record, packet.systemAddress, 0.0);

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
