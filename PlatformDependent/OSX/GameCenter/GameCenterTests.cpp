/*
 * Runs Game Center requests against a simulated service account and checks which script calls
 * result, in what order and on which thread. The fixture installs a bridge that records instead of
 * calling scripts, and captures the system log. A test starts a request, lets the service settle,
 * then plays the part of the player loop by running frames. Calls recorded before a frame were
 * delivered directly; those a frame adds came through a queue. The service, class table, caches
 * and queues are process-wide, so they are reset around each fixture test.
 */
#include <UnitTest++/UnitTest++.h>
#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterCallbacks.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterClasses.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterRecords.h"
#include "PlatformDependent/OSX/GameCenter/GcAchievement.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboard.h"
#include "PlatformDependent/OSX/GameCenter/GcLeaderboardResults.h"
#include "PlatformDependent/OSX/GameCenter/GcLocalUser.h"
#include "PlatformDependent/OSX/SystemLog.h"
#include <algorithm>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace GameCenter;

namespace
{
    // Holds a copy, because the call passed to Deliver may be a local of the code that delivers
    // it.
    struct RecordedCall
    {
        GcScriptCall call;
        std::thread::id thread;
    };

    // Records under a mutex, so a call that arrives on the wrong thread is kept with its thread id
    // and fails a check instead of racing with the test.
    class RecordingBridge : public GameCenterScriptBridge
    {
    public:
        void Deliver(const GcScriptCall& call) override
        {
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                m_Calls.push_back(RecordedCall{call, std::this_thread::get_id()});
            }
            // Runs after the lock is released: the handler may start a request that is answered at
            // once, which enters Deliver again and would deadlock on m_Mutex.
            if (onDeliver)
                onDeliver(call);
        }

        GcScriptObjectHandle KeepObject(void* scriptObject) override
        {
            // The handle is the object's address, so a test can work out the expected handle from
            // its own variable. A null object gives 0, the value for no object.
            return GcScriptObjectHandle(reinterpret_cast<std::uintptr_t>(scriptObject));
        }

        void ReleaseObject(GcScriptObjectHandle handle) override
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            released.push_back(handle);
        }

        // Returns a copy, so a test can go on reading it after Clear or while further calls
        // arrive.
        std::vector<RecordedCall> Calls()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            return m_Calls;
        }

        // "name" or "name(value)" for int calls, in delivery order.
        std::vector<std::string> Summary()
        {
            std::vector<std::string> lines;
            for (const RecordedCall& recorded : Calls())
            {
                std::string line = recorded.call.name;
                if (recorded.call.kind == GcScriptCall::kInt)
                    line += "(" + std::to_string(recorded.call.value) + ")";
                lines.push_back(line);
            }
            return lines;
        }

        void Clear()
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Calls.clear();
        }

        // Set by a test to act as a script that reacts to a call; empty means record only.
        std::function<void(const GcScriptCall&)> onDeliver;
        // Handles in the order they were given back. Tests read it without the lock, so no other
        // thread may be releasing at that moment.
        std::vector<GcScriptObjectHandle> released;

    private:
        std::mutex m_Mutex;
        std::vector<RecordedCall> m_Calls;
    };

    // CaptureSystemLog is a plain function with no object to write to, so its lines are kept here
    // and the fixture clears them.
    std::mutex gLogMutex;
    std::vector<std::string> gLogLines;

    void CaptureSystemLog(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        gLogLines.push_back(text);
    }

    // The class table has to be cleared along with the service: it is filled once per process, so
    // a test that removes the framework would otherwise still get the handles an earlier test
    // looked up.
    void ResetGameCenter()
    {
        gamekit::testing::Reset();
        ResetGCClassesForTests();
        GcLocalUser::DestroyForTests();
        GcAchievement::ClearCacheForTests();
        ClearQueuedCallbacks();
    }

    struct GameCenterFixture
    {
        GameCenterFixture()
        {
            ResetGameCenter();
            SetScriptBridge(&bridge);
            std::lock_guard<std::mutex> lock(gLogMutex);
            gLogLines.clear();
        }

        ~GameCenterFixture()
        {
            // Waiting comes first, so that no completion handler still runs while the queues are
            // cleared. The bridge is a member of this fixture, so the global pointer to it must be
            // dropped before the members are destroyed.
            gamekit::testing::WaitUntilIdle();
            ResetGameCenter();
            SetScriptBridge(nullptr);
        }

        static void Settle() { gamekit::testing::WaitUntilIdle(); }

        // Runs frames until the queue is empty; what the frames delivered, in
        // order. Every frame delivers, on this (the main) thread.
        std::vector<std::string> RunFrames()
        {
            Settle();
            std::vector<std::string> delivered;
            // The limit of 1000 frames ends the loop even if callbacks keep queueing others.
            for (int frame = 0; frame < 1000 && GetQueuedCallbackCount() != 0; ++frame)
            {
                // Index of the first call this frame will add. With 4 calls already recorded and a
                // frame that delivers 2, entries 4 and 5 are appended to the result.
                const size_t before = bridge.Calls().size();
                ExecuteGameCenterCallbacks();
                std::vector<std::string> summary = bridge.Summary();
                CHECK(summary.size() > before);
                delivered.insert(delivered.end(), summary.begin() + std::ptrdiff_t(before), summary.end());
            }
            for (const RecordedCall& recorded : bridge.Calls())
                CHECK(recorded.thread == std::this_thread::get_id());
            return delivered;
        }

        static std::vector<std::string> LogLines()
        {
            std::lock_guard<std::mutex> lock(gLogMutex);
            return gLogLines;
        }

        // The tests depend on these values: Ann is the only friend, one achievement stands at 60
        // and one is complete at 100, and the score 2^40 has an empty low half and 256 in its high
        // half.
        static gamekit::testing::Account CannedAccount()
        {
            gamekit::testing::Account account;
            account.local = gamekit::Player{"Me", "G:1", false};
            account.friends = {gamekit::Player{"Ann", "G:2", true}};
            account.others = {gamekit::Player{"Bob", "G:3", false}, gamekit::Player{"Cy", "G:4", false},
                              gamekit::Player{"Di", "G:5", false}};
            gamekit::Achievement sixty;
            sixty.identifier = "sixty";
            sixty.percentComplete = 60;
            gamekit::Achievement done;
            done.identifier = "done";
            done.percentComplete = 100;
            done.completed = true;
            done.lastReportedDate = 1700000000;
            account.achievements = {sixty, done};
            gamekit::Score big;
            big.leaderboardIdentifier = "board";
            big.value = std::int64_t(1) << 40;
            big.playerID = "G:1";
            big.formattedValue = "1T";
            big.rank = 1;
            account.scores = {big};
            account.leaderboardTitle = "Best";
            account.leaderboardMaxRange = 42;
            return account;
        }

        RecordingBridge bridge;
        ScopedHook<SystemLogHandler> systemLog{gSystemLogHandlerHook, CaptureSystemLog};
    };

    bool Contains(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
}

SUITE(GameCenterTests)
{
    TEST_FIXTURE(GameCenterFixture, FrameworkMissing_AnswersAtOnceOnTheCallingThreadAndNeverContactsTheService)
    {
        // Must precede the first class query, because the lookup is done once and its result kept.
        gamekit::testing::SetFrameworkMissing(true);
        GcLocalUser* user = GcLocalUser::GetInstance();
        CHECK(!user->IsGameCenterSupported());

        user->Authenticate();
        user->LoadFriends();
        // Read without Settle, so the two answers must have been given before Authenticate and
        // LoadFriends returned.
        std::vector<RecordedCall> calls = bridge.Calls();
        REQUIRE CHECK_EQUAL(2u, calls.size());
        CHECK_EQUAL("AuthenticateCallbackWrapper", calls[0].call.name);
        CHECK_EQUAL("FriendsCallbackWrapper", calls[1].call.name);
        for (const RecordedCall& call : calls)
        {
            CHECK_EQUAL(GcScriptCall::kInt, call.call.kind);
            CHECK_EQUAL(0, call.call.value);
            CHECK(call.thread == std::this_thread::get_id());
        }

        CHECK_EQUAL("", user->GetUserName());
        CHECK_EQUAL("", user->GetUserID());
        CHECK(!user->GetAuthenticated());
        CHECK(!user->GetIsUnderage());
        GcTextureRef image = user->GetUserImage();
        REQUIRE CHECK(image != nullptr);
        CHECK_EQUAL(76, image->width);
        CHECK_EQUAL(76, image->height);
        CHECK_EQUAL(5, image->format);
        CHECK_EQUAL(1, image->imageCount);
        CHECK(!image->hasPixels);

        // Requests on missing classes go nowhere and answer nothing.
        GcAchievement::LoadAchievements();
        GcAchievement::ReportProgress("a", 10);
        GcAchievement::ResetAllAchievements();
        GcAchievementDescription::LoadAchievementDescriptions();
        GcScore::ReportScore(5, "board");
        GcScore::LoadScores("board");
        user->LoadUsers({"G:3"});
        std::unique_ptr<GcLeaderboard> board(GcLeaderboard::StartLoadScores(nullptr, "board", 1, 10, 0, 2));
        Settle();
        // Still the two calls from the start: the requests above added none, queued none and did
        // not reach the service.
        CHECK_EQUAL(2u, bridge.Calls().size());
        CHECK_EQUAL(0u, GetQueuedCallbackCount());
        CHECK_EQUAL(0, gamekit::testing::GetRequestCount());
        CHECK(!board->Loading());
    }

    // Each row gives a request and the answers expected when nobody has signed in. Calls recorded
    // before a frame runs are compared with direct, those the frames deliver with queued, so a row
    // also fixes which way an answer travels.
    TEST_FIXTURE(GameCenterFixture, NeverSignedIn_EachRequestAnswersAsItsOperationSays)
    {
        struct Case
        {
            const char* operation;
            std::function<void()> run;
            std::vector<std::string> direct;
            std::vector<std::string> queued;
            // Start of the expected log line, completed below with the service's reason and a line
            // break; null means that nothing may be logged.
            const char* log;
        };
        // Declared outside the row so that the leaderboard outlives the lambda that starts it and
        // is still there when its load ends.
        std::unique_ptr<GcLeaderboard> board;
        const std::string reason = gamekit::kNotAuthenticatedMessage;
        const Case cases[] = {
            {"Authenticate",
             [] { GcLocalUser::GetInstance()->Authenticate(); },
             {},
             {"AuthenticateCallbackWrapper(0)"},
             nullptr},
            {"LoadFriends",
             [] { GcLocalUser::GetInstance()->LoadFriends(); },
             {"FriendsCallbackWrapper(0)"},
             {},
             nullptr},
            {"LoadAchievements",
             [] { GcAchievement::LoadAchievements(); },
             {},
             {"AchievementCallbackWrapper"},
             "Failed to load achievements "},
            {"LoadAchievementDescriptions",
             [] { GcAchievementDescription::LoadAchievementDescriptions(); },
             {},
             {"ClearAchievementDescriptions(0)", "TriggerAchievementDescriptionCallback"},
             "Failed to load achievement descriptions "},
            {"ReportScore", [] { GcScore::ReportScore(7, "board"); }, {}, {"ScoreCallbackWrapper(0)"}, nullptr},
            {"leaderboard LoadScores",
             [&board] { board.reset(GcLeaderboard::StartLoadScores(nullptr, "board", 1, 10, 0, 2)); },
             {},
             {"LeaderboardCallbackWrapper(0)"},
             "Failed to load scores "},
            {"LoadScores without leaderboard object",
             [] { GcScore::LoadScores("board"); },
             {},
             {"ScoreLoaderCallbackWrapper"},
             "Failed to load scores "},
            {"ResetAllAchievements",
             [] { GcAchievement::ResetAllAchievements(); },
             {},
             {"TriggerResetAchievementCallback(0)"},
             nullptr},
            // The achievements cannot be loaded for the cache: nothing is
            // reported, and the game hears so.
            {"ReportProgress",
             [] { GcAchievement::ReportProgress("a", 10); },
             {},
             {"ProgressCallbackWrapper(0)"},
             nullptr},
        };
        for (const Case& c : cases)
        {
            bridge.Clear();
            {
                std::lock_guard<std::mutex> lock(gLogMutex);
                gLogLines.clear();
            }
            c.run();
            Settle();
            std::vector<RecordedCall> direct = bridge.Calls();
            CHECK_EQUAL(c.direct.size(), direct.size());
            // CHECK_EQUAL above does not end the test when the counts differ, so the loop stops at
            // the shorter list.
            for (size_t i = 0; i < std::min(direct.size(), c.direct.size()); ++i)
            {
                std::string line = direct[i].call.name;
                if (direct[i].call.kind == GcScriptCall::kInt)
                    line += "(" + std::to_string(direct[i].call.value) + ")";
                CHECK_EQUAL(c.direct[i], line);
                // Arrays after an error are empty.
                CHECK(direct[i].call.achievements.empty() && direct[i].call.scores.empty());
            }
            // Cleared so that the loop over the recorded calls below sees only what the frames
            // delivered.
            bridge.Clear();
            std::vector<std::string> queued = RunFrames();
            for (const RecordedCall& recorded : bridge.Calls())
                // Arrays after an error are empty.
                CHECK(recorded.call.achievements.empty() && recorded.call.scores.empty());
            CHECK(c.queued == queued);
            std::vector<std::string> log = LogLines();
            if (c.log != nullptr)
            {
                CHECK(Contains(log, c.log + reason + "\n"));
            }
            else
                CHECK(log.empty());
            // The checks do not say which row they belong to, so a row with wrong calls prints its
            // name.
            if (queued != c.queued || direct.size() != c.direct.size())
                printf("  in case %s\n", c.operation);
        }
    }

    TEST_FIXTURE(GameCenterFixture, SignedIn_AuthenticateAnswersBeforeReturning_AndAnEmptyFriendListTriggersAfterClearing)
    {
        gamekit::testing::Account account = CannedAccount();
        account.friends.clear();
        gamekit::testing::SignIn(account);
        GcLocalUser* user = GcLocalUser::GetInstance();

        user->Authenticate();
        // Read without Settle: with a signed-in player the answer must be there when Authenticate
        // returns, whereas the test above expects it through the queue when nobody is signed in.
        std::vector<RecordedCall> calls = bridge.Calls();
        REQUIRE CHECK_EQUAL(1u, calls.size());
        CHECK_EQUAL("AuthenticateCallbackWrapper", calls[0].call.name);
        CHECK_EQUAL(1, calls[0].call.value);
        CHECK(calls[0].thread == std::this_thread::get_id());
        CHECK_EQUAL("Me", user->GetUserName());
        CHECK_EQUAL("G:1", user->GetUserID());

        bridge.Clear();
        // With no friends there are no profiles or photos to deliver, so the clearing call with
        // count 0 is followed directly by the trigger, whose 1 reports success.
        user->LoadFriends();
        Settle();
        CHECK(bridge.Calls().empty());
        CHECK((std::vector<std::string>{"ClearFriends(0)", "TriggerFriendsCallbackWrapper(1)"} == RunFrames()));
    }

    TEST_FIXTURE(GameCenterFixture, SignedIn_UsersArriveWithTheirFriendFlagAndPhotoThenOneTrigger)
    {
        gamekit::testing::SignIn(CannedAccount());
        GcLocalUser::GetInstance()->LoadUsers({"G:2", "G:3"});
        Settle();
        // Everything waits for the main thread's frame, which delivers it all
        // with the trigger that ends it.
        CHECK(bridge.Calls().empty());
        // One frame is enough: ClearUsers, two SetUser and two SetUserImage calls are answers,
        // which do not end a frame, and the trigger behind them is the sixth call and the last.
        ExecuteGameCenterCallbacks();
        CHECK_EQUAL(0u, GetQueuedCallbackCount());
        std::vector<RecordedCall> calls = bridge.Calls();
        REQUIRE CHECK_EQUAL(6u, calls.size());
        CHECK_EQUAL("ClearUsers", calls[0].call.name);
        CHECK_EQUAL(2, calls[0].call.value);
        CHECK_EQUAL("SetUser", calls[1].call.name);
        CHECK_EQUAL("Ann", calls[1].call.profile.userName);
        CHECK_EQUAL(1, calls[1].call.profile.isFriend);
        CHECK_EQUAL("SetUser", calls[2].call.name);
        CHECK_EQUAL("G:3", calls[2].call.profile.userID);
        CHECK_EQUAL(0, calls[2].call.profile.isFriend);
        CHECK_EQUAL(1, calls[2].call.value);
        REQUIRE CHECK(calls[2].call.profile.image != nullptr);
        // The profile comes with the 76-wide placeholder; the real photo follows in a SetUserImage
        // call of its own, recognisable by hasPixels.
        CHECK_EQUAL(76, calls[2].call.profile.image->width);
        for (int i = 3; i < 5; ++i)
        {
            CHECK_EQUAL("SetUserImage", calls[size_t(i)].call.name);
            REQUIRE CHECK(calls[size_t(i)].call.texture != nullptr);
            CHECK(calls[size_t(i)].call.texture->hasPixels);
        }
        CHECK_EQUAL("TriggerUsersCallbackWrapper", calls[5].call.name);
        for (const RecordedCall& call : calls)
            CHECK(call.thread == std::this_thread::get_id());
    }

    TEST_FIXTURE(GameCenterFixture, OverlappingUserRequests_EachTriggersOnlyAfterItsOwnPhotos)
    {
        gamekit::testing::SignIn(CannedAccount());
        // Holding this photo leaves the first request with one of its two photos, while the second
        // request has its only one. Counting photos across requests would not tell the two apart.
        gamekit::testing::HoldPhoto("G:4");
        GcLocalUser* user = GcLocalUser::GetInstance();
        user->LoadUsers({"G:3", "G:4"});
        user->LoadUsers({"G:5"});
        // Two photos have arrived, one of each request: only the second
        // request is complete.
        std::vector<std::string> delivered = RunFrames();
        const std::string trigger = "TriggerUsersCallbackWrapper";
        CHECK_EQUAL(1, int(std::count(delivered.begin(), delivered.end(), trigger)));
        CHECK_EQUAL(2, int(std::count(delivered.begin(), delivered.end(), std::string("SetUserImage"))));

        gamekit::testing::ReleasePhoto("G:4");
        // Only the photo that was held and the first request's trigger are left; the photos
        // already delivered must not come again.
        delivered = RunFrames();
        CHECK((std::vector<std::string>{"SetUserImage", trigger} == delivered));
    }

    TEST_FIXTURE(GameCenterFixture, QueuedCallbacksArriveOnePerFrameInOrder_AndMayQueueMoreWithoutDeadlock)
    {
        gamekit::testing::SignIn(CannedAccount());
        GcScore::ReportScore(1, "board");
        GcAchievement::ResetAllAchievements();
        // Lets both service answers enter the queue first, so the trigger added by hand is the
        // third entry.
        Settle();
        TriggerCallbackOnMainThread("TriggerUsersCallbackWrapper");
        // The handler queues from inside a delivery. This works only because
        // ExecuteGameCenterCallbacks releases the queue's lock before it hands a call to the
        // bridge; with the lock held, the push would wait for its own thread.
        bridge.onDeliver = [](const GcScriptCall& call) {
            // A script answering one callback with a request that queues another.
            if (std::string(call.name) == "ScoreCallbackWrapper")
                GcLocalUser::GetInstance()->LoadUsers({});
        };

        CHECK_EQUAL(3u, GetQueuedCallbackCount());
        ExecuteGameCenterCallbacks();
        CHECK(std::vector<std::string>{"ScoreCallbackWrapper(1)"} == bridge.Summary());
        // Three were queued, one was delivered and the handler added one: 3 - 1 + 1 = 3. The added
        // callback did not run in the same frame, since the first trigger ended it.
        CHECK_EQUAL(3u, GetQueuedCallbackCount());
        bridge.onDeliver = nullptr;
        const std::vector<std::string> expected = {"TriggerResetAchievementCallback(1)", "TriggerUsersCallbackWrapper",
                                                   "TriggerUsersCallbackWrapper"};
        CHECK(expected == RunFrames());
        std::vector<RecordedCall> calls = bridge.Calls();
        // A trigger without a value is queued under kNoArgument and must arrive as a call with no
        // argument, not as an int call carrying that marker.
        CHECK_EQUAL(GcScriptCall::kNoArgument, calls.back().call.kind);
        // A frame on an empty queue delivers nothing, so the total stays at 1 + 3 = 4.
        ExecuteGameCenterCallbacks();
        CHECK_EQUAL(4u, bridge.Calls().size());
    }

    TEST_FIXTURE(GameCenterFixture, Progress_ReportsOnlyWhatRaisesTheCachedAchievement)
    {
        gamekit::testing::SignIn(CannedAccount());
        GcAchievement::LoadAchievements();
        // The achievements reach the scripts in the main thread's frame.
        Settle();
        CHECK(bridge.Calls().empty());
        CHECK(std::vector<std::string>{"AchievementCallbackWrapper"} == RunFrames());
        std::vector<RecordedCall> loaded = bridge.Calls();
        REQUIRE CHECK_EQUAL(1u, loaded.size());
        REQUIRE CHECK_EQUAL(2u, loaded[0].call.achievements.size());
        CHECK_EQUAL("done", loaded[0].call.achievements[1].identifier);
        CHECK_EQUAL(1, loaded[0].call.achievements[1].completed);
        CHECK_EQUAL(1700000000, loaded[0].call.achievements[1].lastReportedDate);
        CHECK(Contains(LogLines(), "Nr 1: done - 1 - 1700000000\n"));

        struct Case
        {
            const char* identifier;
            double progress;
            int reported;
            const char* answer;
            double cached;
        };
        // The rows share one cache, so their order matters. 50 and 60 do not raise the stored 60,
        // and 150 does not raise an achievement at 100: nothing is sent and the answer is 0. 70 is
        // sent and becomes the cached value; an identifier the cache lacks is sent and added with
        // 5.
        const Case cases[] = {
            {"sixty", 50, 0, "ProgressCallbackWrapper(0)", 60},
            {"sixty", 60, 0, "ProgressCallbackWrapper(0)", 60},
            {"done", 150, 0, "ProgressCallbackWrapper(0)", 100},
            {"sixty", 70, 1, "ProgressCallbackWrapper(1)", 70},
            {"new", 5, 1, "ProgressCallbackWrapper(1)", 5},
        };
        for (const Case& c : cases)
        {
            // The service keeps a running total, so the difference shows what this row sent.
            const int before = gamekit::testing::GetReportedAchievementCount();
            GcAchievement::ReportProgress(c.identifier, c.progress);
            CHECK(std::vector<std::string>{c.answer} == RunFrames());
            CHECK_EQUAL(c.reported, gamekit::testing::GetReportedAchievementCount() - before);
            // Lies outside the percentages used here, so a lookup that leaves it unset fails the
            // comparison.
            double cached = -1;
            CHECK(GcAchievement::GetCachedProgress(c.identifier, cached));
            CHECK_EQUAL(c.cached, cached);
        }
    }

    TEST_FIXTURE(GameCenterFixture, Progress_WithoutCacheLoadsTheAchievementsFirst)
    {
        gamekit::testing::SignIn(CannedAccount());
        // The service already holds 60 for this achievement. Sending 40 without loading first
        // would count as a report, so an answer of 0 with no report shows that the stored value
        // was fetched and compared.
        GcAchievement::ReportProgress("sixty", 40);
        CHECK(std::vector<std::string>{"ProgressCallbackWrapper(0)"} == RunFrames());
        CHECK_EQUAL(0, gamekit::testing::GetReportedAchievementCount());
    }

    TEST_FIXTURE(GameCenterFixture, Scores_SplitIntoLowAndHighHalves)
    {
        gamekit::testing::SignIn(CannedAccount());
        GcScore::LoadScores("board");
        Settle();
        CHECK(bridge.Calls().empty());
        CHECK(std::vector<std::string>{"ScoreLoaderCallbackWrapper"} == RunFrames());
        std::vector<RecordedCall> calls = bridge.Calls();
        REQUIRE CHECK_EQUAL(1u, calls.size());
        CHECK_EQUAL("ScoreLoaderCallbackWrapper", calls[0].call.name);
        REQUIRE CHECK_EQUAL(1u, calls[0].call.scores.size());
        CHECK_EQUAL(0, calls[0].call.scores[0].valueLow);
        CHECK_EQUAL(256, calls[0].call.scores[0].valueHigh);
        CHECK_EQUAL("G:1", calls[0].call.scores[0].playerID);

        // The high half is the value divided by 2^32, the low half the remaining 32 bits read as a
        // signed int. 2^40 gives 0 and 256; -1 has every bit set, so both halves are -1.
        // 0x180000000 is 2^32 + 2^31: its low half is the most negative int, and that sign must
        // not reach the high half, which stays 1.
        const struct
        {
            std::int64_t value;
            int low;
            int high;
        } cases[] = {{std::int64_t(1) << 40, 0, 256}, {-1, -1, -1}, {0x7fffffff, 0x7fffffff, 0}, {std::int64_t(0x180000000), int(0x80000000u), 1}};
        for (const auto& c : cases)
        {
            gamekit::Score score;
            score.value = c.value;
            GcScoreRecord record = MakeScoreRecord(score);
            CHECK_EQUAL(c.low, record.valueLow);
            CHECK_EQUAL(c.high, record.valueHigh);
        }
    }

    TEST_FIXTURE(GameCenterFixture, LeaderboardWithUsers_LoadsTheFirstTenAndFillsTheScriptObject)
    {
        gamekit::testing::SignIn(CannedAccount());
        int scriptObject = 0;
        std::unique_ptr<GcLeaderboard> board(
            GcLeaderboard::StartLoadScoresWithUsers(&scriptObject, "board", 1, {"G:1", "G:2"}));
        const gamekit::LeaderboardRef& service = board->GetServiceLeaderboard();
        REQUIRE CHECK(service != nullptr);
        // The call names only users and a time scope of 1, so the range starting at 1 with length
        // 10 and the player scope of 0 are what StartLoadScoresWithUsers fills in.
        CHECK_EQUAL(1, service->rangeLocation);
        CHECK_EQUAL(10, service->rangeLength);
        CHECK_EQUAL(0, service->playerScope);
        CHECK_EQUAL(1, service->timeScope);
        CHECK(std::vector<std::string>({"G:1", "G:2"}) == service->playerIDs);
        Settle();
        CHECK(!board->Loading());
        // The results wait for the main thread.
        CHECK(bridge.Calls().empty());
        // Called directly, not through a frame, so that only the calls on the script object are
        // recorded. The static LeaderboardCallbackWrapper waits in the other queue until RunFrames
        // below.
        DeliverLeaderboardResults();

        // Computed the same way as in RecordingBridge::KeepObject. A target other than 0 marks a
        // call on the script's own leaderboard object instead of a static method.
        const GcScriptObjectHandle target = GcScriptObjectHandle(reinterpret_cast<std::uintptr_t>(&scriptObject));
        std::vector<RecordedCall> calls = bridge.Calls();
        REQUIRE CHECK_EQUAL(4u, calls.size());
        const char* const names[] = {"SetScores", "SetLocalScore", "SetMaxRange", "SetTitle"};
        for (size_t i = 0; i < 4; ++i)
        {
            CHECK_EQUAL(names[i], calls[i].call.name);
            CHECK_EQUAL(target, calls[i].call.target);
        }
        CHECK_EQUAL(1u, calls[0].call.scores.size());
        CHECK_EQUAL(256, calls[1].call.score.valueHigh);
        CHECK_EQUAL(42u, calls[2].call.unsignedValue);
        CHECK_EQUAL("Best", calls[3].call.text);
        bridge.Clear();
        CHECK(std::vector<std::string>{"LeaderboardCallbackWrapper(1)"} == RunFrames());

        // The leaderboard keeps its script object alive through the handle, so destroying it must
        // give that handle back, exactly once.
        board.reset();
        CHECK(std::vector<GcScriptObjectHandle>{target} == bridge.released);
    }

    TEST_FIXTURE(GameCenterFixture, Leaderboard_DestroyedBeforeItsResultsAreDelivered_TheyAreDropped)
    {
        gamekit::testing::SignIn(CannedAccount());
        int scriptObject = 0;
        std::unique_ptr<GcLeaderboard> board(GcLeaderboard::StartLoadScores(&scriptObject, "board", 1, 10, 0, 2));
        Settle();
        CHECK_EQUAL(1u, GetQueuedLeaderboardResultCount());
        // Destroying the leaderboard takes its waiting result out of the queue, so the delivery
        // below finds nothing that refers to the destroyed object.
        board.reset();
        CHECK_EQUAL(0u, GetQueuedLeaderboardResultCount());
        DeliverLeaderboardResults();
        CHECK(bridge.Calls().empty());
        // The static callback still reports the load.
        CHECK(std::vector<std::string>{"LeaderboardCallbackWrapper(1)"} == RunFrames());
    }

    TEST_FIXTURE(GameCenterFixture, Leaderboard_GivenUpOnAnotherThread_IsDestroyedOnTheMainThread)
    {
        int scriptObject = 0;
        // A raw pointer, since ownership passes to DestroyLeaderboardOnMainThread on the other
        // thread.
        GcLeaderboard* board = GcLeaderboard::StartLoadScores(&scriptObject, "board", 1, 10, 0, 2);
        Settle();
        std::thread finaliser([board] { DestroyLeaderboardOnMainThread(board); });
        // After the join the hand-over is complete, so released can be read without a race. It
        // must still be empty: the other thread only put the leaderboard in line, and the next
        // DeliverLeaderboardResults on this thread destroys it and releases the handle.
        finaliser.join();
        CHECK(bridge.released.empty());
        CHECK_EQUAL(1u, GetLeaderboardsAwaitingDestructionCount());
        DeliverLeaderboardResults();
        CHECK_EQUAL(0u, GetLeaderboardsAwaitingDestructionCount());
        CHECK(std::vector<GcScriptObjectHandle>{GcScriptObjectHandle(reinterpret_cast<std::uintptr_t>(&scriptObject))} == bridge.released);
        // Delivers the callback that the load left in the queue.
        RunFrames();
    }

    // Needs no fixture, as the converters use only their arguments.
    TEST(ManagedRecords_TakeEveryFieldInOrder)
    {
        std::vector<std::string> strings;
        // Returns the running number of the string dressed up as a pointer. It is only compared,
        // not followed, so the test can tell which string went into which field without a script
        // runtime.
        auto makeString = [&strings](const std::string& text) {
            strings.push_back(text);
            return reinterpret_cast<MonoString*>(std::uintptr_t(strings.size()));
        };
        GcScoreRecord score;
        score.leaderboardID = "board";
        score.valueLow = 1;
        score.valueHigh = 2;
        score.date = 3;
        score.formattedValue = "four";
        score.playerID = "G:5";
        score.rank = 6;
        GcScoreData managed = ToManaged(score, makeString);
        CHECK_EQUAL(1, managed.valueLow);
        CHECK_EQUAL(2, managed.valueHigh);
        CHECK_EQUAL(3, managed.date);
        CHECK_EQUAL(6, managed.rank);
        // The strings are made as board = 1, four = 2, G:5 = 3. A playerID of 3 therefore shows
        // that it was not swapped with formattedValue, which has the same type and would compile
        // either way.
        CHECK(reinterpret_cast<MonoString*>(std::uintptr_t(1)) == managed.leaderboardID);
        CHECK(reinterpret_cast<MonoString*>(std::uintptr_t(3)) == managed.playerID);
        CHECK(std::vector<std::string>({"board", "four", "G:5"}) == strings);

        GcAchievementRecord achievement;
        achievement.identifier = "a";
        achievement.percentCompleted = 12.5;
        achievement.completed = 1;
        achievement.hidden = 1;
        achievement.lastReportedDate = 99;
        // The numbers differ between most fields, and the layout assertions cover only offsets, so
        // a value placed in the wrong field has to be caught here.
        GcAchievementData achievementData = ToManaged(achievement, makeString);
        CHECK_EQUAL(12.5, achievementData.percentCompleted);
        CHECK_EQUAL(1, achievementData.hidden);
        CHECK_EQUAL(99, achievementData.lastReportedDate);
    }
}
