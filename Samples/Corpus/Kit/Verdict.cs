using System;
using System.Collections.Generic;
using System.Reflection;
using NorvoEngine;

// What every corpus game checks itself with: a line per check ("Check
// passed: <what>" or "Check FAILED: <what> (<what was seen>)"), a last line
// counting them, and the exit code: 0 when every check held, 3 otherwise.
// The game's clock moves a fixed 1/30 s a frame, so what it does and logs
// is the same however long a frame takes.
public static class Verdict
{
    static string game = "";
    static int checks;
    static int failed;
    static bool ended;

    public static void Begin(string name)
    {
        if (game != "")
            return;
        game = name;
        Time.captureFramerate = 30;
        Debug.Log(name + " started");
    }

    public static void Check(string what, bool held, string seen)
    {
        checks++;
        if (held)
        {
            Debug.Log("Check passed: " + what);
            return;
        }
        failed++;
        Debug.Log("Check FAILED: " + what + " (" + seen + ")");
    }

    public static void Equal<T>(string what, T expected, T seen)
    {
        Check(what, object.Equals(expected, seen), "expected " + expected + ", seen " + seen);
    }

    public static void Near(string what, float expected, float seen, float tolerance)
    {
        Check(what, Math.Abs(expected - seen) <= tolerance, "expected " + expected + " within " + tolerance + ", seen " + seen);
    }

    public static void InRange(string what, float lowest, float highest, float seen)
    {
        Check(what, seen >= lowest && seen <= highest, "expected " + lowest + " to " + highest + ", seen " + seen);
    }

    public static bool Ended { get { return ended; } }

    // The game's last frame: its lines, then the exit code.
    public static void End()
    {
        if (ended)
            return;
        ended = true;
        CheckOwnModules();
        Debug.Log(game + " finished: " + checks + " checks, " + failed + " failed");
        if (failed == 0)
            Application.Quit();
        else
            Environment.Exit(3);
    }

    // A built game carries the modules its scripts use: none may come from
    // the machine's own copies.
    static void CheckOwnModules()
    {
        string own = System.IO.Path.Combine(Application.dataPath, "Managed") + "/";
        List<string> outside = new List<string>();
        foreach (Assembly module in AppDomain.CurrentDomain.GetAssemblies())
        {
            string location = module.IsDynamic ? "" : module.Location;
            if (location != "" && !location.StartsWith(own, StringComparison.Ordinal))
                outside.Add(module.GetName().Name + " from " + location);
        }
        Check("every module the game loaded comes from its own folder", outside.Count == 0, string.Join("; ", outside.ToArray()));
        // What they reference may be loaded later, on another machine: it
        // must be there too.
        List<string> missing = new List<string>();
        foreach (Assembly module in AppDomain.CurrentDomain.GetAssemblies())
        {
            string location = module.IsDynamic ? "" : module.Location;
            if (location == "" || !location.StartsWith(own, StringComparison.Ordinal))
                continue;
            foreach (AssemblyName reference in module.GetReferencedAssemblies())
                if (!System.IO.File.Exists(own + reference.Name + ".dll"))
                    missing.Add(reference.Name + " of " + module.GetName().Name);
        }
        Check("every module they reference is in the game's own folder", missing.Count == 0, string.Join("; ", missing.ToArray()));
    }

    // A step that never comes ends the game with a failed check naming it.
    public static void GiveUp(string waitingFor)
    {
        Check("the game reached " + waitingFor, false, "gave up at frame " + Time.frameCount);
        End();
    }

    // The path given with -corpus-screenshot, or "" (batch runs, and runs
    // that take none).
    public static string ScreenshotPath()
    {
        string[] arguments = Environment.GetCommandLineArgs();
        for (int i = 0; i + 1 < arguments.Length; i++)
            if (arguments[i] == "-corpus-screenshot")
                return arguments[i + 1];
        return "";
    }

    public static void Screenshot()
    {
        string path = ScreenshotPath();
        if (path != "" && !Application.isBatchmode)
        {
            Application.CaptureScreenshot(path);
            Debug.Log("Screenshot taken at frame " + Time.frameCount);
        }
    }
}
