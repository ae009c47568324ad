using System;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // The physics settings games set most, each at two values in lanes of
    // its own, through the player's frames: what each body did is read back
    // by name. The lanes lie far from the game's and the other probes'
    // objects; each frame of the probe is one fixed step.
    public static class SettingsScenes
    {
        static readonly Vector3 kOrigin = new Vector3(3000, 500, -3000);
        // Layers no probe game uses: balls, a floor kept apart from them, a floor that is not.
        public const int kBallLayer = 28, kApartLayer = 29, kMeetingLayer = 30;
        static GameObject s_Root;
        static Collider s_LaneFloor;
        static int s_Lane;

        static GameObject Make(string name, Vector3 at, Vector3 scale)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.parent = s_Root.transform;
            gameObject.transform.position = kOrigin + at;
            gameObject.transform.localScale = scale;
            return gameObject;
        }

        // A lane's box floor, its top face at the origin's height.
        static Vector3 Lane(PhysicMaterial material, int layer = 0)
        {
            Vector3 lane = new Vector3(0, 0, 12 * s_Lane++);
            GameObject floor = Make("Floor", lane + new Vector3(10, -0.5f, 0), new Vector3(40, 1, 10));
            floor.layer = layer;
            s_LaneFloor = (BoxCollider)floor.AddComponent(typeof(BoxCollider));
            s_LaneFloor.sharedMaterial = material;
            return lane;
        }

        static Rigidbody Body(string name, Vector3 at, Type collider, PhysicMaterial material)
        {
            return Body(name, at, Quaternion.identity, collider, material);
        }

        static Rigidbody Body(string name, Vector3 at, Quaternion rotation, Type collider, PhysicMaterial material)
        {
            GameObject gameObject = Make(name, at, Vector3.one);
            gameObject.transform.rotation = rotation;
            Collider shape = (Collider)gameObject.AddComponent(collider);
            shape.sharedMaterial = material;
            Rigidbody body = (Rigidbody)gameObject.AddComponent(typeof(Rigidbody));
            ((SettingRecord)gameObject.AddComponent(typeof(SettingRecord))).floor = kOrigin.y;
            return body;
        }

        static PhysicMaterial Material(string name, float friction, float bounciness)
        {
            PhysicMaterial material = new PhysicMaterial(name);
            material.dynamicFriction = friction;
            material.staticFriction = friction;
            material.bounciness = bounciness;
            return material;
        }

        // Friction and bounce combines (a slide from 5 m/s on friction 0.9
        // with the body's 0.1; a 1 m drop on bounciness 0 with the ball's 0.8),
        // static friction (a box at rest on a 30 degree slope of dynamic friction 0.3),
        // detectCollisions, IgnoreCollision and layer pairs (a ball over a floor), and the
        // depenetration speed (a box sunk half into its floor), and contact offsets.
        public static string BuildSettingLanes()
        {
            Clear();
            s_Root = new GameObject("SettingsProbeRoot");
            s_Lane = 0;
            PhysicMaterial rough = Material("Rough", 0.9f, 0);
            foreach (PhysicMaterialCombine mode in new[] {PhysicMaterialCombine.Minimum, PhysicMaterialCombine.Maximum})
            {
                PhysicMaterial slick = Material("Slick" + mode, 0.1f, 0);
                slick.frictionCombine = mode;
                Vector3 lane = Lane(rough);
                Rigidbody slider = Body("Friction" + mode, lane + new Vector3(0, 0.5f, 0), typeof(BoxCollider), slick);
                ((SettingRecord)slider.GetComponent(typeof(SettingRecord))).push = new Vector3(5, 0, 0);
            }
            foreach (PhysicMaterialCombine mode in new[] {PhysicMaterialCombine.Minimum, PhysicMaterialCombine.Maximum})
            {
                PhysicMaterial bouncy = Material("Bouncy" + mode, 0.6f, 0.8f);
                bouncy.bounceCombine = mode;
                Vector3 lane = Lane(rough);
                Body("Bounce" + mode, lane + new Vector3(0, 1.5f, 0), typeof(SphereCollider), bouncy);
            }
            foreach (bool ignored in new[] {false, true})
            {
                Vector3 lane = Lane(rough);
                Rigidbody ball = Body("Ignored" + ignored, lane + new Vector3(0, 1.5f, 0), typeof(SphereCollider), rough);
                Physics.IgnoreCollision(ball.GetComponent<Collider>(), s_LaneFloor, ignored);
            }
            foreach (float sticking in new[] {0.3f, 0.8f})
            {
                PhysicMaterial surface = Material("Slope" + sticking, 0.3f, 0);
                surface.staticFriction = sticking;
                Vector3 lane = new Vector3(0, 0, 12 * s_Lane++);
                Quaternion tilt = Quaternion.Euler(0, 0, 30);
                GameObject slope = Make("Slope", lane, new Vector3(40, 1, 10));
                slope.transform.rotation = tilt;
                ((BoxCollider)slope.AddComponent(typeof(BoxCollider))).sharedMaterial = surface;
                Body("Static" + sticking.ToString("0.0", System.Globalization.CultureInfo.InvariantCulture),
                     lane + tilt * new Vector3(0, 1, 0), tilt, typeof(BoxCollider), surface);
            }
            foreach (bool detect in new[] {true, false})
            {
                Vector3 lane = Lane(rough);
                Body("Detect" + detect, lane + new Vector3(0, 1.5f, 0), typeof(SphereCollider), rough).detectCollisions = detect;
            }
            Physics.IgnoreLayerCollision(kBallLayer, kApartLayer, true);
            foreach (int layer in new[] {kMeetingLayer, kApartLayer})
            {
                Vector3 lane = Lane(rough, layer);
                Rigidbody ball = Body("Layers" + (layer == kApartLayer ? "Apart" : "Meeting"), lane + new Vector3(0, 1.5f, 0), typeof(SphereCollider), rough);
                ball.gameObject.layer = kBallLayer;
            }
            // Balls 0.2 m over their floor, of contact offsets 0.01 and 0.1 and
            // of the default offset 0.1: a contact starts within the offsets.
            foreach (float offset in new[] {0.01f, 0.1f})
            {
                Vector3 lane = Lane(rough);
                Body("Offset" + offset.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture),
                     lane + new Vector3(0, 0.7f, 0), typeof(SphereCollider), rough).GetComponent<Collider>().contactOffset = offset;
            }
            {
                Vector3 lane = Lane(rough);
                float offsetBefore = Physics.defaultContactOffset;
                Physics.defaultContactOffset = 0.1f;
                Body("OffsetDefault0.10", lane + new Vector3(0, 0.7f, 0), typeof(SphereCollider), rough);
                Physics.defaultContactOffset = offsetBefore;
            }
            foreach (float cap in new[] {1e32f, 1f})
            {
                Vector3 lane = Lane(rough);
                Rigidbody sunk = Body(cap < 10 ? "DepenetrationCapped" : "DepenetrationFree", lane, typeof(BoxCollider), rough);
                sunk.maxDepenetrationVelocity = cap;
            }
            return "ok";
        }

        // A stack of ten unit boxes, each of the given solver iteration count.
        // A step solves with the largest count of its awake bodies, so the
        // two counts compared are stacked in two runs, not side by side.
        public static string BuildStack(string iterations)
        {
            Clear();
            s_Root = new GameObject("SettingsProbeRoot");
            s_Lane = 0;
            PhysicMaterial rough = Material("Rough", 0.9f, 0);
            Vector3 lane = Lane(rough);
            for (int i = 0; i < 10; ++i)
            {
                Rigidbody box = Body(i == 9 ? "StackTop" : "StackBox", lane + new Vector3(0, 0.5f + i, 0), typeof(BoxCollider), rough);
                box.solverIterationCount = int.Parse(iterations);
            }
            return "ok";
        }

        // How far the stack's top box has sunk from where it was built, in millimetres.
        public static string StackSinking()
        {
            Transform top = s_Root != null ? s_Root.transform.Find("StackTop") : null;
            if (top == null)
                return "no stack";
            return ((kOrigin.y + 9.5f - top.position.y) * 1000).ToString("0.00", System.Globalization.CultureInfo.InvariantCulture);
        }

        public static string Clear()
        {
            Physics.IgnoreLayerCollision(kBallLayer, kApartLayer, false);
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            return "ok";
        }

        // Each named body: how far it went along x, its highest bounce, its
        // height over its floor now, its rise over the first five steps, and
        // its underside's height when its first contact came (-1: none).
        public static string Readings()
        {
            if (s_Root == null)
                return "";
            string all = "";
            foreach (SettingRecord r in s_Root.GetComponentsInChildren(typeof(SettingRecord)))
                if (!r.name.StartsWith("StackBox"))
                    all += (all.Length == 0 ? "" : " ") + r.name + ":" + r.Reading();
            return all;
        }
    }

    // What a script reads of its body each fixed step.
    public class SettingRecord : MonoBehaviour
    {
        public float floor;
        public Vector3 push;
        Vector3 m_Start;
        float m_Bounce, m_EarlyRise, m_EnterGap = -1;
        bool m_Entered;
        int m_Steps;
        bool m_Bounced;

        void FixedUpdate()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            if (m_Steps == 0)
            {
                m_Start = body.position;
                if (push != Vector3.zero)
                    body.velocity = push;
            }
            if (body.velocity.y > 0.05f)
                m_Bounced = true;
            if (m_Bounced)
                m_Bounce = Math.Max(m_Bounce, body.position.y - floor - 0.5f);
            if (m_Steps == 5)
                m_EarlyRise = body.position.y - m_Start.y;
            ++m_Steps;
        }

        // How far the underside was over the floor when the first contact came.
        void OnCollisionEnter(Collision collision)
        {
            if (m_Entered)
                return;
            m_Entered = true;
            m_EnterGap = GetComponent<Rigidbody>().position.y - floor - 0.5f;
        }

        public string Reading()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            System.Globalization.CultureInfo c = System.Globalization.CultureInfo.InvariantCulture;
            return (body.position.x - m_Start.x).ToString("0.000", c) + "/" + m_Bounce.ToString("0.000", c) + "/" +
                   (body.position.y - floor).ToString("0.000", c) + "/" + m_EarlyRise.ToString("0.000", c) + "/" +
                   m_EnterGap.ToString("0.000", c);
        }
    }
}
