using System;
using System.Threading;
using NorvoEngine;

// Scenarios over the 2D physics calls; each returns what it saw, an
// exception as "Type: message", numbers in thousandths.
public static class Physics2DProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string OnWorker(Func<string> body)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = ProbeCall.Try(body));
        worker.Start();
        worker.Join();
        return seen;
    }

    public static string SetGravityOnWorker()
    {
        string seen = OnWorker(() => { Physics2D.gravity = new Vector2(1, 2); return "set"; });
        return seen + " | " + F(Physics2D.gravity.x) + " " + F(Physics2D.gravity.y);
    }

    public static string VelocityIterationsOnWorker()
    {
        return OnWorker(() => Physics2D.velocityIterations.ToString());
    }

    public static string Settings()
    {
        Physics2D.positionIterations = 0;
        Physics2D.queriesStartInColliders = false;
        Physics2D.gravity = new Vector2(0, -5);
        return Physics2D.positionIterations + " " + Physics2D.queriesStartInColliders + " " + F(Physics2D.gravity.y);
    }

    // Limits and motor through the script structs, then the connected body.
    public static string Hinge(HingeJoint2D hinge, Rigidbody2D other)
    {
        return ProbeCall.Try(() => {
            JointAngleLimits2D limits = new JointAngleLimits2D();
            limits.min = 90;
            limits.max = -90;
            hinge.limits = limits;
            JointMotor2D motor = new JointMotor2D();
            motor.motorSpeed = 2000000;
            motor.maxMotorTorque = -5;
            hinge.motor = motor;
            hinge.connectedBody = other;
            hinge.breakForce = -1;
            return F(hinge.limits.min) + " " + F(hinge.limits.max) + " " + hinge.useLimits + " " + F(hinge.motor.motorSpeed) + " " +
                   F(hinge.motor.maxMotorTorque) + " " + (hinge.connectedBody == other) + " " + F(hinge.breakForce) + " " +
                   (int)hinge.limitState + " " + F(hinge.GetReactionForce(0.00009f).x);
        });
    }

    public static string Distance(DistanceJoint2D joint)
    {
        return ProbeCall.Try(() => {
            joint.distance = -1;
            string clamped = F(joint.distance);
            joint.maxDistanceOnly = true;
            joint.anchor = new Vector2(0.5f, 0);
            return clamped + " " + joint.maxDistanceOnly + " " + F(joint.anchor.x) + " " + joint.autoConfigureConnectedAnchor;
        });
    }

    // Effector values through their properties, clamped on the way in.
    public static string Effectors(AreaEffector2D area, PlatformEffector2D platform, PointEffector2D point)
    {
        return ProbeCall.Try(() => {
            area.forceAngle = 400;
            area.forceMagnitude = -2000000;
            area.forceTarget = EffectorSelection2D.Collider;
            area.colliderMask = 1 << 9;
            area.useColliderMask = false;
            platform.surfaceArc = 500;
            platform.useOneWayGrouping = true;
            point.forceMode = EffectorForceMode2D.InverseSquared;
            point.distanceScale = 0;
            return F(area.forceAngle) + " " + F(area.forceMagnitude) + " " + area.forceTarget + " " + area.colliderMask + " " +
                   area.useColliderMask + " " + F(platform.surfaceArc) + " " + platform.useOneWayGrouping + " " + point.forceMode +
                   " " + F(point.distanceScale * 10000);
        });
    }

    // Materials made by scripts, named and unnamed.
    public static string Material()
    {
        return ProbeCall.Try(() => {
            PhysicsMaterial2D ice = new PhysicsMaterial2D("Ice");
            ice.friction = -1;
            ice.bounciness = 1e9f;
            PhysicsMaterial2D plain = new PhysicsMaterial2D();
            return ice.name + " " + F(ice.friction) + " " + F(ice.bounciness) + " " + F(plain.friction) + " " + F(plain.bounciness);
        });
    }

    // A game turning interpolation on for a body already in the world.
    public static string Interpolate(Rigidbody2D body)
    {
        return ProbeCall.Try(() => { body.interpolation = RigidbodyInterpolation2D.Interpolate; return body.interpolation.ToString(); });
    }

    // A game writing infinity where it means "as much as allowed": each value
    // takes its limit, while a NaN afterwards changes nothing.
    public static string Infinities(Rigidbody2D body, CircleCollider2D circle, HingeJoint2D hinge, PointEffector2D point)
    {
        return ProbeCall.Try(() => {
            float inf = float.PositiveInfinity;
            body.drag = inf;
            body.angularDrag = -inf;
            body.gravityScale = -inf;
            body.mass = inf;
            circle.radius = inf;
            JointMotor2D motor = new JointMotor2D();
            motor.motorSpeed = -inf;
            motor.maxMotorTorque = inf;
            hinge.motor = motor;
            point.forceMagnitude = inf;
            PhysicsMaterial2D rubber = new PhysicsMaterial2D();
            rubber.bounciness = inf;
            body.drag = float.NaN;
            rubber.bounciness = float.NaN;
            return F(body.drag / 1000) + " " + F(body.angularDrag) + " " + F(body.gravityScale / 1000) + " " + F(body.mass / 1000) + " " +
                   F(circle.radius / 1000) + " " + F(hinge.motor.motorSpeed / 1000) + " " + F(hinge.motor.maxMotorTorque / 1000) + " " +
                   F(point.forceMagnitude / 1000) + " " + F(rubber.bounciness / 1000);
        });
    }

    public static string Mass(Rigidbody2D body)
    {
        return ProbeCall.Try(() => F(body.mass) + " " + body.IsAwake());
    }

    public static string GetPath(PolygonCollider2D polygon, int index)
    {
        return ProbeCall.Try(() => polygon.GetPath(index).Length.ToString());
    }

    public static string SetPath(PolygonCollider2D polygon, int index)
    {
        return ProbeCall.Try(() => {
            polygon.SetPath(index, new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(0, 1) });
            return polygon.pathCount + " " + polygon.GetTotalPointCount();
        });
    }

    public static string SetPathCount(PolygonCollider2D polygon, int count)
    {
        return ProbeCall.Try(() => { polygon.pathCount = count; return polygon.pathCount.ToString(); });
    }

    public static string EdgePoints(EdgeCollider2D edge, int count)
    {
        Vector2[] points = new Vector2[count];
        for (int i = 0; i < count; ++i)
            points[i] = new Vector2(i, 0);
        return ProbeCall.Try(() => { edge.points = points; return edge.pointCount + " " + edge.points.Length; });
    }

    public static string Primitive(PolygonCollider2D polygon, int sides, float scaleX, float scaleY)
    {
        return ProbeCall.Try(() => { polygon.CreatePrimitive(sides, new Vector2(scaleX, scaleY)); return polygon.GetTotalPointCount().ToString(); });
    }

    static string Describe(RaycastHit2D hit)
    {
        return hit.collider.name + "@" + F(hit.fraction) + "," + F(hit.distance) + "," + F(hit.normal.x);
    }

    public static string RaycastNonAlloc(int length)
    {
        RaycastHit2D[] hits = length >= 0 ? new RaycastHit2D[length] : null;
        int count = Physics2D.RaycastNonAlloc(new Vector2(0, 0), new Vector2(1, 0), hits, 100.0f);
        string text = count.ToString();
        for (int i = 0; i < count; ++i)
            text += " " + Describe(hits[i]);
        if (hits != null && hits.Length > count)
            text += " rest:" + (hits[count].collider == null ? "untouched" : "written");
        return text;
    }

    public static string RaycastAll(float y)
    {
        RaycastHit2D[] hits = Physics2D.RaycastAll(new Vector2(0, y), new Vector2(1, 0));
        if (hits == null)
            return "null";
        string text = hits.Length.ToString();
        foreach (RaycastHit2D hit in hits)
            text += " " + Describe(hit);
        return text;
    }

    public static string Raycast(float y)
    {
        RaycastHit2D hit = Physics2D.Raycast(new Vector2(0, y), new Vector2(1, 0));
        return hit ? Describe(hit) : "miss";
    }

    public static string OverlapPointNonAlloc(float x)
    {
        Collider2D[] results = new Collider2D[3];
        int count = Physics2D.OverlapPointNonAlloc(new Vector2(x, 0), results);
        string text = count.ToString();
        foreach (Collider2D collider in results)
            text += " " + (collider != null ? collider.name : "-");
        Collider2D[] all = Physics2D.OverlapPointAll(new Vector2(x, 0));
        return text + " all:" + all.Length;
    }
}

// Notes what an entering 2D contact looks like from its side.
public class Collision2DReporter : MonoBehaviour
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string N(NorvoEngine.Object target)
    {
        return target != null ? target.name : "null";
    }

    void OnCollisionEnter2D(Collision2D collision)
    {
        if (collision == null)
        {
            LifecycleLog.Add("Enter2D:" + name + " without a collision");
            return;
        }
        ContactPoint2D[] points = collision.contacts;
        string text = "Enter2D:" + name + " body=" + N(collision.rigidbody) + " collider=" + N(collision.collider) + " points=" +
                      (points != null ? points.Length : -1) + " rv=" + F(collision.relativeVelocity.y);
        if (points != null && points.Length > 0)
            text += " n=" + F(points[0].normal.x) + "," + F(points[0].normal.y) + " pc=" + N(points[0].collider) + " po=" +
                    N(points[0].otherCollider);
        LifecycleLog.Add(text);
    }
}
