/*
 * Reports scores to the service and turns loaded scores into records for the scripts. Both kinds
 * of load meet in PerformLoadScores, whose completion either queues a batch of calls under a
 * receiver token or hands the bare array to a named callback. A GcLeaderboard ties together the
 * service leaderboard, the handle of its script object and its receiver token. Create and
 * RegisterManagedSelf must come before LoadScores, because the load copies the handle and the
 * token as they stand at that moment.
 */
#include "PlatformDependent/OSX/GameCenter/GcLeaderboard.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterCallbacks.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterClasses.h"
#include "PlatformDependent/OSX/SystemLog.h"
#include "Runtime/Utilities/Word.h"

namespace GameCenter
{
    namespace
    {
        GcScriptCall ObjectCall(GcScriptObjectHandle target, const char* name, GcScriptCall::Kind kind)
        {
            GcScriptCall call;
            call.name = name;
            call.kind = kind;
            call.target = target;
            return call;
        }

        // What a finished load writes into the script leaderboard, in order.
        std::vector<GcScriptCall> ResultCalls(const gamekit::Leaderboard& leaderboard, GcScriptObjectHandle target,
                                              std::vector<GcScoreRecord> records)
        {
            std::vector<GcScriptCall> calls;
            GcScriptCall scores = ObjectCall(target, "SetScores", GcScriptCall::kScoreArray);
            scores.scores = std::move(records);
            calls.push_back(std::move(scores));
            // A leaderboard without a local score makes no SetLocalScore call, so the batch then
            // holds three calls instead of four and the script object gets nothing for it.
            if (leaderboard.localPlayerScore != nullptr)
            {
                GcScriptCall local = ObjectCall(target, "SetLocalScore", GcScriptCall::kScore);
                local.score = MakeScoreRecord(*leaderboard.localPlayerScore);
                calls.push_back(std::move(local));
            }
            GcScriptCall range = ObjectCall(target, "SetMaxRange", GcScriptCall::kUnsigned);
            range.unsignedValue = leaderboard.maxRange;
            calls.push_back(std::move(range));
            GcScriptCall title = ObjectCall(target, "SetTitle", GcScriptCall::kString);
            title.text = leaderboard.title;
            calls.push_back(std::move(title));
            return calls;
        }
    }

    // Copies a service score into the record that both the queued calls and the plain score array
    // carry.
    GcScoreRecord MakeScoreRecord(const gamekit::Score& score)
    {
        GcScoreRecord record;
        record.leaderboardID = score.leaderboardIdentifier;
        // Made unsigned before it is split, so that shifting a negative score is well defined. A
        // value of 4294967301 gives low 5 and high 1; a value of -5 gives low -5 and high -1. A
        // low half above 2147483647 shows up as a negative int, so whoever joins the halves must
        // treat the low one as unsigned.
        const std::uint64_t value = std::uint64_t(score.value);
        record.valueLow = int(std::uint32_t(value & 0xffffffffu));
        record.valueHigh = int(std::uint32_t(value >> 32));
        // Narrowed to int, the width of the record's field.
        record.date = int(score.date);
        record.formattedValue = score.formattedValue;
        record.playerID = score.playerID;
        record.rank = score.rank;
        return record;
    }

    void GcScore::ReportScore(std::int64_t value, const std::string& leaderboard)
    {
        // Without the score class nothing is sent and ScoreCallbackWrapper is not triggered
        // either.
        if (QueryGKScoreClass() == nullptr)
            return;
        gamekit::Score score;
        score.leaderboardIdentifier = leaderboard;
        score.value = value;
        // The completion captures nothing, so it does not depend on this call's arguments still
        // being alive. Scripts get 1 for success and 0 for an error.
        gamekit::ReportScores({score}, [](gamekit::ErrorRef error) {
            TriggerCallbackOnMainThread("ScoreCallbackWrapper", error == nullptr ? 1 : 0);
        });
    }

    void GcScore::LoadScores(const std::string& leaderboard)
    {
        if (QueryGKLeaderboardClass() == nullptr)
            return;
        // No GcLeaderboard stands behind this load: the completion's captured reference keeps the
        // service object alive, and handle and receiver are passed as 0 because the plain path
        // uses neither.
        auto serviceLeaderboard = std::make_shared<gamekit::Leaderboard>();
        serviceLeaderboard->identifier = leaderboard;
        serviceLeaderboard->timeScope = 2;
        // Location 1 with length 1 asks for a single entry, the first.
        serviceLeaderboard->rangeLocation = 1;
        serviceLeaderboard->rangeLength = 1;
        PerformLoadScores(serviceLeaderboard, 0, 0, false);
    }

    // The completion holds its own reference to the service leaderboard, so deleting the
    // GcLeaderboard during a load leaves it valid. The script handle is captured as a bare number
    // and may be released by then; that is harmless only because the receiver token is checked
    // before its calls are queued and again before each one is delivered.
    void PerformLoadScores(const gamekit::LeaderboardRef& leaderboard, GcScriptObjectHandle scriptObject, GcReceiverToken receiver,
                           bool isLeaderboard)
    {
        gamekit::LoadScores(leaderboard, [leaderboard, scriptObject, receiver, isLeaderboard](std::vector<gamekit::Score> scores,
                                                                                            gamekit::ErrorRef error) {
            std::vector<GcScoreRecord> records;
            if (error != nullptr)
            {
                // A failed script leaderboard load queues no calls: the script object keeps what
                // it had and only the 0 is triggered.
                WriteSystemLog(Format("Failed to load scores %s\n", error->localizedDescription.c_str()));
                if (isLeaderboard)
                    TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", 0);
            }
            else
            {
                for (size_t i = 0; i < scores.size(); ++i)
                {
                    const gamekit::Score& score = scores[i];
                    WriteSystemLog(Format("Nr %d: %s - %s - %lld\n", int(i), score.playerID.c_str(),
                                          score.formattedValue.c_str(), static_cast<long long>(score.date)));
                    records.push_back(MakeScoreRecord(score));
                }
                if (isLeaderboard)
                {
                    // Queued before the trigger, so the results are already waiting when the main
                    // thread comes to the callback. Title, range and local score are read from the
                    // service leaderboard here, when the load completes.
                    QueueLeaderboardResults(receiver, ResultCalls(*leaderboard, scriptObject, records));
                    TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", 1);
                }
            }
            // Runs after an error too, in which case the scripts receive an empty array.
            if (!isLeaderboard)
                InvokeGameCenterCallback("ScoreLoaderCallbackWrapper", records);
        });
    }

    GcLeaderboard* GcLeaderboard::StartLoadScores(void* scriptObject, const std::string& leaderboard, int from, int count,
                                                  int playerScope, int timeScope)
    {
        GcLeaderboard* result = new GcLeaderboard();
        result->Create();
        // Has to precede LoadScores, which passes the handle on by value; a handle registered
        // later would not reach this load.
        result->RegisterManagedSelf(scriptObject);
        result->LoadScores(leaderboard, from, count, playerScope, timeScope);
        return result;
    }

    GcLeaderboard* GcLeaderboard::StartLoadScoresWithUsers(void* scriptObject, const std::string& leaderboard, int timeScope,
                                                           const std::vector<std::string>& ids)
    {
        GcLeaderboard* result = new GcLeaderboard();
        result->Create(ids);
        result->RegisterManagedSelf(scriptObject);
        // A load by player IDs uses a fixed range, location 1 and length 10, whatever the number
        // of IDs.
        result->LoadScores(leaderboard, 1, 10, 0, timeScope);
        return result;
    }

    GcLeaderboard::GcLeaderboard() : m_Receiver(RegisterLeaderboardReceiver()) {}

    GcLeaderboard::~GcLeaderboard()
    {
        // Unregistering comes first: it drops the queued calls that name the handle, so none is
        // left to be delivered once the handle is released.
        UnregisterLeaderboardReceiver(m_Receiver);
        if (m_ManagedSelf != 0)
            GetScriptBridge().ReleaseObject(m_ManagedSelf);
    }

    // Leaves m_Leaderboard null when the class is missing; LoadScores then does nothing and
    // Loading returns false.
    void GcLeaderboard::Create()
    {
        if (QueryGKLeaderboardClass() != nullptr)
            m_Leaderboard = std::make_shared<gamekit::Leaderboard>();
    }

    void GcLeaderboard::Create(const std::vector<std::string>& ids)
    {
        if (QueryGKLeaderboardClass() == nullptr)
            return;
        m_Leaderboard = std::make_shared<gamekit::Leaderboard>();
        m_Leaderboard->playerIDs = ids;
    }

    void GcLeaderboard::RegisterManagedSelf(void* scriptObject)
    {
        // Each handle kept has to be released once, so a second registration gives up the earlier
        // one before replacing it.
        if (m_ManagedSelf != 0)
            GetScriptBridge().ReleaseObject(m_ManagedSelf);
        m_ManagedSelf = GetScriptBridge().KeepObject(scriptObject);
    }

    void GcLeaderboard::LoadScores(const std::string& leaderboard, int from, int count, int playerScope, int timeScope)
    {
        // Requests on a missing class go to no object.
        if (m_Leaderboard == nullptr)
            return;
        m_Leaderboard->identifier = leaderboard;
        m_Leaderboard->timeScope = timeScope;
        m_Leaderboard->playerScope = playerScope;
        m_Leaderboard->rangeLocation = from;
        m_Leaderboard->rangeLength = count;
        PerformLoadScores(m_Leaderboard, m_ManagedSelf, m_Receiver, true);
    }

    bool GcLeaderboard::Loading() const { return m_Leaderboard != nullptr && m_Leaderboard->loading.load(); }

    void GcLeaderboard::ShowLeaderboardUI() { ShowLeaderboardUI(std::string(), 2); }

    void GcLeaderboard::ShowLeaderboardUI(const std::string&, int) { QueryGKLeaderboardViewControllerClass(); }
}
