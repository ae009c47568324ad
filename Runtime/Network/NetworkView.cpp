/*
 * Gives a game object a network identity and keeps the component it observes in step between
 * players. Send picks the players that may see the view, packs one state for those already
 * initialized and a full one for newcomers, and hands both to the peer, through the proxy where
 * needed. Unpack is the receiving end and applies a message to the observed component. Under delta
 * compression each side keeps the last snapshot, and the two must agree for a message to decode.
 * File-level lists hold the views by synchronization mode, plus a complete one that
 * FindNetworkView searches.
 */
#include "Runtime/Network/NetworkView.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitMessageIdentifiers.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Platform/LegacyNetKit/KitTime.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectSerialization.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/BitstreamPacker.h"
#include "Runtime/Network/NetworkHandshakeMessages.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkStateSerialization.h"
#include "Runtime/Utilities/LogAssert.h"

using legacynet::BitStream;
using legacynet::SystemAddress;

namespace
{
    // m_Node sits in one of the first two lists, m_AllNode in the third. A node is unlinked before
    // it is linked again, so a view appears at most once in each list.
    List<ListNode<NetworkView>> gSources;
    List<ListNode<NetworkView>> gNonSyncSources;
    List<ListNode<NetworkView>> gAllViews;

    const ClassIDType kRigidbodyClassID = 54;
    const ClassIDType kAnimationClassID = 111;

    // The stored form of the view ID: its number and kind; the level prefix
    // comes from the level that loads it.
    struct StoredViewID
    {
        unsigned m_ID = 0;
        unsigned m_Type = 0;
        static const char* GetTypeString() { return "NetworkViewID"; }
        static bool MightContainPPtr() { return false; }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            TRANSFER(m_ID);
            TRANSFER(m_Type);
        }
    };

    enum ObservedKind { kObservedNone, kObservedRigidbody, kObservedTransform, kObservedAnimation, kObservedScript, kObservedOther };

    // The animation module stays out of this library; Animation derives
    // from Component alone, so both share one address.
    Animation& AsAnimation(Norvo::Component& component) { return *reinterpret_cast<Animation*>(&component); }

    // The first match wins, and kObservedOther marks a component that exists but has no serializer
    // here. Pack and Unpack both switch on this result, so a new kind needs a case in each.
    ObservedKind ClassifyObserved(const Norvo::Component* observed)
    {
        if (observed == nullptr)
            return kObservedNone;
        if (observed->IsDerivedFrom(kRigidbodyClassID))
            return kObservedRigidbody;
        if (observed->IsDerivedFrom(Transform::kClassID))
            return kObservedTransform;
        if (observed->IsDerivedFrom(kAnimationClassID))
            return kObservedAnimation;
        if (observed->IsDerivedFrom(MonoBehaviour::kClassID))
            return kObservedScript;
        return kObservedOther;
    }

    void WriteTimestampHeader(BitStream& stream, unsigned char messageType)
    {
        stream.Write<unsigned char>(legacynet::ID_TIMESTAMP);
        stream.Write(uint64_t(legacynet::GetTime()));
        stream.Write<unsigned char>(messageType);
    }

    // The proxy takes the player's inverted address and port, then the state.
    void WriteRelayWrapper(BitStream& out, const SystemAddress& player, const BitStream& state)
    {
        out.Write<unsigned char>(kMsgProxyToClient);
        player.Write(out);
        out.WriteBytes(state.GetData(), state.GetNumberOfBytesUsed());
    }

    std::string InOrOut(bool inScope) { return inScope ? "in" : "out of"; }

    // A script's serialization callback may destroy the view it serves.
    bool StillExists(int instanceID) { return Object::IDToPointer(instanceID) != nullptr; }
}

List<ListNode<NetworkView>>& GetNetworkViewSources() { return gSources; }
List<ListNode<NetworkView>>& GetNetworkViewNonSyncSources() { return gNonSyncSources; }
List<ListNode<NetworkView>>& GetAllNetworkViews() { return gAllViews; }

// Matches the manager as well as the ID, because views of different managers share this list and
// may carry equal IDs.
NetworkView* FindNetworkView(const NetworkManager& manager, const NetworkViewID& id)
{
    for (ListNode<NetworkView>& node : gAllViews)
    {
        if (node.GetData()->GetViewID() == id && node.GetData()->GetManager() == &manager)
            return node.GetData();
    }
    return nullptr;
}

template<class TransferFunction>
void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    StoredViewID stored;
    stored.m_ID = m_ViewID.GetIDValue();
    stored.m_Type = m_ViewID.GetType();
    transfer.Transfer(stored, "m_ViewID", TransferMetaFlags(16));
    // Keeps the level prefix the view already has, since the stored form does not hold one.
    if (transfer.IsReading())
        m_ViewID = NetworkViewID::FromFields(m_ViewID.GetLevelPrefix(), stored.m_ID, stored.m_Type);
}

IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

NetworkView::NetworkView(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode), m_Node(this), m_AllNode(this) {}

NetworkView::~NetworkView() = default;

void NetworkView::MainThreadCleanup()
{
    // Both nodes leave their lists before the base clean-up, so a search cannot reach a view that
    // is being torn down.
    m_AllNode.RemoveFromList();
    m_Node.RemoveFromList();
    Super::MainThreadCleanup();
}

void NetworkView::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Unlinking first keeps the view in the list once even if it awakes again.
    m_AllNode.RemoveFromList();
    gAllViews.push_back(m_AllNode);
    if (GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive())
        SetupSceneViewID();
    // A player always plays, so scene IDs keep what they were saved with;
    // only a view loaded from a file takes the current level's prefix.
    NetworkManager* manager = GetManager();
    // Comes after SetupSceneViewID so that an ID assigned there also gets the prefix.
    if ((int(mode) & 1) != 0 && m_ViewID.IsSceneID() && manager != nullptr)
        m_ViewID.ReplaceLevelPrefix(unsigned(manager->GetLevelPrefix()));
}

void NetworkView::Reset()
{
    Super::Reset();
    // An observed component that is already set is kept; otherwise the view watches its own
    // object's transform.
    if (GetObserved() != nullptr || GetGameObjectPtr() == nullptr)
        return;
    m_Observed = GetGameObjectPtr()->QueryComponentTransform();
}

void NetworkView::AddToManager()
{
    // Calling this again after the synchronization mode has changed moves the view to the other
    // list.
    m_Node.RemoveFromList();
    if (m_StateSynchronization != kStateSyncOff)
        gSources.push_back(m_Node);
    else
        gNonSyncSources.push_back(m_Node);
}

// m_AllNode stays linked, so FindNetworkView still finds the view.
void NetworkView::RemoveFromManager() { m_Node.RemoveFromList(); }

// A manager set on the view wins over the global one. Both may be null, which is why callers test
// the result.
NetworkManager* NetworkView::GetManager() const { return m_Manager != nullptr ? m_Manager : GetNetworkManagerPtr(); }

Norvo::Component* NetworkView::GetObserved() const { return m_Observed; }

void NetworkView::SetGroup(unsigned group)
{
    if (group >= kGroupCount)
    {
        ErrorString("Groups must be between 0 and 31.");
        return;
    }
    m_Group = group;
}

void NetworkView::SetViewID(const NetworkViewID& id)
{
    // Without a manager there is no owner to look up, so owner address and scope stay as they
    // were.
    if (GetManager() == nullptr)
    {
        m_ViewID = id;
        return;
    }
    NetworkManager& manager = *GetManager();
    manager.NetworkLog("Assigning a view ID: old view ID '" + m_ViewID.ToString() + "', new view ID '" + id.ToString() + "'\n");
    const int owner = manager.GetViewIDAllocator().FindOwner(id);
    // Our own ID takes the peer's internal address, provided there is a peer; a server looks up
    // the owner's address by index. A client facing another player's ID, or an ID with no owner
    // (-1), gets the unassigned address.
    if (owner != -1 && owner == manager.GetPlayerID() && manager.GetPeer() != nullptr)
        m_OwnerAddress = manager.GetPeer()->GetInternalID();
    else if (manager.IsServer() && owner != -1)
        m_OwnerAddress = manager.GetSystemAddressFromIndex(owner);
    else
        m_OwnerAddress = SystemAddress::Unassigned();
    // Slots added here start in scope and existing ones keep their value: growing from 2 to 5 sets
    // slots 2, 3 and 4 to true.
    m_Scope.resize(manager.GetUsedInitIndexCount(), true);
    m_ViewID = id;
}

void NetworkView::SetupSceneViewID()
{
    NetworkManager* manager = GetManager();
    // Does nothing while the world plays, so the view keeps the ID it has.
    if (IsWorldPlaying() || manager == nullptr)
        return;
    // A default ID means none was given yet. An existing ID is passed to ValidateSceneViewID,
    // whose answer replaces it.
    if (m_ViewID == NetworkViewID())
    {
        if (manager->GetDebugLevel() > 0)
            LogString("Allocating scene view ID to new object");
        m_ViewID = manager->AllocateSceneViewID();
    }
    else
        m_ViewID = manager->ValidateSceneViewID(this, m_ViewID);
}

// More than a query: an index beyond the stored slots is entered as in scope and answered with
// true. A negative index, meaning no slot was assigned, is never in scope.
bool NetworkView::CheckScope(int initIndex)
{
    if (initIndex < 0)
        return false;
    if (size_t(initIndex) >= m_Scope.size())
    {
        SetScope(initIndex, true);
        return true;
    }
    return m_Scope[size_t(initIndex)];
}

void NetworkView::SetScope(int initIndex, bool inScope)
{
    if (initIndex < 0)
        return;
    const NetworkManager* manager = GetManager();
    const size_t index = size_t(initIndex);
    const bool inside = index < m_Scope.size();
    // Slots skipped on the way start out of scope, unlike in SetViewID: with 2 slots and index 4,
    // slots 2 and 3 become false.
    if (!inside)
        m_Scope.resize(index + 1, false);
    m_Scope[index] = inScope;
    if (manager != nullptr)
        manager->NetworkInfo(std::string(inside ? "" : "New ") + (inside ? "Scope" : "scope") + " index " + std::to_string(initIndex) +
                             " is now " + InOrOut(inScope) + " scope for " + m_ViewID.ToString());
}

bool NetworkView::SetPlayerScope(int playerIndex, bool inScope)
{
    if (GetManager() == nullptr)
        return false;
    NetworkManager& manager = *GetManager();
    const NetworkManager::PlayerTable* player = manager.FindPlayer(playerIndex);
    // Scope is stored by initIndex, not by player index, so the player must be known and have one
    // (-1 means none).
    if (player != nullptr && player->initIndex != -1)
    {
        SetScope(player->initIndex, inScope);
        return true;
    }
    manager.NetworkError("Player index " + std::to_string(playerIndex) + " not found when setting scope in network view " +
                         m_ViewID.ToString());
    return false;
}

// A slot that was never stored reads as false, so an unknown player counts as not yet initialized.
bool NetworkView::GetInitStateStatus(int initIndex) const
{
    return initIndex >= 0 && size_t(initIndex) < m_InitState.size() && m_InitState[size_t(initIndex)];
}

void NetworkView::SetInitState(int initIndex, bool value)
{
    if (initIndex < 0)
        return;
    const size_t index = size_t(initIndex);
    if (index < m_InitState.size())
    {
        m_InitState[index] = value;
        if (const NetworkManager* manager = GetManager())
            manager->NetworkInfo("Initial state being sent to index " + std::to_string(initIndex));
    }
    else if (value)
    {
        m_InitState.resize(index + 1, false);
        m_InitState[index] = true;
    }
}

void NetworkView::ClearInitStateAndOwner()
{
    // With the flags gone, the next Send treats each player it selects as new and sends a full
    // state.
    m_InitState.clear();
    ClearOwner();
}

bool NetworkView::Pack(BitStream& stream, std::vector<unsigned char>* newState, const unsigned char* previousState, int previousSize,
                       int messageType)
{
    Norvo::Component* observed = GetObserved();
    const ObservedKind kind = ClassifyObserved(observed);
    // Layout from here on: the proxy marker if this client goes through a proxy, the timestamp
    // header, the view ID, then the state. Anything the caller had in the stream is lost.
    stream.Reset();
    const NetworkManager* manager = GetManager();
    if (manager != nullptr && manager->IsClient() && manager->GetUseProxy())
        stream.Write<unsigned char>(kMsgProxyToServer);
    WriteTimestampHeader(stream, static_cast<unsigned char>(messageType));
    m_ViewID.Write(stream);

    BitstreamPacker packer(stream, newState, previousState, previousSize, false);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    switch (kind)
    {
    case kObservedRigidbody:
        return SerializeRigidbody(*observed, packer);
    case kObservedTransform:
        return PackTransform(static_cast<Transform&>(*observed), packer);
    case kObservedAnimation:
        return SerializeAnimation(AsAnimation(*observed), packer);
    case kObservedScript:
        // Nothing may touch this view after the call, as the script may have destroyed it.
        return SerializeMono(static_cast<MonoBehaviour&>(*observed), packer, info);
    case kObservedOther:
        ErrorString("The observed " + std::string(observed->GetClassName()) + " of network view " + m_ViewID.ToString() +
                    " cannot be synchronized; pack its state from a script's OnSerializeNetworkView instead");
        return false;
    case kObservedNone:
        break;
    }
    return false;
}

void NetworkView::Unpack(BitStream& stream, const NetworkMessageInfo& info, int messageType)
{
    NetworkManager* manager = GetManager();
    const bool initial = messageType == kMsgStateInitial;
    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    // A delta can be decoded only on top of an initial state. In the other modes a message is read
    // without a snapshot and needs no such start.
    if (!initial && delta && !m_HasReceivedInitialState)
    {
        if (manager != nullptr)
            manager->NetworkError("Received state update for view ID " + m_ViewID.ToString() +
                                  " but no initial state has ever been sent. Ignoring message.\n");
        return;
    }
    // An initial state is read against an empty snapshot.
    const std::vector<unsigned char> none;
    const std::vector<unsigned char>& previous = initial ? none : m_LastUnpackState;
    // The packer reads previous while it fills newState, so m_LastUnpackState must not change
    // until the swap at the end.
    std::vector<unsigned char> newState(delta ? previous.size() : 0, 0);
    BitstreamPacker packer(stream, delta ? &newState : nullptr, delta ? previous.data() : nullptr, delta ? int(previous.size()) : 0,
                           true);
    Norvo::Component* observed = GetObserved();
    const ObservedKind kind = ClassifyObserved(observed);
    switch (kind)
    {
    case kObservedRigidbody:
        SerializeRigidbody(*observed, packer);
        break;
    case kObservedTransform:
        UnpackTransform(static_cast<Transform&>(*observed), packer);
        break;
    case kObservedAnimation:
        SerializeAnimation(AsAnimation(*observed), packer);
        break;
    case kObservedScript:
    {
        const int self = GetInstanceID();
        SerializeMono(static_cast<MonoBehaviour&>(*observed), packer, info);
        if (!StillExists(self))
            return;
        break;
    }
    case kObservedOther:
        ErrorString("Network View synchronization error. Received packet but the observed class is not supported as a synchronization type");
        break;
    case kObservedNone:
        LogString("Receiving state for an object whose network view exists but the observed object no longer exists");
        break;
    }
    // A body or transform state is whole or not at all: a message cut short
    // is dropped, and the view keeps what it had. Animation states may
    // outnumber the sender's, so theirs run short by design.
    if (!packer.HasNoErrors() && (kind == kObservedTransform || kind == kObservedRigidbody))
    {
        if (manager != nullptr)
            manager->NetworkError("Dropped the state update for view ID " + m_ViewID.ToString() +
                                  ": it ends before the state it carries\n");
        // Leaving here skips both the initial-state flag and the swap, so the old snapshot still
        // matches the component.
        return;
    }
    if (initial)
        m_HasReceivedInitialState = true;
    if (manager != nullptr)
        manager->NetworkLog("Received state update for view ID " + m_ViewID.ToString() + "\n");
    m_LastUnpackState.swap(newState);
}

void NetworkView::Send(const SystemAddress& address, bool broadcast)
{
    if (GetManager() == nullptr || GetManager()->GetPeer() == nullptr)
        return;
    NetworkManager& manager = *GetManager();
    const int self = GetInstanceID();
    // A copy, because the lists below point into it and a script run by Pack could change the
    // manager's own table.
    const std::vector<NetworkManager::PlayerTable> players = manager.GetPlayers();
    std::vector<const NetworkManager::PlayerTable*> updates;
    std::vector<const NetworkManager::PlayerTable*> initials;
    for (const NetworkManager::PlayerTable& player : players)
    {
        // address is the one player left out of a broadcast, or the sole receiver without it.
        const bool selected = broadcast ? player.playerAddress != address : player.playerAddress == address;
        if (!selected || (manager.IsServer() && !manager.MaySendToPlayer(player.playerAddress, int(m_Group))))
            continue;
        if (!CheckScope(player.initIndex))
            continue;
        if (GetInitStateStatus(player.initIndex))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            SetInitState(player.initIndex, true);
        }
    }

    const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
    const char* broadcastText = broadcast ? "on" : "off";
    auto sendToAll = [&](const BitStream& stream, const std::vector<const NetworkManager::PlayerTable*>& list,
                         legacynet::PacketReliability reliability, const char* kind) {
        // A script that packed the state may have ended the connection.
        legacynet::KitPeer* peer = manager.GetPeer();
        if (peer == nullptr)
            return;
        for (const NetworkManager::PlayerTable* player : list)
        {
            // A relayed player is reached by sending the wrapped message to the proxy, with the
            // player's address inside.
            if (player->relayed)
            {
                BitStream wrapped;
                WriteRelayWrapper(wrapped, player->playerAddress, stream);
                if (!peer->Send(wrapped.GetData(), wrapped.GetNumberOfBytesUsed(), reliability, manager.GetProxyAddress(), false))
                    manager.NetworkError(std::string("Failed to send relayed ") + kind);
                manager.NetworkLog(std::string("Sending ") + (std::string(kind) == "state update" ? "state update" : "initial state") +
                                   " relay message through proxy, destination is " + player->playerAddress.ToString(true));
            }
            else if (!peer->Send(stream.GetData(), stream.GetNumberOfBytesUsed(), reliability, player->playerAddress, false))
                manager.NetworkError(std::string("Failed to send ") + kind);
        }
    };

    // Updates come first because they are packed against m_LastPackState, which the initial pass
    // replaces.
    if (!updates.empty())
    {
        std::vector<unsigned char> newState;
        if (delta)
            newState.reserve(m_LastPackState.size());
        BitStream stream;
        const bool changed = Pack(stream, delta ? &newState : nullptr, delta ? m_LastPackState.data() : nullptr,
                                  delta ? int(m_LastPackState.size()) : 0, kMsgStateDelta);
        if (!StillExists(self))
            return;
        // An unchanged state is not sent and the snapshot stays, so under delta compression small
        // moves add up against the last sent value. With a threshold of 0.00001, three steps of
        // 0.000004 along one axis go out at the third, when the total is 0.000012.
        if (changed)
        {
            // Each delta builds on the one before, so none may be lost or reordered. Without
            // compression, a lost state is made good by the next one sent.
            sendToAll(stream, updates, delta ? legacynet::RELIABLE_ORDERED : legacynet::UNRELIABLE_SEQUENCED, "state update");
            manager.NetworkLog(std::string("Sending generic state update, broadcast ") + broadcastText + ", view ID '" + m_ViewID.ToString() +
                               "'\n");
            m_LastPackState.swap(newState);
        }
    }
    if (!initials.empty())
    {
        std::vector<unsigned char> newState;
        if (delta)
            newState.reserve(m_LastPackState.size());
        BitStream stream;
        // No previous state is given, matching the empty snapshot Unpack uses for an initial
        // message. The result is ignored, since a newcomer needs the state even if nothing
        // differs.
        Pack(stream, delta ? &newState : nullptr, nullptr, 0, kMsgStateInitial);
        if (!StillExists(self))
            return;
        // Reliable and ordered in each mode, so that the initial state arrives ahead of later
        // reliable deltas.
        sendToAll(stream, initials, legacynet::RELIABLE_ORDERED, "initial update");
        manager.NetworkLog(std::string("Sending generic initial state update, broadcast ") + broadcastText + ", view ID '" +
                           m_ViewID.ToString() + "'\n");
        m_LastPackState.swap(newState);
    }
}

void NetworkView::RegisterClass()
{
    RegisterObjectClass<NetworkView>(kClassConcrete);
    Object::MarkDeprecated(kClassID);
}

void RegisterClass_NetworkView()
{
    // Hands over functions instead of calling them, so RegisterClass runs when the registry calls
    // it.
    RegisterInitializeClassCallback(NetworkView::kClassID, &NetworkView::RegisterClass, &NetworkView::InitializeClass, nullptr, nullptr);
}
