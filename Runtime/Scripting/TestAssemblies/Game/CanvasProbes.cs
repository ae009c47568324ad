using System;
using System.Collections.Generic;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the canvas calls; each returns what it saw, an exception as
// "Type: message".
public static class CanvasProbe
{
    public static string RenderModeOnWorker(Canvas canvas)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() => canvas.renderMode.ToString()));
        worker.Start();
        worker.Join();
        return seen;
    }

    // Sorting comes from the root; plane distance and the override are the
    // nested canvas's own.
    public static string NestedValues(Canvas nested)
    {
        return nested.sortingOrder + " " + nested.overrideSorting + " " + (int)Math.Round(nested.planeDistance * 1000.0f) + " " + nested.isRootCanvas;
    }

    public static string SixteenBitOrder(Canvas canvas)
    {
        canvas.sortingOrder = 70000;
        return canvas.sortingOrder.ToString();
    }

    public static string DefaultMaterials()
    {
        Material first = Canvas.GetDefaultCanvasMaterial();
        Material second = Canvas.GetDefaultCanvasTextMaterial();
        Material again = Canvas.GetDefaultCanvasMaterial();
        return first.name + " " + ReferenceEquals(first, second) + " " + ReferenceEquals(first, again) + " " + (int)first.hideFlags;
    }

    public static string ClearCamera(Canvas canvas)
    {
        string before = canvas.renderMode + " " + (canvas.worldCamera != null);
        canvas.worldCamera = null;
        return before + " " + canvas.renderMode + " " + (canvas.worldCamera != null);
    }

    public static string GroupValues(CanvasGroup group)
    {
        group.alpha = 0.25f;
        group.interactable = false;
        group.blocksRaycasts = false;
        group.ignoreParentGroups = true;
        return (int)Math.Round(group.alpha * 1000.0f) + " " + group.interactable + " " + group.blocksRaycasts + " " + group.ignoreParentGroups;
    }

    public static string RendererValues(CanvasRenderer renderer)
    {
        renderer.SetColor(new Color(1, 0, 0, 1));
        renderer.SetAlpha(0.5f);
        renderer.isMask = true;
        renderer.cull = true;
        return (int)Math.Round(renderer.GetAlpha() * 1000.0f) + " " + renderer.isMask + " " + renderer.relativeDepth + " " +
               renderer.absoluteDepth + " " + renderer.cull + " " + renderer.materialCount;
    }

    // What a game's script does to its interface in a frame: three new
    // images on a quad of the step's size, the second image's mesh swapped
    // and, from the second step on, the oldest image destroyed. Answers how
    // many images the canvas has.
    public static string ChangeImages(Canvas canvas, int step)
    {
        Mesh quad = Quad(10 + step);
        Material material = Canvas.GetDefaultCanvasMaterial();
        for (int i = 0; i < 3; ++i)
        {
            GameObject image = new GameObject("Image" + step + "." + i);
            image.AddComponent(typeof(RectTransform));
            image.transform.SetParent(canvas.transform, false);
            CanvasRenderer renderer = (CanvasRenderer)image.AddComponent(typeof(CanvasRenderer));
            renderer.materialCount = 1;
            renderer.SetMaterial(material, 0);
            renderer.SetMesh(quad);
        }
        Transform root = canvas.transform;
        ((CanvasRenderer)root.GetChild(1).GetComponent(typeof(CanvasRenderer))).SetMesh(Quad(5));
        if (step > 0)
            NorvoEngine.Object.DestroyImmediate(root.GetChild(0).gameObject);
        return root.childCount.ToString();
    }

    static List<Mesh> s_Meshes = new List<Mesh>();

    // The meshes ChangeImages made, destroyed.
    public static string DestroyImageMeshes()
    {
        foreach (Mesh mesh in s_Meshes)
            NorvoEngine.Object.DestroyImmediate(mesh);
        s_Meshes.Clear();
        return "ok";
    }

    static Mesh Quad(float size)
    {
        Mesh mesh = new Mesh();
        s_Meshes.Add(mesh);
        mesh.vertices = new Vector3[] {new Vector3(0, 0, 0), new Vector3(0, size, 0), new Vector3(size, size, 0),
                                       new Vector3(size, 0, 0)};
        mesh.triangles = new int[] {0, 1, 2, 2, 3, 0};
        return mesh;
    }

    // A renderer whose native object is gone.
    public static string DestroyedRenderer(CanvasRenderer gone)
    {
        return Try(() => ((int)gone.GetAlpha()).ToString()) + " | " + Try(() => gone.isMask.ToString());
    }

    static UIVertex Vertex(int i)
    {
        UIVertex v = UIVertex.simpleVert;
        v.position = new Vector3(i, i * 2, i * 3);
        v.normal = new Vector3(0, 0, -i);
        v.color = new Color32((byte)i, (byte)(i + 1), (byte)(i + 2), 255);
        v.uv0 = new Vector2(i, 0.5f);
        v.uv1 = new Vector2(0.25f, i);
        v.tangent = new Vector4(1, 0, 0, -i);
        return v;
    }

    static bool Eq(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    static bool Eq(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }
    static bool Eq(Vector4 a, Vector4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

    static bool Same(UIVertex a, UIVertex b)
    {
        return Eq(a.position, b.position) && Eq(a.normal, b.normal) && a.color.r == b.color.r && a.color.g == b.color.g &&
               a.color.b == b.color.b && a.color.a == b.color.a && Eq(a.uv0, b.uv0) && Eq(a.uv1, b.uv1) && Eq(a.tangent, b.tangent);
    }

    // Six vertices out to streams and back; a long enough array is kept.
    public static string StreamsRoundTrip()
    {
        List<UIVertex> verts = new List<UIVertex>();
        for (int i = 0; i < 6; ++i)
            verts.Add(Vertex(i));
        List<Vector3> positions = new List<Vector3>(32), normals = new List<Vector3>();
        List<Color32> colors = new List<Color32>();
        List<Vector2> uv0 = new List<Vector2>(), uv1 = new List<Vector2>();
        List<Vector4> tangents = new List<Vector4>();
        List<int> indices = new List<int>();
        CanvasRenderer.SplitUIVertexStreams(verts, positions, colors, uv0, uv1, normals, tangents, indices);
        string counts = positions.Count + " " + colors.Count + " " + uv0.Count + " " + uv1.Count + " " + normals.Count + " " +
                        tangents.Count + " " + string.Join(",", indices) + " " + positions.Capacity;
        List<UIVertex> rebuilt = new List<UIVertex>();
        CanvasRenderer.CreateUIVertexStream(rebuilt, positions, colors, uv0, uv1, normals, tangents, indices);
        bool same = rebuilt.Count == 6;
        for (int i = 0; same && i < 6; ++i)
            same = Same(rebuilt[i], verts[i]);
        return counts + " " + same;
    }

    // A null list or an index outside a stream raises and writes nothing.
    public static string BadStreams()
    {
        List<UIVertex> verts = new List<UIVertex> { Vertex(1) };
        List<Vector3> positions = new List<Vector3> { new Vector3(1, 1, 1) }, normals = new List<Vector3> { new Vector3(1, 1, 1) };
        List<Color32> colors = new List<Color32> { new Color32() };
        List<Vector2> uv0 = new List<Vector2> { new Vector2(1, 1) }, uv1 = new List<Vector2> { new Vector2(1, 1) };
        List<Vector4> tangents = new List<Vector4> { new Vector4(1, 1, 1, 1) };
        List<int> indices = new List<int> { 0, 1 };
        string outOfRange = Try(() => { CanvasRenderer.CreateUIVertexStream(verts, positions, colors, uv0, uv1, normals, tangents, indices); return "ok"; });
        string nullList = Try(() => { CanvasRenderer.SplitUIVertexStreams(verts, null, colors, uv0, uv1, normals, tangents, indices); return "ok"; });
        return outOfRange + " | " + nullList + " | " + verts.Count + " " + Same(verts[0], Vertex(1)) + " " + indices.Count;
    }

    public static string RectUtilities(RectTransform rect)
    {
        Vector2 point = RectTransformUtility.PixelAdjustPoint(new Vector2(1.3f, 2.7f), rect, null);
        Rect none = RectTransformUtility.PixelAdjustRect(null, null);
        bool inside = RectTransformUtility.RectangleContainsScreenPoint(rect, new Vector2(0, 0));
        bool missing = RectTransformUtility.RectangleContainsScreenPoint(null, new Vector2(0, 0));
        return (int)Math.Round(point.x * 10) + " " + (int)Math.Round(point.y * 10) + " " + none.width + " " + inside + " " + missing;
    }
}
