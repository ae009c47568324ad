/*
 * Loads achievements and their descriptions from the GameKit layer, reports progress and passes
 * results to the game through callbacks addressed by name. Achievements are kept in a shared map
 * keyed by identifier, which progress reports are compared with and raise. The first report made
 * without that map loads the achievements first and continues in the completion. Requests end in
 * completion lambdas, so the functions that start them return before the outcome is known. Access
 * to the map goes through one mutex, while the banner flag is a separate atomic.
 */
#include "PlatformDependent/OSX/GameCenter/GcAchievement.h"
#include "Platform/GameKit/GameKit.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterCallbacks.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterClasses.h"
#include "PlatformDependent/OSX/GameCenter/GameCenterImages.h"
#include "PlatformDependent/OSX/SystemLog.h"
#include "Runtime/Utilities/Word.h"
#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace GameCenter
{
    namespace
    {
        typedef std::map<std::string, gamekit::AchievementRef> AchievementCache;

        // Atomic because it is written without the cache lock and read while a report is being
        // prepared.
        std::atomic<bool> s_ShowBanner{false};
        // Completions on service threads and the main thread both reach the
        // cache; the lock is never held while a callback runs.
        std::mutex s_CacheMutex;
        // Null means no load has succeeded yet, whereas an empty map means a load succeeded and
        // returned no achievements. ReportProgress relies on that difference to decide whether it
        // must load first.
        std::shared_ptr<AchievementCache> s_AchievementCache;

        // The map shares the achievement objects with the vector instead of copying them, so the
        // elements must not be null. If two carry the same identifier, the later one wins.
        std::shared_ptr<AchievementCache> MakeCache(const std::vector<gamekit::AchievementRef>& achievements)
        {
            auto cache = std::make_shared<AchievementCache>();
            for (const gamekit::AchievementRef& achievement : achievements)
                (*cache)[achievement->identifier] = achievement;
            return cache;
        }

        // Flattens the service object into a plain record that stays valid however the cached
        // object changes later. Booleans become 1 or 0.
        GcAchievementRecord MakeRecord(const gamekit::Achievement& achievement)
        {
            GcAchievementRecord record;
            record.identifier = achievement.identifier;
            record.percentCompleted = achievement.percentComplete;
            record.completed = achievement.completed ? 1 : 0;
            record.hidden = achievement.hidden ? 1 : 0;
            record.lastReportedDate = int(achievement.lastReportedDate);
            return record;
        }

        GcAchievementDescriptionRecord MakeRecord(const gamekit::AchievementDescription& description)
        {
            GcAchievementDescriptionRecord record;
            record.identifier = description.identifier;
            record.title = description.title;
            record.achievedDescription = description.achievedDescription;
            record.unachievedDescription = description.unachievedDescription;
            record.hidden = description.hidden ? 1 : 0;
            record.points = description.maximumPoints;
            return record;
        }

        // The result arrives later as 1 for success or 0 for an error. The argument should be an
        // object that nobody else modifies, since it is handed over outside the cache lock.
        void SubmitAchievement(const gamekit::AchievementRef& achievement)
        {
            gamekit::ReportAchievement(achievement, [](gamekit::ErrorRef error) {
                TriggerCallbackOnMainThread("ProgressCallbackWrapper", error == nullptr ? 1 : 0);
            });
        }

        // Requires a non-null cache, which both callers establish first. The decision and the
        // update happen under one lock, so two concurrent reports cannot both compare against the
        // same old percentage. The submission itself waits until the lock is released.
        void ReportProgressWithCache(const std::string& identifier, double progress)
        {
            gamekit::AchievementRef submit;
            {
                std::lock_guard<std::mutex> lock(s_CacheMutex);
                AchievementCache& cache = *s_AchievementCache;
                AchievementCache::iterator found = cache.find(identifier);
                if (found != cache.end())
                {
                    gamekit::Achievement& achievement = *found->second;
                    // Progress only moves upwards and stops at 100. With 40 cached, a report of 60
                    // is stored and submitted; a following 50 or another 60 leaves submit null,
                    // and so does anything once 100 is cached.
                    if (achievement.percentComplete < 100.0 && achievement.percentComplete < progress)
                    {
                        achievement.showsCompletionBanner = s_ShowBanner.load();
                        achievement.percentComplete = progress;
                        // Submits a copy, because a later report may change the cached object
                        // under the lock while the service is still using what it was given.
                        submit = std::make_shared<gamekit::Achievement>(achievement);
                    }
                }
                else
                {
                    // An identifier absent from the cache has no earlier percentage to compare
                    // with, so its first report is submitted whatever its value, even 0. The
                    // cached entry makes later reports follow the comparison above.
                    auto achievement = std::make_shared<gamekit::Achievement>();
                    achievement->identifier = identifier;
                    achievement->percentComplete = progress;
                    achievement->showsCompletionBanner = s_ShowBanner.load();
                    cache[identifier] = achievement;
                    submit = std::make_shared<gamekit::Achievement>(*achievement);
                }
            }
            // A report that would not raise the achievement never reaches the service.
            if (submit == nullptr)
            {
                TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
                return;
            }
            SubmitAchievement(submit);
        }

        // The lock is released on return, so the answer describes only the moment of the call.
        bool HasCache()
        {
            std::lock_guard<std::mutex> lock(s_CacheMutex);
            return s_AchievementCache != nullptr;
        }
    }

    void GcAchievementDescription::LoadAchievementDescriptions()
    {
        // Without the class the function ends here and no callback is sent.
        if (QueryGKAchievementDescriptionClass() == nullptr)
            return;
        gamekit::LoadAchievementDescriptions([](std::vector<gamekit::AchievementDescriptionRef> descriptions,
                                                gamekit::ErrorRef error) {
            if (error != nullptr)
            {
                WriteSystemLog(Format("Failed to load achievement descriptions %s\n", error->localizedDescription.c_str()));
                TriggerCallbackOnMainThread("ClearAchievementDescriptions", 0);
                TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
                return;
            }
            const int count = int(descriptions.size());
            // The count goes out before any description, and the indices that follow run from 0 to
            // count - 1.
            InvokeGameCenterCallback("ClearAchievementDescriptions", count);
            // The final callback is otherwise sent by the last image completion, and with no
            // descriptions there would be none to send it.
            if (count == 0)
            {
                TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
                return;
            }
            // Shared by the image completions, which outlive this lambda. It counts finished
            // requests, whether or not they produced an image.
            auto delivered = std::make_shared<std::atomic<int>>(0);
            for (int i = 0; i < count; ++i)
            {
                InvokeGameCenterCallback("SetAchievementDescription", MakeRecord(*descriptions[size_t(i)]), i);
                // Capturing i ties each image to the description sent with the same index, even if
                // images arrive out of order.
                gamekit::LoadDescriptionImage(descriptions[size_t(i)], [i, count, delivered](gamekit::ImageRef image,
                                                                                           gamekit::ErrorRef imageError) {
                    if (imageError == nullptr && image != nullptr)
                        InvokeGameCenterCallback("SetAchievementDescriptionImage", GCImageToTexture2D(image), i);
                    // fetch_add returns the old value, so adding 1 gives this completion's
                    // position. With count 3 the positions are 1, 2 and 3, and only the third
                    // sends the callback. Failed images must count too, or the total would not be
                    // reached.
                    if (delivered->fetch_add(1) + 1 == count)
                        TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
                });
            }
        });
    }

    void GcAchievementDescription::ShowAchievementsUI() { QueryGKAchievementViewControllerClass(); }

    void GcAchievement::LoadAchievements()
    {
        if (QueryGKAchievementClass() == nullptr)
            return;
        gamekit::LoadAchievements([](std::vector<gamekit::AchievementRef> achievements, gamekit::ErrorRef error) {
            if (error != nullptr)
            {
                WriteSystemLog(Format("Failed to load achievements %s\n", error->localizedDescription.c_str()));
                InvokeGameCenterCallback("AchievementCallbackWrapper", std::vector<GcAchievementRecord>());
                return;
            }
            // Records are copied out before the objects enter the cache, where other threads may
            // change them.
            std::vector<GcAchievementRecord> records;
            for (size_t i = 0; i < achievements.size(); ++i)
            {
                const gamekit::Achievement& achievement = *achievements[i];
                WriteSystemLog(Format("Nr %d: %s - %d - %lld\n", int(i), achievement.identifier.c_str(),
                                      achievement.completed ? 1 : 0, static_cast<long long>(achievement.lastReportedDate)));
                records.push_back(MakeRecord(achievement));
            }
            {
                // Replaces any existing cache with the percentages just loaded. The inner scope
                // releases the lock before the callback below runs.
                std::lock_guard<std::mutex> lock(s_CacheMutex);
                s_AchievementCache = MakeCache(achievements);
            }
            InvokeGameCenterCallback("AchievementCallbackWrapper", records);
        });
    }

    void GcAchievement::ReportProgress(const std::string& identifier, double progress)
    {
        if (QueryGKAchievementClass() == nullptr)
            return;
        if (HasCache())
        {
            ReportProgressWithCache(identifier, progress);
            return;
        }
        // The arguments are captured by value because this function has returned by the time the
        // completion runs.
        gamekit::LoadAchievements(
            [identifier, progress](std::vector<gamekit::AchievementRef> achievements, gamekit::ErrorRef error) {
                // Without the achievements there is nothing to report against:
                // the game still hears that nothing was reported.
                if (error != nullptr)
                {
                    TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
                    return;
                }
                {
                    std::lock_guard<std::mutex> lock(s_CacheMutex);
                    // Several reports can start loading before a cache exists. The first to finish
                    // installs it and may already have raised a percentage, say to 50; replacing
                    // the map here would put back the older loaded value.
                    if (s_AchievementCache == nullptr)
                        s_AchievementCache = MakeCache(achievements);
                }
                ReportProgressWithCache(identifier, progress);
            });
    }

    void GcAchievement::ResetAllAchievements()
    {
        if (QueryGKAchievementClass() == nullptr)
            return;
        gamekit::ResetAchievements([](gamekit::ErrorRef error) {
            TriggerCallbackOnMainThread("TriggerResetAchievementCallback", error == nullptr ? 1 : 0);
        });
    }

    // Affects later reports only, since the flag is copied into an achievement when its progress
    // is submitted.
    void GcAchievement::ShowDefaultAchievementBanner(bool show)
    {
        s_ShowBanner.store(show);
    }

    bool GcAchievement::GetCachedProgress(const std::string& identifier, double& percent)
    {
        std::lock_guard<std::mutex> lock(s_CacheMutex);
        if (s_AchievementCache == nullptr)
            return false;
        AchievementCache::const_iterator found = s_AchievementCache->find(identifier);
        if (found == s_AchievementCache->end())
            return false;
        // Written only on success, so the caller's variable keeps its value when false is
        // returned. The percentage may be ahead of the service, as reports raise it before the
        // service answers.
        percent = found->second->percentComplete;
        return true;
    }

    // Returns to the state before any load, so the next ReportProgress loads the achievements
    // again.
    void GcAchievement::ClearCacheForTests()
    {
        std::lock_guard<std::mutex> lock(s_CacheMutex);
        s_AchievementCache.reset();
        s_ShowBanner.store(false);
    }
}
