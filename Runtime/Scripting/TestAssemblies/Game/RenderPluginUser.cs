using System;
using System.Runtime.InteropServices;
using NorvoEngine;

// A game's script over the native rendering plug-in it ships: its first call
// into the plug-in loads it, then it raises a render event for the plug-in
// and asks the plug-in what the player told it.
public static class RenderPluginUser
{
    [DllImport("NorvoTestRecorder")]
    static extern IntPtr RecorderPluginTakeTrace();

    public static string LoadThenIssue(int eventID)
    {
        string onLoad = Marshal.PtrToStringAnsi(RecorderPluginTakeTrace());
        GL.IssuePluginEvent(eventID);
        return onLoad + " | " + Marshal.PtrToStringAnsi(RecorderPluginTakeTrace());
    }
}
