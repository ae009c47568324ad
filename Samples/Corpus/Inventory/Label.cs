using System.Collections.Generic;
using NorvoEngine;

// A line of text in the built-in font, laid out in its rectangle by the
// text generator and handed to the canvas renderer as a mesh of glyphs
// with the font's texture. It lays itself out again when the font's
// texture is rebuilt, as every glyph's place in it may have moved.
public class Label : MonoBehaviour
{
    public string text = "";
    public int fontSize = 18;
    public Color colour = Color.white;

    public static int Populated;
    static Font font;
    static TextGenerator generator;
    static readonly List<UIVertex> glyphs = new List<UIVertex>();
    CanvasRenderer canvasRenderer;
    RectTransform box;
    Mesh mesh;
    string shown;

    void Awake()
    {
        if (font == null)
            font = Resources.GetBuiltinResource<Font>("Arial.ttf");
        if (generator == null)
            generator = new TextGenerator();
        box = GetComponent<RectTransform>();
        canvasRenderer = GetComponent<CanvasRenderer>();
        canvasRenderer.materialCount = 1;
        canvasRenderer.SetMaterial(Canvas.GetDefaultCanvasTextMaterial(), 0);
        mesh = new Mesh();
        Font.textureRebuilt += Rebuilt;
        Show(text);
    }

    void OnDestroy()
    {
        Font.textureRebuilt -= Rebuilt;
    }

    void Rebuilt(Font rebuilt)
    {
        if (rebuilt == font)
        {
            shown = null;
            Show(text);
        }
    }

    public int GlyphCount { get { return mesh.vertexCount / 4; } }

    public void Show(string value)
    {
        text = value;
        if (value == shown || font == null)
            return;
        shown = value;
        Populated++;
        Rect r = box.rect;
        TextGenerationSettings settings = new TextGenerationSettings();
        settings.font = font;
        settings.color = colour;
        settings.fontSize = fontSize;
        settings.lineSpacing = 1;
        settings.scaleFactor = 1;
        settings.fontStyle = FontStyle.Normal;
        settings.textAnchor = TextAnchor.MiddleLeft;
        settings.verticalOverflow = VerticalWrapMode.Overflow;
        settings.horizontalOverflow = HorizontalWrapMode.Overflow;
        settings.generationExtents = new Vector2(r.width, r.height);
        settings.pivot = box.pivot;
        generator.Populate(value, settings);
        glyphs.Clear();
        generator.GetVertices(glyphs);
        canvasRenderer.SetTexture(font.material.mainTexture);
        canvasRenderer.SetMesh(GlyphMesh());
    }

    // Four corners a glyph, two triangles each.
    Mesh GlyphMesh()
    {
        int quads = glyphs.Count / 4;
        Vector3[] positions = new Vector3[quads * 4];
        Vector2[] uvs = new Vector2[quads * 4];
        Color32[] colours = new Color32[quads * 4];
        int[] triangles = new int[quads * 6];
        for (int i = 0; i < quads * 4; i++)
        {
            positions[i] = glyphs[i].position;
            uvs[i] = glyphs[i].uv0;
            colours[i] = glyphs[i].color;
        }
        for (int q = 0; q < quads; q++)
        {
            int[] corners = { 0, 1, 2, 2, 3, 0 };
            for (int c = 0; c < 6; c++)
                triangles[q * 6 + c] = q * 4 + corners[c];
        }
        mesh.Clear();
        mesh.vertices = positions;
        mesh.uv = uvs;
        mesh.colors32 = colours;
        mesh.triangles = triangles;
        return mesh;
    }

    public void ClipTo(Rect canvasRect)
    {
        canvasRenderer.EnableRectClipping(canvasRect);
    }
}
