using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Experimental.Director;
using static ProbeCall;

// Scenarios over playables and director players; each returns what it saw,
// an exception as "Type: message". Every playable made is disposed.
public static class DirectorProbe
{
    const System.Reflection.BindingFlags kInternal = System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance;

    // Thousandths: formatting floats needs a native library the test runtime lacks.
    static string Milli(double value) { return ((long)Math.Round(value * 1000.0)).ToString(); }

    static int UniqueId(Playable p) { return (int)typeof(Playable).GetField("m_UniqueId", kInternal).GetValue(p); }

    static IntPtr NodeID(Playable p) { return (IntPtr)typeof(Playable).GetMethod("GetUniqueIDInternal", kInternal).Invoke(p, null); }

    static string Name(Playable p, Playable a, Playable b)
    {
        if ((object)p == null)
            return "null";
        return p == a ? "a" : p == b ? "b" : "?";
    }

    public static string UniqueIds()
    {
        Playable a = new Playable(), b = new Playable(), c = new Playable();
        string text = (UniqueId(b) - UniqueId(a)) + " " + (UniqueId(c) - UniqueId(b)) + " " + (UniqueId(a) > 0);
        a.Dispose();
        b.Dispose();
        c.Dispose();
        return text;
    }

    public static string Graph()
    {
        Playable root = new Playable(), a = new Playable(), b = new Playable();
        bool first = Playable.Connect(a, root), second = Playable.Connect(b, root);
        string text = first + " " + second + " " + root.inputCount + " " + a.outputCount + " " + Name(root.GetInput(0), a, b) + Name(root.GetInput(1), a, b) +
                      " " + Name(root.GetInput(-1), a, b) + Name(root.GetInput(2), a, b) + " " + (a.GetOutput(0) == root) + " " +
                      Name(a.GetOutput(1), a, b) + " " + root.GetInputs().Length + Name(root.GetInputs()[1], a, b) + " " +
                      (a.GetOutputs()[0] == root);
        // A negative weight changes nothing and still answers true.
        bool set = root.SetInputWeight(0, 0.5f), negative = root.SetInputWeight(0, -1.0f), outside = root.SetInputWeight(7, 0.1f);
        text += " " + set + negative + outside + " " + Milli(root.GetInputWeight(0)) + " " + Milli(root.GetInputWeight(7));
        root.state = PlayState.Paused;
        text += " " + a.state + " " + Milli(root.time);
        Playable.Disconnect(root, 0);
        text += " " + root.inputCount + Name(root.GetInput(0), a, b) + " " + ((object)a.GetOutput(0) == null);
        root.ClearInputs();
        text += " " + root.inputCount + root.outputCount + ((object)b.GetOutput(0) == null);
        root.Dispose();
        a.Dispose();
        b.Dispose();
        return text;
    }

    // A time written through the script API reaches the script's override.
    public static string SetTime()
    {
        RecordingScriptPlayable playable = new RecordingScriptPlayable();
        playable.time = 1.5;
        string text = Milli(playable.lastSetTime) + " " + Milli(playable.time);
        playable.Dispose();
        return text;
    }

    public static string DisconnectInvalid()
    {
        Playable root = new Playable(), a = new Playable();
        Playable.Connect(a, root);
        Playable.Connect(null, root);
        Playable.Disconnect(root, 5);
        string text = root.inputCount.ToString();
        root.Dispose();
        a.Dispose();
        return text;
    }

    static Playable[] Items(List<Playable> list)
    {
        return (Playable[])typeof(List<Playable>)
            .GetField("_items", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
            .GetValue(list);
    }

    // Fills a list whose backing array holds 3 + surplus markers, and an
    // empty list; the root has the inputs a, b and an empty one.
    public static string ResultsList(int surplus)
    {
        Playable root = new Playable(), a = new Playable(), b = new Playable(), marker = new Playable();
        Playable.Connect(a, root);
        Playable.Connect(b, root);
        Playable.Connect(null, root);
        List<Playable> results = new List<Playable>(3 + surplus);
        for (int i = 0; i < 3 + surplus; ++i)
            results.Add(marker);
        List<Playable>.Enumerator before = results.GetEnumerator();
        Playable[] backing = Items(results);
        root.GetInputs(results);
        string changed;
        try
        {
            before.MoveNext();
            changed = "same version";
        }
        catch (InvalidOperationException)
        {
            changed = "new version";
        }
        Playable[] items = Items(results);
        int kept = 0;
        for (int i = 3; i < items.Length; ++i)
            if (items[i] == marker)
                ++kept;
        string text = results.Count + " " + Name(results[0], a, b) + Name(results[1], a, b) + Name(results[2], a, b) + " " +
                      (items == backing) + " " + kept + " " + changed;
        List<Playable> empty = new List<Playable>();
        root.GetInputs(empty);
        text += " " + empty.Count + " " + Items(empty).Length;
        text += " | " + Try(() =>
        {
            root.GetInputs(null);
            return "no exception";
        });
        root.Dispose();
        a.Dispose();
        b.Dispose();
        marker.Dispose();
        return text;
    }

    public static string Released()
    {
        Playable p = new Playable();
        p.Dispose();
        p.Dispose();
        string text = Try(() => p.inputCount.ToString()) + " | " + Try(() => NodeID(p).ToString()) + " | " +
                      Try(() =>
                      {
                          p.GetInputs(null);
                          return "no exception";
                      }) +
                      " | " + Playable.Connect(p, null) + " " + Try(() =>
                      {
                          Playable.Disconnect(p, 3);
                          return "ok";
                      });
        return text;
    }

    public static string UniqueIDIsTheNode()
    {
        Playable a = new Playable(), b = new Playable();
        string text = (NodeID(a) != IntPtr.Zero) + " " + (NodeID(a) != NodeID(b)) + " " + (NodeID(a) == NodeID(a));
        a.Dispose();
        b.Dispose();
        return text;
    }

    public static string Player(DirectorPlayer player)
    {
        Playable root = new Playable();
        player.SetTimeUpdateMode(DirectorUpdateMode.UnscaledGameTime);
        string text = ((int)player.GetTimeUpdateMode()).ToString() + " " + Milli(player.GetTime());
        player.SetTime(1.5);
        text += " " + Milli(player.GetTime());
        player.Play(root, "data");
        player.SetTime(1.5);
        text += " " + Milli(player.GetTime());
        player.Stop();
        text += " " + Milli(player.GetTime());
        root.Dispose();
        return text;
    }

    public static string DestroyedPlayer(DirectorPlayer player) { return Try(() => Milli(player.GetTime())); }
}

// A script playable with every override the engine calls; it records what reached it.
public class RecordingScriptPlayable : Playable
{
    public int prepares;
    public int lastUpdateId = -1;
    public int processes;
    public float lastSetTime = -1.0f;
    public int lastPlayState = -1;

    public override void PrepareFrame(FrameData info)
    {
        prepares++;
        lastUpdateId = info.updateId;
    }
    public override void ProcessFrame(FrameData info, object playerData) { processes++; }
    public override void OnSetTime(float localTime) { lastSetTime = localTime; }
    public override void OnSetPlayState(PlayState newState) { lastPlayState = (int)newState; }
}

// A script playable that overrides nothing the engine calls.
public class QuietScriptPlayable : Playable
{
    public void Unrelated() {}
}
