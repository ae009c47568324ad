using NorvoEngine;

// A pooled tracer that flies along a shot for a tenth of a second.
public class Tracer : MonoBehaviour
{
    Vector3 from, to;
    float flown;

    public void Launch(Vector3 start, Vector3 end)
    {
        from = start;
        to = end;
        flown = 0;
        transform.position = start;
        gameObject.SetActive(true);
    }

    void Update()
    {
        flown += Time.deltaTime / 0.1f;
        if (flown >= 1)
        {
            gameObject.SetActive(false);
            return;
        }
        transform.position = new Vector3(from.x + (to.x - from.x) * flown, from.y + (to.y - from.y) * flown, from.z + (to.z - from.z) * flown);
    }
}
