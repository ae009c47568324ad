using System.Collections.Generic;
using NorvoEngine;

// A hillside farm in an afternoon: the farmer levels a terrace into the
// slope, paints a path of earth up the hill, sows clover on the terrace,
// plants a row of apple trees and drops a ball to see the field lies flat.
// Each job waits for its key: in a window the log asks for it and the
// check's keyboard presses it; in batch mode the farm presses it itself.
public class Terrace : MonoBehaviour
{
    // The terrace in height samples (a metre each): x 6 to 26, z 10 to 18.
    const int TerraceX = 6, TerraceZ = 10, TerraceWidth = 21, TerraceDepth = 9;
    // The path runs up the hill two metres wide.
    const int PathX = 15, PathWidth = 2;
    static readonly float[] TreeXs = { 9, 12, 21 };
    const float TreeZ = 16;
    static readonly Color Clover = new Color(1.0f, 0.35f, 0.85f, 1);
    static readonly Vector3 OldTree = new Vector3(24, 0, 12);
    static readonly Vector3 BallDrop = new Vector3(19, 0, 12);

    struct Job
    {
        public KeyCode key;
        public string what;
        public System.Action<Terrace> act;
    }

    static readonly Job[] kJobs = {
        new Job { key = KeyCode.L, what = "level the terrace", act = f => f.Level() },
        new Job { key = KeyCode.P, what = "paint the path", act = f => f.PaintPath() },
        new Job { key = KeyCode.G, what = "sow clover", act = f => f.Sow() },
        new Job { key = KeyCode.T, what = "plant the apple trees", act = f => f.Plant() },
        new Job { key = KeyCode.B, what = "drop the ball", act = f => f.DropBall() },
    };

    // The orchard's tree, the prefab the terrain's tree prototype holds.
    public GameObject applePrefab;

    Terrain terrain;
    TerrainData data;
    int job = -1;
    int askedAt;
    float askedSince;
    float level;
    Rigidbody ball;
    int ballFrames;
    int doneAt = -1;

    static float HillHeight(float x, float z)
    {
        return 1.0f + 4.0f * z / 32 + 0.4f * Mathf.Sin(x * 0.35f);
    }

    void Start()
    {
        Verdict.Begin("Terrace");
        // The highest quality level filters every texture anisotropically; a
        // software renderer pays a second a frame for it on the grass seen
        // edge on, so the farm turns it off, as on a slow machine.
        QualitySettings.anisotropicFiltering = AnisotropicFiltering.Disable;
        terrain = Terrain.activeTerrain;
        Verdict.Equal("one terrain is active", 1, Terrain.activeTerrains.Length);
        if (terrain == null)
        {
            Verdict.GiveUp("a terrain");
            return;
        }
        data = terrain.terrainData;
        Verdict.Equal("the hill's height samples a side", 33, data.heightmapResolution);
        Verdict.Equal("the hill's size", new Vector3(32, 8, 32).ToString(), data.size.ToString());
        float[,] heights = data.GetHeights(0, 0, 33, 33);
        float worst = 0;
        for (int z = 0; z < 33; z += 4)
            for (int x = 0; x < 33; x += 4)
                worst = Mathf.Max(worst, Mathf.Abs(heights[z, x] * 8 - HillHeight(x, z)));
        Verdict.Check("the hill's heights read back are the maker's", worst < 0.01f, "off by " + worst + " m");
        Verdict.Check("the hill slopes up to the north", data.GetSteepness(0.5f, 0.5f) > 5, data.GetSteepness(0.5f, 0.5f) + " degrees");
        Verdict.Equal("the hill starts with its old apple tree", 1, data.treeInstanceCount);
        Verdict.Near("the old tree stands on the slope", HillHeight(OldTree.x, OldTree.z) / 8, data.GetTreeInstance(0).position.y, 0.001f);
        Next();
    }

    void Next()
    {
        job++;
        askedAt = Time.frameCount;
        askedSince = Time.realtimeSinceStartup;
        if (job < kJobs.Length)
            Debug.Log("Job " + (job + 1) + ": press " + kJobs[job].key + " to " + kJobs[job].what);
    }

    void Update()
    {
        if (Verdict.Ended)
            return;
        if (doneAt >= 0)
        {
            if (Time.frameCount == doneAt)
                Verdict.Screenshot();
            if (Time.frameCount >= doneAt + 2)
                Verdict.End();
            return;
        }
        if (ball != null)
        {
            WatchBall();
            return;
        }
        if (job >= kJobs.Length)
            return;
        bool late = Application.isBatchmode ? Time.frameCount - askedAt > 300 : Time.realtimeSinceStartup - askedSince > 60;
        if (late)
        {
            Verdict.GiveUp("the key of job " + (job + 1));
            return;
        }
        bool pressed = Application.isBatchmode ? Time.frameCount > askedAt : Input.GetKeyDown(kJobs[job].key);
        if (!pressed)
            return;
        kJobs[job].act(this);
        if (ball == null)
            Next();
    }

    // The terrace: the slope's samples inside it set to their mean height,
    // the terrain's far levels of detail redone once after the edit.
    void Level()
    {
        float[,] block = data.GetHeights(TerraceX, TerraceZ, TerraceWidth, TerraceDepth);
        Verdict.Equal("the terrace's block is read rows by columns", TerraceDepth + " x " + TerraceWidth,
                      block.GetLength(0) + " x " + block.GetLength(1));
        float sum = 0;
        foreach (float h in block)
            sum += h;
        level = sum / block.Length;
        for (int z = 0; z < TerraceDepth; z++)
            for (int x = 0; x < TerraceWidth; x++)
                block[z, x] = level;
        data.SetHeightsDelayLOD(TerraceX, TerraceZ, block);
        terrain.ApplyDelayedHeightmapModification();
        Verdict.Near("the old tree stands on the levelled terrace", level, data.GetTreeInstance(0).position.y, 0.0001f);

        float[,] back = data.GetHeights(TerraceX - 1, TerraceZ, TerraceWidth + 2, TerraceDepth);
        int flat = 0;
        for (int z = 0; z < TerraceDepth; z++)
            for (int x = 1; x <= TerraceWidth; x++)
                if (Mathf.Abs(back[z, x] - level) < 0.0001f)
                    flat++;
        Verdict.Equal("the terrace's samples read back level", TerraceWidth * TerraceDepth, flat);
        Verdict.Check("the slope beside the terrace is untouched", Mathf.Abs(back[0, 0] * 8 - HillHeight(TerraceX - 1, TerraceZ)) < 0.01f,
                      back[0, 0] * 8 + " m");
        float metres = level * 8;
        Vector3 middle = new Vector3(TerraceX + TerraceWidth / 2.0f, 0, TerraceZ + TerraceDepth / 2.0f);
        Verdict.Near("the terrain samples the terrace's height (m)", metres, terrain.SampleHeight(middle), 0.01f);
        Verdict.Near("the terrace's interpolated height", level, data.GetInterpolatedHeight(middle.x / 32, middle.z / 32) / 8, 0.001f);
        Verdict.Check("the terrace is flat", data.GetSteepness(middle.x / 32, middle.z / 32) < 0.5f,
                      data.GetSteepness(middle.x / 32, middle.z / 32) + " degrees");
        Vector3 normal = data.GetInterpolatedNormal(middle.x / 32, middle.z / 32);
        Verdict.Check("the terrace faces the sky", normal.y > 0.999f, normal.ToString());
        RaycastHit hit;
        bool met = Physics.Raycast(middle + Vector3.up * 20, Vector3.down, out hit, 40);
        Verdict.Check("a ray down meets the levelled terrace", met && Mathf.Abs(hit.point.y - metres) < 0.02f,
                      met ? hit.collider.name + " at " + hit.point.y + " m" : "nothing");
        Debug.Log("Levelled the terrace at " + metres.ToString("0.00") + " m");
    }

    // The path: earth's weight 1 in a strip up the hill, the grass's 0.
    void PaintPath()
    {
        Verdict.Equal("the hill's ground layers", 2, data.alphamapLayers);
        SplatPrototype[] layers = data.splatPrototypes;
        Verdict.Equal("the ground layers' textures", "Meadow, Earth",
                      layers.Length == 2 ? layers[0].texture.name + ", " + layers[1].texture.name : layers.Length + " layers");
        int side = data.alphamapResolution;
        float[,,] map = data.GetAlphamaps(0, 0, side, side);
        Verdict.Equal("the hill is all grass before the path", 1.0f, map[side / 2, PathX, 0]);
        float[,,] strip = new float[side, PathWidth, 2];
        for (int z = 0; z < side; z++)
            for (int x = 0; x < PathWidth; x++)
                strip[z, x, 1] = 1;
        data.SetAlphamaps(PathX, 0, strip);
        float[,,] back = data.GetAlphamaps(PathX - 1, 0, PathWidth + 2, side);
        int earth = 0, grass = 0;
        for (int z = 0; z < side; z++)
        {
            for (int x = 1; x <= PathWidth; x++)
                if (back[z, x, 1] == 1 && back[z, x, 0] == 0)
                    earth++;
            if (back[z, 0, 0] == 1 && back[z, PathWidth + 1, 0] == 1)
                grass++;
        }
        Verdict.Equal("the path's cells weigh all earth", side * PathWidth, earth);
        Verdict.Equal("the grass either side of the path stays", side, grass);
        bool refused = false;
        try
        {
            data.SetAlphamaps(0, 0, new float[2, 2, 3]);
        }
        catch (System.Exception)
        {
            refused = true;
        }
        Verdict.Check("weights of three layers are refused on two", refused, "taken");
        Debug.Log("Painted the path");
    }

    // Grass sown on the terrace's cells either side of the path.
    void Sow()
    {
        DetailPrototype[] grasses = data.detailPrototypes;
        Verdict.Equal("the grass prototypes", 1, grasses.Length);
        if (grasses.Length != 1)
            return;
        // Clover seed: the grass's blades tinted to its blossom.
        grasses[0].healthyColor = Clover;
        grasses[0].dryColor = Clover;
        data.detailPrototypes = grasses;
        Verdict.Equal("the grass takes the clover's colour", Clover.ToString(), data.detailPrototypes[0].healthyColor.ToString());
        int[,] cells = new int[TerraceDepth - 1, TerraceWidth - 1];
        int sown = 0;
        for (int z = 0; z < cells.GetLength(0); z++)
            for (int x = 0; x < cells.GetLength(1); x++)
            {
                int at = TerraceX + x;
                cells[z, x] = at >= PathX && at < PathX + PathWidth ? 0 : 3;
                sown += cells[z, x];
            }
        Verdict.Equal("no grass before sowing", 0, Count(data.GetDetailLayer(0, 0, 32, 32, 0)));
        data.SetDetailLayer(TerraceX, TerraceZ, 0, cells);
        Verdict.Equal("the grass sown reads back", sown, Count(data.GetDetailLayer(0, 0, 32, 32, 0)));
        Verdict.Equal("the path has no grass", 0, data.GetDetailLayer(PathX, TerraceZ, PathWidth, TerraceDepth - 1, 0)[2, 1]);
        Debug.Log("Sowed " + sown + " blades");
    }

    static int Count(int[,] cells)
    {
        int count = 0;
        foreach (int cell in cells)
            count += cell;
        return count;
    }

    // Apple trees along the back of the terrace; the last one grows taller.
    void Plant()
    {
        TreePrototype[] prototypes = data.treePrototypes;
        Verdict.Check("the terrain's tree is the orchard's prefab", prototypes.Length == 1 && prototypes[0].prefab == applePrefab && applePrefab != null,
                      prototypes.Length + " prototypes");
        foreach (float x in TreeXs)
        {
            TreeInstance tree = new TreeInstance();
            tree.position = new Vector3(x / 32, level, TreeZ / 32);
            tree.widthScale = 1;
            tree.heightScale = 1;
            tree.color = Color.white;
            tree.lightmapColor = Color.white;
            tree.prototypeIndex = 0;
            terrain.AddTreeInstance(tree);
        }
        TreeInstance tall = data.GetTreeInstance(TreeXs.Length);
        tall.heightScale = 1.5f;
        data.SetTreeInstance(TreeXs.Length, tall);
        terrain.Flush();
        // The collider builds its trees' colliders when it is made: remade
        // here, it holds the new trunks.
        TerrainCollider ground = terrain.GetComponent<TerrainCollider>();
        Verdict.Check("the collider shares the terrain's data", ground.terrainData == data, "another");
        ground.enabled = false;
        ground.enabled = true;
        Verdict.Equal("the apple trees planted beside the old one", TreeXs.Length + 1, data.treeInstanceCount);
        TreeInstance[] trees = data.treeInstances;
        Verdict.Near("the middle tree stands where planted", TreeXs[1] / 32, trees.Length == TreeXs.Length + 1 ? trees[2].position.x : -1, 0.001f);
        Verdict.Near("the last tree grew taller", 1.5f, data.GetTreeInstance(TreeXs.Length).heightScale, 0.001f);
        // A farmer walking along the back of the terrace bumps into a trunk.
        Vector3 from = new Vector3(TreeXs[0], level * 8 + 0.5f, TreeZ - 3);
        RaycastHit hit;
        bool met = Physics.Raycast(from, Vector3.forward, out hit, 10);
        Verdict.Check("a ray along the terrace meets the first trunk", met && Mathf.Abs(hit.point.z - (TreeZ - 0.3f)) < 0.05f,
                      met ? hit.collider.name + " at z " + hit.point.z : "nothing");
        Debug.Log("Planted " + TreeXs.Length + " apple trees");
    }

    void DropBall()
    {
        GameObject made = GameObject.CreatePrimitive(PrimitiveType.Sphere);
        made.name = "Ball";
        made.transform.localScale = Vector3.one * 0.5f;
        made.transform.position = BallDrop + Vector3.up * (level * 8 + 2);
        made.GetComponent<Renderer>().material.color = new Color(0.9f, 0.1f, 0.1f);
        ball = made.AddComponent<Rigidbody>();
        ballFrames = 0;
        Debug.Log("Dropped the ball");
    }

    // The ball comes to rest on the terrace, where it fell.
    void WatchBall()
    {
        ballFrames++;
        if (!ball.IsSleeping())
        {
            if (ballFrames > 600)
                Verdict.GiveUp("the ball at rest (at " + ball.position + ")");
            return;
        }
        Verdict.Near("the ball rests on the terrace (m)", level * 8 + 0.25f, ball.position.y, 0.03f);
        Vector3 moved = ball.position - (BallDrop + Vector3.up * ball.position.y);
        Verdict.Check("the level terrace keeps the ball where it fell", moved.magnitude < 0.1f, moved.ToString());
        Debug.Log("The ball rests on the terrace");
        ball = null;
        Next();
        doneAt = Time.frameCount + 1;
    }
}
