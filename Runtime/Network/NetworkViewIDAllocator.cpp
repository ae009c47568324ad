/*
 * Tracks view IDs in numbered batches of equal size, so an ID divided by the batch size gives its
 * batch. AllocateBatch records an owner per batch, while a client keeps the numbers it received,
 * and FindOwner picks between the two records. The Feed methods add ranges that AllocateViewID
 * uses up from the front. Clear drops all batches when it sets the size, because their numbers
 * mean nothing under another one.
 */
#include "Runtime/Network/NetworkViewIDAllocator.h"
#include <algorithm>

NetworkViewIDAllocator::NetworkViewIDAllocator()
    : m_RequestedBatches(0), m_BatchSize(50), m_MinAvailableViewIDs(100), m_ClientPlayer(-1), m_ServerPlayer(0)
{
}

void NetworkViewIDAllocator::Clear(int batchSize, int minAvailable, int serverPlayer, int clientPlayer)
{
    // A zero batch would divide by zero in every lookup; the caller refuses
    // it from peers, this keeps a slip elsewhere harmless.
    m_BatchSize = std::max(batchSize, 1);
    m_MinAvailableViewIDs = minAvailable;
    m_ServerPlayer = serverPlayer;
    m_ClientPlayer = clientPlayer;
    m_AllocatedBatches.clear();
    m_BatchCounts.clear();
    m_ReceivedBatches.clear();
    m_AvailableBatches.clear();
    m_RequestedBatches = 0;
}

unsigned NetworkViewIDAllocator::AllocateBatch(int player)
{
    m_AllocatedBatches.push_back(player);
    ++m_BatchCounts[player];
    // The batch number is the owner's position in the list, which FindOwner relies on.
    return unsigned(m_AllocatedBatches.size() - 1);
}

int NetworkViewIDAllocator::CountBatchesOf(int player) const
{
    const std::map<int, int>::const_iterator found = m_BatchCounts.find(player);
    return found != m_BatchCounts.end() ? found->second : 0;
}

bool NetworkViewIDAllocator::CanAllocateBatch() const
{
    return HoldsPackableIDs(unsigned(m_AllocatedBatches.size()));
}

bool NetworkViewIDAllocator::HoldsPackableIDs(unsigned batch) const
{
    // Computed in 64 bits so a large batch number cannot wrap. With size 50, batch 10737417 ends
    // at ID 536870899 and fits; the next ends at 536870949 and does not.
    const unsigned long long lastID = ((unsigned long long)batch + 1) * unsigned(m_BatchSize) - 1;
    return lastID <= NetworkViewID::kMaxLongAllocatedID;
}

void NetworkViewIDAllocator::FeedAvailableBatchOnServer(unsigned batch)
{
    // ID 0 stays the unassigned ID.
    if (batch == 0)
        m_AvailableBatches.push_back({1u, unsigned(m_BatchSize - 1)});
    else
        m_AvailableBatches.push_back({batch * unsigned(m_BatchSize), unsigned(m_BatchSize)});
}

void NetworkViewIDAllocator::FeedAvailableBatchOnClient(unsigned batch)
{
    m_ReceivedBatches.push_back(batch);
    m_AvailableBatches.push_back({batch * unsigned(m_BatchSize), unsigned(m_BatchSize)});
}

int NetworkViewIDAllocator::ShouldRequestMoreBatches() const
{
    // Requested batches count as stock, so repeated calls do not ask for them again.
    long long available = (long long)m_BatchSize * m_RequestedBatches;
    for (const AvailableBatch& batch : m_AvailableBatches)
        available += batch.count;
    if (available >= m_MinAvailableViewIDs)
        return 0;
    // Rounds up: with size 50, minimum 100 and 30 available, 69 / 50 + 1 gives 2.
    return int((m_MinAvailableViewIDs - available - 1) / m_BatchSize + 1);
}

NetworkViewID NetworkViewIDAllocator::AllocateViewID()
{
    NetworkViewID id;
    // With a batch size of 1, the server's batch 0 is fed with no IDs at all.
    while (!m_AvailableBatches.empty() && m_AvailableBatches.front().count == 0)
        m_AvailableBatches.erase(m_AvailableBatches.begin());
    if (m_AvailableBatches.empty())
        return id;
    AvailableBatch& batch = m_AvailableBatches.front();
    id.SetAllocatedID(batch.first);
    ++batch.first;
    if (--batch.count == 0)
        m_AvailableBatches.erase(m_AvailableBatches.begin());
    return id;
}

int NetworkViewIDAllocator::FindOwner(const NetworkViewID& id) const
{
    if (id.IsSceneID())
        return m_ServerPlayer;
    const unsigned batch = id.GetIDValue() / unsigned(m_BatchSize);
    // With no received batches the allocation list decides, and -1 means no recorded owner.
    if (m_ReceivedBatches.empty())
        return batch < m_AllocatedBatches.size() ? m_AllocatedBatches[batch] : -1;
    return std::find(m_ReceivedBatches.begin(), m_ReceivedBatches.end(), batch) != m_ReceivedBatches.end() ? m_ClientPlayer
                                                                                                             : m_ServerPlayer;
}
