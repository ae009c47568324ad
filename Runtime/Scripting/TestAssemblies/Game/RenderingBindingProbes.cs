using System;
using System.Collections.Generic;
using System.Reflection;
using System.Threading;
using NorvoEngine;
using NorvoEngine.Rendering;
using static ProbeCall;

// Scenarios over gradients, spherical harmonics and the render and quality
// settings; each returns what it saw, an exception as "Type: message", and
// floats as the decimals of their bit patterns.
public static class RenderingBindingProbe
{
    static string Bits(float value) { return BitConverter.ToInt32(BitConverter.GetBytes(value), 0).ToString(); }

    static string Bits(Color c) { return Bits(c.r) + " " + Bits(c.g) + " " + Bits(c.b) + " " + Bits(c.a); }

    static Color Rgb(float r, float g, float b) { return new Color(r, g, b, 1f); }

    static GradientColorKey[] ColorKeys(int count, Color color)
    {
        GradientColorKey[] keys = new GradientColorKey[count];
        for (int i = 0; i < count; ++i)
            keys[i] = new GradientColorKey(color, count > 1 ? i / (float)(count - 1) : 0f);
        return keys;
    }

    static string Describe(Gradient gradient)
    {
        string text = "";
        foreach (GradientColorKey key in gradient.colorKeys)
            text += (text.Length == 0 ? "" : ",") + Bits(key.color) + "@" + Bits(key.time);
        text += " |";
        foreach (GradientAlphaKey key in gradient.alphaKeys)
            text += " " + Bits(key.alpha) + "@" + Bits(key.time);
        return text;
    }

    static Gradient BlackToWhite()
    {
        Gradient gradient = new Gradient();
        gradient.SetKeys(new[] { new GradientColorKey(Rgb(0, 0, 0), 0f), new GradientColorKey(Rgb(1, 1, 1), 1f) },
                         new[] { new GradientAlphaKey(1f, 0f), new GradientAlphaKey(1f, 1f) });
        return gradient;
    }

    public static string Evaluate(float time) { return Try(() => Bits(BlackToWhite().Evaluate(time))); }

    public static string Keys() { return Try(() => Describe(BlackToWhite())); }

    // The keys after a failed write of each kind, then after a good one.
    public static string RefusedKeys(string which)
    {
        return Try(() =>
        {
            Gradient gradient = BlackToWhite();
            GradientColorKey[] blue = ColorKeys(3, Rgb(0, 0, 1));
            GradientAlphaKey[] half = { new GradientAlphaKey(0.5f, 0.25f), new GradientAlphaKey(0.5f, 0.75f) };
            if (which == "nine colors")
                gradient.colorKeys = ColorKeys(9, Rgb(1, 0, 0));
            else if (which == "nine alphas")
                gradient.alphaKeys = new GradientAlphaKey[9];
            else if (which == "null colors")
                gradient.colorKeys = null;
            else if (which == "set null alpha")
                gradient.SetKeys(blue, null);
            else if (which == "set null color")
                gradient.SetKeys(null, half);
            else if (which == "set good")
                gradient.SetKeys(blue, half);
            return Describe(gradient);
        });
    }

    // One colour key fills up to two of that colour, opaque whatever the alpha keys hold.
    public static string SingleKey()
    {
        return Try(() =>
        {
            Gradient gradient = new Gradient();
            gradient.alphaKeys = new[] { new GradientAlphaKey(0.2f, 0f), new GradientAlphaKey(0.2f, 1f) };
            gradient.colorKeys = new[] { new GradientColorKey(Rgb(1, 0, 0), 0.3f) };
            return Describe(gradient) + " / " + Bits(gradient.Evaluate(0f)) + " / " + Bits(gradient.Evaluate(0.9f));
        });
    }

    static void CallCleanup(Gradient gradient)
    {
        typeof(Gradient).GetMethod("Cleanup", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(gradient, null);
    }

    public static string CleanupTwice()
    {
        Gradient gradient = BlackToWhite();
        CallCleanup(gradient);
        CallCleanup(gradient);
        string afterwards = Try(() => Bits(gradient.Evaluate(0.5f))) + " / " + Try(() => gradient.colorKeys.Length.ToString());
        // A failed conversion logs before the missing gradient is noticed.
        gradient.alphaKeys = null;
        return afterwards + " / " + Try(() =>
        {
            gradient.alphaKeys = new GradientAlphaKey[2];
            return "set";
        });
    }

    // A render setting and a gradient from a thread of the script's own.
    public static string OnWorker()
    {
        string seen = "not run";
        Thread worker = new Thread(() =>
        {
            seen = Try(() => RenderSettings.fog.ToString());
            seen += " / " + Try(() => Bits(BlackToWhite().Evaluate(1f)));
        });
        worker.Start();
        worker.Join();
        return seen;
    }

    public static string SphericalHarmonics()
    {
        return Try(() =>
        {
            SphericalHarmonicsL2 sh = new SphericalHarmonicsL2();
            for (int channel = 0; channel < 3; ++channel)
                for (int k = 0; k < 9; ++k)
                    sh[channel, k] = 5f;
            sh.Clear();
            sh.AddAmbientLight(new Color(1, 2, 3, 4));
            string text = "";
            for (int channel = 0; channel < 3; ++channel)
                for (int k = 0; k < 9; ++k)
                    text += (text.Length == 0 ? "" : " ") + ((int)sh[channel, k]).ToString();
            return text;
        });
    }

    public static string SetQualityLevel(int index, bool applyExpensiveChanges)
    {
        return Try(() =>
        {
            QualitySettings.SetQualityLevel(index, applyExpensiveChanges);
            return QualitySettings.GetQualityLevel() + " " + QualitySettings.currentLevel + " " + QualitySettings.names[QualitySettings.currentLevel];
        });
    }

    // Up from the given level, then down twice.
    public static string StepLevels(int start)
    {
        return Try(() =>
        {
            QualitySettings.currentLevel = start;
            string text = QualitySettings.currentLevel.ToString();
            QualitySettings.IncreaseLevel(false);
            text += " " + QualitySettings.currentLevel;
            QualitySettings.DecreaseLevel(true);
            QualitySettings.DecreaseLevel();
            return text + " " + QualitySettings.currentLevel;
        });
    }

    // One level change of the given kind; the level reached.
    public static string ChangeLevel(string how, int value)
    {
        return Try(() =>
        {
            if (how == "current")
                QualitySettings.currentLevel = value;
            else if (how == "increase")
                QualitySettings.IncreaseLevel(value != 0);
            else if (how == "decrease")
                QualitySettings.DecreaseLevel(value != 0);
            return QualitySettings.currentLevel.ToString();
        });
    }

    public static string Names() { return Try(() => QualitySettings.names.Length + " " + String.Join(",", QualitySettings.names)); }

    public static string MaxQueuedFrames(int frames)
    {
        return Try(() =>
        {
            QualitySettings.maxQueuedFrames = frames;
            return QualitySettings.maxQueuedFrames.ToString();
        });
    }

    // A few per-level fields written and read back on the current level.
    public static string LevelFields()
    {
        return Try(() =>
        {
            QualitySettings.pixelLightCount = 3;
            QualitySettings.shadowDistance = 42.5f;
            QualitySettings.shadowCascade4Split = new Vector3(0.1f, 0.2f, 0.3f);
            QualitySettings.softVegetation = true;
            QualitySettings.antiAliasing = 4;
            QualitySettings.asyncUploadBufferSize = 1000;
            Vector3 split = QualitySettings.shadowCascade4Split;
            return QualitySettings.pixelLightCount + " " + Bits(QualitySettings.shadowDistance) + " " + Bits(split.x) + " " + Bits(split.z) +
                   " " + QualitySettings.softVegetation + " " + QualitySettings.antiAliasing + " " + QualitySettings.asyncUploadBufferSize;
        });
    }

    public static string ColorSpaces() { return Try(() => (int)QualitySettings.desiredColorSpace + " " + (int)QualitySettings.activeColorSpace); }

    public static string AmbientLight()
    {
        return Try(() =>
        {
            RenderSettings.ambientLight = new Color(0.25f, 0.5f, 0.75f, 1f);
            RenderSettings.fog = true;
            RenderSettings.fogMode = FogMode.Exponential;
            RenderSettings.fogDensity = 0.125f;
            return Bits(RenderSettings.ambientSkyColor) + " " + RenderSettings.fog + " " + RenderSettings.fogMode + " " + Bits(RenderSettings.fogDensity);
        });
    }

    public static string Skybox(Material material)
    {
        return Try(() =>
        {
            RenderSettings.skybox = material;
            Material skybox = RenderSettings.skybox;
            return ReferenceEquals(skybox, null) ? "none" : (skybox == material ? "same" : "other");
        });
    }

    public static string AmbientProbe()
    {
        return Try(() =>
        {
            SphericalHarmonicsL2 probe = new SphericalHarmonicsL2();
            probe.AddAmbientLight(new Color(0.5f, 0.25f, 2f, 1f));
            RenderSettings.ambientProbe = probe;
            SphericalHarmonicsL2 back = RenderSettings.ambientProbe;
            return Bits(back[0, 0]) + " " + Bits(back[1, 0]) + " " + Bits(back[2, 0]) + " " + Bits(back[2, 8]);
        });
    }

    // A list whose stored count reflection has set to anything.
    public static object ListWithCount(int count)
    {
        List<int> list = new List<int>(4) { 1, 2, 3 };
        typeof(List<int>).GetField("_size", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(list, count);
        return list;
    }
}
