#pragma once
// Scores and leaderboards: reporting a score, loading the top score of a
// leaderboard for the scripts, and the script leaderboard objects that load
// a range of scores and are filled in when it arrives.
#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterScriptBridge.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboardResults.h"
#include <cstdint>
#include <string>
#include <vector>

namespace GameCenter
{
    class GcScore
    {
    public:
        static void ReportScore(std::int64_t value, const std::string& leaderboard);
        static void LoadScores(const std::string& leaderboard);
    };

    // The 64-bit value split as the scripts' record holds it.
    GcScoreRecord MakeScoreRecord(const gamekit::Score& score);

    class GcLeaderboard
    {
    public:
        // The bodies of the script leaderboard's two loads: a new leaderboard
        // for the script object, loading at once. The caller owns it.
        static GcLeaderboard* StartLoadScores(void* scriptObject, const std::string& leaderboard, int from, int count,
                                              int playerScope, int timeScope);
        static GcLeaderboard* StartLoadScoresWithUsers(void* scriptObject, const std::string& leaderboard, int timeScope,
                                                       const std::vector<std::string>& ids);

        GcLeaderboard();
        ~GcLeaderboard();
        GcLeaderboard(const GcLeaderboard&) = delete;
        GcLeaderboard& operator=(const GcLeaderboard&) = delete;

        void Create();
        void Create(const std::vector<std::string>& ids);
        void RegisterManagedSelf(void* scriptObject);
        void LoadScores(const std::string& leaderboard, int from, int count, int playerScope, int timeScope);
        bool Loading() const;

        const gamekit::LeaderboardRef& GetServiceLeaderboard() const { return m_Leaderboard; }

        // The service's views cannot be created on this host: nothing happens.
        static void ShowLeaderboardUI();
        static void ShowLeaderboardUI(const std::string& leaderboard, int timeScope);

    private:
        gamekit::LeaderboardRef m_Leaderboard;
        GcScriptObjectHandle m_ManagedSelf = 0;
        // Results reach the script object only while this leaderboard lives.
        GcReceiverToken m_Receiver;
    };

    // Loads the service leaderboard's scores. For a script leaderboard the
    // results wait for the main thread under its receiver; otherwise the
    // array goes to "ScoreLoaderCallbackWrapper".
    void PerformLoadScores(const gamekit::LeaderboardRef& leaderboard, GcScriptObjectHandle scriptObject, GcReceiverToken receiver,
                           bool isLeaderboard);
}
