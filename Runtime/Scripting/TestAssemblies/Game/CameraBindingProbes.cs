using System;
using NorvoEngine;
using NorvoEngine.Rendering;
using static ProbeCall;

// Scenarios over the camera calls that raise; each returns what it saw, an
// exception as "Type: message".
public static class CameraBindingProbe
{
    // Fills an array of the given length (negative: null); the count, then
    // which slots hold a camera ("c") or null ("-").
    public static string FillAllCameras(int length)
    {
        return Try(() => {
            Camera[] cameras = length < 0 ? null : new Camera[length];
            if (cameras != null && length > 0)
                cameras[length - 1] = Camera.main;
            int count = Camera.GetAllCameras(cameras);
            string text = count.ToString() + " ";
            foreach (Camera camera in cameras)
                text += camera != null ? "c" : "-";
            return text;
        });
    }

    // Sets distances i * 10 for an array of the given length (negative:
    // null), then reads back the first and last.
    public static string SetLayerCullDistances(Camera camera, int length)
    {
        return Try(() => {
            float[] distances = length < 0 ? null : new float[length];
            for (int i = 0; i < length; ++i)
                distances[i] = i * 10;
            camera.layerCullDistances = distances;
            float[] back = camera.layerCullDistances;
            return back.Length + " " + (int)back[1] + " " + (int)back[31];
        });
    }

    // Adds a named buffer, reads the event's list (a fresh wrapper of the
    // same native buffer), removes it and counts what is left.
    public static string CommandBufferRoundTrip(Camera camera, int evt)
    {
        return Try(() => {
            CommandBuffer buffer = new CommandBuffer();
            buffer.name = "cam-" + evt;
            camera.AddCommandBuffer(evt, buffer);
            CommandBuffer[] held = camera.GetCommandBuffers(evt);
            string seen = held.Length + " " + held[0].name + " " + (ReferenceEquals(held[0], buffer) ? "same-object" : "new-object");
            camera.RemoveCommandBuffer(evt, buffer);
            seen += " " + camera.GetCommandBuffers(evt).Length;
            held[0].Dispose();
            buffer.Dispose();
            return seen;
        });
    }

    // Keeps a texture's buffers, then (release 1) releases or (release 2)
    // destroys it before handing them to the camera; "ok" when the call took
    // them.
    public static string TargetBuffersOfAGoneTexture(Camera camera, int release)
    {
        return Try(() => {
            RenderTexture texture = new RenderTexture(16, 16, 24);
            texture.Create();
            RenderBuffer color = texture.colorBuffer;
            RenderBuffer depth = texture.depthBuffer;
            if (release == 1)
                texture.Release();
            else if (release == 2)
                NorvoEngine.Object.DestroyImmediate(texture);
            camera.SetTargetBuffers(color, depth);
            if (release == 0)
            {
                camera.targetTexture = null;
                NorvoEngine.Object.DestroyImmediate(texture);
            }
            return "ok";
        });
    }
}
