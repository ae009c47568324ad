using NorvoEngine;

// Follows its target from behind and above once everything has moved for
// the frame: the place eases there, the view turns towards the target.
public class ChaseCamera : MonoBehaviour
{
    public Transform target;
    public float distance = 6;
    public float height = 2.5f;
    public float smoothTime = 0.25f;
    public float turnSpeed = 5;

    Vector3 velocity;

    Vector3 Wanted()
    {
        Vector3 back = target.forward;
        back.y = 0;
        return target.position - back.normalized * distance + Vector3.up * height;
    }

    Quaternion Looking(Vector3 from)
    {
        return Quaternion.LookRotation(target.position + Vector3.up - from);
    }

    void LateUpdate()
    {
        if (target == null)
            return;
        transform.position = Vector3.SmoothDamp(transform.position, Wanted(), ref velocity, smoothTime);
        transform.rotation = Quaternion.Slerp(transform.rotation, Looking(transform.position), turnSpeed * Time.deltaTime);
    }

    // Straight to where it would settle, as after a car is put back.
    public void Snap()
    {
        velocity = Vector3.zero;
        transform.position = Wanted();
        transform.rotation = Looking(transform.position);
    }
}
