using System;
using System.Runtime.CompilerServices;

namespace NorvoEngine.SocialPlatforms.GameCenter
{
    // What the engine delivers Game Center results through. The social API
    // that would build on them is not part of this engine assembly, so each
    // method takes its result and drops it.
    public class GameCenterPlatform
    {
        static void AchievementCallbackWrapper(GcAchievementData[] result) {}
        static void AuthenticateCallbackWrapper(int result) {}
        static void ClearAchievementDescriptions(int size) {}
        static void ClearFriends(int size) {}
        static void ClearUsers(int size) {}
        static void LeaderboardCallbackWrapper(int result) {}
        static void PopulateLocalUser() {}
        static void ProgressCallbackWrapper(int success) {}
        static void SafeSetUserImage(Texture texture, int number) {}
        static void ScoreCallbackWrapper(int success) {}
        static void ScoreLoaderCallbackWrapper(GcScoreData[] result) {}
        static void SetAchievementDescription(GcAchievementDescriptionData data, int number) {}
        static void SetAchievementDescriptionImage(Texture texture, int number) {}
        static void SetFriendImage(Texture texture, int number) {}
        static void SetFriends(GcUserProfileData data, int number) {}
        static void SetUser(GcUserProfileData data, int number) {}
        static void SetUserImage(Texture texture, int number) {}
        static void TriggerAchievementDescriptionCallback() {}
        static void TriggerFriendsCallbackWrapper(int result) {}
        static void TriggerResetAchievementCallback(int result) {}
        static void TriggerUsersCallbackWrapper() {}

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_Authenticate();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Authenticated();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserName();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern string Internal_UserID();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool Internal_Underage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Texture Internal_UserImage();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadFriends();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievementDescriptions();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportProgress(string id, double progress);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ReportScore(long score, string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadScores(string category);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowAchievementsUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowLeaderboardUI();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_LoadUsers(string[] userIds);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ResetAllAchievements();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowDefaultAchievementBanner(bool value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void Internal_ShowSpecificLeaderboardUI(string leaderboardID, int timeScope);
    }
}
