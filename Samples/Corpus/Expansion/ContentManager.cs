using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using NorvoEngine;
using NorvoEngine.Experimental.Networking;
using NorvoEngine.SceneManagement;

// The expansion's installer and loader, one for the whole game: it copies
// the content the game shipped into a folder of its own under
// persistentDataPath (as a patcher leaves a download), then loads every
// part of it the way game code does (from a file, from memory, through
// WWW and web requests on file:// addresses, and the level through the
// download cache), each wait bounded, and finally opens the level the
// bundle brought and hangs what it downloaded in it.
public class ContentManager : MonoBehaviour
{
    public static ContentManager Instance { get; private set; }

    // A download is a transfer thread's work: each may take this long in
    // real time, however many frames pass.
    const float MostSecondsOfADownload = 30.0f;

    string shipped;
    string installed;
    int session;
    bool cachedAtStart;
    readonly Dictionary<string, Texture2D> textures = new Dictionary<string, Texture2D>();
    GameObject lampPrefab;
    AssetBundleManifest manifest;

    public float Progress { get; private set; }

    void Awake()
    {
        if (Instance != null && Instance != this)
        {
            Destroy(gameObject);
            return;
        }
        Instance = this;
        DontDestroyOnLoad(gameObject);
    }

    IEnumerator Start()
    {
        Verdict.Begin("Expansion");
        session = PlayerPrefs.GetInt("expansion sessions", 0) + 1;
        PlayerPrefs.SetInt("expansion sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);

        Install();
        yield return StartCoroutine(ReadManifest());
        yield return StartCoroutine(LoadTexturesFromFile());
        yield return StartCoroutine(LoadPropsFromMemory());
        yield return StartCoroutine(LoadTexturesFromMemoryAsync());
        yield return StartCoroutine(DownloadWithWWW());
        yield return StartCoroutine(DownloadWithWebRequests());
        yield return StartCoroutine(LoadLevelThroughTheCache());
        yield return StartCoroutine(OpenLevel());
        for (int i = 0; i < 3; i++)
            yield return null;
        // Every download was disposed of frames ago: what each gave stays.
        List<string> gone = new List<string>();
        foreach (KeyValuePair<string, Texture2D> each in textures)
            if (each.Value == null)
                gone.Add(each.Key);
        gone.Sort(StringComparer.Ordinal);
        Verdict.Equal("every texture the game loaded outlives its download", "", string.Join(", ", gone.ToArray()));
        Verdict.Screenshot();
        for (int i = 0; i < 3; i++)
            yield return null;
        Verdict.End();
    }

    static string Url(string path)
    {
        return "file://" + path;
    }

    string Installed(string name)
    {
        return Path.Combine(installed, name);
    }

    // The content lands in a folder whose name holds a space, beside
    // persistentDataPath's own.
    void Install()
    {
        shipped = Path.Combine(Application.streamingAssetsPath, "Content");
        installed = Path.Combine(Application.persistentDataPath, "Downloaded Content");
        Directory.CreateDirectory(installed);
        string[] files = Directory.GetFiles(shipped);
        Array.Sort(files, StringComparer.Ordinal);
        foreach (string file in files)
            File.Copy(file, Installed(Path.GetFileName(file)), true);
        Debug.Log("Installed " + files.Length + " files into Downloaded Content");
        Verdict.Equal("the expansion's files were installed", 6, Directory.GetFiles(installed).Length);
        Verdict.Check("the install folder's path holds a space", installed.Contains(" "), installed);
    }

    static string Join(string[] names)
    {
        return string.Join(", ", names);
    }

    // The manifest bundle is named after the content's folder; its manifest
    // says which bundles the content has, what each one needs loaded first
    // and each one's hash, which keys the level's download cache.
    IEnumerator ReadManifest()
    {
        AssetBundle bundle = AssetBundle.LoadFromFile(Installed("Content"));
        Verdict.Check("the manifest bundle opened", bundle != null, "null");
        if (bundle == null)
            yield break;
        manifest = bundle.LoadAsset<AssetBundleManifest>("AssetBundleManifest");
        bundle.Unload(false);
        Verdict.Check("the manifest outlives its bundle", manifest != null && manifest.name == "AssetBundleManifest",
                      manifest == null ? "null" : manifest.name);
        if (manifest == null)
            yield break;
        List<string> installedBundles = new List<string>();
        foreach (string file in Directory.GetFiles(installed, "*.bundle"))
            installedBundles.Add(Path.GetFileNameWithoutExtension(file));
        installedBundles.Sort(StringComparer.Ordinal);
        string[] listed = manifest.GetAllAssetBundles();
        Verdict.Equal("the manifest lists every bundle installed", string.Join(", ", installedBundles.ToArray()), Join(listed));
        Verdict.Equal("no bundle of the content has variants", "", Join(manifest.GetAllAssetBundlesWithVariant()));
        Verdict.Equal("the level needs the props first", "props", Join(manifest.GetDirectDependencies("outpost")));
        Verdict.Equal("and through them the textures", "props, textures", Join(manifest.GetAllDependencies("outpost")));
        Verdict.Equal("the textures need nothing", "", Join(manifest.GetAllDependencies("textures")));
        Verdict.Equal("a bundle's name in capitals is the same bundle", "textures", Join(manifest.GetDirectDependencies("Props")));
        Verdict.Equal("a bundle the content lacks needs nothing", "", Join(manifest.GetAllDependencies("harbour")));
        HashSet<Hash128> hashes = new HashSet<Hash128>();
        foreach (string name in listed)
        {
            Hash128 hash = manifest.GetAssetBundleHash(name);
            Verdict.Check("the " + name + " bundle has a hash of its own", hash.isValid && hashes.Add(hash), hash.ToString());
            Verdict.Check("the " + name + " bundle's hash reads back from its text", Hash128.Parse(hash.ToString()) == hash, hash.ToString());
        }
    }

    IEnumerator LoadTexturesFromFile()
    {
        AssetBundle bundle = AssetBundle.LoadFromFile(Installed("textures.bundle"));
        Verdict.Check("AssetBundle.LoadFromFile opened the textures", bundle != null, "null");
        if (bundle == null)
            yield break;
        string[] names = bundle.GetAllAssetNames();
        Array.Sort(names, StringComparer.Ordinal);
        Verdict.Equal("the textures bundle lists its assets", "assets/content/textures/banner.png, assets/content/textures/crate.png",
                      string.Join(", ", names));
        Verdict.Check("the bundle contains the crate by its short name", bundle.Contains("crate"), "not found");
        Texture2D crate = bundle.LoadAsset<Texture2D>("crate");
        Verdict.Check("the crate texture loaded by its short name", crate != null, "null");
        if (crate != null)
        {
            Verdict.Equal("the crate is 32 pixels wide", 32, crate.width);
            Verdict.Equal("the crate's first board is dark", "110,70,30", Rgb(crate.GetPixel(1, 1)));
            Verdict.Equal("the crate's next board is light", "210,170,100", Rgb(crate.GetPixel(9, 1)));
            textures["crate"] = crate;
        }
        Texture2D[] all = bundle.LoadAllAssets<Texture2D>();
        Verdict.Equal("LoadAllAssets found both textures", 2, all.Length);
        bundle.Unload(false);
        Verdict.Check("the crate outlives its bundle's Unload(false)", crate != null && crate.width == 32, "gone");
        yield return null;
    }

    IEnumerator LoadPropsFromMemory()
    {
        byte[] bytes = File.ReadAllBytes(Installed("props.bundle"));
        AssetBundle bundle = AssetBundle.LoadFromMemory(bytes);
        Verdict.Check("AssetBundle.LoadFromMemory opened the props", bundle != null, "null");
        if (bundle == null)
            yield break;
        lampPrefab = bundle.LoadAsset<GameObject>("lamp");
        Verdict.Check("the lamp prefab loaded", lampPrefab != null, "null");
        if (lampPrefab != null)
        {
            SpriteRenderer renderer = lampPrefab.GetComponent<SpriteRenderer>();
            Verdict.Check("the lamp draws its own sprite", renderer != null && renderer.sprite != null, "no sprite");
            if (renderer != null && renderer.sprite != null)
                Verdict.Equal("the lamp's sprite holds its texture", "8x24",
                              renderer.sprite.texture.width + "x" + renderer.sprite.texture.height);
        }
        bundle.Unload(false);
        Verdict.Check("the lamp prefab outlives its bundle's Unload(false)", lampPrefab != null, "gone");
    }

    // A loading bar's way: the load goes on while the game polls it.
    IEnumerator LoadTexturesFromMemoryAsync()
    {
        byte[] bytes = File.ReadAllBytes(Installed("textures.bundle"));
        AssetBundleCreateRequest opening = AssetBundle.LoadFromMemoryAsync(bytes);
        float since = Time.realtimeSinceStartup;
        while (!opening.isDone)
        {
            Progress = opening.progress;
            if (Time.realtimeSinceStartup - since > MostSecondsOfADownload)
            {
                Verdict.GiveUp("the end of LoadFromMemoryAsync");
                yield break;
            }
            yield return null;
        }
        AssetBundle bundle = opening.assetBundle;
        Verdict.Check("LoadFromMemoryAsync polled by isDone gave the bundle", bundle != null, "null");
        if (bundle == null)
            yield break;
        AssetBundleRequest loading = bundle.LoadAssetAsync("banner", typeof(Texture2D));
        yield return loading;
        Texture2D banner = loading.asset as Texture2D;
        Verdict.Check("LoadAssetAsync waited for by yield gave the banner", banner != null, "null");
        if (banner != null)
        {
            Verdict.Equal("the banner's bottom stripe is red", "200,30,40", Rgb(banner.GetPixel(0, 0)));
            textures["banner"] = banner;
        }
        bundle.Unload(false);
    }

    // Waits for the download of a WWW by polling it; false when it never
    // ended.
    IEnumerator Poll(WWW www, string what)
    {
        float since = Time.realtimeSinceStartup;
        while (!www.isDone)
        {
            if (Time.realtimeSinceStartup - since > MostSecondsOfADownload)
            {
                Verdict.GiveUp("the end of " + what);
                yield break;
            }
            yield return null;
        }
    }

    IEnumerator DownloadWithWWW()
    {
        WWW props = new WWW(Url(Installed("props.bundle")));
        yield return StartCoroutine(Poll(props, "the props' WWW download"));
        Verdict.Equal("the props' WWW download from a path with a space has no error", "", props.error ?? "");
        AssetBundle bundle = props.assetBundle;
        Verdict.Check("the props' WWW download polled by isDone gave the bundle", bundle != null, "null");
        // What a download gave is the game's once the download is gone.
        props.Dispose();
        if (bundle != null)
        {
            Verdict.Equal("the downloaded props hold the lamp", "assets/content/props/lamp.prefab",
                          string.Join(", ", bundle.GetAllAssetNames()));
            bundle.Unload(false);
        }

        WWW poster = new WWW(Url(Installed("poster.png")));
        yield return poster;
        Verdict.Equal("the poster's WWW download has no error", "", poster.error ?? "");
        Texture2D picture = poster.texture;
        Verdict.Equal("the poster waited for by yield is its picture", "32x16", picture.width + "x" + picture.height);
        Verdict.Equal("the poster's middle is blue", "40,90,220", Rgb(picture.GetPixel(16, 8)));
        textures["poster"] = picture;
        poster.Dispose();
    }

    IEnumerator DownloadWithWebRequests()
    {
        NorvoWebRequest sign = new NorvoWebRequest(Url(Installed("sign.jpg")));
        sign.downloadHandler = new DownloadHandlerTexture(true);
        sign.Send();
        float since = Time.realtimeSinceStartup;
        while (!sign.isDone)
        {
            if (Time.realtimeSinceStartup - since > MostSecondsOfADownload)
            {
                Verdict.GiveUp("the end of the sign's web request");
                yield break;
            }
            yield return null;
        }
        Verdict.Equal("the sign's web request from a path with a space has no error", "", sign.error ?? "");
        Texture2D picture = null;
        try
        {
            picture = ((DownloadHandlerTexture)sign.downloadHandler).texture;
        }
        catch (Exception e)
        {
            Verdict.Check("the sign's texture reads in the frame isDone says so", false, e.Message);
        }
        if (picture != null)
        {
            Verdict.Equal("the sign's web request polled by isDone gave its picture", "16x16",
                          picture.width + "x" + picture.height);
            Color middle = picture.GetPixel(8, 8);
            Verdict.Check("the sign is orange", Near(middle, new Color(240 / 255f, 140 / 255f, 30 / 255f), 0.05f),
                          Rgb(middle));
            textures["sign"] = picture;
        }
        sign.Dispose();

        string texturesUrl = Url(Installed("textures.bundle"));
        NorvoWebRequest request = new NorvoWebRequest(texturesUrl);
        request.downloadHandler = new DownloadHandlerAssetBundle(texturesUrl, 0);
        yield return request.Send();
        Verdict.Equal("the textures' web request has no error", "", request.error ?? "");
        AssetBundle bundle = DownloadHandlerAssetBundle.GetContent(request);
        Verdict.Check("the textures' web request waited for by yield gave the bundle", bundle != null, "null");
        request.Dispose();
        if (bundle != null)
        {
            Verdict.Equal("the downloaded textures bundle holds both", 2, bundle.GetAllAssetNames().Length);
            bundle.Unload(false);
        }
    }

    IEnumerator LoadLevelThroughTheCache()
    {
        // A download is stored only into a cache whose index has been read.
        while (!Caching.ready)
            yield return null;
        string url = Url(Installed("outpost.bundle"));
        // The manifest's hash is the level's version: a new level, a new
        // download.
        Hash128 version = manifest != null ? manifest.GetAssetBundleHash("outpost") : new Hash128();
        cachedAtStart = Caching.IsVersionCached(url, version);
        Debug.Log("Session " + session + ": the level is " + (cachedAtStart ? "cached" : "not cached"));
        Verdict.Equal("the level is cached from the second session on", session > 1, cachedAtStart);
        WWW www = WWW.LoadFromCacheOrDownload(url, version);
        yield return www;
        Verdict.Equal("the level's cached download has no error", "", www.error ?? "");
        Verdict.Check("the level's version is cached once downloaded", Caching.IsVersionCached(url, version),
                      "not cached");
        if (manifest != null)
            Verdict.Check("another bundle's hash is not the level's version",
                          !Caching.IsVersionCached(url, manifest.GetAssetBundleHash("props")), "cached");
        AssetBundle level = www.assetBundle;
        Verdict.Check("the cache gave the level's bundle", level != null, "null");
        if (level != null)
            Verdict.Equal("the level's bundle holds its scene", "Assets/Content/Outpost.scene",
                          string.Join(", ", level.GetAllScenePaths()));
        www.Dispose();
    }

    IEnumerator OpenLevel()
    {
        Debug.Log("Loading the Outpost");
        SceneManager.LoadScene("Outpost");
        yield return null;
        Scene active = SceneManager.GetActiveScene();
        Verdict.Equal("the bundle's level is the active scene", "Outpost", active.name);
        Verdict.Check("the content manager was kept across the load", Instance == this, "another");
        Verdict.Check("the boot scene's camera went with it", GameObject.Find("Main Camera") == null, "still there");
        Verdict.Check("the level's camera is the main one", Camera.main != null && Camera.main.name == "Outpost Camera",
                      Camera.main == null ? "none" : Camera.main.name);
        GameObject signPost = GameObject.Find("Sign Post");
        Verdict.Check("the level holds its sign post", signPost != null, "not found");
        int towers = 0;
        foreach (SpriteRenderer renderer in FindObjectsOfType<SpriteRenderer>())
            if (renderer.name.EndsWith("Tower") && renderer.sprite != null && renderer.sprite.texture.width == 8)
                towers++;
        Verdict.Equal("both towers draw the bundle's sprite", 2, towers);
        if (signPost == null)
            yield break;
        Hang(signPost.transform, "poster", new Vector3(0, 2, 0), 8);
        Hang(signPost.transform, "sign", new Vector3(-3, -1, 0), 8);
        Hang(signPost.transform, "crate", new Vector3(3, -1, 0), 16);
        Hang(signPost.transform, "banner", new Vector3(0, -1, 0), 16);
        foreach (float x in new[] { -2.5f, 2.5f })
        {
            GameObject lamp = Instantiate(lampPrefab, new Vector3(x, -2.25f, 0), Quaternion.identity) as GameObject;
            lamp.name = "Lamp";
        }
        Debug.Log("The Outpost is open");
    }

    // A downloaded picture as a sprite of the level.
    void Hang(Transform parent, string name, Vector3 at, float pixelsPerUnit)
    {
        Texture2D texture;
        if (!textures.TryGetValue(name, out texture) || texture == null)
        {
            Verdict.Check("the " + name + " was downloaded to hang", false, "missing");
            return;
        }
        texture.filterMode = FilterMode.Point;
        GameObject shown = new GameObject(name);
        shown.transform.parent = parent;
        shown.transform.localPosition = at;
        SpriteRenderer renderer = shown.AddComponent<SpriteRenderer>();
        renderer.sprite = Sprite.Create(texture, new Rect(0, 0, texture.width, texture.height), new Vector2(0.5f, 0.5f),
                                        pixelsPerUnit);
        renderer.sortingOrder = 3;
    }

    static bool Near(Color a, Color b, float within)
    {
        return Mathf.Abs(a.r - b.r) <= within && Mathf.Abs(a.g - b.g) <= within && Mathf.Abs(a.b - b.b) <= within;
    }

    static string Rgb(Color colour)
    {
        Color32 c = colour;
        return c.r + "," + c.g + "," + c.b;
    }
}
