using NorvoEngine;

// A building of the town: the plot it stands on and its kind, which paints it.
public class House : MonoBehaviour
{
    public int x;
    public int z;
    public int kind;

    static readonly Color[] kColours = {
        new Color(0.7f, 0.3f, 0.2f), new Color(0.85f, 0.8f, 0.6f), new Color(0.35f, 0.4f, 0.5f),
    };

    public void Stand(int plotX, int plotZ, int buildingKind)
    {
        x = plotX;
        z = plotZ;
        kind = buildingKind;
        transform.position = Plots.Centre(x, z) + new Vector3(0, 0.4f, 0);
        // Each house gets a painted copy of the brick material, as
        // Renderer.material hands out.
        GetComponent<Renderer>().material.color = kColours[kind % kColours.Length];
    }
}
