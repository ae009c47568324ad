/*
 * Runs a scripted master server inside a test and builds the tables it answers with. Nothing is
 * handled until the test calls Pump, which drains the peer and passes each packet to Handle; that
 * records the parsed request first and replies afterwards. Tests shape the replies through
 * identifierToSend, replyTable and the two callbacks, then check the recorded vectors. AddHost
 * fills rows of a table laid out by HostListTable.
 */
#pragma once
// Test helpers of the master-server suites: a small master server on
// 127.0.0.1 and the reply rows it answers queries with.
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitDatabaseClient.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTable.h"
#include "Runtime/Network/NetworkUtility.h"
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mastertest
{
using namespace legacynet;

inline SystemAddress Loopback(uint16_t port)
{
    SystemAddress address;
    address.SetFromText("127.0.0.1", port);
    return address;
}

inline std::vector<unsigned char> MessageBytes(const BitStream& stream)
{
    return std::vector<unsigned char>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// A reply table with the thirteen columns the client reads.
inline KitTable HostListTable()
{
    // Columns are found by position, so the order of types is the contract: 5, 11 and 12 hold
    // strings, 9 holds binary data and the rest are numeric. The names c0 to c12 only label them.
    KitTable table;
    const KitColumnType types[13] = {kNumericColumn, kNumericColumn, kNumericColumn, kNumericColumn, kNumericColumn,
                                     kStringColumn,  kNumericColumn, kNumericColumn, kNumericColumn, kBinaryColumn,
                                     kNumericColumn, kStringColumn,  kStringColumn};
    for (int i = 0; i < 13; ++i)
        table.AddColumn("c" + std::to_string(i), types[i]);
    return table;
}

// A small master server on 127.0.0.1: records the requests it gets,
// answers queries with its reply table and the first registration with a
// host identifier when asked to.
struct MasterServerStandIn
{
    KitPeer peer;
    bool started = false;
    uint16_t port = 0;
    std::vector<SystemAddress> connected;
    std::vector<KitUpdateRowRequest> updates;
    std::vector<KitRemoveRowRequest> removals;
    std::vector<KitQueryRequest> queries;
    // A negative value means that no identifier is sent.
    int identifierToSend = -1;
    KitTable replyTable = HostListTable();
    // Replaces the table reply to a query when set.
    std::function<void(const Packet&)> onQuery;
    std::function<void(const Packet&)> onUpdate;

    explicit MasterServerStandIn(uint16_t fixedPort = 0)
    {
        started = peer.Startup(8, fixedPort);
        peer.SetMaximumIncomingConnections(8);
        // Read back after Startup because a fixedPort of 0 leaves the choice of port to the
        // system, and Address() needs the real one.
        port = peer.GetInternalID().port;
    }
    SystemAddress Address() const { return Loopback(port); }

    void Send(const SystemAddress& to, const std::vector<unsigned char>& bytes)
    {
        peer.Send(bytes.data(), bytes.size(), RELIABLE_ORDERED, to, false);
    }
    void Pump()
    {
        while (std::unique_ptr<Packet> packet = peer.Receive())
            Handle(*packet);
    }
    void Handle(const Packet& packet)
    {
        if (packet.data.empty())
            return;
        switch (packet.data[0])
        {
            case ID_NEW_INCOMING_CONNECTION: connected.push_back(packet.systemAddress); break;
            case ID_DATABASE_UPDATE_ROW:
            {
                KitUpdateRowRequest request;
                // A request that does not parse is neither recorded nor answered, and onUpdate
                // does not see it.
                if (!ParseUpdateRowRequest(packet.data.data(), packet.data.size(), request))
                    return;
                updates.push_back(request);
                // The size is tested after the push, so only the first recorded update gets an
                // identifier; later ones are just recorded.
                if (updates.size() == 1 && identifierToSend >= 0)
                {
                    const uint32_t id = uint32_t(identifierToSend);
                    // The identifier follows the message byte with its high byte first: 258 goes
                    // out as 0, 0, 1, 2.
                    Send(packet.systemAddress, {200, uint8_t(id >> 24), uint8_t(id >> 16), uint8_t(id >> 8), uint8_t(id)});
                }
                if (onUpdate)
                    onUpdate(packet);
                break;
            }
            case ID_DATABASE_REMOVE_ROW:
            {
                KitRemoveRowRequest request;
                if (ParseRemoveRowRequest(packet.data.data(), packet.data.size(), request))
                    removals.push_back(request);
                break;
            }
            case ID_DATABASE_QUERY_REQUEST:
            {
                KitQueryRequest request;
                if (!ParseQueryRequest(packet.data.data(), packet.data.size(), request))
                    return;
                queries.push_back(request);
                // The query is already in queries here, so a test with its own callback can still
                // count it.
                if (onQuery)
                    return onQuery(packet);
                BitStream reply;
                reply.Write(uint8_t(ID_DATABASE_QUERY_REPLY));
                SerializeTable(replyTable, reply);
                Send(packet.systemAddress, MessageBytes(reply));
                break;
            }
            default: break;
        }
    }
};

inline KitTableRow& AddHost(KitTable& table, const std::string& name, const std::string& ipBlock, double port, const char* guid)
{
    // The row id is the row count before the add: 0 for the first host, 1 for the second.
    KitTableRow& row = table.AddRow(uint32_t(table.rows.size()));
    row.cells[5].SetBytes(name);
    row.cells[9].SetBytes(ipBlock);
    row.cells[10].SetNumber(port);
    // A null guid leaves cell 12 as AddRow made it.
    if (guid)
        row.cells[12].SetBytes(guid);
    return row;
}

inline std::string Slot(const char* dotted)
{
    std::string slot(dotted);
    // Pads with zero bytes, or cuts, to exactly kLocalIPLength, so that slots can be joined into
    // one block of fixed steps.
    slot.resize(kLocalIPLength, '\0');
    return slot;
}
}
