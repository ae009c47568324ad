#pragma once
// Where the results of script leaderboards wait for the main thread. Each
// native leaderboard registers a receiver; results queued for it are
// delivered on the main thread while it lives, and dropped (queued or late)
// once it is gone. Leaderboards given up on another thread are destroyed on
// the main thread too, so a receiver's script object is only ever used there.
#include "PlatformDependent/OSX/GameCenter/GameCenterScriptBridge.h"
#include <cstdint>
#include <vector>

namespace GameCenter
{
    class GcLeaderboard;

    typedef std::uint64_t GcReceiverToken;

    GcReceiverToken RegisterLeaderboardReceiver();
    // Drops what is queued for it; later results for it are dropped too.
    void UnregisterLeaderboardReceiver(GcReceiverToken receiver);
    // Any thread.
    void QueueLeaderboardResults(GcReceiverToken receiver, std::vector<GcScriptCall> calls);

    // Any thread: at once on the main thread, else at the next delivery.
    void DestroyLeaderboardOnMainThread(GcLeaderboard* leaderboard);

    // Main thread: destroys the leaderboards handed over, then delivers the
    // queued results of the living ones, in arrival order.
    void DeliverLeaderboardResults();

    size_t GetQueuedLeaderboardResultCount();
    size_t GetLeaderboardsAwaitingDestructionCount();
}
