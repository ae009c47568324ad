using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SceneManagement;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    public class RowsNotebook : ScriptableObject
    {
        public int pages = 12;
    }

    // The application rows: the game's levels and settings, paths and
    // versions, frame rate and stack traces, loading priority and
    // authorisation; the system's description; saved preferences; the
    // profiler's samples and figures; scriptable objects; hashes; a scene
    // loaded additively and unloaded.
    public static class ApplicationRows
    {
        static AsyncOperation s_Loading;

        static readonly List<GameObject> s_Merged = new List<GameObject>();

        public static string Clear()
        {
            foreach (GameObject merged in s_Merged)
                if (merged != null)
                    Object.DestroyImmediate(merged);
            s_Merged.Clear();
            return "ok";
        }

        public static string Levels()
        {
            RowTable t = new RowTable();
            t.Expect("isLoadingLevel", Application.isLoadingLevel, false);
            t.Expect("levelCount", Application.levelCount, 2);
            t.Expect("GetStreamProgressForLevel by name", Application.GetStreamProgressForLevel("anything"), 1.0f);
            t.Expect("GetStreamProgressForLevel by index", Application.GetStreamProgressForLevel(-1) + "," + Application.GetStreamProgressForLevel(1) + "," +
                     Application.GetStreamProgressForLevel(2), "0,1,0");
            t.Expect("streamedBytes", Application.streamedBytes, 0);
            t.Expect("CanStreamedLevelBeLoaded by name", Application.CanStreamedLevelBeLoaded("Annex") + "," +
                     Application.CanStreamedLevelBeLoaded("annex") + "," + Application.CanStreamedLevelBeLoaded("NoSuchLevel"), "True,True,False");
            t.Expect("CanStreamedLevelBeLoaded by index", Application.CanStreamedLevelBeLoaded(1) + "," + Application.CanStreamedLevelBeLoaded(2),
                     "True,False");
            t.Expect("isPlaying", Application.isPlaying, true);
            t.Expect("isEditor", Application.isEditor, false);
            t.Expect("isWebPlayer", Application.isWebPlayer, false);
            t.Expect("isBatchmode", Application.isBatchmode, true);
            t.Expect("srcValue and absoluteURL", Application.srcValue + Application.absoluteURL, "");
            t.Expect("webSecurityEnabled", Application.webSecurityEnabled, false);
            t.Expect("webSecurityHostUrl", Application.webSecurityHostUrl, "");
            t.Expect("internetReachability", Application.internetReachability, NetworkReachability.ReachableViaLocalAreaNetwork);
            t.Expect("HasUserAuthorization of nothing", Application.HasUserAuthorization((UserAuthorization)0), true);
            t.Expect("installMode", Application.installMode, 0);
            t.Expect("sandboxType", Application.sandboxType == 1 || Application.sandboxType == 2, true);
            t.Expect("norvoVersion", Application.norvoVersion.Split('.').Length, 3);
            t.Expect("version, bundleIdentifier and cloudProjectId are texts",
                     Application.version != null && Application.bundleIdentifier != null && Application.cloudProjectId != null, true);
            t.Expect("productName and companyName are texts", Application.productName != null && Application.companyName != null, true);
            t.Expect("systemLanguage", (int)Application.systemLanguage >= 0 && (int)Application.systemLanguage <= 42, true);
            // The probe's game keeps the settings' default.
            t.Expect("submitAnalytics", Application.submitAnalytics, true);
            Application.ExternalCall("PageFunction", 1, "two");
            return t.Result();
        }

        public static string Settings()
        {
            RowTable t = new RowTable();
            bool background = Application.runInBackground;
            Application.runInBackground = !background;
            t.Expect("runInBackground", Application.runInBackground, !background);
            Application.runInBackground = background;
            int rate = Application.targetFrameRate;
            Application.targetFrameRate = -5;
            t.Expect("targetFrameRate stored unclamped", Application.targetFrameRate, -5);
            Application.targetFrameRate = rate;
            StackTraceLogType trace = Application.stackTraceLogType;
            Application.stackTraceLogType = StackTraceLogType.None;
            t.Expect("stackTraceLogType", Application.stackTraceLogType, StackTraceLogType.None);
            Application.stackTraceLogType = trace;
            ThreadPriority priority = Application.backgroundLoadingPriority;
            Application.backgroundLoadingPriority = ThreadPriority.Low;
            t.Expect("backgroundLoadingPriority", Application.backgroundLoadingPriority, ThreadPriority.Low);
            Application.backgroundLoadingPriority = priority;
            t.Expect("Time.timeSinceLevelLoad runs", Time.timeSinceLevelLoad > 0 && Time.timeSinceLevelLoad <= Time.time, true);
            return t.Result();
        }

        public static string System()
        {
            RowTable t = new RowTable();
            t.Expect("operatingSystem", SystemInfo.operatingSystem.Length > 0, true);
            t.Expect("processorType", SystemInfo.processorType.Length > 0, true);
            t.Expect("processorFrequency", SystemInfo.processorFrequency >= 0, true);
            t.Expect("processorCount", SystemInfo.processorCount, Environment.ProcessorCount);
            t.Expect("systemMemorySize", SystemInfo.systemMemorySize > 0, true);
            t.Expect("graphicsMemorySize", SystemInfo.graphicsMemorySize >= 0, true);
            t.Expect("graphicsDeviceName, vendor and version are texts", SystemInfo.graphicsDeviceName != null &&
                     SystemInfo.graphicsDeviceVendor != null && SystemInfo.graphicsDeviceVersion != null, true);
            t.Expect("graphicsDeviceID and vendor ID", SystemInfo.graphicsDeviceID >= 0 && SystemInfo.graphicsDeviceVendorID >= 0, true);
            t.Expect("graphicsShaderLevel", SystemInfo.graphicsShaderLevel >= 0, true);
            t.Expect("graphicsMultiThreaded in batch mode", SystemInfo.graphicsMultiThreaded, false);
            t.Expect("supportsShadows needs render textures", !SystemInfo.supportsShadows || SystemInfo.supportsRenderTextures, true);
            t.Expect("supportsRawShadowDepthSampling needs shadows", !SystemInfo.supportsRawShadowDepthSampling || SystemInfo.supportsShadows, true);
            t.Expect("supportsRenderToCubemap needs render textures", !SystemInfo.supportsRenderToCubemap || SystemInfo.supportsRenderTextures, true);
            t.Expect("supportsImageEffects needs render textures", !SystemInfo.supportsImageEffects || SystemInfo.supportsRenderTextures, true);
            // The batch run's null device draws nothing of these.
            t.Expect("supports3DTextures, compute, instancing and sparse",
                     SystemInfo.supports3DTextures + "," + SystemInfo.supportsComputeShaders + "," + SystemInfo.supportsInstancing + "," +
                     SystemInfo.supportsSparseTextures, "False,False,False,False");
            t.Expect("supportedRenderTargetCount", SystemInfo.supportsRenderTextures ? SystemInfo.supportedRenderTargetCount >= 1 : SystemInfo.supportedRenderTargetCount == 0,
                     true);
            t.Expect("supportsStencil", SystemInfo.supportsStencil == 0 || SystemInfo.supportsStencil == 1, true);
            t.Throws("SupportsRenderTextureFormat of no format", delegate { SystemInfo.SupportsRenderTextureFormat((RenderTextureFormat)22); },
                     typeof(ArgumentException), "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
            t.Throws("SupportsTextureFormat of no format", delegate { SystemInfo.SupportsTextureFormat((TextureFormat)0); },
                     typeof(ArgumentException), "Failed SupportsTextureFormat; format is not a valid TextureFormat");
            t.Expect("SupportsTextureFormat(RGBA32)", SystemInfo.SupportsTextureFormat(TextureFormat.RGBA32), true);
            t.Expect("npotSupport", (int)SystemInfo.npotSupport >= 0 && (int)SystemInfo.npotSupport <= 2, true);
            t.Expect("deviceUniqueIdentifier", SystemInfo.deviceUniqueIdentifier.Length > 0 &&
                     SystemInfo.deviceUniqueIdentifier == SystemInfo.deviceUniqueIdentifier, true);
            t.Expect("deviceName and deviceModel", SystemInfo.deviceName != null && SystemInfo.deviceModel != null, true);
            t.Expect("supportsAccelerometer, Gyroscope, LocationService, Vibration",
                     "" + SystemInfo.supportsAccelerometer + SystemInfo.supportsGyroscope + SystemInfo.supportsLocationService +
                     SystemInfo.supportsVibration, "FalseFalseFalseFalse");
            t.Expect("deviceType", (int)SystemInfo.deviceType, 3);
            t.Expect("maxTextureSize", SystemInfo.maxTextureSize > 0, true);
            // The player offers native plugins no global event queue.
            t.Expect("NorvoEventQueueSystem.GetGlobalEventQueue", NorvoEventQueueSystem.GetGlobalEventQueue() == IntPtr.Zero, true);
            return t.Result();
        }

        public static string PreferencesAndProfiler()
        {
            RowTable t = new RowTable();
            PlayerPrefs.SetInt("rows.int", 42);
            PlayerPrefs.SetFloat("rows.float", 2.5f);
            PlayerPrefs.SetString("rows.string", "härmed");
            t.Expect("SetInt", PlayerPrefs.GetInt("rows.int"), 42);
            t.Expect("SetFloat", PlayerPrefs.GetFloat("rows.float"), 2.5f);
            t.Expect("SetString", PlayerPrefs.GetString("rows.string"), "härmed");
            PlayerPrefs.SetString("rows.int", "now text");
            t.Expect("a key's type follows its last set", PlayerPrefs.GetInt("rows.int", -1) + "," + PlayerPrefs.GetString("rows.int"), "-1,now text");
            PlayerPrefs.SetString("rows.null", null);
            t.Expect("SetString of null stores the empty text", PlayerPrefs.HasKey("rows.null") + ":" + PlayerPrefs.GetString("rows.null", "x"), "True:");
            foreach (string key in new string[] {"rows.int", "rows.float", "rows.string", "rows.null"})
                PlayerPrefs.DeleteKey(key);
            t.Expect("DeleteKey", PlayerPrefs.HasKey("rows.string"), false);

            Profiler.BeginSample("ScriptRows.Sample");
            Profiler.EndSample();
            t.Expect("Profiler.supported", Profiler.supported, true);
            t.Expect("GetMonoHeapSize covers the used size", Profiler.GetMonoHeapSize() >= Profiler.GetMonoUsedSize() && Profiler.GetMonoUsedSize() > 0,
                     true);
            t.Expect("GetTotalReservedMemory covers the allocated", Profiler.GetTotalReservedMemory() >= Profiler.GetTotalAllocatedMemory(), true);
            return t.Result();
        }

        public static string ObjectsOfScripts()
        {
            RowTable t = new RowTable();
            RowsNotebook typed = ScriptableObject.CreateInstance<RowsNotebook>();
            t.Expect("CreateInstance<T>", typed.pages + ":" + (typed is RowsNotebook), "12:True");
            ScriptableObject byType = ScriptableObject.CreateInstance(typeof(RowsNotebook));
            t.Expect("CreateInstance(Type)", byType is RowsNotebook, true);
            RowsNotebook constructed = new RowsNotebook();
            t.Expect("a scriptable object made by its constructor", constructed != null && constructed.GetInstanceID() != 0, true);
            t.Expect("CreateInstance(Type) of no scriptable object", ScriptableObject.CreateInstance(typeof(string)), null);
            constructed.SetDirty();
            Object.DestroyImmediate(typed);
            Object.DestroyImmediate(byType);
            Object.DestroyImmediate(constructed);
            t.Expect("Hash128.ToString", new Hash128(0x12345678, 0, 0, 1).ToString(), "78563412000000000000000001000000");
            t.Expect("Hash128.Parse round trip", Hash128.Parse("78563412000000000000000001000000").ToString(), "78563412000000000000000001000000");
            return t.Result();
        }

        public static string LoadAnnex()
        {
            s_Loading = SceneManager.LoadSceneAsync("Annex", LoadSceneMode.Additive);
            return s_Loading != null ? "loading" : "no operation";
        }

        public static string AnnexLoaded()
        {
            if (!s_Loading.isDone)
                return "loading";
            Scene annex = SceneManager.GetSceneByName("Annex");
            return "scenes:" + SceneManager.sceneCount + " name:" + annex.name + " path:" + annex.path + " index:" + annex.buildIndex + " loaded:" +
                   annex.isLoaded + " roots:" + (annex.rootCount > 0) + " dirty:" + annex.isDirty + " unloaded:" + SceneManager.UnloadScene("Annex");
        }

        // A load held back: it waits short of its end until allowed.
        public static string LoadAnnexHeld()
        {
            s_Loading = SceneManager.LoadSceneAsync("Annex", LoadSceneMode.Additive);
            s_Loading.allowSceneActivation = false;
            s_Loading.priority = 3;
            return "held:" + !s_Loading.allowSceneActivation + " priority:" + s_Loading.priority;
        }

        public static string HeldProgress() { return "done:" + s_Loading.isDone + " progress:" + Text.Of(s_Loading.progress); }

        public static string AllowAnnex()
        {
            s_Loading.allowSceneActivation = true;
            return "ok";
        }

        // The annex found by its path, an object moved into it, and the
        // annex merged into the game's scene.
        public static string MergeAnnex()
        {
            if (!s_Loading.isDone)
                return "loading";
            RowTable t = new RowTable();
            Scene annex = SceneManager.GetSceneByName("Annex");
            Scene game = SceneManager.GetActiveScene();
            t.Expect("sceneCountInBuildSettings", SceneManager.sceneCountInBuildSettings, 2);
            t.Expect("GetSceneByPath", SceneManager.GetSceneByPath("Assets/Annex.scene") == annex, true);
            t.Expect("GetSceneByPath of no scene", SceneManager.GetSceneByPath("Assets/None.scene").IsValid(), false);
            GameObject moved = new GameObject("RowsMoved");
            SceneManager.MoveGameObjectToScene(moved, annex);
            t.Expect("MoveGameObjectToScene", moved.scene == annex, true);
            GameObject[] roots = annex.GetRootGameObjects();
            s_Merged.AddRange(roots);
            int gameRoots = game.rootCount;
            SceneManager.MergeScenes(annex, game);
            t.Expect("MergeScenes", SceneManager.sceneCount + ":" + annex.isLoaded + ":" + (game.rootCount == gameRoots + roots.Length) + ":" +
                                        (moved.scene == game),
                     "1:False:True:True");
            return t.Result();
        }

        public static string AnnexUnloaded() { return "scenes:" + SceneManager.sceneCount + " valid:" + SceneManager.GetSceneByName("Annex").IsValid(); }
    }
}
