using System;
using System.Collections.Generic;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The rendering rows a game's scripts call without drawing: materials
    // made three ways, their values, keywords, tags and blends; the
    // shaders' globals; property blocks on a renderer; temporary render
    // textures; sprites cut from a texture and shown by a sprite renderer.
    public static class Rendering
    {
        static readonly MadeObjects s_Made = new MadeObjects();

        public static string Clear() { return s_Made.Clear(); }

        static T Keep<T>(T made) where T : Object { return s_Made.Keep(made); }

        static string Row(Matrix4x4 m, int row)
        {
            return Text.Number(m[row, 0]) + "," + Text.Number(m[row, 1]) + "," + Text.Number(m[row, 2]) + "," + Text.Number(m[row, 3]);
        }

        public static string Materials()
        {
            RowTable t = new RowTable();
            Shader lit = Shader.Find("Sample/Lit");
            t.Expect("Shader.Find", lit != null && lit.name == "Sample/Lit", true);
            t.Expect("Shader.Find of no shader", Shader.Find("No/Such/Shader"), null);
            Material first = Keep(new Material(lit));
            t.Expect("new Material(shader)", first.shader == lit, true);
            first.SetColor("_Color", new Color(0.25f, 0.5f, 0.75f, 1));
            Material copy = Keep(new Material(first));
            t.Expect("new Material(material) copies the values", copy.GetColor("_Color"), new Color(0.25f, 0.5f, 0.75f, 1));
            t.Expect("HasProperty", first.HasProperty("_Color") + "," + first.HasProperty("_MainTex"), "True,False");
            t.Expect("GetColor of a property the material lacks", first.GetColor("_NoSuchColor"), new Color(0, 0, 0, 0));
            first.SetFloat("_Glow", 2.5f);
            t.Expect("SetFloat and GetFloat", first.GetFloat("_Glow"), 2.5f);
            t.Expect("GetFloat of a property the material lacks", first.GetFloat("_NoSuchFloat"), 0.0f);
            first.SetInt("_Count", 3);
            t.Expect("SetInt", first.GetInt("_Count"), 3);
            Matrix4x4 moved = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            first.SetMatrix("_Where", moved);
            t.Expect("SetMatrix and GetMatrix", Row(first.GetMatrix("_Where"), 0), "1.000,0.000,0.000,1.000");
            Texture2D texture = Keep(new Texture2D(2, 2));
            // The texture of a property the shader lacks reaches the draw,
            // not the material's saved values, which GetTexture reads.
            first.SetTexture("_Detail", texture);
            t.Expect("GetTexture of a property the shader lacks", first.GetTexture("_Detail"), null);
            first.SetTextureScale("_Detail", new Vector2(2, 3));
            first.SetTextureOffset("_Detail", new Vector2(0.5f, 0.25f));
            t.Expect("SetTextureOffset keeps the scale", Text.Of(first.GetTextureScale("_Detail")) + Text.Of(first.GetTextureOffset("_Detail")),
                     "(2.000,3.000)(0.500,0.250)");
            first.EnableKeyword("ROWS_ON");
            t.Expect("EnableKeyword", first.IsKeywordEnabled("ROWS_ON") + "," + string.Join(" ", first.shaderKeywords), "True,ROWS_ON");
            first.DisableKeyword("ROWS_ON");
            t.Expect("DisableKeyword", first.IsKeywordEnabled("ROWS_ON"), false);
            first.shaderKeywords = new string[] {"ROWS_A", "ROWS_B"};
            t.Expect("shaderKeywords set", first.IsKeywordEnabled("ROWS_A") && first.IsKeywordEnabled("ROWS_B"), true);
            t.Expect("IsKeywordEnabled of a keyword never used", first.IsKeywordEnabled("ROWS_NEVER"), false);
            t.Expect("GetTag of the shader", first.GetTag("RenderType", false), "Opaque");
            first.SetOverrideTag("RenderType", "Transparent");
            t.Expect("SetOverrideTag wins", first.GetTag("RenderType", false), "Transparent");
            first.SetOverrideTag("RenderType", "");
            t.Expect("an empty override is removed", first.GetTag("RenderType", false, "none"), "Opaque");
            t.Expect("GetTag of no tag", first.GetTag("NoSuchTag", true, "none"), "none");
            Material start = Keep(new Material(lit));
            Material end = Keep(new Material(lit));
            start.SetColor("_Color", Color.black);
            end.SetColor("_Color", Color.white);
            Material blend = Keep(new Material(lit));
            blend.Lerp(start, end, 0.25f);
            t.Expect("Lerp", blend.GetColor("_Color"), new Color(0.25f, 0.25f, 0.25f, 1));
            blend.Lerp(start, end, -3);
            t.Expect("Lerp below 0 copies the start", blend.GetColor("_Color"), Color.black);
            blend.CopyPropertiesFromMaterial(first);
            t.Expect("CopyPropertiesFromMaterial", blend.GetFloat("_Glow"), 2.5f);
            // The lit shader's base, additive and shadow-caster passes.
            t.Expect("passCount and SetPass", first.passCount + "," + first.SetPass(0), "3,True");
            ComputeBuffer buffer = new ComputeBuffer(4, 4);
            first.SetBuffer("_Rows", buffer);
            buffer.Release();
#pragma warning disable 618
            Material fromText = Keep(new Material("Shader \"Rows/Text\" { SubShader { Pass { } } }"));
#pragma warning restore 618
            t.Expect("new Material(text)", fromText != null, true);
            return t.Result();
        }

        public static string Shaders()
        {
            RowTable t = new RowTable();
            Shader lit = Shader.Find("Sample/Lit");
            Shader.SetGlobalFloat("_RowsGlobal", 4);
            Shader.SetGlobalColor("_RowsTint", Color.red);
            Shader.SetGlobalMatrix("_RowsMatrix", Matrix4x4.identity);
            Shader.SetGlobalTexture("_RowsTexture", Keep(new Texture2D(2, 2)));
            Shader.SetGlobalBuffer("_RowsBuffer", null);
            Shader.SetGlobalTexGenMode("_RowsTexture", 1);
            Shader.SetGlobalTextureMatrixName("_RowsTexture", "_RowsMatrix");
            Shader.EnableKeyword("ROWS_GLOBAL");
            t.Expect("Shader.EnableKeyword", Shader.IsKeywordEnabled("ROWS_GLOBAL"), true);
            Shader.DisableKeyword("ROWS_GLOBAL");
            t.Expect("Shader.DisableKeyword", Shader.IsKeywordEnabled("ROWS_GLOBAL"), false);
            int lod = Shader.globalMaximumLOD;
            Shader.globalMaximumLOD = 300;
            t.Expect("globalMaximumLOD", Shader.globalMaximumLOD, 300);
            Shader.globalMaximumLOD = lod;
            t.Expect("renderQueue of the shader", lit.renderQueue, 2000);
            t.Expect("isSupported", lit.isSupported, true);
            t.Expect("PropertyToID is stable", Shader.PropertyToID("_RowsGlobal") == Shader.PropertyToID("_RowsGlobal"), true);
            Shader.WarmupAllShaders();
            return t.Result();
        }

        public static string PropertyBlocks()
        {
            RowTable t = new RowTable();
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            int glow = Shader.PropertyToID("_Glow");
            int tint = Shader.PropertyToID("_Tint");
            int where = Shader.PropertyToID("_Where");
            int detail = Shader.PropertyToID("_Detail");
            t.Expect("a new block is empty", block.isEmpty, true);
            block.SetFloat(glow, 1.5f);
            t.Expect("SetFloat", block.GetFloat(glow) + ":" + block.isEmpty, "1.5:False");
            block.SetVector(tint, new Vector4(1, 2, 3, 4));
            t.Expect("SetVector and GetVector", block.GetVector(tint), new Vector4(1, 2, 3, 4));
            t.Expect("GetFloat of a vector", block.GetFloat(tint), 0.0f);
            block.SetColor(tint, new Color(0.5f, 0.5f, 0.5f, 1));
            t.Expect("SetColor", block.GetVector(tint), new Vector4(0.5f, 0.5f, 0.5f, 1));
            t.Expect("GetMatrix of nothing is the identity", Row(block.GetMatrix(where), 0), "1.000,0.000,0.000,0.000");
            block.SetMatrix(where, Matrix4x4.TRS(new Vector3(4, 0, 0), Quaternion.identity, Vector3.one));
            t.Expect("SetMatrix", Row(block.GetMatrix(where), 0), "1.000,0.000,0.000,4.000");
            Texture2D texture = new Texture2D(2, 2);
            block.SetTexture(detail, texture);
            t.Expect("SetTexture", block.GetTexture(detail) == texture, true);
            Object.DestroyImmediate(texture);
            t.Expect("GetTexture of a destroyed texture", block.GetTexture(detail), null);
            GameObject holder = Keep(GameObject.CreatePrimitive(PrimitiveType.Quad));
            MeshRenderer renderer = holder.GetComponent<MeshRenderer>();
            renderer.SetPropertyBlock(block);
            MaterialPropertyBlock read = new MaterialPropertyBlock();
            renderer.GetPropertyBlock(read);
            t.Expect("a renderer's block", read.GetFloat(glow), 1.5f);
            block.Clear();
            t.Expect("Clear", block.isEmpty, true);
            return t.Result();
        }

        public static string RenderTextures()
        {
            RowTable t = new RowTable();
            RenderTexture temporary = RenderTexture.GetTemporary(32, 16, 24);
            t.Expect("GetTemporary", temporary.width + "x" + temporary.height + ":" + temporary.depth, "32x16:24");
            t.Expect("SupportsStencil of a texture not created", RenderTexture.SupportsStencil(temporary), false);
            RenderTexture.ReleaseTemporary(temporary);
            RenderTexture again = RenderTexture.GetTemporary(32, 16, 24);
            t.Expect("a released temporary is handed out again", again == temporary, true);
            RenderTexture.ReleaseTemporary(again);
            // The batch player's device has no render targets: a texture is
            // never created and its buffers have no surface to draw to.
            RenderTexture target = Keep(new RenderTexture(16, 16, 0));
            t.Expect("Create on a device without render targets", target.Create() + "," + target.IsCreated() + "," + SystemInfo.supportsRenderTextures,
                     "False,False,False");
            t.Expect("SupportsStencil without depth", RenderTexture.SupportsStencil(target), false);
            target.DiscardContents();
            target.DiscardContents(true, false);
            target.SetGlobalShaderProperty("_RowsTarget");
            t.Expect("GetTexelOffset", target.GetTexelOffset(), Vector2.zero);
            t.Throws("SetRenderTarget of buffers without surfaces", delegate { Graphics.SetRenderTarget(target.colorBuffer, target.depthBuffer); },
                     typeof(ArgumentException), "Graphics.SetRenderTarget called with bad depth RenderBuffer.");
            return t.Result();
        }

        public static string Sprites()
        {
            RowTable t = new RowTable();
            Texture2D sheet = Keep(new Texture2D(64, 32));
            Sprite sprite = Keep(Sprite.Create(sheet, new Rect(32, 0, 32, 32), new Vector2(0.5f, 0.5f), 32));
            t.Expect("Sprite.Create", sprite.texture == sheet && sprite.rect.x == 32, true);
            t.Expect("bounds", Text.Of(sprite.bounds.size), "(1.000,1.000,0.200)");
            t.Expect("textureRect", sprite.textureRect, new Rect(32, 0, 32, 32));
            t.Expect("textureRectOffset", sprite.textureRectOffset, Vector2.zero);
            t.Expect("packed", sprite.packed, false);
            t.Throws("packingMode of a sprite not packed", delegate { SpritePackingMode mode = sprite.packingMode; }, typeof(NorvoException),
                     "Sprite is not packed.");
            t.Throws("packingRotation of a sprite not packed", delegate { SpritePackingRotation rotation = sprite.packingRotation; },
                     typeof(NorvoException), "Sprite is not packed.");
            t.Expect("associatedAlphaSplitTexture", sprite.associatedAlphaSplitTexture, null);
            t.Expect("vertices, triangles and uv", sprite.vertices.Length >= 4 && sprite.triangles.Length >= 6 && sprite.uv.Length == sprite.vertices.Length,
                     true);
            sprite.OverrideGeometry(new Vector2[] {new Vector2(0, 0), new Vector2(32, 0), new Vector2(0, 32)}, new ushort[] {0, 1, 2});
            t.Expect("OverrideGeometry", sprite.vertices.Length + ":" + sprite.triangles.Length, "3:3");
            GameObject holder = Keep(new GameObject("RowsSprite"));
            SpriteRenderer renderer = holder.AddComponent<SpriteRenderer>();
            renderer.sprite = sprite;
            t.Expect("SpriteRenderer.sprite", renderer.sprite == sprite, true);
            renderer.sprite = null;
            t.Expect("SpriteRenderer.sprite cleared", renderer.sprite, null);
            return t.Result();
        }
    }
}
