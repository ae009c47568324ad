using System;
using System.Reflection;
using NorvoEngine;
using NorvoEngine.Rendering;
using static ProbeCall;

// Scenarios over command buffers; each returns what it saw, an exception as
// "Type: message". One held buffer lets native tests read its stream.
public static class CommandBufferProbe
{
    static void Release(CommandBuffer buffer)
    {
        typeof(CommandBuffer).GetMethod("ReleaseBuffer", BindingFlags.NonPublic | BindingFlags.Instance).Invoke(buffer, null);
    }

    static IntPtr PointerOf(CommandBuffer buffer)
    {
        return (IntPtr)typeof(CommandBuffer).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(buffer);
    }

    static Matrix4x4 Identity()
    {
        Matrix4x4 m = new Matrix4x4();
        m.m00 = 1;
        m.m11 = 1;
        m.m22 = 1;
        m.m33 = 1;
        return m;
    }

    static CommandBuffer s_Held;

    // A new buffer: its name, its size and its native address.
    public static string New()
    {
        s_Held = new CommandBuffer();
        return s_Held.name + "|" + s_Held.sizeInBytes + "|" + PointerOf(s_Held).ToInt64();
    }

    public static string Rename(string name)
    {
        s_Held.name = name;
        return s_Held.name;
    }

    // One command on the emptied held buffer (or on a released one): the
    // size afterwards.
    public static string Record(int what, int a, int b, bool released)
    {
        CommandBuffer buffer = s_Held;
        if (released)
        {
            buffer = new CommandBuffer();
            buffer.Dispose();
        }
        return Try(() =>
        {
            if (!released)
                buffer.Clear();
            switch (what)
            {
                case 0: buffer.ClearRenderTarget(a != 0, b != 0, new Color(0.25F, 0.5F, 0.75F, 1), 0.5F); break;
                case 1: buffer.GetTemporaryRT(7, 64, 32, a, 1, RenderTextureFormat.Default, 0, 1); break;
                case 2:
                {
                    RenderTargetIdentifier[] colors = a < 0 ? null : new RenderTargetIdentifier[a];
                    for (int i = 0; i < a; ++i)
                        colors[i] = new RenderTargetIdentifier(100 + i);
                    buffer.SetRenderTarget(colors, BuiltinRenderTextureType.Depth);
                    break;
                }
                case 3: buffer.SetGlobalColor(5, new Color(1, 2, 3, 4)); break;
                case 4: buffer.SetGlobalVector(5, new Vector4(1, 2, 3, 4)); break;
                case 5: buffer.Blit((Texture)null, new RenderTargetIdentifier(9)); break;
                case 6: buffer.DrawProceduralIndirect(Identity(), null, 0, MeshTopology.Triangles, null, 0, null); break;
                case 7: buffer.SetRenderTarget(new RenderTargetIdentifier(a), 2); break;
            }
            return buffer.sizeInBytes.ToString();
        });
    }

    public static string ClearHeld()
    {
        s_Held.Clear();
        return s_Held.sizeInBytes.ToString();
    }

    // Clear on a released buffer: what it raises.
    public static string ClearReleased()
    {
        CommandBuffer buffer = new CommandBuffer();
        buffer.Dispose();
        return Try(() =>
        {
            buffer.Clear();
            return "cleared";
        });
    }

    // Released twice, then read: the field and what reading raises.
    public static string ReleaseHeldTwice()
    {
        Release(s_Held);
        Release(s_Held);
        string text = PointerOf(s_Held).ToInt64() + " " + Try(() => s_Held.name);
        s_Held = null;
        return text;
    }
}
