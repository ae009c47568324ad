using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SceneManagement;
using static ProbeCall;

// Scenarios over the loading side of the script API (bundles, resources,
// scenes, caching, downloads); each returns what it saw, an exception as
// "Type: message".
public static class LoadingProbe
{
    const System.Reflection.BindingFlags kAny = System.Reflection.BindingFlags.Public | System.Reflection.BindingFlags.NonPublic |
                                                System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.Static;

    // The engine's internal members, reached as the engine reaches them.
    internal static object Field(object target, string name) { return target.GetType().GetField(name, kAny).GetValue(target); }
    internal static object Call(Type type, object target, string name, params object[] arguments)
    {
        return type.GetMethod(name, kAny).Invoke(target, arguments);
    }
    internal static object Property(object target, string name) { return target.GetType().GetProperty(name, kAny).GetValue(target, null); }

    internal static string Name(NorvoEngine.Object o) { return o == null ? "null" : o.name; }

    internal static string Names(NorvoEngine.Object[] objects)
    {
        if (objects == null)
            return "null";
        List<string> names = new List<string>();
        foreach (NorvoEngine.Object o in objects)
            names.Add(o == null ? "null" : o.GetType().Name + ":" + o.name);
        return "[" + string.Join(",", names.ToArray()) + "]";
    }

    internal static string Strings(string[] strings) { return strings == null ? "null" : "[" + string.Join(",", strings) + "]"; }

    static Type TypeNamed(string name)
    {
        switch (name)
        {
            case "Object": return typeof(NorvoEngine.Object);
            case "TextAsset": return typeof(TextAsset);
            case "GameObject": return typeof(GameObject);
            case "Transform": return typeof(Transform);
            case "Texture2D": return typeof(Texture2D);
            default: return null;
        }
    }

    // Requests kept between scenarios, as a script keeps them across frames.
    static AsyncOperation s_Request;

    public static string BundleObsolete(AssetBundle bundle)
    {
#pragma warning disable 0618
        return Try(() => Name(bundle.Load("a/one.txt", typeof(TextAsset))) + " " + (bundle.LoadAsync("a/one.txt", typeof(TextAsset)) == null) + " " +
                         Names(bundle.LoadAll(typeof(TextAsset))));
#pragma warning restore 0618
    }

    public static string BundleContains(AssetBundle bundle, string name) { return Try(() => bundle.Contains(name).ToString()); }

    public static string BundleLoadAsset(AssetBundle bundle, string name, string type)
    {
        return Try(() => Name(bundle.LoadAsset(name, TypeNamed(type))));
    }

    public static string BundleSubAssets(AssetBundle bundle, string name, string type)
    {
        return Try(() => Names((NorvoEngine.Object[])Call(typeof(AssetBundle), bundle, "LoadAssetWithSubAssets_Internal", name, TypeNamed(type))));
    }

    public static string BundleNames(AssetBundle bundle)
    {
        return Try(() => Strings(bundle.GetAllAssetNames()) + " " + Strings(bundle.GetAllScenePaths()));
    }

    public static string BundleMainAsset(AssetBundle bundle) { return Try(() => Name(bundle.mainAsset)); }

    public static string BundleUnload(AssetBundle bundle, bool all)
    {
        return Try(() =>
        {
            bundle.Unload(all);
            return "ok";
        });
    }

    public static string FromMemory(bool async)
    {
        return Try(() => async ? (AssetBundle.LoadFromMemoryAsync(null) == null).ToString() : (AssetBundle.LoadFromMemory(null) == null).ToString());
    }

    public static string FromMemoryBytes(byte[] bytes, int crc)
    {
        return Try(() =>
        {
            AssetBundle bundle = AssetBundle.LoadFromMemory(bytes, (uint)crc);
            string loaded = Loaded(bundle);
            if (bundle != null)
                bundle.Unload(true);
            return loaded;
        });
    }

    static AssetBundle s_Kept;

    static string Loaded(AssetBundle bundle) { return bundle == null ? "null" : "loaded"; }

    // Keeps the bundle for UnloadKept.
    public static string FromFile(string path, int crc)
    {
        return Try(() =>
        {
            s_Kept = AssetBundle.LoadFromFile(path, (uint)crc);
            return Loaded(s_Kept);
        });
    }

    public static string UnloadKept()
    {
        return Try(() =>
        {
            s_Kept.Unload(true);
            s_Kept = null;
            return "ok";
        });
    }

    public static string RequestDone() { return Try(() => s_Request.isDone.ToString()); }

    static WWW s_CacheOrDownload;

    // A bundle through the disk cache, as a game fetches its levels.
    public static string CacheOrDownload(string url, string hash)
    {
        return Try(() =>
        {
            s_CacheOrDownload = WWW.LoadFromCacheOrDownload(url, Hash128.Parse(hash));
            return "started";
        });
    }

    public static string CacheOrDownloadDone() { return Try(() => s_CacheOrDownload.isDone.ToString()); }

    // "<bundle name or null> <error or null> <cached>", then unloads and disposes.
    public static string CacheOrDownloadResult(string url, string hash)
    {
        return Try(() =>
        {
            AssetBundle bundle = s_CacheOrDownload.assetBundle;
            string text = (bundle == null ? "null" : "loaded") + " " + (s_CacheOrDownload.error ?? "null") + " " +
                          Caching.IsVersionCached(url, Hash128.Parse(hash));
            if (bundle != null)
                bundle.Unload(true);
            s_CacheOrDownload.Dispose();
            s_CacheOrDownload = null;
            return text;
        });
    }

    public static string FromFileUnloaded(string path, int crc)
    {
        return Try(() =>
        {
            AssetBundle bundle = AssetBundle.LoadFromFile(path, (uint)crc);
            if (bundle == null)
                return "null";
            bundle.Unload(true);
            return "loaded";
        });
    }

    public static string StartFromFile(string path, int crc, bool disableChecks)
    {
        return Try(() =>
        {
            AssetBundleCreateRequest request = AssetBundle.LoadFromFileAsync(path, (uint)crc);
            if (disableChecks)
                Call(typeof(AssetBundleCreateRequest), request, "DisableCompatibilityChecks");
            s_Request = request;
            return Loaded(request.assetBundle);
        });
    }

    public static string StartFromMemory(byte[] bytes)
    {
        return Try(() =>
        {
            AssetBundleCreateRequest request = AssetBundle.LoadFromMemoryAsync(bytes);
            s_Request = request;
            return Loaded(request.assetBundle);
        });
    }

    // The kept creation request's bundle; unloaded when asked.
    public static string RequestBundle(bool unload)
    {
        return Try(() =>
        {
            AssetBundle bundle = ((AssetBundleCreateRequest)s_Request).assetBundle;
            string loaded = Loaded(bundle);
            if (bundle != null && unload)
                bundle.Unload(true);
            return loaded;
        });
    }

    public static string StartAssetLoad(AssetBundle bundle, string name, bool withSubAssets)
    {
        return Try(() =>
        {
            AssetBundleRequest request = withSubAssets ? bundle.LoadAssetWithSubAssetsAsync(name, typeof(TextAsset))
                                                       : bundle.LoadAssetAsync(name, typeof(TextAsset));
            s_Request = request;
            return request.GetType().Name + " " + ((AssetBundle)Field(request, "m_AssetBundle") == bundle) + " " + Field(request, "m_Path") + " " +
                   ((Type)Field(request, "m_Type")).Name;
        });
    }

    public static string StartKeptAssetLoad(string name) { return StartAssetLoad(s_Kept, name, false); }

    public static string AssetRequestResult()
    {
        return Try(() =>
        {
            AssetBundleRequest request = (AssetBundleRequest)s_Request;
            return request.isDone + " " + Name(request.asset) + " " + Names(request.allAssets);
        });
    }

    public static string CreationRequestWithoutOperation()
    {
        return Try(() =>
        {
            AssetBundleCreateRequest request = (AssetBundleCreateRequest)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(
                typeof(AssetBundleCreateRequest));
            Call(typeof(AssetBundleCreateRequest), request, "DisableCompatibilityChecks");
            return Loaded(request.assetBundle);
        });
    }

    public static string ManifestQueries(AssetBundleManifest manifest, string name)
    {
        return Try(() => Strings(manifest.GetAllAssetBundles()) + " " + Strings(manifest.GetAllAssetBundlesWithVariant()) + " " +
                         manifest.GetAssetBundleHash(name) + " " + Strings(manifest.GetDirectDependencies(name)) + " " +
                         Strings(manifest.GetAllDependencies(name)));
    }

    public static string ResourcesLoad(string path, string type) { return Try(() => Describe(Resources.Load(path, TypeNamed(type)))); }

    // What a load gave back from an asset whose own awake destroys it, and
    // how many such awakes the load ran.
    public static string ResourcesLoadSelfDestroying(string path)
    {
        return Try(() =>
        {
            int before = DestroysItselfWhenLoaded.awakes;
            string found = Describe(Resources.Load(path, typeof(NorvoEngine.Object)));
            return found + " after " + (DestroysItselfWhenLoaded.awakes - before) + " awake";
        });
    }

    public static string ResourcesLoadAll(string path, string type) { return Try(() => Names(Resources.LoadAll(path, TypeNamed(type)))); }

    public static string ResourcesBuiltin(string type, string path) { return Try(() => Describe(Resources.GetBuiltinResource(TypeNamed(type), path))); }

    public static string ResourcesFindAll(string type) { return Try(() => Resources.FindObjectsOfTypeAll(TypeNamed(type)).Length.ToString()); }

    public static string ResourcesUnloadNull()
    {
        return Try(() =>
        {
            Resources.UnloadAsset(null);
            return "ok";
        });
    }

    public static string ResourcesUnloadUnused() { return Try(() => Resources.UnloadUnusedAssets().GetType().Name); }

    public static string StartResourceLoad(string path, string type)
    {
        return Try(() =>
        {
            ResourceRequest request = Resources.LoadAsync(path, TypeNamed(type));
            s_Request = request;
            Type stored = (Type)Field(request, "m_Type");
            return (string)Field(request, "m_Path") + " " + (stored == null ? "null" : stored.Name);
        });
    }

    public static string ResourceRequestResult()
    {
        return Try(() =>
        {
            ResourceRequest request = (ResourceRequest)s_Request;
            return request.isDone + " " + Describe(request.asset);
        });
    }

    static string Describe(NorvoEngine.Object o) { return o == null ? "null" : o.GetType().Name + ":" + o.name; }

    public static string Text(TextAsset asset)
    {
        return Try(() =>
        {
            byte[] bytes = asset.bytes;
            return asset.text.Length + " " + bytes.Length + " " + bytes[bytes.Length - 1];
        });
    }
}

public static class SceneProbe
{
    static string Describe(Scene scene)
    {
        return scene.IsValid() ? scene.name + "|" + scene.path + "|" + scene.buildIndex + "|" + scene.isLoaded + "|" + scene.rootCount : "none";
    }

    static Scene ByHandle(int handle)
    {
        for (int i = 0; i < SceneManager.sceneCount; ++i)
        {
            Scene scene = SceneManager.GetSceneAt(i);
            if (scene.GetHashCode() == handle)
                return scene;
        }
        return new Scene();
    }

    public static string Counts() { return Try(() => SceneManager.sceneCount + " " + SceneManager.sceneCountInBuildSettings); }

    public static string At(int index) { return Try(() => Describe(SceneManager.GetSceneAt(index))); }

    public static string Find(string pathOrName, bool byPath)
    {
        return Try(() => Describe(byPath ? SceneManager.GetSceneByPath(pathOrName) : SceneManager.GetSceneByName(pathOrName)));
    }

    public static string Active() { return Try(() => Describe(SceneManager.GetActiveScene())); }

    public static string SetActive(int handle) { return Try(() => SceneManager.SetActiveScene(ByHandle(handle)).ToString()); }

    public static string SetActiveNone() { return Try(() => SceneManager.SetActiveScene(new Scene()).ToString()); }

    public static string LoadByName(string name, bool additive)
    {
        return Try(() =>
        {
            AsyncOperation operation = SceneManager.LoadSceneAsync(name, additive ? LoadSceneMode.Additive : LoadSceneMode.Single);
            return operation == null ? "null" : operation.GetType().Name;
        });
    }

    public static string LoadByIndex(int index)
    {
        return Try(() =>
        {
            AsyncOperation operation = SceneManager.LoadSceneAsync(index, LoadSceneMode.Additive);
            return operation == null ? "null" : operation.GetType().Name;
        });
    }

    // The asset a game loads from its Resources folder, by name, or "null".
    public static string ResourceName(string path)
    {
        return Try(() =>
        {
            NorvoEngine.Object asset = Resources.Load(path);
            return asset == null ? "null" : asset.name;
        });
    }

    public static string Unload(string name, int index)
    {
        return Try(() => (index == -1 ? SceneManager.UnloadScene(name) : SceneManager.UnloadScene(index)).ToString());
    }

    public static string Merge(int source, int destination)
    {
        return Try(() =>
        {
            SceneManager.MergeScenes(ByHandleOrRaw(source), ByHandleOrRaw(destination));
            return "ok";
        });
    }

    public static string Move(GameObject go, int handle)
    {
        return Try(() =>
        {
            SceneManager.MoveGameObjectToScene(go, ByHandleOrRaw(handle));
            return "ok";
        });
    }

    // Scenes are values; a handle of no listed scene is made by reflection.
    static Scene ByHandleOrRaw(int handle)
    {
        Scene scene = ByHandle(handle);
        if (scene.IsValid() || handle == 0)
            return scene;
        object boxed = new Scene();
        typeof(Scene).GetField("m_Handle", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).SetValue(boxed, handle);
        return (Scene)boxed;
    }

    public static string Queries(int handle)
    {
        return Try(() =>
        {
            Scene scene = ByHandleOrRaw(handle);
            return (scene.path ?? "null") + " " + (scene.name ?? "null") + " " + scene.isLoaded + " " + scene.isDirty + " " + scene.buildIndex + " " +
                   scene.rootCount;
        });
    }
}

public static class CachingProbe
{
    public static string Stubs(string url) { return Try(() => Caching.DeleteFromCache(url) + " " + Caching.GetVersionFromCache(url)); }

    public static string ExpirationDelay(int seconds)
    {
        return Try(() =>
        {
            Caching.expirationDelay = seconds;
            return Caching.expirationDelay.ToString();
        });
    }

    public static string Space(long maximum)
    {
        return Try(() =>
        {
            Caching.maximumAvailableDiskSpace = maximum;
            return Caching.maximumAvailableDiskSpace + " " + Caching.spaceFree + " " + Caching.spaceAvailable + " " + Caching.spaceOccupied + " " +
                   Caching.spaceUsed;
        });
    }

    public static string Versions(string url, string hash)
    {
        return Try(() => Caching.IsVersionCached(url, Hash128.Parse(hash)) + " " + Caching.MarkAsUsed(url, Hash128.Parse(hash)));
    }

    public static string Flags(bool enabled, bool compression)
    {
        return Try(() =>
        {
            Caching.enabled = enabled;
            Caching.compressionEnabled = compression;
            return Caching.enabled + " " + Caching.compressionEnabled + " " + Caching.ready;
        });
    }

    public static string Index()
    {
        return Try(() =>
        {
            List<string> entries = new List<string>();
            foreach (CacheIndex cache in Caching.index)
                entries.Add(cache.name + ":" + cache.bytesUsed + ":" + cache.expires);
            return "[" + string.Join(",", entries.ToArray()) + "]";
        });
    }

    public static string Clean(string name) { return Try(() => (name == null ? Caching.CleanCache() : Caching.CleanNamedCache(name)).ToString()); }

    // A game's save file in its persistent folder, written and read back as
    // games do.
    public static string Save(string text)
    {
        return Try(() =>
        {
            System.IO.File.WriteAllText(System.IO.Path.Combine(Application.persistentDataPath, "save.txt"), text);
            return "saved";
        });
    }

    public static string LoadSave()
    {
        return Try(() =>
        {
            string path = System.IO.Path.Combine(Application.persistentDataPath, "save.txt");
            return System.IO.File.Exists(path) ? System.IO.File.ReadAllText(path) : "no save";
        });
    }
}

public static class UtilsProbe
{
    static WWW s_Download;

    public static string HashRoundTrip(string text) { return Try(() => Hash128.Parse(text).ToString()); }

    public static string HashFirstWord(string text)
    {
        return Try(() =>
        {
            Hash128 hash = Hash128.Parse(text);
            return hash.GetHashCode().ToString("x8");
        });
    }

    public static string Start(string url, byte[] post, string[] headers)
    {
        return Try(() =>
        {
            Dictionary<string, string> map = null;
            if (headers != null)
            {
                map = new Dictionary<string, string>();
                for (int i = 0; i + 1 < headers.Length; i += 2)
                    map[headers[i]] = headers[i + 1];
            }
            s_Download = map != null ? new WWW(url, post, map) : post != null ? new WWW(url, post) : new WWW(url);
            return "ok";
        });
    }

    // The raw header array, as older scripts passed it.
    public static string StartRaw(string url, string[] headers)
    {
        return Try(() =>
        {
            WWW www = (WWW)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(WWW));
            typeof(WWW).GetMethod("InitWWW", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance)
                .Invoke(www, new object[] { url, null, headers });
            s_Download = www;
            return "ok";
        });
    }

    public static string StartCached(string url, string hash)
    {
        return Try(() =>
        {
            s_Download = WWW.LoadFromCacheOrDownload(url, Hash128.Parse(hash));
            return "ok";
        });
    }

    public static string State()
    {
        return Try(() =>
        {
            WWW www = s_Download;
            return www.isDone + " " + (www.error ?? "null") + " " + www.url;
        });
    }

    // "NAME=value" of the response headers, by name.
    public static string Headers()
    {
        return Try(() =>
        {
            List<string> pairs = new List<string>();
            foreach (KeyValuePair<string, string> header in s_Download.responseHeaders)
                pairs.Add(header.Key + "=" + header.Value);
            pairs.Sort(StringComparer.Ordinal);
            return string.Join(" ", pairs.ToArray());
        });
    }

    public static string Bytes()
    {
        return Try(() =>
        {
            byte[] bytes = s_Download.bytes;
            return bytes == null ? "null" : bytes.Length.ToString();
        });
    }

    public static string Texture()
    {
        return Try(() =>
        {
            Texture2D texture = s_Download.texture;
            return texture == null ? "null" : texture.GetInstanceID().ToString();
        });
    }

    // Waits for the download thread.
    public static string Downloaded() { return Try(() => s_Download.bytesDownloaded.ToString()); }

    public static string Size() { return Try(() => s_Download.size.ToString()); }

    // The downloaded bundle, unloaded again; the download disposed.
    public static string Bundle()
    {
        return Try(() =>
        {
            AssetBundle bundle = s_Download.assetBundle;
            string loaded = bundle == null ? "null" : "loaded";
            if (bundle != null)
                bundle.Unload(true);
            s_Download.Dispose();
            return loaded;
        });
    }

    public static string Destroy()
    {
        return Try(() =>
        {
            s_Download.Dispose();
            return "ok";
        });
    }

    // Every accessor of a disposed download, one line each.
    public static string Accessors()
    {
        WWW www = s_Download;
        List<Func<string>> calls = new List<Func<string>>
        {
            () => www.bytes.Length.ToString(), () => www.size.ToString(), () => www.error, () => (www.texture == null).ToString(),
            () => www.isDone.ToString(), () => www.progress.ToString(), () => www.uploadProgress.ToString(),
            () => www.bytesDownloaded.ToString(), () => www.url, () => (www.assetBundle == null).ToString(),
            () => www.threadPriority.ToString(), () => www.responseHeaders.Count.ToString(), () => { www.threadPriority = NorvoEngine.ThreadPriority.Low; return "set"; },
            () => { www.LoadImageIntoTexture(null); return "loaded"; }, () => (LoadingProbe.Property(www, "movie") == null).ToString(),
            // Without an audio module there is no clip, disposed or not.
            () => (LoadingProbe.Call(typeof(WWW), www, "GetAudioClipInternal", false, false, 0) == null).ToString(),
        };
        List<string> results = new List<string>();
        foreach (Func<string> call in calls)
            results.Add(Try(call));
        return string.Join("|", results.ToArray());
    }

    public static string Fetch(string url) { return Try(() => (string)LoadingProbe.Call(typeof(WWW), null, "GetURL", url)); }

    public static string Log(string text)
    {
        return Try(() =>
        {
            LoadingProbe.Call(typeof(WWW).Assembly.GetType("NorvoEngine.NorvoLogWriter"), null, "WriteStringToNorvoLog", text);
            return "ok";
        });
    }

    public static string EventQueue() { return Try(() => NorvoEventQueueSystem.GetGlobalEventQueue().ToString()); }
}
