using System;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // Links a script adds to the game's navigation mesh: its walkable ground
    // runs from (1, 1) to (6, 6) round a hole from (2.5, 2.5) to (4.5, 4.5).
    public static class NavigationScenes
    {
        static GameObject s_Root;

        static Transform End(string name, float x, float z)
        {
            GameObject end = new GameObject(name);
            end.transform.parent = s_Root.transform;
            end.transform.position = new Vector3(x, 0, z);
            return end.transform;
        }

        // A link added with AddComponent whose ends a script sets in the same
        // frame ("same") or in the next one ("next").
        public static string BuildLink(string when)
        {
            Clear();
            s_Root = new GameObject("NavigationProbeRoot");
            FrameLog.Start();
            GameObject holder = new GameObject("Link");
            holder.transform.parent = s_Root.transform;
            OffMeshLink link = (OffMeshLink)holder.AddComponent(typeof(OffMeshLink));
            SetEndsInFrame script = (SetEndsInFrame)holder.AddComponent(typeof(SetEndsInFrame));
            script.start = End("Start", 1.5f, 1.5f);
            script.end = End("End", 5.5f, 5.5f);
            if (when == "same")
                script.SetEnds(link);
            else
                script.frame = 1;
            return "ok";
        }

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            return "ok";
        }
    }

    public class SetEndsInFrame : MonoBehaviour
    {
        public Transform start;
        public Transform end;
        public int frame = -1;

        public void SetEnds(OffMeshLink link)
        {
            link.startTransform = start;
            link.endTransform = end;
        }

        void Update()
        {
            if (FrameLog.Frame() == frame)
                SetEnds(GetComponent<OffMeshLink>());
        }
    }
}
