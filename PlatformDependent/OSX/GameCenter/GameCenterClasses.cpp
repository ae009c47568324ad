/*
 * Resolves the service's class names once per process and hands them out as handles from a table
 * shared by all threads. A query first runs the one-time fill and then reads its slot, each step
 * taking the mutex for itself. If the framework does not load, the slots stay null and later
 * queries answer null without another attempt.
 */
#include "PlatformDependent/OSX/GameCenter/GameCenterClasses.h"
#include "Platform/GameKit/GameKit.h"
#include <mutex>

namespace
{
    // The values index both kClassNames and gClasses, so a new slot needs its name at the same
    // position, before kClassCount.
    enum ClassSlot
    {
        kLeaderboardViewController,
        kScore,
        kAchievement,
        kAchievementDescription,
        kLeaderboard,
        kPlayer,
        kAchievementViewController,
        kGameCenterViewController,
        kLocalPlayer,
        kClassCount
    };

    const char* const kClassNames[kClassCount] = {
        "GKLeaderboardViewController", "GKScore", "GKAchievement", "GKAchievementDescription", "GKLeaderboard",
        "GKPlayer", "GKAchievementViewController", "GKGameCenterViewController", "GKLocalPlayer"};

    // Completion handlers query classes too, so the table is filled once
    // under a lock.
    std::mutex gClassMutex;
    bool gGCClassesInited = false;
    GameCenter::GKClass gClasses[kClassCount] = {};

    GameCenter::GKClass Query(ClassSlot slot)
    {
        // Must come before the lock below: InitGCClasses takes the same mutex, and std::mutex is
        // not recursive.
        GameCenter::InitGCClasses();
        std::lock_guard<std::mutex> lock(gClassMutex);
        return gClasses[slot];
    }
}

namespace GameCenter
{
    void InitGCClasses()
    {
        std::lock_guard<std::mutex> lock(gClassMutex);
        if (gGCClassesInited)
            return;
        // Set before the load, so a framework that fails to load is not tried again on the next
        // query.
        gGCClassesInited = true;
        if (!gamekit::LoadFramework())
            return;
        for (int slot = 0; slot < kClassCount; ++slot)
            gClasses[slot] = gamekit::FrameworkHasClass(kClassNames[slot]) ? kClassNames[slot] : nullptr;
    }

    GKClass QueryGKLeaderboardViewControllerClass()
    {
        return Query(kLeaderboardViewController);
    }
    GKClass QueryGKScoreClass() { return Query(kScore); }
    GKClass QueryGKAchievementClass() { return Query(kAchievement); }
    GKClass QueryGKAchievementDescriptionClass() { return Query(kAchievementDescription); }
    GKClass QueryGKLeaderboardClass() { return Query(kLeaderboard); }
    GKClass QueryGKPlayerClass() { return Query(kPlayer); }
    GKClass QueryGKAchievementViewControllerClass() { return Query(kAchievementViewController); }
    GKClass QueryGKLocalPlayerClass() { return Query(kLocalPlayer); }

    GKClass QueryGKDialogControllerClass()
    {
        InitGCClasses();
        return nullptr;
    }

    void ResetGCClassesForTests()
    {
        // The handles are cleared with the flag because a refill that finds no framework returns
        // before it writes the table, and old handles would survive.
        std::lock_guard<std::mutex> lock(gClassMutex);
        gGCClassesInited = false;
        for (GKClass& handle : gClasses)
            handle = nullptr;
    }
}
