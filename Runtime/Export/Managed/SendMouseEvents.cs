using System;

namespace NorvoEngine
{
    // The mouse messages of scripts: OnMouseEnter, OnMouseOver and
    // OnMouseExit of what the mouse is over, OnMouseDown of what it pressed,
    // OnMouseDrag while it holds it and OnMouseUp (and OnMouseUpAsButton,
    // released over it) of that same object, wherever the mouse went since.
    // The player loop calls DoSendMouseEvents once a frame; the GUI calls
    // SetMouseMoved when one of its controls took the mouse, which hides
    // the scene from the mouse for that frame.
    internal class SendMouseEvents
    {
        // What the mouse is over, through which camera.
        struct Hit
        {
            public GameObject target;
            public Camera camera;

            public bool Exists { get { return Alive(target) && Alive(camera); } }

            public bool Same(Hit other)
            {
                return Exists && other.Exists && target.GetInstanceID() == other.target.GetInstanceID() &&
                       camera.GetInstanceID() == other.camera.GetInstanceID();
            }

            public void Send(string message)
            {
                if (Alive(target))
                    target.SendMessage(message, null, SendMessageOptions.DontRequireReceiver);
            }
        }

        // One slot for each kind of thing under the mouse: GUI elements, 3-D
        // colliders, 2-D colliders; each kind gets its own messages.
        const int kSlots = 3;
        const int kGUIElements = 0, kColliders = 1, kColliders2D = 2;
        static readonly Hit[] s_Over = new Hit[kSlots];
        static readonly Hit[] s_Pressed = new Hit[kSlots];
        static readonly Hit[] s_Current = new Hit[kSlots];
        static Camera[] s_Cameras;
        static readonly bool[] s_Hidden = new bool[kSlots];
        static readonly DrawnLastFirst s_DrawnLastFirst = new DrawnLastFirst();
        static bool s_MouseUsed;

        const int kClearSkybox = 1, kClearSolidColor = 2;
        const int kIgnoreRaycastLayer = 4;

        static bool Alive(Object target)
        {
            return (object)target != null && Object.DoesObjectWithInstanceIDExist(target.GetInstanceID());
        }

        static void SetMouseMoved() { s_MouseUsed = true; }

        internal static bool MouseUsedForTesting() { return s_MouseUsed; }

        static void DoSendMouseEvents(int skipRTCameras)
        {
            Vector3 mouse = Input.mousePosition;
            for (int i = 0; i < kSlots; i++)
                s_Current[i] = new Hit();
            if (!s_MouseUsed)
                FindWhatIsUnder(mouse, skipRTCameras != 0);
            s_MouseUsed = false;
            for (int i = 0; i < kSlots; i++)
                SendEvents(i, s_Current[i]);
        }

        // The cameras drawn last are on top: each slot takes the nearest hit
        // of the topmost camera under the mouse that hits anything, and a
        // camera that clears its view hides every camera under it.
        static void FindWhatIsUnder(Vector3 mouse, bool skipRenderTextureCameras)
        {
            int count = Camera.allCamerasCount;
            if (s_Cameras == null || s_Cameras.Length != count)
                s_Cameras = new Camera[count];
            count = Camera.GetAllCameras(s_Cameras);
            Array.Sort(s_Cameras, 0, count, s_DrawnLastFirst);
            bool[] hidden = s_Hidden;
            Array.Clear(hidden, 0, kSlots);
            for (int c = 0; c < count; c++)
            {
                Camera camera = s_Cameras[c];
                if (!Alive(camera) || (skipRenderTextureCameras && camera.targetTexture != null))
                    continue;
                if (!camera.pixelRect.Contains(mouse))
                    continue;
                if (!hidden[kGUIElements])
                    TakeGUIElement(camera, mouse, kGUIElements);
                if (camera.eventMask != 0)
                {
                    Ray ray = camera.ScreenPointToRay(mouse);
                    float distance = RayLength(camera, ray);
                    int layers = camera.cullingMask & camera.eventMask & ~kIgnoreRaycastLayer;
                    if (!hidden[kColliders] && !Alive(s_Current[kColliders].target))
                        Take(kColliders, camera.RaycastTry(ray, distance, layers), camera);
                    if (!hidden[kColliders2D] && !Alive(s_Current[kColliders2D].target))
                        Take(kColliders2D, camera.RaycastTry2D(ray, distance, layers), camera);
                }
                if ((int)camera.clearFlags == kClearSkybox || (int)camera.clearFlags == kClearSolidColor)
                {
                    for (int i = 0; i < kSlots; i++)
                        hidden[i] = true;
                }
            }
        }

        // From the near plane to the far one along the ray.
        static float RayLength(Camera camera, Ray ray)
        {
            float forward = Vector3.Dot(ray.direction, camera.transform.forward);
            if (Mathf.Approximately(0.0f, forward))
                return Mathf.Infinity;
            return Mathf.Abs((camera.farClipPlane - camera.nearClipPlane) / forward);
        }

        static void TakeGUIElement(Camera camera, Vector3 mouse, int slot)
        {
            if (Alive(s_Current[slot].target))
                return;
            GUILayer layer = camera.GetComponent(typeof(GUILayer)) as GUILayer;
            if (!Alive(layer) || !layer.enabled)
                return;
            GUIElement element = layer.HitTest(mouse);
            if (Alive(element))
                Take(slot, element.gameObject, camera);
        }

        static void Take(int slot, GameObject target, Camera camera)
        {
            if (!Alive(target))
                return;
            s_Current[slot].target = target;
            s_Current[slot].camera = camera;
        }

        class DrawnLastFirst : System.Collections.Generic.IComparer<Camera>
        {
            public int Compare(Camera a, Camera b) { return b.depth.CompareTo(a.depth); }
        }

        // What the mouse came over is told first, then what its button did.
        static void SendEvents(int slot, Hit hit)
        {
            if (hit.Same(s_Over[slot]))
            {
                hit.Send("OnMouseOver");
            }
            else
            {
                if (s_Over[slot].target != null)
                    s_Over[slot].Send("OnMouseExit");
                if (hit.Exists)
                {
                    hit.Send("OnMouseEnter");
                    hit.Send("OnMouseOver");
                }
            }
            s_Over[slot] = hit;

            if (Input.GetMouseButtonDown(0))
            {
                if (hit.Exists)
                {
                    s_Pressed[slot] = hit;
                    s_Pressed[slot].Send("OnMouseDown");
                }
            }
            else if (!Input.GetMouseButton(0))
            {
                if (s_Pressed[slot].target != null)
                {
                    if (hit.Same(s_Pressed[slot]))
                        s_Pressed[slot].Send("OnMouseUpAsButton");
                    s_Pressed[slot].Send("OnMouseUp");
                    s_Pressed[slot] = new Hit();
                }
            }
            else if (s_Pressed[slot].target != null)
                s_Pressed[slot].Send("OnMouseDrag");
        }
    }
}
