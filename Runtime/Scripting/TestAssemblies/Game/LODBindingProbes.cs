using System;
using System.Reflection;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the LOD group and culling group areas; each returns what
// it saw, an exception as "Type: message".
public static class LODBindingProbe
{
    // Thousandths, rounded: formatting floats needs a native library the test runtime lacks.
    static string Milli(float value)
    {
        if (float.IsNaN(value))
            return "NaN";
        return ((long)Math.Round((double)value * 1000.0)).ToString();
    }

    static string Levels(LODGroup group)
    {
        string text = group.lodCount.ToString();
        foreach (LOD lod in group.GetLODs())
            text += " " + Milli(lod.screenRelativeTransitionHeight) + "/" + Milli(lod.fadeTransitionWidth) + "/" + lod.renderers.Length;
        return text;
    }

    // heights in thousandths, comma separated; each level lists the renderer
    // and a null, with fade width 2.
    public static string SetLODs(LODGroup group, string heights, Renderer renderer)
    {
        string[] parts = heights.Split(',');
        LOD[] lods = new LOD[parts.Length];
        for (int i = 0; i < parts.Length; ++i)
        {
            lods[i] = new LOD(int.Parse(parts[i]) / 1000.0F, new Renderer[] { renderer, null });
            lods[i].fadeTransitionWidth = 2;
        }
        group.SetLODs(lods);
        return Levels(group);
    }

    // The renderers as GetLODs hands them back: the same script objects and nulls.
    public static string LevelRenderers(LODGroup group, Renderer renderer)
    {
        LOD[] lods = group.GetLODs();
        if (lods.Length == 0)
            return "none";
        Renderer[] renderers = lods[0].renderers;
        return renderers.GetType().GetElementType().Name + " " + ReferenceEquals(renderers[0], renderer) + " " + (renderers[1] == null);
    }

    public static string Duration(float seconds)
    {
        return Try(() =>
        {
            LODGroup.crossFadeAnimationDuration = seconds;
            return "set";
        }) + " " + Milli(LODGroup.crossFadeAnimationDuration);
    }

    public static string Fields(LODGroup group)
    {
        group.size = 3;
        group.fadeMode = LODFadeMode.SpeedTree;
        group.animateCrossFading = true;
        group.localReferencePoint = new Vector3(1, 2, 3);
        string seen = Milli(group.size) + " " + group.fadeMode + " " + group.animateCrossFading + " " + Milli(group.localReferencePoint.z);
        group.enabled = false;
        seen += " " + group.enabled;
        group.enabled = true;
        return seen + " " + group.enabled;
    }

    static long PointerOf(CullingGroup group)
    {
        return ((IntPtr)typeof(CullingGroup).GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(group)).ToInt64();
    }

    public static string Lifetime()
    {
        CullingGroup group = new CullingGroup();
        string seen = group.enabled.ToString();
        group.enabled = false;
        seen += " " + group.enabled;
        group.enabled = true;
        group.Dispose();
        group.Dispose();
        return seen + " " + PointerOf(group) + " | " + Try(() => group.IsVisible(-1).ToString()) + " | " + Try(() => group.IsVisible(0).ToString()) +
               " | " + Try(() => group.QueryIndices(true, null, -1).ToString()) + " | " + Try(() => group.QueryIndices(true, null, 0).ToString());
    }

    public static string Spheres()
    {
        CullingGroup group = new CullingGroup();
        try
        {
            BoundingSphere[] spheres = new BoundingSphere[4];
            group.SetBoundingSpheres(spheres);
            group.SetBoundingSphereCount(3);
            string seen = Try(() => group.IsVisible(3).ToString()) + " | " + Try(() => group.GetDistance(-1).ToString()) + " | " +
                          group.IsVisible(2) + " " + group.GetDistance(2);
            int[] result = new int[2];
            seen += " | " + group.QueryIndices(false, null, 0) + " " + group.QueryIndices(false, result, 1) + " " + result[0] + "," + result[1];
            // Refused: the count stays 3.
            group.SetBoundingSphereCount(5);
            group.SetBoundingSphereCount(-1);
            group.EraseSwapBack(3);
            group.EraseSwapBack(-1);
            group.SetBoundingDistances(new float[] { 2, 1 });
            seen += " | " + group.QueryIndices(false, null, 0);
            group.EraseSwapBack(0);
            return seen + " " + group.QueryIndices(false, null, 0);
        }
        finally
        {
            group.Dispose();
        }
    }

    static CullingGroup s_Abandoned;

    // The finalizer's call, from another thread; the group is left to the main thread.
    public static string FinalizeOnWorker()
    {
        s_Abandoned = new CullingGroup();
        MethodInfo failure = typeof(CullingGroup).GetMethod("FinalizerFailure", BindingFlags.Instance | BindingFlags.NonPublic);
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() => { failure.Invoke(s_Abandoned, null); return "called"; }));
        worker.Start();
        worker.Join();
        return seen + " " + PointerOf(s_Abandoned);
    }

    public static string OnWorker()
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() => LODGroup.crossFadeAnimationDuration.ToString()) + " | " +
                                                Try(() => { new CullingGroup(); return "made"; }));
        worker.Start();
        worker.Join();
        return seen;
    }
}
