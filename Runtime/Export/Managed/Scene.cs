using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine.SceneManagement
{
    // A scene as scripts see it: the engine's handle, 0 for none.
    [StructLayout(LayoutKind.Sequential)]
    public struct Scene
    {
        int m_Handle;

        internal Scene(int handle) { m_Handle = handle; }
        internal int handle { get { return m_Handle; } }

        public bool IsValid() { return m_Handle != 0; }
        public string path { get { return GetPathInternal(m_Handle); } }
        public string name { get { return GetNameInternal(m_Handle); } }
        public bool isLoaded { get { return GetIsLoadedInternal(m_Handle); } }
        public int buildIndex { get { return GetBuildIndexInternal(m_Handle); } }
        public bool isDirty { get { return GetIsDirtyInternal(m_Handle); } }
        public int rootCount { get { return GetRootCountInternal(m_Handle); } }

        // The scene's root game objects, active or not.
        public GameObject[] GetRootGameObjects()
        {
            System.Collections.Generic.List<GameObject> roots = new System.Collections.Generic.List<GameObject>();
            GetRootGameObjects(roots);
            return roots.ToArray();
        }

        public void GetRootGameObjects(System.Collections.Generic.List<GameObject> rootGameObjects)
        {
            rootGameObjects.Clear();
            if (!isLoaded)
                return;
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(Transform)))
            {
                Transform transform = (Transform)found;
                if (transform.parent == null && transform.gameObject.sceneHandle == m_Handle)
                    rootGameObjects.Add(transform.gameObject);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string GetPathInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string GetNameInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetIsLoadedInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetIsDirtyInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetBuildIndexInternal(int sceneHandle);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int GetRootCountInternal(int sceneHandle);

        public override int GetHashCode() { return m_Handle; }
        public override bool Equals(object other) { return other is Scene && ((Scene)other).m_Handle == m_Handle; }
        public static bool operator ==(Scene lhs, Scene rhs) { return lhs.m_Handle == rhs.m_Handle; }
        public static bool operator !=(Scene lhs, Scene rhs) { return lhs.m_Handle != rhs.m_Handle; }
    }
}
