#pragma once
// Batches of view IDs: the server hands each player consecutive batches and
// records their owners; every peer allocates from the batches it was fed and
// asks for more before its reserve runs out.
#include "Runtime/Network/NetworkViewID.h"
#include <map>
#include <vector>

class NetworkViewIDAllocator
{
public:
    struct AvailableBatch
    {
        unsigned first;
        unsigned count;
    };

    NetworkViewIDAllocator();

    void Clear(int batchSize, int minAvailable, int serverPlayer, int clientPlayer);
    unsigned AllocateBatch(int player);
    // Whether one more batch still lies wholly within the IDs that have a
    // packed form.
    bool CanAllocateBatch() const;
    // Whether every ID of that batch has a packed form.
    bool HoldsPackableIDs(unsigned batch) const;
    void FeedAvailableBatchOnServer(unsigned batch);
    void FeedAvailableBatchOnClient(unsigned batch);
    int ShouldRequestMoreBatches() const;
    NetworkViewID AllocateViewID();
    int FindOwner(const NetworkViewID& id) const;
    // The batches handed to that player since the last Clear.
    int CountBatchesOf(int player) const;

    int GetBatchSize() const { return m_BatchSize; }
    int GetMinAvailableViewIDs() const { return m_MinAvailableViewIDs; }
    void SetMinAvailableViewIDs(int count) { m_MinAvailableViewIDs = count; }
    const std::vector<AvailableBatch>& GetAvailableBatches() const { return m_AvailableBatches; }

    // Raised and lowered by the network manager as requests go out and come back.
    int m_RequestedBatches;

private:
    std::vector<int> m_AllocatedBatches;
    std::map<int, int> m_BatchCounts;
    std::vector<unsigned> m_ReceivedBatches;
    std::vector<AvailableBatch> m_AvailableBatches;
    int m_BatchSize;
    int m_MinAvailableViewIDs;
    int m_ClientPlayer;
    int m_ServerPlayer;
};
