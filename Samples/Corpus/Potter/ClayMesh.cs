using System.Collections.Generic;
using NorvoEngine;

// A slab of clay: a grid mesh the script builds and sculpts, its collider
// kept on the sculpted surface, and a rim drawn as lines by a second
// material of its own.
public class ClayMesh : MonoBehaviour
{
    public int cells = 16;
    public float width = 8.0f;
    public Color clay = new Color(0.75f, 0.45f, 0.3f, 1);

    public Mesh Slab { get; private set; }
    public MeshCollider Surface { get; private set; }
    public int Side { get { return cells + 1; } }
    readonly Stack<Vector3[]> undo = new Stack<Vector3[]>();

    void Awake()
    {
        Slab = new Mesh();
        Slab.name = "Clay";
        Slab.MarkDynamic();
        int side = Side;
        Vector3[] vertices = new Vector3[side * side];
        Vector2[] uv = new Vector2[vertices.Length];
        Vector2[] uv2 = new Vector2[vertices.Length];
        Color32[] colours = new Color32[vertices.Length];
        Vector4[] tangents = new Vector4[vertices.Length];
        for (int z = 0; z < side; z++)
            for (int x = 0; x < side; x++)
            {
                int i = z * side + x;
                vertices[i] = new Vector3(-width / 2 + x * width / cells, 0, -width / 2 + z * width / cells);
                uv[i] = new Vector2(x / (float)cells, z / (float)cells);
                uv2[i] = new Vector2(x % 2, z % 2);
                colours[i] = clay;
                tangents[i] = new Vector4(1, 0, 0, 1);
            }
        // The wheel's rim, the outer ring of cells, is a part of its own
        // with a material of its own.
        List<int> inner = new List<int>(), rim = new List<int>();
        for (int z = 0; z < cells; z++)
            for (int x = 0; x < cells; x++)
            {
                int i = z * side + x;
                bool edge = x == 0 || z == 0 || x == cells - 1 || z == cells - 1;
                (edge ? rim : inner).AddRange(new[] { i, i + side, i + 1, i + 1, i + side, i + side + 1 });
            }
        Slab.vertices = vertices;
        Slab.uv = uv;
        Slab.uv2 = uv2;
        Slab.colors32 = colours;
        Slab.tangents = tangents;
        Slab.subMeshCount = 2;
        Slab.SetTriangles(inner, 0);
        Slab.SetTriangles(rim.ToArray(), 1);
        Slab.RecalculateNormals();
        Slab.RecalculateBounds();
        GetComponent<MeshFilter>().mesh = Slab;

        Surface = gameObject.AddComponent<MeshCollider>();
        Surface.sharedMesh = Slab;
        Material rimLook = new Material(Shader.Find("Sample/Lit"));
        rimLook.name = "Rim";
        rimLook.color = new Color(0.35f, 0.3f, 0.28f, 1);
        Renderer look = GetComponent<Renderer>();
        look.materials = new[] { look.sharedMaterial, rimLook };
        MakeGuides(rimLook);
    }

    // Guide lines over the slab's edge, a mesh of lines on a child of its own.
    public Mesh Guides { get; private set; }
    public static readonly int[] GuideLines = { 0, 1, 1, 2, 2, 3, 3, 0 };

    void MakeGuides(Material look)
    {
        GameObject child = new GameObject("Guides");
        child.transform.SetParent(transform, false);
        float h = width / 2 - width / cells;
        Guides = new Mesh();
        Guides.vertices = new[] { new Vector3(-h, 0.02f, -h), new Vector3(-h, 0.02f, h), new Vector3(h, 0.02f, h), new Vector3(h, 0.02f, -h) };
        Guides.SetIndices(GuideLines, MeshTopology.Lines, 0);
        child.AddComponent<MeshFilter>().sharedMesh = Guides;
        Material dark = new Material(look);
        dark.color = Color.black;
        child.AddComponent<MeshRenderer>().sharedMaterial = dark;
    }

    public int UndoDepth { get { return undo.Count; } }

    // Pull the clay up round a point of its surface: most at the point,
    // none a radius away.
    public void Raise(Vector3 worldPoint, float radius, float height)
    {
        Vector3[] vertices = Slab.vertices;
        undo.Push((Vector3[])vertices.Clone());
        Vector3 local = transform.InverseTransformPoint(worldPoint);
        for (int i = 0; i < vertices.Length; i++)
        {
            float d = Vector2.Distance(new Vector2(vertices[i].x, vertices[i].z), new Vector2(local.x, local.z));
            if (d < radius)
                vertices[i].y += height * (1 - d / radius);
        }
        Reshape(vertices);
    }

    public bool Undo()
    {
        if (undo.Count == 0)
            return false;
        Reshape(undo.Pop());
        return true;
    }

    // Lists kept between pulls, as the mesh's list calls are meant to be used.
    readonly List<Vector3> points = new List<Vector3>();
    readonly List<Color> glaze = new List<Color>();
    readonly List<Vector3> heights = new List<Vector3>();

    void Reshape(Vector3[] vertices)
    {
        points.Clear();
        points.AddRange(vertices);
        Slab.SetVertices(points);
        // The clay darkens where it was pulled, and each vertex keeps its
        // height in the third texture coordinates for a shader to read.
        glaze.Clear();
        heights.Clear();
        foreach (Vector3 point in points)
        {
            float wet = Mathf.Clamp01(point.y);
            glaze.Add(Color.Lerp(clay, clay * 0.5f, wet));
            heights.Add(new Vector3(point.y, 0, 0));
        }
        Slab.SetColors(glaze);
        Slab.SetUVs(2, heights);
        Slab.RecalculateNormals();
        Slab.RecalculateBounds();
        // The collider takes the new shape when it is given the mesh again.
        Surface.sharedMesh = null;
        Surface.sharedMesh = Slab;
    }
}
