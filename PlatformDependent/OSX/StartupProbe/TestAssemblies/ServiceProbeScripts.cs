using System;
using System.Runtime.CompilerServices;
using System.Threading;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ServiceProbe
{
    // What the scripts heard, entries in order, apart by one space.
    public static class Heard
    {
        static string s_Log = "";
        static readonly object s_Lock = new object();

        public static void Add(string entry)
        {
            lock (s_Lock)
                s_Log += (s_Log.Length == 0 ? "" : " ") + entry;
        }

        public static string Take()
        {
            lock (s_Lock)
            {
                string log = s_Log;
                s_Log = "";
                return log;
            }
        }
    }

    public class HearAndLog : MonoBehaviour
    {
        void Hear(string what) { Heard.Add(name + ":" + what); }
    }

    // Destroys its own game object when it hears, then works a while: long
    // enough for the engine's deletion thread to free what went.
    public class HearAndDestroyMine : MonoBehaviour
    {
        void Hear(string what)
        {
            Heard.Add(name + ":" + what + ":destroys itself");
            DestroyImmediate(gameObject);
            Thread.Sleep(200);
        }
    }

    public class LogOnDisable : MonoBehaviour
    {
        void OnDisable() { Heard.Add(name + ":disabled"); }
    }

    // Leaves its parent when disabled.
    public class LeaveOnDisable : MonoBehaviour
    {
        void OnDisable()
        {
            Heard.Add(name + ":leaves");
            transform.parent = null;
        }
    }

    // Leaves its parent when disabled and destroys it, then works a while:
    // long enough for the engine's deletion thread to free what went.
    public class LeaveAndDestroyParentOnDisable : MonoBehaviour
    {
        void OnDisable()
        {
            Transform parent = transform.parent;
            transform.parent = null;
            Heard.Add(name + ":destroys " + parent.name);
            DestroyImmediate(parent.gameObject);
            Thread.Sleep(200);
        }
    }

    public class PlainData : ScriptableObject
    {
    }

    // The test's own call: whether engine memory allocated now is counted
    // under the script domain.
    public static class DomainRoot
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool Current();
    }

    public class AskRootInConstructor : MonoBehaviour
    {
        public static string s_Asked = "not constructed";

        public AskRootInConstructor() { s_Asked = DomainRoot.Current() ? "the domain" : "elsewhere"; }
    }

    public static class Services
    {
        // A destroyed object's script object stays; its engine calls raise.
        static bool Gone(Object target)
        {
            try
            {
                return target.name == null;
            }
            catch (NullReferenceException)
            {
                return true;
            }
        }

        static GameObject Make(string name, GameObject parent)
        {
            GameObject gameObject = new GameObject(name);
            if (parent != null)
                gameObject.transform.parent = parent.transform;
            return gameObject;
        }

        // Root <- A <- B <- C: C sends upwards, A's handler destroys A with
        // B and C. Root is an ancestor of C all the same.
        public static string SendUpwardsPastADestroyedAncestor()
        {
            GameObject root = Make("Root", null);
            root.AddComponent(typeof(HearAndLog));
            GameObject a = Make("A", root);
            a.AddComponent(typeof(HearAndDestroyMine));
            GameObject b = Make("B", a);
            b.AddComponent(typeof(HearAndLog));
            GameObject c = Make("C", b);
            c.AddComponent(typeof(HearAndLog));
            Heard.Take();
            c.SendMessageUpwards("Hear", "up", SendMessageOptions.DontRequireReceiver);
            string heard = Heard.Take();
            bool gone = Gone(a) && Gone(b) && Gone(c);
            Object.DestroyImmediate(root);
            return heard + (gone ? "" : " (A, B or C left)");
        }

        // P with children C1 and C2: C1 leaves P when disabled. Destroy(P)
        // disables the behaviours of P's children as the call found them.
        public static string DestroyWhileAChildLeaves()
        {
            GameObject parent = Make("P", null);
            parent.AddComponent(typeof(LogOnDisable));
            GameObject first = Make("C1", parent);
            first.AddComponent(typeof(LeaveOnDisable));
            GameObject second = Make("C2", parent);
            second.AddComponent(typeof(LogOnDisable));
            Heard.Take();
            Object.Destroy(parent);
            string heard = Heard.Take();
            Object.DestroyImmediate(parent);
            Object.DestroyImmediate(first);
            return heard;
        }

        // Q with child D, whose OnDisable takes D out of Q and destroys Q.
        public static string DestroyWhileAChildDestroysTheParent()
        {
            GameObject parent = Make("Q", null);
            parent.AddComponent(typeof(LogOnDisable));
            GameObject child = Make("D", parent);
            child.AddComponent(typeof(LeaveAndDestroyParentOnDisable));
            Heard.Take();
            Object.Destroy(parent);
            string heard = Heard.Take();
            bool childLives = !Gone(child);
            bool parentGone = Gone(parent);
            Object.DestroyImmediate(child);
            return heard + (parentGone ? " Q gone" : " Q there") + (childLives ? " D there" : " D gone");
        }

        public static string ConstructedUnder()
        {
            AskRootInConstructor.s_Asked = "not constructed";
            GameObject gameObject = Make("Constructed", null);
            gameObject.AddComponent(typeof(AskRootInConstructor));
            Object.DestroyImmediate(gameObject);
            return AskRootInConstructor.s_Asked;
        }

        // A scriptable object of the game's own made by its class's name,
        // a class no scene uses: its class, text and fields as declared.
        public static string ScriptableObjectByName()
        {
            ScriptableObject made = ScriptableObject.CreateInstance("Journal");
            if (made == null)
                return "none";
            Type type = made.GetType();
            string text = type.Name + " " + type.GetField("title").GetValue(made) + " " +
                          type.GetField("pages").GetValue(made) + " " + JsonUtility.ToJson(made);
            Object.DestroyImmediate(made);
            return text;
        }

        // The game's Resources prefab instantiated over the network by a
        // server: the clone under its prefab's name, where it was asked to
        // be, with its child.
        public static string NetworkInstantiateOfAPrefab()
        {
            GameObject crate = Resources.Load<GameObject>("crate");
            if (crate == null)
                return "no crate";
            NetworkConnectionError started = Network.InitializeServer(2, 0, false);
            if (started != NetworkConnectionError.NoError)
                return "server: " + started;
            string text;
            GameObject clone = Network.Instantiate(crate, new Vector3(3, 4, 5), Quaternion.identity, 0) as GameObject;
            if (clone == null)
                text = "none";
            else
            {
                Transform lid = clone.transform.Find("Lid");
                text = clone.name + " " + clone.transform.position + " " + (lid != null ? lid.name : "no lid") + " " +
                       Network.isServer;
                Object.DestroyImmediate(clone);
            }
            // A game object destroyed on every peer by its network view, as
            // Destroy destroys, after the frame.
            s_Viewed = new GameObject("Viewed", typeof(NetworkView));
            s_Viewed.GetComponent<NetworkView>().viewID = Network.AllocateViewID();
            Network.Destroy(s_Viewed);
            return text + " " + (s_Viewed == null ? "destroyed" : "kept");
        }

        static GameObject s_Viewed;

        // After a frame: the game object the network destroyed; the server
        // stopped.
        public static string NetworkDestroyed()
        {
            string text = s_Viewed == null ? "destroyed" : "kept";
            if (s_Viewed != null)
                Object.DestroyImmediate(s_Viewed);
            Network.Disconnect();
            return text;
        }

        public static string ScriptableObjectToString()
        {
            PlainData made = ScriptableObject.CreateInstance<PlainData>();
            made.name = "Made";
            string text = made.ToString();
            Object.DestroyImmediate(made);
            return text;
        }

        // A thread of the script's own and one of the pool, each ending in
        // an exception nothing catches; the pool still takes work after it.
        // The log's entries of both are waited for (at most 30 s).
        public static string UncaughtOnThreads()
        {
            Application.logMessageReceivedThreaded += KeepLogged;
            Heard.Take();
            Thread thread = new Thread(() => { throw new InvalidOperationException("thrown on a script's thread"); });
            thread.Start();
            thread.Join();
            ThreadPool.QueueUserWorkItem(_ => { throw new InvalidOperationException("thrown on the pool"); });
            string logged = "";
            for (int waited = 0; waited < 3000 && !(logged.Contains("script's thread") && logged.Contains("the pool")); ++waited)
            {
                Thread.Sleep(10);
                logged += Heard.Take();
            }
            Application.logMessageReceivedThreaded -= KeepLogged;
            ManualResetEvent again = new ManualResetEvent(false);
            ThreadPool.QueueUserWorkItem(_ => again.Set());
            string pool = again.WaitOne(30000) ? "the pool works" : "the pool took no more work";
            return "logged:" + (logged.Contains("script's thread") ? " thread" : "") + (logged.Contains("the pool") ? " pool" : "") +
                   ", " + pool;
        }

        static void KeepLogged(string text, string trace, LogType type)
        {
            if (type == LogType.Exception && text.Contains("thrown on"))
                Heard.Add(text);
        }
    }
}
