using System;
using System.Reflection;
using NorvoEngine;
using static ProbeCall;

// Scenarios over render targets, draws and GL; each returns what it saw, an
// exception as "Type: message".
public static class GraphicsBindingProbe
{
    // The fields are the engine's own; a script can still forge them.
    static RenderBuffer Buffer(int id, long surface)
    {
        object boxed = new RenderBuffer();
        BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Instance;
        typeof(RenderBuffer).GetField("m_RenderTextureInstanceID", flags).SetValue(boxed, id);
        typeof(RenderBuffer).GetField("m_BufferPtr", flags).SetValue(boxed, new IntPtr(surface));
        return (RenderBuffer)boxed;
    }

    static object Action(RenderBuffer buffer, string name, object value)
    {
        PropertyInfo property = typeof(RenderBuffer).GetProperty(name, BindingFlags.NonPublic | BindingFlags.Instance);
        object boxed = buffer;
        if (value != null)
            property.SetValue(boxed, value, null);
        return property.GetValue(boxed, null);
    }

    // count buffers: the first from (id0, surface0), the others from (id1, surface1).
    public static string SetTargets(int count, int id0, long surface0, int id1, long surface1, int depthID, long depthSurface)
    {
        return Try(() => {
            RenderBuffer[] colors = new RenderBuffer[count];
            for (int i = 0; i < count; ++i)
                colors[i] = i == 0 ? Buffer(id0, surface0) : Buffer(id1, surface1);
            Graphics.SetRenderTarget(colors, Buffer(depthID, depthSurface));
            return "ok";
        });
    }

    // Stores load action 'load' on the buffer, then reads it back.
    public static string LoadAction(int id, long surface, int load)
    {
        return Try(() => Action(Buffer(id, surface), "loadAction", load).ToString());
    }

    public static string StoreAction(int id, long surface)
    {
        return Try(() => Action(Buffer(id, surface), "storeAction", null).ToString());
    }

    public static string ActiveColor()
    {
        RenderBuffer buffer = Graphics.activeColorBuffer;
        object boxed = buffer;
        BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Instance;
        return typeof(RenderBuffer).GetField("m_RenderTextureInstanceID", flags).GetValue(boxed) + " " +
               ((IntPtr)typeof(RenderBuffer).GetField("m_BufferPtr", flags).GetValue(boxed)).ToInt64();
    }

    public static string DrawNow(Mesh mesh, int form, int materialIndex)
    {
        return Try(() => {
            if (form == 1)
                Graphics.DrawMeshNow(mesh, Vector3.zero, Quaternion.identity, materialIndex);
            else
                Graphics.DrawMeshNow(mesh, new Matrix4x4(), materialIndex);
            return "drawn";
        });
    }

    // Every field distinct: a field read at another's place shows.
    public static string DrawTexture(Texture texture, Material material)
    {
        return Try(() => {
            Graphics.DrawTexture(new Rect(3, 5, 40, 20), texture, new Rect(0.25f, 0.5f, 0.5f, 0.5f), 2, 4, 1, 3,
                                 new Color32(10, 20, 30, 40), material);
            return "ok";
        });
    }

    public static string ProceduralIndirect()
    {
        return Try(() => {
            Graphics.DrawProceduralIndirect(MeshTopology.Triangles, null, 0);
            return "done";
        });
    }

    public static string Blits(Material material, int which)
    {
        return Try(() => {
            if (which == 0)
                Graphics.Blit(null, null, material, 0);
            else
                Graphics.BlitMultiTap(null, null, material, null);
            return "done";
        });
    }

    public static string RandomWrite(int index, RenderTexture texture)
    {
        Graphics.SetRandomWriteTarget(index, texture);
        return "set";
    }

    public static string Viewport(float x, float y, float width, float height)
    {
        return Try(() => {
            GL.Viewport(new Rect(x, y, width, height));
            return "ok";
        });
    }

    public static string Begin(int mode)
    {
        return Try(() => {
            GL.Begin(mode);
            GL.End();
            return "ok";
        });
    }

    public static string Push(int times)
    {
        for (int i = 0; i < times; ++i)
            GL.PushMatrix();
        return "pushed";
    }

    public static string Pop(int times)
    {
        for (int i = 0; i < times; ++i)
            GL.PopMatrix();
        return "popped";
    }

    public static string Clear(bool depth, bool color)
    {
        GL.Clear(depth, color, new Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f);
        return "cleared";
    }

    public static string TexCoordUnit(int unit)
    {
        GL.Begin(GL.TRIANGLES);
        GL.MultiTexCoord2(unit, 0.5f, 0.25f);
        GL.TexCoord2(0.5f, 0.25f);
        GL.End();
        return "ok";
    }

    // A quad over the given part of the 0..1 square, under an orthographic projection.
    public static string Quad(float x0, float y0, float x1, float y1)
    {
        GL.PushMatrix();
        GL.LoadOrtho();
        GL.Begin(GL.QUADS);
        GL.Color(new Color(1.0f, 0.0f, 0.0f, 1.0f));
        GL.Vertex3(x0, y0, 0.0f);
        GL.Vertex3(x1, y0, 0.0f);
        GL.Vertex3(x1, y1, 0.0f);
        GL.Vertex3(x0, y1, 0.0f);
        GL.End();
        GL.PopMatrix();
        return "ok";
    }
}

// The draw-texture record with the colour before the borders, as an engine
// assembly built from other sources might have it.
struct MisplacedDrawTextureArguments
{
#pragma warning disable 0649
    public Rect screenRect;
    public Texture texture;
    public Rect sourceRect;
    public Color32 color;
    public int leftBorder;
    public int rightBorder;
    public int topBorder;
    public int bottomBorder;
    public Material mat;
#pragma warning restore 0649
}
