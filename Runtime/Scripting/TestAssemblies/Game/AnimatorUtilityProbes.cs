using System.Threading;
using NorvoEngine;

// The hierarchy calls of AnimatorUtility as scripts make them.
public static class AnimatorUtilityProbe
{
    // names: "null" for no array, else '|'-separated with "<null>" for a null element.
    static string[] Names(string names)
    {
        if (names == "null")
            return null;
        string[] list = names.Length == 0 ? new string[0] : names.Split('|');
        for (int i = 0; i < list.Length; ++i)
            if (list[i] == "<null>")
                list[i] = null;
        return list;
    }

    public static string Optimize(GameObject go, string names)
    {
        return ProbeCall.Try(() => { AnimatorUtility.OptimizeTransformHierarchy(go, Names(names)); return "done"; });
    }

    public static string Deoptimize(GameObject go)
    {
        return ProbeCall.Try(() => { AnimatorUtility.DeoptimizeTransformHierarchy(go); return "done"; });
    }

    public static string FromWorker(GameObject go, bool optimize)
    {
        string result = "not run";
        Thread worker = new Thread(() => { result = optimize ? Optimize(go, "") : Deoptimize(go); });
        worker.Start();
        worker.Join();
        return result;
    }
}
