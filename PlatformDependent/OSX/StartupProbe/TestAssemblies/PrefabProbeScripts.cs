using System;
using NorvoEngine;
using NorvoEngine.SceneManagement;
using Object = NorvoEngine.Object;

namespace PrefabProbe
{
    // What both probes answer alike.
    static class ProbeText
    {
        // The step's answer, or "threw <exception>".
        public static string Try(Func<string> step)
        {
            try
            {
                return step();
            }
            catch (Exception e)
            {
                return "threw " + e.GetType().Name;
            }
        }

        // "<name> scene:<scene> roots:+<n>", n the active scene's roots
        // beyond rootsBefore.
        public static string Placed(GameObject gameObject, string scene, int rootsBefore)
        {
            return gameObject.name + " scene:" + scene + " roots:+" +
                   (SceneManager.GetActiveScene().rootCount - rootsBefore);
        }

        // The prefab's name and whether asking again gives the same object,
        // or "destroyed" once its native object is gone.
        public static string Again(GameObject prefab, Func<GameObject> askAgain)
        {
            string prefabName;
            try
            {
                prefabName = prefab.name;
            }
            catch (NullReferenceException)
            {
                return "destroyed";
            }
            return prefabName + " again:" + (askAgain() == prefab);
        }
    }

    // A game's prefab from a bundle, and a scene from a scene bundle loaded
    // beside the game's own: opened, loaded, activated and unloaded by
    // script. Each step answers what the script then sees, or what failed.
    public static class BundlePrefabs
    {
        static AssetBundle s_Bundle;
        static AssetBundle s_SceneBundle;
        static GameObject s_Prefab;
        static GameObject s_Clone;
        static Scene s_Extra;
        static int s_MainRootsBefore;

        static string SceneOf(GameObject gameObject)
        {
            if (gameObject.sceneHandle == 0)
                return "none";
            return gameObject.sceneHandle == SceneManager.GetActiveScene().GetHashCode() ? "active" : "other";
        }

        public static string Open(string path)
        {
            return ProbeText.Try(() =>
            {
                s_Bundle = AssetBundle.LoadFromFile(path);
                return s_Bundle != null ? "ok" : "no bundle at " + path;
            });
        }

        public static string OpenScenes(string path)
        {
            return ProbeText.Try(() =>
            {
                s_SceneBundle = AssetBundle.LoadFromFile(path);
                return s_SceneBundle != null ? "ok" : "no bundle at " + path;
            });
        }

        // Asks for the scene beside the game's, which the next frames load.
        public static string LoadExtra(string name)
        {
            return ProbeText.Try(() =>
            {
                s_MainRootsBefore = SceneManager.GetActiveScene().rootCount;
                SceneManager.LoadScene(name, LoadSceneMode.Additive);
                s_Extra = SceneManager.GetSceneAt(SceneManager.sceneCount - 1);
                return s_Extra.IsValid() ? "requested" : "no scene";
            });
        }

        public static string ExtraLoaded() { return ProbeText.Try(() => s_Extra.isLoaded.ToString()); }

        // "roots:<n> main:+<m>": the roots of the scene loaded beside the
        // game's, and the game scene's new roots since it was asked for.
        public static string ExtraRoots()
        {
            return ProbeText.Try(() =>
            {
                Scene main = SceneManager.GetSceneAt(0);
                return "roots:" + s_Extra.rootCount + " main:+" + (main.rootCount - s_MainRootsBefore);
            });
        }

        public static string ActivateExtra()
        {
            return ProbeText.Try(() => SceneManager.SetActiveScene(s_Extra).ToString());
        }

        public static string UnloadExtra()
        {
            return ProbeText.Try(() =>
            {
                bool unloaded = SceneManager.UnloadScene(s_Extra.name);
                s_Extra = new Scene();
                return unloaded.ToString();
            });
        }

        // "<unloaded> index:<build index before> loaded:<still loaded> scenes:<n>":
        // the scene from its bundle unloaded by the Scene itself, and the
        // scenes left.
        public static string UnloadExtraScene()
        {
            return ProbeText.Try(() =>
            {
                int index = s_Extra.buildIndex;
                bool unloaded = SceneManager.UnloadScene(s_Extra);
                bool left = false;
                for (int i = 0; i < SceneManager.sceneCount; ++i)
                    left |= SceneManager.GetSceneAt(i) == s_Extra;
                s_Extra = new Scene();
                return unloaded + " index:" + index + " left:" + left + " scenes:" + SceneManager.sceneCount;
            });
        }

        // The prefab's name and whether the bundle gives the same object
        // again, or "destroyed" once its native object is gone.
        public static string PrefabAgain(string name)
        {
            return ProbeText.Try(() => ProbeText.Again(s_Prefab, () => s_Bundle.LoadAsset<GameObject>(name)));
        }

        // "<name> scene:<none|active|other> roots:+<n>", n the active
        // scene's new roots.
        public static string LoadPrefab(string name)
        {
            return ProbeText.Try(() =>
            {
                int before = SceneManager.GetActiveScene().rootCount;
                s_Prefab = s_Bundle.LoadAsset<GameObject>(name);
                if (s_Prefab == null)
                    return "null";
                return ProbeText.Placed(s_Prefab, SceneOf(s_Prefab), before);
            });
        }

        // As LoadPrefab for the clone, with its children and mesh filter,
        // then the prefab's scene again.
        public static string Instantiate()
        {
            return ProbeText.Try(() =>
            {
                int before = SceneManager.GetActiveScene().rootCount;
                s_Clone = (GameObject)Object.Instantiate(s_Prefab);
                Transform mast = s_Clone.transform.Find("Mast");
                return ProbeText.Placed(s_Clone, SceneOf(s_Clone), before) + " children:" +
                       s_Clone.transform.childCount + " mast:" + (mast != null ? SceneOf(mast.gameObject) : "missing") +
                       " meshFilter:" + (s_Clone.GetComponent<MeshFilter>() != null) + " prefab scene:" +
                       SceneOf(s_Prefab);
            });
        }

        // Destroys the clone and the scene beside the game's, then unloads
        // the bundles with their assets.
        public static string Close()
        {
            return ProbeText.Try(() =>
            {
                if (s_Clone != null)
                    Object.DestroyImmediate(s_Clone);
                if (s_Extra.IsValid())
                    SceneManager.UnloadScene(s_Extra.name);
                if (s_Bundle != null)
                    s_Bundle.Unload(true);
                if (s_SceneBundle != null)
                    s_SceneBundle.Unload(true);
                s_Clone = null;
                s_Prefab = null;
                s_Extra = new Scene();
                s_Bundle = null;
                s_SceneBundle = null;
                return "ok";
            });
        }
    }

    // The game's own prefabs: the annex scene of its build settings loaded
    // beside its first scene, whose shared assets hold the prefab "Hull",
    // and prefabs of its Resources table, loaded and instantiated by script.
    // Each step answers what the script then sees, or what failed.
    public static class GamePrefabs
    {
        static GameObject s_Prefab;
        static GameObject s_Clone;
        static Scene s_Annex;
        static Scene s_AnnexCopy;
        static int s_MainRootsBefore;

        static string SceneOf(GameObject gameObject)
        {
            if (gameObject.sceneHandle == 0)
                return "none";
            if (gameObject.sceneHandle == SceneManager.GetActiveScene().GetHashCode())
                return "active";
            return gameObject.sceneHandle == s_Annex.GetHashCode() ? "annex" : "other";
        }

        // Asks for the annex by build index ("1") or by name, which the next
        // frames load beside the first scene.
        public static string LoadAnnex(string nameOrIndex)
        {
            return ProbeText.Try(() =>
            {
                s_MainRootsBefore = SceneManager.GetActiveScene().rootCount;
                int index;
                if (int.TryParse(nameOrIndex, out index))
                    SceneManager.LoadScene(index, LoadSceneMode.Additive);
                else
                    SceneManager.LoadScene(nameOrIndex, LoadSceneMode.Additive);
                s_Annex = SceneManager.GetSceneAt(SceneManager.sceneCount - 1);
                return s_Annex.IsValid() ? "requested" : "no scene";
            });
        }

        public static string AnnexLoaded() { return ProbeText.Try(() => s_Annex.isLoaded.ToString()); }

        // Asks for the annex by build index a second time, beside the first
        // copy.
        public static string LoadAnnexCopy()
        {
            return ProbeText.Try(() =>
            {
                SceneManager.LoadScene(1, LoadSceneMode.Additive);
                s_AnnexCopy = SceneManager.GetSceneAt(SceneManager.sceneCount - 1);
                return s_AnnexCopy.IsValid() && s_AnnexCopy != s_Annex ? "requested" : "no second scene";
            });
        }

        public static string AnnexCopyLoaded() { return ProbeText.Try(() => s_AnnexCopy.isLoaded.ToString()); }

        // "<unloaded> annexes:<n> first:<listed> copy:<listed>": the second
        // copy unloaded by its Scene, then the copies of the annex left and
        // which of the two is still listed.
        public static string UnloadAnnexCopy()
        {
            return ProbeText.Try(() =>
            {
                bool unloaded = SceneManager.UnloadScene(s_AnnexCopy);
                int annexes = 0;
                bool first = false;
                bool copy = false;
                for (int i = 0; i < SceneManager.sceneCount; ++i)
                {
                    Scene scene = SceneManager.GetSceneAt(i);
                    annexes += scene.buildIndex == 1 ? 1 : 0;
                    first |= scene == s_Annex;
                    copy |= scene == s_AnnexCopy;
                }
                return unloaded + " annexes:" + annexes + " first:" + first + " copy:" + copy;
            });
        }

        // "<name> index:<build index> roots:<n> main:+<m> hull:<scene>": the
        // annex, its roots, the first scene's new roots since the annex was
        // asked for, and the scene of the prefab read with the annex.
        public static string Annex()
        {
            return ProbeText.Try(() =>
            {
                GameObject hull = null;
                foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(GameObject)))
                    if (found.name == "Hull")
                        hull = (GameObject)found;
                Scene main = SceneManager.GetSceneAt(0);
                return s_Annex.name + " index:" + s_Annex.buildIndex + " roots:" + s_Annex.rootCount + " main:+" +
                       (main.rootCount - s_MainRootsBefore) + " hull:" + (hull != null ? SceneOf(hull) : "missing");
            });
        }

        public static string ActivateAnnex()
        {
            return ProbeText.Try(() => SceneManager.SetActiveScene(s_Annex).ToString());
        }

        public static string UnloadAnnex()
        {
            return ProbeText.Try(() =>
            {
                bool unloaded = SceneManager.UnloadScene(s_Annex.name);
                s_Annex = new Scene();
                return unloaded.ToString();
            });
        }

        // "<name> scene:<none|active|annex|other> roots:+<n>", n the active
        // scene's new roots.
        public static string LoadResource(string path)
        {
            return ProbeText.Try(() =>
            {
                int before = SceneManager.GetActiveScene().rootCount;
                s_Prefab = Resources.Load<GameObject>(path);
                if (s_Prefab == null)
                    return "null";
                return ProbeText.Placed(s_Prefab, SceneOf(s_Prefab), before);
            });
        }

        // As LoadResource for the clone, with its child "Lid", then the
        // prefab's scene again.
        public static string Instantiate()
        {
            return ProbeText.Try(() =>
            {
                int before = SceneManager.GetActiveScene().rootCount;
                s_Clone = (GameObject)Object.Instantiate(s_Prefab);
                Transform lid = s_Clone.transform.Find("Lid");
                return ProbeText.Placed(s_Clone, SceneOf(s_Clone), before) + " children:" +
                       s_Clone.transform.childCount + " lid:" + (lid != null ? SceneOf(lid.gameObject) : "missing") +
                       " prefab scene:" + SceneOf(s_Prefab);
            });
        }

        // The prefab's name and whether the table gives the same object
        // again, or "destroyed" once its native object is gone.
        public static string PrefabAgain(string path)
        {
            return ProbeText.Try(() => ProbeText.Again(s_Prefab, () => Resources.Load<GameObject>(path)));
        }

        // Destroys the clone and unloads the annex; the prefabs stay loaded,
        // as assets do.
        public static string Close()
        {
            return ProbeText.Try(() =>
            {
                if (s_Clone != null)
                    Object.DestroyImmediate(s_Clone);
                if (s_AnnexCopy.IsValid() && s_AnnexCopy.isLoaded)
                    SceneManager.UnloadScene(s_AnnexCopy);
                if (s_Annex.IsValid())
                    SceneManager.UnloadScene(s_Annex.name);
                s_Clone = null;
                s_Prefab = null;
                s_Annex = new Scene();
                s_AnnexCopy = new Scene();
                return "ok";
            });
        }
    }

    // What a game has when it loads its next scene: objects its scripts made
    // with each of the hide flags, some kept with DontDestroyOnLoad, a kept
    // manager that hides itself, a kept root's child and a hidden root's
    // plain child, and kept companions handed back to the level: one moved
    // into its scene, one put under one of its objects.
    public static class KeptAcrossLoads
    {
        static readonly int[] s_Flags = {0, 1, 2, 4, 5, 8, 16, 32, 52, 61};
        static GameObject[] s_Made = new GameObject[0];
        static string[] s_Names = new string[0];
        static string s_Target = "";

        static GameObject Make(string name, int flags, bool kept)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.hideFlags = (HideFlags)flags;
            if (kept)
                Object.DontDestroyOnLoad(gameObject);
            return gameObject;
        }

        // Makes the objects, then asks for the single load of the scene.
        public static string LoadSingle(string scene)
        {
            return ProbeText.Try(() =>
            {
                var made = new System.Collections.Generic.List<GameObject>();
                foreach (int flags in s_Flags)
                {
                    made.Add(Make("free" + flags, flags, false));
                    made.Add(Make("kept" + flags, flags, true));
                }
                GameObject manager = new GameObject("KeptManager");
                manager.AddComponent(typeof(HiddenKeptManager));
                made.Add(manager);
                GameObject keptRoot = Make("keptRoot", 0, true);
                GameObject keptChild = Make("keptChild", 0, false);
                keptChild.transform.parent = keptRoot.transform;
                GameObject hiddenRoot = Make("hiddenRoot", 61, false);
                GameObject plainChild = Make("plainChild", 0, false);
                plainChild.transform.parent = hiddenRoot.transform;
                made.AddRange(new GameObject[] {keptRoot, keptChild, hiddenRoot, plainChild});
                GameObject movedBack = Make("movedBack", 0, true);
                SceneManager.MoveGameObjectToScene(movedBack, SceneManager.GetActiveScene());
                GameObject levelRoot = Make("levelRoot", 0, false);
                GameObject parentedBack = Make("parentedBack", 0, true);
                parentedBack.transform.parent = levelRoot.transform;
                made.AddRange(new GameObject[] {movedBack, levelRoot, parentedBack});
                s_Made = made.ToArray();
                s_Names = new string[s_Made.Length];
                for (int i = 0; i < s_Made.Length; ++i)
                    s_Names[i] = s_Made[i].name;
                s_Target = scene;
                SceneManager.LoadScene(scene);
                return "requested";
            });
        }

        // A destroyed object's wrapper throws on every read.
        static string FlagsOrGone(GameObject gameObject)
        {
            try
            {
                return ((int)gameObject.hideFlags).ToString();
            }
            catch (NullReferenceException)
            {
                return "gone";
            }
        }

        public static string Loaded()
        {
            return ProbeText.Try(() =>
            {
                Scene active = SceneManager.GetActiveScene();
                return (active.name == s_Target && active.isLoaded).ToString();
            });
        }

        // "<name>=<flags>" for each object still there, "<name>=gone" for
        // each destroyed, in the order they were made.
        public static string Report()
        {
            return ProbeText.Try(() =>
            {
                string report = "";
                for (int i = 0; i < s_Made.Length; ++i)
                    report += (report.Length == 0 ? "" : " ") + s_Names[i] + "=" + FlagsOrGone(s_Made[i]);
                return report + " manager:" + HiddenKeptManager.s_Levels + " events:" + HiddenKeptManager.s_Events;
            });
        }

        public static string Close()
        {
            return ProbeText.Try(() =>
            {
                foreach (GameObject gameObject in s_Made)
                    if (FlagsOrGone(gameObject) != "gone" && gameObject.transform.parent == null)
                        Object.DestroyImmediate(gameObject);
                s_Made = new GameObject[0];
                return "ok";
            });
        }
    }

    // A game's manager, kept across loads and hidden from the hierarchy, as
    // managers that make themselves are; counts the loads it hears of, and
    // says the scene manager's events in their order.
    public class HiddenKeptManager : MonoBehaviour
    {
        public static int s_Levels;
        public static string s_Events = "";

        void Awake()
        {
            DontDestroyOnLoad(gameObject);
            gameObject.hideFlags = HideFlags.HideInHierarchy;
            SceneManager.sceneLoaded += Loaded;
            SceneManager.sceneUnloaded += Unloaded;
            SceneManager.activeSceneChanged += ActiveChanged;
        }

        void OnDestroy()
        {
            SceneManager.sceneLoaded -= Loaded;
            SceneManager.sceneUnloaded -= Unloaded;
            SceneManager.activeSceneChanged -= ActiveChanged;
        }

        static void Say(string what) { s_Events += (s_Events.Length == 0 ? "" : ",") + what; }
        void Loaded(Scene scene, LoadSceneMode mode) { Say("loaded " + scene.name + " " + mode + " level" + s_Levels); }
        void Unloaded(Scene scene) { Say("unloaded " + scene.name); }
        void ActiveChanged(Scene from, Scene to) { Say("active " + from.name + ">" + to.name); }

        void OnLevelWasLoaded(int level) { ++s_Levels; }
    }
}
