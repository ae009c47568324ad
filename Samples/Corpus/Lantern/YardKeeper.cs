using NorvoEngine;

// The yard's keeper: finds the engine's shaders by name as the tutorials do,
// places a translucent ghost where a building would go, a marker tinted by
// its sprite material, a lamp-lit ball on the plain diffuse, a patch of
// terrain made from nothing, and drags a select box over the marker.
public class YardKeeper : MonoBehaviour
{
    static readonly string[] kAlwaysIncluded = {
        "Sprites/Default", "UI/Default", "Transparent/Diffuse", "Legacy Shaders/Transparent/Diffuse",
        "Diffuse", "Legacy Shaders/Diffuse", "Standard",
    };

    GameObject marker;
    Rect selectBox;

    void Start()
    {
        Verdict.Begin("Lantern");
        foreach (string name in kAlwaysIncluded)
            Verdict.Check("Shader.Find(\"" + name + "\") finds the shader", Shader.Find(name) != null, "null");

        Material tint = null;
        try
        {
            tint = new Material(Shader.Find("Sprites/Default"));
        }
        catch (System.Exception e)
        {
            Verdict.Check("a material on the sprite shader is made", false, e.GetType().Name);
        }

        // The ghost of a building to place, see-through over the yard.
        GameObject ghost = GameObject.CreatePrimitive(PrimitiveType.Cube);
        ghost.name = "Ghost";
        ghost.transform.position = new Vector3(1.0f, 0.5f, -3.0f);
        ghost.transform.localScale = new Vector3(1.5f, 1.0f, 1.5f);
        Material ghostMaterial = new Material(Shader.Find("UI/Default"));
        ghostMaterial.color = new Color(0.2f, 1.0f, 0.2f, 0.4f);
        ghost.GetComponent<Renderer>().material = ghostMaterial;
        Verdict.Equal("the ghost's material is drawn in the transparent queue", 3000,
                      ghost.GetComponent<Renderer>().sharedMaterial.renderQueue);

        // A marker quad facing the camera, tinted red by its material.
        marker = GameObject.CreatePrimitive(PrimitiveType.Quad);
        marker.name = "Marker";
        marker.transform.position = new Vector3(4.0f, 1.0f, -3.0f);
        marker.transform.rotation = Camera.main.transform.rotation;
        marker.transform.localScale = new Vector3(1.6f, 1.6f, 1.0f);
        if (tint != null)
        {
            tint.color = Color.red;
            marker.GetComponent<Renderer>().material = tint;
            Verdict.Equal("the sprite material keeps its tint", Color.red, tint.color);
        }

        // A ball on the plain diffuse in the flashlight's cone.
        GameObject ball = GameObject.CreatePrimitive(PrimitiveType.Sphere);
        ball.name = "Ball";
        ball.transform.position = new Vector3(-4.3f, 0.5f, 1.3f);
        ball.GetComponent<Renderer>().material = new Material(Shader.Find("Diffuse"));

        // The number and the score are drawn after the tile and the crate.
        foreach (string label in new[] { "Tile Number", "Score" })
        {
            Renderer text = GameObject.Find(label).GetComponent<Renderer>();
            Verdict.Equal(label + "'s font material is drawn in the transparent queue", 3000,
                          text.sharedMaterial.renderQueue);
        }

        // A patch of ground of the terrain engine, made at run time.
        TerrainData data = new TerrainData();
        data.heightmapResolution = 33;
        data.size = new Vector3(4.0f, 0.5f, 2.0f);
        GameObject patch = Terrain.CreateTerrainGameObject(data);
        patch.name = "Patch";
        patch.transform.position = new Vector3(-1.0f, 0.01f, 3.5f);
        Terrain terrain = patch.GetComponent<Terrain>();
        Verdict.Check("the terrain made by the script is drawn with its own shaders", terrain != null && terrain.materialTemplate == null,
                      terrain == null ? "no terrain" : "a template material");

        // The select box over the marker's right half.
        Vector3 centre = Camera.main.WorldToScreenPoint(marker.transform.position);
        selectBox = new Rect(centre.x, Screen.height - centre.y - 50.0f, 80.0f, 100.0f);
        Debug.Log("The marker is at (" + (int)centre.x + ", " + (int)(Screen.height - centre.y) + ") of the screen");
    }

    void OnGUI()
    {
        GUI.Box(selectBox, "");
    }

    void Update()
    {
        if (Time.frameCount == 10)
            Verdict.Screenshot();
        if (Time.frameCount == 14)
            Verdict.End();
    }
}
