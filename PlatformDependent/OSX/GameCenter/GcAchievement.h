#pragma once
// Achievements and their descriptions: loading, reporting progress through a
// cache of the service's achievement objects, and resetting.
#include <string>

namespace GameCenter
{
    class GcAchievementDescription
    {
    public:
        static void LoadAchievementDescriptions();
        // The service's view cannot be created on this host: nothing happens.
        static void ShowAchievementsUI();
    };

    class GcAchievement
    {
    public:
        static void LoadAchievements();
        static void ReportProgress(const std::string& identifier, double progress);
        static void ResetAllAchievements();
        static void ShowDefaultAchievementBanner(bool show);

        // The cached percent of an achievement; false when not cached.
        static bool GetCachedProgress(const std::string& identifier, double& percent);
        static void ClearCacheForTests();
    };
}
