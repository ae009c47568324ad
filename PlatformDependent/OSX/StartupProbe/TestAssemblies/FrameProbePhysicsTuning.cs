using System;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // Physics as game makers tune it, through the player's frames: a bouncy
    // ball, spin against the body's cap and a character walking up steps.
    // The scenes lie far from the game's and the other probes' objects;
    // each frame of the probe is one fixed step.
    public static class TuningScenes
    {
        static readonly Vector3 kOrigin = new Vector3(-3000, 500, 300);
        static GameObject s_Root;

        static void StartScene()
        {
            Clear();
            s_Root = new GameObject("TuningProbeRoot");
            FrameLog.Start();
        }

        static GameObject Make(string name, Vector3 at, Vector3 scale)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.parent = s_Root.transform;
            gameObject.transform.position = kOrigin + at;
            gameObject.transform.localScale = scale;
            return gameObject;
        }

        // A box floor whose top face is at the origin's height.
        static void Floor(Vector3 at)
        {
            GameObject floor = Make("Floor", at + new Vector3(0, -0.5f, 0), new Vector3(20, 1, 20));
            floor.AddComponent(typeof(BoxCollider));
        }

        // Balls of radius 0.25 and bounciness 1 (combined at the maximum)
        // dropped from each height of the list ("0.25 1") onto a box floor.
        public static string BuildBouncingBalls(string drops)
        {
            StartScene();
            PhysicMaterial bouncy = new PhysicMaterial("Bouncy");
            bouncy.bounciness = 1;
            bouncy.bounceCombine = PhysicMaterialCombine.Maximum;
            string[] heights = drops.Split(' ');
            for (int i = 0; i < heights.Length; ++i)
            {
                float drop = float.Parse(heights[i], System.Globalization.CultureInfo.InvariantCulture);
                Vector3 lane = new Vector3(0, 0, 30 * i);
                Floor(lane);
                GameObject ball = Make("Ball" + heights[i], lane + new Vector3(0, drop + 0.25f, 0), new Vector3(0.5f, 0.5f, 0.5f));
                SphereCollider sphere = (SphereCollider)ball.AddComponent(typeof(SphereCollider));
                sphere.sharedMaterial = bouncy;
                ball.AddComponent(typeof(Rigidbody));
                ((BallPeaks)ball.AddComponent(typeof(BallPeaks))).floor = kOrigin.y;
            }
            return "ok";
        }

        // Boxes of mass 1 (0.3 x 0.5 x 0.3, the default cap of 7 rad/s)
        // given AddTorque(0, 0, 500) in their first fixed step, one a force
        // mode, and as many pushed by 50 at their top's edge.
        public static string BuildSpunBoxes()
        {
            StartScene();
            ForceMode[] modes = {ForceMode.Force, ForceMode.Acceleration, ForceMode.Impulse, ForceMode.VelocityChange};
            for (int i = 0; i < 2 * modes.Length; ++i)
            {
                bool pushed = i >= modes.Length;
                ForceMode mode = modes[i % modes.Length];
                GameObject box = Make((pushed ? "PushedBy" : "") + mode, new Vector3(60, 0, 5 * i), new Vector3(0.3f, 0.5f, 0.3f));
                box.AddComponent(typeof(BoxCollider));
                Rigidbody body = (Rigidbody)box.AddComponent(typeof(Rigidbody));
                body.mass = 1;
                body.useGravity = false;
                SpinRecord record = (SpinRecord)box.AddComponent(typeof(SpinRecord));
                record.mode = mode;
                record.pushed = pushed;
            }
            return "ok";
        }

        // Characters of the default controller (step offset 0.3, slope limit
        // 45) walking at each speed of the list towards box steps of 0.1,
        // 0.2, 0.25 and 0.4 m, one a lane.
        public static string BuildStepWalkers(string speeds)
        {
            StartScene();
            float[] steps = {0.1f, 0.2f, 0.25f, 0.4f};
            string[] paces = speeds.Split(' ');
            Floor(new Vector3(120, 0, 0));
            for (int p = 0; p < paces.Length; ++p)
                for (int i = 0; i < steps.Length; ++i)
                {
                    Vector3 lane = new Vector3(112, 0, -8 + 4 * i + 1.5f * p);
                    GameObject step = Make("Step", lane + new Vector3(4, steps[i] * 0.5f, 0), new Vector3(4, steps[i], 1));
                    step.AddComponent(typeof(BoxCollider));
                    GameObject walker = Make("Walker" + paces[p] + "/" + steps[i].ToString("0.00"), lane + new Vector3(0, 1.08f, 0),
                                             Vector3.one);
                    walker.AddComponent(typeof(CharacterController));
                    StepWalker walk = (StepWalker)walker.AddComponent(typeof(StepWalker));
                    walk.speed = float.Parse(paces[p], System.Globalization.CultureInfo.InvariantCulture);
                    walk.step = steps[i];
                }
            return "ok";
        }

        // Flat boxes sliding at 3 m/s over floors of their own material,
        // whose frictions a script sets in place at the tenth fixed step
        // (dynamic and static, "0.4>0.2 0.2>0.4"): a floor turning to ice.
        public static string BuildIcingFloors(string changes)
        {
            StartScene();
            string[] lanes = changes.Split(' ');
            for (int i = 0; i < lanes.Length; ++i)
            {
                string[] values = lanes[i].Split('>');
                Vector3 lane = new Vector3(0, 0, -60 - 30 * i);
                PhysicMaterial surface = new PhysicMaterial("Surface" + lanes[i]);
                surface.dynamicFriction = surface.staticFriction = ParseValue(values[0]);
                GameObject floor = Make("Floor", lane + new Vector3(0, -0.5f, 0), new Vector3(20, 1, 20));
                ((BoxCollider)floor.AddComponent(typeof(BoxCollider))).sharedMaterial = surface;
                GameObject box = Make("Slider" + lanes[i], lane + new Vector3(-5, 0.25f, 0), new Vector3(2, 0.5f, 2));
                ((BoxCollider)box.AddComponent(typeof(BoxCollider))).sharedMaterial = surface;
                box.AddComponent(typeof(Rigidbody));
                IcingSlider slider = (IcingSlider)box.AddComponent(typeof(IcingSlider));
                slider.surface = surface;
                slider.changed = ParseValue(values[1]);
            }
            return "ok";
        }

        static float ParseValue(string text) { return float.Parse(text, System.Globalization.CultureInfo.InvariantCulture); }

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            return "ok";
        }

        static string Each<T>(Func<T, string> entry) where T : Component
        {
            if (s_Root == null)
                return "";
            string all = "";
            foreach (T c in s_Root.GetComponentsInChildren(typeof(T)))
                all += (all.Length == 0 ? "" : " ") + entry(c);
            return all;
        }

        // Each slider's friction felt before its surface changed, in the step after and in the four after.
        public static string FrictionsFelt() { return Each<IcingSlider>(s => s.name + ":" + s.felt); }

        // Each ball's name and the peaks of its underside above the floor, in metres.
        public static string Peaks() { return Each<BallPeaks>(b => b.name + ":" + b.peaks.Trim()); }

        // Each box's mode and the fastest angular speed a script read after a step.
        public static string FastestSpins() { return Each<SpinRecord>(s => s.name + ":" + s.fastest.ToString("0.00")); }

        // Each walker: "climbed" when it stands on its step's top past the
        // face, "stopped" when it stands on the floor before it.
        public static string Walks() { return Each<StepWalker>(w => w.name + ":" + w.Where()); }
    }

    // The highest point of the ball's underside between two bounces, as
    // the ball's script reads its body each fixed step.
    public class BallPeaks : MonoBehaviour
    {
        public float floor;
        public string peaks = "";
        float m_Highest;
        bool m_Rising;

        void FixedUpdate()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            float height = body.position.y - 0.25f - floor;
            if (body.velocity.y > 0)
            {
                m_Rising = true;
                m_Highest = Math.Max(m_Highest, height);
            }
            else if (m_Rising)
            {
                m_Highest = Math.Max(m_Highest, height);
                peaks += " " + m_Highest.ToString("0.000");
                m_Highest = 0;
                m_Rising = false;
            }
        }
    }

    // Slides its box at 3 m/s from the first fixed step and sets its
    // surface's frictions at the tenth; the script reads the body each
    // fixed step, before the step that follows. What it felt is the speed
    // lost over g and the step: the mean of the eight steps before the
    // change (a sliding box rocks, so one step alone brakes unevenly), the
    // step right after it and the mean of the four after it.
    public class IcingSlider : MonoBehaviour
    {
        public PhysicMaterial surface;
        public float changed;
        public string felt = "";
        int m_Steps;
        float m_Start, m_AtChange, m_Last;

        void FixedUpdate()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            float speed = body.velocity.x;
            float step = 9.81f * Time.fixedDeltaTime;
            ++m_Steps;
            if (m_Steps == 1)
                body.velocity = new Vector3(3, 0, 0);
            if (m_Steps == 2)
                m_Start = speed;
            if (m_Steps == 10)
            {
                m_AtChange = speed;
                felt = ((m_Start - speed) / (8 * step)).ToString("0.00");
                surface.dynamicFriction = surface.staticFriction = changed;
            }
            if (m_Steps == 11)
                felt += " " + ((m_Last - speed) / step).ToString("0.00");
            if (m_Steps == 14)
                felt += " " + ((m_AtChange - speed) / (4 * step)).ToString("0.00");
            m_Last = speed;
        }
    }

    public class SpinRecord : MonoBehaviour
    {
        public ForceMode mode;
        public bool pushed;
        public float fastest;
        bool m_Spun;

        void FixedUpdate()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            fastest = Math.Max(fastest, body.angularVelocity.magnitude);
            if (!m_Spun && pushed)
                body.AddForceAtPosition(new Vector3(50, 0, 0), body.position + new Vector3(0, 0.25f, 0), mode);
            else if (!m_Spun)
                body.AddTorque(new Vector3(0, 0, 500), mode);
            m_Spun = true;
        }
    }

    // Walks as a game's character does: Move each frame by its speed and
    // gravity's pull.
    public class StepWalker : MonoBehaviour
    {
        public float speed;
        public float step;
        float m_StartX, m_StartY;
        bool m_Started;

        void Update()
        {
            if (!m_Started)
            {
                m_StartX = transform.position.x;
                m_StartY = transform.position.y;
                m_Started = true;
            }
            if (transform.position.x - m_StartX < 4)
                GetComponent<CharacterController>().Move(new Vector3(speed, -1, 0) * Time.deltaTime);
        }

        public string Where()
        {
            float x = transform.position.x - m_StartX, rise = transform.position.y - m_StartY;
            if (x > 2.5f && Math.Abs(rise - step) < 0.02f)
                return "climbed";
            if (x < 2 && Math.Abs(rise) < 0.02f)
                return "stopped";
            return "at " + x.ToString("0.000") + " " + rise.ToString("0.000");
        }
    }
}
