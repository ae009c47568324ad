using NorvoEngine;

// A box of one colour over its rect transform's rectangle, drawn by the
// object's canvas renderer and drawn again whenever the rectangle changes
// (a layout moved it, a bar grew).
public class Panel : MonoBehaviour
{
    public Color colour = Color.white;

    protected CanvasRenderer canvasRenderer;
    RectTransform box;
    Mesh mesh;

    protected virtual void Awake()
    {
        box = GetComponent<RectTransform>();
        canvasRenderer = GetComponent<CanvasRenderer>();
        canvasRenderer.materialCount = 1;
        canvasRenderer.SetMaterial(Canvas.GetDefaultCanvasMaterial(), 0);
        canvasRenderer.SetTexture(Texture2D.whiteTexture);
        canvasRenderer.SetColor(colour);
        mesh = new Mesh();
        Redraw();
    }

    void OnRectTransformDimensionsChange()
    {
        if (mesh != null)
            Redraw();
    }

    public RectTransform Box { get { return box; } }

    public void SetColour(Color value)
    {
        colour = value;
        canvasRenderer.SetColor(value);
    }

    // The four corners of the rectangle, in the rect transform's own space.
    void Redraw()
    {
        Rect r = box.rect;
        mesh.Clear();
        mesh.vertices = new Vector3[] { new Vector3(r.xMin, r.yMin, 0), new Vector3(r.xMin, r.yMax, 0),
                                        new Vector3(r.xMax, r.yMax, 0), new Vector3(r.xMax, r.yMin, 0) };
        mesh.uv = new Vector2[] { new Vector2(0, 0), new Vector2(0, 1), new Vector2(1, 1), new Vector2(1, 0) };
        mesh.triangles = new int[] { 0, 1, 2, 2, 3, 0 };
        canvasRenderer.SetMesh(mesh);
    }

    // Clips what this panel draws to a rectangle of the canvas, or not.
    public void ClipTo(Rect canvasRect)
    {
        canvasRenderer.EnableRectClipping(canvasRect);
    }

    public CanvasRenderer Renderer { get { return canvasRenderer; } }
}
