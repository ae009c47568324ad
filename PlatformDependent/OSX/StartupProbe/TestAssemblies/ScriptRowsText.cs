using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The text rows a game's labels and scores call: fonts from the system
    // and made in code, their glyphs, name tags in the world, screen texts,
    // the text generator an interface lays its labels out with, and the
    // canvas and its renderers.
    public static class TextRows
    {
        static GameObject s_Root;

        public static string Clear()
        {
            if (s_Root != null)
                Object.DestroyImmediate(s_Root);
            return "ok";
        }

        static GameObject Make(string name)
        {
            if (s_Root == null)
                s_Root = new GameObject("ScriptRowsText");
            GameObject made = new GameObject(name);
            made.transform.parent = s_Root.transform;
            return made;
        }

        static Font Builtin() { return Resources.GetBuiltinResource<Font>("Arial.ttf"); }

        public static string Fonts()
        {
            RowTable t = new RowTable();
            string[] installed = Font.GetOSInstalledFontNames();
            t.Expect("GetOSInstalledFontNames has the system's sans", Array.IndexOf(installed, "Liberation Sans") >= 0, true);
            Font font = Font.CreateDynamicFontFromOSFont("Liberation Sans", 20);
            t.Expect("CreateDynamicFontFromOSFont", font != null && font.dynamic, true);
            t.Expect("fontSize", font.fontSize, 20);
            t.Expect("fontNames", font.fontNames, new string[] {"Liberation Sans"});
            t.Expect("ascent and lineHeight", font.ascent > 0 && font.lineHeight >= font.ascent, true);
            t.Expect("material", font.material != null, true);
            // A dynamic font has every printable character, in its atlas yet
            // or not.
            t.Expect("HasCharacter of a glyph not yet drawn", font.HasCharacter('Z'), true);
            t.Expect("HasCharacter of a control character", font.HasCharacter('\t'), false);
            CharacterInfo info;
            t.Expect("GetCharacterInfo before the glyph is requested", font.GetCharacterInfo('Q', out info, 20), false);
            font.RequestCharactersInTexture("AQ", 20);
            t.Expect("GetCharacterInfo after RequestCharactersInTexture", font.GetCharacterInfo('Q', out info, 20), true);
            t.Expect("the glyph's advance and size", info.width > 0 && info.size == 20, true);
            CharacterInfo bigger;
            font.RequestCharactersInTexture("Q", 40, FontStyle.Bold);
            font.GetCharacterInfo('Q', out bigger, 40, FontStyle.Bold);
            t.Expect("a larger bold glyph is wider", bigger.width > info.width, true);
            font.fontNames = new string[] {"Liberation Serif", "Liberation Sans"};
            t.Expect("fontNames set", font.fontNames.Length, 2);

            Font plain = new Font("Blocky");
            t.Expect("new Font(name)", plain.name + ":" + plain.dynamic, "Blocky:False");
            CharacterInfo glyph = new CharacterInfo();
            glyph.index = 'x';
            glyph.width = 7;
            plain.characterInfo = new CharacterInfo[] {glyph};
            t.Expect("characterInfo set and read", plain.characterInfo.Length + ":" + plain.characterInfo[0].index, "1:120");
            t.Expect("HasCharacter of the glyph table", plain.HasCharacter('x') + "," + plain.HasCharacter('y'), "True,False");
            plain.material = font.material;
            t.Expect("material set", plain.material == font.material, true);
            Object.DestroyImmediate(plain);
            Object.DestroyImmediate(font);
            return t.Result();
        }

        public static string NameTags()
        {
            RowTable t = new RowTable();
            GameObject tag = Make("Tag");
            tag.AddComponent<MeshRenderer>();
            TextMesh text = tag.AddComponent<TextMesh>();
            text.font = Builtin();
            t.Expect("font", text.font == Builtin(), true);
            text.text = "HP";
            float narrow = tag.GetComponent<Renderer>().bounds.size.x;
            text.text = "HP 100/100";
            float wide = tag.GetComponent<Renderer>().bounds.size.x;
            t.Expect("text", text.text, "HP 100/100");
            t.Expect("a longer text makes a wider mesh", wide > narrow && narrow > 0, true);
            text.anchor = TextAnchor.UpperLeft;
            float left = tag.GetComponent<Renderer>().bounds.min.x;
            text.anchor = TextAnchor.UpperRight;
            float right = tag.GetComponent<Renderer>().bounds.max.x;
            t.Expect("anchor", text.anchor, TextAnchor.UpperRight);
            t.Near("an upper-left anchor starts the text at the origin", left, 0, 0.05f);
            t.Near("an upper-right anchor ends it there", right, 0, 0.05f);
            text.alignment = TextAlignment.Center;
            t.Expect("alignment", text.alignment, TextAlignment.Center);
            text.richText = false;
            text.text = "<b>HP</b>";
            float tagged = tag.GetComponent<Renderer>().bounds.size.x;
            text.richText = true;
            float styled = tag.GetComponent<Renderer>().bounds.size.x;
            t.Expect("richText", text.richText, true);
            t.Expect("rich text hides its tags", styled < tagged, true);
            text.color = new Color(1, 0.5f, 0, 1);
            // Kept as bytes.
            t.Expect("color", text.color, new Color(1, 128 / 255f, 0, 1));
            return t.Result();
        }

        public static string ScreenTexts()
        {
            RowTable t = new RowTable();
            GameObject holder = Make("Score");
            GUIText score = holder.AddComponent<GUIText>();
            score.font = Builtin();
            t.Expect("font", score.font == Builtin(), true);
            score.text = "Score: 10";
            t.Expect("text", score.text, "Score: 10");
            score.pixelOffset = new Vector2(4, -2);
            t.Expect("pixelOffset", score.pixelOffset, new Vector2(4, -2));
            score.alignment = TextAlignment.Right;
            score.anchor = TextAnchor.LowerRight;
            t.Expect("alignment and anchor", score.alignment + "," + score.anchor, "Right,LowerRight");
            score.richText = false;
            t.Expect("richText", score.richText, false);
            score.color = Color.yellow;
            t.Expect("color", score.color, Color.yellow);
            Material tint = new Material(Shader.Find("Sample/Lit"));
            score.material = tint;
            // The element draws with its own instance of the material.
            Material drawn = score.material;
            t.Expect("material", drawn.name.EndsWith(" (Instance)") && drawn != tint && score.material == drawn, true);
            Object.DestroyImmediate(drawn);
            Object.DestroyImmediate(tint);
            return t.Result();
        }

        static TextGenerationSettings Settings(int size)
        {
            TextGenerationSettings settings = new TextGenerationSettings();
            settings.font = Builtin();
            settings.color = Color.white;
            settings.fontSize = size;
            settings.lineSpacing = 1;
            settings.scaleFactor = 1;
            settings.textAnchor = TextAnchor.UpperLeft;
            settings.verticalOverflow = VerticalWrapMode.Overflow;
            settings.horizontalOverflow = HorizontalWrapMode.Overflow;
            settings.generationExtents = new Vector2(300, 100);
            settings.pivot = new Vector2(0, 1);
            return settings;
        }

        public static string Layout()
        {
            RowTable t = new RowTable();
            TextGenerator generator = new TextGenerator();
            t.Expect("Populate", generator.Populate("Go\nNow", Settings(16)), true);
            t.Expect("lineCount", generator.lineCount, 2);
            UILineInfo[] lines = generator.GetLinesArray();
            t.Expect("GetLinesArray", lines.Length + ":" + lines[1].startCharIdx, "2:3");
            t.Expect("the second line is below the first", lines[1].topY < lines[0].topY, true);
            List<UILineInfo> lineList = new List<UILineInfo>();
            generator.GetLines(lineList);
            t.Expect("GetLines", lineList.Count, 2);
            // Every character, the line break too, and the end of the text.
            t.Expect("characterCount", generator.characterCount, 7);
            UICharInfo[] characters = generator.GetCharactersArray();
            t.Expect("GetCharactersArray", characters.Length, 7);
            t.Expect("characters advance", characters[1].cursorPos.x > characters[0].cursorPos.x && characters[0].charWidth > 0, true);
            List<UICharInfo> characterList = new List<UICharInfo>();
            generator.GetCharacters(characterList);
            t.Expect("GetCharacters", characterList.Count, 7);
            t.Expect("vertexCount: four a visible glyph", generator.vertexCount % 4 == 0 && generator.vertexCount >= 20, true);
            t.Expect("GetVerticesArray", generator.GetVerticesArray().Length, generator.vertexCount);
            Rect extents = generator.rectExtents;
            t.Expect("rectExtents", Text.Of(extents.width) + "," + Text.Of(extents.height), "300.000,100.000");

            TextGenerationSettings fit = Settings(60);
            fit.resizeTextForBestFit = true;
            fit.resizeTextMinSize = 8;
            fit.resizeTextMaxSize = 60;
            fit.generationExtents = new Vector2(80, 30);
            fit.verticalOverflow = VerticalWrapMode.Truncate;
            fit.horizontalOverflow = HorizontalWrapMode.Wrap;
            generator.Populate("Game Over", fit);
            int used = generator.fontSizeUsedForBestFit;
            t.Expect("fontSizeUsedForBestFit shrinks to fit", used >= 8 && used < 60, true);
            generator.Dispose();
            return t.Result();
        }

        public static string Canvases()
        {
            RowTable t = new RowTable();
            GameObject holder = Make("Hud");
            Canvas canvas = holder.AddComponent<Canvas>();
            canvas.renderMode = RenderMode.ScreenSpaceOverlay;
            canvas.sortingOrder = 5;
            t.Expect("sortingOrder", canvas.sortingOrder, 5);
            canvas.sortingLayerName = "Default";
            t.Expect("sortingLayerName", canvas.sortingLayerName, "Default");
            t.Expect("cachedSortingLayerValue of the default layer", canvas.cachedSortingLayerValue, 0);
            t.Expect("renderOrder", canvas.renderOrder >= 0, true);
            t.Expect("GetDefaultCanvasTextMaterial", Canvas.GetDefaultCanvasTextMaterial() != null, true);

            GameObject image = new GameObject("Image");
            image.transform.SetParent(holder.transform, false);
            CanvasRenderer renderer = image.AddComponent<CanvasRenderer>();
            renderer.SetAlpha(0.25f);
            t.Expect("SetAlpha and GetAlpha", Text.Of(renderer.GetAlpha()), "0.250");
            // Masking is the interface scripts' own.
            renderer.isMask = true;
            t.Expect("isMask", renderer.isMask, false);
            t.Expect("the depths of a renderer not drawn yet", renderer.absoluteDepth + "," + renderer.relativeDepth, "-1,-1");

            List<UIVertex> quad = new List<UIVertex>();
            for (int i = 0; i < 6; ++i)
            {
                UIVertex vertex = UIVertex.simpleVert;
                vertex.position = new Vector3(i, 0, 0);
                vertex.color = new Color32(255, 0, 0, 255);
                quad.Add(vertex);
            }
            List<Vector3> positions = new List<Vector3>();
            List<Color32> colors = new List<Color32>();
            List<Vector2> uv0 = new List<Vector2>();
            List<Vector2> uv1 = new List<Vector2>();
            List<Vector3> normals = new List<Vector3>();
            List<Vector4> tangents = new List<Vector4>();
            List<int> indices = new List<int>();
            CanvasRenderer.SplitUIVertexStreams(quad, positions, colors, uv0, uv1, normals, tangents, indices);
            t.Expect("SplitUIVertexStreams", positions.Count + "," + colors.Count + "," + indices.Count + ":" + positions[5].x, "6,6,6:5");
            List<UIVertex> rebuilt = new List<UIVertex>();
            CanvasRenderer.CreateUIVertexStream(rebuilt, positions, colors, uv0, uv1, normals, tangents, indices);
            t.Expect("CreateUIVertexStream", rebuilt.Count + ":" + rebuilt[3].position.x + ":" + rebuilt[3].color.r, "6:3:255");

            // A layout script may mark the rectangles it drives; only the
            // editor keeps the mark, the player keeps none.
            RectTransform driven = new GameObject("Driven").AddComponent<RectTransform>();
            driven.SetParent(holder.transform, false);
            t.Expect("drivenByObject of a rectangle no one drives", driven.drivenByObject, null);
            driven.drivenByObject = canvas;
            t.Expect("drivenByObject set in the player", driven.drivenByObject, null);
            return t.Result();
        }

        // The canvas's renderers are given their depths as the frame
        // draws the canvas.
        public static string BuildDrawnCanvas()
        {
            if (s_Root == null)
                s_Root = new GameObject("ScriptRowsText");
            GameObject holder = new GameObject("DrawnHud");
            holder.AddComponent<RectTransform>();
            holder.transform.SetParent(s_Root.transform, false);
            holder.AddComponent<Canvas>().renderMode = RenderMode.ScreenSpaceOverlay;
            for (int i = 0; i < 2; ++i)
            {
                GameObject image = new GameObject("Image" + i);
                image.AddComponent<RectTransform>();
                image.transform.SetParent(holder.transform, false);
                CanvasRenderer renderer = image.AddComponent<CanvasRenderer>();
                renderer.materialCount = 1;
                renderer.SetMaterial(Canvas.GetDefaultCanvasMaterial(), 0);
                Mesh mesh = new Mesh();
                mesh.vertices = new Vector3[] {Vector3.zero, new Vector3(0, 10, 0), new Vector3(10, 10, 0), new Vector3(10, 0, 0)};
                mesh.triangles = new int[] {0, 1, 2, 2, 3, 0};
                renderer.SetMesh(mesh);
            }
            return "ok";
        }

        public static string DrawnDepths()
        {
            GameObject holder = GameObject.Find("DrawnHud");
            List<string> depths = new List<string>();
            foreach (CanvasRenderer renderer in holder.GetComponentsInChildren<CanvasRenderer>())
                depths.Add(renderer.name + ":" + renderer.absoluteDepth + "/" + renderer.relativeDepth);
            return string.Join(" ", depths.ToArray());
        }
    }
}
