using System;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // Bodies a game leaves to come to rest, far from the other probes'
    // scenes: rolled balls, pins stood up, a ragdoll dropped on the floor.
    // Each frame of the probe is one fixed step of 0.02 s.
    public static class RestScenes
    {
        static readonly Vector3 kOrigin = new Vector3(-6000, 500, 0);
        static GameObject s_Root;

        static void StartScene()
        {
            Clear();
            s_Root = new GameObject("RestProbeRoot");
            RestWatch.s_Exits = "";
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

        // A floor whose top is the scene's y = 0: a box, or the plane primitive.
        static void MakeFloor(string floor)
        {
            if (floor == "plane")
            {
                GameObject plane = GameObject.CreatePrimitive(PrimitiveType.Plane);
                plane.name = "Floor";
                plane.transform.parent = s_Root.transform;
                plane.transform.position = kOrigin;
                plane.transform.localScale = new Vector3(8, 1, 8);
            }
            else
                Make("Floor", new Vector3(0, -0.5f, 0), new Vector3(80, 1, 80)).AddComponent(typeof(BoxCollider));
        }

        static Rigidbody AddBody(GameObject gameObject, float mass)
        {
            Rigidbody body = (Rigidbody)gameObject.AddComponent(typeof(Rigidbody));
            body.mass = mass;
            return body;
        }

        // Balls of a golf ball's size up to a metre across, with a game's
        // drag, rolled along x at 1.2 m/s on the floor ("box" or "plane").
        public static string BuildRolledBalls(string floor)
        {
            StartScene();
            MakeFloor(floor);
            float z = -10;
            foreach (float radius in new float[] {0.028f, 0.05f, 0.1f, 0.25f, 0.5f})
            {
                GameObject ball = Make("Ball" + radius.ToString("0.000"), new Vector3(-20, radius, z), Vector3.one);
                ((SphereCollider)ball.AddComponent(typeof(SphereCollider))).radius = radius;
                Rigidbody body = AddBody(ball, 0.05f);
                body.drag = 0.3f;
                body.angularDrag = 1.5f;
                body.velocity = new Vector3(1.2f, 0, 0);
                body.angularVelocity = new Vector3(0, 0, -1.2f / radius);
                ball.AddComponent(typeof(RestWatch));
                z += 4;
            }
            return "ok";
        }

        // Pins: capsules 0.8 m tall stood on their ends on a box floor.
        public static string BuildStandingPins()
        {
            StartScene();
            MakeFloor("box");
            for (int i = 0; i < 5; ++i)
            {
                GameObject pin = Make("Pin" + i, new Vector3(i * 0.5f, 0.4f, 0), Vector3.one);
                CapsuleCollider capsule = (CapsuleCollider)pin.AddComponent(typeof(CapsuleCollider));
                capsule.radius = 0.06f;
                capsule.height = 0.8f;
                AddBody(pin, 1.5f);
                pin.AddComponent(typeof(RestWatch));
            }
            return "ok";
        }

        // A knocked-out ragdoll of seven bodies on character joints, laid on
        // the floor: pelvis, chest and head along x, arms and legs beside them.
        public static string BuildRagdoll()
        {
            StartScene();
            MakeFloor("box");
            Rigidbody pelvis = Part("Pelvis", new Vector3(0, 0.1f, 0), new Vector3(0.3f, 0.2f, 0.35f), 3, null);
            Rigidbody chest = Part("Chest", new Vector3(0.35f, 0.1f, 0), new Vector3(0.4f, 0.2f, 0.4f), 3, pelvis);
            Rigidbody head = Part("Head", new Vector3(0.7f, 0.1f, 0), new Vector3(0.2f, 0.2f, 0.2f), 1, chest);
            Part("ArmLeft", new Vector3(0.45f, 0.05f, 0.45f), new Vector3(0.1f, 0.1f, 0.5f), 0.4f, chest);
            Part("ArmRight", new Vector3(0.45f, 0.05f, -0.45f), new Vector3(0.1f, 0.1f, 0.5f), 0.4f, chest);
            Part("LegLeft", new Vector3(-0.45f, 0.075f, 0.1f), new Vector3(0.6f, 0.15f, 0.15f), 1.5f, pelvis);
            Part("LegRight", new Vector3(-0.45f, 0.075f, -0.1f), new Vector3(0.6f, 0.15f, 0.15f), 1.5f, pelvis);
            return head != null ? "ok" : "no head";
        }

        static Rigidbody Part(string name, Vector3 at, Vector3 size, float mass, Rigidbody parent)
        {
            GameObject part = Make(name, at, size);
            part.AddComponent(typeof(BoxCollider));
            Rigidbody body = AddBody(part, mass);
            part.AddComponent(typeof(RestWatch));
            if (parent != null)
            {
                CharacterJoint joint = (CharacterJoint)part.AddComponent(typeof(CharacterJoint));
                joint.connectedBody = parent;
            }
            return body;
        }

        // One body at rest on the floor, for the sleep calls a script makes.
        public static string BuildRestingBox()
        {
            StartScene();
            MakeFloor("box");
            GameObject box = Make("Box", new Vector3(0, 0.5f, 0), Vector3.one);
            box.AddComponent(typeof(BoxCollider));
            AddBody(box, 1);
            box.AddComponent(typeof(SleepCalls));
            return "ok";
        }

        // A crate, a ball and a standing pin whose script gives them their own
        // size at every step, as scripts that set a size each frame do.
        public static string BuildResizedBodies()
        {
            StartScene();
            MakeFloor("box");
            GameObject crate = Make("Crate", new Vector3(0, 0.5f, 2), Vector3.one);
            crate.AddComponent(typeof(BoxCollider));
            GameObject ball = Make("Ball", new Vector3(2, 0.5f, 2), Vector3.one);
            ball.AddComponent(typeof(SphereCollider));
            GameObject pin = Make("Pin", new Vector3(4, 0.5f, 2), Vector3.one);
            CapsuleCollider capsule = (CapsuleCollider)pin.AddComponent(typeof(CapsuleCollider));
            capsule.radius = 0.25f;
            capsule.height = 1;
            foreach (GameObject body in new[] { crate, ball, pin })
            {
                AddBody(body, 1);
                body.AddComponent(typeof(RestWatch));
                body.AddComponent(typeof(SizeRewrite));
            }
            return "ok";
        }

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            return "ok";
        }

        // The watched bodies that heard they left what they touched.
        public static string Exits() { return RestWatch.s_Exits.Trim(); }

        // What each watched body did: "<name>:<first frame asleep, or awake>
        // <most contact points in one message>:<all of them under it>
        // <speed at 5 s in mm/s> <upright>".
        public static string Report()
        {
            string report = "";
            foreach (RestWatch watch in s_Root.GetComponentsInChildren<RestWatch>())
                report += " " + watch.Summary();
            return report.Trim();
        }
    }

    public class RestWatch : MonoBehaviour
    {
        public static string s_Exits = "";
        int m_FirstAsleep = -1;
        int m_MostPoints;
        bool m_AllUnder = true;
        float m_SpeedAt5;
        Quaternion m_Built;

        void Start() { m_Built = transform.rotation; }

        void FixedUpdate()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            if (m_FirstAsleep < 0 && body.IsSleeping())
                m_FirstAsleep = FrameLog.Frame();
            if (FrameLog.Frame() == 250)
                m_SpeedAt5 = body.velocity.magnitude;
        }

        // A ball's points lie under its centre, within the step's travel;
        // other bodies' are not judged.
        void OnCollisionStay(Collision collision)
        {
            m_MostPoints = Math.Max(m_MostPoints, collision.contacts.Length);
            SphereCollider sphere = GetComponent<SphereCollider>();
            if (sphere == null)
                return;
            Vector3 centre = transform.position;
            foreach (ContactPoint point in collision.contacts)
                m_AllUnder = m_AllUnder && Math.Abs(point.point.x - centre.x) <= 0.03f &&
                             Math.Abs(point.point.y - (centre.y - sphere.radius)) <= 0.005f;
        }

        void OnCollisionExit(Collision collision) { s_Exits += " " + name + "@" + FrameLog.Frame(); }

        public string Summary()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            bool upright = Quaternion.Angle(m_Built, transform.rotation) < 1;
            return name + ":" + (m_FirstAsleep < 0 ? "awake" : m_FirstAsleep.ToString()) + (body.IsSleeping() ? "" : ",woke") + " " +
                   m_MostPoints + ":" + (m_AllUnder ? "under" : "off") + " " + ((int)(m_SpeedAt5 * 1000)).ToString() +
                   " " + (upright ? "upright" : "turned");
        }
    }

    // The sleep calls of a script: the threshold it reads and sets, whether
    // the body sleeps, and a wake-up by hand once it does.
    public class SleepCalls : MonoBehaviour
    {
        int m_Woken = -1;

        void FixedUpdate()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            int frame = FrameLog.Frame();
            if (frame == 1)
                FrameLog.Log("threshold:" + body.sleepThreshold.ToString("0.000") + "," + Physics.sleepThreshold.ToString("0.000"));
            if (body.IsSleeping() && m_Woken < 0)
            {
                FrameLog.Log("asleep");
                body.WakeUp();
                m_Woken = frame;
                FrameLog.Log(body.IsSleeping() ? "still-asleep" : "woken");
            }
            else if (body.IsSleeping() && m_Woken >= 0 && body.sleepThreshold > 0)
            {
                FrameLog.Log("asleep-again");
                // A threshold of 0 keeps it awake once woken.
                body.sleepThreshold = 0;
                body.WakeUp();
            }
            if (frame == 150)
                FrameLog.Log((body.IsSleeping() ? "asleep" : "awake") + "-with-threshold-" + body.sleepThreshold.ToString("0.000"));
        }
    }

    // Writes its collider's size with the value it has, at every step.
    public class SizeRewrite : MonoBehaviour
    {
        void FixedUpdate()
        {
            BoxCollider box = GetComponent<BoxCollider>();
            if (box != null)
                box.size = box.size;
            SphereCollider sphere = GetComponent<SphereCollider>();
            if (sphere != null)
                sphere.radius = sphere.radius;
            CapsuleCollider capsule = GetComponent<CapsuleCollider>();
            if (capsule != null)
                capsule.height = capsule.height;
        }
    }
}
