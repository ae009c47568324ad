using System;
using System.Collections;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    public class RowMarker : MonoBehaviour
    {
        public static List<string> Heard = new List<string>();

        void Hail(string word) { Heard.Add(name + ":" + word); }
    }

    public class OtherMarker : MonoBehaviour
    {
    }

    // Delayed calls and coroutines, logged by frame.
    public class RowTimers : MonoBehaviour
    {
        public static List<string> Log = new List<string>();
        public int frame;
        IEnumerator m_Stopped;
        Coroutine m_StoppedByHandle;

        void Start()
        {
            Invoke("Once", 0.05f);
            Invoke("Cancelled", 0.05f);
            Invoke("NoSuchMethod", 0.01f);
            InvokeRepeating("Again", 0.0f, 0.04f);
            Log.Add("invoking:" + IsInvoking() + "," + IsInvoking("Once") + "," + IsInvoking("Never"));
            CancelInvoke("Cancelled");
            StartCoroutine(Counted("routine"));
            m_Stopped = Counted("stopped");
            StartCoroutine(m_Stopped);
            m_StoppedByHandle = StartCoroutine(Counted("handle"));
        }

        void Update()
        {
            ++frame;
            if (frame == 2)
            {
                StopCoroutine(m_Stopped);
                StopCoroutine(m_StoppedByHandle);
            }
            if (frame == 8)
            {
                Log.Add("before-cancel:" + IsInvoking());
                CancelInvoke();
                Log.Add("after-cancel:" + IsInvoking());
            }
        }

        void Once() { Log.Add("once@" + frame); }
        void Cancelled() { Log.Add("cancelled@" + frame); }
        void Again() { Log.Add("again@" + frame); }

        IEnumerator Counted(string label)
        {
            for (int i = 0; i < 4; ++i)
            {
                Log.Add(label + i + "@" + frame);
                yield return null;
            }
        }
    }

    // The object rows: tags, components by name and type, messages,
    // cloning, finding and destroying.
    public static class Objects
    {
        static GameObject s_Root;

        static GameObject Make(string name, GameObject parent)
        {
            GameObject made = new GameObject(name);
            made.transform.parent = (parent != null ? parent : s_Root).transform;
            return made;
        }

        static void StartRoot() { s_Root = new GameObject("ScriptRowsObjects"); }

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            RowMarker.Heard.Clear();
            RowTimers.Log.Clear();
            return "ok";
        }

        public static string Tags()
        {
            RowTable t = new RowTable();
            StartRoot();
            GameObject first = Make("Spawn1", null);
            GameObject second = Make("Spawn2", null);
            GameObject asleep = Make("Spawn3", null);
            t.Expect("get_tag of a new object", first.tag, "Untagged");
            first.tag = "Respawn";
            second.tag = "Respawn";
            asleep.tag = "Respawn";
            asleep.SetActive(false);
            t.Expect("set_tag then get_tag", first.tag, "Respawn");
            t.Expect("Component.tag", first.transform.tag, "Respawn");
            first.transform.tag = "Finish";
            t.Expect("Component.tag set", first.tag, "Finish");
            first.tag = "Respawn";
            t.Expect("CompareTag same", first.CompareTag("Respawn"), true);
            t.Expect("CompareTag other", first.CompareTag("Finish"), false);
            t.Expect("Component.CompareTag", second.transform.CompareTag("Respawn"), true);
            GameObject[] spawns = GameObject.FindGameObjectsWithTag("Respawn");
            t.Expect("FindGameObjectsWithTag skips the inactive", spawns.Length, 2);
            t.Expect("FindGameObjectsWithTag element class", spawns.GetType().GetElementType(), typeof(GameObject));
            GameObject found = GameObject.FindGameObjectWithTag("Respawn");
            t.Expect("FindGameObjectWithTag finds one of them", found == first || found == second, true);
            t.Expect("FindWithTag", GameObject.FindWithTag("Respawn") != null, true);
            t.Expect("FindGameObjectWithTag none", GameObject.FindGameObjectWithTag("Finish"), null);
            t.Expect("FindGameObjectsWithTag none", GameObject.FindGameObjectsWithTag("Finish").Length, 0);
            GameObject camera = GameObject.FindGameObjectWithTag("MainCamera");
            t.Expect("the game's main camera by tag", camera != null && camera.GetComponent<Camera>() != null, true);
            t.Throws("set_tag undefined", delegate { first.tag = "NoSuchTag"; }, typeof(NorvoException),
                     "Tag: NoSuchTag is not defined.");
            t.Expect("set_tag undefined keeps the tag", first.tag, "Respawn");
            t.Throws("set_tag null", delegate { first.tag = null; }, typeof(NullReferenceException), "Tag: tag name is null.");
            t.Throws("CompareTag undefined", delegate { first.CompareTag("NoSuchTag"); }, typeof(NorvoException),
                     "Tag: NoSuchTag is not defined.");
            t.Throws("FindGameObjectWithTag undefined", delegate { GameObject.FindGameObjectWithTag("NoSuchTag"); },
                     typeof(NorvoException), "Tag: NoSuchTag is not defined.");
            t.Throws("FindGameObjectsWithTag undefined", delegate { GameObject.FindGameObjectsWithTag("NoSuchTag"); },
                     typeof(NorvoException), "Tag: NoSuchTag is not defined.");
            Object.DestroyImmediate(second);
            t.Throws("CompareTag undefined on a destroyed object", delegate { second.CompareTag("NoSuchTag"); },
                     typeof(NorvoException), "Tag: NoSuchTag is not defined.");
            t.Throws("get_tag of a destroyed object", delegate { string tag = second.tag; }, typeof(NullReferenceException), null);
            return t.Result();
        }

        public static string ComponentsByNameAndType()
        {
            RowTable t = new RowTable();
            StartRoot();
            GameObject top = Make("Top", null);
            GameObject middle = Make("Middle", top);
            GameObject bottom = Make("Bottom", middle);
            GameObject sleeping = Make("Sleeping", middle);
            RowMarker marker = middle.AddComponent<RowMarker>();
            sleeping.AddComponent<OtherMarker>();
            sleeping.SetActive(false);

            t.Expect("GetComponent(\"Transform\")", top.GetComponent("Transform") == top.transform, true);
            t.Expect("GetComponent script by name", middle.GetComponent("RowMarker") == marker, true);
            t.Expect("GetComponent script by qualified name", middle.GetComponent("ScriptRows.RowMarker") == marker, true);
            t.Expect("GetComponent by a name not there", top.GetComponent("RowMarker"), null);
            t.Expect("GetComponent by an unknown name", top.GetComponent("NoSuchComponent"), null);
            t.Expect("GetComponent by the empty name", top.GetComponent(""), null);
            t.Expect("Component.GetComponent(\"Transform\")", marker.GetComponent("Transform") == middle.transform, true);
            t.Expect("Component.GetComponent script", middle.transform.GetComponent("RowMarker") == marker, true);

            t.Expect("GetComponentInChildren(Type)", top.GetComponentInChildren(typeof(RowMarker)) == marker, true);
            t.Expect("GetComponentInChildren skips the inactive", top.GetComponentInChildren(typeof(OtherMarker)), null);
            t.Expect("GetComponentInChildren(Type, true)", top.GetComponentInChildren(typeof(OtherMarker), true) != null, true);
            t.Expect("Component.GetComponentInChildren(Type)", top.transform.GetComponentInChildren(typeof(RowMarker)) == marker, true);
            t.Expect("GetComponentInParent(Type)", bottom.GetComponentInParent(typeof(RowMarker)) == marker, true);
            t.Expect("GetComponentInParent of the object itself", middle.GetComponentInParent(typeof(RowMarker)) == marker, true);
            t.Expect("GetComponentInParent none above", top.GetComponentInParent(typeof(RowMarker)), null);
            t.Expect("Component.GetComponentInParent(Type)", bottom.transform.GetComponentInParent(typeof(RowMarker)) == marker, true);
            t.Throws("GetComponentInChildren(null)", delegate { top.GetComponentInChildren(null, false); }, typeof(ArgumentException),
                     "Type cannot be null.");

            Component[] inChildren = top.GetComponentsInChildren(typeof(Transform));
            t.Expect("GetComponentsInChildren(Type)", inChildren.Length, 3);
            t.Expect("GetComponentsInChildren(Type, true)", top.GetComponentsInChildren(typeof(Transform), true).Length, 4);
            t.Expect("GetComponentsInParent(Type)", bottom.GetComponentsInParent(typeof(Transform)).Length, 4);
            t.Expect("GetComponents(Type) element class", top.GetComponents(typeof(Transform)).GetType().GetElementType(), typeof(Component));

            // A list long enough is filled at its front; its count follows.
            List<Component> list = new List<Component>(8);
            list.Add(marker);
            list.Add(marker);
            list.Add(marker);
            middle.GetComponents(typeof(Component), list);
            t.Expect("GetComponents(Type, list) count", list.Count, 2);
            t.Expect("GetComponents(Type, list) first", list[0] == middle.transform, true);
            List<Component> fromComponent = new List<Component>();
            marker.GetComponents(typeof(Component), fromComponent);
            t.Expect("Component.GetComponents(Type, list)", fromComponent.Count, 2);
            List<RowMarker> typed = new List<RowMarker>();
            middle.transform.GetComponents<RowMarker>(typed);
            t.Expect("Component.GetComponents<T>(list)", typed.Count == 1 && typed[0] == marker, true);

            Component box = top.AddComponent("BoxCollider");
            t.Expect("AddComponent(\"BoxCollider\")", box is BoxCollider, true);
            t.Expect("AddComponent(\"NoSuchClass\")", top.AddComponent("NoSuchClass"), null);
            t.Expect("AddComponent(typeof(Rigidbody))", top.AddComponent(typeof(Rigidbody)) is Rigidbody, true);
            t.Expect("AddComponent(typeof(String))", top.AddComponent(typeof(string)), null);
            t.Expect("Component.gameObject", box.gameObject == top, true);
            t.Expect("Component.transform", box.transform == top.transform, true);

            top.isStatic = true;
            t.Expect("isStatic after set", top.isStatic, false);

            GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
            cube.transform.parent = s_Root.transform;
            t.Expect("CreatePrimitive(Cube)", cube.name + "," + (cube.GetComponent<MeshFilter>() != null), "Cube,True");
            t.Expect("CreatePrimitive(6)", GameObject.CreatePrimitive((PrimitiveType)6), null);
            GameObject unnamed = new GameObject();
            unnamed.transform.parent = s_Root.transform;
            t.Expect("new GameObject()", unnamed.name, "New Game Object");
            t.Expect("Find by path", GameObject.Find("ScriptRowsObjects/Top/Middle/Bottom") == bottom, true);
            t.Expect("Find of an inactive object", GameObject.Find("Sleeping"), null);
            t.Expect("sceneHandle of a new object", top.sceneHandle == s_Root.sceneHandle && top.sceneHandle != 0, true);
            return t.Result();
        }

        public static string Messages()
        {
            RowTable t = new RowTable();
            StartRoot();
            GameObject top = Make("Top", null);
            GameObject middle = Make("Middle", top);
            GameObject bottom = Make("Bottom", middle);
            GameObject sleeping = Make("Sleeping", middle);
            foreach (GameObject each in new GameObject[] {top, middle, bottom, sleeping})
                each.AddComponent<RowMarker>();
            sleeping.SetActive(false);

            top.BroadcastMessage("Hail", "down");
            t.Expect("BroadcastMessage reaches the active below", string.Join(",", RowMarker.Heard.ToArray()),
                     "Top:down,Middle:down,Bottom:down");
            RowMarker.Heard.Clear();
            bottom.SendMessageUpwards("Hail", "up");
            t.Expect("SendMessageUpwards reaches every ancestor", string.Join(",", RowMarker.Heard.ToArray()),
                     "Bottom:up,Middle:up,Top:up");
            RowMarker.Heard.Clear();
            middle.transform.BroadcastMessage("Hail", "c");
            bottom.transform.SendMessageUpwards("Hail", "u", SendMessageOptions.DontRequireReceiver);
            middle.transform.SendMessage("Hail", "s");
            t.Expect("Component message forms", string.Join(",", RowMarker.Heard.ToArray()),
                     "Middle:c,Bottom:c,Bottom:u,Middle:u,Top:u,Middle:s");
            RowMarker.Heard.Clear();
            sleeping.SendMessage("Hail", "asleep");
            t.Expect("SendMessage to an inactive object", RowMarker.Heard.Count, 0);
            top.BroadcastMessage("NoSuchHandler", SendMessageOptions.DontRequireReceiver);
            t.Expect("BroadcastMessage without a receiver", RowMarker.Heard.Count, 0);
            return t.Result();
        }

        public static string CloningAndFinding()
        {
            RowTable t = new RowTable();
            StartRoot();
            GameObject original = Make("Original", null);
            Make("Part", original).AddComponent<RowMarker>();
            original.transform.position = new Vector3(1, 2, 3);

            Object copy = Object.Instantiate(original);
            GameObject copied = (GameObject)copy;
            copied.transform.parent = s_Root.transform;
            t.Expect("Instantiate name", copied.name, "Original(Clone)");
            t.Expect("Instantiate copies the hierarchy", copied.transform.childCount, 1);
            t.Expect("Instantiate keeps the pose", copied.transform.position, new Vector3(1, 2, 3));
            GameObject placed = (GameObject)Object.Instantiate(original, new Vector3(5, 0, 0), Quaternion.Euler(0, 90, 0));
            placed.transform.parent = s_Root.transform;
            t.Expect("Instantiate at a position", placed.transform.position, new Vector3(5, 0, 0));
            t.Expect("Instantiate at a rotation", placed.transform.eulerAngles, new Vector3(0, 90, 0));
            RowMarker component = Object.Instantiate<RowMarker>(original.GetComponentInChildren<RowMarker>());
            t.Expect("Instantiate a component clones its object", component.name, "Part(Clone)");
            component.transform.parent = s_Root.transform;
            GameObject gone = Make("Gone", null);
            Object.DestroyImmediate(gone);
            t.Throws("Instantiate a destroyed object", delegate { Object.Instantiate(gone); }, typeof(NullReferenceException), null);
            t.Throws("Instantiate at a pose a destroyed object",
                     delegate { Object.Instantiate(gone, Vector3.zero, Quaternion.identity); }, typeof(NullReferenceException), null);

            Object[] inScene = Object.FindSceneObjectsOfType(typeof(RowMarker));
            t.Expect("FindSceneObjectsOfType", inScene.Length, 4);
            t.Expect("FindObjectsOfType", Object.FindObjectsOfType(typeof(RowMarker)).Length, 4);
            GameObject hiddenHolder = Make("Hidden", null);
            hiddenHolder.AddComponent<RowMarker>();
            hiddenHolder.SetActive(false);
            t.Expect("FindSceneObjectsOfType skips the inactive", Object.FindSceneObjectsOfType(typeof(RowMarker)).Length, 4);
            t.Expect("FindObjectsOfTypeIncludingAssets has the inactive",
                     Object.FindObjectsOfTypeIncludingAssets(typeof(RowMarker)).Length, 5);
            t.Expect("FindObjectsOfTypeIncludingAssets has assets",
                     Object.FindObjectsOfTypeIncludingAssets(typeof(Shader)).Length > Object.FindObjectsOfType(typeof(Shader)).Length, true);

            t.Expect("ToString of a script", component.ToString(), "Part(Clone) (ScriptRows.RowMarker)");
            t.Expect("ToString of a transform", original.transform.ToString(), "Original (NorvoEngine.Transform)");
            t.Expect("ToString of a destroyed object", gone.ToString(), "null");
            original.hideFlags = (HideFlags)255;
            t.Expect("hideFlags keeps six bits", (int)original.hideFlags, 63);
            original.hideFlags = HideFlags.None;
            t.Expect("Destroy, DestroyObject and DontDestroyOnLoad of null", Destroyed(null), "ok");
            return t.Result();
        }

        static string Destroyed(Object target)
        {
            Object.Destroy(target);
            Object.DestroyObject(target, 1);
            Object.DontDestroyOnLoad(target);
            return "ok";
        }

        // Destroy and DestroyObject with a delay, an Invoke table and three
        // coroutines, played through the player's frames.
        public static string BuildTimedScene()
        {
            StartRoot();
            Time.timeScale = 1;
            Object.Destroy(Make("LaterByDestroy", null), 0.1f);
            Object.DestroyObject(Make("LaterByDestroyObject", null), 0.1f);
            Object.DestroyObject(Make("NowByDestroyObject", null), 0);
            Make("Timers", null).AddComponent<RowTimers>();
            return "ok";
        }

        public static string TimedSceneAfterTwoFrames()
        {
            return "destroyed:" + (GameObject.Find("NowByDestroyObject") == null) + "," +
                   (GameObject.Find("LaterByDestroy") == null) + "," + (GameObject.Find("LaterByDestroyObject") == null);
        }

        public static string TimedSceneAfterTenFrames()
        {
            return "destroyed:" + (GameObject.Find("LaterByDestroy") == null) + "," +
                   (GameObject.Find("LaterByDestroyObject") == null) + " " + string.Join(" ", RowTimers.Log.ToArray());
        }
    }
}
