using System;
using System.Runtime.CompilerServices;
using NorvoEngine;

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

public class GuiMouseProbe : GuiProbeBehaviour
{
    void OnGUI() { GuiProbe.Note("mouse " + (int)GuiProbe.MouseX()); }
}
