using System;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

namespace Game
{
    public class MyAsset : ScriptableObject
    {
        public int value = 7;
    }
}

// Scenarios over system information, the profiler and scriptable objects;
// each returns what it saw, an exception as "Type: message".
public static class BaseClassProbe
{
    public static string SupportsTextureFormat(int format)
    {
        return Try(() => SystemInfo.SupportsTextureFormat((TextureFormat)format).ToString());
    }

    public static string SupportsRenderTextureFormat(int format)
    {
        return Try(() => SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)format).ToString());
    }

    public static string Graphics()
    {
        return SystemInfo.graphicsMemorySize + " " + SystemInfo.graphicsDeviceName + "/" + SystemInfo.graphicsDeviceVendor + "/" +
               SystemInfo.graphicsDeviceVersion + " " + SystemInfo.graphicsDeviceID + " " + SystemInfo.graphicsDeviceVendorID + " " +
               (int)SystemInfo.graphicsDeviceType + " " + SystemInfo.graphicsShaderLevel + " " + SystemInfo.graphicsMultiThreaded + " " +
               SystemInfo.maxTextureSize + " " + (int)SystemInfo.npotSupport;
    }

    // Everything that depends on render-to-texture, in one line.
    public static string RenderTargets()
    {
        return SystemInfo.supportsRenderTextures + " " + SystemInfo.supportsRenderToCubemap + " " + SystemInfo.supportsImageEffects + " " +
               SystemInfo.supportedRenderTargetCount + " " + SystemInfo.supportsShadows + " " + SystemInfo.supportsRawShadowDepthSampling;
    }

    public static string Features()
    {
        return SystemInfo.supports3DTextures + " " + SystemInfo.supportsComputeShaders + " " + SystemInfo.supportsInstancing + " " +
               SystemInfo.supportsSparseTextures + " " + SystemInfo.supportsStencil;
    }

    public static string Device()
    {
        return (int)SystemInfo.deviceType + " " + SystemInfo.supportsAccelerometer + " " + SystemInfo.supportsGyroscope + " " +
               SystemInfo.supportsLocationService + " " + SystemInfo.supportsVibration;
    }

    public static string Platform()
    {
        return SystemInfo.operatingSystem + "|" + SystemInfo.processorType + "|" + SystemInfo.processorCount + "|" + SystemInfo.processorFrequency +
               "|" + SystemInfo.systemMemorySize + "|" + SystemInfo.deviceUniqueIdentifier + "|" + SystemInfo.deviceName + "|" +
               SystemInfo.deviceModel;
    }

    public static string SampleLimit(int count)
    {
        Profiler.maxNumberOfSamplesPerFrame = count;
        return Profiler.maxNumberOfSamplesPerFrame.ToString();
    }

    public static string SetEnabled(bool enabled)
    {
        Profiler.enabled = enabled;
        return Profiler.enabled.ToString();
    }

    public static string Enabled() { return Profiler.enabled.ToString(); }

    public static string LogFile(string path)
    {
        Profiler.logFile = path;
        return "[" + Profiler.logFile + "]";
    }

    public static string BinaryLog(bool enabled)
    {
        Profiler.enableBinaryLog = enabled;
        return Profiler.enableBinaryLog.ToString();
    }

    public static string AddFrames(string path)
    {
        return Try(() =>
        {
            Profiler.AddFramesFromFile(path);
            return "ok";
        });
    }

    public static string Samples(int begins, int ends, NorvoEngine.Object target)
    {
        for (int i = 0; i < begins; ++i)
        {
            if (i % 2 == 0)
                Profiler.BeginSample("Script.Sample" + i, target);
            else
                Profiler.BeginSample(null);
        }
        for (int i = 0; i < ends; ++i)
            Profiler.EndSample();
        return "ok";
    }

    public static string Memory()
    {
        return (Profiler.usedHeapSize > 0) + " " + (Profiler.GetTotalAllocatedMemory() > 0) + " " +
               (Profiler.GetTotalReservedMemory() >= Profiler.GetTotalUnusedReservedMemory()) + " " + (Profiler.GetMonoHeapSize() > 0) + " " +
               (Profiler.GetMonoUsedSize() > 0) + " " + Profiler.supported;
    }

    public static string MemoryCounts()
    {
        return Profiler.usedHeapSize + " " + Profiler.GetTotalAllocatedMemory() + " " + Profiler.GetTotalReservedMemory();
    }

    public static string RuntimeMemorySize(NorvoEngine.Object target)
    {
        return Try(() => Profiler.GetRuntimeMemorySize(target) > 0 ? "positive" : "zero");
    }

    static string Describe(ScriptableObject created)
    {
        if ((object)created == null)
            return "null";
        string text = created.GetType().FullName + " " + (created.GetInstanceID() != 0);
        ScriptableObject.DestroyImmediate(created, true);
        return text;
    }

    public static string CreateByName(string name) { return Try(() => Describe(ScriptableObject.CreateInstance(name))); }

    public static string CreateByType() { return Try(() => Describe(ScriptableObject.CreateInstance<Game.MyAsset>())); }

    public static string New()
    {
        return Try(() =>
        {
            Game.MyAsset asset = new Game.MyAsset();
            asset.SetDirty();
            return asset.value + " " + Describe(asset);
        });
    }

    public static string NewOnWorker()
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() => Describe(new Game.MyAsset())));
        worker.Start();
        worker.Join();
        return seen;
    }

    public static string SetDirtyOnDestroyed()
    {
        Game.MyAsset asset = ScriptableObject.CreateInstance<Game.MyAsset>();
        ScriptableObject.DestroyImmediate(asset, true);
        return Try(() =>
        {
            asset.SetDirty();
            return "ok";
        });
    }
}
