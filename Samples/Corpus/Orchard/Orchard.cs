using System.Collections;
using System.Collections.Generic;
using NorvoEngine;

// The orchard: the meadow's procedural material is set by script and
// rebuilt, its textures read back; the apple trees' crowns sway in the tree
// wind and the hedge in the zone's wind as the wind picks up; the far trees
// are billboards. In a window the log asks for Return to blow a gust, and
// the window check's keyboard presses it. Trees take their wind as they are
// drawn, so the wind is judged in windows only.
public class Orchard : MonoBehaviour
{
    ProceduralMaterial meadow;
    WindZone wind;
    Renderer hedge;
    Renderer westCrown;
    BillboardRenderer farTree;
    bool gust;
    int session;

    void Start()
    {
        Verdict.Begin("Orchard");
        Renderer ground = GameObject.Find("Meadow").GetComponent<Renderer>();
        meadow = ground.sharedMaterial as ProceduralMaterial;
        wind = GameObject.Find("Wind").GetComponent<WindZone>();
        session = PlayerPrefs.GetInt("Orchard visits") + 1;
        PlayerPrefs.SetInt("Orchard visits", session);
        PlayerPrefs.Save();
        Debug.Log("Visit " + session);
        hedge = GameObject.Find("Hedge").GetComponent<Renderer>();
        westCrown = GameObject.Find("Apple Tree West/Crown").GetComponent<Renderer>();
        farTree = GameObject.Find("Far Tree 0").GetComponent<BillboardRenderer>();
        Verdict.Check("the meadow is drawn by a procedural material", meadow != null,
                      ground.sharedMaterial == null ? "none" : ground.sharedMaterial.GetType().Name);
        if (meadow == null || wind == null || farTree == null)
        {
            Verdict.End();
            return;
        }
        StartCoroutine(Play());
    }

    void Update()
    {
        if (Input.GetKeyDown(KeyCode.Return))
            gust = true;
    }

    IEnumerator Play()
    {
        yield return StartCoroutine(CheckTheMeadow());
        yield return StartCoroutine(CheckTheBark());
        yield return StartCoroutine(CheckTheGravel());
        CheckTheMoss();
        yield return StartCoroutine(CheckTheWind());
        CheckTheBillboards();
        yield return new WaitForEndOfFrame();
        Verdict.Screenshot();
        yield return null;
        Verdict.End();
    }

    // Waits out a rebuild the material has queued. The substance thread runs
    // at a low priority: on a busy machine it can miss many fast frames, so
    // the wait is bounded in real time, and only a rebuild that never ends
    // meets the bound.
    IEnumerator Generated(ProceduralMaterial material, string what)
    {
        float since = Time.realtimeSinceStartup;
        while (material.isProcessing && Time.realtimeSinceStartup - since < 60.0f)
            yield return null;
        Verdict.Check(what + " is generated", !material.isProcessing, "still processing after 60 s");
    }

    // Every pixel's red, green and blue lie between half the colour and the
    // colour (the seed's speckle, when seeded), times the mask's shade: the
    // west quarter's and the east quarter's (the middle is the mask's
    // blend, not judged).
    static void CheckPixels(string what, Color32[] pixels, int width, Color colour, float westShade, float eastShade,
                            bool seeded)
    {
        int wrong = 0;
        string first = "";
        HashSet<int> shades = new HashSet<int>();
        for (int i = 0; i < pixels.Length; i++)
        {
            int x = i % width;
            if (x >= width / 4 && x < width - width / 4)
                continue;
            float shade = x < width / 4 ? westShade : eastShade;
            Color32 p = pixels[i];
            bool inside = Between(p.r, colour.r * shade, seeded) && Between(p.g, colour.g * shade, seeded) &&
                          Between(p.b, colour.b * shade, seeded);
            if (!inside && wrong++ == 0)
                first = "pixel " + i + " is " + p;
            shades.Add(p.g);
        }
        Verdict.Check(what, wrong == 0 && pixels.Length == width * width, pixels.Length + " pixels, " + wrong + " wrong, " + first);
        if (seeded)
            Verdict.Check(what + ", speckled by the seed", shades.Count > 4, shades.Count + " shades of green");
    }

    static bool Between(byte value, float full, bool seeded)
    {
        float lowest = seeded ? full * 0.5f : full;
        return value >= Mathf.Floor(lowest * 255) - 1 && value <= Mathf.Ceil(full * 255) + 1;
    }

    const float Grey = 64 / 255f;

    IEnumerator CheckTheMeadow()
    {
        Verdict.Check("procedural materials are supported", ProceduralMaterial.isSupported, "not");
        ProceduralPropertyDescription[] inputs = meadow.GetProceduralPropertyDescriptions();
        List<string> names = new List<string>();
        foreach (ProceduralPropertyDescription input in inputs)
            names.Add(input.name + ":" + input.type);
        Verdict.Equal("the meadow's inputs",
                      "color:Color4 $randomseed:Float $outputsize:Vector2 mask:Texture snow:Boolean snowDepth:Float season:Enum",
                      string.Join(" ", names.ToArray()));
        Verdict.Check("the meadow has a colour and no wetness",
                      meadow.HasProceduralProperty("color") && !meadow.HasProceduralProperty("wetness"), "not so");
        Verdict.Equal("the stored colour", new Color(0.3f, 0.6f, 0.2f, 1).ToString(), meadow.GetProceduralColor("color").ToString());
        Texture2D storedMask = meadow.GetProceduralTexture("mask");
        Verdict.Equal("the stored mask", "Mask", storedMask != null ? storedMask.name : "none");
        Verdict.Equal("the meadow generates at load", ProceduralLoadingBehavior.Generate, meadow.loadingBehavior);
        Verdict.Check("the meadow is generated at load and readable", meadow.isLoadTimeGenerated && meadow.isReadable, "not");
        yield return StartCoroutine(Generated(meadow, "the meadow at load"));

        Texture[] outputs = meadow.GetGeneratedTextures();
        Verdict.Equal("the meadow's outputs", 2, outputs.Length);
        ProceduralTexture colour = meadow.GetGeneratedTexture("Meadow_Diffuse");
        ProceduralTexture height = meadow.GetGeneratedTexture("Meadow_Height");
        Verdict.Check("the colour and height outputs are found by name", colour != null && height != null, "missing");
        if (colour == null || height == null)
            yield break;
        Verdict.Equal("the colour output's size", "16x16", colour.width + "x" + colour.height);
        Verdict.Equal("the colour output's type", ProceduralOutputType.Diffuse, colour.GetProceduralOutputType());
        Verdict.Equal("the colour output's format", TextureFormat.RGBA32, colour.format);
        // On a device the output's memory counts its device copy: its pixels
        // of four bytes at least. (Batch mode has no device copy.)
        if (SystemInfo.graphicsDeviceType != NorvoEngine.Rendering.GraphicsDeviceType.Null)
            Verdict.Check("the colour output's memory counts its device copy",
                          Profiler.GetRuntimeMemorySize(colour) >= colour.width * colour.height * 4,
                          Profiler.GetRuntimeMemorySize(colour) + " bytes");
        CheckPixels("the meadow's pixels are its stored green under the stored mask", colour.GetPixels32(0, 0, 1, 1), 16,
                    new Color(0.3f, 0.6f, 0.2f), 1, Grey, true);
        Color32[] heights = height.GetPixels32(0, 0, 16, 16);
        int coloured = 0;
        foreach (Color32 p in heights)
            if (p.r != p.g || p.g != p.b)
                coloured++;
        Verdict.Check("the height output is grey", heights.Length == 256 && coloured == 0 && heights[0].r > 0,
                      heights.Length + " pixels, " + coloured + " coloured, the first " + (heights.Length > 0 ? heights[0].ToString() : "none"));

        // The season turns: an autumn colour, rebuilt at once.
        Color autumn = new Color(0.8f, 0.5f, 0.1f, 1);
        meadow.SetProceduralColor("color", autumn);
        meadow.RebuildTexturesImmediately();
        Color32[] before = colour.GetPixels32(0, 0, 16, 16);
        CheckPixels("the rebuilt meadow is the autumn colour", before, 16, autumn, 1, Grey, true);

        // Another seed, rebuilt in the background.
        meadow.SetProceduralFloat("$randomseed", 42);
        Verdict.Near("the seed set", 42, meadow.GetProceduralFloat("$randomseed"), 0);
        meadow.RebuildTextures();
        Verdict.Check("a background rebuild is processing", meadow.isProcessing, "not");
        yield return StartCoroutine(Generated(meadow, "the meadow of another seed"));
        Color32[] after = colour.GetPixels32(0, 0, 16, 16);
        int changed = 0;
        for (int i = 0; i < after.Length && i < before.Length; i++)
            if (after[i].g != before[i].g)
                changed++;
        Verdict.Check("another seed speckles the meadow otherwise", changed > 64, changed + " of 256 pixels changed");

        // A bigger output under a mask the game paints white.
        meadow.SetProceduralVector("$outputsize", new Vector4(5, 5, 0, 0));
        Verdict.Equal("the output size asked", new Vector4(5, 5, 0, 0).ToString(), meadow.GetProceduralVector("$outputsize").ToString());
        Texture2D white = new Texture2D(4, 4, TextureFormat.RGBA32, false);
        Color32[] painted = new Color32[16];
        for (int i = 0; i < 16; i++)
            painted[i] = new Color32(255, 255, 255, 255);
        white.SetPixels32(painted);
        white.Apply();
        meadow.SetProceduralTexture("mask", white);
        Verdict.Check("the mask input holds the painted texture", meadow.GetProceduralTexture("mask") == white, "another");
        meadow.RebuildTexturesImmediately();
        Verdict.Equal("the bigger output's size", "32x32", colour.width + "x" + colour.height);
        CheckPixels("the meadow under a white mask is autumn all over", colour.GetPixels32(0, 0, 32, 32), 32, autumn, 1, 1, true);

        // Snow: its depth shows only in winter; the season an enumeration.
        Verdict.Check("no snow depth without snow", !meadow.IsProceduralPropertyVisible("snowDepth"), "shown");
        meadow.SetProceduralBoolean("snow", true);
        Verdict.Check("snow is on", meadow.GetProceduralBoolean("snow"), "off");
        Verdict.Check("no snow depth in autumn", !meadow.IsProceduralPropertyVisible("snowDepth"), "shown");
        Verdict.Equal("the stored season", 2, meadow.GetProceduralEnum("season"));
        meadow.SetProceduralEnum("season", 3);
        Verdict.Equal("winter", 3, meadow.GetProceduralEnum("season"));
        Verdict.Check("the snow depth shows in winter", meadow.IsProceduralPropertyVisible("snowDepth"), "hidden");
        meadow.SetProceduralEnum("season", 9);
        Verdict.Equal("a season past the list changes nothing", 3, meadow.GetProceduralEnum("season"));
        meadow.SetProceduralFloat("snowDepth", 4);
        Verdict.Near("the snow depth held to its range", 1, meadow.GetProceduralFloat("snowDepth"), 0);
        ProceduralPropertyDescription depth = meadow.GetProceduralPropertyDescriptions()[5];
        Verdict.Equal("the snow depth's range", "True 0 1", depth.rangeEnabled + " " + depth.minimum + " " + depth.maximum);
        meadow.SetProceduralBoolean("snow", false);
        meadow.SetProceduralEnum("season", 2);

        // The look kept as a preset, changed, and brought back.
        string kept = meadow.preset;
        meadow.SetProceduralColor("color", Color.blue);
        meadow.preset = kept;
        Verdict.Equal("the preset brings the autumn colour back", autumn.ToString(), meadow.GetProceduralColor("color").ToString());
        meadow.CacheProceduralProperty("color", true);
        Verdict.Check("the colour is kept in the cache", meadow.IsProceduralPropertyCached("color"), "not");
    }

    // One trunk's own bark, bleached; the other keeps the shared one.
    IEnumerator CheckTheBark()
    {
        Renderer west = GameObject.Find("Apple Tree West/Trunk").GetComponent<Renderer>();
        Renderer east = GameObject.Find("Apple Tree East/Trunk").GetComponent<Renderer>();
        ProceduralMaterial shared = east.sharedMaterial as ProceduralMaterial;
        yield return StartCoroutine(Generated(shared, "the bark at load"));
        ProceduralMaterial own = west.material as ProceduralMaterial;
        Verdict.Check("a trunk's own material is a procedural copy", own != null && own != shared, own == null ? "not procedural" : "shared");
        if (own == null || shared == null)
            yield break;
        Color birch = new Color(0.85f, 0.85f, 0.8f);
        own.SetProceduralColor("tint", birch);
        own.RebuildTexturesImmediately();
        ProceduralTexture ownBark = own.GetGeneratedTexture("Bark_Diffuse");
        ProceduralTexture sharedBark = shared.GetGeneratedTexture("Bark_Diffuse");
        Verdict.Check("the copy has textures of its own", ownBark != null && ownBark != sharedBark, "shared");
        if (ownBark == null || sharedBark == null)
            yield break;
        CheckPixels("the copy's bark is bleached", ownBark.GetPixels32(0, 0, 1, 1), ownBark.width, birch, 1, 1, false);
        CheckPixels("the shared bark stays brown", sharedBark.GetPixels32(0, 0, 1, 1), sharedBark.width,
                    new Color(0.45f, 0.3f, 0.18f), 1, 1, false);
        Color tint = shared.GetProceduralColor("tint");
        ProceduralTexture normal = shared.GetGeneratedTexture("Bark_Normal");
        Verdict.Equal("the bark's normal output is compressed", "DXT1 Normal False",
                      normal == null ? "none" : normal.format + " " + normal.GetProceduralOutputType() + " " + normal.hasAlpha);
        Verdict.Equal("the shared bark's tint", "0.45 0.30 0.18", tint.r.ToString("0.00") + " " + tint.g.ToString("0.00") + " " + tint.b.ToString("0.00"));
    }

    // The path's gravel comes from a package of its own whose UIDs are the
    // meadow's numbers; its seed is frozen into its link until the game sets it.
    IEnumerator CheckTheGravel()
    {
        ProceduralMaterial gravel = GameObject.Find("Path").GetComponent<Renderer>().sharedMaterial as ProceduralMaterial;
        if (gravel == null)
        {
            Verdict.Check("the path is gravel", false, "no procedural material");
            yield break;
        }
        yield return StartCoroutine(Generated(gravel, "the gravel at load"));
        ProceduralTexture texture = gravel.GetGeneratedTexture("Gravel_Diffuse");
        if (texture == null)
        {
            Verdict.Check("the gravel has its output", false, "none");
            yield break;
        }
        Color32[] before = texture.GetPixels32(0, 0, 16, 16);
        CheckPixels("the gravel is its own grey beside the meadow of the same UIDs", before, 16, new Color(0.5f, 0.5f, 0.48f), 1, 1, true);
        // The frozen seed set: the gravel links again, then generates.
        gravel.SetProceduralFloat("$randomseed", 9);
        gravel.RebuildTextures();
        Verdict.Check("the reseeded gravel is processing", gravel.isProcessing, "not");
        yield return StartCoroutine(Generated(gravel, "the reseeded gravel"));
        Color32[] after = texture.GetPixels32(0, 0, 16, 16);
        int changed = 0;
        for (int i = 0; i < after.Length && i < before.Length; i++)
            if (after[i].g != before[i].g)
                changed++;
        Verdict.Check("a new seed for the frozen gravel speckles it otherwise", changed > 64, changed + " of 256 pixels changed");
        CheckPixels("the reseeded gravel stays grey", after, 16, new Color(0.5f, 0.5f, 0.48f), 1, 1, true);
        // The game's settings: a small cache (read back as the budget level
        // it gives, one step above) and half the processors.
        gravel.cacheSize = ProceduralCacheSize.Tiny;
        Verdict.Equal("the gravel's tiny cache reads as its budget level", ProceduralCacheSize.Medium, gravel.cacheSize);
        ProceduralMaterial.substanceProcessorUsage = ProceduralProcessorUsage.Half;
        Verdict.Equal("procedural work takes half the processors", ProceduralProcessorUsage.Half, ProceduralMaterial.substanceProcessorUsage);
        // Off to the field: the game stops the rebuilds it queued here, and
        // none of the materials is left processing.
        gravel.SetProceduralFloat("$randomseed", 11);
        gravel.RebuildTextures();
        meadow.RebuildTextures();
        ProceduralMaterial.StopRebuilds();
        yield return StartCoroutine(Generated(gravel, "the gravel whose rebuild was stopped"));
        yield return StartCoroutine(Generated(meadow, "the meadow whose rebuild was stopped"));
        Verdict.Near("the stopped gravel keeps the seed set", 11, gravel.GetProceduralFloat("$randomseed"), 0);
        // And rebuilds run again once stopped: the seed's speckle comes.
        gravel.RebuildTexturesImmediately();
        Color32[] again = texture.GetPixels32(0, 0, 16, 16);
        int reseeded = 0;
        for (int i = 0; i < again.Length && i < after.Length; i++)
            if (again[i].g != after[i].g)
                reseeded++;
        Verdict.Check("a rebuild after the stop speckles the gravel by its seed", reseeded > 64, reseeded + " of 256 pixels changed");
    }

    // The moss is generated only when asked, into the texture cache; the
    // next visit finds it there.
    void CheckTheMoss()
    {
        ProceduralMaterial moss = GameObject.Find("Mossy Stone").GetComponent<Renderer>().sharedMaterial as ProceduralMaterial;
        if (moss == null)
        {
            Verdict.Check("the stone is mossy", false, "no procedural material");
            return;
        }
        Verdict.Equal("the moss waits to be asked", ProceduralLoadingBehavior.DoNothingAndCache, moss.loadingBehavior);
        Verdict.Equal("the moss is in the cache from the last visit", session > 1, moss.isCachedDataAvailable);
        moss.RebuildTexturesImmediately();
        ProceduralTexture texture = moss.GetGeneratedTexture("Moss_Diffuse");
        if (texture == null)
        {
            Verdict.Check("the moss has its output", false, "none");
            return;
        }
        Verdict.Equal("the moss's size", "8x8", texture.width + "x" + texture.height);
        CheckPixels("the moss is its stored green", texture.GetPixels32(0, 0, 8, 8), 8, new Color(0.25f, 0.45f, 0.2f), 1, 1, false);
        Verdict.Check("the moss is in the cache now", moss.isCachedDataAvailable, "not");
    }

    static Vector4 WindOf(Renderer renderer, string property)
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        renderer.GetPropertyBlock(block);
        return block.GetVector(property);
    }

    // The crowns' tree wind settles on the zone's strength along its
    // direction, the hedge takes the zone's wind in its own space; a gust
    // raises both.
    IEnumerator CheckTheWind()
    {
        Tree crownTree = westCrown.GetComponent<Tree>();
        Tree hedgeTree = hedge.GetComponent<Tree>();
        Verdict.Check("the crowns carry tree wind and the hedge does not",
                      crownTree != null && crownTree.hasSpeedTreeWind && hedgeTree != null && !hedgeTree.hasSpeedTreeWind, "not so");
        Verdict.Equal("the zone's stored wind", "0.5 0.25 0", wind.windMain + " " + wind.windTurbulence + " " + wind.windPulseMagnitude);
        // Trees take their wind as they are drawn: in batch mode no camera draws.
        if (Application.isBatchmode)
            yield break;
        for (int i = 0; i < 60; i++)
            yield return null;
        CheckWind("a breeze", 0.5f);
        // The east crown stands in the hollow, whose wind blows out from its middle.
        Vector4 west = WindOf(westCrown, "_ST_WindVector");
        Vector4 east = WindOf(GameObject.Find("Apple Tree East/Crown").GetComponent<Renderer>(), "_ST_WindVector");
        Vector3 outOfHollow = (GameObject.Find("Apple Tree East").transform.position - GameObject.Find("Hollow").transform.position).normalized;
        Verdict.Check("the hollow's swirl turns the east crown's wind from the west's",
                      east.w > west.w + 0.2f && Vector3.Dot(new Vector3(east.x, east.y, east.z), outOfHollow) >
                                                    Vector3.Dot(new Vector3(west.x, west.y, west.z), outOfHollow) + 0.1f,
                      "east " + east + ", west " + west);

        Debug.Log("The breeze blows: press Return for a gust");
        float asked = Time.realtimeSinceStartup;
        while (!gust && Time.realtimeSinceStartup - asked < 30)
            yield return null;
        if (!gust)
        {
            Verdict.GiveUp("Return for a gust");
            yield break;
        }
        wind.windMain = 2.0f;
        wind.windTurbulence = 1.0f;
        Verdict.Near("the zone's strength", 2.0f, wind.windMain, 0);
        for (int i = 0; i < 10; i++)
            yield return null;
        float rising = WindOf(westCrown, "_ST_WindVector").w;
        Verdict.InRange("the crowns' wind rises towards the gust", 0.6f, 1.99f, rising);
        for (int i = 0; i < 60; i++)
            yield return null;
        CheckWind("a gust", 2.0f);
    }

    void CheckWind(string what, float strength)
    {
        Vector3 blowing = wind.transform.forward;
        Vector4 tree = WindOf(westCrown, "_ST_WindVector");
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        westCrown.GetPropertyBlock(block);
        Verdict.Near("in " + what + " the crowns' tree wind is on", 1, block.GetFloat("_WindEnabled"), 0);
        Verdict.Near("in " + what + " the crowns' wind settles on the zone's strength", strength, tree.w, 0.01f);
        Verdict.Check("in " + what + " the crowns' wind blows the zone's way",
                      Vector3.Distance(new Vector3(tree.x, tree.y, tree.z), blowing) < 0.01f, tree + " for " + blowing);
        Vector4 turbulences = WindOf(westCrown, "_ST_WindTurbulences");
        Verdict.Check("in " + what + " the crowns' turbulence grows with the strength", turbulences.x > 0, turbulences.ToString());
        Vector3 local = hedge.transform.InverseTransformDirection(blowing) * wind.windMain;
        Vector4 plain = WindOf(hedge, "_Wind");
        Verdict.Check("in " + what + " the hedge takes the zone's wind in its own space",
                      Vector3.Distance(new Vector3(plain.x, plain.y, plain.z), local) < 0.01f &&
                          Mathf.Abs(plain.w - wind.windTurbulence) < 0.01f,
                      plain + " for " + local + " and " + wind.windTurbulence);
    }

    void CheckTheBillboards()
    {
        BillboardAsset billboard = farTree.billboard;
        Verdict.Equal("the far tree's billboard", "Far Apple Tree", billboard != null ? billboard.name : "none");
        if (billboard == null)
            return;
        Verdict.Equal("the billboard's size", "3 5 -0.2", billboard.width + " " + billboard.height + " " + billboard.bottom);
        Verdict.Equal("the billboard's images, vertices and indices", "4 4 6",
                      billboard.imageCount + " " + billboard.vertexCount + " " + billboard.indexCount);
        Verdict.Equal("the billboard's material", "Far Leaves", billboard.material != null ? billboard.material.name : "none");
        // Autumn leaves for the far trees, then back.
        Material leaves = billboard.material;
        Material autumnLeaves = new Material(leaves);
        autumnLeaves.name = "Autumn Leaves";
        billboard.material = autumnLeaves;
        Verdict.Equal("the billboard takes the autumn leaves", "Autumn Leaves", billboard.material != null ? billboard.material.name : "none");
        billboard.material = leaves;
        Verdict.Check("and its own leaves again", billboard.material == leaves, billboard.material != null ? billboard.material.name : "none");
        Bounds bounds = farTree.bounds;
        Verdict.Check("the far tree stands from its bottom to its height",
                      Mathf.Abs(bounds.min.y + 0.2f) < 0.01f && Mathf.Abs(bounds.max.y - 4.8f) < 0.01f &&
                          Mathf.Abs(bounds.center.x + 6) < 0.01f && Mathf.Abs(bounds.center.z - 16) < 0.01f,
                      bounds.ToString());
        // A taller billboard: every far tree grows with it.
        billboard.height = 6;
        Bounds taller = GameObject.Find("Far Tree 4").GetComponent<Renderer>().bounds;
        Verdict.Check("a taller billboard makes the far trees taller", Mathf.Abs(taller.max.y - 5.8f) < 0.01f, taller.ToString());
        Mesh mesh = new Mesh();
        billboard.MakeRenderMesh(mesh, 1, 1, 0);
        Verdict.Equal("the billboard's mesh has its vertices", 4, mesh.vertexCount);
        Verdict.Equal("the billboard's mesh has its triangles", 6, mesh.triangles.Length);
        Mesh preview = new Mesh();
        billboard.MakePreviewMesh(preview);
        Verdict.Check("the billboard's preview stands its height", preview.vertexCount > 0 && Mathf.Abs(preview.bounds.size.y - 6) < 0.01f,
                      preview.vertexCount + " vertices, " + preview.bounds);
        MaterialPropertyBlock shape = new MaterialPropertyBlock();
        billboard.MakeMaterialProperties(shape, Camera.main);
        Verdict.Equal("the billboard's drawing properties", new Vector4(3, 6, -0.2f, 0).ToString(), shape.GetVector("norvo_BillboardSize").ToString());
        // One far tree blossoms: its own colour through a property block.
        MaterialPropertyBlock blossom = new MaterialPropertyBlock();
        blossom.SetColor("_Color", new Color(0.9f, 0.55f, 0.7f, 1));
        GameObject.Find("Far Tree 2").GetComponent<Renderer>().SetPropertyBlock(blossom);
        // The field past the orchard: its pear trees stand beyond the terrain's billboard distance.
        Terrain field = GameObject.Find("Far Field").GetComponent<Terrain>();
        TreePrototype[] pears = field.terrainData.treePrototypes;
        Verdict.Equal("the far field's trees", "11 Pear Tree Apple Sapling 10", field.terrainData.treeInstanceCount + " " +
                      (pears.Length > 1 && pears[0].prefab != null && pears[1].prefab != null ? pears[0].prefab.name + " " + pears[1].prefab.name : "none") +
                      " " + field.treeBillboardDistance);
        // A pear tree planted by the game joins the row.
        TreeInstance planted = new TreeInstance();
        planted.position = new Vector3(0.55f, 0, 0.5f);
        planted.widthScale = 1;
        planted.heightScale = 1;
        planted.color = Color.white;
        planted.lightmapColor = Color.white;
        field.AddTreeInstance(planted);
        Verdict.Equal("the field's trees with the planted one", 12, field.terrainData.treeInstanceCount);
        farTree.billboard = null;
        Verdict.Check("a far tree let go of its billboard", farTree.billboard == null, "kept");
        farTree.billboard = billboard;
        Verdict.Check("and took it back", farTree.billboard == billboard, "another");
    }
}
