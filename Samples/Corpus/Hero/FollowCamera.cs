using NorvoEngine;

// Follows the player from behind and above, after everything moved this
// frame; for the photo it looks at the player from the front instead.
public class FollowCamera : MonoBehaviour
{
    public float distance = 6.0f;
    public float height = 2.5f;

    [System.NonSerialized] public bool front;

    Transform target;

    void Start()
    {
        GameObject player = GameObject.FindWithTag("Player");
        if (player != null)
            target = player.transform;
    }

    void LateUpdate()
    {
        if (target == null)
            return;
        Vector3 ahead = front ? target.forward : -target.forward;
        transform.position = target.position + ahead * distance + Vector3.up * height;
        transform.LookAt(target.position + Vector3.up * 0.5f);
    }
}
