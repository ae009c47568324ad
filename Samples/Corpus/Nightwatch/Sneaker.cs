using NorvoEngine;

// The sneaker: a character controller walked by the held arrow keys and
// pulled down by gravity, a spot light carried before him. Whoever holds
// the keys (the keyboard, or the night's own plan in batch mode) is asked
// through Held.
public class Sneaker : MonoBehaviour
{
    public float speed = 2.5f;

    public System.Func<KeyCode, bool> Held { get; set; }
    public bool Walking { get; set; }
    public bool HasKey { get; private set; }

    CharacterController controller;
    float fallSpeed;

    void Awake()
    {
        controller = GetComponent<CharacterController>();
        if (Held == null)
            Held = Input.GetKey;
    }

    void Update()
    {
        Vector3 move = Vector3.zero;
        if (Walking)
        {
            if (Held(KeyCode.RightArrow)) move.x += 1;
            if (Held(KeyCode.LeftArrow)) move.x -= 1;
            if (Held(KeyCode.UpArrow)) move.z += 1;
            if (Held(KeyCode.DownArrow)) move.z -= 1;
        }
        fallSpeed = controller.isGrounded ? -1 : fallSpeed - 9.81f * Time.deltaTime;
        controller.Move((move * speed + Vector3.up * fallSpeed) * Time.deltaTime);
    }

    // Back to where the night began.
    public void SendBack(Vector3 start)
    {
        controller.enabled = false;
        transform.position = start;
        controller.enabled = true;
        fallSpeed = 0;
    }

    void OnTriggerEnter(Collider other)
    {
        if (other.name != "Key" || HasKey)
            return;
        HasKey = true;
        other.gameObject.SetActive(false);
        Debug.Log("The sneaker picked up the key at " + transform.position.z.ToString("F1"));
    }
}
