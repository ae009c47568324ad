using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using NorvoEngine;
using NorvoEngine.Experimental.Networking;

// A colony of eight days. The hut comes with the game; the farm, the
// sawmill and the market are downloaded from the content server the
// catalogue names, the first two kept in the download cache for the next
// session, and the market painted by a shader made from the source its
// bundle holds. Each day the player builds one kind (keys 1 to 4); a kind
// whose wood is short or whose needed kind stands nowhere yet is refused.
// Each evening the growth map gives each hut its appeal from the farms and
// markets beside it: computed by the shipped kernel where the graphics
// device computes, else by the game's own rule. The best colony (ten a
// settler, and its appeal) is kept in the preferences.
public class Colony : MonoBehaviour
{
    const float NetworkBound = 20f;
    // Each session's builds, a day a key.
    static readonly string[] kPlans = {"14324121", "32141411"};
    static readonly int[] kPeople = {8, 9};
    static readonly int[] kRefused = {2, 1};
    static readonly int[] kAppeal = {3, 8};
    const int Width = 4, Height = 2;

    string server = "";
    int session;
    List<Offer> offers;
    readonly Dictionary<string, Kind> kinds = new Dictionary<string, Kind>();
    readonly List<AssetBundle> bundles = new List<AssetBundle>();
    readonly List<GameObject> buildings = new List<GameObject>();
    GameObject template;
    int wood = 40, food = 6, people = 2, homes = 3;
    int sawmills;
    int refused;
    int day;
    string plan;
    bool asked;
    float waitingSince;
    int doneAt = -1;
    ComputeShader growth;
    int growthKernel = -1;
    int appeal;
    int mapsMatched;

    IEnumerator Start()
    {
        Verdict.Begin("Colony");
        session = PlayerPrefs.GetInt("colony.sessions", 0) + 1;
        PlayerPrefs.SetInt("colony.sessions", session);
        PlayerPrefs.Save();
        Debug.Log("Session " + session);
        server = Argument("-corpus-collector");
        // The template of every building, kept out of sight.
        template = GameObject.Find("BuildingTemplate");
        if (server == "" || template == null)
        {
            Verdict.Check("the check names the content server", server != "", "no -corpus-collector");
            Verdict.Check("the scene holds the building template", template != null, "none");
            Verdict.End();
            yield break;
        }
        template.SetActive(false);
        yield return StartCoroutine(ReadCatalogue());
        if (offers == null)
            yield break;
        yield return StartCoroutine(Await(() => Caching.ready, "the download cache's index"));
        if (Verdict.Ended)
            yield break;
        Verdict.Equal("the cache's free room is its limit less what it holds", Caching.maximumAvailableDiskSpace - Caching.spaceOccupied,
                      Caching.spaceFree);
        long left = long.Parse(PlayerPrefs.GetString("colony.cache", "0"));
        Verdict.Equal("the download cache holds what the session before left in it", left, Caching.spaceOccupied);
        yield return StartCoroutine(LoadHut());
        yield return StartCoroutine(DownloadFarm());
        yield return StartCoroutine(DownloadSawmill());
        yield return StartCoroutine(DownloadMarket());
        yield return StartCoroutine(CheckServed());
        if (Verdict.Ended)
            yield break;
        Verdict.Equal("every kind is ready before the first day", "Farm, Hut, Market, Sawmill", string.Join(", ", Names()));
        if (kinds.Count != 4)
        {
            Verdict.End();
            yield break;
        }
        plan = kPlans[Mathf.Min(session, kPlans.Length) - 1];
        Debug.Log("The colony starts: " + wood + " wood, " + food + " food, " + people + " settlers");
    }

    string[] Names()
    {
        List<string> names = new List<string>();
        foreach (Kind kind in kinds.Values)
            names.Add(kind.name);
        names.Sort(StringComparer.Ordinal);
        return names.ToArray();
    }

    string Url(string file)
    {
        return server + "/" + file;
    }

    Offer OfferOf(string name)
    {
        foreach (Offer offer in offers)
            if (offer.name == name)
                return offer;
        Verdict.GiveUp("the catalogue's " + name);
        return null;
    }

    // Waits for a download or a load, bounded in real time: a server that
    // never answers ends the game with a failed check.
    IEnumerator Await(Func<bool> done, string what)
    {
        float since = Time.realtimeSinceStartup;
        while (!done())
        {
            if (Time.realtimeSinceStartup - since > NetworkBound)
            {
                Verdict.GiveUp("the end of " + what);
                yield break;
            }
            yield return null;
        }
    }

    IEnumerator ReadCatalogue()
    {
        CatalogueReader reader = new CatalogueReader();
        NorvoWebRequest request = new NorvoWebRequest(Url("catalogue.txt"), NorvoWebRequest.kHttpVerbGET, reader, null);
        AsyncOperation sending = request.Send();
        // The handler hears the bytes and the end in the frames after the
        // request is done.
        yield return StartCoroutine(Await(() => sending.isDone && reader.completions > 0, "the catalogue's download"));
        if (Verdict.Ended)
            yield break;
        Verdict.Check("the catalogue downloads", string.IsNullOrEmpty(request.error) && request.responseCode == 200,
                      request.error + " " + request.responseCode);
        Verdict.Equal("the catalogue's handler hears its end once", 1, reader.completions);
        Verdict.Equal("the catalogue's handler is told its length, and gets as many bytes", reader.toldLength, reader.received);
        Verdict.Check("the catalogue comes in chunks no larger than the handler's buffer",
                      reader.chunks > 1 && reader.largestChunk <= CatalogueReader.BufferSize,
                      reader.chunks + " chunks, the largest " + reader.largestChunk + " bytes");
        Verdict.Equal("every line of the catalogue reads", "", string.Join(" | ", reader.unreadable.ToArray()));
        List<string> names = reader.offers.ConvertAll(o => o.name);
        Verdict.Equal("the catalogue offers three kinds", "farm, sawmill, market", string.Join(", ", names.ToArray()));
        Verdict.Check("each kind's hash reads as a valid hash", reader.offers.TrueForAll(o => o.hash.isValid), "an invalid hash");
        request.Dispose();
        if (reader.offers.Count != 3)
        {
            Verdict.End();
            yield break;
        }
        offers = reader.offers;
    }

    // Reads a kind's rules and paint from its bundle.
    IEnumerator ReadKind(AssetBundle bundle, string name, string way)
    {
        AssetBundleRequest rules = bundle.LoadAssetAsync<TextAsset>(name);
        yield return rules;
        TextAsset text = rules.asset as TextAsset;
        if (text == null)
        {
            Verdict.Check("the " + name + " bundle " + way + " holds its rules", false, "none");
            yield break;
        }
        Kind kind = JsonUtility.FromJson<Kind>(text.text);
        // A bare name finds only the first file of that name: the rules.
        AssetBundleRequest paint = bundle.LoadAssetAsync<Texture2D>(name + ".png");
        yield return paint;
        kind.paint = paint.asset as Texture2D;
        kinds[kind.name] = kind;
        bundles.Add(bundle);
        Debug.Log("Kind " + kind.name + " " + way + ": " + kind.wood + " wood, food " + kind.food + ", homes " + kind.homes +
                  ", sawn " + kind.sawn + (kind.needs != "" ? ", needs " + kind.needs : ""));
    }

    IEnumerator LoadHut()
    {
        string path = Path.Combine(Application.streamingAssetsPath, "Kinds/base.bundle");
        AssetBundleCreateRequest opening = AssetBundle.LoadFromFileAsync(path);
        yield return StartCoroutine(Await(() => opening.isDone, "LoadFromFileAsync"));
        AssetBundle bundle = opening.assetBundle;
        Verdict.Check("the shipped kinds open by LoadFromFileAsync", bundle != null, "null");
        if (bundle == null)
            yield break;
        Verdict.Check("the shipped bundle lists the hut's rules and paint",
                      Array.IndexOf(bundle.GetAllAssetNames(), "assets/kinds/hut.json") >= 0 &&
                          Array.IndexOf(bundle.GetAllAssetNames(), "assets/kinds/hut.png") >= 0,
                      string.Join(", ", bundle.GetAllAssetNames()));
        yield return StartCoroutine(ReadKind(bundle, "hut", "shipped"));
        Kind hut;
        Verdict.Check("the hut's rules read from its chunks", kinds.TryGetValue("Hut", out hut) && hut.homes == 3 && hut.wood == 10,
                      "no hut");
        if (hut != null)
            Verdict.Equal("the hut's paint is its 16 x 16 texture", "16x16",
                          hut.paint == null ? "none" : hut.paint.width + "x" + hut.paint.height);
        // Its pixels stream from the bundle's resource file.
        if (hut != null && hut.paint != null)
            Verdict.Check("the hut's streamed paint reads its thatch", Near(hut.paint.GetPixel(0, 0), new Color(150 / 255f, 90 / 255f, 40 / 255f, 1)),
                          hut.paint.GetPixel(0, 0).ToString());
        AssetBundleRequest all = bundle.LoadAllAssetsAsync();
        yield return all;
        List<string> types = new List<string>();
        foreach (NorvoEngine.Object asset in all.allAssets)
            types.Add(asset.GetType().Name);
        types.Sort(StringComparer.Ordinal);
        Verdict.Equal("the shipped bundle holds the hut's rules and paint and the growth kernel", "ComputeShader, TextAsset, Texture2D",
                      string.Join(", ", types.ToArray()));
        AssetBundleRequest kernel = bundle.LoadAssetAsync<ComputeShader>("growth");
        yield return kernel;
        growth = kernel.asset as ComputeShader;
        Verdict.Check("the shipped bundle holds the growth map's kernel", growth != null, "none");
        // Only a device that computes runs it; the colony's own rule stands in.
        if (Application.isBatchmode)
            Verdict.Check("the null device does not compute", !SystemInfo.supportsComputeShaders, "it says it does");
        else
            Verdict.Check("the window's device computes", SystemInfo.supportsComputeShaders, "it says it cannot");
        if (growth != null && SystemInfo.supportsComputeShaders)
        {
            growthKernel = growth.FindKernel("Grow");
            Verdict.Equal("the growth map's kernel is found by name", 0, growthKernel);
        }
    }

    IEnumerator DownloadFarm()
    {
        Offer offer = OfferOf("farm");
        if (offer == null)
            yield break;
        string url = Url(offer.file);
        long before = Caching.spaceOccupied;
        bool cachedBefore = Caching.IsVersionCached(url, offer.hash);
        Verdict.Equal("the farm is in the download cache at the start of session " + session + " only after the first", session > 1,
                      cachedBefore);
        WWW www = WWW.LoadFromCacheOrDownload(url, offer.hash);
        yield return StartCoroutine(Await(() => www.isDone, "the farm's download"));
        if (Verdict.Ended)
            yield break;
        Verdict.Check("the farm downloads or comes from the cache", string.IsNullOrEmpty(www.error), www.error);
        Verdict.Check("the farm's version is cached once it is loaded", Caching.IsVersionCached(url, offer.hash), "not cached");
        long grown = Caching.spaceOccupied - before;
        // Unpacked from its one LZMA stream into chunks read in place.
        if (session == 1)
            Verdict.Check("the cache keeps the farm repacked, in more room than its LZMA stream", grown > offer.size,
                          grown + " bytes of " + offer.size);
        else
            Verdict.Equal("the cached farm takes no more room", 0L, grown);
        Debug.Log("The download cache holds " + Caching.spaceOccupied + " bytes");
        AssetBundle bundle = www.assetBundle;
        Verdict.Check("the farm's packed bundle opens", bundle != null, "null");
        if (bundle != null)
            yield return StartCoroutine(ReadKind(bundle, "farm", session == 1 ? "downloaded" : "from the cache"));
        Kind farm;
        Verdict.Check("the farm's rules read", kinds.TryGetValue("Farm", out farm) && farm.food == 4, "no farm");
        Verdict.Check("the farm's paint reads", farm != null && farm.paint != null && farm.paint.width == 16, "no paint");
        www.Dispose();
    }

    IEnumerator DownloadSawmill()
    {
        Offer offer = OfferOf("sawmill");
        if (offer == null)
            yield break;
        string url = Url(offer.file);
        long before = Caching.spaceOccupied;
        Verdict.Equal("the sawmill is cached at the start of session " + session + " only after the first", session > 1,
                      Caching.IsVersionCached(url, offer.hash));
        NorvoWebRequest request = NorvoWebRequest.GetAssetBundle(url, offer.hash, 0);
        AsyncOperation sending = request.Send();
        yield return StartCoroutine(Await(() => sending.isDone, "the sawmill's download"));
        if (Verdict.Ended)
            yield break;
        Verdict.Check("the sawmill's request ends without an error", string.IsNullOrEmpty(request.error), request.error);
        AssetBundle bundle = DownloadHandlerAssetBundle.GetContent(request);
        Verdict.Check("the sawmill's bundle handler gives the bundle", bundle != null, "null");
        Verdict.Check("the sawmill's version is cached once it is loaded", Caching.IsVersionCached(url, offer.hash), "not cached");
        long grown = Caching.spaceOccupied - before;
        // What a reader reads in place is kept as it came, beside a small
        // note of its own.
        if (session == 1)
            Verdict.Check("the cache keeps the unpacked sawmill as it came", grown >= offer.size && grown < offer.size + 256,
                          grown + " bytes of " + offer.size);
        else
            Verdict.Equal("the cached sawmill takes no more room", 0L, grown);
        if (bundle != null)
            yield return StartCoroutine(ReadKind(bundle, "sawmill", session == 1 ? "downloaded" : "from the cache"));
        Kind sawmill;
        Verdict.Check("the sawmill's rules read", kinds.TryGetValue("Sawmill", out sawmill) && sawmill.sawn == 6, "no sawmill");
        request.Dispose();
    }

    IEnumerator DownloadMarket()
    {
        Offer offer = OfferOf("market");
        if (offer == null)
            yield break;
        WWW www = new WWW(Url(offer.file));
        yield return StartCoroutine(Await(() => www.isDone, "the market's download"));
        if (Verdict.Ended)
            yield break;
        byte[] bytes = www.bytes;
        Verdict.Equal("the market's bytes come whole", offer.size, bytes.Length);
        AssetBundleCreateRequest opening = AssetBundle.LoadFromMemoryAsync(bytes);
        yield return StartCoroutine(Await(() => opening.isDone, "LoadFromMemoryAsync"));
        AssetBundle bundle = opening.assetBundle;
        Verdict.Check("the market's packed bytes open by LoadFromMemoryAsync", bundle != null, "null");
        if (bundle == null)
            yield break;
        yield return StartCoroutine(ReadKind(bundle, "market", "downloaded"));
        AssetBundleRequest source = bundle.LoadAssetAsync<TextAsset>("market shader");
        yield return source;
        TextAsset text = source.asset as TextAsset;
        Kind market;
        Verdict.Check("the market needs a sawmill", kinds.TryGetValue("Market", out market) && market.needs == "Sawmill", "no market");
        Verdict.Check("the market's bundle holds its shader's source", text != null && text.text.Contains("UsePass"), "none");
        if (market == null || text == null)
            yield break;
        market.look = new Material(text.text);
        Verdict.Equal("the market's shader is made from its source", "Colony/Market", market.look.shader.name);
        Verdict.Equal("the market's shader borrows the flat pass", 1, market.look.passCount);
        Verdict.Check("the market's awning colour is its source's", Near(market.look.GetColor("_Color"), new Color(0.85f, 0.2f, 0.65f, 1)),
                      market.look.GetColor("_Color").ToString());
        Verdict.Check("the market's shader names its paint", market.look.HasProperty("_MainTex"), "no _MainTex");
        Verdict.Equal("the market's stripes, sway and wind are its source's", "4 0.25 (1.0, 0.0, 0.5, 0.0)",
                      market.look.GetFloat("_Stripes") + " " + market.look.GetFloat("_Sway") + " " + market.look.GetVector("_Wind"));
        Verdict.Equal("the market draws in the queue its source's tags name", 2010, market.look.shader.renderQueue);
        www.Dispose();
    }

    static bool Near(Color a, Color b)
    {
        return Mathf.Abs(a.r - b.r) < 0.01f && Mathf.Abs(a.g - b.g) < 0.01f && Mathf.Abs(a.b - b.b) < 0.01f;
    }

    // The server's counts, as JsonUtility fills them.
#pragma warning disable 649
    [Serializable]
    class Served
    {
        public int catalogue;
        public int farm;
        public int sawmill;
        public int market;
    }
#pragma warning restore 649

    // What the server sent this run: the cached kinds only once over both
    // sessions.
    IEnumerator CheckServed()
    {
        NorvoWebRequest request = NorvoWebRequest.Get(Url("served"));
        AsyncOperation sending = request.Send();
        yield return StartCoroutine(Await(() => sending.isDone, "the server's count"));
        if (Verdict.Ended)
            yield break;
        string json = request.downloadHandler.text.Replace("catalogue.txt", "catalogue").Replace(".bundle", "");
        Served served = JsonUtility.FromJson<Served>(json);
        Verdict.Equal("the server sent the catalogue and the market once a session", session + " " + session,
                      served.catalogue + " " + served.market);
        Verdict.Equal("the server sent the cached farm and sawmill only once", "1 1", served.farm + " " + served.sawmill);
        // Kept kinds are marked as used, so the cache keeps them longest; the
        // market was never kept.
        string marked = "";
        foreach (Offer offer in offers)
            marked += (marked == "" ? "" : " ") + offer.name + ":" + Caching.MarkAsUsed(Url(offer.file), offer.hash);
        Verdict.Equal("the cached kinds are marked as used, the market is not cached", "farm:True sawmill:True market:False", marked);
        request.Dispose();
    }

    static KeyCode KeyOf(char key)
    {
        return KeyCode.Alpha1 + (key - '1');
    }

    void Update()
    {
        if (doneAt >= 0)
        {
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        if (plan == null || day == plan.Length || Verdict.Ended)
            return;
        char key = plan[day];
        if (!asked)
        {
            asked = true;
            waitingSince = Time.realtimeSinceStartup;
            if (!Application.isBatchmode)
                Debug.Log("Day " + (day + 1) + ": press " + key);
        }
        if (!Application.isBatchmode && !Input.GetKeyDown(KeyOf(key)))
        {
            // The keyboard is a person's: a wait on it is bounded in real time.
            if (Time.realtimeSinceStartup - waitingSince > 60.0f)
                Verdict.GiveUp("the key of day " + (day + 1));
            return;
        }
        asked = false;
        Build(KindOfKey(key));
        EndDay();
        day++;
        if (day == plan.Length)
            Finish();
    }

    Kind KindOfKey(char key)
    {
        string[] names = {"Hut", "Farm", "Sawmill", "Market"};
        return kinds[names[key - '1']];
    }

    bool Stands(string name)
    {
        foreach (GameObject building in buildings)
            if (building.name == name)
                return true;
        return false;
    }

    void Build(Kind kind)
    {
        int woodBefore = wood;
        string refusal = null;
        if (kind.needs != "" && !Stands(kind.needs))
            refusal = "needs a " + kind.needs;
        else if (wood < kind.wood)
            refusal = "short of wood";
        if (refusal != null)
        {
            refused++;
            Debug.Log("Day " + (day + 1) + ": the " + kind.name + " is refused: " + refusal);
            Verdict.Equal("day " + (day + 1) + ": a refused " + kind.name + " takes no wood", woodBefore, wood);
            return;
        }
        wood -= kind.wood;
        homes += kind.homes;
        if (kind.sawn > 0)
            sawmills++;
        GameObject building = (GameObject)Instantiate(template);
        building.name = kind.name;
        building.SetActive(true);
        int cell = buildings.Count;
        building.transform.position = new Vector3((cell % 4) * 2, 0.3f, -(cell / 4) * 2);
        Renderer renderer = building.GetComponent<Renderer>();
        if (kind.look != null)
            renderer.material = kind.look;
        else
            renderer.material.mainTexture = kind.paint;
        buildings.Add(building);
        Debug.Log("Day " + (day + 1) + ": a " + kind.name + " is built");
    }

    // Each cell's kind: 0 none, then as the keys number them.
    int[] Cells()
    {
        int[] cells = new int[Width * Height];
        for (int i = 0; i < buildings.Count && i < cells.Length; i++)
            cells[i] = Array.IndexOf(new[] {"Hut", "Farm", "Sawmill", "Market"}, buildings[i].name) + 1;
        return cells;
    }

    static int Worth(int[] cells, int x, int y)
    {
        if (x < 0 || y < 0 || x >= Width || y >= Height)
            return 0;
        int kind = cells[y * Width + x];
        return kind == 2 ? 1 : kind == 4 ? 2 : 0;
    }

    static int[] GrowthByRule(int[] cells)
    {
        int[] map = new int[cells.Length];
        for (int i = 0; i < cells.Length; i++)
        {
            int x = i % Width, y = i / Width;
            if (cells[i] == 1)
                map[i] = 1 + Worth(cells, x - 1, y) + Worth(cells, x + 1, y) + Worth(cells, x, y - 1) + Worth(cells, x, y + 1);
        }
        return map;
    }

    int[] GrowthOnDevice(int[] cells)
    {
        ComputeBuffer input = new ComputeBuffer(cells.Length, sizeof(int));
        ComputeBuffer output = new ComputeBuffer(cells.Length, sizeof(int));
        input.SetData(cells);
        // A map that still reads -1 was never written.
        int[] map = new int[cells.Length];
        for (int i = 0; i < map.Length; i++)
            map[i] = -1;
        output.SetData(map);
        growth.SetInt("_Width", Width);
        growth.SetInt("_Height", Height);
        growth.SetBuffer(growthKernel, "Cells", input);
        growth.SetBuffer(growthKernel, "Growth", output);
        growth.Dispatch(growthKernel, 1, 1, 1);
        output.GetData(map);
        input.Release();
        output.Release();
        return map;
    }

    static string Show(int[] map)
    {
        return string.Join(" ", Array.ConvertAll(map, v => v.ToString()));
    }

    void GrowthMap()
    {
        int[] cells = Cells();
        int[] byRule = GrowthByRule(cells);
        int[] map = byRule;
        if (growthKernel >= 0)
        {
            map = GrowthOnDevice(cells);
            if (Show(map) == Show(byRule))
                mapsMatched++;
            else
                Verdict.Equal("day " + (day + 1) + ": the device's growth map is the rule's", Show(byRule), Show(map));
        }
        appeal = 0;
        foreach (int value in map)
            appeal += value;
        Debug.Log("Day " + (day + 1) + " growth map: " + Show(map));
    }

    void EndDay()
    {
        GrowthMap();
        int made = 0;
        foreach (GameObject building in buildings)
            made += kinds[building.name].food;
        wood += 5 + 6 * sawmills;
        food += made - people;
        if (food < 0)
        {
            food = 0;
            people--;
        }
        else if (people < homes)
            people++;
        Debug.Log("Day " + (day + 1) + " ends: " + wood + " wood, " + food + " food, " + people + " settlers, " + homes + " homes");
    }

    void Finish()
    {
        int index = Mathf.Min(session, kPlans.Length) - 1;
        Verdict.Equal("the colony's settlers after eight days", kPeople[index], people);
        Verdict.Equal("the builds refused", kRefused[index], refused);
        Verdict.Equal("the colony's appeal by its growth map", kAppeal[index], appeal);
        if (growthKernel >= 0)
            Verdict.Equal("the device computed each evening's growth map as the rule does", plan.Length, mapsMatched);
        int score = people * 10 + appeal;
        Verdict.Equal("the market stands fourth, drawn by its own shader", "Market Colony/Market",
                      buildings.Count > 3 ? buildings[3].name + " " + buildings[3].GetComponent<Renderer>().sharedMaterial.shader.name : "none");
        bool stored = PlayerPrefs.HasKey("colony.best");
        if (session == 1)
            Verdict.Equal("no best colony before the first session", false, stored);
        else
            Verdict.Equal("the first session's colony is the best kept", kPeople[0] * 10 + kAppeal[0],
                          PlayerPrefs.GetInt("colony.best", -1));
        int best = stored ? Mathf.Max(PlayerPrefs.GetInt("colony.best"), score) : score;
        PlayerPrefs.SetInt("colony.best", best);
        PlayerPrefs.SetString("colony.cache", Caching.spaceOccupied.ToString());
        PlayerPrefs.Save();
        Debug.Log("The colony scores " + score + " with " + people + " settlers; the best scores " + best);
        StartCoroutine(Submit(score));
    }

    // The colony board's entries, as JsonUtility fills them.
#pragma warning disable 649
    [Serializable]
    class Entry
    {
        public int session;
        public int score;
        public string name;
    }

    [Serializable]
    class Board
    {
        public List<Entry> entries;
    }
#pragma warning restore 649

    // The score goes on the server's board, which answers with every
    // session's entry.
    IEnumerator Submit(int score)
    {
        byte[] body = System.Text.Encoding.UTF8.GetBytes("{\"score\":" + score + "}");
        UploadHandlerRaw upload = new UploadHandlerRaw(body);
        upload.contentType = "application/json";
        string url = Url("board/" + session);
        NorvoWebRequest request = new NorvoWebRequest(url, "PUT", new DownloadHandlerBuffer(), upload);
        request.SetRequestHeader("X-Colony-Name", "Riverside");
        // The board wants the length up front.
        request.chunkedTransfer = false;
        Verdict.Equal("the board's request is a PUT of the game's body to its address", "PUT " + url + " " + body.Length,
                      request.method + " " + request.url + " " + request.uploadHandler.data.Length);
        Verdict.Equal("the request keeps its header and type until it is sent", "Riverside application/json True",
                      request.GetRequestHeader("X-Colony-Name") + " " + request.uploadHandler.contentType + " " + request.isModifiable);
        AsyncOperation sending = request.Send();
        Verdict.Check("a sent request can no longer be changed", !request.isModifiable, "still modifiable");
        yield return StartCoroutine(Await(() => sending.isDone, "the board's answer"));
        if (Verdict.Ended)
            yield break;
        Verdict.Check("the board takes the score", !request.isError && request.responseCode == 201,
                      request.error + " " + request.responseCode);
        string text = request.downloadHandler.text;
        Verdict.Equal("the whole body went up and the whole answer came down", body.Length + " " + text.Length,
                      request.uploadedBytes + " " + request.downloadedBytes);
        Verdict.Equal("both transfers are complete", "1 1", request.uploadProgress + " " + request.downloadProgress);
        Dictionary<string, string> headers = request.GetResponseHeaders();
        string type;
        Verdict.Check("the board answers in JSON", headers != null && headers.TryGetValue("Content-Type", out type) && type == "application/json",
                      headers == null ? "no headers" : string.Join(", ", new List<string>(headers.Keys).ToArray()));
        Verdict.Equal("the board holds an entry for each session", session.ToString(), request.GetResponseHeader("X-Board-Entries"));
        Board board = JsonUtility.FromJson<Board>(text);
        List<string> entries = new List<string>();
        if (board != null && board.entries != null)
            foreach (Entry entry in board.entries)
                entries.Add(entry.session + ":" + entry.score + ":" + entry.name);
        string expected = "1:" + (kPeople[0] * 10 + kAppeal[0]) + ":Riverside";
        if (session > 1)
            expected += ", 2:" + (kPeople[1] * 10 + kAppeal[1]) + ":Riverside";
        Verdict.Equal("the board lists each session's score under the colony's name", expected, string.Join(", ", entries.ToArray()));
        request.Dispose();
        Finished();
    }

    void Finished()
    {
        // The bundles go; what they gave stays with the buildings.
        foreach (AssetBundle bundle in bundles)
            bundle.Unload(false);
        bool painted = true;
        foreach (GameObject building in buildings)
            painted &= building.GetComponent<Renderer>().sharedMaterial.mainTexture != null || building.name == "Market";
        Verdict.Check("each building keeps its paint after its bundle is unloaded", painted, "a building lost its paint");
        // The last session clears the downloaded content, as a settings
        // menu's button does: nothing of it is in use once unloaded.
        if (session == kPlans.Length)
        {
            Verdict.Check("the download cache clears once its bundles are unloaded", Caching.CleanCache(), "refused");
            Offer farm = offers[0];
            Verdict.Equal("the cleared cache holds nothing, the farm no more", "0 False",
                          Caching.spaceOccupied + " " + Caching.IsVersionCached(Url(farm.file), farm.hash));
        }
        Verdict.Screenshot();
        doneAt = Time.frameCount + 3;
    }

    static string Argument(string name)
    {
        string[] arguments = Environment.GetCommandLineArgs();
        for (int i = 0; i + 1 < arguments.Length; i++)
            if (arguments[i] == name)
                return arguments[i + 1];
        return "";
    }
}
