using System.Collections;
using System.Globalization;
using NorvoEngine;
using NorvoEngine.SceneManagement;

// A game's persistent manager: kept across scene loads, it holds the assets it
// loads from the Resources table only in its fields (a prefab and a material)
// and in a static field (a second prefab); a third asset it loads and lets
// go; a fourth only a running coroutine holds. Scriptable objects it makes:
// one kept in a static field, one dropped.
public class AssetKeeper : MonoBehaviour
{
    public GameObject ship;
    public Material paint;
    static GameObject s_Beacon;
    static Notes s_KeptNotes;

    public static void Begin()
    {
        new GameObject("Keeper").AddComponent(typeof(AssetKeeper));
    }

    void Awake()
    {
        DontDestroyOnLoad(gameObject);
        ship = Resources.Load<GameObject>("ship");
        paint = Resources.Load<Material>("paint");
        s_Beacon = Resources.Load<GameObject>("beacon");
        Resources.Load<Material>("dropped");
        StartCoroutine(HoldWhileRunning(Resources.Load<GameObject>("crate")));
        s_KeptNotes = MakeNotes("kept");
        MakeNotes("dropped");
    }

    IEnumerator HoldWhileRunning(GameObject crate)
    {
        while (crate != null)
            yield return null;
    }

    static Notes MakeNotes(string name)
    {
        Notes notes = ScriptableObject.CreateInstance<Notes>();
        notes.name = name;
        return notes;
    }

    public static void LoadSecondScene() { SceneManager.LoadScene(1); }
    public static void UnloadUnusedAssets() { Resources.UnloadUnusedAssets(); }

    // What the keeper can still do with what it holds.
    public static string Use()
    {
        return ProbeCall.Try(() =>
        {
            AssetKeeper keeper = GameObject.Find("Keeper").GetComponent<AssetKeeper>();
            GameObject ship = (GameObject)Instantiate(keeper.ship);
            GameObject beacon = (GameObject)Instantiate(s_Beacon);
            Color color = keeper.paint.color;
            return string.Format(CultureInfo.InvariantCulture, "{0} {1} {2} ({3},{4},{5},{6}) {7}", ship.name, beacon.name,
                                 keeper.paint.name, color.r, color.g, color.b, color.a, s_KeptNotes.name);
        });
    }

    public static void Forget()
    {
        s_Beacon = null;
        s_KeptNotes = null;
    }
}

public class Notes : ScriptableObject
{
    void OnDisable() { LifecycleLog.Add("Notes.OnDisable " + name); }
}
