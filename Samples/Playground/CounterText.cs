using System.Collections.Generic;
using NorvoEngine;

// A canvas text that shows a counter: the built-in font's glyphs for its
// text, laid out by the text generator and handed to the canvas renderer
// as a mesh with the font's texture.
public class CounterText : MonoBehaviour
{
    const string kPrefix = "Steps done: ";

    Font m_Font;
    TextGenerator m_Generator;
    CanvasRenderer m_Renderer;
    Mesh m_Mesh;
    string m_Text = "";
    int m_GlyphVertices;

    public string text { get { return m_Text; } }
    public int glyphVertices { get { return m_GlyphVertices; } }

    void Awake()
    {
        m_Font = Resources.GetBuiltinResource<Font>("Arial.ttf");
        m_Generator = new TextGenerator();
        m_Renderer = GetComponent<CanvasRenderer>();
        m_Mesh = new Mesh();
        m_Renderer.materialCount = 1;
        m_Renderer.SetMaterial(Canvas.GetDefaultCanvasMaterial(), 0);
        if (m_Font != null)
            m_Renderer.SetTexture(m_Font.material.mainTexture);
        Show(0);
    }

    public void Show(int count)
    {
        m_Text = kPrefix + count;
        m_GlyphVertices = 0;
        if (m_Font == null)
            return;
        TextGenerationSettings settings = new TextGenerationSettings();
        settings.font = m_Font;
        settings.color = new Color(1.0f, 1.0f, 1.0f, 1.0f);
        settings.fontSize = 28;
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        settings.fontStyle = FontStyle.Normal;
        settings.textAnchor = TextAnchor.UpperLeft;
        settings.verticalOverflow = VerticalWrapMode.Overflow;
        settings.horizontalOverflow = HorizontalWrapMode.Overflow;
        settings.generationExtents = new Vector2(400.0f, 60.0f);
        settings.pivot = new Vector2(0.0f, 1.0f);
        if (!m_Generator.Populate(m_Text, settings))
            return;
        List<UIVertex> glyphs = new List<UIVertex>();
        m_Generator.GetVertices(glyphs);
        m_GlyphVertices = glyphs.Count;
        m_Renderer.SetMesh(GlyphMesh(glyphs));
    }

    // Four vertices a glyph, two triangles each.
    Mesh GlyphMesh(List<UIVertex> glyphs)
    {
        int quads = glyphs.Count / 4;
        Vector3[] positions = new Vector3[quads * 4];
        Vector2[] uvs = new Vector2[quads * 4];
        Color32[] colors = new Color32[quads * 4];
        int[] triangles = new int[quads * 6];
        for (int i = 0; i < quads * 4; ++i)
        {
            positions[i] = glyphs[i].position;
            uvs[i] = glyphs[i].uv0;
            colors[i] = glyphs[i].color;
        }
        for (int q = 0; q < quads; ++q)
        {
            triangles[q * 6 + 0] = q * 4 + 0;
            triangles[q * 6 + 1] = q * 4 + 1;
            triangles[q * 6 + 2] = q * 4 + 2;
            triangles[q * 6 + 3] = q * 4 + 2;
            triangles[q * 6 + 4] = q * 4 + 3;
            triangles[q * 6 + 5] = q * 4 + 0;
        }
        m_Mesh.Clear();
        m_Mesh.vertices = positions;
        m_Mesh.uv = uvs;
        m_Mesh.colors32 = colors;
        m_Mesh.triangles = triangles;
        return m_Mesh;
    }
}
