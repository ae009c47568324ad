// The manager's view IDs: batches asked for and handed out, scene IDs made
// unique, and the lookups between IDs and views.
#include "Runtime/Network/NetworkManager.h"
#include "Platform/LegacyNetKit/BitStream.h"
#include "Platform/LegacyNetKit/KitPeer.h"
#include "Runtime/Network/NetworkInternalCall.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace legacynet;

// Takes the ID from batches this peer already holds. A client's request is answered later through
// RPCReceiveViewIDBatch, so it cannot help the current call, while a server tops up its own pool
// first and can use the new batch at once. With nothing left to hand out, the caller gets a
// default-constructed NetworkViewID, which must be checked for.
NetworkViewID NetworkManager::AllocateViewID()
{
    const int wanted = m_Allocator.ShouldRequestMoreBatches();
    if (wanted > 0 && m_PeerType == kClient)
    {
        // Counts the batches as outstanding before the requests go out. RPCReceiveViewIDBatch
        // takes one off for each batch it accepts and refuses any that arrive at a count of zero.
        m_Allocator.m_RequestedBatches += wanted;
        const BitStream empty;
        for (int i = 0; i < wanted; ++i)
        {
            if (!SendInternalCallToServer(kRPCRequestViewIDBatch, empty, nullptr))
                NetworkError("Failed to request view id batch");
        }
    }
    else if (wanted > 0 && m_PeerType == kServer)
    {
        // The server may stop short of the wanted number once no further batch can be allocated;
        // the pool then serves what it has.
        for (int i = 0; i < wanted && m_Allocator.CanAllocateBatch(); ++i)
            m_Allocator.FeedAvailableBatchOnServer(m_Allocator.AllocateBatch(m_PlayerID));
    }
    const NetworkViewID id = m_Allocator.AllocateViewID();
    if (id == NetworkViewID())
        ErrorString("Failed to allocate view id because no NetworkView's were available to allocate from. You should increase the "
                    "minimum client NetworkViewID count.");
    NetworkInfo("Allocating view ID " + id.ToString() + ".\n");
    return id;
}

// Server side of a client's request. Every refusal comes before AllocateBatch, so a refused
// request uses up no batch, and the client is sent no answer.
void NetworkManager::RPCRequestViewIDBatch(const SystemAddress& sender)
{
    const PlayerTable* player = FindPlayer(sender);
    if (m_PeerType != kServer || player == nullptr || player->playerIndex == -1)
    {
        NetworkError("Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // A flood of requests cannot run the IDs past their packed form.
    if (!m_Allocator.CanAllocateBatch())
    {
        NetworkError("No view ID batch is left for player " + std::to_string(player->playerIndex));
        return;
    }
    // Nor can one player take the IDs of all the others.
    if (m_Allocator.CountBatchesOf(player->playerIndex) >= m_MaxViewIDBatchesPerPlayer)
    {
        // insert() reports true only for an index not yet in the set, so the first refusal is
        // logged and repeats stay quiet.
        if (m_PlayersAtViewIDBatchLimit.insert(player->playerIndex).second)
            NetworkError("Player " + std::to_string(player->playerIndex) + " reached its limit of " +
                         std::to_string(m_MaxViewIDBatchesPerPlayer) + " view ID batches: further requests are refused");
        return;
    }
    const unsigned batch = m_Allocator.AllocateBatch(player->playerIndex);
    BitStream parameters;
    // Written as 32 bits to match the uint32_t that RPCReceiveViewIDBatch reads.
    parameters.Write(uint32_t(batch));
    NetworkLog("Sent batch " + std::to_string(batch) + " of size " + std::to_string(m_Allocator.GetBatchSize()) + " to " +
               std::to_string(player->playerIndex) + "\n");
    // A relayed player is answered through the proxy.
    if (!SendInternalCall(kRPCReceiveViewIDBatch, parameters, *player, nullptr))
        NetworkError("Failed to send RPC batch to client!");
}

void NetworkManager::RPCReceiveViewIDBatch(BitStream& parameters, const SystemAddress& sender)
{
    uint32_t batch = 0;
    if (!parameters.Read(batch) || m_PeerType != kClient || sender != m_ServerAddress)
    {
        NetworkError("Failed receiving RPC batch index");
        return;
    }
    // Only batches asked for are taken, and only IDs that can be sent: a
    // server's flood would grow the pool without end or wrap the IDs round.
    if (m_Allocator.m_RequestedBatches <= 0 || !m_Allocator.HoldsPackableIDs(batch))
    {
        NetworkError("Refused view ID batch " + std::to_string(batch) + " from the server: " +
                     (m_Allocator.m_RequestedBatches <= 0 ? "none was asked for" : "its IDs have no packed form"));
        return;
    }
    m_Allocator.FeedAvailableBatchOnClient(batch);
    // Only an accepted batch lowers the count: after two requests, two batches are taken and a
    // third is refused.
    --m_Allocator.m_RequestedBatches;
}

namespace
{
// Gives 0 when this manager has no view with a scene ID.
unsigned HighestSceneID(const NetworkManager& manager)
{
    unsigned highest = 0;
    for (ListNode<NetworkView>& node : GetAllNetworkViews())
    {
        const NetworkView& view = *node.GetData();
        if (view.GetManager() == &manager && view.GetViewID().IsSceneID())
            highest = std::max(highest, view.GetViewID().GetIDValue());
    }
    return highest;
}
}

// Goes one past the highest scene ID in use, so 1 and 4 give 5 and the gap stays unfilled; with
// none in use the result is 1, never the 0 that ValidateSceneViewID rejects. Nothing is reserved:
// assign the ID to a view before asking for another, or the same one comes back.
NetworkViewID NetworkManager::AllocateSceneViewID()
{
    NetworkViewID id;
    id.SetSceneID(HighestSceneID(*this) + 1);
    return id;
}

NetworkViewID NetworkManager::ValidateSceneViewID(NetworkView* view, const NetworkViewID& id)
{
    bool valid = id.IsSceneID() && id.GetIDValue() != 0;
    if (valid)
        ForEachNetworkViewSource(*this, [&](NetworkView& other) {
            // The view itself is skipped, otherwise one already holding this ID would count as its
            // own duplicate.
            if (&other != view && other.GetViewID() == id)
                valid = false;
            return valid;
        });
    if (valid)
        return id;
    LogString("Fixing invalid scene view ID " + id.ToString());
    return AllocateSceneViewID();
}

// Returns null after logging an error when no view has the ID, so callers must check the result.
NetworkView* NetworkManager::ViewIDToNetworkView(const NetworkViewID& id)
{
    NetworkView* found = nullptr;
    ForEachNetworkViewSource(*this, [&](NetworkView& view) {
        if (view.GetViewID() == id)
            found = &view;
        return found == nullptr;
    });
    if (found == nullptr)
        ErrorString("View ID " + id.ToString() + " not found during lookup. Strange behaviour may occur");
    return found;
}

// A null view maps to the default ID, the same value AllocateViewID returns on failure.
NetworkViewID NetworkManager::NetworkViewToViewID(const NetworkView* view) const
{
    return view != nullptr ? view->GetViewID() : NetworkViewID();
}
