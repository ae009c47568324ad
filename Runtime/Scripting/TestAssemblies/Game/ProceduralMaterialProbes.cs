using System;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the procedural material and texture calls; each returns
// what it saw, an exception as "Type: message".
public static class ProceduralMaterialProbe
{
    // Floats as thousandths: float formatting is kept out of the test host.
    static string F(float value)
    {
        if (value <= -1.0e30f)
            return "-max";
        if (value >= 1.0e30f)
            return "max";
        return ((int)Math.Round(value * 1000.0f)).ToString();
    }

    static string Texts(string[] texts) { return texts == null ? "null" : "[" + string.Join(",", texts) + "]"; }

    public static string Descriptions(ProceduralMaterial material)
    {
        string seen = "";
        foreach (ProceduralPropertyDescription d in material.GetProceduralPropertyDescriptions())
            seen += d.name + "|" + d.label + "|" + d.group + "|" + (int)d.type + "|" + d.rangeEnabled + "|" + F(d.minimum) + "|" + F(d.maximum) + "|" +
                    F(d.step) + "|" + Texts(d.enumTexts) + "|" + Texts(d.componentLabels) + ";";
        return seen;
    }

    public static string Count(ProceduralMaterial material) { return material.GetProceduralPropertyDescriptions().Length.ToString(); }

    public static string Values(ProceduralMaterial material)
    {
        material.SetProceduralFloat("roughness", 3.0f);
        material.SetProceduralVector("tint", new Vector4(0.5f, 0.25f, 1.0f, 2.0f));
        material.SetProceduralColor("glow", new Color(0.0f, 0.5f, 1.0f, 0.75f));
        material.SetProceduralBoolean("rough", true);
        material.SetProceduralEnum("pattern", 2);
        material.SetProceduralEnum("pattern", -1);
        Vector4 tint = material.GetProceduralVector("tint");
        Color glow = material.GetProceduralColor("glow");
        Vector4 none = material.GetProceduralVector("none");
        return F(material.GetProceduralFloat("roughness")) + " " + F(tint.x) + "," + F(tint.w) + " " + F(glow.g) + "," + F(glow.a) + " " +
               material.GetProceduralBoolean("roughness") + " " + material.GetProceduralEnum("pattern") + " " + material.HasProceduralProperty("tint") +
               " " + material.HasProceduralProperty("Tint") + " " + F(none.x) + " " + material.GetProceduralEnum("none") + " " +
               material.IsProceduralPropertyVisible("tint");
    }

    public static string Enum(ProceduralMaterial material, int index)
    {
        material.SetProceduralEnum("pattern", index);
        return material.GetProceduralEnum("pattern").ToString();
    }

    public static string CacheSize(ProceduralMaterial material, int size)
    {
        material.cacheSize = (ProceduralCacheSize)size;
        return ((int)material.cacheSize).ToString();
    }

    public static string Flags(ProceduralMaterial material)
    {
        string seen = material.isLoadTimeGenerated + " " + material.isReadable;
        material.isLoadTimeGenerated = false;
        material.isReadable = true;
        seen += " " + material.isLoadTimeGenerated + " " + (int)material.loadingBehavior + " " + material.isReadable;
        material.isLoadTimeGenerated = true;
        seen += " " + (int)material.loadingBehavior;
        material.CacheProceduralProperty("tint", true);
        seen += " " + material.IsProceduralPropertyCached("tint");
        material.ClearCache();
        seen += " " + material.IsProceduralPropertyCached("tint");
        material.animationUpdateRate = 17;
        seen += " " + material.animationUpdateRate + " " + ProceduralMaterial.isSupported + " " + material.isCachedDataAvailable;
        return seen;
    }

    public static string Rebuilds(ProceduralMaterial material)
    {
        material.RebuildTextures();
        string seen = material.isProcessing.ToString();
        material.RebuildTexturesImmediately();
        seen += " " + material.isProcessing;
        material.RebuildTextures();
        ProceduralMaterial.StopRebuilds();
        seen += " " + material.isProcessing;
        ProceduralProcessorUsage usage = ProceduralMaterial.substanceProcessorUsage;
        ProceduralMaterial.substanceProcessorUsage = ProceduralProcessorUsage.All;
        seen += " " + ProceduralMaterial.substanceProcessorUsage;
        ProceduralMaterial.substanceProcessorUsage = usage;
        return seen;
    }

    static string FirstPixel(ProceduralMaterial material, string output)
    {
        Color32[] pixels = material.GetGeneratedTexture(output).GetPixels32(0, 0, 1, 1);
        Color32 p = pixels[0];
        return p.r + "," + p.g + "," + p.b + "," + p.a + " of " + pixels.Length;
    }

    // A new colour, then a rebuild that waits: the output already holds the
    // pixels of the new colour when the call returns.
    public static string RebuildImmediately(ProceduralMaterial material, string output)
    {
        string seen = FirstPixel(material, output);
        material.SetProceduralColor("color", new Color(0.2f, 0.4f, 0.6f, 1.0f));
        seen += " " + FirstPixel(material, output);
        material.RebuildTexturesImmediately();
        return seen + " " + material.isProcessing + " " + FirstPixel(material, output);
    }

    // The renderer's own material: its type, name and inputs, whether a
    // second ask gives the same one, then a new colour rebuilt on it; the
    // shared material keeps its colour and its pixels.
    public static string RendererInstance(Renderer renderer, string output)
    {
        ProceduralMaterial shared = (ProceduralMaterial)renderer.sharedMaterial;
        Material own = renderer.material;
        ProceduralMaterial instance = own as ProceduralMaterial;
        if (instance == null)
            return "a " + own.GetType().Name;
        Color color = instance.GetProceduralColor("color");
        string seen = own.GetType().Name + " " + own.name + " " + F(color.r) + "," + F(color.g) + "," + F(color.b) + " " +
                      (renderer.material == own) + " " + (instance != shared);
        instance.SetProceduralColor("color", new Color(0.2f, 0.4f, 0.6f, 1.0f));
        instance.RebuildTexturesImmediately();
        return seen + " | " + FirstPixel(instance, output) + " | " + FirstPixel(shared, output) + " " +
               (instance.GetGeneratedTexture(output) != shared.GetGeneratedTexture(output)) + " " +
               F(shared.GetProceduralColor("color").b);
    }

    public static string Preset(ProceduralMaterial material, string preset)
    {
        if (preset != null)
            material.preset = preset;
        return material.preset;
    }

    public static string ImageInput(ProceduralMaterial material, Texture2D texture)
    {
        material.SetProceduralTexture("mask", texture);
        material.SetProceduralTexture("tint", texture);
        Texture2D back = material.GetProceduralTexture("mask");
        return (back == texture) + " " + (material.GetProceduralTexture("tint") == null);
    }

    public static string Outputs(ProceduralMaterial material)
    {
        Texture[] textures = material.GetGeneratedTextures();
        string seen = textures.Length + ":";
        foreach (Texture texture in textures)
            seen += " " + (texture == null ? "null" : texture.GetType().Name);
        ProceduralTexture found = material.GetGeneratedTexture("Rock_Normal");
        seen += " " + (found != null) + " " + (material.GetGeneratedTexture("rock_normal") == null);
        return seen;
    }

    public static string Texture(ProceduralTexture texture)
    {
        Color32[] pixels = texture.GetPixels32(0, 0, 1, 1);
        return (int)texture.GetProceduralOutputType() + " " + texture.hasAlpha + " " + (int)texture.format + " " + pixels.Length + " " + pixels[0].r +
               "," + pixels[0].a;
    }

    public static string OnDestroyed(ProceduralMaterial material)
    {
        return Try(() => F(material.GetProceduralFloat("roughness")));
    }

    public static string OnWorker(ProceduralMaterial material)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() =>
        {
            material.SetProceduralFloat("roughness", 0.5f);
            return "ok";
        }));
        worker.Start();
        worker.Join();
        return seen;
    }
}
