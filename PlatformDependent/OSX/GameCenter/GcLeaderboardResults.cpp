/*
 * Keeps the live receivers, the queued batches and the leaderboards awaiting deletion under one
 * mutex. Load completions add batches; DeliverLeaderboardResults first deletes the waiting
 * leaderboards, whose destructors unregister their receivers and drop their batches, and then
 * drains the queue. The mutex is not recursive, so leaderboards are deleted and script calls made
 * only while it is not held.
 */
#include "PlatformDependent/OSX/GameCenter/GcLeaderboardResults.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboard.h"
#include "Runtime/Threads/CurrentThread.h"
#include <algorithm>
#include <mutex>
#include <set>

namespace
{
    struct QueuedResults
    {
        GameCenter::GcReceiverToken receiver;
        std::vector<GcScriptCall> calls;
    };

    std::mutex s_Mutex;
    // Incremented before use, so the first token is 1 and 0 is not handed out. Tokens are not
    // reused, so a late result cannot reach a newer leaderboard.
    GameCenter::GcReceiverToken s_NextReceiver = 0;
    std::set<GameCenter::GcReceiverToken> s_LiveReceivers;
    std::vector<QueuedResults> s_Queued;
    std::vector<GameCenter::GcLeaderboard*> s_AwaitingDestruction;
}

namespace GameCenter
{
    GcReceiverToken RegisterLeaderboardReceiver()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        const GcReceiverToken receiver = ++s_NextReceiver;
        s_LiveReceivers.insert(receiver);
        return receiver;
    }

    void UnregisterLeaderboardReceiver(GcReceiverToken receiver)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_LiveReceivers.erase(receiver);
        s_Queued.erase(std::remove_if(s_Queued.begin(), s_Queued.end(),
                                      [receiver](const QueuedResults& queued) { return queued.receiver == receiver; }),
                       s_Queued.end());
    }

    void QueueLeaderboardResults(GcReceiverToken receiver, std::vector<GcScriptCall> calls)
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        // Check and push share one lock, so a receiver cannot be unregistered between them and
        // leave a batch behind.
        if (s_LiveReceivers.count(receiver) != 0)
            s_Queued.push_back(QueuedResults{receiver, std::move(calls)});
    }

    void DestroyLeaderboardOnMainThread(GcLeaderboard* leaderboard)
    {
        if (leaderboard == nullptr)
            return;
        if (CurrentThread::IsMainThread())
        {
            delete leaderboard;
            return;
        }
        std::lock_guard<std::mutex> lock(s_Mutex);
        s_AwaitingDestruction.push_back(leaderboard);
    }

    void DeliverLeaderboardResults()
    {
        std::vector<GcLeaderboard*> doomed;
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            // Swapped out under the lock and deleted after it, since each destructor takes the
            // same mutex to unregister.
            doomed.swap(s_AwaitingDestruction);
        }
        for (GcLeaderboard* leaderboard : doomed)
            delete leaderboard;

        // A script receiving results may dispose of another leaderboard:
        // each batch is taken out under the lock and delivered after it.
        for (;;)
        {
            QueuedResults next;
            {
                std::lock_guard<std::mutex> lock(s_Mutex);
                if (s_Queued.empty())
                    return;
                // Only one batch leaves the queue at a time; the others stay where unregistering
                // can still remove them.
                next = std::move(s_Queued.front());
                s_Queued.erase(s_Queued.begin());
            }
            for (const GcScriptCall& call : next.calls)
            {
                // The receiver may have been disposed of by the call before.
                {
                    std::lock_guard<std::mutex> lock(s_Mutex);
                    // Ends this batch only. If SetScores leads to disposal, SetMaxRange and
                    // SetTitle are skipped and the outer loop goes on with the next batch.
                    if (s_LiveReceivers.count(next.receiver) == 0)
                        break;
                }
                GetScriptBridge().Deliver(call);
            }
        }
    }

    size_t GetQueuedLeaderboardResultCount()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        return s_Queued.size();
    }

    size_t GetLeaderboardsAwaitingDestructionCount()
    {
        std::lock_guard<std::mutex> lock(s_Mutex);
        return s_AwaitingDestruction.size();
    }
}
