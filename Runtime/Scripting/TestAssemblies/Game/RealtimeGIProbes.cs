using System;
using System.Threading;
using NorvoEngine;
using NorvoEngineInternal;
using static ProbeCall;

// Scenarios over DynamicGI and GIDebugVisualisation; each returns what it
// saw, an exception as "Type: message".
public static class RealtimeGIProbe
{
    public static string Scales(float indirect, float threshold)
    {
        DynamicGI.indirectScale = indirect;
        DynamicGI.updateThreshold = threshold;
        return (int)(DynamicGI.indirectScale * 1000) + " " + (int)(DynamicGI.updateThreshold * 1000);
    }

    public static string Synchronous(bool value)
    {
        DynamicGI.synchronousMode = value;
        return DynamicGI.synchronousMode.ToString();
    }

    public static string Schedule(Renderer renderer, Terrain terrain)
    {
        return Try(() =>
        {
            DynamicGI.SetEmissive(renderer, new Color(0.5f, 0.0f, 0.0f, 1.0f));
            DynamicGI.SetEmissive(null, new Color(0.25f, 0.0f, 0.0f, 1.0f));
            DynamicGI.UpdateMaterials(renderer);
            DynamicGI.UpdateMaterials(terrain, 0.0f, 0.0f, 0.25f, 1.0f);
            DynamicGI.UpdateEnvironment();
            return "ok";
        });
    }

    public static string UpdateRenderer(Renderer renderer)
    {
        return Try(() =>
        {
            DynamicGI.UpdateMaterials(renderer);
            return "ok";
        });
    }

    public static string UpdateTerrain(Terrain terrain)
    {
        return Try(() =>
        {
            DynamicGI.UpdateMaterials(terrain);
            return "ok";
        });
    }

    static string Overlay() { return GIDebugVisualisation.cycleMode + "/" + GIDebugVisualisation.pauseCycleMode; }

    public static string Cycle()
    {
        string seen = Overlay();
        GIDebugVisualisation.PlayCycleMode();
        seen += " play " + Overlay();
        GIDebugVisualisation.PauseCycleMode();
        seen += " pause " + Overlay();
        GIDebugVisualisation.StopCycleMode();
        seen += " stop " + Overlay();
        GIDebugVisualisation.PauseCycleMode();
        seen += " pause " + Overlay();
        GIDebugVisualisation.texType = (GITextureType)99;
        seen += " type " + (int)GIDebugVisualisation.texType;
        GIDebugVisualisation.CycleSkipInstances(-2);
        GIDebugVisualisation.CycleSkipSystems(3);
        GIDebugVisualisation.ResetRuntimeInputTextures();
        return seen;
    }

    public static string Environment()
    {
        DynamicGI.UpdateEnvironment();
        return "ok";
    }

    public static string SkipInstances(int first, int second)
    {
        GIDebugVisualisation.CycleSkipInstances(first);
        GIDebugVisualisation.CycleSkipInstances(second);
        return "ok";
    }

    public static string OnWorker()
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() =>
        {
            DynamicGI.synchronousMode = true;
            return "ok";
        }));
        worker.Start();
        worker.Join();
        return seen;
    }
}
