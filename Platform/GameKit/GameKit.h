#pragma once
// The platform's game service, as far as the player uses it. This host has no
// such service: the framework "loads", its classes exist, the local player
// never signs in and every request completes on the service's own thread
// with an error. Tests can remove the framework, or sign a player in with
// canned friends, achievements and scores. Below the core; plain C++.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gamekit
{
    extern const char* const kFrameworkPath;
    extern const char* const kNotAuthenticatedMessage;

    struct Error
    {
        std::string localizedDescription;
    };
    typedef std::shared_ptr<const Error> ErrorRef;

    struct Image
    {
        float width = 0;
        float height = 0;
    };
    typedef std::shared_ptr<const Image> ImageRef;

    struct Player
    {
        std::string alias;
        std::string playerID;
        bool isFriend = false;
    };
    typedef std::shared_ptr<const Player> PlayerRef;

    struct Achievement
    {
        std::string identifier;
        double percentComplete = 0;
        bool completed = false;
        bool hidden = false;
        // Seconds since 1970-01-01.
        std::int64_t lastReportedDate = 0;
        bool showsCompletionBanner = false;
    };
    typedef std::shared_ptr<Achievement> AchievementRef;

    struct AchievementDescription
    {
        std::string identifier;
        std::string title;
        std::string achievedDescription;
        std::string unachievedDescription;
        bool hidden = false;
        int maximumPoints = 0;
    };
    typedef std::shared_ptr<const AchievementDescription> AchievementDescriptionRef;

    struct Score
    {
        std::string leaderboardIdentifier;
        std::int64_t value = 0;
        std::int64_t date = 0;
        std::string formattedValue;
        std::string playerID;
        int rank = 0;
    };

    struct Leaderboard
    {
        std::string identifier;
        int timeScope = 2;
        int playerScope = 0;
        int rangeLocation = 1;
        int rangeLength = 25;
        std::vector<std::string> playerIDs;
        std::atomic<bool> loading{false};
        // Filled by a load, on the service thread.
        std::string title;
        std::uint32_t maxRange = 0;
        std::shared_ptr<const Score> localPlayerScore;
    };
    typedef std::shared_ptr<Leaderboard> LeaderboardRef;

    // Class names the framework answers; every one exists when it is loaded.
    bool FrameworkHasClass(const char* name);
    // False when the framework cannot be loaded.
    bool LoadFramework();

    // The local player. Completions run on the service thread.
    namespace localplayer
    {
        bool IsAuthenticated();
        bool IsUnderage();
        std::string Alias();
        std::string PlayerID();
        // Called once with whether the service wants to show its sign-in view.
        void SetAuthenticateHandler(std::function<void(bool showsSignInView, ErrorRef)> handler);
        void LoadFriendPlayers(std::function<void(std::vector<PlayerRef>, ErrorRef)> completion);
    }

    void LoadPlayers(const std::vector<std::string>& ids, std::function<void(std::vector<PlayerRef>, ErrorRef)> completion);
    void LoadPhoto(const PlayerRef& player, std::function<void(ImageRef, ErrorRef)> completion);

    void LoadAchievements(std::function<void(std::vector<AchievementRef>, ErrorRef)> completion);
    void ReportAchievement(const AchievementRef& achievement, std::function<void(ErrorRef)> completion);
    void ResetAchievements(std::function<void(ErrorRef)> completion);
    void LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescriptionRef>, ErrorRef)> completion);
    void LoadDescriptionImage(const AchievementDescriptionRef& description, std::function<void(ImageRef, ErrorRef)> completion);

    void ReportScores(const std::vector<Score>& scores, std::function<void(ErrorRef)> completion);
    void LoadScores(const LeaderboardRef& leaderboard, std::function<void(std::vector<Score>, ErrorRef)> completion);

    // Controls for tests. Reset() restores the host's service (framework
    // present, nobody signed in, nothing held) after the service is idle.
    namespace testing
    {
        struct Account
        {
            Player local;
            bool underage = false;
            std::vector<Player> friends;
            // Players LoadPlayers can find, besides the friends.
            std::vector<Player> others;
            std::vector<Achievement> achievements;
            std::vector<AchievementDescription> descriptions;
            std::vector<Score> scores;
            std::string leaderboardTitle;
            std::uint32_t leaderboardMaxRange = 0;
        };

        void SetFrameworkMissing(bool missing);
        void SignIn(const Account& account);
        // A held player's photo completes only when released.
        void HoldPhoto(const std::string& playerID);
        void ReleasePhoto(const std::string& playerID);
        // Blocks until no completion is queued or running.
        void WaitUntilIdle();
        int GetReportedAchievementCount();
        int GetRequestCount();
        void Reset();
    }
}
