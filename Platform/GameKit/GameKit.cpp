/*
 * Simulates the game service in-process: requests are answered from an account that tests supply,
 * and completions run on a single worker thread. A request first goes through BeginRequest, which
 * counts it and takes the sign-in state and, where needed, a copy of the account; a job holding
 * those is then posted to the worker. The answer therefore reflects the moment of the call, even
 * if a test signs a player in before the job runs. Held photos are the exception to immediate
 * posting: they wait in the shared state until released. The state and the job queue have separate
 * mutexes, and jobs run with neither held.
 */
#include "Platform/GameKit/GameKit.h"
#include "Platform/POSIX/ProcessExitHandlers.h"
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace gamekit
{
    const char* const kFrameworkPath = "/System/Library/Frameworks/GameKit.framework";
    const char* const kNotAuthenticatedMessage = "The local player is not authenticated.";

    namespace
    {
        const char* const kClassNames[] = {
            "GKLeaderboardViewController", "GKScore", "GKAchievement", "GKAchievementDescription", "GKLeaderboard",
            "GKPlayer", "GKAchievementViewController", "GKGameCenterViewController", "GKLocalPlayer"};

        // One worker runs every completion in request order, as the service's
        // own queue would; it lives until the process that started it exits.
        class ServiceThread
        {
        public:
            // Destroying a std::thread that is still joinable terminates the process, so the
            // worker is joined first.
            ~ServiceThread() { Stop(); }

            void Post(std::function<void()> job)
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // True before the first request and again after Stop, so the worker is started on
                // demand. The new thread blocks on m_Mutex until this call has queued its job.
                if (!m_Thread.joinable())
                {
                    m_Thread = std::thread([this] { Run(); });
                    // Remembered so that Stop can tell the process that has the worker from a
                    // forked copy of it.
                    m_OwnerProcess = getpid();
                }
                m_Jobs.push_back(std::move(job));
                m_Wake.notify_all();
            }

            // Runs what is queued, then ends the worker; a forked child has
            // no worker to end. The next request starts a new one.
            void Stop()
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                // Besides having no worker, two cases must not join: a forked child, where the
                // thread does not exist, and the worker itself, which would wait for its own end.
                if (!m_Thread.joinable() || m_OwnerProcess != getpid() || m_Thread.get_id() == std::this_thread::get_id())
                    return;
                m_Stopping = true;
                m_Wake.notify_all();
                // The worker needs the mutex to wake and to take each remaining job, so joining
                // with it held would deadlock.
                lock.unlock();
                m_Thread.join();
                lock.lock();
                m_Thread = std::thread();
                // Cleared for the next worker, which would otherwise exit as soon as its queue ran
                // empty.
                m_Stopping = false;
            }

            void WaitUntilIdle()
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                // An empty queue is not enough: a job is popped before it runs, so m_Running
                // covers the one in progress. A completion must not call this, because its own job
                // keeps m_Running true.
                m_Idle.wait(lock, [this] { return m_Jobs.empty() && !m_Running; });
            }

        private:
            void Run()
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                for (;;)
                {
                    m_Wake.wait(lock, [this] { return m_Stopping || !m_Jobs.empty(); });
                    // The wait ends with an empty queue only when stopping, so queued work is
                    // finished first. With two jobs queued when Stop is called, both run and the
                    // third pass returns here.
                    if (m_Jobs.empty())
                        return;
                    std::function<void()> job = std::move(m_Jobs.front());
                    m_Jobs.pop_front();
                    m_Running = true;
                    // The job runs unlocked so that a completion can make further requests, which
                    // lock the same mutex in Post.
                    lock.unlock();
                    job();
                    lock.lock();
                    m_Running = false;
                    if (m_Jobs.empty())
                        m_Idle.notify_all();
                }
            }

            std::mutex m_Mutex;
            std::condition_variable m_Wake;
            std::condition_variable m_Idle;
            std::deque<std::function<void()>> m_Jobs;
            std::thread m_Thread;
            bool m_Running = false;
            bool m_Stopping = false;
            pid_t m_OwnerProcess = 0;
        };

        // Everything the tests configure and count, guarded by its mutex. That mutex is not
        // recursive, so code holding it must not call functions here that lock it again.
        struct ServiceState
        {
            std::mutex mutex;
            bool frameworkMissing = false;
            bool signedIn = false;
            testing::Account account;
            // Deliveries waiting for release, by player ID in request order. An ID can be in
            // heldPlayers with no entry here, when its photo has not been asked for.
            std::map<std::string, std::vector<std::function<void()>>> heldPhotos;
            std::vector<std::string> heldPlayers;
            int reportedAchievements = 0;
            int requests = 0;
        };

        ServiceState& State()
        {
            static ServiceState state;
            return state;
        }

        // Never destroyed: a process forked after the worker started has no
        // worker to join, and exiting there would wait on it for ever. The
        // process that started it ends it at exit, before the static objects
        // the completions use are destroyed and before the leak check, which
        // cannot always see the thread-local records of a thread still
        // running.
        ServiceThread& Service()
        {
            static ServiceThread* thread = [] {
                ServiceThread* made = new ServiceThread();
                // Constructs the state before the exit handler is registered, so it already exists
                // by the time the handler drains the last jobs.
                State();
                ProcessExitHandlers::Register([] { Service().Stop(); });
                return made;
            }();
            return *thread;
        }

        ErrorRef NotAuthenticated() { return std::make_shared<Error>(Error{kNotAuthenticatedMessage}); }

        // Copies the account under the lock; false when nobody is signed in.
        bool BeginRequest(testing::Account* account)
        {
            ServiceState& state = State();
            std::lock_guard<std::mutex> lock(state.mutex);
            // Counted before the sign-in check, so requests that will fail are included.
            ++state.requests;
            if (!state.signedIn)
                return false;
            // Callers that need nothing but the sign-in flag pass null and avoid the copy.
            if (account != nullptr)
                *account = state.account;
            return true;
        }

        std::vector<PlayerRef> MakePlayers(const std::vector<Player>& players)
        {
            std::vector<PlayerRef> result;
            for (const Player& player : players)
                result.push_back(std::make_shared<Player>(player));
            return result;
        }

        ImageRef PhotoImage() { return std::make_shared<Image>(Image{48.0f, 48.0f}); }
    }

    bool LoadFramework()
    {
        ServiceState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        return !state.frameworkMissing;
    }

    bool FrameworkHasClass(const char* name)
    {
        // A null name must be turned away before strcmp sees it. A missing framework answers no
        // for every class, known or not.
        if (name == nullptr || !LoadFramework())
            return false;
        return std::any_of(std::begin(kClassNames), std::end(kClassNames),
                           [name](const char* known) { return std::strcmp(known, name) == 0; });
    }

    namespace localplayer
    {
        bool IsAuthenticated()
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            return State().signedIn;
        }

        bool IsUnderage()
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            // Both values are read under one lock, and with nobody signed in the answer is false
            // whatever the account holds.
            return State().signedIn && State().account.underage;
        }

        std::string Alias()
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            return State().signedIn ? State().account.local.alias : std::string();
        }

        std::string PlayerID()
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            return State().signedIn ? State().account.local.playerID : std::string();
        }

        void SetAuthenticateHandler(std::function<void(bool, ErrorRef)> handler)
        {
            const bool signedIn = BeginRequest(nullptr);
            // The first argument is fixed at false: the service does not ask for its sign-in view
            // in either case. A signed-in player gets a null error.
            Service().Post([handler, signedIn] { handler(false, signedIn ? nullptr : NotAuthenticated()); });
        }

        void LoadFriendPlayers(std::function<void(std::vector<PlayerRef>, ErrorRef)> completion)
        {
            testing::Account account;
            const bool signedIn = BeginRequest(&account);
            Service().Post([completion, signedIn, account] {
                // The account copy was filled only if someone was signed in, so the flag decides
                // and an empty friend list still counts as success.
                if (signedIn)
                    completion(MakePlayers(account.friends), nullptr);
                else
                    completion({}, NotAuthenticated());
            });
        }
    }

    void LoadPlayers(const std::vector<std::string>& ids, std::function<void(std::vector<PlayerRef>, ErrorRef)> completion)
    {
        testing::Account account;
        const bool signedIn = BeginRequest(&account);
        Service().Post([completion, signedIn, account, ids] {
            if (!signedIn)
            {
                completion({}, NotAuthenticated());
                return;
            }
            std::vector<PlayerRef> found;
            // Results follow the order of the requested IDs, not of the account. With friend a and
            // other player b, asking for b, x, a gives b, a: unknown IDs are skipped without an
            // error. A repeated ID yields a repeated player.
            for (const std::string& id : ids)
                for (const std::vector<Player>* list : {&account.friends, &account.others})
                    for (const Player& player : *list)
                        if (player.playerID == id)
                            found.push_back(std::make_shared<Player>(player));
            completion(found, nullptr);
        });
    }

    void LoadPhoto(const PlayerRef& player, std::function<void(ImageRef, ErrorRef)> completion)
    {
        // Counted and decided now, even if the photo is then held. A photo requested while signed
        // out still fails when it is released after a sign-in.
        const bool signedIn = BeginRequest(nullptr);
        std::function<void()> deliver = [completion, signedIn] {
            if (signedIn)
                completion(PhotoImage(), nullptr);
            else
                completion(nullptr, NotAuthenticated());
        };
        {
            ServiceState& state = State();
            std::lock_guard<std::mutex> lock(state.mutex);
            const std::string id = player != nullptr ? player->playerID : std::string();
            // The lookup and the store share one lock. Otherwise ReleasePhoto could run between
            // them and the delivery would be stored after its release, with nothing left to post
            // it.
            if (std::find(state.heldPlayers.begin(), state.heldPlayers.end(), id) != state.heldPlayers.end())
            {
                state.heldPhotos[id].push_back(std::move(deliver));
                return;
            }
        }
        Service().Post(std::move(deliver));
    }

    void LoadAchievements(std::function<void(std::vector<AchievementRef>, ErrorRef)> completion)
    {
        testing::Account account;
        const bool signedIn = BeginRequest(&account);
        Service().Post([completion, signedIn, account] {
            if (!signedIn)
            {
                completion({}, NotAuthenticated());
                return;
            }
            std::vector<AchievementRef> achievements;
            // The objects handed out are mutable, so each is a fresh copy; changes the caller
            // makes do not reach the account.
            for (const Achievement& achievement : account.achievements)
                achievements.push_back(std::make_shared<Achievement>(achievement));
            completion(achievements, nullptr);
        });
    }

    void ReportAchievement(const AchievementRef&, std::function<void(ErrorRef)> completion)
    {
        const bool signedIn = BeginRequest(nullptr);
        {
            // BeginRequest has released the mutex by now, so it can be locked again. The count
            // rises during the call, before the completion runs, and does not depend on the
            // sign-in state.
            std::lock_guard<std::mutex> lock(State().mutex);
            ++State().reportedAchievements;
        }
        Service().Post([completion, signedIn] { completion(signedIn ? nullptr : NotAuthenticated()); });
    }

    void ResetAchievements(std::function<void(ErrorRef)> completion)
    {
        // The account's achievements are left as they are; the call shows up in the request count
        // and through its completion.
        const bool signedIn = BeginRequest(nullptr);
        Service().Post([completion, signedIn] { completion(signedIn ? nullptr : NotAuthenticated()); });
    }

    void LoadAchievementDescriptions(std::function<void(std::vector<AchievementDescriptionRef>, ErrorRef)> completion)
    {
        testing::Account account;
        const bool signedIn = BeginRequest(&account);
        Service().Post([completion, signedIn, account] {
            if (!signedIn)
            {
                completion({}, NotAuthenticated());
                return;
            }
            std::vector<AchievementDescriptionRef> descriptions;
            for (const AchievementDescription& description : account.descriptions)
                descriptions.push_back(std::make_shared<AchievementDescription>(description));
            completion(descriptions, nullptr);
        });
    }

    void LoadDescriptionImage(const AchievementDescriptionRef&, std::function<void(ImageRef, ErrorRef)> completion)
    {
        const bool signedIn = BeginRequest(nullptr);
        Service().Post([completion, signedIn] {
            // The description is ignored, so every signed-in request gets the same 512 by 512
            // size.
            if (signedIn)
                completion(std::make_shared<Image>(Image{512.0f, 512.0f}), nullptr);
            else
                completion(nullptr, NotAuthenticated());
        });
    }

    void ReportScores(const std::vector<Score>&, std::function<void(ErrorRef)> completion)
    {
        // The scores are not stored, so a later LoadScores returns just what the account was
        // given.
        const bool signedIn = BeginRequest(nullptr);
        Service().Post([completion, signedIn] { completion(signedIn ? nullptr : NotAuthenticated()); });
    }

    void LoadScores(const LeaderboardRef& leaderboard, std::function<void(std::vector<Score>, ErrorRef)> completion)
    {
        testing::Account account;
        const bool signedIn = BeginRequest(&account);
        // Must be set before posting: the worker may run the job at once, and a later write here
        // would leave the flag true after the load had ended.
        if (leaderboard != nullptr)
            leaderboard->loading = true;
        Service().Post([completion, signedIn, account, leaderboard] {
            // Cleared ahead of the sign-in check so that a failed load does not stay marked as
            // loading. The captured shared pointer keeps the leaderboard alive until then.
            if (leaderboard != nullptr)
                leaderboard->loading = false;
            if (!signedIn)
            {
                completion({}, NotAuthenticated());
                return;
            }
            std::vector<Score> scores;
            // A null leaderboard or an empty identifier takes every score. With scores for a, b, a
            // and identifier a, the first and third are returned in account order.
            for (const Score& score : account.scores)
                if (leaderboard == nullptr || leaderboard->identifier.empty() ||
                    score.leaderboardIdentifier == leaderboard->identifier)
                    scores.push_back(score);
            if (leaderboard != nullptr)
            {
                leaderboard->title = account.leaderboardTitle;
                leaderboard->maxRange = account.leaderboardMaxRange;
                // Searches the filtered scores, so a local score from another leaderboard is not
                // picked up. If several match, the last one stays.
                for (const Score& score : scores)
                    if (score.playerID == account.local.playerID)
                        leaderboard->localPlayerScore = std::make_shared<Score>(score);
            }
            completion(scores, nullptr);
        });
    }

    namespace testing
    {
        void SetFrameworkMissing(bool missing)
        {
            // Affects LoadFramework and FrameworkHasClass; requests are still answered.
            std::lock_guard<std::mutex> lock(State().mutex);
            State().frameworkMissing = missing;
        }

        void SignIn(const Account& account)
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            State().signedIn = true;
            // Replaces the whole account. Jobs already posted keep the copy they took.
            State().account = account;
        }

        void HoldPhoto(const std::string& playerID)
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            State().heldPlayers.push_back(playerID);
        }

        void ReleasePhoto(const std::string& playerID)
        {
            std::vector<std::function<void()>> held;
            {
                ServiceState& state = State();
                std::lock_guard<std::mutex> lock(state.mutex);
                // Dropping the ID and taking its deliveries under one lock means a later LoadPhoto
                // goes straight to the worker. remove clears repeated holds too, so one release
                // undoes several.
                state.heldPlayers.erase(std::remove(state.heldPlayers.begin(), state.heldPlayers.end(), playerID),
                                        state.heldPlayers.end());
                // The index operator creates an empty entry for an ID with no waiting photo, and
                // the erase below removes it again.
                held.swap(state.heldPhotos[playerID]);
                state.heldPhotos.erase(playerID);
            }
            for (std::function<void()>& deliver : held)
                Service().Post(std::move(deliver));
        }

        void WaitUntilIdle() { Service().WaitUntilIdle(); }

        int GetReportedAchievementCount()
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            return State().reportedAchievements;
        }

        int GetRequestCount()
        {
            std::lock_guard<std::mutex> lock(State().mutex);
            return State().requests;
        }

        void Reset()
        {
            std::vector<std::string> held;
            {
                std::lock_guard<std::mutex> lock(State().mutex);
                // Copied because ReleasePhoto locks the mutex itself and erases from this very
                // list. A repeated ID is harmless: its second release finds nothing.
                held = State().heldPlayers;
            }
            for (const std::string& id : held)
                ReleasePhoto(id);
            // Completions of the old test finish before the counters are cleared. The state mutex
            // is free meanwhile, since a completion may call something like IsAuthenticated that
            // needs it.
            WaitUntilIdle();
            ServiceState& state = State();
            std::lock_guard<std::mutex> lock(state.mutex);
            state.frameworkMissing = false;
            state.signedIn = false;
            state.account = Account();
            state.reportedAchievements = 0;
            state.requests = 0;
        }
    }
}
