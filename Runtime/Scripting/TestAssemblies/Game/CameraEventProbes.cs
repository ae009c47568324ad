using NorvoEngine;
using NorvoEngine.Rendering;

// What a game attaches to a camera's render: command buffers at its events,
// the static render delegates, and renderers that leave the scene from their
// own callbacks. Each scenario returns or logs what it saw.
public static class CameraEventProbe
{
    static string s_Log = "";

    public static void Log(string entry) { s_Log += (s_Log.Length == 0 ? "" : " ") + entry; }
    public static string Take() { string log = s_Log; s_Log = ""; return log; }

    // A buffer at the event that clears the colour to (index / 255, 0, 0).
    public static string ClearAtEvent(Camera camera, int evt, int index)
    {
        CommandBuffer buffer = new CommandBuffer();
        buffer.name = "clear-" + index;
        buffer.ClearRenderTarget(false, true, new Color(index / 255.0f, 0, 0, 1));
        camera.AddCommandBuffer(evt, buffer);
        return camera.GetCommandBuffers(evt).Length.ToString();
    }

    // A buffer at the event that draws the mesh with the material, moved to
    // (x, y, z) and scaled uniformly.
    public static string DrawAtEvent(Camera camera, int evt, Mesh mesh, Material material, float x, float y, float z,
                                     float scale)
    {
        Matrix4x4 m = new Matrix4x4();
        m.m00 = scale;
        m.m11 = scale;
        m.m22 = scale;
        m.m03 = x;
        m.m13 = y;
        m.m23 = z;
        m.m33 = 1;
        CommandBuffer buffer = new CommandBuffer();
        buffer.DrawMesh(mesh, m, material);
        camera.AddCommandBuffer(evt, buffer);
        return camera.GetCommandBuffers(evt).Length.ToString();
    }

    static void OnPre(Camera camera) { Log("pre:" + camera.name); }
    static void OnPost(Camera camera) { Log("post:" + camera.name); }

    public static string ListenToRenders(bool listen)
    {
        Camera.onPreRender -= OnPre;
        Camera.onPostRender -= OnPost;
        if (listen)
        {
            Camera.onPreRender += OnPre;
            Camera.onPostRender += OnPost;
        }
        return "ok";
    }

    static string s_DestroyIn = "";
    static void DestroyOnPre(Camera camera) { if (s_DestroyIn == "OnPreRender") Object.DestroyImmediate(camera.gameObject); }
    static void DestroyOnPost(Camera camera) { if (s_DestroyIn == "OnPostRender") Object.DestroyImmediate(camera.gameObject); }

    // The static render delegate named ("OnPreRender", "OnPostRender")
    // destroys the rendering camera's object; "" stops.
    public static string DestroyCameraIn(string callback)
    {
        Camera.onPreRender -= DestroyOnPre;
        Camera.onPostRender -= DestroyOnPost;
        s_DestroyIn = callback;
        if (callback.Length != 0)
        {
            Camera.onPreRender += DestroyOnPre;
            Camera.onPostRender += DestroyOnPost;
        }
        return "ok";
    }

    public static string IsVisible(Renderer renderer) { return renderer.isVisible ? "visible" : "hidden"; }

    // Where a game's script puts an object: its transform's world position.
    public static string MoveTo(Transform transform, float x, float y, float z)
    {
        transform.position = new Vector3(x, y, z);
        return "ok";
    }
}

// Logs when a camera first sees it and when none sees it any more.
public class LogVisibility : MonoBehaviour
{
    void OnBecameVisible() { CameraEventProbe.Log("visible:" + name); }
    void OnBecameInvisible() { CameraEventProbe.Log("invisible:" + name); }
}

// Logs each camera's render it follows, with the camera drawing.
public class LogOnRenderObject : MonoBehaviour
{
    void OnRenderObject()
    {
        Camera camera = Camera.current;
        CameraEventProbe.Log("renderObject:" + name + "@" + (camera != null ? camera.name : "none"));
    }
}

// Disables and destroys its own renderer when a camera is about to draw it.
public class DestroyRendererOnWillRender : MonoBehaviour
{
    void OnWillRenderObject()
    {
        Renderer renderer = GetComponent<Renderer>();
        if (renderer == null)
            return;
        CameraEventProbe.Log("will:" + name);
        renderer.enabled = false;
        Destroy(renderer);
    }
}

// A pooled object: goes back to the pool once no camera sees it.
public class PoolOnBecameInvisible : MonoBehaviour
{
    void OnBecameInvisible()
    {
        CameraEventProbe.Log("invisible");
        gameObject.SetActive(false);
    }
}

// Logs when no camera sees it any more, and stays.
public class LogOnBecameInvisible : MonoBehaviour
{
    void OnBecameInvisible() { CameraEventProbe.Log("invisible:" + name); }
}

// What a game makes of the active colour space: its own textures and
// render textures.
public static class ColorSpaceProbe
{
    // A 1 x 1 sRGB texture of the grey level as the material's main texture.
    public static string UseSRGBTexture(Material material, float grey)
    {
        Texture2D texture = new Texture2D(1, 1, TextureFormat.RGBA32, false, false);
        texture.SetPixel(0, 0, new Color(grey, grey, grey, 1));
        texture.Apply();
        material.mainTexture = texture;
        return "ok";
    }

    public static string DefaultRenderTextureIsSRGB()
    {
        RenderTexture texture = new RenderTexture(16, 16, 0);
        string answer = texture.sRGB ? "sRGB" : "linear";
        Object.DestroyImmediate(texture);
        return answer;
    }

    public static string ActiveColorSpace() { return QualitySettings.activeColorSpace.ToString(); }
}
