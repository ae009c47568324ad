using System.Collections;
using System.Collections.Generic;
using System.Linq;
using NorvoEngine;

// The town builder: a ghost of the next building follows the pointer over
// the field, snapped to its plots, and a click builds there. The first
// session places two houses, grows the town to 400 from the house prefab,
// saves it, and three times destroys and reloads it, clearing what the
// old town left; then it keeps the town's size in the preferences (never
// saved by hand: the quit writes them) and quits. The second session loads
// the save, reads the preferences back and builds once more. In a window
// the log asks for each pointer move and click and the window check's
// pointer makes them; in batch mode the town's pointer plays itself.
public class Town : MonoBehaviour
{
    const int TownSize = 400;
    const string Mayor = "Ada Brückner";

    enum Act { Place, Refused, Look }

    struct Step
    {
        public int x, z;
        public Act act;
        public Step(int px, int pz, Act a) { x = px; z = pz; act = a; }
    }

    static readonly Step[][] kSteps = {
        new[] { new Step(-3, -8, Act.Place), new Step(2, -8, Act.Place), new Step(0, -10, Act.Look) },
        new[] { new Step(2, -8, Act.Refused), new Step(0, -10, Act.Look), new Step(0, -10, Act.Place) },
    };

    static readonly Color kGhostFree = new Color(0.3f, 0.6f, 1.0f, 0.4f);
    static readonly Color kGhostTaken = new Color(1.0f, 0.2f, 0.2f, 0.4f);

    int session;
    GameObject prefab;
    GameObject ghost;
    Material ghostMaterial;
    readonly Dictionary<int, House> town = new Dictionary<int, House>();
    int step = -1;
    bool onTarget;
    int lookedAt = -1;
    float waitingSince;
    int stepFrom;
    bool placing;

    static int Key(int x, int z) { return (z + 100) * 1000 + x + 100; }

    void Start()
    {
        Verdict.Begin("Township");
        TownSave saved = TownSave.Read();
        session = saved == null ? 1 : 2;
        Debug.Log("Session " + session);
        prefab = Resources.Load<GameObject>("Buildings/House");
        Verdict.Check("the house prefab loads from the Resources", prefab != null, "null");
        MakeGhost();
        if (session == 1)
        {
            Verdict.Equal("a first session finds no town size in the preferences", false, PlayerPrefs.HasKey("town size"));
        }
        else
        {
            // Set before the first session's quit and never saved by hand.
            Verdict.Equal("the town size kept by the quit is read back", TownSize, PlayerPrefs.GetInt("town size", -1));
            Verdict.Equal("the mayor kept by the quit is read back", Mayor, PlayerPrefs.GetString("mayor", "none"));
            Verdict.Equal("the saved town names its mayor", Mayor, saved.mayor);
            Verdict.Equal("the saved town holds every building", TownSize, saved.buildings.Count);
            LoadTown(saved);
            Verdict.Equal("the loaded town saves as the first session saved it", System.IO.File.ReadAllText(TownSave.SavePath),
                          JsonUtility.ToJson(Saved()));
            Verdict.Equal("the town loaded from the save stands", TownSize, FindObjectsOfType<House>().Length);
            Verdict.Check("the houses placed by the pointer are in the loaded town", town.ContainsKey(Key(-3, -8)) && town.ContainsKey(Key(2, -8)),
                          "missing");
        }
        placing = true;
        NextStep();
    }

    void MakeGhost()
    {
        ghost = GameObject.CreatePrimitive(PrimitiveType.Cube);
        ghost.name = "Ghost";
        ghost.transform.localScale = new Vector3(0.8f, 0.8f, 0.8f);
        Destroy(ghost.GetComponent<Collider>());
        ghostMaterial = new Material(Shader.Find("UI/Default"));
        ghostMaterial.color = kGhostFree;
        ghost.GetComponent<Renderer>().material = ghostMaterial;
        // Drawn after the field, so that the field shows through it.
        Verdict.Equal("the ghost is drawn in the transparent queue", 3000, ghostMaterial.renderQueue);
        ghost.SetActive(false);
    }

    Step Current { get { return kSteps[session - 1][step]; } }

    void NextStep()
    {
        step++;
        onTarget = false;
        lookedAt = -1;
        waitingSince = Time.realtimeSinceStartup;
        stepFrom = Time.frameCount;
        if (step >= kSteps[session - 1].Length)
        {
            placing = false;
            ghost.SetActive(false);
            if (session == 1)
                StartCoroutine(GrowAndReload());
            else
                StartCoroutine(FinishSecond());
            return;
        }
        Vector3 over = Camera.main.WorldToScreenPoint(Plots.Centre(Current.x, Current.z));
        Debug.Log("Move the pointer to plot (" + Current.x + ", " + Current.z + "), at (" + (int)over.x + ", " +
                  (int)(Screen.height - over.y) + ") of the window");
    }

    // Where the pointer is: the window's, or in batch mode the point of the
    // screen over the step's plot.
    Vector3 Pointer()
    {
        if (!Application.isBatchmode)
            return Input.mousePosition;
        return Camera.main.WorldToScreenPoint(Plots.Centre(Current.x, Current.z));
    }

    bool Clicked()
    {
        return Application.isBatchmode ? onTarget : Input.GetMouseButtonDown(0);
    }

    void Update()
    {
        if (!placing)
            return;
        // In a window the pointer is a person's and a wait on it is bounded
        // in real time; in batch mode it is the town's own, bounded in frames.
        bool late = Application.isBatchmode ? Time.frameCount - stepFrom > 300 : Time.realtimeSinceStartup - waitingSince > 60.0f;
        if (late)
        {
            placing = false;
            Verdict.GiveUp("the pointer's step " + (step + 1));
            return;
        }
        Vector3 pointer = Pointer();
        int x, z;
        bool onField = Plots.Under(pointer, out x, out z);
        ghost.SetActive(onField);
        if (onField)
        {
            ghost.transform.position = Plots.Centre(x, z) + new Vector3(0, 0.4f, 0);
            ghostMaterial.color = town.ContainsKey(Key(x, z)) ? kGhostTaken : kGhostFree;
        }
        Step now = Current;
        if (!onTarget && onField && x == now.x && z == now.z)
        {
            onTarget = true;
            CheckFieldHit(pointer, now);
            if (now.act == Act.Look)
            {
                lookedAt = Time.frameCount;
                return;
            }
            Debug.Log("Click to place on plot (" + now.x + ", " + now.z + ")");
            return;
        }
        if (!onTarget)
            return;
        if (now.act == Act.Look)
        {
            if (Time.frameCount == lookedAt + 1)
            {
                Verdict.Check("the ghost stands on plot (" + now.x + ", " + now.z + ") under the pointer",
                              ghost.activeSelf && ghost.transform.position == Plots.Centre(now.x, now.z) + new Vector3(0, 0.4f, 0),
                              ghost.transform.position.ToString("F2"));
                Verdict.Equal("the ghost over a free plot is the free colour", kGhostFree, ghostMaterial.color);
                Verdict.Screenshot();
            }
            if (Time.frameCount >= lookedAt + 3)
                NextStep();
            return;
        }
        if (!Clicked())
            return;
        string plot = "plot (" + now.x + ", " + now.z + ")";
        Verdict.Check("the click lands on " + plot, onField && x == now.x && z == now.z, "plot (" + x + ", " + z + ")");
        int before = town.Count;
        if (now.act == Act.Refused)
        {
            Verdict.Equal("the ghost over a built plot shows it taken", kGhostTaken, ghostMaterial.color);
            Verdict.Equal("a plot that holds a building takes no other", false, Build(x, z, 1));
            Verdict.Equal("the refused click builds nothing", before, FindObjectsOfType<House>().Length);
        }
        else
        {
            Verdict.Check("a house is built on " + plot, Build(x, z, 1), "refused");
            House built = town[Key(x, z)];
            Verdict.Equal("the house stands on the plot's centre", Plots.Centre(x, z) + new Vector3(0, 0.4f, 0), built.transform.position);
        }
        NextStep();
    }

    // The field's collider under the pointer agrees with the ground's plane.
    void CheckFieldHit(Vector3 pointer, Step now)
    {
        Ray ray = Camera.main.ScreenPointToRay(pointer);
        float enter;
        Plots.Ground.Raycast(ray, out enter);
        RaycastHit hit;
        bool met = Physics.Raycast(ray, out hit, 100.0f);
        Verdict.Check("over plot (" + now.x + ", " + now.z + ") the pointer's ray meets the field's collider where it meets the ground",
                      met && hit.collider.name == "Field" && Vector3.Distance(hit.point, ray.GetPoint(enter)) < 0.01f,
                      met ? hit.collider.name + " at " + hit.point.ToString("F3") + ", the plane at " + ray.GetPoint(enter).ToString("F3") : "nothing");
    }

    bool Build(int x, int z, int kind)
    {
        if (town.ContainsKey(Key(x, z)))
            return false;
        GameObject made = (GameObject)Instantiate(prefab);
        House house = made.GetComponent<House>();
        house.Stand(x, z, kind);
        town[Key(x, z)] = house;
        return true;
    }

    TownSave Saved()
    {
        TownSave save = new TownSave();
        save.mayor = Mayor;
        List<int> keys = new List<int>(town.Keys);
        keys.Sort();
        foreach (int key in keys)
        {
            House house = town[key];
            save.buildings.Add(new SavedBuilding { x = house.x, z = house.z, kind = house.kind });
        }
        return save;
    }

    void LoadTown(TownSave save)
    {
        foreach (SavedBuilding building in save.buildings)
            Build(building.x, building.z, building.kind);
    }

    void DestroyTown()
    {
        foreach (House house in town.Values)
            Destroy(house.gameObject);
        town.Clear();
    }

    // The loaded materials of a name: the prefab's own "Brick", or the
    // copies Renderer.material painted, "Brick (Instance)".
    static int Materials(string name)
    {
        return Resources.FindObjectsOfTypeAll(typeof(Material)).Count(m => m.name == name);
    }

    const string Painted = "Brick (Instance)";

    IEnumerator GrowAndReload()
    {
        // The rest of the town, row by row from the north.
        for (int z = Plots.North; z >= Plots.South && town.Count < TownSize; z--)
            for (int x = Plots.West; x <= Plots.East && town.Count < TownSize; x++)
                Build(x, z, (x * 7 + z * 3 + 300) % 3);
        yield return null;
        Verdict.Equal("the town grows to its size", TownSize, FindObjectsOfType<House>().Length);
        Verdict.Equal("each house painted a copy of its material", TownSize, Materials(Painted));
        for (int round = 1; round <= 3; round++)
        {
            string at = "reload " + round + ": ";
            Saved().Write();
            string written = System.IO.File.ReadAllText(TownSave.SavePath);
            DestroyTown();
            // Nothing holds the prefab while the town is gone.
            prefab = null;
            yield return null;
            Verdict.Equal(at + "the destroyed town is gone", 0, FindObjectsOfType<House>().Length);
            yield return Resources.UnloadUnusedAssets();
            System.GC.Collect();
            Verdict.Equal(at + "the old town's painted materials are unloaded", 0, Materials(Painted));
            Verdict.Equal(at + "the unused prefab's material is unloaded with it", 0, Materials("Brick"));
            TownSave read = TownSave.Read();
            Verdict.Equal(at + "the save holds every building", TownSize, read == null ? -1 : read.buildings.Count);
            prefab = Resources.Load<GameObject>("Buildings/House");
            Verdict.Check(at + "the house prefab loads again", prefab != null && prefab.GetComponent<House>() != null,
                          prefab == null ? "null" : "no house script");
            if (prefab == null)
                break;
            LoadTown(read);
            yield return null;
            Verdict.Equal(at + "the reloaded town stands", TownSize, FindObjectsOfType<House>().Length);
            Verdict.Equal(at + "the prefab's material is back with the town", 1, Materials("Brick"));
            Verdict.Equal(at + "the reloaded town saves as it was saved", written, JsonUtility.ToJson(Saved()));
            // The clean-up a load ends with, while the town stands: what its
            // houses draw with stays.
            yield return Resources.UnloadUnusedAssets();
            System.GC.Collect();
            Verdict.Equal(at + "a clean-up keeps the standing town's painted materials", TownSize, Materials(Painted));
            Verdict.Check(at + "a clean-up keeps the houses' meshes", FindObjectsOfType<MeshFilter>().All(f => f.sharedMesh != null),
                          "a house without its mesh");
        }
        PlayerPrefs.SetInt("town size", town.Count);
        PlayerPrefs.SetString("mayor", Mayor);
        Verdict.End();
    }

    IEnumerator FinishSecond()
    {
        yield return null;
        Verdict.Equal("the second session's town has its new house", TownSize + 1, FindObjectsOfType<House>().Length);
        Verdict.End();
    }
}
