using System;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the cloth calls; each returns what it saw, an exception as
// "Type: message".
public static class ClothProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    // Settings with their corrections, on a cloth without particles.
    public static string Stored(Cloth cloth)
    {
        cloth.selfCollision = true;
        cloth.solverFrequency = 256 + 5;
        cloth.damping = 2;
        cloth.useVirtualParticles = 0;
        cloth.externalAcceleration = new Vector3(0, 3, 0);
        cloth.coefficients = new ClothSkinningCoefficient[3];
        return cloth.selfCollision + " " + cloth.solverFrequency + " " + F(cloth.damping) + " " + F(cloth.useVirtualParticles) + " " +
               F(cloth.useContinuousCollision) + " " + F(cloth.externalAcceleration.y) + " " + cloth.coefficients.Length + " " +
               cloth.vertices.Length + " " + cloth.normals.Length + " " + cloth.enabled;
    }

    public static string NullColliders(Cloth cloth)
    {
        return Try(() => { cloth.capsuleColliders = null; return "stored"; }) + " | " +
               Try(() => { cloth.sphereColliders = null; return "stored"; });
    }

    // Collider lists are stored as given, nulls included.
    public static string Colliders(Cloth cloth, SphereCollider a, SphereCollider b, CapsuleCollider c)
    {
        cloth.sphereColliders = new ClothSphereColliderPair[] { new ClothSphereColliderPair(a, b), new ClothSphereColliderPair(a) };
        cloth.capsuleColliders = new CapsuleCollider[] { c, null };
        ClothSphereColliderPair[] pairs = cloth.sphereColliders;
        CapsuleCollider[] capsules = cloth.capsuleColliders;
        return pairs.Length + " " + (pairs[0].second == b) + " " + (pairs[1].second == null) + " " + capsules.Length + " " +
               (capsules[0] == c) + " " + (capsules[1] == null);
    }

    public static string SelfCollisionOfDestroyed(Cloth cloth)
    {
        return Try(() => cloth.selfCollision.ToString()) + " " + Try(() => F(cloth.damping));
    }
}
