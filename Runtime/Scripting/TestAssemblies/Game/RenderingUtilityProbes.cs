using System;
using System.Threading;
using NorvoEngine;
using NorvoEngine.Rendering;
using static ProbeCall;

// Scenarios over the graphics settings, sorting layers, geometry utility,
// wind zones and gizmos; each returns what it saw, an exception as
// "Type: message".
public static class RenderingUtilityProbe
{
    // Thousandths, rounded: formatting floats needs a native library the test runtime lacks.
    static string Milli(float value)
    {
        if (float.IsNaN(value))
            return "NaN";
        return ((long)Math.Round((double)value * 1000.0)).ToString();
    }

    static string Describe(Plane plane)
    {
        return Milli(plane.normal.x) + "," + Milli(plane.normal.y) + "," + Milli(plane.normal.z) + "," + Milli(plane.distance);
    }

    static Matrix4x4 Scale(float x, float y, float z)
    {
        Matrix4x4 m = new Matrix4x4();
        m.m00 = x;
        m.m11 = y;
        m.m22 = z;
        m.m33 = 1;
        return m;
    }

    // Planes of an orthographic box of half-sizes 1, 2, 4.
    public static string FrustumPlanes()
    {
        Plane[] planes = GeometryUtility.CalculateFrustumPlanes(Scale(1, 0.5F, 0.25F));
        string text = planes.Length.ToString();
        foreach (Plane plane in planes)
            text += " " + Describe(plane);
        return text;
    }

    // Arrays other than six long, straight into the internal call.
    public static string ExtractInto(int length)
    {
        Plane[] planes = length < 0 ? null : new Plane[length];
        if (planes != null)
            for (int i = 0; i < planes.Length; ++i)
                planes[i] = new Plane(new Vector3(0, 0, 1), 7);
        Matrix4x4 matrix = Scale(1, 1, 1);
        typeof(GeometryUtility).GetMethod("INTERNAL_CALL_Internal_ExtractPlanes", System.Reflection.BindingFlags.Static | System.Reflection.BindingFlags.NonPublic)
            .Invoke(null, new object[] { planes, matrix });
        if (planes == null)
            return "null";
        string text = "";
        foreach (Plane plane in planes)
            text += (text.Length == 0 ? "" : " ") + Describe(plane);
        return text;
    }

    public static string PlanesAABB(float x, float size, int planeCount)
    {
        Bounds box = new Bounds(new Vector3(x, 0, 0), new Vector3(size, size, size));
        Plane[] planes = null;
        if (planeCount >= 0)
        {
            Plane[] all = GeometryUtility.CalculateFrustumPlanes(Scale(1, 1, 1));
            planes = new Plane[planeCount];
            Array.Copy(all, planes, Math.Min(planeCount, all.Length));
        }
        return GeometryUtility.TestPlanesAABB(planes, box).ToString();
    }

    public static string ShaderModes(int setType, int mode)
    {
        GraphicsSettings.SetShaderMode((BuiltinShaderType)setType, (BuiltinShaderMode)mode);
        return (int)GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredShading) + " " +
               (int)GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredReflections) + " " +
               (int)GraphicsSettings.GetShaderMode(BuiltinShaderType.LegacyDeferredLighting) + " " +
               (int)GraphicsSettings.GetShaderMode((BuiltinShaderType)(-1));
    }

    // Stores the shader for the type, then reads every type back: the
    // shaders' instance IDs, "null" for none.
    public static string CustomShader(int type, Shader shader)
    {
        GraphicsSettings.SetCustomShader((BuiltinShaderType)type, shader);
        string text = "";
        for (int t = 0; t < 3; ++t)
        {
            Shader back = GraphicsSettings.GetCustomShader((BuiltinShaderType)t);
            text += (t == 0 ? "" : " ") + (back == null ? "null" : back.GetInstanceID().ToString());
        }
        return text;
    }

    public static string SortingLayers()
    {
        string text = "";
        foreach (SortingLayer layer in SortingLayer.layers)
            text += (text.Length == 0 ? "" : " ") + layer.id + ":" + layer.name + ":" + layer.value;
        return text;
    }

    public static string SortingLayerByName(string name)
    {
        return SortingLayer.NameToID(name) + " " + SortingLayer.GetLayerValueFromName(name);
    }

    public static string SortingLayerByID(int id)
    {
        return SortingLayer.IDToName(id) + " " + SortingLayer.GetLayerValueFromID(id) + " " + SortingLayer.IsValid(id);
    }

    public static string Wind(WindZone zone)
    {
        return Try(() => (int)zone.mode + " " + Milli(zone.radius) + " " + Milli(zone.windMain) + " " + Milli(zone.windTurbulence) + " " +
                         Milli(zone.windPulseMagnitude) + " " + Milli(zone.windPulseFrequency));
    }

    public static string SetWind(WindZone zone, int mode, float value)
    {
        return Try(() =>
        {
            zone.mode = (WindZoneMode)mode;
            zone.radius = value;
            zone.windMain = value;
            zone.windTurbulence = value;
            zone.windPulseMagnitude = value;
            zone.windPulseFrequency = value;
            return "ok";
        });
    }

    public static string SetRadius(WindZone zone, float value)
    {
        return Try(() =>
        {
            zone.radius = value;
            return "ok";
        });
    }

    public static string GizmoState()
    {
        Gizmos.color = new Color(0.25F, 0.5F, 0.75F, 0);
        Matrix4x4 scaled = Scale(2, 3, 4);
        scaled.m03 = 5;
        Gizmos.matrix = scaled;
        Color c = Gizmos.color;
        Matrix4x4 m = Gizmos.matrix;
        return Milli(c.r) + " " + Milli(c.g) + " " + Milli(c.b) + " " + Milli(c.a) + " | " + Milli(m.m00) + " " + Milli(m.m11) + " " +
               Milli(m.m22) + " " + Milli(m.m33) + " " + Milli(m.m03) + " " + Milli(m.m10);
    }

    public static string GizmoDrawing()
    {
        return Try(() =>
        {
            Vector3 p = new Vector3(1, 2, 3);
            Gizmos.DrawLine(p, Vector3.zero);
            Gizmos.DrawWireSphere(p, 1);
            Gizmos.DrawSphere(p, 1);
            Gizmos.DrawWireCube(p, p);
            Gizmos.DrawCube(p, p);
            Gizmos.DrawMesh(null, 0, p, Quaternion.identity, p);
            Gizmos.DrawWireMesh(null, -1, p, Quaternion.identity, p);
            Gizmos.DrawIcon(p, null, false);
            Gizmos.DrawGUITexture(new Rect(0, 0, 10, 10), null, 1, 2, 3, 4, null);
            Gizmos.DrawFrustum(p, 60, 100, 0.1F, 1.5F);
            return "ok";
        });
    }

    // One call of each area from a worker thread.
    public static string OnWorker(int which, WindZone zone)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() =>
        {
            switch (which)
            {
                case 0: return GraphicsSettings.GetShaderMode(BuiltinShaderType.DeferredShading).ToString();
                case 1: return SortingLayer.IDToName(0);
                case 2: return GeometryUtility.TestPlanesAABB(new Plane[0], new Bounds()).ToString();
                case 3: return Milli(zone.radius);
                default: Gizmos.DrawLine(Vector3.zero, Vector3.zero); return "drawn";
            }
        }));
        worker.Start();
        worker.Join();
        return seen;
    }
}
