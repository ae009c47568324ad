using System;
using System.Collections.Generic;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the text calls; each returns what it saw, an exception as
// "Type: message".
public static class TextRenderingProbe
{
    public static string TextOnWorker(TextMesh text)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() => text.text));
        worker.Start();
        worker.Join();
        return seen;
    }

    // Floats as whole thousandths: float formatting is kept out of the test host.
    static string F(float value)
    {
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string Bytes(Color c)
    {
        return (int)Math.Round(c.r * 255.0f) + " " + (int)Math.Round(c.g * 255.0f) + " " + (int)Math.Round(c.b * 255.0f) + " " +
               (int)Math.Round(c.a * 255.0f);
    }

    // Colours clamp and round; enumerations keep 16 bits; text round-trips.
    public static string TextMeshValues(TextMesh text)
    {
        text.color = new Color(1.2f, -0.5f, 0.5f, 1.0f);
        text.alignment = (TextAlignment)65537;
        text.text = "Grüße";
        text.characterSize = 2.0f;
        return Bytes(text.color) + " " + (int)text.alignment + " " + text.text + " " + F(text.characterSize) + " " + (text.font != null);
    }

    public static string GUITextValues(GUIText text)
    {
        text.color = new Color(1.2f, -0.5f, 0.5f, 1.0f);
        text.anchor = (TextAnchor)65540;
        text.pixelOffset = new Vector2(3.0f, -2.0f);
        text.richText = false;
        return Bytes(text.color) + " " + (int)text.anchor + " " + F(text.pixelOffset.x) + " " + F(text.pixelOffset.y) + " " + text.richText;
    }

    // Two reads give one instance, owned by the element.
    public static string GUITextMaterial(GUIText text)
    {
        Material first = text.material;
        Material second = text.material;
        return (first == null ? "null" : first.name) + " " + ReferenceEquals(first, second);
    }

    public static string FontMetrics(Font font)
    {
        CharacterInfo info;
        bool found = font.GetCharacterInfo('A', out info);
        bool missing = font.GetCharacterInfo('\u4e00', out info);
        return font.lineHeight + " " + font.ascent + " " + font.fontSize + " " + font.dynamic + " " + found + " " + info.index + " " + F(info.width) +
               " " + missing + " " + font.HasCharacter('B') + " " + font.characterInfo.Length;
    }

    // The glyph table round-trips through its script records.
    public static string CharacterInfoRoundTrip(Font font)
    {
        CharacterInfo[] infos = font.characterInfo;
        infos[0].width = 42.0f;
        infos[0].flipped = true;
        font.characterInfo = infos;
        CharacterInfo[] again = font.characterInfo;
        return again.Length + " " + again[0].index + " " + F(again[0].width) + " " + again[0].flipped;
    }

    public static string NullList()
    {
        TextGenerator generator = new TextGenerator();
        string seen = Try(() => { generator.GetVertices(null); return "no exception"; });
        generator.Dispose();
        return seen;
    }

    // A list longer than the result keeps its array; a shorter one gets a new one.
    public static string FillLists(Font font)
    {
        TextGenerator generator = new TextGenerator();
        TextGenerationSettings settings = new TextGenerationSettings();
        settings.font = font;
        settings.color = new Color(1.0f, 1.0f, 1.0f, 1.0f);
        settings.scaleFactor = 1.0f;
        settings.lineSpacing = 1.0f;
        settings.richText = true;
        settings.generationExtents = new Vector2(200.0f, 50.0f);
        settings.horizontalOverflow = HorizontalWrapMode.Overflow;
        bool populated = generator.Populate("A", settings);

        List<UIVertex> vertices = new List<UIVertex>(100);
        for (int i = 0; i < 100; ++i)
            vertices.Add(UIVertex.simpleVert);
        UIVertex[] backing = (UIVertex[])typeof(List<UIVertex>).GetField("_items", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(vertices);
        generator.GetVertices(vertices);
        UIVertex[] after = (UIVertex[])typeof(List<UIVertex>).GetField("_items", System.Reflection.BindingFlags.NonPublic | System.Reflection.BindingFlags.Instance).GetValue(vertices);

        List<UICharInfo> chars = new List<UICharInfo>();
        generator.GetCharacters(chars);
        List<UILineInfo> lines = new List<UILineInfo>();
        generator.GetLines(lines);
        string seen = populated + " " + generator.vertexCount + " " + vertices.Count + " " + ReferenceEquals(backing, after) + " " +
                      chars.Count + " " + lines.Count + " " + generator.GetVerticesArray().Length + " " + generator.GetCharactersArray().Length + " " +
                      generator.GetLinesArray().Length + " " + F(generator.rectExtents.width);
        generator.Dispose();
        generator.Dispose();
        return seen;
    }

    public static string UnpopulatedCounts()
    {
        TextGenerator generator = new TextGenerator();
        string seen = generator.vertexCount + " " + generator.characterCount + " " + generator.lineCount + " " + generator.GetVerticesArray().Length;
        generator.Dispose();
        return seen;
    }

    static int s_Rebuilt;
    static string s_RebuiltName = "";

    static void OnRebuilt(Font font)
    {
        ++s_Rebuilt;
        s_RebuiltName = font != null ? font.name : "null";
    }

    public static string ListenForRebuilds()
    {
        s_Rebuilt = 0;
        Font.textureRebuilt -= OnRebuilt;
        Font.textureRebuilt += OnRebuilt;
        return "listening";
    }

    public static string Rebuilds()
    {
        Font.textureRebuilt -= OnRebuilt;
        return s_Rebuilt + " " + s_RebuiltName;
    }

    public static string Destroyed(TextMesh text)
    {
        return Try(() => text.text);
    }
}
