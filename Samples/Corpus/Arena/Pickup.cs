using NorvoEngine;

public class Pickup : MonoBehaviour
{
    public static int Collected;

    void Update()
    {
        transform.RotateAround(Vector3.up, 2.0f * Time.deltaTime);
    }

    void OnTriggerEnter(Collider other)
    {
        if (other.GetComponent<ArenaPlayer>() == null)
            return;
        Collected++;
        Debug.Log(name + " picked up");
        Destroy(gameObject);
    }
}
