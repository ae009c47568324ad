using System;
using System.Collections;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Experimental.Networking;
using NorvoEngine.SceneManagement;
using Object = NorvoEngine.Object;
using Random = NorvoEngine.Random;

namespace ServiceProbe
{
    // The calls of the common genres' scripts as they write them: the maths
    // of movement and aiming, casts of shapes, curves, colours and masks,
    // textures, clones under parents, the older level and cursor calls.
    // Each answers what it computed, numbers to two places.
    public static class Genre
    {
        static string F(float v) { return v.ToString("0.00"); }
        static string V(Vector3 v) { return "(" + F(v.x) + "," + F(v.y) + "," + F(v.z) + ")"; }
        static string V(Vector2 v) { return "(" + F(v.x) + "," + F(v.y) + ")"; }
        static string Q(Quaternion q) { return V(q.eulerAngles); }

        public static string Curves()
        {
            AnimationCurve linear = AnimationCurve.Linear(0, 0, 2, 4);
            AnimationCurve ease = AnimationCurve.EaseInOut(0, 0, 1, 1);
            AnimationCurve flat = AnimationCurve.Constant(0, 3, 5);
            ease.preWrapMode = WrapMode.ClampForever;
            return F(linear.Evaluate(0.5f)) + "," + F(linear.Evaluate(1.5f)) + " " + F(ease.Evaluate(0.25f)) + "," +
                   F(ease.Evaluate(0.5f)) + "," + F(ease.Evaluate(0.75f)) + " " + F(flat.Evaluate(1)) + "," + F(flat.Evaluate(2.5f)) +
                   " " + linear.length + "," + ease.preWrapMode;
        }

        public static string Vectors()
        {
            Vector3 toward = Vector3.RotateTowards(Vector3.forward, Vector3.right, Mathf.PI / 4, 0);
            Vector3 normal = new Vector3(0, 2, 0), tangent = new Vector3(1, 1, 0), binormal = Vector3.zero;
            Vector3.OrthoNormalize(ref normal, ref tangent, ref binormal);
            Vector3 halfway = Vector3.Slerp(Vector3.forward, Vector3.right, 0.5f);
            Vector3 beyond = Vector3.LerpUnclamped(Vector3.zero, Vector3.one, 2);
            return V(toward) + " " + V(normal) + V(tangent) + V(binormal) + " " + V(halfway) + " " + V(beyond) + " " +
                   F(Vector3.SignedAngle(Vector3.forward, Vector3.right, Vector3.up)) + "," +
                   F(Vector3.SignedAngle(Vector3.forward, Vector3.left, Vector3.up)) + " " +
                   F(Vector2.SignedAngle(Vector2.right, Vector2.up)) + "," + V(Vector2.Perpendicular(Vector2.right)) + " " +
                   V(Vector3.ProjectOnPlane(new Vector3(1, 1, 0), Vector3.up)) + "," + V(Vector3.Reflect(new Vector3(1, -1, 0), Vector3.up));
        }

        // A property block set by names (and the older Add names) read back
        // by IDs, a texture applied without new mipmaps, and a camera's
        // frustum: its planes as its matrices give them, a box ahead inside.
        public static string BlocksTexturesAndFrustums()
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.SetFloat("_Glow", 2);
            block.AddColor("_Tint", Color.red);
            block.AddFloat(Shader.PropertyToID("_Old"), 3);
            Texture2D texture = new Texture2D(2, 2, TextureFormat.RGBA32, true);
            block.SetTexture("_Decal", texture);
            string blocks = F(block.GetFloat(Shader.PropertyToID("_Glow"))) + "," + F(block.GetFloat("_Old")) + "," +
                            block.GetVector("_Tint") + "," + (block.GetTexture("_Decal") == texture);
            texture.SetPixel(1, 1, Color.green);
            texture.Apply(false);
            string applied = texture.GetPixel(1, 1) + "," + texture.mipmapCount;
            Object.DestroyImmediate(texture);

            GameObject eye = new GameObject("Eye", typeof(Camera));
            Camera camera = eye.GetComponent<Camera>();
            camera.aspect = 1;
            camera.fieldOfView = 90;
            Plane[] planes = GeometryUtility.CalculateFrustumPlanes(camera);
            Plane[] fromMatrices = GeometryUtility.CalculateFrustumPlanes(camera.projectionMatrix * camera.worldToCameraMatrix);
            bool same = planes.Length == 6;
            for (int i = 0; same && i < 6; i++)
                same = planes[i].normal == fromMatrices[i].normal && Mathf.Approximately(planes[i].distance, fromMatrices[i].distance);
            string frustum = same + "," + GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0, 0, 10), Vector3.one)) + "," +
                             GeometryUtility.TestPlanesAABB(planes, new Bounds(new Vector3(0, 0, -10), Vector3.one)) + "," +
                             V(planes[4].normal);
            Object.DestroyImmediate(eye);
            return blocks + " " + applied + " " + frustum;
        }

        public static string Rotations()
        {
            Quaternion from = Quaternion.FromToRotation(Vector3.up, Vector3.forward);
            Quaternion about = Quaternion.AngleAxis(90, Vector3.up);
            Quaternion halfway = Quaternion.Slerp(Quaternion.identity, about, 0.5f);
            Quaternion past = Quaternion.SlerpUnclamped(Quaternion.identity, Quaternion.AngleAxis(40, Vector3.up), 2);
            Quaternion stepped = Quaternion.RotateTowards(Quaternion.identity, about, 30);
            Quaternion looking = Quaternion.LookRotation(Vector3.right);
            float angle;
            Vector3 axis;
            about.ToAngleAxis(out angle, out axis);
            return V(from * Vector3.up) + " " + Q(about) + " " + Q(halfway) + " " + Q(past) + " " + Q(stepped) + " " + Q(looking) +
                   " " + F(angle) + V(axis) + " " + F(Quaternion.Angle(Quaternion.identity, about));
        }

        public static string Maths()
        {
            float velocity = 0;
            float damped = Mathf.SmoothDamp(0, 10, ref velocity, 0.5f, 100, 0.1f);
            return F(Mathf.MoveTowards(0, 10, 3)) + "," + F(Mathf.MoveTowardsAngle(350, 10, 15)) + "," + F(Mathf.LerpAngle(350, 10, 0.5f)) +
                   "," + F(Mathf.DeltaAngle(350, 10)) + "," + F(Mathf.PingPong(3.5f, 2)) + "," + F(Mathf.Repeat(5.5f, 2)) + "," +
                   F(Mathf.InverseLerp(2, 4, 3)) + "," + F(Mathf.SmoothStep(0, 1, 0.25f)) + "," + F(Mathf.LerpUnclamped(0, 10, 1.5f)) +
                   "," + Mathf.ClosestPowerOfTwo(5) + "," + Mathf.NextPowerOfTwo(5) + "," + Mathf.RoundToInt(2.5f) + "," + F(damped);
        }

        public static string ColoursAndMasks()
        {
            Color parsed;
            bool read = ColorUtility.TryParseHtmlString("#FF8000", out parsed);
            Random.InitState(7);
            float first = Random.value;
            Random.InitState(7);
            float again = Random.value;
            Color hue = Random.ColorHSV(0, 0, 1, 1, 1, 1);
            int mask = LayerMask.GetMask("Default", "Water", "NoSuchLayer");
            return read + "," + F(parsed.g) + "," + ColorUtility.ToHtmlStringRGB(new Color(1, 0.5f, 0)) + "," +
                   ColorUtility.ToHtmlStringRGBA(new Color(0, 0, 1, 0.5f)) + " " + (first == again ? "replays" : "differs") +
                   " " + F(hue.r) + F(hue.g) + F(hue.b) + " " + mask;
        }

        // Colliders far from the game's, and the casts a game aims with.
        public static string Casts()
        {
            GameObject wall = GameObject.CreatePrimitive(PrimitiveType.Cube);
            wall.name = "CastWall";
            wall.transform.position = new Vector3(2000, 0, 5);
            wall.transform.localScale = new Vector3(10, 10, 1);
            GameObject ball = new GameObject("CastBall", typeof(SphereCollider));
            ball.transform.position = new Vector3(2003, 0, 2);
            Vector3 origin = new Vector3(2000, 0, 0);
            RaycastHit hit;
            string seen = "";
            seen += Physics.Linecast(origin, origin + new Vector3(0, 0, 10), out hit) ? "line:" + hit.collider.name + F(hit.distance) : "line:none";
            seen += Physics.Linecast(origin, origin + new Vector3(0, 0, 3)) ? " short:hit" : " short:none";
            seen += Physics.SphereCast(origin + new Vector3(2, 0, 0), 0.6f, Vector3.forward, out hit, 10) ? " sphere:" + hit.collider.name : " sphere:none";
            seen += Physics.SphereCast(new Ray(origin + new Vector3(-2, 0, 0), Vector3.forward), 0.5f, 10) ? " ray:hit" : " ray:none";
            seen += " all:" + Physics.SphereCastAll(origin + new Vector3(3, 0, 0), 0.25f, Vector3.forward, 10).Length;
            seen += Physics.Raycast(new Ray(origin, Vector3.forward), 10) ? " raycast:hit" : " raycast:none";
            seen += " overlap:" + Physics.OverlapSphere(new Vector3(2003, 0, 2), 0.1f).Length;
            seen += Physics.CapsuleCast(origin, origin + Vector3.up, 0.4f, Vector3.forward, 10) ? " capsule:hit" : " capsule:none";
            seen += Physics.BoxCast(origin, Vector3.one * 0.4f, Vector3.forward) ? " box:hit" : " box:none";
            Object.DestroyImmediate(wall);
            Object.DestroyImmediate(ball);
            return seen;
        }

        public static string ObjectsAndTextures()
        {
            GameObject parent = new GameObject("CloneParent");
            parent.transform.position = new Vector3(10, 0, 0);
            GameObject original = new GameObject("Original", typeof(BoxCollider), typeof(Rigidbody));
            original.transform.position = new Vector3(0, 1, 0);
            GameObject local = (GameObject)Object.Instantiate(original, parent.transform);
            GameObject kept = Object.Instantiate(original, parent.transform, true);
            GameObject placed = Object.Instantiate(original, new Vector3(0, 0, 5), Quaternion.identity, parent.transform);
            GameObject looker = new GameObject("Looker");
            looker.transform.LookAt(parent.transform);
            string seen = original.GetComponents<Component>().Length + " " + (local.transform.parent == parent.transform) + V(local.transform.position) +
                          V(kept.transform.position) + V(placed.transform.localPosition) + " " + V(looker.transform.forward) + " " +
                          (local.scene == SceneManager.GetActiveScene()) + "," + (original.scene.name == SceneManager.GetActiveScene().name);
            Object.DestroyImmediate(parent);
            Object.DestroyImmediate(original);
            Object.DestroyImmediate(looker);

            Texture2D texture = new Texture2D(2, 2, TextureFormat.RGBA32, false);
            texture.SetPixels(new Color[] { Color.red, Color.green, Color.blue, Color.white });
            texture.Apply();
            Color[] read = texture.GetPixels();
            byte[] jpeg = texture.EncodeToJPG();
            seen += " " + read.Length + F(read[1].g) + F(read[2].b) + " jpeg:" + (jpeg.Length > 100 && jpeg[0] == 0xFF && jpeg[1] == 0xD8);
            Object.DestroyImmediate(texture);
            return seen;
        }

        // The short forms scripts write: a transform's points and vectors
        // from three floats, a move along another transform's axes, a block
        // of bytes set without a mip level, bytes said in hex, an icon with
        // a tooltip and no text.
        public static string Shorthands()
        {
            GameObject mover = new GameObject("Shorthand");
            mover.transform.position = new Vector3(1, 2, 3);
            mover.transform.rotation = Quaternion.Euler(0, 90, 0);
            mover.transform.localScale = new Vector3(2, 2, 2);
            GameObject axes = new GameObject("Axes");
            axes.transform.rotation = Quaternion.Euler(0, 90, 0);
            mover.transform.Translate(1, 0, 0, axes.transform);
            Transform t = mover.transform;
            string seen = V(t.position) + V(t.TransformPoint(1, 0, 0)) + V(t.InverseTransformPoint(1, 2, 4)) +
                          V(t.TransformVector(0, 1, 0)) + V(t.InverseTransformVector(0, 2, 0)) +
                          V(t.TransformDirection(0, 0, 1)) + V(t.InverseTransformDirection(1, 0, 0));
            Object.DestroyImmediate(mover);
            Object.DestroyImmediate(axes);

            Texture2D texture = new Texture2D(2, 2, TextureFormat.RGBA32, false);
            texture.SetPixels32(1, 1, 1, 1, new Color32[] { new Color32(10, 20, 171, 255) });
            seen += " " + texture.GetPixels32()[3].ToString("X2");
            GUIContent icon = new GUIContent(texture, "An icon");
            seen += " " + (icon.image == texture) + "," + icon.tooltip + "," + (icon.text == "");
            Object.DestroyImmediate(texture);
            return seen;
        }

        public static string OlderCalls()
        {
            // A batch player has no window to lock or hide the pointer in,
            // but it keeps what a script asks of it.
            bool wasLocked = Screen.lockCursor;
            Screen.lockCursor = true;
            string locked = Screen.lockCursor + "/" + Cursor.lockState + "/" + Cursor.visible;
            Screen.lockCursor = false;
            string freed = Screen.lockCursor + "/" + Cursor.visible;
            return wasLocked + "," + locked + "," + freed + " " + Application.loadedLevelName + "," + Application.loadedLevel + "," +
                   (Application.platform == RuntimePlatform.OSXPlayer) + "," + Application.isMobilePlatform + " " + SceneManager.GetActiveScene().GetRootGameObjects().Length +
                   "=" + SceneManager.GetActiveScene().rootCount;
        }
    }

    // Waits in its Start as games wait: until a flag, while a count runs,
    // a real-time moment, a custom yield of its own.
    public class GenreWaiter : MonoBehaviour
    {
        public static bool released;
        public static int startFrame;
        int m_Updates;

        class UntilUpdates : CustomYieldInstruction
        {
            readonly GenreWaiter m_Waiter;
            readonly int m_Count;
            public UntilUpdates(GenreWaiter waiter, int count) { m_Waiter = waiter; m_Count = count; }
            public override bool keepWaiting { get { return m_Waiter.m_Updates < m_Count; } }
        }

        static void Say(string what) { Heard.Add(what + "@" + (Time.frameCount - startFrame)); }

        void Update() { m_Updates++; }

        IEnumerator Start()
        {
            Say("start");
            yield return new WaitUntil(() => released);
            Say("until");
            int target = m_Updates + 2;
            yield return new WaitWhile(() => m_Updates < target);
            Say("while");
            yield return new WaitForSecondsRealtime(0);
            Say("realtime");
            yield return new UntilUpdates(this, m_Updates + 3);
            Say("custom");
        }
    }

    // What games do over frames: wait in coroutines, play a sound where
    // something happened, post a form, show a downloaded movie.
    public static class GenreFrames
    {
        static GameObject s_Waiter;
        static WWW s_Post;
        static WWW s_Movie;

        public static string StartWaiting()
        {
            GenreWaiter.released = false;
            GenreWaiter.startFrame = Time.frameCount;
            s_Waiter = new GameObject("Waiter", typeof(GenreWaiter));
            return "ok";
        }

        public static string Release()
        {
            GenreWaiter.released = true;
            return "ok";
        }

        public static string StopWaiting()
        {
            Object.DestroyImmediate(s_Waiter);
            return Heard.Take();
        }

        public static string PlayAtPoint()
        {
            AudioClip clip = AudioClip.Create("Blip", 4410, 1, 44100, false);
            clip.SetData(new float[4410], 0);
            AudioSource.PlayClipAtPoint(clip, new Vector3(5, 6, 7), 0.5f);
            GameObject shot = GameObject.Find("One shot audio");
            if (shot == null)
                return "no shot";
            AudioSource source = shot.GetComponent<AudioSource>();
            return shot.transform.position + " " + source.clip.name + "," + source.volume + "," + source.spatialBlend + "," + source.isPlaying;
        }

        public static string ShotGone() { return (GameObject.Find("One shot audio") == null).ToString(); }

        public static string PostForm(string url)
        {
            WWWForm form = new WWWForm();
            form.AddField("name", "Ada Lovelace");
            form.AddField("score", 42);
            s_Post = new WWW(url, form);
            return "requested";
        }

        public static string PostDone()
        {
            if (!s_Post.isDone)
                return "waiting";
            string seen = s_Post.text + (string.IsNullOrEmpty(s_Post.error) ? "" : " error:" + s_Post.error);
            s_Post.Dispose();
            return seen;
        }

        static List<NorvoWebRequest> s_Requests;
        static string s_TexturePath;

        // A request of each helper's to the server under its own path (and a
        // texture from a file the script saves), sent at once.
        public static string SendHelperRequests(string baseUrl)
        {
            WWWForm form = new WWWForm();
            form.AddField("name", "Ada Lovelace");
            Dictionary<string, string> fields = new Dictionary<string, string>();
            fields.Add("name", "Ada Lovelace");
            fields.Add("level", "3&up");
            Texture2D saved = new Texture2D(3, 2, TextureFormat.RGBA32, false);
            s_TexturePath = System.IO.Path.Combine(Application.temporaryCachePath, "helper-texture.png");
            System.IO.File.WriteAllBytes(s_TexturePath, saved.EncodeToPNG());
            Object.DestroyImmediate(saved);
            s_Requests = new List<NorvoWebRequest> {
                NorvoWebRequest.Post(baseUrl + "/text", "a=1&b c"),
                NorvoWebRequest.Post(baseUrl + "/fields", fields),
                NorvoWebRequest.Post(baseUrl + "/form", form),
                NorvoWebRequest.Put(baseUrl + "/put", "text é"),
                NorvoWebRequest.Head(baseUrl + "/head"),
                NorvoWebRequest.Delete(baseUrl + "/delete"),
                NorvoWebRequest.GetTexture("file://" + s_TexturePath),
            };
            foreach (NorvoWebRequest request in s_Requests)
                request.Send();
            NorvoWebRequest bundle = NorvoWebRequest.GetAssetBundle(baseUrl + "/bundle", 7, 0);
            string bundleForm = bundle.method + " " + (bundle.downloadHandler is DownloadHandlerAssetBundle);
            bundle.Dispose();
            return "sent " + bundleForm;
        }

        // Each request's method, status and what its handler holds, once all
        // are done.
        public static string HelperRequestsDone()
        {
            foreach (NorvoWebRequest request in s_Requests)
                if (!request.isDone)
                    return "waiting";
            List<string> seen = new List<string>();
            foreach (NorvoWebRequest request in s_Requests)
            {
                string held = "-";
                if (request.downloadHandler is DownloadHandlerTexture)
                {
                    Texture2D texture = DownloadHandlerTexture.GetContent(request);
                    held = texture != null ? texture.width + "x" + texture.height : "no texture";
                }
                else if (request.downloadHandler != null)
                    held = request.downloadHandler.text;
                seen.Add(request.method + " " + request.responseCode + " " + held);
                request.Dispose();
            }
            System.IO.File.Delete(s_TexturePath);
            return string.Join(", ", seen.ToArray());
        }

        public static string EscapedField() { return WWW.EscapeURL("a b&c=d/é") + " " + WWW.UnEscapeURL("a+b%26c"); }

        public static string FetchMovie(string url)
        {
            s_Movie = new WWW(url);
            return "requested";
        }

        static MovieTexture s_MovieTexture;

        // The download's movie texture, once it is done; its picture is read
        // over the frames after.
        public static string MovieDone()
        {
            if (!s_Movie.isDone)
                return "waiting";
            s_MovieTexture = s_Movie.movie;
            if (s_MovieTexture == null)
                return "no movie" + (string.IsNullOrEmpty(s_Movie.error) ? "" : ": " + s_Movie.error);
            return s_MovieTexture.GetType().Name;
        }

        public static string MovieReady()
        {
            MovieTexture movie = s_MovieTexture;
            if (!movie.isReadyToPlay)
                return "waiting";
            // A download's length is estimated from its size and bit rate.
            string seen = movie.width + "x" + movie.height + " timed:" + (movie.duration > 0);
            movie.loop = true;
            movie.Play();
            seen += " playing:" + movie.isPlaying + " loop:" + movie.loop;
            movie.Stop();
            seen += " stopped:" + !movie.isPlaying;
            Object.DestroyImmediate(movie);
            s_Movie.Dispose();
            return seen;
        }

        public static string Asserts()
        {
            Debug.Assert(1 + 1 == 2, "never said");
            Debug.Assert(false, "the probe's own check");
            Debug.AssertFormat(false, "checked {0}", 3);
            GameObject holder = new GameObject("AssertHolder");
            Debug.Assert(1 + 1 == 2, holder);
            Debug.Assert(false, "with its object", holder);
            Debug.AssertFormat(false, holder, "checked {0} with its object", 4);
            Debug.LogAssertionFormat(holder, "asserted {0}", 5);
            Object.DestroyImmediate(holder);
            return "ok";
        }
    }
}
