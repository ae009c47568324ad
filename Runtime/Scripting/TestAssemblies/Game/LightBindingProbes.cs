using System;
using System.Reflection;
using NorvoEngine;
using NorvoEngine.Rendering;
using static ProbeCall;

// Scenarios over the light, reflection probe, lightmap and light probe
// areas; each returns what it saw, an exception as "Type: message".
public static class LightBindingProbe
{
    // Thousandths, rounded: formatting floats needs a native library the test runtime lacks.
    static string Milli(float value)
    {
        if (float.IsNaN(value))
            return "NaN";
        return ((long)Math.Round((double)value * 1000.0)).ToString();
    }

    static PropertyInfo Property(Type type, string name)
    {
        return type.GetProperty(name, BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static);
    }

    // Writes a float property by name and reads it back.
    public static string SetLightFloat(Light light, string name, float value)
    {
        return Try(() =>
        {
            PropertyInfo property = Property(typeof(Light), name);
            property.SetValue(light, value, null);
            return Milli((float)property.GetValue(light, null));
        });
    }

    // Shadow values are stored as given until the next consistency check.
    public static string BiasThenSpot(Light light)
    {
        light.shadowBias = 20;
        string seen = Milli(light.shadowBias);
        light.spotAngle = 30;
        return seen + " " + Milli(light.shadowBias);
    }

    // Runs on a light whose native object may be gone.
    public static string Checked(Light light, int value)
    {
        string shadows = Try(() => { light.shadows = (LightShadows)value; return "set"; });
        string mode = Try(() => { light.renderMode = (LightRenderMode)value; return "set"; });
        return shadows + " | " + mode;
    }

    public static string Fixed(Light light)
    {
        light.shadowSoftness = 9;
        light.shadowSoftnessFade = 9;
        return Milli(light.shadowSoftness) + " " + Milli(light.shadowSoftnessFade);
    }

    public static string Bounce(Light light, float value)
    {
        light.bounceIntensity = value;
        return Milli(light.bounceIntensity);
    }

    public static string Lights(int type, int layer)
    {
        Light[] lights = Light.GetLights((LightType)type, layer);
        return lights.GetType().GetElementType().Name + " " + lights.Length;
    }

    public static string PixelLights(int value)
    {
        Light.pixelLightCount = value;
        return Light.pixelLightCount.ToString();
    }

    public static string RemoveBuffers(Light light, int evt)
    {
        light.RemoveCommandBuffers((LightEvent)evt);
        return light.commandBufferCount.ToString();
    }

    // Adds a named buffer, reads the event's list (a fresh wrapper of the
    // same native buffer), removes it and counts what is left.
    public static string CommandBufferRoundTrip(Light light, int evt)
    {
        return Try(() =>
        {
            CommandBuffer buffer = new CommandBuffer();
            buffer.name = "lit-" + evt;
            light.AddCommandBuffer((LightEvent)evt, buffer);
            CommandBuffer[] held = light.GetCommandBuffers((LightEvent)evt);
            string seen = held.Length + " " + held[0].name + " " + (ReferenceEquals(held[0], buffer) ? "same-object" : "new-object");
            light.RemoveCommandBuffer((LightEvent)evt, buffer);
            seen += " " + light.GetCommandBuffers((LightEvent)evt).Length + " " + light.commandBufferCount;
            held[0].Dispose();
            buffer.Dispose();
            return seen;
        });
    }

    public static string ProbeFields(ReflectionProbe probe, int value)
    {
        probe.type = (ReflectionProbeType)value;
        probe.importance = value;
        probe.size = new Vector3(-4, 2, -6);
        probe.center = new Vector3(1, 0, 0);
        Bounds bounds = probe.bounds;
        return (int)probe.type + " " + probe.importance + " " + Milli(bounds.center.x) + " " + Milli(bounds.extents.x) + " "
            + Milli(bounds.extents.y) + " " + Milli(bounds.extents.z);
    }

    public static string BakedTexture(ReflectionProbe probe, Texture texture)
    {
        probe.bakedTexture = texture;
        Texture seen = probe.bakedTexture;
        return ReferenceEquals(seen, null) ? "null" : (ReferenceEquals(seen, texture) ? "same" : "other");
    }

    public static string ProbeTexture(ReflectionProbe probe, int mode)
    {
        probe.mode = (ReflectionProbeMode)mode;
        return ReferenceEquals(probe.texture, null) ? "null" : "texture";
    }

    public static string Blend(Texture first, Texture second, float blend, RenderTexture target)
    {
        return ReflectionProbe.BlendCubemap(first, second, blend, target).ToString();
    }

    public static string LightmapsMode(int value)
    {
        return Try(() => { LightmapSettings.lightmapsMode = (LightmapsMode)value; return "set"; }) + " " + (int)LightmapSettings.lightmapsMode;
    }

    static string Describe(LightmapData[] lightmaps)
    {
        string text = lightmaps.Length.ToString();
        foreach (LightmapData data in lightmaps)
            text += " " + (ReferenceEquals(data.lightmapLight, null) ? "-" : data.lightmapLight.name) + "/"
                + (ReferenceEquals(data.lightmapDir, null) ? "-" : data.lightmapDir.name);
        return text;
    }

    // nullAt < 0 sets no null element; a negative count sets a null array.
    public static string SetLightmaps(int count, int nullAt, Texture2D light, Texture2D dir)
    {
        string result = Try(() =>
        {
            LightmapData[] lightmaps = null;
            if (count >= 0)
            {
                lightmaps = new LightmapData[count];
                for (int i = 0; i < count; ++i)
                {
                    if (i == nullAt)
                        continue;
                    lightmaps[i] = new LightmapData();
                    lightmaps[i].lightmapLight = light;
                    lightmaps[i].lightmapDir = i == 0 ? dir : null;
                }
            }
            LightmapSettings.lightmaps = lightmaps;
            return "set";
        });
        LightmapData[] first = LightmapSettings.lightmaps;
        LightmapData[] second = LightmapSettings.lightmaps;
        bool fresh = first.Length == 0 || !ReferenceEquals(first[0], second[0]);
        return result + " " + Describe(first) + " " + fresh;
    }

    public static string BakedProbes(LightProbes probes, int length)
    {
        SphericalHarmonicsL2[] coefficients = length < 0 ? null : new SphericalHarmonicsL2[length];
        string result = Try(() => { probes.bakedProbes = coefficients; return "set"; });
        return result + " " + probes.count + " " + probes.bakedProbes.Length + " " + probes.positions.Length;
    }

    // Without a probe set the caller's structure keeps what it held.
    public static string Interpolated()
    {
        SphericalHarmonicsL2 probe = new SphericalHarmonicsL2();
        probe[0, 0] = 5;
        object[] arguments = { new Vector3(1, 2, 3), null, probe };
        typeof(LightProbes).GetMethod("INTERNAL_CALL_GetInterpolatedProbe", BindingFlags.NonPublic | BindingFlags.Static).Invoke(null, arguments);
        return Milli(((SphericalHarmonicsL2)arguments[2])[0, 0]);
    }

    public static string GroupPositions(LightProbeGroup group)
    {
        group.probePositions = new Vector3[] { new Vector3(1, 1, 1) };
        return group.probePositions.Length.ToString();
    }
}
