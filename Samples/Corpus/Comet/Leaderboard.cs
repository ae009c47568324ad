using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SocialPlatforms;

// The game's leaderboard on the social service, one request at a time, each
// sent when the answer to the one before has come. The answers may come on
// the service's own thread, so they are only noted there and read by the
// game in Update. Whatever the service says, the best score is also kept in
// the preferences: a player who never signs in keeps a best all the same.
public class Leaderboard
{
    public const string kBoard = "comet.best";
    public const string kAchievement = "comet.clear";
    public const string kRival = "comet.rival";

    readonly object answersLock = new object();
    readonly List<string> answers = new List<string>();
    readonly List<string> heard = new List<string>();
    ILeaderboard board;
    int sent;

    public bool signedIn;
    public int scoresLoaded = -1;
    public int boardScores = -1;
    public int achievements = -1;
    public int descriptions = -1;

    // What came back, in order: "name:result" each.
    public List<string> Heard { get { return heard; } }

    public bool SignInAnswered { get { return heard.Count > 0; } }

    void Note(string answer)
    {
        lock (answersLock)
            answers.Add(answer);
    }

    public void SignIn()
    {
        Social.localUser.Authenticate(ok => Note("authenticate:" + ok));
        sent = 1;
    }

    // The session's score sent once the sign-in has been answered; then the
    // achievement, what the board holds, and the service's own view of it.
    public void Report(long score)
    {
        Social.ReportScore(score, kBoard, ok => Note("score:" + ok));
        sent++;
    }

    // Takes the answers that came since the last frame and sends what
    // follows each. True once every request of the session is answered.
    public bool Poll()
    {
        List<string> taken;
        lock (answersLock)
        {
            taken = new List<string>(answers);
            answers.Clear();
        }
        foreach (string answer in taken)
        {
            heard.Add(answer);
            Follow(answer);
        }
        return sent > 1 && heard.Count == sent;
    }

    void Follow(string answer)
    {
        if (answer.StartsWith("authenticate:"))
            signedIn = Social.localUser.authenticated;
        else if (answer.StartsWith("score:"))
        {
            Social.ReportProgress(kAchievement, 100.0, ok => Note("progress:" + ok));
            sent++;
        }
        else if (answer.StartsWith("progress:"))
        {
            Social.LoadAchievements(loaded =>
            {
                achievements = loaded.Length;
                Note("achievements:" + loaded.Length);
            });
            sent++;
        }
        else if (answer.StartsWith("achievements:"))
        {
            Social.LoadAchievementDescriptions(loaded =>
            {
                descriptions = loaded.Length;
                Note("descriptions:" + loaded.Length);
            });
            sent++;
        }
        else if (answer.StartsWith("descriptions:"))
        {
            Social.LoadScores(kBoard, scores =>
            {
                scoresLoaded = scores.Length;
                Note("scores:" + scores.Length);
            });
            sent++;
        }
        else if (answer.StartsWith("scores:"))
        {
            board = Social.CreateLeaderboard();
            board.id = kBoard;
            board.LoadScores(ok =>
            {
                boardScores = board.scores == null ? 0 : board.scores.Length;
                Note("board:" + ok);
            });
            sent++;
        }
        else if (answer.StartsWith("board:"))
        {
            // The rival's score is shown beside a friend's, when there are any.
            Social.localUser.LoadFriends(ok => Note("friends:" + ok));
            sent++;
        }
        else if (answer.StartsWith("friends:"))
        {
            Social.LoadUsers(new[] { kRival }, users => Note("users:" + users.Length));
            sent++;
        }
        else if (answer.StartsWith("users:"))
        {
            Social.ShowLeaderboardUI();
            Social.ShowAchievementsUI();
        }
    }
}
