using System;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // Assets a game's scripts make as it plays: clips built curve by curve,
    // primitives, meshes. Every object hangs under one root, far from the
    // game's own.
    public static class ScriptAssets
    {
        static GameObject s_Root;

        // Under the root of the scenes of this file and of ClientDeviceScenes,
        // made with the scene's first object, when its frame log starts.
        public static GameObject Make(string name)
        {
            if (s_Root == null)
            {
                s_Root = new GameObject("ScriptAssetsRoot");
                s_Root.transform.position = new Vector3(-1000, -1000, -1000);
                FrameLog.Start();
            }
            GameObject gameObject = new GameObject(name);
            gameObject.transform.parent = s_Root.transform;
            gameObject.transform.localPosition = Vector3.zero;
            return gameObject;
        }

        // A legacy clip a script builds one position component at a time:
        // x(t) = t from keys at 0 and 2, then y from keys at 0, 1 and 2,
        // which gives the curve a key at 1 that x must not bend at. The
        // clip's state is held at 0.5 in frame 1 and at 1.5 in frame 2.
        public static string BuildScriptClip()
        {
            GameObject mover = Make("ClipMover");
            AnimationClip clip = new AnimationClip();
            clip.name = "Built";
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), "localPosition.x",
                          new AnimationCurve(new Keyframe(0, 0, 1, 1), new Keyframe(2, 2, 1, 1)));
            clip.SetCurve("", typeof(Transform), "localPosition.y",
                          new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1), new Keyframe(2, 0)));
            Animation animation = (Animation)mover.AddComponent(typeof(Animation));
            animation.AddClip(clip, "Built");
            animation.Play("Built");
            mover.AddComponent(typeof(HoldClipAt));
            return "ok";
        }

        // Legacy clips a script builds of some components of a vector alone,
        // each on an object standing at (0.6, 1, 0.25) with the scale
        // (1, 2, 3), held at 0.5 in frame 1: the height alone; the scale's x
        // alone; one clip of the height blended with one of x; the clip of
        // the height added under another name (a copy), cut to its first 30
        // frames and instantiated; and the clip of the height sampled by its
        // script.
        public static string BuildPartialClips()
        {
            AnimationCurve rise = new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1));
            AnimationClip height = PartialClip("Height", "localPosition.y", rise);
            AnimationClip width = PartialClip("Width", "localScale.x", new AnimationCurve(new Keyframe(0, 1), new Keyframe(1, 3)));
            AnimationClip across = PartialClip("Across", "localPosition.x", new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 2)));
            PartialClipMover.Play(PartialMover("Height"), height, "Height");
            PartialClipMover.Play(PartialMover("Width"), width, "Width");
            Animation blended = PartialClipMover.Play(PartialMover("Blended"), height, "Height");
            blended.AddClip(across, "Across");
            blended["Height"].weight = 0.5f;
            blended["Across"].enabled = true;
            blended["Across"].weight = 0.5f;
            PartialClipMover.Play(PartialMover("Copied"), height, "Rise");
            Animation cropped = (Animation)PartialMover("Cropped").gameObject.AddComponent(typeof(Animation));
            cropped.AddClip(height, "Cut", 0, 30);
            cropped.Play("Cut");
            AnimationClip instantiated = (AnimationClip)Object.Instantiate(height);
            instantiated.name = "Height";
            PartialClipMover.Play(PartialMover("Instantiated"), instantiated, "Height");
            PartialMover("Sampled").sampled = height;
            return "ok";
        }

        // A legacy animation whose second state's event gives the clip of
        // the first, already updated that frame, curves for a child: the
        // frame's pose comes from the clip as the event left it. The first
        // state is on the higher layer, so it is updated first; in frame 2
        // the second state is put just before its event.
        public static string BuildClipEditedByAnEvent()
        {
            GameObject mover = Make("EventEditor");
            GameObject leg = new GameObject("Leg");
            leg.transform.parent = mover.transform;
            leg.transform.localPosition = Vector3.zero;
            AnimationClip walk = PartialClip("Walk", "localPosition.y", new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1)));
            walk.wrapMode = WrapMode.Loop;
            AnimationClip jump = PartialClip("Jump", "localPosition.z", new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 0)));
            AnimationEvent edit = new AnimationEvent();
            edit.time = 0.5f;
            edit.functionName = "EditWalk";
            jump.AddEvent(edit);
            Animation animation = (Animation)mover.AddComponent(typeof(Animation));
            animation.AddClip(walk, "Walk");
            animation.AddClip(jump, "Jump");
            animation["Walk"].layer = 1;
            animation.Play("Walk");
            animation.Play("Jump");
            ((EditEarlierClipOnEvent)mover.AddComponent(typeof(EditEarlierClipOnEvent))).walk = walk;
            return "ok";
        }

        // A legacy clip a script lengthens from 1 to 2 after its state began
        // to play: the state plays on to the new end. In frame 2 it is put
        // at 1.5, past the old end.
        public static string BuildClipLengthenedWhilePlaying()
        {
            GameObject mover = Make("Lengthened");
            AnimationClip clip = PartialClip("Short", "localPosition.x", new AnimationCurve(new Keyframe(0, 0), new Keyframe(1, 1)));
            Animation animation = (Animation)mover.AddComponent(typeof(Animation));
            animation.AddClip(clip, "Short");
            animation.Play("Short");
            clip.SetCurve("", typeof(Transform), "localPosition.y", new AnimationCurve(new Keyframe(0, 0), new Keyframe(2, 2)));
            mover.AddComponent(typeof(HoldLengthenedClip));
            return "ok";
        }

        // A legacy clip of a child lamp's intensity (0 to 4), its colour's
        // green (0 to 1) and its range (2 to 6), and of a child GUI
        // texture's inset x and width (0 to 20 and 10 to 50), each linear
        // over 2 s, played by the holder's animation and held at 0.5 in
        // frame 1 and at 1.5 in frame 2. The light keeps its values in a
        // record it may share, and the inset is stored through a wrapper:
        // neither lies at an offset in its component.
        public static string BuildLightAndInsetCurves()
        {
            GameObject holder = Make("LampHolder");
            GameObject lamp = new GameObject("Lamp");
            lamp.transform.parent = holder.transform;
            Light light = (Light)lamp.AddComponent(typeof(Light));
            light.color = new Color(1, 1, 1, 1);
            light.intensity = 1;
            light.range = 10;
            GameObject badge = new GameObject("Badge");
            badge.transform.parent = holder.transform;
            ((GUITexture)badge.AddComponent(typeof(GUITexture))).pixelInset = new Rect(3, 6, 7, 8);
            AnimationClip clip = new AnimationClip();
            clip.name = "Flicker";
            clip.legacy = true;
            clip.SetCurve("Lamp", typeof(Light), "m_Intensity", Linear(0, 4));
            clip.SetCurve("Lamp", typeof(Light), "m_Color.g", Linear(0, 1));
            clip.SetCurve("Lamp", typeof(Light), "m_Range", Linear(2, 6));
            clip.SetCurve("Badge", typeof(GUITexture), "m_PixelInset.x", Linear(0, 20));
            clip.SetCurve("Badge", typeof(GUITexture), "m_PixelInset.width", Linear(10, 50));
            Animation animation = (Animation)holder.AddComponent(typeof(Animation));
            animation.AddClip(clip, "Flicker");
            animation.Play("Flicker");
            holder.AddComponent(typeof(HoldLightCurvesAt));
            return "ok";
        }

        // Behaviours of a class nested in another added to twenty objects at
        // run time, beside a top-level class of the same short name; each
        // looked up by its name, and a legacy clip of the nested one's field
        // held at 0.5 in frame 1.
        public static string AddNestedBehaviours()
        {
            for (int i = 0; i < 20; ++i)
                Make("Nested" + i).AddComponent(typeof(ProbeOuter.ProbeNested));
            GameObject both = Make("BothNested");
            both.AddComponent(typeof(ProbeNested));
            both.AddComponent(typeof(ProbeOuter.ProbeNested));
            FrameLog.Log("short " + TypeOf(both.GetComponent("ProbeNested")) + ", nested " +
                         TypeOf(both.GetComponent("ProbeOuter+ProbeNested")) + ", added " +
                         TypeOf(Make("AddedByName").AddComponent("ProbeNested")));
            GameObject levelled = Make("Levelled");
            levelled.AddComponent(typeof(ProbeOuter.ProbeNested));
            AnimationClip clip = new AnimationClip();
            clip.name = "Level";
            clip.legacy = true;
            clip.SetCurve("", typeof(ProbeOuter.ProbeNested), "level", Linear(0, 4));
            Animation animation = (Animation)levelled.AddComponent(typeof(Animation));
            animation.AddClip(clip, "Level");
            animation.Play("Level");
            levelled.AddComponent(typeof(HoldLightCurvesAt));
            return "ok";
        }

        static string TypeOf(Component component) { return component == null ? "none" : component.GetType().FullName; }

        // From `from` at 0 to `to` at 2, a straight line.
        static AnimationCurve Linear(float from, float to)
        {
            float slope = (to - from) / 2;
            return new AnimationCurve(new Keyframe(0, from, slope, slope), new Keyframe(2, to, slope, slope));
        }

        static AnimationClip PartialClip(string name, string property, AnimationCurve curve)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), property, curve);
            return clip;
        }

        static PartialClipMover PartialMover(string name)
        {
            GameObject mover = Make(name);
            mover.transform.localPosition = new Vector3(0.6f, 1, 0.25f);
            mover.transform.localScale = new Vector3(1, 2, 3);
            return (PartialClipMover)mover.AddComponent(typeof(PartialClipMover));
        }

        // A primitive's material as a script sees it: its shader ("no
        // shader" without one), its hide flags, and whether it is the
        // default material a renderer without one instantiates.
        public static string PrimitiveMaterial()
        {
            GameObject holder = Make("PrimitiveHolder");
            GameObject cube = GameObject.CreatePrimitive(PrimitiveType.Cube);
            cube.transform.parent = holder.transform;
            Material material = ((Renderer)cube.GetComponent(typeof(Renderer))).sharedMaterial;
            if (material == null)
                return "no material";
            Renderer plain = (Renderer)Make("PlainRenderer").AddComponent(typeof(MeshRenderer));
            Material instantiated = plain.material;
            bool sameDefault = instantiated != null && instantiated.name == material.name + " (Instance)";
            return (material.shader != null ? material.shader.name : "no shader") + ", flags " + (int)material.hideFlags +
                   (sameDefault ? ", the renderers' default" : ", not the renderers' default");
        }

        // A clone of the playground's tinted block whose script swaps its
        // animator between two overrides of its controller every frame.
        public static string BuildOverrideSwapper()
        {
            GameObject tinted = GameObject.Find("Tinted");
            if (tinted == null)
                return "no Tinted";
            GameObject clone = (GameObject)Object.Instantiate(tinted);
            clone.name = "Swapped";
            clone.transform.parent = Make("SwapperHolder").transform;
            Animator animator = (Animator)clone.GetComponent(typeof(Animator));
            SwapOverridesEveryFrame swapper = (SwapOverridesEveryFrame)clone.AddComponent(typeof(SwapOverridesEveryFrame));
            for (int i = 0; i < 2; ++i)
            {
                AnimatorOverrideController swapped = new AnimatorOverrideController();
                swapped.name = "Override" + i;
                swapped.runtimeAnimatorController = animator.runtimeAnimatorController;
                s_Overrides[i] = swapped;
            }
            swapper.overrides = s_Overrides;
            animator.runtimeAnimatorController = s_Overrides[0];
            return "ok";
        }

        // A clone of the playground's character whose script, in frame 2,
        // gives its animator a misspelt float (twice), a float as a bool and a
        // misspelt trigger, then turns the animator's warnings off and
        // misspells another.
        public static string BuildMisspeltParameters()
        {
            GameObject character = GameObject.Find("Character");
            if (character == null)
                return "no Character";
            GameObject clone = (GameObject)Object.Instantiate(character);
            clone.name = "Misspelling";
            clone.transform.parent = Make("MisspellingHolder").transform;
            clone.AddComponent(typeof(SetMisspeltParameters));
            return "ok";
        }

        // A mesh with colours that grows by vertices without new colours:
        // the colours of its first and its first new vertex.
        public static string GrownMeshColours()
        {
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] {new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0)};
            mesh.colors = new Color[] {new Color(0.5f, 0.25f, 0, 1), new Color(1, 0, 0, 1), new Color(0, 1, 0, 1)};
            mesh.vertices = new Vector3[] {new Vector3(0, 0, 0), new Vector3(1, 0, 0), new Vector3(0, 1, 0),
                                           new Vector3(1, 1, 0)};
            Color[] colours = mesh.colors;
            Object.DestroyImmediate(mesh);
            return colours.Length + " colours: " + Text(colours[0]) + " " + Text(colours[3]);
        }

        static string Text(Color c)
        {
            return "RGBA(" + c.r.ToString("F3") + ", " + c.g.ToString("F3") + ", " + c.b.ToString("F3") + ", " +
                   c.a.ToString("F3") + ")";
        }

        // A small mesh collider under a small parent: a floor 0.02 wide
        // at 0.01 times 0.01 of its mesh's size, far from the game's own.
        public static string BuildTinyMeshCollider()
        {
            GameObject parent = Make("TinyParent");
            parent.transform.position = new Vector3(2000, 2000, 2000);
            parent.transform.localScale = new Vector3(0.01f, 0.01f, 0.01f);
            GameObject floor = new GameObject("TinyFloor");
            floor.transform.parent = parent.transform;
            floor.transform.localPosition = Vector3.zero;
            floor.transform.localScale = new Vector3(0.01f, 0.01f, 0.01f);
            Mesh mesh = new Mesh();
            mesh.vertices = new Vector3[] {new Vector3(-100, 0, -100), new Vector3(100, 0, -100), new Vector3(100, 0, 100),
                                           new Vector3(-100, 0, 100)};
            mesh.triangles = new int[] {0, 2, 1, 0, 3, 2};
            mesh.RecalculateBounds();
            ((MeshCollider)floor.AddComponent(typeof(MeshCollider))).sharedMesh = mesh;
            return "ok";
        }

        // A ray straight down onto the tiny floor: where it hits, or "miss".
        public static string RayOntoTinyFloor()
        {
            RaycastHit hit;
            if (!Physics.Raycast(new Vector3(2000, 2001, 2000), new Vector3(0, -1, 0), out hit, 10))
                return "miss";
            return hit.collider.name + " at " + hit.distance.ToString("F3");
        }

        // A crunched texture a script loads from its file's bytes (the
        // 16 x 16 one the test wrote there), packed alone into an atlas:
        // the atlas's size and the colour at its centre.
        public static string PackCrunchedTexture(string path)
        {
            const TextureFormat kDXT1Crunched = (TextureFormat)28;
            Texture2D crunched = new Texture2D(16, 16, kDXT1Crunched, false);
            crunched.LoadRawTextureData(System.IO.File.ReadAllBytes(path));
            Texture2D atlas = new Texture2D(1, 1);
            Rect[] placed = atlas.PackTextures(new Texture2D[] {crunched}, 0, 64);
            string packed = placed.Length + " placed, " + atlas.width + "x" + atlas.height + " " + Text(atlas.GetPixel(8, 8));
            Object.DestroyImmediate(atlas);
            Object.DestroyImmediate(crunched);
            return packed;
        }

        static AnimatorOverrideController[] s_Overrides = new AnimatorOverrideController[2];

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            for (int i = 0; i < s_Overrides.Length; ++i)
            {
                if (s_Overrides[i] != null)
                    Object.DestroyImmediate(s_Overrides[i]);
                s_Overrides[i] = null;
            }
            return "ok";
        }
    }

    public class SetMisspeltParameters : MonoBehaviour
    {
        void Update()
        {
            if (FrameLog.Frame() != 2)
                return;
            Animator animator = (Animator)GetComponent(typeof(Animator));
            animator.logWarnings = true;
            animator.SetFloat("Sped", 1);
            animator.SetFloat("Sped", 2);
            animator.SetBool("Speed", true);
            animator.SetTrigger("Landd");
            animator.logWarnings = false;
            animator.SetFloat("Spede", 1);
            FrameLog.Log("set");
        }
    }

    public class SwapOverridesEveryFrame : MonoBehaviour
    {
        public AnimatorOverrideController[] overrides;

        void Update()
        {
            ((Animator)GetComponent(typeof(Animator))).runtimeAnimatorController = overrides[Time.frameCount % 2];
        }
    }

    // Holds every state of its object's legacy animation at 0.5 in frame 1
    // (or samples its clip there) and logs where that put the object.
    public class PartialClipMover : MonoBehaviour
    {
        public AnimationClip sampled;

        public static Animation Play(PartialClipMover mover, AnimationClip clip, string name)
        {
            Animation animation = (Animation)mover.gameObject.AddComponent(typeof(Animation));
            animation.AddClip(clip, name);
            animation.Play(name);
            return animation;
        }

        void Update()
        {
            Animation animation = (Animation)GetComponent(typeof(Animation));
            if (FrameLog.Frame() != 1 || animation == null)
                return;
            foreach (AnimationState state in animation)
            {
                state.speed = 0;
                state.time = 0.5f;
            }
        }

        void LateUpdate()
        {
            if (FrameLog.Frame() != 1)
                return;
            if (sampled != null)
                sampled.SampleAnimation(gameObject, 0.5f);
            Vector3 p = transform.localPosition;
            Vector3 s = transform.localScale;
            FrameLog.Log(name + ":" + p.x.ToString("F3") + "," + p.y.ToString("F3") + "," + p.z.ToString("F3") + "/" +
                         s.x.ToString("F3") + "," + s.y.ToString("F3") + "," + s.z.ToString("F3"));
        }
    }

    // Puts its legacy state at 1.5 in frame 2 (its speed untouched, so
    // nothing but the clip's change tells the state of the new end) and
    // logs whether it still plays after that frame's step.
    public class HoldLengthenedClip : MonoBehaviour
    {
        AnimationState State() { return ((Animation)GetComponent(typeof(Animation)))["Short"]; }

        void Update()
        {
            if (FrameLog.Frame() == 2)
                State().time = 1.5f;
        }

        void LateUpdate()
        {
            if (FrameLog.Frame() == 2)
                FrameLog.Log(State().enabled ? "playing" : "stopped");
        }
    }

    // Receives the second state's event and adds curves to the first
    // state's clip, for its child and for a second child (so the clip's
    // list of position curves grows); logs the child's height in frame 2.
    public class EditEarlierClipOnEvent : MonoBehaviour
    {
        public AnimationClip walk;

        void Update()
        {
            if (FrameLog.Frame() != 2)
                return;
            AnimationState jump = ((Animation)GetComponent(typeof(Animation)))["Jump"];
            jump.time = 0.49f;
            jump.speed = 100;
        }

        void EditWalk()
        {
            FrameLog.Log("edited");
            walk.SetCurve("Leg", typeof(Transform), "localPosition.x", new AnimationCurve(new Keyframe(0, 5), new Keyframe(1, 5)));
            walk.SetCurve("Arm", typeof(Transform), "localPosition.x", new AnimationCurve(new Keyframe(0, 7), new Keyframe(1, 7)));
        }

        void LateUpdate()
        {
            if (FrameLog.Frame() == 2)
                FrameLog.Log("Leg.x=" + transform.Find("Leg").localPosition.x.ToString("F3"));
        }
    }

    // A top-level behaviour of the same short name as the nested one.
    public class ProbeNested : MonoBehaviour
    {
    }

    public class ProbeOuter
    {
        // A behaviour class nested in another; on the object "Levelled" it
        // logs the field its legacy clip animates, in frame 1.
        public class ProbeNested : MonoBehaviour
        {
            public float level;

            void LateUpdate()
            {
                if (name == "Levelled" && FrameLog.Frame() == 1)
                    FrameLog.Log("level=" + level.ToString("F3"));
            }
        }
    }

    // Holds its animation's states at the frame's time and logs what the
    // clip gave the lamp and the badge below it, when it has them.
    public class HoldLightCurvesAt : MonoBehaviour
    {
        static readonly float[] kTimes = {0.5f, 1.5f};

        void Update()
        {
            int frame = FrameLog.Frame();
            if (frame < 1 || frame > kTimes.Length)
                return;
            foreach (AnimationState state in (Animation)GetComponent(typeof(Animation)))
            {
                state.speed = 0;
                state.time = kTimes[frame - 1];
            }
        }

        void LateUpdate()
        {
            int frame = FrameLog.Frame();
            if (frame < 1 || frame > kTimes.Length)
                return;
            if (transform.Find("Lamp") == null)
                return;
            Light light = (Light)transform.Find("Lamp").GetComponent(typeof(Light));
            Rect inset = ((GUITexture)transform.Find("Badge").GetComponent(typeof(GUITexture))).pixelInset;
            FrameLog.Log("intensity=" + light.intensity.ToString("F3") + " color=" + light.color.r.ToString("F3") + "," +
                         light.color.g.ToString("F3") + "," + light.color.b.ToString("F3") + " range=" +
                         light.range.ToString("F3") + " inset=" + inset.x.ToString("F3") + "," + inset.y.ToString("F3") +
                         "," + inset.width.ToString("F3") + "," + inset.height.ToString("F3"));
        }
    }

    // Holds its clip's state at the frame's time and logs where the clip
    // put the object.
    public class HoldClipAt : MonoBehaviour
    {
        static readonly float[] kTimes = {0.5f, 1.5f};

        AnimationState State() { return ((Animation)GetComponent(typeof(Animation)))["Built"]; }

        void Update()
        {
            int frame = FrameLog.Frame();
            if (frame < 1 || frame > kTimes.Length)
                return;
            AnimationState state = State();
            state.speed = 0;
            state.time = kTimes[frame - 1];
        }

        void LateUpdate()
        {
            int frame = FrameLog.Frame();
            if (frame >= 1 && frame <= kTimes.Length)
                FrameLog.Log("x(" + kTimes[frame - 1].ToString("F1") + ")=" + transform.localPosition.x.ToString("F3"));
        }
    }
}
