using System.Collections.Generic;
using NorvoEngine;

// The hike: the land is what its maker built (heights, pines, grass, wind,
// fog and sky), the walker walks north to the cairn over the ground the
// terrain reports, the cairn shows its near stone once the walker is near;
// in a window the player then walks with the arrow keys. The log says which
// keys to hold, and the window check's keyboard holds them.
public class Hike : MonoBehaviour
{
    public Walker walker;
    public float cairnZ = 38;

    enum Step { Settling, Walking, KeyWalk, KeyLeft, KeyRight, KeyBack, Done }

    Step step = Step.Settling;
    Terrain terrain;
    Vector3 stepStart;
    float headingAtStart;
    float waitingSince;
    int walkFrames, groundedFrames;
    float worstGap;
    string worstGapAt = "";
    float feetAtStart, groundAtStart;
    Renderer cairnNear, cairnFar;
    int doneAt = -1;

    // The game's graphics options: each texture's own anisotropic
    // filtering, not the top quality level's forced one.
    void Awake()
    {
        QualitySettings.anisotropicFiltering = AnisotropicFiltering.Enable;
    }

    void Start()
    {
        Verdict.Begin("Hills");
        terrain = Terrain.activeTerrain;
        Verdict.Check("a terrain is active", terrain != null, "none");
        if (terrain == null)
        {
            Verdict.End();
            return;
        }
        cairnNear = GameObject.Find("Cairn Near").GetComponent<Renderer>();
        cairnFar = GameObject.Find("Cairn Far").GetComponent<Renderer>();
        CheckTheLand();
    }

    // The ground of the maker's height function, as the builder wrote it.
    static float GroundHeight(float x, float z)
    {
        float rolling = 1.2f + 0.6f * Mathf.Sin(x * 0.15f) * Mathf.Sin(z * 0.11f);
        float t = Mathf.Clamp01((z - 50) / 25);
        return rolling + 7 * t * t * (3 - 2 * t);
    }

    void CheckTheLand()
    {
        TerrainData data = terrain.terrainData;
        Verdict.Equal("the height map's samples a side", 65, data.heightmapResolution);
        Verdict.Equal("the terrain's size", new Vector3(80, 10, 80).ToString(), data.size.ToString());
        // At the map's own samples the ground is the maker's.
        float worst = 0;
        for (int z = 0; z <= 64; z += 8)
            for (int x = 0; x <= 64; x += 8)
            {
                Vector3 at = new Vector3(x * 1.25f, 0, z * 1.25f);
                worst = Mathf.Max(worst, Mathf.Abs(terrain.SampleHeight(at) - GroundHeight(at.x, at.z)));
            }
        Verdict.Check("the terrain's heights are the maker's", worst < 0.01f, "off by " + worst + " m");
        Verdict.Check("the ridge rises in the north",
                      terrain.SampleHeight(new Vector3(40, 0, 78)) - terrain.SampleHeight(new Vector3(40, 0, 45)) > 6,
                      "from " + terrain.SampleHeight(new Vector3(40, 0, 45)) + " to " + terrain.SampleHeight(new Vector3(40, 0, 78)));

        Verdict.Equal("the pines on the terrain", 24, data.treeInstanceCount);
        TreePrototype[] trees = data.treePrototypes;
        GameObject pine = trees.Length > 0 ? trees[0].prefab : null;
        Verdict.Equal("the trees' prefab", "Pine", pine != null ? pine.name : "none");
        LODGroup levels = pine != null ? pine.GetComponent<LODGroup>() : null;
        Verdict.Equal("the pine's levels of detail", 2, levels != null ? levels.lodCount : 0);
        if (levels != null)
        {
            LOD[] lods = levels.GetLODs();
            Verdict.Equal("the near pine is a trunk and a crown", 2, lods[0].renderers.Length);
            Verdict.Equal("the far pine is its crown alone", "Crown Far", lods[1].renderers[0].name);
        }

        DetailPrototype[] details = data.detailPrototypes;
        Verdict.Equal("the grass prototypes", 1, details.Length);
        Verdict.Equal("the grass's texture", "Grass Blades", details.Length > 0 && details[0].prototypeTexture != null
                      ? details[0].prototypeTexture.name : "none");
        int[,] grass = data.GetDetailLayer(30, 14, 20, 14, 0);
        int blades = 0;
        foreach (int cell in grass)
            blades += cell;
        Verdict.Equal("the grass round the start", 20 * 14 * 2, blades);
        Verdict.Equal("no grass elsewhere", 0, data.GetDetailLayer(0, 0, 20, 10, 0)[5, 5]);

        WindZone wind = FindObjectOfType<WindZone>();
        Verdict.Check("a wind blows", wind != null && wind.mode == WindZoneMode.Directional && wind.windMain == 0.8f,
                      wind == null ? "no zone" : wind.mode + " at " + wind.windMain);

        Verdict.Equal("the fog is on", true, RenderSettings.fog);
        Verdict.Equal("the fog thickens with distance", FogMode.Linear, RenderSettings.fogMode);
        Verdict.Equal("the fog's colour", new Color(0.75f, 0.8f, 0.85f, 1).ToString(), RenderSettings.fogColor.ToString());
        Verdict.Equal("the fog's range", "12 to 70", RenderSettings.fogStartDistance + " to " + RenderSettings.fogEndDistance);
        Material sky = RenderSettings.skybox;
        Verdict.Equal("the sky's material", "Sky", sky != null ? sky.name : "none");
        Verdict.Equal("the sky's shader is the game's", "Hills/Sky", sky != null ? sky.shader.name : "none");
        Verdict.Equal("the camera clears to the sky", 1, (int)Camera.main.clearFlags);
    }

    void Say(string what)
    {
        waitingSince = Time.realtimeSinceStartup;
        stepStart = walker.transform.position;
        headingAtStart = walker.transform.eulerAngles.y;
        Debug.Log(what);
    }

    float Ground(Vector3 at)
    {
        return terrain.SampleHeight(at) + terrain.GetPosition().y;
    }

    void Update()
    {
        if (step == Step.Done || Verdict.Ended)
        {
            if (Time.frameCount >= doneAt)
                Verdict.End();
            return;
        }
        switch (step)
        {
            case Step.Settling:
                if (Time.frameCount == 12)
                {
                    Verdict.Screenshot();
                    if (!Application.isBatchmode)
                        CheckCairn("far", false);
                }
                if (Time.frameCount > 12 && walker.Controller.isGrounded)
                {
                    feetAtStart = walker.Feet.y;
                    groundAtStart = Ground(walker.transform.position);
                    step = Step.Walking;
                    walker.Forward = 1;
                    Say("Walking to the cairn");
                }
                else if (Time.frameCount > 120)
                    Verdict.GiveUp("the walker standing at the start");
                break;
            case Step.Walking:
                Walk();
                break;
            case Step.KeyWalk:
                if (Input.GetKey(KeyCode.UpArrow) && Moved() > 1)
                {
                    Verdict.Check("Up walks the walker forward", Vector3.Dot(Moved3(), walker.transform.forward) > 0.9f, Moved3().ToString());
                    Next(Step.KeyLeft, "Walked: hold Left to turn");
                }
                break;
            case Step.KeyLeft:
                if (Input.GetKey(KeyCode.LeftArrow) && Turned() < -20)
                    Next(Step.KeyRight, "Turned left: hold Right to turn");
                break;
            case Step.KeyRight:
                if (Input.GetKey(KeyCode.RightArrow) && Turned() > 20)
                    Next(Step.KeyBack, "Turned right: hold Down to step back");
                break;
            case Step.KeyBack:
                if (Input.GetKey(KeyCode.DownArrow) && Moved() > 0.5f)
                {
                    Verdict.Check("Down steps the walker back", Vector3.Dot(Moved3(), walker.transform.forward) < -0.4f, Moved3().ToString());
                    walker.Keyboard = false;
                    walker.Forward = 0;
                    walker.Turn = 0;
                    Finish("Stepped back: let go");
                }
                break;
        }
        if (step >= Step.Walking)
            Stand();
        // The keyboard is a person's: a wait on it is bounded in real time.
        if (step >= Step.KeyWalk && step != Step.Done && Time.realtimeSinceStartup - waitingSince > 60.0f)
            Verdict.GiveUp("the keys of step " + step);
    }

    Vector3 Moved3()
    {
        Vector3 moved = walker.transform.position - stepStart;
        moved.y = 0;
        return moved;
    }

    float Moved() { return Moved3().magnitude; }

    float Turned() { return Mathf.DeltaAngle(headingAtStart, walker.transform.eulerAngles.y); }

    void Next(Step next, string say)
    {
        step = next;
        Say(say);
    }

    // Where the walker stands, the ground under it.
    void Stand()
    {
        if (!walker.Controller.isGrounded)
            return;
        groundedFrames++;
        float gap = walker.Feet.y - Ground(walker.transform.position);
        if (Mathf.Abs(gap) > Mathf.Abs(worstGap))
        {
            worstGap = gap;
            worstGapAt = walker.transform.position.ToString();
        }
    }

    void Walk()
    {
        walkFrames++;
        if (walker.transform.position.z < cairnZ - 6)
        {
            if (walkFrames > 600)
                Verdict.GiveUp("the cairn (at " + walker.transform.position + ")");
            return;
        }
        walker.Forward = 0;
        Verdict.Check("the walker stood on the terrain's ground", Mathf.Abs(worstGap) < 0.1f, worstGap + " m off at " + worstGapAt);
        Verdict.Check("the walker kept the ground", groundedFrames >= walkFrames * 9 / 10, groundedFrames + " of " + walkFrames + " frames");
        float climbed = walker.Feet.y - feetAtStart, rose = Ground(walker.transform.position) - groundAtStart;
        Verdict.Near("the walker rose and fell with the ground (m)", rose, climbed, 0.1f);
        Verdict.Check("the walk went north", walker.transform.position.z - stepStart.z > 15, walker.transform.position.ToString());
        if (Application.isBatchmode)
        {
            Finish("Walked to the cairn");
            return;
        }
        // The near stone shows from the next frame's cull.
        doneAt = Time.frameCount + 1;
        step = Step.KeyWalk;
        walker.Keyboard = true;
        Say("At the cairn: hold Up to walk");
    }

    void LateUpdate()
    {
        if (step == Step.KeyWalk && Time.frameCount == doneAt)
            CheckCairn("near", true);
    }

    // Which of the cairn's stones the camera drew.
    void CheckCairn(string where, bool nearShows)
    {
        Verdict.Equal("the cairn's near stone shows from " + where, nearShows, cairnNear.isVisible);
        Verdict.Equal("the cairn's far block shows from " + where, !nearShows, cairnFar.isVisible);
    }

    void Finish(string say)
    {
        Debug.Log(say);
        step = Step.Done;
        doneAt = Time.frameCount + 2;
    }
}
