using System.Collections.Generic;
using NorvoEngine;

// The computer's driver: heads for the next mark round the track, slows
// for the bends and takes the next mark once it is close.
public class Driver : MonoBehaviour
{
    public float straightSpeed = 6.5f;
    public float bendSpeed = 4.5f;
    public float reach = 2.5f;
    public List<Transform> marks = new List<Transform>();

    Car car;
    int next;

    public int Next { get { return next; } }

    void Start()
    {
        car = GetComponent<Car>();
    }

    void Update()
    {
        if (car == null || marks.Count == 0)
            return;
        Vector3 toMark = marks[next].position - transform.position;
        toMark.y = 0;
        if (toMark.magnitude < reach)
            next = (next + 1) % marks.Count;
        Vector3 local = transform.InverseTransformPoint(marks[next].position);
        float angle = Mathf.Atan2(local.x, local.z) * Mathf.Rad2Deg;
        car.steering = Mathf.Clamp(angle / car.maxSteerAngle, -1, 1);
        float wanted = Mathf.Abs(angle) > 20 ? bendSpeed : straightSpeed;
        float speed = car.Speed;
        car.throttle = speed < wanted ? 1 : 0;
        car.braking = speed > wanted + 1 ? 0.5f : 0;
    }
}
