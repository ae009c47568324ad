using System;
using System.Collections;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using NorvoEngine;
using NorvoEngine.Rendering;

// The stage's native effects plug-in, shipped beside the scripts: its render
// event runs where the device draws (on the render thread when there is
// one), once for each event a script issues and once a frame from the main
// camera's command buffer, and makes two textures of its own there, which
// the stage shows by their native names.
public class StageEffects : MonoBehaviour
{
    [DllImport("NorvoTestRecorder")]
    static extern IntPtr GetRenderEventFunc();
    [DllImport("NorvoTestRecorder")]
    static extern int RecorderPluginTakeRenderEvents(int[] ids, int[] onScriptThread, int most);
    [DllImport("NorvoTestRecorder")]
    static extern uint RecorderPluginTexture(int which);

    const int Frames = 5;
    const int CameraEventID = 7;
    const int ScriptEventID = 100;
    const int MakeFirstTexture = 9001, MakeSecondTexture = 9002;
    // The device runs what it was given within this many frames.
    const int MostFrames = 60;

    IntPtr render;
    readonly List<int> seen = new List<int>();
    int onScriptThread;

    // Takes what the plug-in saw until it has seen count events, at most
    // MostFrames frames; false when it never did.
    IEnumerator Await(int count)
    {
        int[] ids = new int[64], mine = new int[64];
        for (int frame = 0; seen.Count < count && frame < MostFrames; frame++)
        {
            int taken = RecorderPluginTakeRenderEvents(ids, mine, ids.Length);
            if (taken < 0)
            {
                Verdict.Check("the plug-in kept every event", false, "it lost some");
                yield break;
            }
            for (int i = 0; i < taken; i++)
            {
                seen.Add(ids[i]);
                onScriptThread += mine[i];
            }
            if (seen.Count < count)
                yield return null;
        }
    }

    public IEnumerator Run()
    {
        render = GetRenderEventFunc();
        Verdict.Check("the effects plug-in gives its render event", render != IntPtr.Zero, "none");
        if (render == IntPtr.Zero)
            yield break;
        yield return null;

        // Five frames of a script's event each, and the camera's own where
        // cameras draw (not on batch mode's null device).
        bool drawn = SystemInfo.graphicsDeviceType != GraphicsDeviceType.Null;
        Camera eye = Camera.main;
        CommandBuffer effects = new CommandBuffer();
        effects.name = "Effects";
        effects.IssuePluginEvent(render, CameraEventID);
        List<int> expected = new List<int>();
        for (int frame = 1; frame <= Frames; frame++)
        {
            GL.IssuePluginEvent(render, ScriptEventID + frame);
            if (frame == 1)
                eye.AddCommandBuffer(CameraEvent.AfterEverything, effects);
            expected.Add(ScriptEventID + frame);
            if (drawn)
                expected.Add(CameraEventID);
            yield return null;
        }
        eye.RemoveCommandBuffer(CameraEvent.AfterEverything, effects);
        yield return StartCoroutine(Await(expected.Count));
        Verdict.Equal("the plug-in saw the script's events and the camera's, once a frame, in order",
                      string.Join(" ", expected.ConvertAll(id => id.ToString()).ToArray()),
                      string.Join(" ", seen.ConvertAll(id => id.ToString()).ToArray()));
        bool threaded = SystemInfo.graphicsMultiThreaded;
        Verdict.Equal("the events ran " + (threaded ? "on the render thread" : "on the script's thread"),
                      threaded ? 0 : seen.Count, onScriptThread);
        for (int i = 0; i < 3; i++)
            yield return null;
        seen.Clear();
        yield return StartCoroutine(Await(1));
        Verdict.Equal("no event once the camera's buffer is gone", 0, seen.Count);

        if (!drawn)
            yield break;
        // The plug-in's first texture shown by a texture of the stage's made
        // from it, then its second on the same texture.
        yield return StartCoroutine(MakeNative(0, MakeFirstTexture));
        if (native == 0)
            yield break;
        Texture2D shown = Texture2D.CreateExternalTexture(2, 2, TextureFormat.RGBA32, false, false, new IntPtr(native));
        shown.filterMode = FilterMode.Point;
        Shows(shown, "the plug-in's first texture", "255,0,0 0,255,0 0,0,255 255,255,255");
        yield return StartCoroutine(MakeNative(1, MakeSecondTexture));
        if (native == 0)
            yield break;
        shown.UpdateExternalTexture(new IntPtr(native));
        Shows(shown, "the plug-in's second texture", "255,255,0 0,255,255 255,0,255 0,0,0");
    }

    uint native;

    // Has the plug-in make a texture on the device's thread and waits for
    // its native name.
    IEnumerator MakeNative(int which, int makeEvent)
    {
        GL.IssuePluginEvent(render, makeEvent);
        for (int frame = 0; (native = RecorderPluginTexture(which)) == 0 && frame < MostFrames; frame++)
            yield return null;
        Verdict.Check("the plug-in made texture " + which, native != 0, "not within " + MostFrames + " frames");
    }

    void Shows(Texture2D shown, string what, string texels)
    {
        Verdict.Equal(what + "'s native name is the stage texture's", (long)native, shown.GetNativeTexturePtr().ToInt64());
        Verdict.Equal(what + " drawn shows its texels", texels, Read(shown));
    }

    // The texture drawn into a target of its size and read back, bottom row
    // first.
    static string Read(Texture texture)
    {
        RenderTexture target = RenderTexture.GetTemporary(2, 2, 0);
        Graphics.Blit(texture, target);
        RenderTexture.active = target;
        Texture2D read = new Texture2D(2, 2, TextureFormat.RGB24, false);
        read.ReadPixels(new Rect(0, 0, 2, 2), 0, 0, false);
        read.Apply();
        RenderTexture.active = null;
        RenderTexture.ReleaseTemporary(target);
        List<string> texels = new List<string>();
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 2; x++)
            {
                Color32 c = read.GetPixel(x, y);
                texels.Add(c.r + "," + c.g + "," + c.b);
            }
        Destroy(read);
        return string.Join(" ", texels.ToArray());
    }
}
