#include "Fuzz/Seeds/SeedSet.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitDatabaseClient.h"
#include "Platform/LegacyNetKit/KitHandshake.h"
#include "Platform/LegacyNetKit/KitRPC.h"
#include "Platform/LegacyNetKit/KitTable.h"
#include "Platform/LegacyNetKit/SystemAddress.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkInstantiateRecord.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include <vector>

namespace
{
SeedBytes Bytes(const legacynet::BitStream& stream)
{
    return SeedBytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// An instantiate call as a peer sends it, claiming `count` view IDs of
// which it holds `held` (scene IDs, which no player may give, when asked).
SeedBytes InstantiateCall(unsigned count, unsigned held, bool sceneIDs = false)
{
    InstantiateRecordHeader header;
    for (unsigned i = 0; i < 4; ++i)
        header.guid.data[i] = 0x10 + i;
    header.position = Vector3f(1, 2, 3);
    header.count = count;
    std::vector<NetworkViewID> ids(held);
    for (unsigned i = 0; i < held; ++i)
    {
        if (sceneIDs)
            ids[i].SetSceneID(1 + i);
        else
            ids[i].SetAllocatedID(50 + i);
    }
    legacynet::BitStream record;
    WriteInstantiateRecord(record, header, ids.data(), held);
    legacynet::BitStream out;
    const uint64_t stamp = 1000;
    WriteInternalCall(out, kRPCNetworkInstantiate, record, &stamp);
    return Bytes(out);
}
}

void WriteLegacyNetPacketSeeds(SeedSet& seeds)
{
    legacynet::BitStream hello;
    legacynet::WriteKitHandshake(hello, {legacynet::kKitHello, 0x1122334455667788ull, "password"});
    seeds.AddValid("hello", Bytes(hello));

    legacynet::BitStream welcome;
    legacynet::WriteKitHandshake(welcome, {legacynet::kKitWelcome, 7, ""});
    seeds.AddValid("welcome", Bytes(welcome));

    legacynet::BitStream mixed;
    NetworkViewID id;
    id.SetSceneID(5);
    id.ReplaceLevelPrefix(2);
    id.Write(mixed);
    id.SetAllocatedID(100000);
    id.Write(mixed);
    legacynet::SystemAddress address;
    address.SetFromText("127.0.0.1", 25000);
    address.Write(mixed);
    legacynet::WriteWireString(mixed, "OnServerInitialized");
    seeds.AddValid("view-ids-address-string", Bytes(mixed));

    legacynet::BitStream init;
    NetworkViewIDAllocator allocator;
    allocator.Clear(50, 100, 0, -1);
    WriteClientInit(init, 0, 1, 100, allocator);
    seeds.AddValid("client-init", Bytes(init));
    seeds.AddValid("relayed-stamped-state", {135, 0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 27, 0, 0, 0, 0, 0, 0, 0, 1, 127, 0x40, 0x01});

    legacynet::BitStream newConnection;
    WriteNewConnection(newConnection);
    seeds.AddValid("new-connection", Bytes(newConnection));
    seeds.AddHostile("new-connection-cut", {131, 0, 0});
    seeds.AddHostile("unhandled-identifier", {2, 0xFF});
    seeds.AddHostile("client-init-huge-count", {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0xFF, 0xFF, 0xFF, 0xFF});
    // One batch whose IDs lie past every packed form.
    seeds.AddHostile("client-init-unpackable-batch",
                     {129, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 0, 1, 0x7F, 0xFF, 0xFF, 0xF0});
    seeds.AddHostile("string-count-past-the-end", {0x00, 0x00, 0x0F, 0xFF, 'a'});
    seeds.AddHostile("wide-view-id", {0xE0, 0xFF, 0xFF});

    legacynet::BitStream proxyClientInit;
    WriteProxyClientInit(proxyClientInit, address, "pw", true);
    seeds.AddValid("proxy-client-init", Bytes(proxyClientInit));
    seeds.AddValid("relayed-new-connection", {135, 0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 131, 0, 0, 0, 7, 0, 0, 0, 1});
    seeds.AddValid("relayed-disconnect", {135, 0x80, 0xFF, 0xFF, 0xFE, 0x61, 0xA8, 19});
    seeds.AddValid("proxy-server-init", {136, 0, 0, 0, 3, 0x1E, 0x61});
    seeds.AddValid("stamped-state", {27, 0, 0, 0, 0, 0, 0, 0x03, 0xE8, 127, 0x08, 0x14});
    seeds.AddValid("punch-succeeded", {74, 1});
    seeds.AddValid("nat-target-not-connected", {69, 0, 0, 0, 0, 0, 0, 0, 42});
    seeds.AddValid("instantiate-call", InstantiateCall(3, 3));
    seeds.AddHostile("instantiate-call-billion-ids", InstantiateCall(1000000000u, 1));
    seeds.AddHostile("instantiate-call-scene-ids", InstantiateCall(2, 2, true));
    seeds.AddHostile("internal-call-parameters-past-the-end", {137, 3, 'a', 'b', 'c', 0x40, 0, 0, 0, 0});
    seeds.AddHostile("punch-failed-cut", {73});
    seeds.AddHostile("proxy-server-init-cut", {136, 0, 0});
    seeds.AddHostile("punch-target-cut", {65, 1, 0x80});
    // Script RPCs: to the server, and one for another player to relay.
    for (const bool relay : {false, true})
    {
        legacynet::BitStream parameters;
        NetworkViewID view;
        view.SetSceneID(5);
        view.Write(parameters);
        const unsigned char mode = relay ? 3 : 0;
        parameters.WriteBits(&mode, 3);
        if (relay)
        {
            parameters.Write1();
            parameters.Write(int32_t(1));
        }
        parameters.Write(int32_t(42));
        legacynet::BitStream call;
        const uint64_t stamp = 1000;
        legacynet::WriteRPCMessage(call, "f", parameters, &stamp);
        seeds.AddValid(relay ? "rpc-relay-specific" : "rpc-to-server", Bytes(call));
        if (relay)
            continue;
        // The same call as the relay proxy hands it on for one of its clients.
        legacynet::BitStream relayed;
        relayed.Write(uint8_t(135));
        address.Write(relayed);
        relayed.WriteBytes(call.GetData(), call.GetNumberOfBytesUsed());
        seeds.AddValid("relayed-rpc-to-server", Bytes(relayed));
    }
    seeds.AddHostile("rpc-claims-more-bits", {11, 0, 1, 'f', 0, 0, 0, 64, 0x01});
    // The master server's replies and the database requests.
    legacynet::KitTable table;
    table.AddColumn("Game name", legacynet::kStringColumn);
    table.AddColumn("IP address", legacynet::kBinaryColumn);
    table.AddColumn("Port", legacynet::kNumericColumn);
    legacynet::KitTableRow& row = table.AddRow(3);
    row.cells[0].SetBytes("Track one");
    row.cells[1].SetBytes(std::string("10.0.0.1\0\0\0\0\0\0\0\0", 16));
    row.cells[2].SetNumber(25000);
    legacynet::BitStream reply;
    reply.Write(uint8_t(legacynet::ID_DATABASE_QUERY_REPLY));
    legacynet::SerializeTable(table, reply);
    seeds.AddValid("host-list-reply", Bytes(reply));
    legacynet::BitStream bareTable;
    legacynet::SerializeTable(table, bareTable);
    seeds.AddValid("table", Bytes(bareTable));
    legacynet::KitUpdateRowRequest updateRequest;
    updateRequest.table = "norvo-race";
    updateRequest.cells.push_back({"Port", legacynet::kNumericColumn, {}});
    updateRequest.cells[0].cell.SetNumber(25000);
    legacynet::BitStream update;
    legacynet::WriteUpdateRowRequest(update, updateRequest);
    seeds.AddValid("update-row", Bytes(update));
    seeds.AddValid("host-identifier", {200, 0, 0, 0, 77});
    seeds.AddValid("master-server-text", {202, 0, 0, 0, 2, 'h', 'i'});
    seeds.AddHostile("redirect-cut", {201, 0x80, 0xFF, 0xFF, 0xFE});
    seeds.AddHostile("table-four-billion-rows", {78, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0});
    seeds.AddHostile("text-past-the-end", {202, 0x7F, 0xFF, 0xFF, 0xFF, 'a'});
}
