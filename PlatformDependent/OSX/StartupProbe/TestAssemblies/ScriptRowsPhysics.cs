using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // Moves its body in the first fixed steps, as a character or a moving
    // platform does, and logs where each step left it.
    public class BodyMover : MonoBehaviour
    {
        public static List<string> Log = new List<string>();
        public Vector3 target;
        int m_Steps;

        void FixedUpdate()
        {
            Rigidbody body = GetComponent<Rigidbody>();
            if (m_Steps == 0)
            {
                body.MovePosition(target);
                body.MoveRotation(Quaternion.Euler(0, 90, 0));
            }
            else if (m_Steps < 3)
                Log.Add(name + ":" + Text.Of(transform.position - target) + Text.Of(transform.eulerAngles));
            ++m_Steps;
        }
    }

    // Logs the other collider of each first contact.
    public class ContactLogger : MonoBehaviour
    {
        public static List<string> Log = new List<string>();

        void OnCollisionEnter(Collision collision)
        {
            ContactPoint contact = collision.contacts[0];
            Log.Add(name + " met " + contact.otherCollider.name + " as " + contact.thisCollider.name);
        }
    }

    // The physics and navigation rows: 2-D line, ray, circle and box casts
    // and overlaps into new arrays and into a game's own; bodies moved to
    // a pose; colliders' own casts; materials; an agent on the game's
    // navigation mesh placed and moved by script; paths and the mesh's
    // triangles.
    public static class PhysicsRows
    {
        const int kLayer = 30;
        const int kMask = 1 << kLayer;
        static GameObject s_Root;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            BodyMover.Log.Clear();
            ContactLogger.Log.Clear();
            return "ok";
        }

        static GameObject Make(string name, Vector3 position)
        {
            if (s_Root == null)
                s_Root = new GameObject("ScriptRowsPhysics");
            GameObject made = new GameObject(name);
            made.layer = kLayer;
            made.transform.parent = s_Root.transform;
            made.transform.position = position;
            return made;
        }

        static string Names(RaycastHit2D[] hits, int count)
        {
            List<string> names = new List<string>();
            for (int i = 0; i < count; ++i)
                names.Add(hits[i].collider.name);
            return string.Join(",", names.ToArray());
        }

        static string Names(Collider2D[] colliders, int count)
        {
            List<string> names = new List<string>();
            for (int i = 0; i < count; ++i)
                names.Add(colliders[i].name);
            names.Sort();
            return string.Join(",", names.ToArray());
        }

        // Two boxes and a circle in a row along X, far from the game's own.
        public static string Queries2D()
        {
            RowTable t = new RowTable();
            Vector2 o = new Vector2(500, 0);
            Make("Near", new Vector3(503, 0, 0)).AddComponent<BoxCollider2D>().size = new Vector2(1, 1);
            Make("Far", new Vector3(506, 0, 0)).AddComponent<BoxCollider2D>().size = new Vector2(1, 1);
            Make("Round", new Vector3(509, 0, 0)).AddComponent<CircleCollider2D>().radius = 0.5f;

            RaycastHit2D hit = Physics2D.Linecast(o, o + new Vector2(10, 0), kMask);
            t.Expect("Linecast", hit.collider.name + Text.Of(hit.point - o) + Text.Of(hit.normal) + Text.Of(hit.fraction), "Near(2.500,0.000)(-1.000,0.000)0.250");
            t.Expect("Linecast distance", hit.distance, 2.5f);
            t.Expect("Linecast missing", (bool)Physics2D.Linecast(o, o + new Vector2(0, 10), kMask), false);
            t.Expect("Linecast of another layer", (bool)Physics2D.Linecast(o, o + new Vector2(10, 0), 1 << 29), false);
            RaycastHit2D[] all = Physics2D.LinecastAll(o, o + new Vector2(10, 0), kMask);
            t.Expect("LinecastAll nearest first", Names(all, all.Length), "Near,Far,Round");
            RaycastHit2D[] room = new RaycastHit2D[2];
            t.Expect("LinecastNonAlloc fills the room", Physics2D.LinecastNonAlloc(o, o + new Vector2(10, 0), room, kMask) + ":" + Names(room, 2),
                     "2:Near,Far");
            hit = Physics2D.Raycast(o, Vector2.right, 4, kMask);
            t.Expect("Raycast within its distance", hit.collider.name, "Near");
            t.Expect("Raycast short of it", (bool)Physics2D.Raycast(o, Vector2.right, 2, kMask), false);
            t.Expect("RaycastAll", Physics2D.RaycastAll(o, Vector2.right, 20, kMask).Length, 3);
            t.Expect("RaycastNonAlloc", Physics2D.RaycastNonAlloc(o, Vector2.right, new RaycastHit2D[8], 20, kMask), 3);

            // A circle of radius 1 along y = 0.9 touches the round one only
            // as it passes; boxes of height 1 catch it too.
            hit = Physics2D.CircleCast(o + new Vector2(0, 0.9f), 1, Vector2.right, 20, kMask);
            // Where the circle meets the box's corner, within the solver's skin.
            t.Expect("CircleCast", hit.collider.name + Text.Of(hit.centroid.y - o.y), "Near0.900");
            t.Near("CircleCast centroid", hit.centroid.x - o.x, 1.5835f, 0.01f);
            t.Expect("CircleCastAll", Names(Physics2D.CircleCastAll(o, 0.25f, Vector2.right, 20, kMask), 3), "Near,Far,Round");
            t.Expect("CircleCastNonAlloc", Physics2D.CircleCastNonAlloc(o, 0.25f, Vector2.right, new RaycastHit2D[1], 20, kMask), 1);
            hit = Physics2D.BoxCast(o, new Vector2(1, 1), 0, Vector2.right, 20, kMask);
            t.Expect("BoxCast", hit.collider.name, "Near");
            t.Near("BoxCast centroid", hit.centroid.x - o.x, 2.0f, 0.01f);
            t.Near("BoxCast turned", Physics2D.BoxCast(o, new Vector2(1, 1), 45, Vector2.right, 20, kMask).centroid.x - o.x, 1.7929f, 0.01f);
            t.Expect("BoxCastAll", Physics2D.BoxCastAll(o, new Vector2(1, 1), 0, Vector2.right, 20, kMask).Length, 3);
            t.Expect("BoxCastNonAlloc", Physics2D.BoxCastNonAlloc(o, new Vector2(1, 1), 0, Vector2.right, new RaycastHit2D[4], 20, kMask), 3);

            Ray down = new Ray(new Vector3(506, 0, -10), Vector3.forward);
            t.Expect("GetRayIntersection", Physics2D.GetRayIntersection(down, 20, kMask).collider.name, "Far");
            t.Expect("GetRayIntersectionAll", Physics2D.GetRayIntersectionAll(down, 20, kMask).Length, 1);
            t.Expect("GetRayIntersectionNonAlloc", Physics2D.GetRayIntersectionNonAlloc(down, new RaycastHit2D[2], 20, kMask), 1);

            t.Expect("OverlapPoint", Physics2D.OverlapPoint(new Vector2(509.2f, 0.2f), kMask).name, "Round");
            t.Expect("OverlapPoint of nothing", Physics2D.OverlapPoint(new Vector2(501, 0), kMask), null);
            Collider2D[] all2 = Physics2D.OverlapPointAll(new Vector2(503, 0), kMask);
            t.Expect("OverlapPointAll", Names(all2, all2.Length), "Near");
            t.Expect("OverlapCircle", Physics2D.OverlapCircle(new Vector2(504.4f, 0), 1, kMask).name, "Near");
            all2 = Physics2D.OverlapCircleAll(new Vector2(504.5f, 0), 1.2f, kMask);
            t.Expect("OverlapCircleAll", Names(all2, all2.Length), "Far,Near");
            Collider2D[] found = new Collider2D[4];
            t.Expect("OverlapCircleNonAlloc", Physics2D.OverlapCircleNonAlloc(new Vector2(504.5f, 0), 1.2f, found, kMask), 2);
            t.Expect("OverlapArea", Physics2D.OverlapArea(new Vector2(505, -1), new Vector2(507, 1), kMask).name, "Far");
            all2 = Physics2D.OverlapAreaAll(new Vector2(502, -1), new Vector2(510, 1), kMask);
            t.Expect("OverlapAreaAll", Names(all2, all2.Length), "Far,Near,Round");
            t.Expect("OverlapAreaNonAlloc", Physics2D.OverlapAreaNonAlloc(new Vector2(502, -1), new Vector2(510, 1), found, kMask) + ":" +
                     Names(found, 3), "3:Far,Near,Round");
            t.Expect("OverlapPointNonAlloc", Physics2D.OverlapPointNonAlloc(new Vector2(506, 0), found, kMask), 1);
            return t.Result();
        }

        // A box resting on a polygon floor with a step cut into it, a
        // body set asleep and woken, and the contacts after the frames.
        public static string BuildBodies2D()
        {
            GameObject floor = Make("Floor2D", new Vector3(600, 0, 0));
            PolygonCollider2D ground = floor.AddComponent<PolygonCollider2D>();
            ground.pathCount = 2;
            ground.SetPath(0, new Vector2[] {new Vector2(-5, -1), new Vector2(5, -1), new Vector2(5, 0), new Vector2(-5, 0)});
            ground.SetPath(1, new Vector2[] {new Vector2(6, -1), new Vector2(8, -1), new Vector2(8, 1), new Vector2(6, 1)});
            GameObject box = Make("Box2D", new Vector3(600, 0.5f, 0));
            box.AddComponent<BoxCollider2D>().size = new Vector2(1, 1);
            box.AddComponent<Rigidbody2D>();
            GameObject sleeper = Make("Sleeper2D", new Vector3(610, 5, 0));
            sleeper.AddComponent<CircleCollider2D>().radius = 0.5f;
            sleeper.AddComponent<Rigidbody2D>().Sleep();
            return "ok";
        }

        public static string Bodies2D()
        {
            RowTable t = new RowTable();
            PolygonCollider2D ground = s_Root.transform.Find("Floor2D").GetComponent<PolygonCollider2D>();
            t.Expect("pathCount and GetTotalPointCount", ground.pathCount + ":" + ground.GetTotalPointCount(), "2:8");
            t.Expect("GetPath", Text.Of(ground.GetPath(1)[2]), "(8.000,1.000)");
            t.Expect("points are the first path", ground.points.Length + ":" + Text.Of(ground.points[1]), "4:(5.000,-1.000)");
            ground.points = ground.points;
            t.Expect("points set keeps one path", ground.pathCount, 1);
            ground.CreatePrimitive(6, new Vector2(2, 2), Vector2.zero);
            t.Expect("CreatePrimitive", ground.pathCount + ":" + ground.GetTotalPointCount(), "1:6");
            Rigidbody2D box = s_Root.transform.Find("Box2D").GetComponent<Rigidbody2D>();
            Collider2D boxCollider = box.GetComponent<Collider2D>();
            t.Expect("attachedRigidbody", boxCollider.attachedRigidbody == box, true);
            Rigidbody2D sleeper = s_Root.transform.Find("Sleeper2D").GetComponent<Rigidbody2D>();
            t.Expect("a body put to sleep stays there", sleeper.IsAwake() + ":" + sleeper.IsSleeping() + ":" + Text.Of(sleeper.position.y), "False:True:5.000");
            sleeper.WakeUp();
            t.Expect("WakeUp", sleeper.IsAwake(), true);
            int iterations = Physics2D.velocityIterations;
            Physics2D.velocityIterations = 12;
            t.Expect("Physics2D.velocityIterations", Physics2D.velocityIterations, 12);
            Physics2D.velocityIterations = iterations;
            return t.Result();
        }

        public static string Touching2D()
        {
            Rigidbody2D box = s_Root.transform.Find("Box2D").GetComponent<Rigidbody2D>();
            Collider2D ground = s_Root.transform.Find("Floor2D").GetComponent<Collider2D>();
            Collider2D boxCollider = box.GetComponent<Collider2D>();
            Rigidbody2D sleeper = s_Root.transform.Find("Sleeper2D").GetComponent<Rigidbody2D>();
            return "body:" + box.IsTouching(ground) + " collider:" + boxCollider.IsTouching(ground) + " falling:" + (sleeper.position.y < 5) + " far:" +
                   sleeper.IsTouching(ground);
        }

        public static string BuildMovingBodies()
        {
            Time.timeScale = 1;
            GameObject free = Make("FreeBody", new Vector3(600, 50, 0));
            free.AddComponent<BoxCollider>();
            Rigidbody freeBody = free.AddComponent<Rigidbody>();
            freeBody.useGravity = false;
            free.AddComponent<BodyMover>().target = new Vector3(602, 50, 0);
            GameObject held = Make("KinematicBody", new Vector3(610, 50, 0));
            held.AddComponent<BoxCollider>();
            held.AddComponent<Rigidbody>().isKinematic = true;
            held.AddComponent<BodyMover>().target = new Vector3(611, 50, 1);

            // A falling box meets a floor, and says which.
            GameObject floor = Make("Floor", new Vector3(620, 40, 0));
            floor.AddComponent<BoxCollider>().size = new Vector3(10, 1, 10);
            GameObject faller = Make("Faller", new Vector3(620, 41.2f, 0));
            faller.AddComponent<BoxCollider>();
            faller.AddComponent<Rigidbody>();
            faller.AddComponent<ContactLogger>();
            return "ok";
        }

        public static string MovedBodies()
        {
            string moved = string.Join(" ", BodyMover.Log.ToArray()) + " " + string.Join(" ", ContactLogger.Log.ToArray());
            BodyMover.Log.Clear();
            ContactLogger.Log.Clear();
            return moved;
        }

        public static string Colliders3D()
        {
            RowTable t = new RowTable();
            GameObject box = Make("Crate", new Vector3(700, 0, 0));
            BoxCollider collider = box.AddComponent<BoxCollider>();
            RaycastHit hit;
            t.Expect("Collider.Raycast", collider.Raycast(new Ray(new Vector3(695, 0, 0), Vector3.right), out hit, 10) + Text.Of(hit.point),
                     "True(699.500,0.000,0.000)");
            t.Expect("Collider.Raycast too short", collider.Raycast(new Ray(new Vector3(695, 0, 0), Vector3.right), out hit, 2), false);
            t.Expect("Collider.ClosestPointOnBounds", collider.ClosestPointOnBounds(new Vector3(703, 2, 0)), new Vector3(700.5f, 0.5f, 0));
            Rigidbody body = box.AddComponent<Rigidbody>();
            t.Expect("Rigidbody.ClosestPointOnBounds", body.ClosestPointOnBounds(new Vector3(697, 0, 0)), new Vector3(699.5f, 0, 0));
            PhysicMaterial unnamed = new PhysicMaterial();
            PhysicMaterial slippery = new PhysicMaterial("Ice");
            slippery.staticFriction2 = 0.25f;
            slippery.dynamicFriction = 0.05f;
            t.Expect("PhysicMaterial()", unnamed.name, "");
            // The second frictions are kept for old scripts: they read 0.
            t.Expect("PhysicMaterial(name)", slippery.name + ":" + Text.Of(slippery.staticFriction2) + ":" + Text.Of(slippery.dynamicFriction),
                     "Ice:0.000:0.050");
            collider.sharedMaterial = slippery;
            t.Expect("a collider's material", collider.sharedMaterial == slippery, true);
            Object.DestroyImmediate(unnamed);
            return t.Result();
        }

        // An agent of its own on the game's walkable ground, which runs
        // from (1, 1) to (6, 6) round a hole from (2.5, 2.5) to (4.5, 4.5).
        public static string BuildAgent()
        {
            Time.timeScale = 1;
            GameObject walker = Make("Walker", new Vector3(1.5f, 0, 1.5f));
            walker.layer = 0;
            NavMeshAgent agent = walker.AddComponent<NavMeshAgent>();
            agent.radius = 0.3f;
            agent.speed = 2;
            return "ok";
        }

        public static string AgentRows()
        {
            RowTable t = new RowTable();
            NavMeshAgent agent = s_Root.transform.Find("Walker").GetComponent<NavMeshAgent>();
            t.Expect("isOnNavMesh", agent.isOnNavMesh, true);
            agent.nextPosition = new Vector3(5.5f, 0, 1.5f);
            t.Expect("nextPosition set by script", agent.nextPosition, new Vector3(5.5f, 0, 1.5f));
            t.Expect("Warp", agent.Warp(new Vector3(1.5f, 0, 5.5f)) + Text.Of(agent.transform.position), "True(1.500,0.000,5.500)");
            agent.Move(new Vector3(1, 0, 0));
            t.Expect("Move along the ground", agent.nextPosition, new Vector3(2.5f, 0, 5.5f));
            NavMeshPath path = new NavMeshPath();
            t.Expect("CalculatePath round the hole", agent.CalculatePath(new Vector3(5.5f, 0, 1.5f), path) + ":" + path.status, "True:PathComplete");
            Vector3[] corners = path.corners;
            t.Expect("the path's corners go round the hole", corners.Length >= 3 && corners[0] == agent.nextPosition, true);
            Vector3[] some = new Vector3[2];
            t.Expect("GetCornersNonAlloc", path.GetCornersNonAlloc(some), 2);
            path.ClearCorners();
            t.Expect("ClearCorners", path.corners.Length, 0);
            NavMeshPath straight = new NavMeshPath();
            t.Expect("NavMesh.CalculatePath", NavMesh.CalculatePath(new Vector3(1.5f, 0, 1.5f), new Vector3(5.5f, 0, 1.5f), NavMesh.AllAreas, straight) +
                     ":" + straight.corners.Length, "True:2");
            t.Expect("SetPath", agent.SetPath(straight) + ":" + agent.hasPath, "True:True");
            t.Expect("pathEndPosition", agent.pathEndPosition, new Vector3(5.5f, 0, 1.5f));
            OffMeshLinkData link = agent.currentOffMeshLinkData;
            t.Expect("currentOffMeshLinkData off a link", link.valid + "," + agent.nextOffMeshLinkData.valid, "False,False");
            agent.ResetPath();
            agent.destination = new Vector3(5.5f, 0, 5.5f);
            t.Expect("destination set", agent.destination, new Vector3(5.5f, 0, 5.5f));
            t.Expect("SetDestination", agent.SetDestination(new Vector3(5.5f, 0, 5.5f)), true);
            NavMeshTriangulation ground = NavMesh.CalculateTriangulation();
            t.Expect("CalculateTriangulation", ground.vertices.Length > 0 && ground.indices.Length % 3 == 0 && ground.indices.Length >= 24, true);
            Vector3[] vertices;
            int[] indices;
            // Older games call the obsolete forms.
#pragma warning disable 618
            NavMesh.Triangulate(out vertices, out indices);
            t.Expect("Triangulate", vertices.Length == ground.vertices.Length && indices.Length == ground.indices.Length, true);
            float prediction = NavMesh.avoidancePredictionTime;
            NavMesh.avoidancePredictionTime = 3;
            t.Expect("avoidancePredictionTime", NavMesh.avoidancePredictionTime, 3.0f);
            NavMesh.avoidancePredictionTime = prediction;
            int iterations = NavMesh.pathfindingIterationsPerFrame;
            NavMesh.pathfindingIterationsPerFrame = 250;
            t.Expect("pathfindingIterationsPerFrame", NavMesh.pathfindingIterationsPerFrame, 250);
            NavMesh.pathfindingIterationsPerFrame = iterations;
            NavMesh.AddOffMeshLinks();
            NavMesh.RestoreNavMesh();
#pragma warning restore 618
            t.Expect("AddOffMeshLinks and RestoreNavMesh leave the ground", NavMesh.CalculateTriangulation().indices.Length, ground.indices.Length);
            return t.Result();
        }

        public static string WarpOffTheMesh()
        {
            NavMeshAgent agent = s_Root.transform.Find("Walker").GetComponent<NavMeshAgent>();
            bool warped = agent.Warp(new Vector3(40, 0, 40));
            return "warped:" + warped + " on:" + agent.isOnNavMesh + " at:" + Text.Of(agent.transform.position);
        }

        public static string AgentAfterFrames()
        {
            NavMeshAgent agent = s_Root.transform.Find("Walker").GetComponent<NavMeshAgent>();
            return "moving:" + (agent.velocity.magnitude > 0.5f) + " remaining:" + (agent.remainingDistance < 4) + " at:" +
                   Text.Of(agent.transform.position.y);
        }
    }
}
