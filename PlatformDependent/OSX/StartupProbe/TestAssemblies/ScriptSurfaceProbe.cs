using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.SceneManagement;
using Object = NorvoEngine.Object;

namespace ServiceProbe
{
    public interface IMarked
    {
    }

    public class Marked : MonoBehaviour, IMarked
    {
    }

    // A script of the kind games send damage to by name.
    public class Damageable : MonoBehaviour
    {
        public int health = 10;

        void ApplyDamage(int amount) { health -= amount; }

        void Ping() { Heard.Add(name + ":ping"); }
    }

    // A game object holds one of these at most, and of its subclasses.
    [DisallowMultipleComponent]
    public class OnlyOne : MonoBehaviour
    {
    }

    public class OnlyOneMore : OnlyOne
    {
    }

    // The attributes game scripts put on their fields and classes.
    [AddComponentMenu("Probe/Attributed"), HelpURL("http://example.com"), SelectionBase, ExecuteInEditMode]
    public class Attributed : MonoBehaviour
    {
        [Header("Stats"), Tooltip("How fast"), Range(0, 10)] public float speed = 3;
        [Space(4), TextArea(2, 4)] public string notes = "n";
        [Multiline, Delayed] public string lines = "l";
        [HideInInspector] public int hidden = 7;
        [ColorUsage(false), ContextMenuItem("Reset", "ResetTint")] public Color tint = Color.red;
        [Min(1)] public int least = 1;

        [ContextMenu("Reset tint")]
        void ResetTint() { tint = Color.white; }
    }

    // The calls game scripts are written with, as they write them: generic
    // component searches, equality with destroyed objects, the short
    // message forms. Each case answers what it saw, apart by spaces.
    public static class Surface
    {
        static string Join(List<string> seen) { return string.Join(" ", seen.ToArray()); }

        static string Names<T>(T[] found) where T : Component
        {
            List<string> names = new List<string>();
            foreach (T component in found)
                names.Add(component.name);
            return string.Join(",", names.ToArray());
        }

        public static string DestroyedObjectsEqualNull()
        {
            List<string> seen = new List<string>();
            GameObject doomed = new GameObject("Doomed");
            Transform part = doomed.transform;
            GameObject found = GameObject.Find("Doomed");
            seen.Add("alive:" + (doomed != null) + "," + (bool)doomed + "," + (doomed == found) + "," + doomed.Equals(found));
            Object.DestroyImmediate(doomed);
            bool truth = doomed ? true : false;
            seen.Add("gone:" + (doomed == null) + "," + !doomed + "," + truth + "," + (part == null) + "," +
                     doomed.Equals(null) + "," + ((object)doomed != null));
            GameObject nothing = null;
            seen.Add("null:" + (nothing == null) + "," + (nothing == doomed) + "," + (found == doomed));
            return Join(seen);
        }

        public static string GenericComponentCalls()
        {
            List<string> seen = new List<string>();
            GameObject root = new GameObject("Root");
            GameObject child = new GameObject("Child");
            child.transform.parent = root.transform;
            GameObject hidden = new GameObject("Hidden");
            hidden.transform.parent = child.transform;
            hidden.SetActive(false);
            Damageable added = root.AddComponent<Damageable>();
            child.AddComponent<Marked>();
            hidden.AddComponent<Marked>();

            seen.Add("get:" + (root.GetComponent<Damageable>() == added) + "," + (added.GetComponent<Transform>() == root.transform));
            seen.Add("children:" + root.GetComponentInChildren<Marked>().name + "," + Names(root.GetComponentsInChildren<Marked>()) +
                     "," + Names(root.GetComponentsInChildren<Marked>(true)));
            List<Marked> list = new List<Marked>();
            root.GetComponentsInChildren<Marked>(true, list);
            seen.Add("list:" + list.Count);
            seen.Add("parent:" + hidden.GetComponentInParent<Damageable>().name + "," +
                     Names(hidden.transform.GetComponentsInParent<Marked>(true)));
            seen.Add("interface:" + (child.GetComponent<IMarked>() != null));
            seen.Add("components:" + root.GetComponents<Component>().Length + "," + added.GetComponents<Damageable>().Length);
            Damageable[] all = Object.FindObjectsOfType<Damageable>();
            seen.Add("find:" + all.Length + "," + (Object.FindObjectOfType<Damageable>() == added));
            Damageable copy = Object.Instantiate<Damageable>(added);
            seen.Add("clone:" + copy.name + "," + (copy != added));
            Object.DestroyImmediate(copy.gameObject);
            Object.DestroyImmediate(root);
            seen.Add("after:" + (Object.FindObjectOfType<Damageable>() == null));
            return Join(seen);
        }

        public static string ShortMessageForms()
        {
            List<string> seen = new List<string>();
            GameObject target = new GameObject("Target");
            GameObject child = new GameObject("Below");
            child.transform.parent = target.transform;
            Damageable health = target.AddComponent<Damageable>();
            child.AddComponent<Damageable>();
            target.SendMessage("ApplyDamage", 3);
            health.SendMessage("ApplyDamage", 2);
            seen.Add("health:" + health.health);
            target.BroadcastMessage("Ping");
            child.SendMessageUpwards("Ping");
            seen.Add("heard:" + Heard.Take());
            target.SendMessage("NoSuchHandler", SendMessageOptions.DontRequireReceiver);
            seen.Add("tag:" + health.tag + "," + health.CompareTag("Untagged"));
            Object.DestroyImmediate(target);
            return Join(seen);
        }
    
        // A style made by a script keeps the images and font it was given
        // while the script holds only the style: unloading unused assets
        // leaves them.
        static GUIStyle s_KeptStyle;

        public static string StyleKeepsItsImagesFirst()
        {
            Texture2D image = new Texture2D(2, 2);
            image.name = "StyleImage";
            Texture2D pressed = new Texture2D(2, 2);
            pressed.name = "PressedImage";
            s_KeptStyle = new GUIStyle();
            s_KeptStyle.normal.background = image;
            GUIStyleState active = new GUIStyleState();
            active.background = pressed;
            s_KeptStyle.active = active;
            GUIStyle copy = new GUIStyle(s_KeptStyle);
            s_KeptCopy = copy;
            Resources.UnloadUnusedAssets();
            return "ok";
        }

        static GUIStyle s_KeptCopy;

        public static string StyleKeepsItsImagesThen()
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
            string seen = Name(s_KeptStyle.normal.background) + "," + Name(s_KeptStyle.active.background) + "," +
                          Name(s_KeptCopy.normal.background);
            s_KeptStyle = null;
            s_KeptCopy = null;
            return seen;
        }

        static string Name(Texture2D texture) { return texture != null ? texture.name : "gone"; }
    
        // The scene manager's events, as a game's manager hears them: the
        // loaded scene and its mode, the active scene's change, the unload.
        static string s_SceneEvents = "";

        static void SayScene(string what) { s_SceneEvents += (s_SceneEvents.Length == 0 ? "" : " ") + what; }
        static void OnLoaded(Scene scene, LoadSceneMode mode) { SayScene("loaded:" + scene.name + "," + mode + "," + scene.isLoaded); }
        static void OnUnloaded(Scene scene) { SayScene("unloaded:" + scene.name); }
        static void OnActive(Scene from, Scene to) { SayScene("active:" + from.name + ">" + to.name); }

        public static string ListenToScenes()
        {
            SceneManager.sceneLoaded += OnLoaded;
            SceneManager.sceneUnloaded += OnUnloaded;
            SceneManager.activeSceneChanged += OnActive;
            SceneManager.LoadScene("Annex", LoadSceneMode.Additive);
            return "requested";
        }

        public static string AnnexLoaded() { return SceneManager.GetSceneByName("Annex").isLoaded.ToString(); }

        public static string LoadAnnexUnheard()
        {
            SceneManager.LoadScene("Annex", LoadSceneMode.Additive);
            return "requested";
        }

        public static string UnloadAnnexUnheard()
        {
            SceneManager.UnloadScene("Annex");
            string seen = s_SceneEvents;
            s_SceneEvents = "";
            return "heard:" + seen;
        }

        public static string SwitchAndUnloadAnnex()
        {
            Scene first = SceneManager.GetActiveScene();
            Scene annex = SceneManager.GetSceneByName("Annex");
            SceneManager.SetActiveScene(annex);
            SceneManager.SetActiveScene(first);
            SceneManager.UnloadScene("Annex");
            SceneManager.sceneLoaded -= OnLoaded;
            SceneManager.sceneUnloaded -= OnUnloaded;
            SceneManager.activeSceneChanged -= OnActive;
            string seen = s_SceneEvents;
            s_SceneEvents = "";
            return seen;
        }
    
        // A class that allows one per game object: a second, or one of a
        // subclass, is refused; another game object takes one.
        public static string OneComponentOnly()
        {
            GameObject holder = new GameObject("Holder");
            GameObject other = new GameObject("Other");
            OnlyOne first = holder.AddComponent<OnlyOne>();
            OnlyOne second = holder.AddComponent<OnlyOne>();
            OnlyOneMore derived = holder.AddComponent<OnlyOneMore>();
            OnlyOneMore elsewhere = other.AddComponent<OnlyOneMore>();
            OnlyOne baseAfterDerived = other.AddComponent<OnlyOne>();
            Attributed attributed = other.AddComponent<Attributed>();
            string seen = (first != null) + "," + (second == null) + "," + (derived == null) + "," + (elsewhere != null) + "," +
                          (baseAfterDerived == null) + "," + holder.GetComponents<OnlyOne>().Length + " attributed:" +
                          attributed.speed + "," + attributed.hidden + "," +
                          typeof(Attributed).GetField("speed").IsDefined(typeof(RangeAttribute), false);
            Object.DestroyImmediate(holder);
            Object.DestroyImmediate(other);
            return seen;
        }
    }
}
