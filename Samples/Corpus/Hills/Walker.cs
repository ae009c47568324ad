using NorvoEngine;

// A walker on the ground: a character controller moved forward and back
// and turned, by the arrow keys or by whoever sets Forward and Turn, and
// pulled down by gravity until it stands.
public class Walker : MonoBehaviour
{
    public float speed = 4;
    public float turnSpeed = 90;

    // -1 to 1 each.
    public float Forward { get; set; }
    public float Turn { get; set; }
    public bool Keyboard { get; set; }

    CharacterController controller;
    float fallSpeed;

    public CharacterController Controller { get { return controller; } }

    // The bottom of the capsule.
    public Vector3 Feet
    {
        get { return transform.position + controller.center - Vector3.up * controller.height / 2; }
    }

    void Awake()
    {
        controller = GetComponent<CharacterController>();
    }

    void Update()
    {
        if (Keyboard)
        {
            Forward = Input.GetAxis("Vertical");
            Turn = Input.GetAxis("Horizontal");
        }
        transform.Rotate(0, Turn * turnSpeed * Time.deltaTime, 0);
        // A small push down keeps it on the ground going downhill.
        fallSpeed = controller.isGrounded ? -2 : fallSpeed - 9.81f * Time.deltaTime;
        Vector3 move = transform.forward * Forward * speed + Vector3.up * fallSpeed;
        controller.Move(move * Time.deltaTime);
    }
}
