using System;
using NorvoEngine;
using NorvoEngine.Experimental.Director;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // What the scripts saw, "<message>@<frame>" entries in order; frame 1 is
    // the first the player runs after the scene was built.
    public static class FrameLog
    {
        static string s_Log = "";
        static int s_StartFrame;

        public static void Start() { s_StartFrame = Time.frameCount; }
        public static int Frame() { return Time.frameCount - s_StartFrame; }
        public static void Log(string entry) { s_Log += (s_Log.Length == 0 ? "" : " ") + entry + "@" + Frame(); }

        public static string Take()
        {
            string log = s_Log;
            s_Log = "";
            return log;
        }
    }

    // The probe's scenes: a camera that only sees the probe's layer, far
    // from the game's own objects, rendered by its script each frame as a
    // game renders an extra view in batch mode.
    public static class Scenes
    {
        public const int kLayer = 31;
        const float kOrigin = 1000;
        static GameObject s_Root;
        static float s_SavedCrossFadeDuration = -1;
        static float s_SavedTimeScale = -1;
        static AnimatorOverrideController s_Override;

        // The game's own objects all but wait meanwhile: its physics would
        // log contacts in the middle of later tests. Time still passes, for
        // the cross-fades.
        static void SlowTheGame()
        {
            s_SavedTimeScale = Time.timeScale;
            Time.timeScale = 0.01f;
        }

        // Every scene of these probes hangs under one root and logs from
        // its first frame.
        static void StartScene()
        {
            s_Root = new GameObject("FrameProbeRoot");
            FrameLog.Start();
        }

        static GameObject Make(string name, Vector3 offset)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.layer = kLayer;
            gameObject.transform.parent = s_Root.transform;
            gameObject.transform.position = At(offset.x, offset.y, offset.z);
            return gameObject;
        }

        static Mesh Quad()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] {new Vector3(-0.5f, -0.5f, 0), new Vector3(0.5f, -0.5f, 0),
                                           new Vector3(0.5f, 0.5f, 0), new Vector3(-0.5f, 0.5f, 0)};
            mesh.triangles = new int[] {0, 2, 1, 0, 3, 2};
            mesh.RecalculateBounds();
            return mesh;
        }

        static void MakeCamera() { MakeCamera("ProbeCamera", new Vector3(0, 0, 0)); }

        public static void MakeCamera(string name, Vector3 offset)
        {
            GameObject gameObject = Make(name, offset);
            Camera camera = (Camera)gameObject.AddComponent(typeof(Camera));
            camera.cullingMask = 1 << kLayer;
            camera.fieldOfView = 60;
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100;
            // Rendered by its script only.
            camera.enabled = false;
            gameObject.AddComponent(typeof(RenderEveryFrame));
        }

        // A camera and a quad its script moves: made behind the camera, in
        // view in frame 2, behind it again from frame 3.
        public static string BuildMovingRenderer()
        {
            StartScene();
            MakeCamera();
            GameObject quad = Make("Mover", new Vector3(0, 0, -5));
            ((MeshFilter)quad.AddComponent(typeof(MeshFilter))).sharedMesh = Quad();
            quad.AddComponent(typeof(MeshRenderer));
            quad.AddComponent(typeof(LogVisibility));
            quad.AddComponent(typeof(MoveInAndOut));
            return "ok";
        }

        // A camera and a behaviour that logs each camera render it follows.
        public static string BuildRenderObjectWatcher()
        {
            StartScene();
            MakeCamera();
            Make("Watcher", new Vector3(0, 0, 0)).AddComponent(typeof(LogOnRenderObject));
            return "ok";
        }

        // A camera whose script draws with its own matrices in OnPostRender,
        // between GL.PushMatrix and GL.PopMatrix, as overlays do.
        public static string BuildMatricesPushedInPostRender()
        {
            StartScene();
            MakeCamera("ProbeCamera", new Vector3(0, 1, -2));
            GameObject.Find("ProbeCamera").AddComponent(typeof(DrawBetweenPushAndPop));
            return "ok";
        }

        // A camera rendered each frame by a script on another object, which
        // logs the camera's renders; the camera's own scripts come after.
        static GameObject MakeRenderedCamera()
        {
            GameObject gameObject = Make("DoomedCamera", new Vector3(0, 0, 0));
            Camera camera = (Camera)gameObject.AddComponent(typeof(Camera));
            camera.cullingMask = 1 << kLayer;
            camera.enabled = false;
            GameObject director = Make("Director", new Vector3(0, 0, 0));
            director.AddComponent(typeof(LogOnRenderObject));
            ((RenderWhileThere)director.AddComponent(typeof(RenderWhileThere))).target = gameObject.name;
            return gameObject;
        }

        // The camera's script destroys the camera in its OnPreCull in frame 2.
        public static string BuildCameraDestroyedInItsPreCull()
        {
            StartScene();
            MakeRenderedCamera().AddComponent(typeof(DestroyInPreCull));
            return "ok";
        }

        // The camera's first script destroys the camera's whole object in
        // its OnPreCull in frame 2; the second hears the message after it.
        public static string BuildCameraObjectDestroyedInItsPreCull()
        {
            StartScene();
            GameObject camera = MakeRenderedCamera();
            ((DestroyInPreCull)camera.AddComponent(typeof(DestroyInPreCull))).wholeObject = true;
            camera.AddComponent(typeof(LogPreCull));
            return "ok";
        }

        // A behaviour that another script's OnGUI enables, and whose own
        // OnGUI reads what its Start set.
        public static string BuildGUIEnabledReader()
        {
            StartScene();
            GameObject gameObject = Make("GUIPair", new Vector3(0, 0, 0));
            MonoBehaviour reader = (MonoBehaviour)gameObject.AddComponent(typeof(ReadStartFieldInOnGUI));
            reader.enabled = false;
            ((EnableOnFirstOnGUI)gameObject.AddComponent(typeof(EnableOnFirstOnGUI))).other = reader;
            return "ok";
        }

        // A name tag on the built-in font, made in frame 1; other text fills
        // the same font's atlas in frame 3.
        public static string BuildTextMeshTag()
        {
            StartScene();
            GameObject tag = Make("Tag", new Vector3(0, 0, 5));
            tag.AddComponent(typeof(MeshRenderer));
            ((TextMesh)tag.AddComponent(typeof(TextMesh))).text = "HP 100";
            Make("Filler", new Vector3(0, 0, 5)).AddComponent(typeof(FillFontAtlasInFrame3));
            return "ok";
        }

        // An overlay canvas whose script changes it in every LateUpdate.
        public static string BuildChangingCanvas()
        {
            StartScene();
            GameObject canvasObject = new GameObject("ProbeCanvas");
            canvasObject.AddComponent(typeof(RectTransform));
            canvasObject.transform.SetParent(s_Root.transform, false);
            ((Canvas)canvasObject.AddComponent(typeof(Canvas))).renderMode = RenderMode.ScreenSpaceOverlay;
            canvasObject.AddComponent(typeof(ChangeImagesInLateUpdate));
            return "ok";
        }

        // A LOD group of two quads seen from near, then from far, so that
        // the camera cross-fades; in that fade its script destroys it and
        // makes another camera where it was.
        public static string BuildLODCrossFade()
        {
            StartScene();
            SlowTheGame();
            s_SavedCrossFadeDuration = LODGroup.crossFadeAnimationDuration;
            // Longer than the run: the fade is still going when the camera goes.
            LODGroup.crossFadeAnimationDuration = 600;
            MakeCamera("ProbeCamera", new Vector3(0, 0, -2));
            GameObject group = Make("Group", new Vector3(0, 0, 0));
            Renderer[] levels = new Renderer[2];
            string[] names = {"Near", "Far"};
            for (int i = 0; i < 2; ++i)
            {
                GameObject level = Make(names[i], new Vector3(0, 0, 0));
                level.transform.parent = group.transform;
                ((MeshFilter)level.AddComponent(typeof(MeshFilter))).sharedMesh = Quad();
                levels[i] = (Renderer)level.AddComponent(typeof(MeshRenderer));
                level.AddComponent(typeof(LogRenderedBy));
            }
            LODGroup lodGroup = (LODGroup)group.AddComponent(typeof(LODGroup));
            lodGroup.fadeMode = LODFadeMode.CrossFade;
            lodGroup.animateCrossFading = true;
            lodGroup.SetLODs(new LOD[] {new LOD(0.3f, new Renderer[] {levels[0]}),
                                        new LOD(0.01f, new Renderer[] {levels[1]})});
            lodGroup.RecalculateBounds();
            group.AddComponent(typeof(ReplaceCameraInCrossFade));
            return "ok";
        }

        // A profiled frame as a game profiles its own: a shadowed
        // directional light over a quad, a mesh its script uploads.
        public static string BuildProfiledShadowFrame()
        {
            StartScene();
            SlowTheGame();
            Profiler.enabled = true;
            MakeCamera();
            Light light = (Light)Make("Sun", new Vector3(0, 0, 0)).AddComponent(typeof(Light));
            light.type = LightType.Directional;
            light.shadows = LightShadows.Hard;
            light.cullingMask = 1 << kLayer;
            GameObject quad = Make("Caster", new Vector3(0, 0, 5));
            ((MeshFilter)quad.AddComponent(typeof(MeshFilter))).sharedMesh = Quad();
            quad.AddComponent(typeof(MeshRenderer));
            quad.AddComponent(typeof(UploadMeshEveryFrame));
            return "ok";
        }

        // A profiled game whose script makes a texture in every frame.
        public static string BuildProfiledTextureMaking()
        {
            StartScene();
            SlowTheGame();
            Profiler.enabled = true;
            Make("TextureMaker", new Vector3(0, 0, 0)).AddComponent(typeof(MakeTextureEveryFrame));
            return "ok";
        }

        // A profiled game whose script changes a text mesh's string and
        // copies a mesh in every frame.
        public static string BuildProfiledMeshCopies()
        {
            StartScene();
            SlowTheGame();
            Profiler.enabled = true;
            GameObject tag = Make("Tag", new Vector3(0, 0, 5));
            tag.AddComponent(typeof(MeshRenderer));
            CopyMeshAndRetextEveryFrame script =
                (CopyMeshAndRetextEveryFrame)tag.AddComponent(typeof(CopyMeshAndRetextEveryFrame));
            script.text = (TextMesh)tag.AddComponent(typeof(TextMesh));
            script.mesh = Quad();
            return "ok";
        }

        // A profiled game whose script names its samples after the frame.
        public static string BuildFrameNamedSamples()
        {
            StartScene();
            SlowTheGame();
            Profiler.enabled = true;
            Make("FrameNamer", new Vector3(0, 0, 0)).AddComponent(typeof(SampleUnderFrameNames));
            return "ok";
        }

        // An animator playing its script's clip graph, which the script
        // rebinds in every frame.
        public static string BuildRebindingGraph()
        {
            StartScene();
            GameObject character = Make("Rebound", new Vector3(0, 0, 0));
            Make("Hip", new Vector3(0, 0, 0)).transform.parent = character.transform;
            character.AddComponent(typeof(Animator));
            character.AddComponent(typeof(RebindEveryFrame));
            return "ok";
        }

        // Clones of the playground's tinted block, all playing one override
        // of its controller, each counting its animator's moves.
        public static string BuildTintedCrowd()
        {
            GameObject tinted = GameObject.Find("Tinted");
            if (tinted == null)
                return "no Tinted";
            StartScene();
            Animator original = (Animator)tinted.GetComponent(typeof(Animator));
            TintedCrowd.s_Moves = 0;
            s_Override = new AnimatorOverrideController();
            s_Override.runtimeAnimatorController = original.runtimeAnimatorController;
            for (int i = 0; i < TintedCrowd.kCount; ++i)
            {
                GameObject clone = (GameObject)Object.Instantiate(tinted);
                clone.name = "Crowd" + i;
                clone.transform.parent = s_Root.transform;
                ((Animator)clone.GetComponent(typeof(Animator))).runtimeAnimatorController = s_Override;
                clone.AddComponent(typeof(CountMoves));
            }
            ((TintedCrowd)s_Root.AddComponent(typeof(TintedCrowd))).overrideController = s_Override;
            return "ok";
        }

        // Set up while its object is inactive, so that the cycle it plays on
        // awake starts with its settings (a setter of a playing system keeps
        // it from being culled until its cycle starts again).
        static ParticleSystem MakeParticles(string name, float x)
        {
            GameObject gameObject = Make(name, new Vector3(x, 0, 5));
            gameObject.SetActive(false);
            ParticleSystem system = (ParticleSystem)gameObject.AddComponent(typeof(ParticleSystem));
            system.loop = true;
            system.startLifetime = 2;
            system.startSpeed = 0;
            system.emissionRate = 20;
            ParticleSystem.ShapeModule shape = system.shape;
            shape.enabled = false;
            gameObject.SetActive(true);
            return system;
        }

        // Two looping systems in view, which their script takes out of view
        // in frame 20 and back in frame 27; it stops the first while unseen,
        // in frame 24, as a pool stops an effect it takes back.
        public static string BuildCulledParticles()
        {
            StartScene();
            MakeCamera();
            ParticleSystem stopped = MakeParticles("StoppedUnseen", -1);
            ParticleSystem running = MakeParticles("RunningUnseen", 1);
            CullAndStop script = (CullAndStop)s_Root.AddComponent(typeof(CullAndStop));
            script.stopped = stopped;
            script.running = running;
            return "ok";
        }

        // Looping systems in view, four of which their script takes out of
        // view in frame 20 while two stay in it: it watches one unseen, plays
        // one again every frame from frame 20 unseen and one in view, pauses
        // one in frame 30 unseen and one in frame 15 before it leaves; and two
        // systems that only show the burst their script emits in frame 5, one
        // of which leaves the view in frame 20.
        public static string BuildUnseenParticles()
        {
            StartScene();
            MakeCamera();
            WatchUnseen script = (WatchUnseen)s_Root.AddComponent(typeof(WatchUnseen));
            script.seen = MakeParticles("Seen", 0);
            script.watched = MakeParticles("Watched", -1);
            script.replayed = MakeParticles("Replayed", 1);
            script.replayedInView = MakeParticles("ReplayedInView", -2);
            script.paused = MakeParticles("Paused", 2);
            script.pausedBefore = MakeParticles("PausedBefore", 3);
            script.burstSeen = MakeBurst("BurstSeen", -3);
            script.burst = MakeBurst("Burst", -4);
            return "ok";
        }

        static ParticleSystem MakeBurst(string name, float x)
        {
            GameObject gameObject = Make(name, new Vector3(x, 0, 5));
            gameObject.SetActive(false);
            ParticleSystem system = (ParticleSystem)gameObject.AddComponent(typeof(ParticleSystem));
            system.playOnAwake = false;
            system.startLifetime = 2;
            system.startSpeed = 0;
            system.emissionRate = 0;
            ParticleSystem.ShapeModule shape = system.shape;
            shape.enabled = false;
            gameObject.SetActive(true);
            return system;
        }

        // A system with one below it, moved under a root that does not play
        // on awake, in frame 1.
        public static string BuildReparentedParticles()
        {
            StartScene();
            ParticleSystem root = (ParticleSystem)Make("Root", new Vector3(0, 0, 0)).AddComponent(typeof(ParticleSystem));
            root.playOnAwake = false;
            GameObject moved = Make("Moved", new Vector3(0, 0, 0));
            moved.transform.parent = null;
            ParticleSystem movedSystem = (ParticleSystem)moved.AddComponent(typeof(ParticleSystem));
            GameObject below = new GameObject("Below");
            below.transform.parent = moved.transform;
            ParticleSystem belowSystem = (ParticleSystem)below.AddComponent(typeof(ParticleSystem));
            movedSystem.playOnAwake = true;
            belowSystem.playOnAwake = true;
            ReparentInFrame1 script = (ReparentInFrame1)s_Root.AddComponent(typeof(ReparentInFrame1));
            script.root = root;
            script.moved = movedSystem;
            script.below = belowSystem;
            return "ok";
        }

        // Three quads in view of the probe camera under a shadowed light,
        // one of them with the script that destroys; each quad logs the
        // camera that renders it in frame 2.
        static GameObject[] MakeQuadsInView()
        {
            Light light = (Light)Make("Sun", new Vector3(0, 0, 0)).AddComponent(typeof(Light));
            light.type = LightType.Directional;
            light.shadows = LightShadows.Hard;
            light.cullingMask = 1 << kLayer;
            GameObject[] quads = new GameObject[3];
            string[] names = {"A", "B", "C"};
            for (int i = 0; i < 3; ++i)
            {
                quads[i] = Make(names[i], new Vector3(i - 1, 0, 5));
                ((MeshFilter)quads[i].AddComponent(typeof(MeshFilter))).sharedMesh = Quad();
                quads[i].AddComponent(typeof(MeshRenderer));
                quads[i].AddComponent(typeof(LogRenderedInFrame2));
            }
            return quads;
        }

        static string Doom(GameObject holder, Type kind, Object target)
        {
            ((Doomer)holder.AddComponent(kind)).target = target;
            return "ok";
        }

        // A script destroys, at once, in a message of the camera's cull or
        // render: its own renderer, its own object, or another quad (or, in
        // the camera's messages, the light).
        public static string BuildDestroyedInWillRenderObject(string what)
        {
            StartScene();
            MakeCamera();
            GameObject[] quads = MakeQuadsInView();
            Object target = what == "renderer" ? quads[0].GetComponent(typeof(MeshRenderer))
                                               : (Object)(what == "self" ? quads[0] : quads[1]);
            return Doom(quads[0], typeof(DestroyInWillRenderObject), target);
        }

        public static string BuildDestroyedInBecameVisible(string what)
        {
            StartScene();
            MakeCamera();
            GameObject[] quads = MakeQuadsInView();
            return Doom(quads[0], typeof(DestroyInBecameVisible), what == "self" ? quads[0] : quads[1]);
        }

        // An object in view whose script destroys it at once in its
        // OnBecameInvisible (in OnBecameVisible for "particles seen"): a quad
        // whose renderer a script disables in frame 2 ("disable") or moves
        // out of view ("view"), a line that loses its second position
        // ("line"), a particle system whose renderer is disabled in frame 4
        // ("particles"), legacy particles a script clears ("legacy"). The
        // quads beside it log their render of frame 2.
        public static string BuildDestroyedInBecameInvisible(string how)
        {
            StartScene();
            MakeCamera();
            GameObject[] quads = MakeQuadsInView();
            GameObject doomed = quads[0];
            if (how == "line")
            {
                doomed = Make("Line", new Vector3(0, 1, 5));
                LineRenderer line = (LineRenderer)doomed.AddComponent(typeof(LineRenderer));
                line.useWorldSpace = true;
                line.SetVertexCount(2);
                line.SetPosition(0, At(-1, 1, 5));
                line.SetPosition(1, At(1, 1, 5));
            }
            else if (how.StartsWith("particles"))
                doomed = MakeParticles("Sparks", 0).gameObject;
            else if (how == "legacy")
            {
                doomed = Make("Embers", new Vector3(0, 1, 5));
                ParticleEmitter emitter = (ParticleEmitter)doomed.AddComponent("EllipsoidParticleEmitter");
                doomed.AddComponent(typeof(ParticleRenderer));
                emitter.emit = false;
                emitter.minEnergy = emitter.maxEnergy = 100;
                emitter.minSize = emitter.maxSize = 1;
                emitter.Emit(5);
            }
            TakeOut takeOut = (TakeOut)s_Root.AddComponent(typeof(TakeOut));
            takeOut.target = doomed;
            takeOut.how = how;
            // A system is first seen once it has particles, in frame 3.
            takeOut.frame = how == "particles" ? 4 : 2;
            Doomer doomer = (Doomer)doomed.AddComponent(how == "particles seen" ? typeof(DestroyInBecameVisible)
                                                                                 : typeof(DestroyInBecameInvisible));
            doomer.target = doomed;
            return "ok";
        }

        // A quad skinned to one bone whose renderer updates its bounds when
        // off screen; its script gives the mesh new bind poses in frame 2.
        public static string BuildRebindPosedSkin()
        {
            StartScene();
            GameObject skin = Make("Skin", new Vector3(0, 0, 5));
            GameObject bone = new GameObject("Bone");
            bone.transform.parent = skin.transform;
            bone.transform.localPosition = new Vector3(0, 0, 0);
            Mesh mesh = Quad();
            BoneWeight[] weights = new BoneWeight[4];
            for (int i = 0; i < 4; ++i)
            {
                weights[i].boneIndex0 = 0;
                weights[i].weight0 = 1;
            }
            mesh.boneWeights = weights;
            mesh.bindposes = new Matrix4x4[] {Matrix4x4.TRS(new Vector3(0, 0, 0), Quaternion.identity, new Vector3(1, 1, 1))};
            SkinnedMeshRenderer renderer = (SkinnedMeshRenderer)skin.AddComponent(typeof(SkinnedMeshRenderer));
            renderer.sharedMesh = mesh;
            renderer.bones = new Transform[] {bone.transform};
            renderer.updateWhenOffscreen = true;
            skin.AddComponent(typeof(RebindPoseInFrame2));
            return "ok";
        }

        // The camera's own script destroys quad B in OnPreRender or
        // OnPostRender; a quad's destroys B in OnRenderObject.
        public static string BuildDestroyedInCameraMessage(string message)
        {
            StartScene();
            MakeCamera();
            GameObject[] quads = MakeQuadsInView();
            GameObject camera = GameObject.Find("ProbeCamera");
            // "<message> light": the shadowed light goes instead of quad B.
            GameObject doomed = message.EndsWith(" light") ? GameObject.Find("Sun") : quads[1];
            if (message.StartsWith("OnPreRender"))
                return Doom(camera, typeof(DestroyInPreRender), doomed);
            if (message.StartsWith("OnPostRender"))
                return Doom(camera, typeof(DestroyInPostRender), doomed);
            return Doom(quads[0], typeof(DestroyInRenderObject), doomed);
        }

        // Two clones of the playground's tinted block, the first of which
        // destroys itself or the second in its OnAnimatorMove; each logs its
        // move in frame 2.
        public static string BuildDestroyedInAnimatorMove(string what)
        {
            GameObject tinted = GameObject.Find("Tinted");
            if (tinted == null)
                return "no Tinted";
            StartScene();
            GameObject[] clones = new GameObject[2];
            for (int i = 0; i < 2; ++i)
            {
                clones[i] = (GameObject)Object.Instantiate(tinted);
                clones[i].name = i == 0 ? "First" : "Second";
                clones[i].transform.parent = s_Root.transform;
                clones[i].AddComponent(typeof(LogMoveInFrame2));
            }
            return Doom(clones[0], typeof(DestroyInAnimatorMove), what == "self" ? clones[0] : clones[1]);
        }

        static GameObject MakeBody(string name, float x)
        {
            GameObject body = Make(name, new Vector3(x, 0, 20));
            body.AddComponent(typeof(BoxCollider));
            ((Rigidbody)body.AddComponent(typeof(Rigidbody))).useGravity = false;
            return body;
        }

        // A trigger that two bodies overlap from the start, far from the
        // game's own: the trigger and the second body log their stays, and
        // the first body's script deactivates the second at its first stay.
        public static string BuildDeactivatedInTriggerStay()
        {
            StartScene();
            GameObject trigger = Make("Trigger", new Vector3(0, 0, 20));
            ((Collider)trigger.AddComponent(typeof(BoxCollider))).isTrigger = true;
            trigger.transform.localScale = new Vector3(4, 4, 4);
            trigger.AddComponent(typeof(LogTriggerStay));
            GameObject first = MakeBody("First", 0);
            GameObject second = MakeBody("Second", 0.5f);
            second.AddComponent(typeof(LogTriggerStay));
            ((DeactivateInTriggerStay)first.AddComponent(typeof(DeactivateInTriggerStay))).target = second;
            return "ok";
        }

        // A behaviour whose Update calls a method that catches what a method
        // two calls below it throws, every frame.
        public static string BuildCaughtException()
        {
            StartScene();
            Make("Catcher", new Vector3(0, 0, 0)).AddComponent(typeof(CatchInUpdate));
            return "ok";
        }

        // The methods web requests of these names get while the script
        // runtime's culture is Turkish, as it is under LANG=tr_TR.UTF-8:
        // the culture's upper case of "i" is a dotted capital.
        public static string WebRequestMethodsUnderTurkish()
        {
            System.Globalization.CultureInfo saved = System.Threading.Thread.CurrentThread.CurrentCulture;
            System.Threading.Thread.CurrentThread.CurrentCulture = new System.Globalization.CultureInfo("tr-TR");
            try
            {
                string methods = "options".ToUpper() == "OPTIONS" ? "not Turkish:" : "";
                foreach (string name in new string[] {"options", "link", "get", "Post"})
                {
                    var request = new NorvoEngine.Experimental.Networking.NorvoWebRequest("http://127.0.0.1/", name);
                    methods += " " + request.method;
                    request.Dispose();
                }
                return methods.Trim();
            }
            finally
            {
                System.Threading.Thread.CurrentThread.CurrentCulture = saved;
            }
        }

        // Every loaded shader warmed up at once, as a game's loading screen does.
        public static string WarmUpAllShaders()
        {
            Shader.WarmupAllShaders();
            return "ok";
        }

        public static string Clear()
        {
            if (s_Override != null)
                Object.DestroyImmediate(s_Override);
            s_Override = null;
            Profiler.enabled = false;
            if (s_SavedCrossFadeDuration >= 0)
                LODGroup.crossFadeAnimationDuration = s_SavedCrossFadeDuration;
            s_SavedCrossFadeDuration = -1;
            if (s_SavedTimeScale >= 0)
                Time.timeScale = s_SavedTimeScale;
            s_SavedTimeScale = -1;
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            return "ok";
        }

        // A point relative to the probe camera.
        public static Vector3 At(float x, float y, float z) { return new Vector3(kOrigin + x, kOrigin + y, kOrigin + z); }
    }

    public class CullAndStop : MonoBehaviour
    {
        public ParticleSystem stopped;
        public ParticleSystem running;

        static string State(ParticleSystem system)
        {
            return system.name + ":" + (system.particleCount > 0 ? "particles" : "none") + "," +
                   (system.isPlaying ? "playing" : "idle") + "," + (system.IsAlive() ? "alive" : "done");
        }

        public const int kOut = 20, kStop = 24, kBack = 27;

        void Update()
        {
            int frame = FrameLog.Frame();
            if (frame == kOut || frame == kBack)
            {
                float z = frame == kOut ? -5 : 5;
                stopped.transform.position = Scenes.At(-1, 0, z);
                running.transform.position = Scenes.At(1, 0, z);
            }
            else if (frame == kStop)
                stopped.Stop();
            if (frame == kOut - 1 || frame == kStop + 1 || frame == kBack + 2)
                FrameLog.Log(State(stopped) + " " + State(running));
        }
    }

    // What a script sees of systems out of view, beside a twin in view:
    // "count" and "time" where they agree with the twin's (the paused one's
    // time with the twin's when it paused), else both values.
    public class WatchUnseen : MonoBehaviour
    {
        public ParticleSystem seen, watched, replayed, replayedInView, paused, pausedBefore, burstSeen, burst;
        public const int kBurst = 5, kPauseBefore = 15, kOut = 20, kPause = 30;
        float m_TimeAtPause = -1, m_TimeBeforeOut = -1;

        static string SameTime(ParticleSystem unseen, float time)
        {
            return Math.Abs(unseen.time - time) < 0.01f ? "time" : "time " + unseen.time.ToString("F3") + "/" + time.ToString("F3");
        }

        static string SameCount(ParticleSystem unseen, ParticleSystem twin)
        {
            int count = twin.particleCount;
            return Math.Abs(unseen.particleCount - count) <= 2 ? "count" : "count " + unseen.particleCount + "/" + count;
        }

        string Agree(ParticleSystem unseen)
        {
            return unseen.name + ":" + SameCount(unseen, seen) + "," + SameTime(unseen, seen.time);
        }

        static string Held(ParticleSystem system, float time)
        {
            return system.name + ":" + SameTime(system, time) + (system.particleCount > 0 ? ",particles" : ",none") +
                   (system.isPaused ? ",paused" : ",playing");
        }

        void Update()
        {
            int frame = FrameLog.Frame();
            if (frame == kBurst)
            {
                burstSeen.Emit(10);
                burst.Emit(10);
            }
            if (frame == kPauseBefore)
            {
                pausedBefore.Pause();
                m_TimeBeforeOut = pausedBefore.time;
            }
            if (frame == kOut)
                foreach (ParticleSystem system in new[] {watched, replayed, paused, pausedBefore, burst})
                {
                    Vector3 at = system.transform.position;
                    system.transform.position = new Vector3(at.x, at.y, at.z - 10);
                }
            if (frame >= kOut)
            {
                replayed.Play();
                replayedInView.Play();
            }
            if (frame == kPause)
            {
                paused.Pause();
                m_TimeAtPause = seen.time;
            }
            if (frame == 25)
                FrameLog.Log(Agree(watched));
            if (frame == 40)
                FrameLog.Log(Agree(watched) + " " + Agree(replayed) + " " + Agree(replayedInView) + " " + Held(paused, m_TimeAtPause) +
                             " " + Held(pausedBefore, m_TimeBeforeOut) + " Burst:" + SameCount(burst, burstSeen) +
                             (burst.particleCount > 0 ? ",particles" : ",none"));
        }
    }

    public class ReparentInFrame1 : MonoBehaviour
    {
        public ParticleSystem root;
        public ParticleSystem moved;
        public ParticleSystem below;

        void Update()
        {
            if (FrameLog.Frame() == 1)
                moved.transform.parent = root.transform;
            else if (FrameLog.Frame() == 2)
                FrameLog.Log("playOnAwake:" + root.playOnAwake + "," + moved.playOnAwake + "," + below.playOnAwake);
        }
    }

    // Destroys its target at once the first time it hears its message from
    // its frame on, and logs "destroyed:<target>" where it did. Its
    // subclasses name the message. The engine's worker frees a destroyed
    // object's memory a moment later: the pause lets it, as a longer script
    // would, so that a read of it afterwards is seen.
    public class Doomer : MonoBehaviour
    {
        public Object target;
        public int frame = 1;

        protected void Heard()
        {
            if (target == null || FrameLog.Frame() < frame)
                return;
            Object doomed = target;
            target = null;
            string name = doomed.name;
            Object.DestroyImmediate(doomed);
            System.Threading.Thread.Sleep(20);
            FrameLog.Log("destroyed:" + name);
        }
    }

    public class DestroyInWillRenderObject : Doomer
    {
        void OnWillRenderObject() { Heard(); }
    }

    public class DestroyInBecameVisible : Doomer
    {
        void OnBecameVisible() { Heard(); }
    }

    public class DestroyInBecameInvisible : Doomer
    {
        void OnBecameInvisible() { Heard(); }
    }

    // Takes its target out of the camera's view in its frame, as its mode
    // says: moved away, a line cut to one position, or its renderer off.
    public class TakeOut : MonoBehaviour
    {
        public GameObject target;
        public string how;
        public int frame;

        void Update()
        {
            if (FrameLog.Frame() != frame || target == null || how == "particles seen")
                return;
            if (how == "view")
                target.transform.position = Scenes.At(100, 0, 5);
            else if (how == "line")
                ((LineRenderer)target.GetComponent(typeof(LineRenderer))).SetVertexCount(1);
            else if (how == "legacy")
                ((ParticleEmitter)target.GetComponent(typeof(ParticleEmitter))).ClearParticles();
            else
                ((Renderer)target.GetComponent(typeof(Renderer))).enabled = false;
        }
    }

    // Moves the whole skin by half a unit in frame 2 and gives its mesh a
    // bind pose one unit higher; logs the bounds' height over the object.
    public class RebindPoseInFrame2 : MonoBehaviour
    {
        void Update()
        {
            if (FrameLog.Frame() != 2)
                return;
            SkinnedMeshRenderer renderer = (SkinnedMeshRenderer)GetComponent(typeof(SkinnedMeshRenderer));
            renderer.sharedMesh.bindposes =
                new Matrix4x4[] {Matrix4x4.TRS(new Vector3(0, 1, 0), Quaternion.identity, new Vector3(1, 1, 1))};
            Vector3 position = transform.position;
            transform.position = new Vector3(position.x + 0.5f, position.y, position.z);
        }

        void LateUpdate()
        {
            SkinnedMeshRenderer renderer = (SkinnedMeshRenderer)GetComponent(typeof(SkinnedMeshRenderer));
            FrameLog.Log("height:" + (renderer.bounds.center.y - transform.position.y).ToString("0.00"));
        }
    }

    public class DestroyInPreRender : Doomer
    {
        void OnPreRender() { Heard(); }
    }

    public class DestroyInPostRender : Doomer
    {
        void OnPostRender() { Heard(); }
    }

    public class DestroyInRenderObject : Doomer
    {
        void OnRenderObject() { Heard(); }
    }

    public class DestroyInAnimatorMove : Doomer
    {
        void OnAnimatorMove() { Heard(); }
    }

    public class CatchInUpdate : MonoBehaviour
    {
        public static int Throws(int value)
        {
            if (value > 0)
                throw new InvalidOperationException("probe");
            return value;
        }

        public static int PassesOn(int value) { return Throws(value) + 1; }

        public static int Catches(int value)
        {
            try
            {
                return PassesOn(value);
            }
            catch (InvalidOperationException)
            {
                return -value;
            }
        }

        void Update() { FrameLog.Log("caught:" + Catches(FrameLog.Frame())); }
    }

    public class LogTriggerStay : MonoBehaviour
    {
        void OnTriggerStay(Collider other)
        {
            if (FrameLog.Frame() <= 3)
                FrameLog.Log(name + ":" + other.name);
        }
    }

    public class DeactivateInTriggerStay : MonoBehaviour
    {
        public GameObject target;

        void OnTriggerStay(Collider other)
        {
            if (target == null)
                return;
            target.SetActive(false);
            target = null;
            FrameLog.Log("deactivated");
        }
    }

    public class LogRenderedInFrame2 : MonoBehaviour
    {
        void OnWillRenderObject()
        {
            if (FrameLog.Frame() == 2)
                FrameLog.Log(name + ":" + Camera.current.name);
        }
    }

    public class LogMoveInFrame2 : MonoBehaviour
    {
        void OnAnimatorMove()
        {
            if (FrameLog.Frame() == 2)
                FrameLog.Log("moved:" + name);
        }
    }

    // In its first OnPostRender: a pop gives back the camera's matrices of
    // the push; a nested pair gives back the matrices between them; the
    // state reset keeps them. Logs "kept" or "lost" for each.
    public class DrawBetweenPushAndPop : MonoBehaviour
    {
        static bool Same(Matrix4x4 a, Matrix4x4 b)
        {
            float[] x = {a.m00, a.m10, a.m20, a.m30, a.m01, a.m11, a.m21, a.m31,
                         a.m02, a.m12, a.m22, a.m32, a.m03, a.m13, a.m23, a.m33};
            float[] y = {b.m00, b.m10, b.m20, b.m30, b.m01, b.m11, b.m21, b.m31,
                         b.m02, b.m12, b.m22, b.m32, b.m03, b.m13, b.m23, b.m33};
            for (int i = 0; i < 16; ++i)
                if (Math.Abs(x[i] - y[i]) > 1e-4f)
                    return false;
            return true;
        }

        static string Kept(Matrix4x4 before) { return Same(before, GL.modelview) ? "kept" : "lost"; }

        void OnPostRender()
        {
            if (FrameLog.Frame() != 1)
                return;
            Matrix4x4 camera = GL.modelview;
            if (camera.isIdentity)
            {
                FrameLog.Log("camera matrices are the identity");
                return;
            }
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.LoadIdentity();
            GL.PopMatrix();
            string popped = Kept(camera);

            GL.PushMatrix();
            GL.modelview = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, new Vector3(1, 1, 1));
            Matrix4x4 moved = GL.modelview;
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, 16, 0, 16);
            GL.LoadIdentity();
            GL.PopMatrix();
            string inner = Kept(moved);
            GL.PopMatrix();
            string outer = Kept(camera);

            GL.InvalidateState();
            FrameLog.Log("pop:" + popped + " inner:" + inner + " outer:" + outer + " invalidate:" + Kept(camera));
        }
    }

    public class RenderEveryFrame : MonoBehaviour
    {
        void LateUpdate() { ((Camera)GetComponent(typeof(Camera))).Render(); }
    }

    // Renders the camera of its target's name in each LateUpdate; says so
    // once there is none.
    public class RenderWhileThere : MonoBehaviour
    {
        public string target;

        void LateUpdate()
        {
            GameObject holder = GameObject.Find(target);
            Camera camera = holder != null ? (Camera)holder.GetComponent(typeof(Camera)) : null;
            if (camera != null)
                camera.Render();
            else
                FrameLog.Log("gone");
        }
    }

    // Logs each OnPreCull; in frame 2 destroys its camera, or its whole
    // object. The engine's worker frees a destroyed object's memory a moment
    // later: the pause lets it, as a longer script would.
    public class DestroyInPreCull : MonoBehaviour
    {
        public bool wholeObject;

        void OnPreCull()
        {
            FrameLog.Log("preCull:" + name);
            if (FrameLog.Frame() != 2)
                return;
            if (wholeObject)
                Object.DestroyImmediate(gameObject);
            else
                Object.DestroyImmediate(GetComponent(typeof(Camera)));
            System.Threading.Thread.Sleep(20);
        }
    }

    public class LogPreCull : MonoBehaviour
    {
        void OnPreCull() { FrameLog.Log("alsoPreCull:" + name); }
    }

    // In view in frame 2 only.
    public class MoveInAndOut : MonoBehaviour
    {
        void Update()
        {
            if (FrameLog.Frame() == 2)
                transform.position = Scenes.At(0, 0, 5);
            else if (FrameLog.Frame() == 3)
                transform.position = Scenes.At(0, 0, -5);
        }
    }

    // Shows every printable character large on the default font in frame 3.
    public class FillFontAtlasInFrame3 : MonoBehaviour
    {
        void Update()
        {
            if (FrameLog.Frame() != 3)
                return;
            gameObject.AddComponent(typeof(MeshRenderer));
            TextMesh text = (TextMesh)gameObject.AddComponent(typeof(TextMesh));
            text.fontSize = 72;
            string filler = "";
            for (char c = '!'; c <= '~'; ++c)
                filler += c;
            text.text = filler;
        }
    }

    // What a game's interface does as it plays: in each LateUpdate two new
    // images, the newest image's mesh swapped, and from frame 2 on the
    // oldest image destroyed. Logs the image count.
    public class ChangeImagesInLateUpdate : MonoBehaviour
    {
        static Mesh Quad(float size)
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] {new Vector3(0, 0, 0), new Vector3(0, size, 0), new Vector3(size, size, 0),
                                           new Vector3(size, 0, 0)};
            mesh.triangles = new int[] {0, 1, 2, 2, 3, 0};
            return mesh;
        }

        void LateUpdate()
        {
            Material material = Canvas.GetDefaultCanvasMaterial();
            CanvasRenderer newest = null;
            for (int i = 0; i < 2; ++i)
            {
                GameObject image = new GameObject("Image");
                image.AddComponent(typeof(RectTransform));
                image.transform.SetParent(transform, false);
                newest = (CanvasRenderer)image.AddComponent(typeof(CanvasRenderer));
                newest.materialCount = 1;
                newest.SetMaterial(material, 0);
                newest.SetMesh(Quad(10));
            }
            newest.SetMesh(Quad(20));
            if (FrameLog.Frame() >= 2)
                Object.DestroyImmediate(transform.GetChild(0).gameObject);
            FrameLog.Log("images:" + transform.childCount);
        }
    }

    // Frame 2 moves the camera far, which starts the cross-fade; frame 3
    // destroys it; frame 4 makes the second camera at the same place.
    public class ReplaceCameraInCrossFade : MonoBehaviour
    {
        void Update()
        {
            // The LOD data is reused for renders within a millisecond.
            System.Threading.Thread.Sleep(2);
            GameObject first = GameObject.Find("ProbeCamera");
            if (FrameLog.Frame() == 2 && first != null)
                first.transform.position = Scenes.At(0, 0, -10);
            else if (FrameLog.Frame() == 3 && first != null)
                Object.Destroy(first);
            else if (FrameLog.Frame() == 4)
                Scenes.MakeCamera("SecondCamera", new Vector3(0, 0, -10));
        }
    }

    // In each Update: a new string for its text mesh, a copy of its mesh.
    public class CopyMeshAndRetextEveryFrame : MonoBehaviour
    {
        public TextMesh text;
        public Mesh mesh;

        void Update()
        {
            text.text = "Frame " + FrameLog.Frame();
            Object.Destroy(Object.Instantiate(mesh));
        }
    }

    public class UploadMeshEveryFrame : MonoBehaviour
    {
        void Update()
        {
            Mesh mesh = ((MeshFilter)GetComponent(typeof(MeshFilter))).sharedMesh;
            mesh.vertices = mesh.vertices;
            mesh.UploadMeshData(false);
        }
    }

    public class MakeTextureEveryFrame : MonoBehaviour
    {
        void Update()
        {
            Texture2D texture = new Texture2D(8, 8, TextureFormat.RGBA32, false);
            Object.DestroyImmediate(texture);
        }
    }

    // Opens a run of samples in each Update, each under a name no earlier
    // frame used.
    public class SampleUnderFrameNames : MonoBehaviour
    {
        public const int kSamplesPerFrame = 50;
        static string s_LastName = "";

        public static string LastName() { return s_LastName; }

        void Update()
        {
            for (int i = 0; i < kSamplesPerFrame; ++i)
            {
                s_LastName = "Frame " + Time.frameCount + "." + i;
                Profiler.BeginSample(s_LastName);
                Profiler.EndSample();
            }
        }
    }

    public class LogRenderedBy : MonoBehaviour
    {
        void OnWillRenderObject() { FrameLog.Log(name + ":" + Camera.current.name); }
    }

    // Plays the game character's first clip as the animator's graph (a
    // script can make legacy clips only) and rebinds the animator in each
    // Update; logs the clip's name in frame 3.
    public class RebindEveryFrame : MonoBehaviour
    {
        AnimationClipPlayable m_Playable;
        string m_ClipName = "none";

        void Start()
        {
            Animator character = (Animator)GameObject.Find("Character").GetComponent(typeof(Animator));
            AnimationClip clip = character.runtimeAnimatorController.animationClips[0];
            m_ClipName = clip.name;
            m_Playable = new AnimationClipPlayable(clip);
            ((Animator)GetComponent(typeof(Animator))).Play(m_Playable);
        }

        void Update() { ((Animator)GetComponent(typeof(Animator))).Rebind(); }

        void LateUpdate()
        {
            if (FrameLog.Frame() == 3)
                FrameLog.Log("clip:" + m_ClipName);
        }

        void OnDestroy()
        {
            if (m_Playable != null)
                m_Playable.Dispose();
        }
    }

    public class CountMoves : MonoBehaviour
    {
        void OnAnimatorMove() { ++TintedCrowd.s_Moves; }
    }

    // Logs the crowd's animator moves of each frame. In frame 2 its Update
    // sets every animator's controller again, which plays a new graph; in
    // frame 3 it replaces the override's clip by itself, which drops each
    // animator's data, built again by the next animation stage.
    public class TintedCrowd : MonoBehaviour
    {
        public const int kCount = 4;
        public static int s_Moves;
        public AnimatorOverrideController overrideController;

        void Update()
        {
            if (FrameLog.Frame() == 2)
            {
                foreach (Animator animator in gameObject.GetComponentsInChildren(typeof(Animator), false))
                {
                    animator.runtimeAnimatorController = null;
                    animator.runtimeAnimatorController = overrideController;
                }
            }
            else if (FrameLog.Frame() == 3)
            {
                AnimationClip clip = overrideController.animationClips[0];
                overrideController[clip] = clip;
            }
        }

        void LateUpdate()
        {
            FrameLog.Log("moves:" + s_Moves);
            s_Moves = 0;
        }
    }

    public class LogVisibility : MonoBehaviour
    {
        void OnBecameVisible() { FrameLog.Log("visible"); }
        void OnBecameInvisible() { FrameLog.Log("invisible"); }
    }

    public class EnableOnFirstOnGUI : MonoBehaviour
    {
        public MonoBehaviour other;

        void OnGUI()
        {
            if (other != null && !other.enabled)
                other.enabled = true;
        }
    }

    public class ReadStartFieldInOnGUI : MonoBehaviour
    {
        string m_Greeting;
        bool m_Logged;

        void Start()
        {
            m_Greeting = "started";
            FrameLog.Log("start");
        }

        void OnGUI()
        {
            if (m_Logged)
                return;
            m_Logged = true;
            FrameLog.Log("gui:" + (m_Greeting != null ? m_Greeting.ToUpperInvariant() : "null"));
        }
    }

    public class LogOnRenderObject : MonoBehaviour
    {
        void OnRenderObject()
        {
            Camera camera = Camera.current;
            FrameLog.Log("renderObject:" + (camera != null ? camera.name : "none"));
        }
    }

    public static class ScreenProbe
    {
        // A native that writes the struct through a pointer instead of
        // returning it writes through a stale register, which holds the
        // runtime's record of this thread; the collection reads that record
        // back at once, so such a write ends the run inside this call.
        public static string CurrentResolution()
        {
            Resolution resolution = Screen.currentResolution;
            System.GC.Collect();
            return resolution.width + "x" + resolution.height + "@" + resolution.refreshRate;
        }
    }

    // The playground's tinted block, as a game's scripts reach it; found
    // while it is active and kept, since a hidden object is not found.
    public static class TintedBlock
    {
        static GameObject s_Block;

        static GameObject Block()
        {
            if (s_Block == null)
                s_Block = GameObject.Find("Tinted");
            return s_Block;
        }

        public static string Hide()
        {
            Block().SetActive(false);
            return "hidden";
        }

        public static string Show()
        {
            Block().SetActive(true);
            return "shown";
        }

        public static string Rebind()
        {
            ((Animator)Block().GetComponent(typeof(Animator))).Rebind();
            return "rebound";
        }

        static Animator BlockAnimator()
        {
            return (Animator)Block().GetComponent(typeof(Animator));
        }

        // Records without a frame limit at twice the speed.
        public static string RecordAtDoubleSpeed()
        {
            Animator animator = BlockAnimator();
            animator.StartRecording(0);
            animator.speed = 2.0f;
            return "recording";
        }

        // The recording's span in frames of the game's clock, then back to
        // normal speed without recording.
        public static string RecordedSpanInFrames()
        {
            Animator animator = BlockAnimator();
            float span = (animator.recorderStopTime - animator.recorderStartTime) / Time.deltaTime;
            animator.StopRecording();
            animator.speed = 1.0f;
            return span.ToString("F2", System.Globalization.CultureInfo.InvariantCulture);
        }
    }
}
