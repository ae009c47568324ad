using System;
using System.Threading;
using NorvoEngine;
using NorvoEngine.Rendering;
using static ProbeCall;

// Scenarios over shaders, materials and variant collections; each returns
// what it saw, an exception as "Type: message".
public static class ShaderBindingProbe
{
    // Thousandths, rounded: formatting floats needs a native library the test runtime lacks.
    static string Milli(float value)
    {
        return ((long)Math.Round((double)value * 1000.0)).ToString();
    }

    static string Describe(Color c) { return Milli(c.r) + "," + Milli(c.g) + "," + Milli(c.b) + "," + Milli(c.a); }
    static string Describe(Vector2 v) { return Milli(v.x) + "," + Milli(v.y); }

    public static string SetPass(Material material, int pass)
    {
        return Try(() => material.passCount + " " + material.SetPass(pass));
    }

    // Lerps the gloss of target between start's and end's.
    public static string Lerp(Material target, Material start, Material end, float t)
    {
        return Try(() =>
        {
            target.Lerp(start, end, t);
            return Milli(target.GetFloat("_Gloss")) + " " + Describe(target.GetColor("_Color"));
        });
    }

    public static string GlobalKeyword(string keyword, bool enable)
    {
        return Try(() =>
        {
            string before = Shader.IsKeywordEnabled(keyword).ToString();
            if (enable)
                Shader.EnableKeyword(keyword);
            else
                Shader.DisableKeyword(keyword);
            return before + " " + Shader.IsKeywordEnabled(keyword);
        });
    }

    public static string IsGlobalKeywordEnabled(string keyword) { return Shader.IsKeywordEnabled(keyword).ToString(); }

    public static string MaterialKeywords(Material material)
    {
        return Try(() =>
        {
            material.EnableKeyword("MK_B");
            material.EnableKeyword("MK_A");
            material.DisableKeyword("MK_C");
            string text = material.IsKeywordEnabled("MK_A") + " " + material.IsKeywordEnabled("MK_C") + " [" +
                          string.Join(" ", material.shaderKeywords) + "]";
            material.shaderKeywords = new string[] { "MK_C" };
            return text + " [" + string.Join(" ", material.shaderKeywords) + "] " + material.IsKeywordEnabled("MK_A");
        });
    }

    public static string SetKeywords(Material material, int count)
    {
        return Try(() =>
        {
            material.shaderKeywords = count < 0 ? null : new string[count];
            return "[" + string.Join(" ", material.shaderKeywords) + "]";
        });
    }

    public static string CopyFrom(Material target, Material source)
    {
        return Try(() =>
        {
            target.CopyPropertiesFromMaterial(source);
            return Milli(target.GetFloat("_Gloss"));
        });
    }

    public static string ScaleAndOffset(Material material)
    {
        return Try(() =>
        {
            material.SetTextureScale("_MainTex", new Vector2(2, 3));
            material.SetTextureOffset("_MainTex", new Vector2(0.5F, 0.25F));
            string first = Describe(material.GetTextureScale("_MainTex")) + " " + Describe(material.GetTextureOffset("_MainTex"));
            material.SetTextureScale("_MainTex", new Vector2(4, 5));
            return first + " | " + Describe(material.GetTextureScale("_MainTex")) + " " + Describe(material.GetTextureOffset("_MainTex"));
        });
    }

    public static string Values(Material material)
    {
        return Try(() =>
        {
            material.SetColor("_Color", new Color(0.25F, 0.5F, 0.75F, 1));
            material.SetFloat("_Gloss", 0.125F);
            Matrix4x4 m = new Matrix4x4();
            m.m00 = 2; m.m13 = 7; m.m33 = 1;
            material.SetMatrix("_Mat", m);
            Matrix4x4 back = material.GetMatrix("_Mat");
            return Describe(material.GetColor("_Color")) + " " + Milli(material.GetFloat("_Gloss")) + " " + material.HasProperty("_Gloss") +
                   " | " + Describe(material.GetColor("_Missing")) + " " + Milli(material.GetFloat("_Missing")) + " " +
                   material.HasProperty("_Missing") + " | " + Milli(back.m00) + " " + Milli(back.m13);
        });
    }

    public static string Tags(Material material, bool allSubShaders)
    {
        return Try(() =>
        {
            string text = material.GetTag("RenderType", allSubShaders, "D") + " " + material.GetTag("Missing", allSubShaders, "D");
            material.SetOverrideTag("RenderType", "Cut");
            text += " " + material.GetTag("RenderType", allSubShaders, "D");
            material.SetOverrideTag("RenderType", "");
            return text + " " + material.GetTag("RenderType", allSubShaders, "D");
        });
    }

    public static string Queue(Material material, int queue)
    {
        return Try(() =>
        {
            string text = material.renderQueue + " " + material.shader.renderQueue;
            material.renderQueue = queue;
            return text + " " + material.renderQueue;
        });
    }

    public static string GIFlags(Material material, int flags)
    {
        return Try(() =>
        {
            string text = ((int)material.globalIlluminationFlags).ToString();
            material.globalIlluminationFlags = (MaterialGlobalIlluminationFlags)flags;
            return text + " " + (int)material.globalIlluminationFlags;
        });
    }

    // Creates a material the given way: 0 from a shader, 1 from a material,
    // 2 from text; its name, shader name, gloss and whether its ID is negative.
    public static string Create(int how, Shader shader, Material source, string text)
    {
        return Try(() =>
        {
            Material made = how == 0 ? new Material(shader) : how == 1 ? new Material(source) : new Material(text);
            string seen = made.name + " " + made.shader.name + " " + Milli(made.GetFloat("_Gloss")) + " " + (made.GetInstanceID() < 0);
            Shader own = how == 2 ? made.shader : null;
            NorvoEngine.Object.DestroyImmediate(made, false);
            if (own != null)
                NorvoEngine.Object.DestroyImmediate(own, false);
            return seen;
        });
    }

    // Parses the text into two shaders: the first one's memory size before
    // and after the second is parsed, and the second one's.
    public static string ParsedShaderSizes(string text)
    {
        return Try(() =>
        {
            Material first = new Material(text);
            int before = Profiler.GetRuntimeMemorySize(first.shader);
            Material second = new Material(text);
            int after = Profiler.GetRuntimeMemorySize(first.shader);
            int other = Profiler.GetRuntimeMemorySize(second.shader);
            Shader firstShader = first.shader;
            Shader secondShader = second.shader;
            NorvoEngine.Object.DestroyImmediate(first, false);
            NorvoEngine.Object.DestroyImmediate(second, false);
            NorvoEngine.Object.DestroyImmediate(firstShader, false);
            NorvoEngine.Object.DestroyImmediate(secondShader, false);
            return (before > 0) + " " + (after - before) + " " + (other - after);
        });
    }

    public static string FindShader(string name)
    {
        return Try(() =>
        {
            Shader found = Shader.Find(name);
            return found == null ? "null" : found.name + " " + found.isSupported;
        });
    }

    public static string FindBuiltinShader(string name)
    {
        return Try(() =>
        {
            Shader found = (Shader)typeof(Shader).GetMethod("FindBuiltin", System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic)
                               .Invoke(null, new object[] { name });
            return found == null ? "null" : found.GetInstanceID().ToString();
        });
    }

    public static string ShaderLODs(Shader shader, int lod, int globalLOD)
    {
        return Try(() =>
        {
            shader.maximumLOD = lod;
            Shader.globalMaximumLOD = globalLOD;
            object disableBatching = typeof(Shader).GetProperty("disableBatching", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic)
                                         .GetValue(shader, null);
            return shader.maximumLOD + " " + Shader.globalMaximumLOD + " " + disableBatching;
        });
    }

    public static string Globals()
    {
        return Try(() =>
        {
            Shader.SetGlobalFloat("_GlobalGloss", 0.75F);
            Shader.SetGlobalColor("_GlobalTint", new Color(1, 0.5F, 0.25F, 0));
            Shader.SetGlobalBuffer("_GlobalBuffer", null);
            Shader.SetGlobalTexture("_GlobalTex", null);
            Shader.SetGlobalMatrix("_GlobalMat", new Matrix4x4());
            Shader.SetGlobalTexGenMode("_GlobalTex", 3);
            Shader.SetGlobalTextureMatrixName("_GlobalTex", "_GlobalMat");
            new ShaderVariantCollection.ShaderVariant(null, PassType.Normal, "A");
            return Shader.PropertyToID("_GlobalGloss") + " " + Shader.PropertyToID(null);
        });
    }

    public static string Variants(Shader shader, int passType)
    {
        return Try(() =>
        {
            ShaderVariantCollection collection = new ShaderVariantCollection();
            ShaderVariantCollection.ShaderVariant variant = new ShaderVariantCollection.ShaderVariant(shader, (PassType)passType, "VK_B", "VK_A");
            string text = collection.shaderCount + " " + collection.variantCount + " " + collection.Add(variant) + " " + collection.Add(variant);
            text += " " + collection.shaderCount + " " + collection.variantCount + " " + collection.Contains(variant) + " " +
                    (collection.GetInstanceID() < 0) + " " + collection.isWarmedUp;
            text += " " + collection.Remove(variant) + " " + collection.variantCount;
            collection.Add(variant);
            collection.Clear();
            text += " " + collection.variantCount;
            NorvoEngine.Object.DestroyImmediate(collection, false);
            return text;
        });
    }

    // One call of each of the two units from a worker thread.
    public static string OnWorker(int which, BillboardAsset asset)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() =>
        {
            switch (which)
            {
                case 0: return Shader.PropertyToID("_X").ToString();
                default: return Milli(asset.width);
            }
        }));
        worker.Start();
        worker.Join();
        return seen;
    }
}
