using System;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // The physics probes' scenes, far from the game's own objects and from
    // the other probes' scenes: each frame of the probe is one fixed step.
    public static class PhysicsScenes
    {
        static readonly Vector3 kOrigin = new Vector3(-3000, 500, 0);
        static GameObject s_Root;
        static Rigidbody[] s_Bodies = new Rigidbody[0];

        static void StartScene()
        {
            Clear();
            s_Root = new GameObject("PhysicsProbeRoot");
            FrameLog.Start();
        }

        static GameObject Make(string name, float x, float y, Vector3 scale)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.parent = s_Root.transform;
            gameObject.transform.position = kOrigin + new Vector3(x, y, 0);
            gameObject.transform.localScale = scale;
            return gameObject;
        }

        // Seven 5 kg planks of 1 m, each fixed to the next, the first and the
        // last also to the world, as a bridge is built; "0" leaves the
        // bodies' solver iterations at the project's default.
        public static string BuildFixedBridge(string iterations)
        {
            StartScene();
            int count = int.Parse(iterations);
            Rigidbody[] planks = new Rigidbody[7];
            for (int i = 0; i < planks.Length; ++i)
            {
                GameObject plank = Make("Plank" + i, i, 0, new Vector3(1, 0.1f, 0.5f));
                plank.AddComponent(typeof(BoxCollider));
                planks[i] = (Rigidbody)plank.AddComponent(typeof(Rigidbody));
                planks[i].mass = 5;
                if (count > 0)
                    planks[i].solverIterationCount = count;
                FixedJoint joint = (FixedJoint)plank.AddComponent(typeof(FixedJoint));
                if (i > 0)
                    joint.connectedBody = planks[i - 1];
            }
            planks[planks.Length - 1].gameObject.AddComponent(typeof(FixedJoint));
            ((BridgeSag)s_Root.AddComponent(typeof(BridgeSag))).planks = planks;
            return "ok";
        }

        // A wheel on a hinge to the world whose limits stop its spin, either
        // way, with a break torque the stop exceeds many times over.
        public static string BuildStoppedWheels2D()
        {
            StartScene();
            foreach (float spin in new float[] {720, -720})
            {
                GameObject wheel = Make(spin > 0 ? "Forwards" : "Backwards", spin > 0 ? 0 : 5, 0, Vector3.one);
                wheel.AddComponent(typeof(BoxCollider2D));
                Rigidbody2D body = (Rigidbody2D)wheel.AddComponent(typeof(Rigidbody2D));
                body.gravityScale = 0;
                HingeJoint2D hinge = (HingeJoint2D)wheel.AddComponent(typeof(HingeJoint2D));
                JointAngleLimits2D limits = new JointAngleLimits2D();
                limits.min = -30;
                limits.max = 30;
                hinge.limits = limits;
                hinge.useLimits = true;
                hinge.breakTorque = 10;
                body.angularVelocity = spin;
                wheel.AddComponent(typeof(LogJointBreak2D));
            }
            return "ok";
        }

        // Pooled bolts dropped onto the seam of two blocks, so that each
        // meets both in one step; each bolt goes back to its pool (is
        // deactivated) in its first collision message, 3-D or 2-D.
        public static string BuildPooledBolts(string dimensions)
        {
            StartScene();
            bool flat = dimensions == "2D";
            for (int i = 0; i < 4; ++i)
            {
                float x = i * 4;
                foreach (float side in new float[] {-0.5f, 0.5f})
                {
                    GameObject block = Make("Block", x + side, 0, new Vector3(1, 1, 1));
                    if (flat)
                        block.AddComponent(typeof(BoxCollider2D));
                    else
                        block.AddComponent(typeof(BoxCollider));
                }
                GameObject bolt = Make("Bolt" + i, x, 0.5f + 0.3f + 0.05f * i, new Vector3(0.4f, 0.4f, 0.4f));
                if (flat)
                {
                    bolt.AddComponent(typeof(CircleCollider2D));
                    bolt.AddComponent(typeof(Rigidbody2D));
                }
                else
                {
                    bolt.AddComponent(typeof(SphereCollider));
                    bolt.AddComponent(typeof(Rigidbody));
                }
                bolt.AddComponent(typeof(ReturnToPoolOnHit));
            }
            return "ok";
        }

        // Balls of radius 0.05 at 60 m/s on each detection mode at a static
        // rail 5 cm thick, 1.5 m ahead: where each is after the steps.
        public static string BuildBallsAtARail()
        {
            StartScene();
            GameObject rail = Make("Rail", 0, 0, new Vector3(10, 2, 0.05f));
            rail.transform.position += new Vector3(0, 0, 0.025f);
            rail.AddComponent(typeof(BoxCollider));
            Rigidbody[] balls = new Rigidbody[3];
            for (int mode = 0; mode < balls.Length; ++mode)
            {
                GameObject ball = Make("Ball" + mode, mode - 1, 0, new Vector3(0.1f, 0.1f, 0.1f));
                ball.transform.position += new Vector3(0, 0, -1.5f);
                ball.AddComponent(typeof(SphereCollider));
                balls[mode] = (Rigidbody)ball.AddComponent(typeof(Rigidbody));
                balls[mode].collisionDetectionMode = (CollisionDetectionMode)mode;
                balls[mode].velocity = new Vector3(0, 0, 60);
            }
            s_Bodies = balls;
            return "ok";
        }

        // Cubes 0.15 x 0.15 x 0.6 flying along their length at two static
        // shields 5 cm thick, 5 cm apart: one at 10 m/s on discrete detection,
        // two at 120 m/s on continuous and continuous dynamic; each says its
        // collision messages with their first normal.
        public static string BuildCubesAtShields()
        {
            StartScene();
            foreach (float z in new float[] {0.025f, 0.125f})
            {
                GameObject shield = Make("Shield", 0, 0, new Vector3(10, 2, 0.05f));
                shield.transform.position += new Vector3(0, 0, z);
                shield.AddComponent(typeof(BoxCollider));
            }
            float[] speeds = {10, 120, 120};
            Rigidbody[] cubes = new Rigidbody[speeds.Length];
            for (int i = 0; i < cubes.Length; ++i)
            {
                GameObject cube = Make("Cube" + i, i - 1, 0, new Vector3(0.15f, 0.15f, 0.6f));
                // Boxes meet only once they overlap: three steps take the slow
                // cube's front 5 mm into the first shield, as a game's would.
                cube.transform.position += new Vector3(0, 0, -0.895f);
                cube.AddComponent(typeof(BoxCollider));
                cube.AddComponent(typeof(LogCollisionNormal));
                cubes[i] = (Rigidbody)cube.AddComponent(typeof(Rigidbody));
                cubes[i].useGravity = false;
                cubes[i].collisionDetectionMode = (CollisionDetectionMode)i;
                cubes[i].velocity = new Vector3(0, 0, speeds[i]);
            }
            s_Bodies = cubes;
            return "ok";
        }

        // Balls of radius 0.05 on continuous dynamic detection at 20 and
        // 40 m/s, each 10 cm aside of a static bumper ball of radius 0.3
        // (its own, 3 m from the other's) whose face is 1.5 m ahead.
        public static string BuildBallsAtABumper()
        {
            StartScene();
            float[] speeds = {20, 40};
            Rigidbody[] balls = new Rigidbody[speeds.Length];
            for (int i = 0; i < balls.Length; ++i)
            {
                GameObject bumper = Make("Bumper" + i, 0, 3 * i, new Vector3(0.6f, 0.6f, 0.6f));
                bumper.transform.position += new Vector3(0, 0, 0.3f);
                bumper.AddComponent(typeof(SphereCollider));
                GameObject ball = Make("Ball" + i, 0.1f, 3 * i, new Vector3(0.1f, 0.1f, 0.1f));
                ball.transform.position += new Vector3(0, 0, -1.55f);
                ball.AddComponent(typeof(SphereCollider));
                DeepestInto deepest = (DeepestInto)ball.AddComponent(typeof(DeepestInto));
                deepest.centre = bumper.transform.position;
                deepest.reach = 0.35f;
                balls[i] = (Rigidbody)ball.AddComponent(typeof(Rigidbody));
                balls[i].useGravity = false;
                balls[i].collisionDetectionMode = CollisionDetectionMode.ContinuousDynamic;
                balls[i].velocity = new Vector3(0, 0, speeds[i]);
            }
            s_Bodies = balls;
            return "ok";
        }

        // Pucks of radius 0.07 held to their plane on continuous dynamic
        // detection, bouncy and frictionless as their walls are (bounciness 1,
        // combined by the larger), each driven into a wedge of two walls it
        // meets within a step: at 24 m/s into walls at 75 and 135 degrees to
        // its way 10 and 2 cm ahead, at 12 m/s into walls at 30 and 150
        // degrees 10 and 28 cm ahead, the second met sliding along the first.
        public static string BuildPucksInWedges()
        {
            StartScene();
            PhysicMaterial bouncy = new PhysicMaterial("Bouncy");
            bouncy.bounciness = 1;
            bouncy.dynamicFriction = 0;
            bouncy.staticFriction = 0;
            bouncy.bounceCombine = PhysicMaterialCombine.Maximum;
            // Each wedge: its walls' angles, their gaps of travel, the speed.
            float[][] wedges = {new float[] {75, 135, 0.1f, 0.02f, 24}, new float[] {30, 150, 0.1f, 0.28f, 12}};
            Rigidbody[] pucks = new Rigidbody[wedges.Length];
            for (int i = 0; i < wedges.Length; ++i)
            {
                float x = 4 * i;
                for (int w = 0; w < 2; ++w)
                {
                    float along = wedges[i][w] * Mathf.Deg2Rad;
                    Vector3 towardsPuck = new Vector3(Mathf.Cos(along), 0, -Mathf.Sin(along));
                    float apart = 0.07f + wedges[i][2 + w] * -towardsPuck.z;
                    GameObject wall = Make("Wall", x, 0, new Vector3(4, 0.4f, 0.05f));
                    wall.transform.rotation =
                        Quaternion.Euler(0, Mathf.Atan2(towardsPuck.x, towardsPuck.z) * Mathf.Rad2Deg, 0);
                    wall.transform.position -= towardsPuck * (apart + 0.025f);
                    ((BoxCollider)wall.AddComponent(typeof(BoxCollider))).sharedMaterial = bouncy;
                }
                GameObject puck = Make("Puck" + i, x, 0, new Vector3(0.14f, 0.14f, 0.14f));
                ((SphereCollider)puck.AddComponent(typeof(SphereCollider))).sharedMaterial = bouncy;
                puck.AddComponent(typeof(FastestSpeed));
                pucks[i] = (Rigidbody)puck.AddComponent(typeof(Rigidbody));
                pucks[i].useGravity = false;
                pucks[i].constraints = RigidbodyConstraints.FreezePositionY | RigidbodyConstraints.FreezeRotationX |
                                       RigidbodyConstraints.FreezeRotationZ;
                pucks[i].collisionDetectionMode = CollisionDetectionMode.ContinuousDynamic;
                pucks[i].velocity = new Vector3(0, 0, wedges[i][4]);
            }
            s_Bodies = pucks;
            return "ok";
        }

        // Each puck of the wedges' scene: "kept" while no step read it more
        // than 2 % faster than it came, else its most; "back" once it leaves
        // the wedge the way it came.
        public static string PuckSpeeds()
        {
            string speeds = "";
            foreach (Rigidbody body in s_Bodies)
            {
                FastestSpeed record = (FastestSpeed)body.GetComponent(typeof(FastestSpeed));
                float ratio = record.fastest / record.first;
                speeds += (speeds.Length == 0 ? "" : " ") + body.name + ":" +
                          (ratio <= 1.02f ? "kept" : "x" + ratio.ToString("0.00", System.Globalization.CultureInfo.InvariantCulture)) +
                          (body.velocity.z < 0 ? ",back" : ",ahead");
            }
            return speeds;
        }

        // Each ball of the bumper's scene: "outside" while it never came more
        // than a centimetre into the bumper, else how far it did.
        public static string BumperDepths()
        {
            string depths = "";
            foreach (Rigidbody body in s_Bodies)
            {
                float deepest = ((DeepestInto)body.GetComponent(typeof(DeepestInto))).deepest;
                depths += (depths.Length == 0 ? "" : " ") + body.name + ":" +
                          (deepest <= 0.01f ? "outside" : Mathf.RoundToInt(deepest * 1000) + "mm");
            }
            return depths;
        }

        // Each body of the last such scene: in front of its rail or shield
        // ("front": no part of it past the face at z 0, beyond a centimetre),
        // or "passed"; the body's depth along z gives its front.
        public static string BodySides(string depth)
        {
            float half = float.Parse(depth, System.Globalization.CultureInfo.InvariantCulture) / 2;
            string sides = "";
            foreach (Rigidbody body in s_Bodies)
            {
                float front = body.position.z - kOrigin.z + half;
                sides += (sides.Length == 0 ? "" : " ") + body.name + ":" + (front <= 0.01f ? "front" : "passed");
            }
            return sides;
        }

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            s_Root = null;
            ReturnToPoolOnHit.s_Hits = "";
            s_Bodies = new Rigidbody[0];
            return "ok";
        }

        public static string BoltHits() { return ReturnToPoolOnHit.s_Hits.Trim(); }
    }

    // The largest drop of any plank below where it was built, in
    // millimetres, after the steps so far.
    public class BridgeSag : MonoBehaviour
    {
        public Rigidbody[] planks;
        float[] m_Heights;
        public static float s_Millimetres;

        void FixedUpdate()
        {
            if (m_Heights == null)
            {
                m_Heights = new float[planks.Length];
                for (int i = 0; i < planks.Length; ++i)
                    m_Heights[i] = planks[i].position.y;
                s_Millimetres = 0;
                return;
            }
            for (int i = 0; i < planks.Length; ++i)
                s_Millimetres = Math.Max(s_Millimetres, (m_Heights[i] - planks[i].position.y) * 1000);
        }

        public static string Sag() { return s_Millimetres.ToString("0.0"); }
    }

    public class LogJointBreak2D : MonoBehaviour
    {
        void OnJointBreak2D(Joint2D joint) { FrameLog.Log("broke:" + name); }
    }

    // Every collision message a bolt gets: the first sends it back to its
    // pool; any after it reaches an object the game put away.
    public class ReturnToPoolOnHit : MonoBehaviour
    {
        public static string s_Hits = "";

        void Hit(string message)
        {
            s_Hits += " " + name + ":" + message + (gameObject.activeSelf ? "" : ",pooled") + "@" + FrameLog.Frame();
            gameObject.SetActive(false);
        }

        void OnCollisionEnter(Collision collision) { Hit("enter"); }
        void OnCollisionStay(Collision collision) { Hit("stay"); }
        void OnCollisionExit(Collision collision) { Hit("exit"); }
        void OnCollisionEnter2D(Collision2D collision) { Hit("enter2D"); }
        void OnCollisionStay2D(Collision2D collision) { Hit("stay2D"); }
        void OnCollisionExit2D(Collision2D collision) { Hit("exit2D"); }
    }

    // How far a round body's centre came within `reach` of a point, over
    // the fixed steps so far.
    public class DeepestInto : MonoBehaviour
    {
        public Vector3 centre;
        public float reach;
        public float deepest = -1;

        void FixedUpdate()
        {
            deepest = Mathf.Max(deepest, reach - Vector3.Distance(transform.position, centre));
        }
    }

    // The speed a body had at its first fixed step, and the most it read at any.
    public class FastestSpeed : MonoBehaviour
    {
        public float first = -1;
        public float fastest;

        void FixedUpdate()
        {
            float speed = ((Rigidbody)GetComponent(typeof(Rigidbody))).velocity.magnitude;
            if (first < 0)
                first = speed;
            fastest = Mathf.Max(fastest, speed);
        }
    }

    // A body's collision messages, each with its first contact's normal.
    public class LogCollisionNormal : MonoBehaviour
    {
        void OnCollisionEnter(Collision collision)
        {
            Vector3 n = collision.contacts[0].normal;
            FrameLog.Log("enter:" + name + ":(" + Tenths(n.x) + "," + Tenths(n.y) + "," + Tenths(n.z) + ")");
        }

        // Adding zero turns a rounded -0 into 0.
        static string Tenths(float value) { return (Mathf.Round(value * 10) / 10 + 0f).ToString("0.0"); }
    }
}
