using System;
using System.Reflection;
using System.Runtime.CompilerServices;
using NorvoEngine;
using static ProbeCall;

// The GUI dispatcher's suites bind these to the native GUI state.
public static class GuiProbe
{
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int EventType();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int Display();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern float MouseX();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void SetDepth(int depth);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void UseEvent();
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern int ControlID(int hint, int focus);
    [MethodImpl(MethodImplOptions.InternalCall)]
    public static extern void Note(string text);
}

// Notes "label:type@display" for each OnGUI call; uses events of one type;
// may throw.
public class GuiProbeBehaviour : MonoBehaviour
{
    public string label = "";
    public int depth = 1;
    public int useOnType = -1;
    public int focusableControls = 0;
    public int throwKind = 0;
    public MonoBehaviour victim = null;

    void OnGUI() { Record(); }

    protected void Record()
    {
        int type = GuiProbe.EventType();
        GuiProbe.SetDepth(depth);
        for (int i = 0; i < focusableControls; ++i)
            GuiProbe.ControlID(100 + i, 1);
        GuiProbe.Note(label + ":" + type + "@" + GuiProbe.Display());
        if (victim != null)
        {
            LifecycleLog.DestroyImmediate(victim);
            victim = null;
        }
        if (type == useOnType)
            GuiProbe.UseEvent();
        if (type != 8 && throwKind == 1)
            throw new ExitGUIException();
        if (type != 8 && throwKind == 2)
            throw new InvalidOperationException("OnGUI failed");
    }
}

public class GuiSecondDisplay : GuiProbeBehaviour
{
    [GUITarget(1)]
    void OnGUI() { Record(); }
}

// Takes part without leaving any trace, for suites that count allocations.
public class GuiQuietProbe : GuiProbeBehaviour
{
    void OnGUI()
    {
        GuiProbe.SetDepth(depth);
        if (GuiProbe.EventType() == useOnType)
            GuiProbe.UseEvent();
    }
}

public class GuiMouseProbe : GuiProbeBehaviour
{
    void OnGUI() { GuiProbe.Note("mouse " + (int)GuiProbe.MouseX()); }
}

// The GUI utility and clip calls as a script sees them (the engine-only
// members through reflection); rects and points as whole numbers.
public static class GuiUtilityProbe
{
    const BindingFlags kStatic = BindingFlags.Static | BindingFlags.Public | BindingFlags.NonPublic;

    static Type Engine(string name) { return typeof(GUIUtility).Assembly.GetType("NorvoEngine." + name); }

    static object Call(string type, string method, params object[] args)
    {
        Type[] types = new Type[args.Length];
        for (int i = 0; i < args.Length; ++i)
            types[i] = args[i].GetType();
        try { return Engine(type).GetMethod(method, kStatic, null, types, null).Invoke(null, args); }
        catch (TargetInvocationException e) { throw e.InnerException; }
    }

    static object Get(string type, string property) { return Engine(type).GetProperty(property, kStatic).GetValue(null, null); }
    static void Set(string type, string property, object value) { Engine(type).GetProperty(property, kStatic).SetValue(null, value, null); }

    static string R(object o) { Rect r = (Rect)o; return (int)r.x + " " + (int)r.y + " " + (int)r.width + " " + (int)r.height; }
    static string V(object o) { Vector2 v = (Vector2)o; return (int)v.x + " " + (int)v.y; }

    // Pushes one scrolled area, reads it back through every query, pops it.
    public static string ScrolledArea()
    {
        Vector2 zero = new Vector2(0, 0);
        Call("GUIClip", "Push", new Rect(10, 10, 100, 50), new Vector2(0, -20), zero, false);
        string seen = R(Get("GUIClip", "topmostRect")) + " | " + R(Get("GUIClip", "visibleRect")) + " | " +
                      V(Call("GUIClip", "Clip", new Vector2(15, 15))) + " | " + V(Call("GUIClip", "Unclip", new Vector2(5, 25))) +
                      " | " + R(Call("GUIClip", "Unclip", new Rect(0, 20, 10, 10))) + " | " +
                      R(Call("GUIClip", "Clip", new Rect(10, 10, 10, 10))) + " | " + R(Call("GUIClip", "GetTopRect")) + " | " +
                      V(Call("GUIClip", "GetAbsoluteMousePosition")) + " | " + Get("GUIClip", "enabled");
        Call("GUIClip", "Pop");
        return seen;
    }

    // A matrix that flattens z has no inverse: refused, the old one stays.
    public static string FlatMatrix()
    {
        Matrix4x4 flat = new Matrix4x4();
        flat.m00 = 2;
        flat.m11 = 1;
        flat.m33 = 1;
        Call("GUIClip", "SetMatrix", flat);
        Matrix4x4 kept = (Matrix4x4)Call("GUIClip", "GetMatrix");
        Matrix4x4 doubled = flat;
        doubled.m22 = 1;
        Call("GUIClip", "SetMatrix", doubled);
        Matrix4x4 taken = (Matrix4x4)Call("GUIClip", "GetMatrix");
        return (int)kept.m00 + " " + (int)kept.m22 + " " + (int)taken.m00 + " " + (int)taken.m22;
    }

    public static string Ids()
    {
        int a = GUIUtility.GetControlID(7, 1);
        int b = GUIUtility.GetControlID(7, 1);
        int c = GUIUtility.GetControlID(7, 1, new Rect(0, 0, 1, 1));
        int p = GUIUtility.GetPermanentControlID();
        int q = GUIUtility.GetPermanentControlID();
        return (b > a) + " " + (c > b) + " " + (q > p);
    }

    public static string SetState(int hot, int keyboard, bool mouseUsed)
    {
        GUIUtility.hotControl = hot;
        GUIUtility.keyboardControl = keyboard;
        Set("GUIUtility", "mouseUsed", mouseUsed);
        Call("GUIUtility", "SetDidGUIWindowsEatLastEvent", true);
        return GUIUtility.hotControl + " " + GUIUtility.keyboardControl + " " + Get("GUIUtility", "mouseUsed") + " " +
               Call("GUIUtility", "Internal_GetGUIDepth") + " " + GUIUtility.hasModalWindow + " " + (int)GUIUtility.pixelsPerPoint;
    }

    public static string Skins()
    {
        return (Call("GUIUtility", "Internal_GetBuiltinSkin", 1) == null) + " " + (Call("GUIUtility", "Internal_GetBuiltinSkin", 2) == null);
    }

    public static string ExitGUI() { return Try(() => { GUIUtility.ExitGUI(); return "returned"; }); }

    public static string OnWorker(int which)
    {
        string seen = "not run";
        System.Threading.Thread worker = new System.Threading.Thread(() => seen = Try(() => {
            if (which == 0)
                return GUIUtility.GetControlID(1, 0).ToString();
            Call("GUIClip", "Push", new Rect(0, 0, 1, 1), new Vector2(0, 0), new Vector2(0, 0), false);
            return "pushed";
        }));
        worker.Start();
        worker.Join();
        return seen;
    }
}

// Script events over their native events.
public static class GuiEventProbe
{
    public static string RoundTrip()
    {
        Event e = new Event(3);
        e.type = EventType.KeyDown;
        e.mousePosition = new Vector2(3, 4);
        e.delta = new Vector2(-1, 2);
        e.button = 2;
        e.modifiers = EventModifiers.Shift | EventModifiers.Alt;
        e.pressure = 0.5f;
        e.clickCount = 2;
        e.character = 'x';
        e.keyCode = KeyCode.A;
        e.commandName = "Copy";
        string seen = (int)e.rawType + " " + (int)e.mousePosition.x + " " + (int)e.mousePosition.y + " " + (int)e.delta.x + " " +
                      (int)e.delta.y + " " + e.button + " " + (int)e.modifiers + " " + (int)(e.pressure * 10) + " " + e.clickCount + " " +
                      e.character + " " + (int)e.keyCode + " " + e.commandName + " " + e.displayIndex;
        Event copy = new Event(e);
        e.Use();
        e.commandName = "";
        return seen + " | " + (int)e.rawType + " [" + e.commandName + "] " + (int)copy.rawType + " " + copy.commandName;
    }

    public static Event EmptyCommand()
    {
        Event e = new Event(0);
        e.commandName = "";
        return e;
    }

    public static string TypeOf(int display, int type)
    {
        Event e = new Event(display);
        e.type = (EventType)type;
        return (int)e.type + " " + (int)e.rawType;
    }

    public static string Current()
    {
        Event e = Event.current;
        return e == null ? "none" : (int)e.rawType + " " + (int)e.mousePosition.x + " " + e.displayIndex;
    }

    // Frees the current master event's native event, as a reload would.
    public static string FreeCurrent()
    {
        typeof(Event).GetMethod("Cleanup", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(Event.current, null);
        return "freed";
    }

    public static string Drain()
    {
        Event e = new Event(0);
        string seen = Event.GetEventCount().ToString();
        while (Event.PopEvent(e))
            seen += " " + (int)e.rawType + "@" + (int)e.mousePosition.x;
        return seen + " " + Event.GetEventCount();
    }

    public static string PopIntoNull() { return Try(() => Event.PopEvent(null).ToString()); }

    public static string TypeOnWorker()
    {
        string seen = "not run";
        System.Threading.Thread worker = new System.Threading.Thread(() => seen = Try(() => ((int)new Event(0).type).ToString()));
        worker.Start();
        worker.Join();
        return seen;
    }
}

// Script styles and states over their native values.
public static class GuiStyleProbe
{
    static void Release(object wrapper)
    {
        wrapper.GetType().GetMethod("Cleanup", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(wrapper, null);
    }

    static string Text(Color c) { return (int)(c.r * 10) + "," + (int)(c.g * 10) + "," + (int)(c.b * 10) + "," + (int)(c.a * 10); }

    static PropertyInfo ClipOffset()
    {
        return typeof(GUIStyle).GetProperty("Internal_clipOffset", BindingFlags.Instance | BindingFlags.NonPublic);
    }

    static bool Unbound(object wrapper)
    {
        FieldInfo field = wrapper.GetType().GetField("m_Ptr", BindingFlags.Instance | BindingFlags.NonPublic);
        return (IntPtr)field.GetValue(wrapper) == IntPtr.Zero;
    }

    public static GUIStyle Fields()
    {
        GUIStyle style = new GUIStyle();
        style.name = "grün";
        style.imagePosition = ImagePosition.ImageOnly;
        style.alignment = TextAnchor.LowerRight;
        style.wordWrap = true;
        style.clipping = TextClipping.Clip;
        style.contentOffset = new Vector2(3, -4);
        ClipOffset().SetValue(style, new Vector2(5, 6), null);
        style.fixedWidth = 40;
        style.fixedHeight = 20;
        style.stretchWidth = false;
        style.stretchHeight = true;
        style.fontSize = 13;
        style.fontStyle = FontStyle.Bold;
        style.richText = false;
        style.padding = new RectOffset(1, 2, 3, 4);
        style.margin.left = 9;
        style.hover.textColor = new Color(0.5f, 0.5f, 0, 1);
        return style;
    }

    public static string ReadBack(GUIStyle style)
    {
        return style.name + " " + (int)style.imagePosition + " " + (int)style.alignment + " " + style.wordWrap + " " + (int)style.clipping +
               " " + (int)style.contentOffset.x + "," + (int)style.contentOffset.y + " " + (int)((Vector2)ClipOffset().GetValue(style, null)).x +
               " " + (int)style.fixedWidth + " " + (int)style.fixedHeight + " " + style.stretchWidth + " " + style.stretchHeight + " " + style.fontSize + " " +
               (int)style.fontStyle + " " + style.richText + " " + style.padding.left + style.padding.right + style.padding.top +
               style.padding.bottom + " " + style.margin.left + " " + Text(style.hover.textColor);
    }

    public static string Copy(GUIStyle style)
    {
        GUIStyle copy = new GUIStyle(style);
        copy.name = "copy";
        return style.name + " " + ReadBack(copy);
    }

    public static string States()
    {
        GUIStyle style = new GUIStyle();
        GUIStyleState red = new GUIStyleState();
        red.textColor = new Color(1, 0, 0, 1);
        style.onNormal = red;
        red.textColor = new Color(0, 1, 0, 1);
        return Text(style.normal.textColor) + " " + Text(style.onNormal.textColor) + " " + Text(red.textColor);
    }

    public static string Released()
    {
        GUIStyle style = new GUIStyle();
        Release(style);
        Release(style);
        string name = Try(() => style.name);
        string copy = Try(() => { new GUIStyle(style); return "copied"; });
        GUIStyleState state = new GUIStyleState();
        Release(state);
        string color = Try(() => Text(state.textColor));
        return name + " | " + copy + " | " + color;
    }

    public static string CopyOfReleased()
    {
        GUIStyle source = new GUIStyle();
        Release(source);
        GUIStyle target = (GUIStyle)System.Runtime.Serialization.FormatterServices.GetUninitializedObject(typeof(GUIStyle));
        string seen = Try(() => { typeof(GUIStyle).GetMethod("InitCopy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(target, new object[] { source }); return "copied"; });
        return seen + " " + Unbound(target);
    }

    public static void SetDefaultFont(Font font)
    {
        typeof(GUIStyle).GetMethod("SetDefaultFont", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, new object[] { font });
    }

    public static string Measure(GUIStyle style, string text)
    {
        GUIContent content = new GUIContent(text);
        Vector2 size = style.CalcSize(content);
        float min, max;
        style.CalcMinMaxWidth(content, out min, out max);
        return (int)size.x + "," + (int)size.y + " " + (int)style.CalcHeight(content, 100) + " " + (int)min + "," + (int)max + " " +
               (int)style.lineHeight;
    }

    public static string FlashSpeed() { return ((int)(new GUISettings().cursorFlashSpeed * 100)).ToString(); }

    public static string NameOnWorker(GUIStyle style)
    {
        string seen = "not run";
        System.Threading.Thread worker = new System.Threading.Thread(() => seen = Try(() => style.name));
        worker.Start();
        worker.Join();
        return seen;
    }
}

// GUI state, controls and windows through the script GUI class.
public static class GuiControlProbe
{
    static GUIStyle s_Style = new GUIStyle();
    static string s_WindowCalls = "";

    public static string StateRoundTrip()
    {
        GUI.color = new Color(0.5f, 0, 0, 1);
        GUI.backgroundColor = new Color(0, 0.5f, 0, 1);
        GUI.contentColor = new Color(0, 0, 0.5f, 1);
        GUI.changed = true;
        GUI.enabled = false;
        GUI.depth = -4;
        return (int)(GUI.color.r * 10) + " " + (int)(GUI.backgroundColor.g * 10) + " " + (int)(GUI.contentColor.b * 10) + " " +
               GUI.changed + " " + GUI.enabled + " " + GUI.depth;
    }

    public static string Tooltip() { return "[" + GUI.tooltip + "]"; }

    public static string SetTooltip(string text)
    {
        GUI.tooltip = text;
        return GUI.tooltip;
    }

    public static string Button(float x, float y)
    {
        return GUI.Button(new Rect(x, y, 20, 20), new GUIContent("OK"), s_Style).ToString();
    }

    public static string ButtonWithReleasedStyle()
    {
        GUIStyle style = new GUIStyle();
        typeof(GUIStyle).GetMethod("Cleanup", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(style, null);
        return Try(() => GUI.Button(new Rect(0, 0, 20, 20), new GUIContent("OK"), style).ToString());
    }

    public static string Unfocus(int other)
    {
        GUI.UnfocusWindow();
        GUI.FocusWindow(other);
        return "done";
    }

    static void Record(int id)
    {
        s_WindowCalls += id + " ";
    }

    public static string DeclareWindow(int id)
    {
        Rect r = GUI.Window(id, new Rect(10, 20, 30, 40), Record, new GUIContent("Title"), s_Style, null, false);
        return (int)r.x + " " + (int)r.y + " " + (int)r.width + " " + (int)r.height;
    }

    public static string WindowCalls()
    {
        string seen = s_WindowCalls;
        s_WindowCalls = "";
        return seen;
    }

    public static string Bounds()
    {
        Rect bounds = (Rect)typeof(GUILayoutUtility).GetMethod("GetWindowsBounds", BindingFlags.Static | BindingFlags.NonPublic).Invoke(null, null);
        return (int)bounds.x + " " + (int)bounds.y + " " + (int)bounds.width + " " + (int)bounds.height;
    }

    public static string ChangedOnWorker()
    {
        string seen = "not run";
        System.Threading.Thread worker = new System.Threading.Thread(() => seen = Try(() => GUI.changed.ToString()));
        worker.Start();
        worker.Join();
        return seen;
    }
}
