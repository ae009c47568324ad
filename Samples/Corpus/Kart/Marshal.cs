using System.Collections.Generic;
using NorvoEngine;

// The pit lane's marshal: walks east along the lane, up the kerb, to the
// pit wall and stands there.
public class Marshal : MonoBehaviour
{
    public float walkSpeed = 1.5f;

    CharacterController controller;
    bool walking;

    public CharacterController Controller { get { return controller; } }
    public float HighestFeet { get; private set; }
    public int SideFrames { get; private set; }
    public int GroundedFrames { get; private set; }
    public int WalkedFrames { get; private set; }
    readonly List<string> touched = new List<string>();
    public List<string> Touched { get { return touched; } }

    void Start()
    {
        controller = GetComponent<CharacterController>();
        controller.height = 1.8f;
        controller.radius = 0.3f;
        controller.center = Vector3.zero;
        controller.slopeLimit = 45;
        controller.stepOffset = 0.3f;
        controller.skinWidth = 0.02f;
        // Karts and trailers must not shove the marshal about.
        controller.detectCollisions = false;
        HighestFeet = float.MinValue;
    }

    public void Walk() { walking = true; }

    void Update()
    {
        if (!walking)
        {
            // Stands where dropped, falling onto the lane.
            controller.SimpleMove(Vector3.zero);
            return;
        }
        WalkedFrames++;
        controller.SimpleMove(Vector3.right * walkSpeed);
        if ((controller.collisionFlags & CollisionFlags.Sides) != 0)
            SideFrames++;
        if (controller.isGrounded)
            GroundedFrames++;
        HighestFeet = Mathf.Max(HighestFeet, controller.bounds.min.y);
    }

    void OnControllerColliderHit(ControllerColliderHit hit)
    {
        if (!touched.Contains(hit.collider.name))
            touched.Add(hit.collider.name);
    }
}
