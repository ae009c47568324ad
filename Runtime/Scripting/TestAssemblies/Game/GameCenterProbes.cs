using System;
using System.Reflection;
using System.Threading;
using NorvoEngine;
using NorvoEngine.SocialPlatforms.GameCenter;
using static ProbeCall;

// Scenarios over the Game Center calls and the runtime undo; each returns
// what it saw, an exception as "Type: message".
public static class GameCenterProbe
{
    const BindingFlags kAny = BindingFlags.NonPublic | BindingFlags.Public | BindingFlags.Static | BindingFlags.Instance;

    static object Platform(string name, params object[] arguments)
    {
        return typeof(GameCenterPlatform).GetMethod(name, kAny).Invoke(null, arguments);
    }

    static object Board(GcLeaderboard board, string name, params object[] arguments)
    {
        return typeof(GcLeaderboard).GetMethod(name, kAny).Invoke(board, arguments);
    }

    public static string Authenticate()
    {
        Platform("Internal_Authenticate");
        return "ok";
    }

    public static string User()
    {
        string name = (string)Platform("Internal_UserName");
        return "[" + name + "] " + (name == null) + " [" + (string)Platform("Internal_UserID") + "] " + Platform("Internal_Authenticated") + " " +
               Platform("Internal_Underage");
    }

    // The local user's picture as a script shows it, asked twice.
    public static string UserImage()
    {
        Texture first = (Texture)Platform("Internal_UserImage");
        Texture second = (Texture)Platform("Internal_UserImage");
        if (first == null)
            return "null";
        return first.GetType().Name + " " + first.width + "x" + first.height + " " + ((Texture2D)first).format +
               " same:" + (first == second);
    }

    public static string Loading(GcLeaderboard board) { return Board(board, "Loading").ToString(); }

    public static string LoadScores(GcLeaderboard board, int from, int count)
    {
        Board(board, "Internal_LoadScores", "board", from, count, 1, 2);
        return "ok";
    }

    public static string LoadScoresWithUsers(GcLeaderboard board)
    {
        Board(board, "Internal_LoadScoresWithUsers", "board", 1, new string[] {"G:1", null});
        return "ok";
    }

    public static string DisposeTwice(GcLeaderboard board)
    {
        board.Dispose();
        board.Dispose();
        return "ok";
    }

    public static string DisposeOnWorker(GcLeaderboard board)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() =>
        {
            board.Dispose();
            return "ok";
        }));
        worker.Start();
        worker.Join();
        return seen;
    }

    public static string Undo(Transform transform)
    {
        return Try(() =>
        {
            Transform parent = transform.parent;
            RuntimeUndo.SetTransformParent(transform, null, null);
            RuntimeUndo.SetTransformParent(null, null, null);
            RuntimeUndo.RecordObject(null, null);
            RuntimeUndo.RecordObjects(null, null);
            RuntimeUndo.RecordObjects(new NorvoEngine.Object[] {null}, "name");
            return (transform.parent == parent) + " " + (parent != null);
        });
    }

    public static string UndoOnWorker()
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() =>
        {
            RuntimeUndo.RecordObject(null, null);
            return "ok";
        }));
        worker.Start();
        worker.Join();
        return seen;
    }
}
