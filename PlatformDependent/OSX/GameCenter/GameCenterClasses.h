#pragma once
// The service's classes, looked up by name once the framework loads. A
// handle is the class's name, or null when the framework or the class is
// missing; the lookup is tried once per process (tests may start it again).
namespace GameCenter
{
    typedef const char* GKClass;

    void InitGCClasses();
    GKClass QueryGKLeaderboardViewControllerClass();
    GKClass QueryGKScoreClass();
    GKClass QueryGKAchievementClass();
    GKClass QueryGKAchievementDescriptionClass();
    GKClass QueryGKLeaderboardClass();
    GKClass QueryGKPlayerClass();
    GKClass QueryGKAchievementViewControllerClass();
    GKClass QueryGKLocalPlayerClass();
    // The class that presents the service's views: none on this host.
    GKClass QueryGKDialogControllerClass();

    void ResetGCClassesForTests();
}
