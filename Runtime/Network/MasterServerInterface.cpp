/*
 * Keeps a running server listed on a master server and fetches the list of hosts for a game type.
 * Registrations, updates and removals go out through the NetworkManager's peer, host-list queries
 * through this class's own m_ClientPeer. A request made without a connection starts one and is
 * remembered in m_PendingRegister or m_PendingQuery; ProcessPacket carries it out when the
 * connection is accepted. NetworkUpdate has to run regularly, since it sends the periodic updates
 * and drains the client peer. Outcomes are reported as engine messages, and m_GameType serves
 * registrations and queries alike.
 */
#include "Runtime/Network/MasterServerInterface.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitDatabaseClient.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkAddressLookup.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace legacynet;

namespace
{
// These identifiers share a packet's first byte with the library's ID_ values and stand in the
// same switch in ProcessPacket, so they must not coincide with the ones handled there.
enum MasterServerMessage : unsigned char
{
    kMsgHostIdentifier = 200,
    kMsgRedirect = 201,
    kMsgText = 202
};

// Indexes both m_Record and kRecordColumns, so the order here and the order of that table have to
// change together.
enum RecordCell { kCellNat, kCellGameName, kCellConnectedPlayers, kCellPlayerLimit, kCellPassword, kCellIP, kCellPort, kCellComment };

// Positions in the host-list reply.
enum ReplyColumn
{
    // From NAT to the comment each position is the RecordCell value plus four, for example port 6
    // becomes 10. The guid has no cell in the record that a host sends.
    kReplyNat = 4,
    kReplyGameName = 5,
    kReplyConnectedPlayers = 6,
    kReplyPlayerLimit = 7,
    kReplyPassword = 8,
    kReplyIP = 9,
    kReplyPort = 10,
    kReplyComment = 11,
    kReplyGuid = 12
};

const struct
{
    const char* name;
    KitColumnType type;
} kRecordColumns[MasterServerInterface::kRegistrationCells] = {
    {"NAT", kNumericColumn},          {"Game name", kStringColumn}, {"Connected players", kNumericColumn},
    {"Player limit", kNumericColumn}, {"Password protected", kNumericColumn}, {"IP address", kBinaryColumn},
    {"Port", kNumericColumn},         {"Comment", kStringColumn}};

const unsigned char kProtocolTag[kProtocolTagLength] = {2, 0, 0};
enum { kRowUpdateMode = 1, kMinimumSecondsBetweenRegistrations = 2, kIdleQuerySeconds = 20, kMaxPacketsPerUpdate = 10000 };
// Twelve attempts 500 ms apart come to about six seconds of trying.
enum { kMasterConnectAttempts = 12, kMasterConnectIntervalMs = 500 };

// Peers send doubles; anything out of int's range, or not a number, would be
// undefined behaviour to convert.
int TruncateToInt(double value)
{
    // NaN has to be caught first: both range tests below are false for it, and it would reach the
    // conversion. In range the fraction is dropped, so -2.9 gives -2, while 3e9 is held at
    // INT_MAX.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

// A row that is too short and a cell marked empty both give null, so callers need one test for
// either. The pointer refers into the row and is valid only as long as the row's cells are.
const KitTableCell* PresentCell(const KitTableRow& row, size_t position)
{
    return position < row.cells.size() && !row.cells[position].isEmpty ? &row.cells[position] : nullptr;
}

// An absent number counts as 0, which is how ProcessHostList recognizes a missing port.
int NumberAt(const KitTableRow& row, size_t position)
{
    const KitTableCell* cell = PresentCell(row, position);
    return cell ? TruncateToInt(cell->number) : 0;
}

// An address that fills its whole slot has no terminating zero, so the slot length ends the scan
// as well.
std::string IPSlotText(const char* slot)
{
    size_t length = 0;
    while (length < kLocalIPLength && slot[length] != '\0')
        ++length;
    return std::string(slot, length);
}

// Requires at least byteCount bytes after the identifier and lets longer packets pass. It reads no
// address itself; the caller goes on reading from the stream.
bool ReadAddressAfterIdentifier(BitStream& stream, const Packet& packet, size_t byteCount)
{
    return OpenAfterIdentifier(stream, packet) && stream.GetNumberOfUnreadBits() >= byteCount * 8;
}
}

MasterServerInterface::MasterServerInterface(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ClientPeer(new KitPeer()), m_Record(new KitCellUpdate[kRegistrationCells])
{
    // Only the port is known at first; ResolveMasterServerAddress has to supply the address before
    // a connection can be made.
    m_MasterServerID = SystemAddress::UnresolvedService(kDefaultMasterServerPort);
    for (int i = 0; i < kRegistrationCells; ++i)
    {
        m_Record[i].columnName = kRecordColumns[i].name;
        m_Record[i].columnType = kRecordColumns[i].type;
    }
    // Starts the idle time now, so that NetworkUpdate does not count the time before construction.
    m_LastQueryTime = Now();
}

MasterServerInterface::~MasterServerInterface() = default;

template<class TransferFunction>
void MasterServerInterface::Transfer(TransferFunction& transfer)
{
    // Adds nothing to the base class's data: host list, record and pending requests are run-time
    // state and are not serialized.
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(MasterServerInterface)

void MasterServerInterface::RegisterClass()
{
    RegisterObjectClass<MasterServerInterface>(kClassConcrete);
}

NORVO_DEFINE_CLASS_REGISTRATION(MasterServerInterface)

MasterServerInterface* GetMasterServerInterfacePtr()
{
    return dynamic_cast<MasterServerInterface*>(GetManagerPtrFromContext(ManagerContext::kMasterServerInterface));
}

// Dereferences the pointer unchecked, so call it only while the manager is registered; the
// function above returns null otherwise.
MasterServerInterface& GetMasterServerInterface()
{
    return *GetMasterServerInterfacePtr();
}

void MasterServerInterface::MainThreadCleanup()
{
    // Once the peer is released, NetworkUpdate returns at once, which also stops the periodic host
    // updates.
    m_ClientPeer.reset();
    GlobalGameManager::MainThreadCleanup();
}

NetworkManager* MasterServerInterface::GetManager() const
{
    return m_NetworkManagerOverride ? m_NetworkManagerOverride : GetNetworkManagerPtr();
}

time_t MasterServerInterface::Now() const
{
    // Every interval in this class is measured through this method, so a replaced clock drives the
    // registration spacing, the updates and the idle shutdown together.
    return m_Clock ? m_Clock() : time(nullptr);
}

int MasterServerInterface::DebugLevel() const
{
    const NetworkManager* manager = GetManager();
    // Without a manager the level counts as 0: errors are still logged, while NetworkInfo (from 1)
    // and NetworkLog (from 2) stay silent. A negative level silences NetworkError too.
    return manager ? manager->GetDebugLevel() : 0;
}

void MasterServerInterface::NetworkInfo(const std::string& text) const
{
    if (DebugLevel() >= 1)
        LogString(text);
}

void MasterServerInterface::NetworkLog(const std::string& text) const
{
    if (DebugLevel() >= 2)
        LogString(text);
}

void MasterServerInterface::NetworkError(const std::string& text) const
{
    if (DebugLevel() >= 0)
        ErrorString(text);
}

void MasterServerInterface::SendEngineMessage(const MessageIdentifier& message, int argument)
{
    // A callback, when set, takes the place of the broadcast entirely. The argument is an event
    // code, the identifier of the packet that caused it, or a negative number from the connect
    // methods.
    if (m_EngineMessages)
    {
        m_EngineMessages(message.messageName, argument);
        return;
    }
    MessageData data;
    data.SetData(argument, kMessageParamInt);
    SendMessageToEveryone(message, data);
}

bool MasterServerInterface::IsClientPeerActive() const
{
    return m_ClientPeer && m_ClientPeer->IsActive();
}

bool MasterServerInterface::IsMasterServerAddress(const SystemAddress& address) const
{
    return address == m_MasterServerID;
}

void MasterServerInterface::ResolveMasterServerAddress()
{
    ResolveAddress(m_MasterServerID, m_MasterServerHostName,
                   "Cannot resolve master server address, you must be connected to the internet before using it or set the address to something accessible to you.");
}

// Leaves the names, the comment and m_HostIdentifier alone, so that the same host can be
// registered again after a reconnect.
void MasterServerInterface::ResetHostState()
{
    m_PendingRegister = false;
    m_Registered = false;
}

// The host's server port; a client has none to register.
static int ServerPort(const NetworkManager& manager)
{
    return manager.IsServer() ? manager.GetPort() : 0;
}

void MasterServerInterface::RegisterHost(const std::string& gameType, const std::string& gameName, const std::string& comment)
{
    // A registration is already waiting for its connection. The new arguments are dropped, not
    // queued.
    if (m_PendingRegister)
        return;
    // With the last update at second 100, a call at 101 is ignored (100 > 99) and one at 102 goes
    // through.
    if (m_LastHostUpdateTime > Now() - kMinimumSecondsBetweenRegistrations)
        return;
    SubmitRegistration(gameType, gameName, comment);
}

// The arguments are taken by value because ProcessPacket passes m_GameType, m_GameName and
// m_Comment themselves. By reference, the moves below would move each member into itself.
void MasterServerInterface::SubmitRegistration(std::string gameType, std::string gameName, std::string comment)
{
    if (gameType.empty())
    {
        ErrorString("Empty game type given during host registration, aborting");
        SendEngineMessage(kMasterServerEvent, kRegistrationFailedGameType);
        return;
    }
    if (gameName.empty())
    {
        ErrorString("Empty game name given during host registration, aborting");
        SendEngineMessage(kMasterServerEvent, kRegistrationFailedGameName);
        return;
    }
    NetworkManager* manager = GetManager();
    if (manager == nullptr || ServerPort(*manager) == 0)
    {
        ErrorString("It's not possible to register a host until it is running.");
        SendEngineMessage(kMasterServerEvent, kRegistrationFailedNoServer);
        return;
    }
    // Stored after the checks, so a rejected call leaves the earlier names in place, but before
    // the connection test, because a registration held back for the connection is later submitted
    // from these members.
    m_GameType = std::move(gameType);
    m_GameName = std::move(gameName);
    m_Comment = std::move(comment);
    if (!CheckServerConnection())
        return;

    // The result is ignored on purpose of the protocol here: a registration sends its row even
    // when nothing changed. The call is still needed to fill the record that is sent and logged
    // below.
    PopulateUpdate();
    m_LastHostUpdateTime = Now();
    SendRegistrationRow(false);
    const KitCellUpdate* record = m_Record.get();
    NetworkLog(std::string("Sent host registration to master server, registering a ") + (manager->GetUseNat() ? "" : "non-") +
               "NAT assisted game as\n \"" + m_GameName + "\", " + std::to_string(TruncateToInt(record[kCellConnectedPlayers].cell.number)) +
               ", " + std::to_string(TruncateToInt(record[kCellPlayerLimit].cell.number)) + ", " +
               (record[kCellPassword].cell.number != 0 ? "password protected" : "not password protected") + ", \"" + m_Comment + "\"");
    // Turns on the periodic updates in NetworkUpdate. The master server's confirmation comes
    // separately, as the identifier handled in ProcessIdentifier.
    m_Registered = true;
}

bool MasterServerInterface::SendRegistrationRow(bool withHostIdentifier)
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr || manager->GetPeer() == nullptr)
        return false;
    KitUpdateRowRequest request;
    std::memcpy(request.protocolTag, kProtocolTag, kProtocolTagLength);
    request.table = m_GameType;
    request.updateMode = kRowUpdateMode;
    // -1 stands for no identifier. The cast below then yields 0xFFFFFFFF, which this flag marks as
    // not present.
    request.hasRowId = withHostIdentifier && m_HostIdentifier != -1;
    request.rowId = uint32_t(m_HostIdentifier);
    request.cells.assign(m_Record.get(), m_Record.get() + kRegistrationCells);
    if (KitDatabaseClient::UpdateRow(*manager->GetPeer(), request, m_MasterServerID))
        return true;
    NetworkError("Failed to send the host registration to the master server at " + m_MasterServerID.ToString(true));
    return false;
}

void MasterServerInterface::SendHostUpdate()
{
    // The connection is tested first because PopulateUpdate stores the new values as the last
    // known ones; run while disconnected, it would make the next call find nothing to send. An
    // unchanged record leaves m_LastHostUpdateTime alone, so once the interval has passed each
    // NetworkUpdate compares again and a change goes out at the next one.
    if (!CheckServerConnection() || !PopulateUpdate())
        return;
    m_LastHostUpdateTime = Now();
    SendRegistrationRow(true);
    if (m_HostIdentifier == -1)
        NetworkInfo("Sent new host update to master server");
    else
        NetworkInfo("Sent host update to master server with identifier " + std::to_string(m_HostIdentifier));
    m_Registered = true;
}

// Compares the server's present state with m_Record and rewrites the record only when something
// differs. True means there is something to send; a missing manager and an unchanged state both
// give false.
bool MasterServerInterface::PopulateUpdate()
{
    NetworkManager* manager = GetManager();
    if (manager == nullptr)
        return false;
    char addresses[kMaxLocalIPs][kLocalIPLength];
    const int count = GetIPs(addresses);
    if (count == 0)
        ErrorString("Could not retrieve internal IP address. Host registration failed.");
    // The addresses lie back to back in slots of kLocalIPLength bytes. The explicit size keeps the
    // zero bytes inside the slots, and ProcessHostList splits the block by the same slot length.
    const std::string addressBlock(&addresses[0][0], size_t(count) * kLocalIPLength);

    // A server that is not dedicated counts its own player: 3 connections out of 8 are listed as 4
    // of 9.
    const int self = m_IsDedicatedServer ? 0 : 1;
    const double nat = manager->GetUseNat() ? 1 : 0;
    const double connected = double(manager->GetConnectionCount() + self);
    const double limit = double(manager->GetMaxConnections() + self);
    const double password = manager->IsPasswordProtected() ? 1 : 0;
    const double port = double(ServerPort(*manager));

    KitCellUpdate* record = m_Record.get();
    // The isEmpty tests matter for the first call, when a cell that was never set could match a
    // NAT value of 0 or an empty comment. An empty address block does not count as unchanged
    // either, so the record is then rebuilt each time.
    const bool unchanged = !record[kCellNat].cell.isEmpty && record[kCellNat].cell.number == nat && !record[kCellGameName].cell.isEmpty &&
                           record[kCellGameName].cell.bytes == m_GameName && record[kCellConnectedPlayers].cell.number == connected &&
                           record[kCellPlayerLimit].cell.number == limit && record[kCellPassword].cell.number == password &&
                           !record[kCellIP].cell.bytes.empty() && record[kCellIP].cell.bytes == addressBlock &&
                           !record[kCellComment].cell.isEmpty && record[kCellComment].cell.bytes == m_Comment &&
                           record[kCellPort].cell.number == port;
    if (unchanged)
        return false;

    for (int i = 0; i < kRegistrationCells; ++i)
    {
        record[i].cell.Clear();
        record[i].columnName = kRecordColumns[i].name;
        record[i].columnType = kRecordColumns[i].type;
    }
    record[kCellNat].cell.SetNumber(nat);
    record[kCellGameName].cell.SetBytes(m_GameName);
    record[kCellConnectedPlayers].cell.SetNumber(connected);
    record[kCellPlayerLimit].cell.SetNumber(limit);
    record[kCellPassword].cell.SetNumber(password);
    record[kCellIP].cell.SetBytes(addressBlock);
    record[kCellPort].cell.SetNumber(port);
    record[kCellComment].cell.SetBytes(m_Comment);
    return true;
}

// False means that a connection attempt was made instead, and the caller has to give up for now.
// The registration then follows from ProcessPacket when the connection is accepted.
bool MasterServerInterface::CheckServerConnection()
{
    ResolveMasterServerAddress();
    NetworkManager* manager = GetManager();
    KitPeer* peer = manager ? manager->GetPeer() : nullptr;
    if (peer && peer->IsActive() && peer->IsConnected(m_MasterServerID))
        return true;
    ServerConnect();
    return false;
}

void MasterServerInterface::ServerConnect()
{
    NetworkManager* manager = GetManager();
    KitPeer* peer = manager ? manager->GetPeer() : nullptr;
    // An unresolved address would reach this machine, not a master server.
    const bool resolved = m_MasterServerID.binaryAddress != 0 && !m_MasterServerID.IsUnassigned();
    if (peer == nullptr || !resolved || !peer->Connect(m_MasterServerID.ToString(false).c_str(), m_MasterServerID.port, std::string()))
    {
        ErrorString("Internal error while attempting to connect to master server\n");
        SendEngineMessage(kMasterServerConnectionAttemptFailed, -5);
    }
    NetworkInfo("Attempting to connect to master server at " + m_MasterServerID.ToString(false) + ":" + std::to_string(m_MasterServerID.port));
    // While this is set, RegisterHost ignores calls and NetworkUpdate sends no host updates. The
    // accepted connection clears it and submits the stored registration.
    m_PendingRegister = true;
}

void MasterServerInterface::ClientConnect()
{
    ResolveMasterServerAddress();
    // Asks for a single connection, which is why the error branch below already treats one
    // connected peer as too many.
    if (!m_ClientPeer->IsActive() && !m_ClientPeer->Startup(1, 0))
        SendEngineMessage(kMasterServerConnectionAttemptFailed, -2);
    m_ClientPeer->SetConnectTimeout(kMasterConnectAttempts, kMasterConnectIntervalMs);
    const bool resolved = m_MasterServerID.binaryAddress != 0 && !m_MasterServerID.IsUnassigned();
    if (resolved && m_ClientPeer->Connect(m_MasterServerID.ToString(false).c_str(), m_MasterServerID.port, std::string()))
        return;
    if (m_ClientPeer->IsActive() && m_ClientPeer->GetConnectionCount() >= 1)
        ErrorString("Internal error while connecting to master server. Too many connected peers.");
    else
    {
        ErrorString("Internal error while attempting to connect to master server.");
        SendEngineMessage(kMasterServerConnectionAttemptFailed, -3);
    }
}

void MasterServerInterface::QueryHostList(const std::string& gameType)
{
    // Noted even for a call that is dropped below, so repeated requests keep the client peer from
    // being shut down as idle.
    m_LastQueryTime = Now();
    // Only one query waits at a time, and the game type of the waiting one stands.
    if (m_PendingQuery)
        return;
    if (gameType.empty())
    {
        ErrorString("Empty game type given in QueryHostList(), aborting query.");
        return;
    }
    // ProcessHostList gives this type to the hosts it lists, as it reads none from the reply. The
    // argument may be m_GameType itself, as in the calls from ProcessPacket and ProcessRedirect,
    // and copying a string onto itself leaves it unchanged.
    m_GameType = gameType;
    ResolveMasterServerAddress();
    if (m_ClientPeer && m_ClientPeer->IsActive() && m_ClientPeer->IsConnected(m_MasterServerID))
    {
        KitQueryRequest request;
        std::memcpy(request.protocolTag, kProtocolTag, kProtocolTagLength);
        request.table = m_GameType;
        if (!KitDatabaseClient::QueryTable(*m_ClientPeer, request, m_MasterServerID))
            NetworkError("Failed to send the host list query to the master server at " + m_MasterServerID.ToString(true));
        // The answer arrives later as ID_DATABASE_QUERY_REPLY, when NetworkUpdate drains the
        // client peer.
        return;
    }
    ClientConnect();
    // When the connection is accepted, ProcessPacket clears this flag and calls QueryHostList
    // again with the stored type.
    m_PendingQuery = true;
}

void MasterServerInterface::UnregisterHost()
{
    if (NetworkManager* manager = GetManager())
    {
        KitPeer* peer = manager->GetPeer();
        if (peer && peer->IsConnected(m_MasterServerID))
        {
            KitRemoveRowRequest request;
            request.table = m_GameType;
            request.rowId = uint32_t(m_HostIdentifier);
            KitDatabaseClient::RemoveRow(*peer, request, m_MasterServerID);
        }
    }
    // The local state is cleared even when no connection was there to carry the request, and only
    // after the request has read m_GameType and m_HostIdentifier. With -1 the next update goes
    // without a row identifier.
    m_HostIdentifier = -1;
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_Registered = false;
}

void MasterServerInterface::Disconnect()
{
    // Shuts down only the peer used for queries; the NetworkManager's peer, which carries the
    // registrations, keeps running.
    if (m_ClientPeer)
        m_ClientPeer->Shutdown(200);
}

void MasterServerInterface::OnNetworkDisconnect()
{
    UnregisterHost();
    Disconnect();
}

void MasterServerInterface::NetworkUpdate()
{
    if (!m_ClientPeer)
        return;
    const time_t now = Now();
    // A rate of 0 or less turns periodic updates off. With a rate of 60 and the last update at
    // second 100, the next is due at 161. While a registration waits for its connection, an update
    // would only start another attempt.
    if (m_UpdateRate > 0 && m_Registered && now - m_LastHostUpdateTime > m_UpdateRate && m_GameName.size() >= 2 && !m_PendingRegister)
        SendHostUpdate();
    if (!m_ClientPeer->IsActive())
        return;
    // A peer that served only for queries is closed after more than 20 seconds without one. A
    // registered or waiting host keeps it open.
    if (!m_Registered && !m_PendingRegister && now - m_LastQueryTime > kIdleQuerySeconds)
        m_ClientPeer->Shutdown(50);
    // Bounded, so a flood cannot hold the frame.
    for (int handled = 0; m_ClientPeer && handled < kMaxPacketsPerUpdate; ++handled)
    {
        // What remains beyond the bound waits for the next call. The loop tests the peer again
        // each round because ProcessPacket sends engine messages, and their receivers run before
        // it returns.
        std::unique_ptr<Packet> packet = m_ClientPeer->Receive();
        if (!packet)
            break;
        ProcessPacket(*packet);
    }
}

void MasterServerInterface::NetworkOnApplicationQuit()
{
    // Shuts the peer down but keeps the object, so ClientConnect can start it again.
    if (m_ClientPeer)
        m_ClientPeer->Shutdown(100);
    m_HostList.clear();
    // Also forgets an address received through a redirect.
    m_MasterServerID = SystemAddress::UnresolvedService(kDefaultMasterServerPort);
    m_GameType.clear();
    m_GameName.clear();
    m_Comment.clear();
    m_PendingRegister = false;
    m_PendingQuery = false;
    m_HostIdentifier = -1;
    m_Registered = false;
    m_UpdateRate = kDefaultUpdateRate;
    m_IsDedicatedServer = false;
}

void MasterServerInterface::ProcessPacket(const Packet& packet)
{
    // An empty packet has no identifier byte. ProcessHostList relies on this test as well when it
    // subtracts one from the size.
    if (packet.data.empty())
        return;
    const unsigned char identifier = packet.data[0];
    const std::string sender = packet.systemAddress.ToString(true);
    NetworkManager* manager = GetManager();
    switch (identifier)
    {
    case ID_CONNECTION_REQUEST_ACCEPTED:
        NetworkInfo("Connected to master server at " + sender);
        if (m_PendingRegister)
        {
            // The registration was held back for this connection; the
            // two-second spacing is for repeated calls, not for this.
            m_PendingRegister = false;
            // The flag is cleared before this call, because SubmitRegistration sets it again if it
            // has to reconnect, and clearing it afterwards would lose that registration.
            SubmitRegistration(m_GameType, m_GameName, m_Comment);
        }
        if (m_PendingQuery)
        {
            // Has to be cleared first: QueryHostList returns without doing anything while it is
            // set.
            m_PendingQuery = false;
            QueryHostList(m_GameType);
        }
        break;
    case ID_CONNECTION_ATTEMPT_FAILED:
        ErrorString("Failed to connect to master server at " + sender);
        SendEngineMessage(kMasterServerConnectionAttemptFailed, identifier);
        // Ends the wait for the connection, so that RegisterHost accepts calls again.
        ResetHostState();
        // Else every later query would wait for a connection that never comes.
        m_PendingQuery = false;
        break;
    case ID_ALREADY_CONNECTED:
        NetworkError("Already connected to the master server, the server probably hasn't cleaned up because of an abrupt disconnection.");
        SendEngineMessage(kMasterServerConnectionAttemptFailed, identifier);
        m_PendingQuery = false;
        break;
    // m_Registered stays as it is, so a host with periodic updates reconnects when its next one is
    // due.
    case ID_DISCONNECTION_NOTIFICATION:
        NetworkInfo("Disconnected from master server");
        SendEngineMessage(kDisconnectedFromMasterServer, identifier);
        m_PendingQuery = false;
        break;
    case ID_CONNECTION_LOST:
        if (manager && manager->IsServer())
        {
            NetworkInfo("Lost connection to master server, reconnecting and resending host info");
            ResetHostState();
            // If the connection is gone, this only starts a new one; the row itself follows as a
            // registration once that connection is accepted.
            SendHostUpdate();
        }
        else
        {
            ErrorString("Connection with master server lost");
            SendEngineMessage(kDisconnectedFromMasterServer, identifier);
            m_PendingQuery = false;
        }
        break;
    case ID_CONNECTION_BANNED:
        ErrorString("Temporarily banned from the master server");
        SendEngineMessage(kMasterServerConnectionAttemptFailed, identifier);
        break;
    case ID_DATABASE_QUERY_REPLY:
        ProcessHostList(packet);
        break;
    case ID_DATABASE_UNKNOWN_TABLE:
        ErrorString("Unkown game type");
        break;
    case ID_DATABASE_INCORRECT_PASSWORD:
        ErrorString("Incorrect master server password");
        break;
    case kMsgHostIdentifier:
        ProcessIdentifier(packet);
        break;
    case kMsgRedirect:
        ProcessRedirect(packet);
        break;
    case kMsgText:
        ProcessText(packet);
        break;
    default:
        NetworkError("Unknown message from master server (" + sender + ") " + std::to_string(int(identifier)));
        break;
    }
}

void MasterServerInterface::ProcessHostList(const Packet& packet)
{
    NetworkInfo("Incoming host list query response from master server.");
    // The old list goes before the reply is parsed, so a reply that cannot be read does not leave
    // outdated hosts behind.
    m_HostList.clear();
    BitStream stream(packet.data.data() + 1, packet.data.size() - 1);
    KitTable table;
    if (!DeserializeTable(stream, table))
        ErrorString("Dropped a host list from the master server that could not be read (" + std::to_string(packet.data.size()) + " bytes)");
    // A reply full of bad rows costs one line for each kind of fault.
    size_t skippedRows = 0;
    size_t oddAddressCells = 0;
    size_t firstOddLength = 0;
    for (const KitTableRow& row : table.rows)
    {
        const KitTableCell* gameName = PresentCell(row, kReplyGameName);
        const KitTableCell* guid = PresentCell(row, kReplyGuid);
        const KitTableCell* ip = PresentCell(row, kReplyIP);
        // A host needs a name, a guid, an address cell and a port other than 0. The remaining
        // columns may be missing and then read as 0 or as an empty comment.
        if (!gameName || !guid || !ip || ip->bytes.empty() || NumberAt(row, kReplyPort) == 0)
        {
            ++skippedRows;
            continue;
        }
        HostData host;
        host.useNat = NumberAt(row, kReplyNat);
        host.gameType = m_GameType;
        host.gameName = gameName->bytes;
        host.connectedPlayers = NumberAt(row, kReplyConnectedPlayers);
        host.playerLimit = NumberAt(row, kReplyPlayerLimit);
        host.passwordProtected = NumberAt(row, kReplyPassword) != 0;
        host.port = NumberAt(row, kReplyPort);
        const KitTableCell* comment = PresentCell(row, kReplyComment);
        host.comment = comment ? comment->bytes : std::string();
        host.guid = guid->bytes;
        const size_t length = ip->bytes.size();
        // The block can only be split when it is a whole number of slots. If a slot were 16 bytes,
        // 32 would give two addresses and 40 none; the host is listed in either case.
        if (length % kLocalIPLength != 0)
        {
            // The increment comes after the comparison, so only the first odd length is kept for
            // the message below.
            if (oddAddressCells++ == 0)
                firstOddLength = length;
        }
        else
        {
            for (size_t slot = 0; slot < length / kLocalIPLength; ++slot)
            {
                const char* start = ip->bytes.data() + slot * kLocalIPLength;
                // A slot that begins with zero ends the list, and the slots after it are not
                // looked at.
                if (*start == '\0')
                    break;
                host.ip.push_back(IPSlotText(start));
            }
        }
        m_HostList.push_back(std::move(host));
    }
    if (skippedRows == 1)
        ErrorString("Received malformed data in the host list from the master server\n");
    else if (skippedRows > 1)
        ErrorString(Format("Received malformed data in the host list from the master server: %zu hosts skipped\n",
                           skippedRows));
    if (oddAddressCells == 1)
        ErrorString(Format("Malformed data inside IP information packet. Size was %f", double(firstOddLength)));
    else if (oddAddressCells > 1)
        ErrorString(Format(
            "Malformed data inside IP information packet of %zu hosts, the first of size %zu: they are listed without "
            "addresses",
            oddAddressCells, firstOddLength));
    // Sent for an empty or unreadable reply too, so whoever waits for the list learns that the
    // query is over.
    SendEngineMessage(kMasterServerEvent, kHostListReceived);
}

void MasterServerInterface::ProcessIdentifier(const Packet& packet)
{
    BitStream stream;
    uint32_t identifier = 0;
    // Four bytes are the 32-bit identifier. A packet that is too short leaves the present one
    // untouched.
    if (!ReadAddressAfterIdentifier(stream, packet, 4) || !stream.Read(identifier))
    {
        NetworkError("Dropped a host identifier of " + std::to_string(packet.data.size()) + " bytes from the master server");
        return;
    }
    NetworkInfo("Received identifier " + std::to_string(identifier) + " from master server");
    SendEngineMessage(kMasterServerEvent, kRegistrationSucceeded);
    // Kept as an int and cast back to uint32_t when a row is sent, so 3000000000 is held as
    // -1294967296 and goes out as 3000000000 again.
    m_HostIdentifier = int(identifier);
}

void MasterServerInterface::ProcessRedirect(const Packet& packet)
{
    BitStream stream;
    SystemAddress masterServer;
    SystemAddress facilitator;
    // Twelve bytes are two addresses of six bytes each, the master server first. Both are read
    // into locals before any member changes, so a short packet alters nothing.
    if (!ReadAddressAfterIdentifier(stream, packet, 12) || !masterServer.Read(stream) || !facilitator.Read(stream))
    {
        NetworkError("Dropped a redirect of " + std::to_string(packet.data.size()) + " bytes from the master server");
        return;
    }
    // A copy, because the member is overwritten below while the old address is still needed to
    // close its connection.
    const SystemAddress oldMasterServer = m_MasterServerID;
    NetworkManager* manager = GetManager();
    if (manager)
    {
        manager->SwapFacilitatorID(facilitator);
        manager->SetOldMasterServerAddress(oldMasterServer);
    }
    m_MasterServerID = masterServer;
    // The registration belonged to the old server; this also drops one still waiting for its
    // connection.
    ResetHostState();
    if (manager && manager->IsServer())
    {
        if (KitPeer* peer = manager->GetPeer())
            peer->CloseConnection(oldMasterServer, true);
        NetworkInfo("Redirecting master server host updates to " + masterServer.ToString(true));
        NetworkInfo("Changing facilitator location to " + facilitator.ToString(true));
        // The new address is already in place, so the connection test runs against the new server,
        // and the registration goes out once that server accepts.
        SendHostUpdate();
        return;
    }
    NetworkInfo("Redirecting master server host list queries to " + masterServer.ToString(true));
    NetworkInfo("Changing facilitator location to " + facilitator.ToString(true));
    // The client peer is started with room for one connection, so the old one has to go before the
    // new server can be reached.
    m_ClientPeer->Shutdown(200);
    // A query still waiting for the old server would make QueryHostList return at once.
    m_PendingQuery = false;
    QueryHostList(m_GameType);
}

void MasterServerInterface::ProcessText(const Packet& packet)
{
    BitStream stream;
    uint32_t length = 0;
    // The announced length is compared with the bytes actually left, so the string below cannot be
    // larger than the packet. A length of 100 with 10 bytes remaining is dropped.
    if (!ReadAddressAfterIdentifier(stream, packet, 4) || !stream.Read(length) || length > stream.GetNumberOfUnreadBits() / 8)
    {
        NetworkError("Dropped a text message of " + std::to_string(packet.data.size()) + " bytes from the master server");
        return;
    }
    if (length == 0)
        return;
    std::string text(length, '\0');
    stream.ReadBytes(text.data(), length);
    LogString("Message from master server: " + text);
}
