using System;
using System.Reflection;
using System.Threading;
using NorvoEngine;
using static ProbeCall;

// Scenarios over the GUI element area (RectOffset, GUIElement, GUITexture,
// GUILayer); each returns what it saw, an exception as "Type: message".
public static class GUIElementBindingProbe
{
    static string Describe(RectOffset offset)
    {
        return offset.left + "," + offset.right + "," + offset.top + "," + offset.bottom;
    }

    // Thousandths, rounded: formatting floats needs a native library the test runtime lacks.
    static string Milli(float value)
    {
        if (float.IsNaN(value))
            return "NaN";
        return ((long)Math.Round((double)value * 1000.0)).ToString();
    }

    static string Describe(Rect rect)
    {
        return Milli(rect.x) + "," + Milli(rect.y) + "," + Milli(rect.width) + "," + Milli(rect.height);
    }

    static long PointerOf(RectOffset offset)
    {
        return ((IntPtr)typeof(RectOffset).GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic).GetValue(offset)).ToInt64();
    }

    static void CallPrivate(object target, string name)
    {
        target.GetType().GetMethod(name, BindingFlags.Instance | BindingFlags.NonPublic).Invoke(target, null);
    }

    public static string Sums(int left, int right, int top, int bottom)
    {
        RectOffset offset = new RectOffset(left, right, top, bottom);
        return offset.horizontal + " " + offset.vertical + " " + Describe(offset);
    }

    public static string AddRemove(int left, int right, int top, int bottom)
    {
        RectOffset offset = new RectOffset(left, right, top, bottom);
        Rect start = new Rect(10, 20, 30, 40);
        Rect grown = offset.Add(start);
        return Describe(grown) + " " + Describe(offset.Remove(grown));
    }

    // Cleanup as Dispose and finalizer would both run it; then any member.
    public static string CleanupTwice()
    {
        RectOffset offset = new RectOffset(1, 2, 3, 4);
        CallPrivate(offset, "Cleanup");
        CallPrivate(offset, "Cleanup");
        return PointerOf(offset) + " " + Try(() => offset.left.ToString());
    }

    // Two reads, one changed; the texture keeps its borders until assigned.
    public static string Borders(GUITexture texture)
    {
        RectOffset first = texture.border;
        RectOffset second = texture.border;
        string seen = (ReferenceEquals(first, second) ? "same" : "distinct") + " " + Describe(first) + " " + Describe(second);
        first.left = 9;
        seen += " " + Describe(texture.border);
        texture.border = first;
        return seen + " " + Describe(texture.border);
    }

    public static string SetBorder(GUITexture texture, bool withOffset)
    {
        return Try(() =>
        {
            texture.border = withOffset ? new RectOffset(1, 1, 1, 1) : null;
            return "set";
        });
    }

    public static string Inset(GUITexture texture, float x, float y, float width, float height)
    {
        texture.pixelInset = new Rect(x, y, width, height);
        return Describe(texture.pixelInset);
    }

    public static string HitTest(GUIElement element, float x, float y)
    {
        return Try(() => element.HitTest(new Vector3(x, y, 123)) + " " + Describe(element.GetScreenRect()));
    }

    public static string LayerHit(GUILayer layer, float x, float y)
    {
        GUIElement hit = layer.HitTest(new Vector3(x, y, 0));
        return hit == null ? "none" : hit.GetType().Name;
    }

    // A game that flips an element every frame with no GUI layer to draw it.
    public static string Toggle(GUITexture texture, int times)
    {
        for (int i = 0; i < times; ++i)
            texture.enabled = !texture.enabled;
        return texture.enabled.ToString();
    }

    // A main-thread member, then the thread-free constructor, from a worker.
    public static string OnWorker(GUITexture texture)
    {
        string seen = "not run";
        Thread worker = new Thread(() =>
        {
            seen = Try(() => new RectOffset().horizontal.ToString());
            seen += " | " + Try(() => { new RectOffset(); return "made"; });
            seen += " | " + Try(() => Milli(texture.pixelInset.x));
        });
        worker.Start();
        worker.Join();
        return seen;
    }
}
