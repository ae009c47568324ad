using System;
using System.Reflection;
using NorvoEngine;
using static ProbeCall;

// Scenarios over compute shaders and buffers; each returns what it saw, an
// exception as "Type: message".
public static class ComputeBindingProbe
{
    static object Internal(ComputeBuffer buffer, string name, params object[] arguments)
    {
        MethodInfo method = typeof(ComputeBuffer).GetMethod(name, BindingFlags.NonPublic | BindingFlags.Static | BindingFlags.Instance);
        try
        {
            return method.Invoke(method.IsStatic ? null : buffer, arguments);
        }
        catch (TargetInvocationException e)
        {
            throw e.InnerException;
        }
    }

    static IntPtr PointerOf(ComputeBuffer buffer)
    {
        return (IntPtr)typeof(ComputeBuffer).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(buffer);
    }

    static ComputeBuffer s_Held;

    // A held buffer: its count, stride and native address.
    public static string Held(int count, int stride, int type)
    {
        s_Held = new ComputeBuffer(count, stride, type);
        return s_Held.count + " " + s_Held.stride + " " + PointerOf(s_Held).ToInt64();
    }

    // The release call twice, as Dispose and a late second release would.
    public static string DestroyHeldTwice()
    {
        Internal(null, "DestroyBuffer", s_Held);
        Internal(null, "DestroyBuffer", s_Held);
        string text = PointerOf(s_Held).ToInt64() + " " + Try(() => s_Held.count.ToString()) + " " +
                      Try(() => { Internal(s_Held, "InternalSetData", new byte[4], 1); return "set"; });
        s_Held = null;
        return text;
    }

    // Into (get == 0) or out of a count x stride buffer, straight through the
    // internal call: kind 0 bytes, 1 Vector4s, 2 a null array.
    public static string Transfer(int kind, int length, int elementSize, int count, int stride, bool get)
    {
        return Try(() =>
        {
            Array data = kind == 0 ? (Array)new byte[length] : kind == 1 ? (Array)new Vector4[length] : null;
            ComputeBuffer buffer = new ComputeBuffer(count, stride);
            Internal(buffer, get ? "InternalGetData" : "InternalSetData", data, elementSize);
            buffer.Dispose();
            return "done";
        });
    }

    public static string CopyCount(int sourceType, bool nullSource)
    {
        ComputeBuffer source = nullSource ? null : new ComputeBuffer(4, 4, sourceType);
        ComputeBuffer destination = new ComputeBuffer(4, 4);
        string text = Try(() => { ComputeBuffer.CopyCount(source, destination, 0); return "done"; });
        if (source != null)
            source.Dispose();
        destination.Dispose();
        return text;
    }

    public static string FindKernel(ComputeShader shader, string name) { return Try(() => shader.FindKernel(name).ToString()); }

    // 0: SetInt("_Value", 1); 1: SetFloat("_Value", 1).
    public static string SetValue(ComputeShader shader, int how)
    {
        return Try(() =>
        {
            if (how == 0)
                shader.SetInt("_Value", 1);
            else
                shader.SetFloat("_Value", 1);
            return "set";
        });
    }

    // 0: a null texture; 1: a null buffer; 2: a released buffer.
    public static string SetResource(ComputeShader shader, int how)
    {
        return Try(() =>
        {
            if (how == 0)
            {
                shader.SetTexture(0, "_Tex", null);
            }
            else
            {
                ComputeBuffer buffer = null;
                if (how == 2)
                {
                    buffer = new ComputeBuffer(1, 4);
                    buffer.Dispose();
                }
                shader.SetBuffer(0, "_Buf", buffer);
            }
            return "set";
        });
    }

    public static string Dispatch(ComputeShader shader, int kernel)
    {
        return Try(() =>
        {
            shader.Dispatch(kernel, 1, 1, 1);
            return "dispatched";
        });
    }
}
