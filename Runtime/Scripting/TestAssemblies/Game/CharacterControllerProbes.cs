using System;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the character controller calls; each returns what it saw,
// an exception as "Type: message".
public static class CharacterControllerProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    // A controller that has no capsule: setters store (clamped), moves do nothing.
    public static string Stored(CharacterController controller)
    {
        controller.stepOffset = -1;
        controller.radius = 0.4f;
        controller.height = 3;
        controller.slopeLimit = 60;
        controller.skinWidth = 0.05f;
        controller.center = new Vector3(0, 1, 0);
        controller.detectCollisions = false;
        CollisionFlags flags = controller.Move(new Vector3(1, 0, 0));
        return F(controller.stepOffset) + " " + F(controller.radius) + " " + F(controller.height) + " " + F(controller.slopeLimit) + " " +
               F(controller.skinWidth) + " " + F(controller.center.y) + " " + controller.detectCollisions + " " + (int)flags + " " +
               controller.isGrounded + " " + (int)controller.collisionFlags + " " + F(controller.velocity.x);
    }

    // A step taller than the squashed capsule: the re-created controller is refused.
    public static string TallStep(CharacterController controller)
    {
        controller.stepOffset = 1.8f;
        controller.slopeLimit = 40;
        return F(controller.stepOffset);
    }

    public static string Destroyed(CharacterController controller)
    {
        return Try(() => F(controller.radius));
    }
}

public static class ControllerColliderHitProbe
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    public static string Describe(ControllerColliderHit hit)
    {
        if (hit == null)
            return "null";
        return (hit.controller != null) + " " + (hit.collider != null ? hit.collider.GetType().Name : "none") + " " + F(hit.point.x) + " " +
               F(hit.normal.y) + " " + F(hit.moveDirection.z) + " " + F(hit.moveLength);
    }
}

// Writes every surface its character touches to the lifecycle log.
public class ControllerHitReporter : MonoBehaviour
{
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        if (hit == null)
        {
            LifecycleLog.Add("Hit:" + name + " without a record");
            return;
        }
        if (hit.normal.y > 0.5f)
            return;  // the ground, touched by every move
        LifecycleLog.Add("Hit:" + hit.controller.name + " " + hit.collider.name + " " + hit.gameObject.name + " n=" + F(hit.normal.x));
    }
}
