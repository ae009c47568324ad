using System.Collections.Generic;
using NorvoEngine;

// A kart's driver by rules: head for the next mark, slow for the bends,
// take the next mark once close, and brake when a sphere cast ahead finds
// another kart too near.
public class Rival : MonoBehaviour
{
    public float straightSpeed = 6.5f;
    public float bendSpeed = 4.5f;
    public float reach = 2.5f;
    public List<Transform> marks = new List<Transform>();

    Kart kart;
    int next;
    bool racing;

    // Frames a kart ahead was near enough to brake for.
    public int BrakedForTraffic { get; private set; }

    void Start()
    {
        kart = GetComponent<Kart>();
    }

    public void Go() { racing = true; }

    void Update()
    {
        if (!racing || marks.Count == 0)
            return;
        Vector3 toMark = marks[next].position - transform.position;
        toMark.y = 0;
        if (toMark.magnitude < reach)
            next = (next + 1) % marks.Count;
        Vector3 local = transform.InverseTransformPoint(marks[next].position);
        float angle = Mathf.Atan2(local.x, local.z) * Mathf.Rad2Deg;
        kart.Steering = Mathf.Clamp(angle / kart.maxSteerAngle, -1, 1);
        float wanted = Mathf.Abs(angle) > 20 ? bendSpeed : straightSpeed;
        RaycastHit ahead;
        Vector3 nose = transform.position + transform.up * 0.4f + transform.forward * 2.2f;
        if (Physics.SphereCast(nose, 0.4f, transform.forward, out ahead, 1.0f, 1 << gameObject.layer,
                               QueryTriggerInteraction.Ignore))
        {
            BrakedForTraffic++;
            wanted = 0;
        }
        float speed = kart.Speed;
        kart.Throttle = speed < wanted ? 1 : 0;
        kart.Braking = speed > wanted + 1 ? 0.5f : 0;
    }
}
