using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SocialPlatforms;

namespace ServiceProbe
{
    // A game's social calls as it makes them: the local player signed in,
    // friends, players by ID, achievements and their descriptions, progress
    // and scores reported, scores and a leaderboard loaded. Each answer is
    // said when its callback comes.
    public static class SocialSurface
    {
        static readonly object s_Lock = new object();
        static readonly List<string> s_Seen = new List<string>();

        static void Say(string what)
        {
            lock (s_Lock)
                s_Seen.Add(what);
        }

        public static string Take()
        {
            lock (s_Lock)
            {
                string seen = string.Join(" ", s_Seen.ToArray());
                s_Seen.Clear();
                return seen;
            }
        }

        static string Names(IUserProfile[] users)
        {
            List<string> names = new List<string>();
            foreach (IUserProfile user in users)
                names.Add(user == null ? "none" : user.userName + "/" + user.id + (user.isFriend ? "/friend" : ""));
            return string.Join(",", names.ToArray());
        }

        // Where a callback runs: "main" when it can ask the engine for the
        // time (which only the main thread may) on the thread that made the
        // request, else what it met.
        static string Where(int asker)
        {
            bool same = System.Threading.Thread.CurrentThread.ManagedThreadId == asker;
            try
            {
                return Time.time >= 0 && same ? "main" : "another thread";
            }
            catch (ArgumentException)
            {
                return "off the main thread";
            }
        }

        static int Asker() { return System.Threading.Thread.CurrentThread.ManagedThreadId; }

        // The answers a game keeps in fields Update reads, each said with
        // where its callback ran.
        public static string AchievementsWhere()
        {
            int asker = Asker();
            Social.LoadAchievements(achievements => Say("achievements:" + achievements.Length + "@" + Where(asker)));
            return "requested";
        }

        public static string ScoresWhere()
        {
            int asker = Asker();
            Social.LoadScores("board", scores => Say("scores:" + scores.Length + "@" + Where(asker)));
            return "requested";
        }

        public static string ProgressWhere()
        {
            int asker = Asker();
            IAchievement achievement = Social.CreateAchievement();
            achievement.id = "sixty";
            achievement.percentCompleted = 80;
            achievement.ReportProgress(ok => Say("progress:" + ok + "@" + Where(asker)));
            return "requested";
        }

        public static string SignIn()
        {
            ILocalUser user = Social.localUser;
            user.Authenticate(ok => Say("auth:" + ok + "," + user.userName + "," + user.id + "," + user.authenticated + "," + user.underage));
            return "requested";
        }

        public static string Friends()
        {
            Social.localUser.LoadFriends(ok => Say("friends:" + ok + "," + Names(Social.localUser.friends)));
            return "requested";
        }

        public static string Users()
        {
            Social.LoadUsers(new string[] { "G:3", "G:4" }, users => Say("users:" + Names(users)));
            return "requested";
        }

        public static string Descriptions()
        {
            Social.LoadAchievementDescriptions(descriptions =>
            {
                List<string> titles = new List<string>();
                foreach (IAchievementDescription description in descriptions)
                    titles.Add(description.id + "/" + description.title + "/" + description.points);
                Say("descriptions:" + string.Join(",", titles.ToArray()));
            });
            return "requested";
        }

        public static string Achievements()
        {
            Social.LoadAchievements(achievements =>
            {
                List<string> seen = new List<string>();
                foreach (IAchievement achievement in achievements)
                    seen.Add(achievement.id + "/" + achievement.percentCompleted + "/" + achievement.completed + "/" +
                             achievement.lastReportedDate.Year);
                Say("achievements:" + string.Join(",", seen.ToArray()));
            });
            return "requested";
        }

        public static string Progress()
        {
            IAchievement achievement = Social.CreateAchievement();
            achievement.id = "sixty";
            achievement.percentCompleted = 80;
            achievement.ReportProgress(ok => Say("progress:" + ok));
            return "requested";
        }

        public static string Report()
        {
            Social.ReportScore(1234, "board", ok => Say("reported:" + ok));
            return "requested";
        }

        public static string Scores()
        {
            Social.LoadScores("board", scores =>
            {
                List<string> seen = new List<string>();
                foreach (IScore score in scores)
                    seen.Add(score.value + "/" + score.userID + "/" + score.rank + "/" + score.formattedValue);
                Say("scores:" + string.Join(",", seen.ToArray()));
            });
            return "requested";
        }

        // Only the scores of the players named.
        public static string BoardOfUsers()
        {
            ILeaderboard board = Social.CreateLeaderboard();
            board.id = "board";
            board.SetUserFilter(new string[] { "G:1" });
            board.LoadScores(ok => Say("board:" + ok + "," + board.title + "," + board.maxRange + "," + board.scores.Length + "," +
                                       (board.scores.Length > 0 ? board.scores[0].userID : "-")));
            return "requested";
        }

        public static string ResetAll()
        {
            NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform.ResetAllAchievements(ok => Say("reset:" + ok));
            return "requested";
        }

        // The service's own views: a host without them shows nothing, and
        // the calls return.
        public static string Views()
        {
            Social.ShowAchievementsUI();
            Social.ShowLeaderboardUI();
            NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform.ShowLeaderboardUI("board", TimeScope.Week);
            NorvoEngine.SocialPlatforms.GameCenter.GameCenterPlatform.ShowDefaultAchievementCompletionBanner(true);
            return "views:returned";
        }

        public static string Board()
        {
            ILeaderboard board = Social.CreateLeaderboard();
            board.id = "board";
            board.LoadScores(ok => Say("board:" + ok + "," + board.title + "," + board.maxRange + "," + board.scores.Length + "," +
                                       (board.scores.Length > 0 ? board.scores[0].value.ToString() : "-") + "," + board.loading));
            return "requested";
        }
    }
}
