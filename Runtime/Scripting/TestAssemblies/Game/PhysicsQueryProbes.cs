using System;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over Physics, RaycastHit, Rigidbody and ConstantForce; each
// returns what it saw, an exception as "Type: message".
public static class PhysicsQueryProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string Name(Collider collider)
    {
        return collider != null ? collider.name : "null";
    }

    // Hits into 4 elements along +Z; elements past the count keep their marks.
    public static string NonAllocKeepsTheRest()
    {
        RaycastHit[] hits = new RaycastHit[4];
        for (int i = 0; i < hits.Length; ++i)
            hits[i].distance = -1 - i;
        int count = Physics.RaycastNonAlloc(Vector3.zero, new Vector3(0, 0, 10), hits, 100.0F);
        // The world's order is its own: the hits are listed nearest first.
        if (count == 2 && hits[1].distance < hits[0].distance)
        {
            RaycastHit swap = hits[0];
            hits[0] = hits[1];
            hits[1] = swap;
        }
        string seen = count.ToString();
        for (int i = 0; i < hits.Length; ++i)
            seen += " " + Name(hits[i].collider) + ":" + F(hits[i].distance);
        return seen;
    }

    public static string RaycastAllByDirection()
    {
        return Physics.RaycastAll(Vector3.zero, new Vector3(0, 0, 10), 100.0F).Length + " " +
               Physics.RaycastAll(Vector3.zero, Vector3.zero, 100.0F).Length + " " +
               Physics.RaycastAll(Vector3.zero, new Vector3(0, 0, 1e-6F), 100.0F).Length;
    }

    public static string RaycastFillsAndAMissClears()
    {
        RaycastHit hit;
        bool first = Physics.Raycast(Vector3.zero, new Vector3(0, 0, 1), out hit, 100.0F);
        string seen = first + " " + Name(hit.collider) + " " + F(hit.distance) + " " + hit.triangleIndex;
        bool second = Physics.Raycast(Vector3.zero, new Vector3(0, 1, 0), out hit, 100.0F);
        return seen + " | " + second + " " + Name(hit.collider);
    }

    public static string OverlapsAndChecks()
    {
        Collider[] all = Physics.OverlapSphere(new Vector3(0, 0, 4), 3.0F);
        Collider[] some = new Collider[1];
        int count = Physics.OverlapSphereNonAlloc(new Vector3(0, 0, 4), 3.0F, some);
        return all.Length + " " + count + " " + (some[0] != null) + " " + Physics.CheckSphere(new Vector3(0, 0, 2), 0.1F) + " " +
               Physics.CheckBox(new Vector3(0, 5, 0), new Vector3(1, 1, 1), Quaternion.identity);
    }

    // Many queries while the collector runs: every hit names the right collider.
    public static string ManyNonAllocCalls()
    {
        RaycastHit[] hits = new RaycastHit[4];
        Collider[] colliders = new Collider[4];
        int wrong = 0;
        for (int i = 0; i < 1000; ++i)
        {
            int count = Physics.RaycastNonAlloc(Vector3.zero, new Vector3(0, 0, 1), hits, 100.0F);
            if (count != 2 || (Name(hits[0].collider) + Name(hits[1].collider)).Replace("Near", "").Replace("Far", "") != "")
                ++wrong;
            if (Physics.OverlapSphereNonAlloc(new Vector3(0, 0, 4), 3.0F, colliders) != 2 || colliders[0] == null)
                ++wrong;
            if (i % 50 == 0)
                GC.Collect();
            object[] garbage = new object[16];
            garbage[0] = new int[64];
        }
        return wrong.ToString();
    }

    public static string GravityOnAWorker()
    {
        string seen = "not run";
        Thread worker = new Thread(() => {
            string read = Try(() => F(Physics.gravity.y));
            string write = Try(() => { Physics.gravity = Vector3.zero; return "set"; });
            seen = read + " | " + write;
        });
        worker.Start();
        worker.Join();
        return seen;
    }

    public static string Settings()
    {
        Physics.solverIterationCount = 0;
        string seen = Physics.solverIterationCount.ToString();
        Physics.solverIterationCount = 500;
        seen += " " + Physics.solverIterationCount;
        Physics.sleepVelocity = 3;
        Physics.maxAngularVelocity = 3;
        Physics.penetrationPenaltyForce = 3;
        seen += " " + F(Physics.sleepVelocity) + F(Physics.maxAngularVelocity) + F(Physics.penetrationPenaltyForce);
        Physics.solverIterationCount = 6;
        return seen;
    }

    public static string Body(Rigidbody body)
    {
        body.mass = 0;
        string seen = ((int)Math.Round(body.mass * 1e9F)).ToString();
        body.sleepVelocity = 4;
        seen += " " + F(body.sleepVelocity);
        body.useGravity = false;
        body.AddForce(new Vector3(0, 0, 2), ForceMode.VelocityChange);
        RaycastHit hit;
        bool none = body.SweepTest(Vector3.zero, out hit);
        int empty = body.SweepTestAll(new Vector3(0, 0, 1e-6F)).Length;
        body.mass = 1;
        return seen + " " + none + " " + Name(hit.collider) + " " + empty + " " + body.isKinematic;
    }

    public static string Force(ConstantForce force)
    {
        force.relativeTorque = new Vector3(1, 2, 3);
        force.force = new Vector3(0, 9, 0);
        return F(force.relativeTorque.z) + " " + F(force.force.y) + " " + F(force.torque.x);
    }

    public static string ColliderMaterials(Collider collider)
    {
        string seen = (collider.sharedMaterial == null) + " ";
        PhysicMaterial own = collider.material;
        seen += own.name + " " + (collider.material == own) + " " + (collider.sharedMaterial == own);
        return seen;
    }

    public static string ColliderRaycast(BoxCollider box)
    {
        RaycastHit hit;
        bool first = box.Raycast(new Ray(Vector3.zero, new Vector3(0, 0, 1)), out hit, 100.0F);
        string seen = first + " " + (hit.collider == box) + " " + F(hit.distance);
        bool second = box.Raycast(new Ray(Vector3.zero, new Vector3(0, 1, 0)), out hit, 100.0F);
        box.size = new Vector3(2, 3, 4);
        return seen + " | " + second + " " + (hit.collider == null) + " " + F(box.size.y) + " " + F(box.bounds.extents.z);
    }

    public static string CapsuleFields(CapsuleCollider capsule)
    {
        capsule.direction = 5;
        capsule.height = 3;
        return capsule.direction + " " + F(capsule.height) + " " + (capsule.attachedRigidbody == null) + " " + capsule.enabled;
    }

    public static string MeshColliderFields(MeshCollider collider)
    {
        string seen = (collider.sharedMesh == null) + " " + collider.convex;
        collider.isTrigger = true;
        collider.convex = true;
        collider.isTrigger = true;
        return seen + " " + collider.convex + " " + collider.isTrigger;
    }
    // Every call on a destroyed body, force, collider or joint (what a null
    // receiver reaches natively): each raises, and the next one still runs.
    public static string MissingObjects(Rigidbody body, ConstantForce force, BoxCollider box, MeshCollider mesh, Joint joint)
    {
        RaycastHit hit;
        Func<string>[] calls = {
            () => body.SweepTest(new Vector3(0, 0, 1), out hit).ToString(),
            () => body.SweepTestAll(new Vector3(0, 0, 1)).Length.ToString(),
            () => { body.AddForce(new Vector3(0, 1, 0)); return "ok"; },
            () => body.velocity.ToString(),
            () => body.IsSleeping().ToString(),
            () => force.force.ToString(),
            () => box.Raycast(new Ray(Vector3.zero, new Vector3(0, 0, 1)), out hit, 10.0F).ToString(),
            () => box.bounds.ToString(),
            () => box.size.ToString(),
            () => (box.attachedRigidbody == null).ToString(),
            () => (mesh.sharedMesh == null).ToString(),
            () => (joint.connectedBody == null).ToString(),
            () => { Physics.IgnoreCollision(box, box); return "ok"; },
        };
        string seen = "";
        foreach (Func<string> call in calls)
            seen += (seen.Length > 0 ? " | " : "") + Try(call);
        return seen;
    }
    // The texture coordinates of the ground straight below (x, z).
    public static string TexcoordBelow(float x, float z)
    {
        RaycastHit hit;
        if (!Physics.Raycast(new Vector3(x, 50, z), new Vector3(0, -1, 0), out hit, 100.0F))
            return "miss";
        return hit.collider.GetType().Name + " " + F(hit.textureCoord.x) + " " + F(hit.textureCoord.y) + " " + F(hit.textureCoord2.x);
    }

    // Null objects handed to static calls.
    public static string NullArguments(BoxCollider box)
    {
        RaycastHit hit = new RaycastHit();
        return Try(() => { Physics.IgnoreCollision(null, box); return "ok"; }) + " | " +
               Try(() => { Physics.IgnoreCollision(box, null, false); return "ok"; }) + " | " + F(hit.textureCoord.x);
    }
}

// A collider's own ray test beside the world's, as a game picks a point on
// a mesh or a terrain with collider.Raycast.
public static class ColliderRaycastProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string Describe(bool found, RaycastHit hit, Collider collider)
    {
        if (!found)
            return "False";
        return "True " + F(hit.distance) + " " + F(hit.point.y) + " " + F(hit.normal.y) + " " + (hit.collider == collider);
    }

    // Straight down onto the collider from (x, 10, z): what collider.Raycast
    // finds, then what Physics.Raycast finds.
    public static string DownOnto(Collider collider, float x, float z)
    {
        Ray ray = new Ray(new Vector3(x, 10, z), new Vector3(0, -1, 0));
        RaycastHit own;
        bool ownHit = collider.Raycast(ray, out own, 100.0F);
        RaycastHit world;
        bool worldHit = Physics.Raycast(ray, out world, 100.0F);
        return collider.name + " own:" + Describe(ownHit, own, collider) + " world:" + Describe(worldHit, world, collider);
    }
}
