using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;
using NorvoEngine.SocialPlatforms.Impl;

namespace NorvoEngine.SocialPlatforms.GameCenter
{
    // The social service of this player: the engine's Game Center answers
    // each request by calling one of the static methods here by name, with
    // the results in the records' layout; they build the script objects and
    // call the game's callback. Answers may come on the service's thread.
    public class GameCenterPlatform : ISocialPlatform
    {
        static readonly object s_Lock = new object();
        static Action<bool> s_AuthenticateCallback;
        static Action<bool> s_FriendsCallback;
        static Action<IAchievementDescription[]> s_AchievementDescriptionLoaderCallback;
        static Action<IAchievement[]> s_AchievementLoaderCallback;
        static Action<bool> s_ProgressCallback;
        static Action<bool> s_ScoreCallback;
        static Action<IScore[]> s_ScoreLoaderCallback;
        static Action<bool> s_LeaderboardCallback;
        static Action<IUserProfile[]> s_UsersCallback;
        static Action<bool> s_ResetAchievements;
        static AchievementDescription[] s_AchievementDescriptions = new AchievementDescription[0];
        static UserProfile[] s_Friends = new UserProfile[0];
        static UserProfile[] s_Users = new UserProfile[0];
        static LocalUser s_LocalUser;
        static readonly List<GcLeaderboard> s_Leaderboards = new List<GcLeaderboard>();

        static void Answer<T>(ref Action<T> callback, T result)
        {
            Action<T> called;
            lock (s_Lock)
            {
                called = callback;
                callback = null;
            }
            if (called != null)
                called(result);
        }

        static DateTime FromSeconds(int seconds) { return new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc).AddSeconds(seconds); }

        static UserProfile ToProfile(GcUserProfileData data)
        {
            return new UserProfile(data.userName, data.userID, data.isFriend == 1, UserState.Offline, data.image as Texture2D);
        }

        internal static Score ToScore(GcScoreData data)
        {
            long value = ((long)data.m_ValueHigh << 32) | (uint)data.m_ValueLow;
            return new Score(data.m_Category, value, data.m_PlayerID, FromSeconds(data.m_Date), data.m_FormattedValue, data.m_Rank);
        }

        static void AuthenticateCallbackWrapper(int result)
        {
            PopulateLocalUser();
            Answer(ref s_AuthenticateCallback, result == 1);
        }

        // The local user as the service now knows it.
        static void PopulateLocalUser()
        {
            LocalUser user = LocalUserOrMade();
            user.SetAuthenticated(Internal_Authenticated());
            user.SetUserName(Internal_UserName());
            user.SetUserID(Internal_UserID());
            user.SetUnderage(Internal_Underage());
            user.SetImage(Internal_UserImage() as Texture2D);
        }

        static LocalUser LocalUserOrMade()
        {
            lock (s_Lock)
                return s_LocalUser ?? (s_LocalUser = new LocalUser());
        }

        // Friends could not be loaded: no list follows.
        static void FriendsCallbackWrapper(int result) { TriggerFriendsCallbackWrapper(result); }

        static void ClearFriends(int size) { SafeClearArray(ref s_Friends, size); }

        static void SetFriends(GcUserProfileData data, int number) { SafeSetUser(s_Friends, ToProfile(data), number); }

        static void SetFriendImage(Texture texture, int number) { SafeSetUserImage(ref s_Friends, texture, number); }

        static void TriggerFriendsCallbackWrapper(int result)
        {
            LocalUserOrMade().SetFriends(s_Friends);
            Answer(ref s_FriendsCallback, result == 1);
        }

        static void ClearUsers(int size) { SafeClearArray(ref s_Users, size); }

        static void SetUser(GcUserProfileData data, int number) { SafeSetUser(s_Users, ToProfile(data), number); }

        static void SetUserImage(Texture texture, int number) { SafeSetUserImage(ref s_Users, texture, number); }

        static void TriggerUsersCallbackWrapper() { Answer<IUserProfile[]>(ref s_UsersCallback, s_Users); }

        static void SafeClearArray(ref UserProfile[] array, int size)
        {
            array = new UserProfile[size < 0 ? 0 : size];
        }

        static void SafeSetUser(UserProfile[] array, UserProfile user, int number)
        {
            if (number >= 0 && number < array.Length)
                array[number] = user;
            else
                Debug.Log("Invalid user index " + number + " of " + array.Length + " from Game Center");
        }

        // A picture for the user at that place, when there is such a user.
        static void SafeSetUserImage(ref UserProfile[] array, Texture texture, int number)
        {
            if (number < 0 || number >= array.Length || array[number] == null)
            {
                Debug.Log("Invalid user image index " + number + " from Game Center");
                return;
            }
            array[number].SetImage(texture as Texture2D);
        }

        static void ClearAchievementDescriptions(int size)
        {
            s_AchievementDescriptions = new AchievementDescription[size < 0 ? 0 : size];
        }

        static void SetAchievementDescription(GcAchievementDescriptionData data, int number)
        {
            if (number < 0 || number >= s_AchievementDescriptions.Length)
            {
                Debug.Log("Invalid achievement description index " + number + " from Game Center");
                return;
            }
            s_AchievementDescriptions[number] = new AchievementDescription(data.m_Identifier, data.m_Title, data.m_Image as Texture2D,
                                                                           data.m_AchievedDescription, data.m_UnachievedDescription,
                                                                           data.m_Hidden != 0, data.m_Points);
        }

        static void SetAchievementDescriptionImage(Texture texture, int number)
        {
            if (number < 0 || number >= s_AchievementDescriptions.Length || s_AchievementDescriptions[number] == null)
            {
                Debug.Log("Invalid achievement description image index " + number + " from Game Center");
                return;
            }
            s_AchievementDescriptions[number].SetImage(texture as Texture2D);
        }

        static void TriggerAchievementDescriptionCallback()
        {
            Answer<IAchievementDescription[]>(ref s_AchievementDescriptionLoaderCallback, s_AchievementDescriptions);
        }

        static void AchievementCallbackWrapper(GcAchievementData[] result)
        {
            GcAchievementData[] records = result ?? new GcAchievementData[0];
            Achievement[] achievements = new Achievement[records.Length];
            for (int i = 0; i < records.Length; i++)
            {
                GcAchievementData data = records[i];
                achievements[i] = new Achievement(data.m_Identifier, data.m_PercentCompleted, data.m_Completed != 0, data.m_Hidden != 0,
                                                  FromSeconds(data.m_LastReportedDate));
            }
            Answer<IAchievement[]>(ref s_AchievementLoaderCallback, achievements);
        }

        static void ProgressCallbackWrapper(int success) { Answer(ref s_ProgressCallback, success == 1); }

        static void ScoreCallbackWrapper(int success) { Answer(ref s_ScoreCallback, success == 1); }

        static void ScoreLoaderCallbackWrapper(GcScoreData[] result)
        {
            GcScoreData[] records = result ?? new GcScoreData[0];
            Score[] scores = new Score[records.Length];
            for (int i = 0; i < records.Length; i++)
                scores[i] = ToScore(records[i]);
            Answer<IScore[]>(ref s_ScoreLoaderCallback, scores);
        }

        static void LeaderboardCallbackWrapper(int result) { Answer(ref s_LeaderboardCallback, result == 1); }

        static void TriggerResetAchievementCallback(int result) { Answer(ref s_ResetAchievements, result == 1); }

        static void Remember<T>(ref T slot, T callback)
        {
            lock (s_Lock)
                slot = callback;
        }

        public ILocalUser localUser { get { return LocalUserOrMade(); } }

        public void Authenticate(ILocalUser user, Action<bool> callback)
        {
            Remember(ref s_AuthenticateCallback, callback);
            Internal_Authenticate();
        }

        public void LoadFriends(ILocalUser user, Action<bool> callback)
        {
            Remember(ref s_FriendsCallback, callback);
            Internal_LoadFriends();
        }

        public void LoadUsers(string[] userIDs, Action<IUserProfile[]> callback)
        {
            Remember(ref s_UsersCallback, callback);
            Internal_LoadUsers(userIDs);
        }

        public void LoadAchievementDescriptions(Action<IAchievementDescription[]> callback)
        {
            Remember(ref s_AchievementDescriptionLoaderCallback, callback);
            Internal_LoadAchievementDescriptions();
        }

        public void LoadAchievements(Action<IAchievement[]> callback)
        {
            Remember(ref s_AchievementLoaderCallback, callback);
            Internal_LoadAchievements();
        }

        public void ReportProgress(string achievementID, double progress, Action<bool> callback)
        {
            Remember(ref s_ProgressCallback, callback);
            Internal_ReportProgress(achievementID, progress);
        }

        public void ReportScore(long score, string board, Action<bool> callback)
        {
            Remember(ref s_ScoreCallback, callback);
            Internal_ReportScore(score, board);
        }

        public void LoadScores(string leaderboardID, Action<IScore[]> callback)
        {
            Remember(ref s_ScoreLoaderCallback, callback);
            Internal_LoadScores(leaderboardID);
        }

        public void LoadScores(ILeaderboard board, Action<bool> callback)
        {
            Leaderboard generic = board as Leaderboard;
            if (generic == null)
            {
                Debug.LogError("Leaderboards of Game Center are the ones CreateLeaderboard makes");
                if (callback != null)
                    callback(false);
                return;
            }
            Remember(ref s_LeaderboardCallback, callback);
            GcLeaderboard native = new GcLeaderboard(generic);
            lock (s_Lock)
                s_Leaderboards.Add(native);
            string[] filter = generic.GetUserFilter();
            if (filter != null && filter.Length > 0)
                native.Internal_LoadScoresWithUsers(board.id, (int)board.timeScope, filter);
            else
                native.Internal_LoadScores(board.id, board.range.from, board.range.count, (int)board.userScope, (int)board.timeScope);
        }

        public bool GetLoading(ILeaderboard board)
        {
            lock (s_Lock)
            {
                foreach (GcLeaderboard native in s_Leaderboards)
                {
                    if (native.Contains(board as Leaderboard))
                        return native.Loading();
                }
            }
            return false;
        }

        public IAchievement CreateAchievement() { return new Achievement(); }

        public ILeaderboard CreateLeaderboard() { return new Leaderboard(); }

        public void ShowAchievementsUI() { Internal_ShowAchievementsUI(); }

        public void ShowLeaderboardUI() { Internal_ShowLeaderboardUI(); }

        public static void ResetAllAchievements(Action<bool> callback)
        {
            Remember(ref s_ResetAchievements, callback);
            Internal_ResetAllAchievements();
        }

        public static void ShowDefaultAchievementCompletionBanner(bool value) { Internal_ShowDefaultAchievementBanner(value); }

        public static void ShowLeaderboardUI(string leaderboardID, TimeScope timeScope)
        {
            Internal_ShowSpecificLeaderboardUI(leaderboardID, (int)timeScope);
        }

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
