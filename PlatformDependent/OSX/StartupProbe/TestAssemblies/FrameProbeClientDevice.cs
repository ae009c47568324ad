using System;
using NorvoEngine;
using Object = NorvoEngine.Object;

namespace FrameProbe
{
    // Scenes whose scripts reach the device as games do, for the runs of the
    // player on the core device through its client: compute kernels run
    // every frame, buffers set from arrays shorter than they are.
    public static class ClientDeviceScenes
    {
        static GameObject Make(string name) { return ScriptAssets.Make(name); }

        public static ComputeShader FindComputeShader(string name)
        {
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(ComputeShader)))
                if (found.name == name)
                    return (ComputeShader)found;
            return null;
        }

        // A buffer a kernel counts up in every frame; frame 3 sets its first
        // elements from a short array.
        public static string BuildPartialComputeUpload(string shaderName)
        {
            ComputeShader shader = FindComputeShader(shaderName);
            if (shader == null)
                return "no compute shader " + shaderName;
            ((CountUpEveryFrame)Make("Counter").AddComponent(typeof(CountUpEveryFrame))).shader = shader;
            return "ok";
        }

        // Blits made while a compute buffer is bound for random writes, as a
        // post effect feeding a kernel does.
        public static string BlitWithARandomWriteTarget(string blits)
        {
            Shader lit = Shader.Find("Sample/Lit");
            if (lit == null)
                return "no Sample/Lit shader";
            Material material = new Material(lit);
            RenderTexture source = new RenderTexture(16, 16, 0);
            RenderTexture destination = new RenderTexture(16, 16, 0);
            ComputeBuffer written = new ComputeBuffer(4, 4);
            Graphics.SetRandomWriteTarget(1, written);
            for (int i = 0; i < int.Parse(blits); ++i)
                Graphics.Blit(source, destination, material, 0);
            Graphics.ClearRandomWriteTargets();
            RenderTexture.active = null;
            written.Release();
            Object.DestroyImmediate(source);
            Object.DestroyImmediate(destination);
            return "ok";
        }

        // What a render texture shows, grabbed from the target it was drawn
        // in by Graphics.Blit(null, ...) and then drawn from the grab with the
        // named material (which shows its texture as it is) after the target
        // changed: the grab's red, or what it sampled.
        public static string GrabThenDrawTheGrab(string materialName)
        {
            Material material = null;
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(Material)))
                if (found.name == materialName)
                    material = (Material)found;
            if (material == null)
                return "no material " + materialName;
            RenderTexture drawn = new RenderTexture(16, 16, 0);
            RenderTexture grabbed = new RenderTexture(16, 16, 0);
            RenderTexture shown = new RenderTexture(16, 16, 0);
            // Everything exists first: a creation binds its texture.
            drawn.Create();
            grabbed.Create();
            shown.Create();
            Texture2D read = new Texture2D(16, 16, TextureFormat.ARGB32, false);
            RenderTexture previous = RenderTexture.active;

            RenderTexture.active = drawn;
            GL.Clear(false, true, new Color(1, 0, 0, 1));
            Graphics.Blit(null, grabbed);
            RenderTexture.active = drawn;
            GL.Clear(false, true, new Color(0, 1, 0, 1));
            // The shader declares no properties: the blit would not set it.
            material.SetTexture("_MainTex", grabbed);
            Graphics.Blit(grabbed, shown, material);

            RenderTexture.active = shown;
            read.ReadPixels(new Rect(0, 0, 16, 16), 0, 0, false);
            Color pixel = read.GetPixel(8, 8);
            RenderTexture.active = previous;
            Object.DestroyImmediate(read);
            Object.DestroyImmediate(drawn);
            Object.DestroyImmediate(grabbed);
            Object.DestroyImmediate(shown);
            if (pixel.r > 0.5f && pixel.g < 0.1f && pixel.b < 0.1f)
                return "red";
            return "shown " + pixel.r + "," + pixel.g + "," + pixel.b;
        }

        // A camera that renders into a texture, clears with a sky of the lit
        // shader (geometry without indices) and draws a texture in its
        // OnPostRender (dynamic geometry drawn without draw parameters).
        public static string BuildSkyAndDrawnTexture()
        {
            Shader lit = Shader.Find("Sample/Lit");
            if (lit == null)
                return "no Sample/Lit shader";
            GameObject holder = Make("CountedCamera");
            Camera camera = (Camera)holder.AddComponent(typeof(Camera));
            camera.clearFlags = CameraClearFlags.Skybox;
            camera.cullingMask = 0;
            // Into a texture: the batch run has no display for the screen's cameras.
            s_Target = new RenderTexture(16, 16, 16);
            camera.targetTexture = s_Target;
            s_SavedSkybox = RenderSettings.skybox;
            s_SkyboxReplaced = true;
            RenderSettings.skybox = new Material(lit);
            holder.AddComponent(typeof(DrawTextureAfterRender));
            return "ok";
        }

        // A camera that renders into a texture and carries a flare layer,
        // a halo and a lens flare (of the flare asset of that name) before it.
        public static string BuildHaloAndFlare(string flareName)
        {
            Flare flare = null;
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(Flare)))
                if (found.name == flareName)
                    flare = (Flare)found;
            if (flare == null)
                return "no flare " + flareName;
            const int layer = 30;
            GameObject holder = Make("GlowCamera");
            Camera camera = (Camera)holder.AddComponent(typeof(Camera));
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.cullingMask = 1 << layer;
            s_Target = new RenderTexture(16, 16, 16);
            camera.targetTexture = s_Target;
            // Rendered by its script, as a game renders an extra view.
            camera.enabled = false;
            holder.AddComponent(typeof(RenderEveryFrame));
            holder.AddComponent("FlareLayer");
            GameObject glow = Make("Glow");
            glow.layer = layer;
            glow.transform.localPosition = new Vector3(0, 0, 20);
            glow.AddComponent("Halo");
            GameObject shine = Make("Shine");
            shine.layer = layer;
            shine.transform.localPosition = new Vector3(1, 0, 20);
            LensFlare lens = (LensFlare)shine.AddComponent(typeof(LensFlare));
            lens.flare = flare;
            lens.brightness = 1;
            lens.fadeSpeed = 3;
            return "ok";
        }

        // A script that warms every loaded shader up in each frame's Update.
        public static string BuildShaderWarmUp()
        {
            Make("WarmUp").AddComponent(typeof(WarmUpShadersEveryFrame));
            return "ok";
        }

        // A camera of a 16 x 16 texture looking at a quad drawn with the named
        // shader, which the script limits to LOD 250, each frame.
        public static string BuildTrimmedShaderView(string shaderName)
        {
            Shader shader = null;
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(Shader)))
                if (found.name == shaderName)
                    shader = (Shader)found;
            if (shader == null)
                return "no shader " + shaderName;
            shader.maximumLOD = 250;
            const int layer = 29;
            GameObject holder = Make("TrimmedView");
            Camera camera = (Camera)holder.AddComponent(typeof(Camera));
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = new Color(0, 0, 0, 1);
            camera.cullingMask = 1 << layer;
            camera.orthographic = true;
            camera.orthographicSize = 1;
            s_Target = new RenderTexture(16, 16, 16);
            camera.targetTexture = s_Target;
            camera.enabled = false;
            GameObject quad = GameObject.CreatePrimitive(PrimitiveType.Quad);
            quad.layer = layer;
            quad.transform.parent = holder.transform;
            quad.transform.localPosition = new Vector3(0, 0, 5);
            quad.transform.localScale = new Vector3(4, 4, 1);
            Material material = new Material(shader);
            ((Renderer)quad.GetComponent(typeof(Renderer))).sharedMaterial = material;
            ((ShowTrimmedShader)holder.AddComponent(typeof(ShowTrimmedShader))).material = material;
            return "ok";
        }

        static RenderTexture s_Target;
        static Material s_SavedSkybox;
        static bool s_SkyboxReplaced;

        public static string Clear()
        {
            if (s_SkyboxReplaced)
            {
                Material sky = RenderSettings.skybox;
                RenderSettings.skybox = s_SavedSkybox;
                s_SkyboxReplaced = false;
                if (sky != null)
                    Object.DestroyImmediate(sky);
            }
            string cleared = ScriptAssets.Clear();
            if (s_Target != null)
                Object.DestroyImmediate(s_Target);
            s_Target = null;
            return cleared;
        }
    }

    public class WarmUpShadersEveryFrame : MonoBehaviour
    {
        void Update() { Shader.WarmupAllShaders(); }
    }

    // Renders its camera, then logs its material's shader as the render left
    // it: the material's pass count, the shader's queue and, from frame 2,
    // the colour at the texture's centre.
    public class ShowTrimmedShader : MonoBehaviour
    {
        public Material material;

        void LateUpdate()
        {
            Camera camera = (Camera)GetComponent(typeof(Camera));
            camera.Render();
            int frame = FrameLog.Frame();
            if (frame < 1 || frame > 2)
                return;
            string entry = "passes " + material.passCount + ", queue " + material.shader.renderQueue;
            if (frame == 2)
            {
                RenderTexture previous = RenderTexture.active;
                RenderTexture.active = camera.targetTexture;
                Texture2D read = new Texture2D(16, 16, TextureFormat.ARGB32, false);
                read.ReadPixels(new Rect(0, 0, 16, 16), 0, 0, false);
                Color pixel = read.GetPixel(8, 8);
                RenderTexture.active = previous;
                Object.DestroyImmediate(read);
                entry += ", " + (pixel.r > 0.5f && pixel.g < 0.1f && pixel.b < 0.1f ? "red"
                                 : pixel.g > 0.5f && pixel.r < 0.1f && pixel.b < 0.1f ? "green"
                                 : pixel.r < 0.1f && pixel.g < 0.1f && pixel.b < 0.1f ? "black"
                                 : pixel.r + "," + pixel.g + "," + pixel.b);
            }
            FrameLog.Log(entry);
        }
    }

    // An 8 x 8 white texture in pixels 0 to 16 after its camera rendered.
    public class DrawTextureAfterRender : MonoBehaviour
    {
        void OnPostRender()
        {
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, 16, 0, 16);
            Graphics.DrawTexture(new Rect(0, 0, 8, 8), Texture2D.whiteTexture, new Rect(0, 0, 1, 1), 0, 0, 0, 0,
                                 new Color32(255, 255, 255, 255));
            GL.PopMatrix();
        }
    }

    // Frame 1 fills 256 elements with i * 10; every frame's kernel adds one
    // to each; frame 3 sets the first 16 to 5000 + i before its kernel runs;
    // frame 4 reads the whole buffer back and logs the first element that is
    // not what those steps leave.
    public class CountUpEveryFrame : MonoBehaviour
    {
        public const int kCount = 256;
        public const int kShort = 16;
        public ComputeShader shader;
        ComputeBuffer m_Buffer;
        int m_Kernel;

        static uint[] Values(int count, uint start, uint step)
        {
            uint[] values = new uint[count];
            for (int i = 0; i < count; ++i)
                values[i] = start + step * (uint)i;
            return values;
        }

        static uint Expected(int i) { return i < kShort ? 5001u + (uint)i : (uint)i * 10u + 3u; }

        void Update()
        {
            int frame = FrameLog.Frame();
            if (frame == 1)
            {
                m_Buffer = new ComputeBuffer(kCount, 4);
                m_Buffer.SetData(Values(kCount, 0, 10));
                m_Kernel = shader.FindKernel("CountUp");
                shader.SetBuffer(m_Kernel, "Counters", m_Buffer);
            }
            if (frame == 3)
                m_Buffer.SetData(Values(kShort, 5000, 1));
            if (frame >= 1 && frame <= 3)
                shader.Dispatch(m_Kernel, kCount / 64, 1, 1);
            if (frame != 4)
                return;
            uint[] read = new uint[kCount];
            m_Buffer.GetData(read);
            for (int i = 0; i < kCount; ++i)
            {
                if (read[i] != Expected(i))
                {
                    FrameLog.Log("counters[" + i + "]=" + read[i] + " not " + Expected(i));
                    return;
                }
            }
            FrameLog.Log("counters kept");
        }

        void OnDestroy()
        {
            if (m_Buffer != null)
                m_Buffer.Release();
        }
    }
}
