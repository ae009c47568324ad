using System;
using System.Collections.Generic;
using NorvoEngine;
using NorvoEngine.Rendering;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // The rows that need a device that draws (the probe on the core device,
    // PlayerClientDeviceFrames): two colour targets drawn at once, and a
    // point light's shadow in a camera's picture.
    public static partial class DeviceRows
    {
        const int kLayer = 30;
        static readonly MadeObjects s_Made = new MadeObjects();
        static Camera s_Camera;
        static Light s_Light;
        static int s_SavedQuality = -1;

        public static string Clear()
        {
            s_Made.Clear();
            if (s_SavedQuality >= 0)
                QualitySettings.SetQualityLevel(s_SavedQuality, false);
            s_SavedQuality = -1;
            RestoreRealtimeProbes();
            return "ok";
        }

        static T Keep<T>(T made) where T : Object
        {
            return s_Made.Keep(made);
        }

        static Material FindMaterial(string name)
        {
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(Material)))
                if (found.name == name)
                    return (Material)found;
            return null;
        }

        // The probe hands the vertex-coloured and the textured material's
        // names as "<colored>,<textured>".
        static bool FindMaterials(string materials, out Material colored, out Material textured)
        {
            string[] names = materials.Split(',');
            colored = FindMaterial(names[0]);
            textured = FindMaterial(names[1]);
            return colored != null && textured != null;
        }

        static Color Read(RenderTexture target, int x, int y)
        {
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = target;
            Texture2D read = new Texture2D(target.width, target.height, TextureFormat.ARGB32, false);
            read.ReadPixels(new Rect(0, 0, target.width, target.height), 0, 0, false);
            Color pixel = read.GetPixel(x, y);
            Object.DestroyImmediate(read);
            RenderTexture.active = previous;
            return pixel;
        }

        static string Name(Color c)
        {
            if (c.r > 0.5f && c.g < 0.1f && c.b < 0.1f)
                return "red";
            if (c.g > 0.5f && c.r < 0.1f && c.b < 0.1f)
                return "green";
            if (c.b > 0.5f && c.r < 0.1f && c.g < 0.1f)
                return "blue";
            if (c.r < 0.1f && c.g < 0.1f && c.b < 0.1f)
                return "black";
            return Text.Of(c);
        }

        // One quad drawn into two colour targets with a depth target of a
        // third texture: the material writes red to the first, green to the
        // second.
        public static string TwoColourTargets(string materialName)
        {
            Material material = FindMaterial(materialName);
            if (material == null)
                return "no material " + materialName;
            RenderTexture first = Keep(new RenderTexture(16, 16, 0));
            RenderTexture second = Keep(new RenderTexture(16, 16, 0));
            RenderTexture depth = Keep(new RenderTexture(16, 16, 24));
            first.Create();
            second.Create();
            depth.Create();
            RenderTexture previous = RenderTexture.active;
            Graphics.SetRenderTarget(new RenderBuffer[] {first.colorBuffer, second.colorBuffer}, depth.depthBuffer);
            bool active = RenderTexture.active == first && Graphics.activeColorBuffer.Equals(first.colorBuffer);
            GL.Clear(true, true, Color.black);
            material.SetPass(0);
            GL.PushMatrix();
            GL.LoadOrtho();
            GL.Begin(GL.QUADS);
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(0, 1, 0);
            GL.Vertex3(1, 1, 0);
            GL.Vertex3(1, 0, 0);
            GL.End();
            GL.PopMatrix();
            RenderTexture.active = previous;
            return "active:" + active + " first:" + Name(Read(first, 8, 8)) + " second:" + Name(Read(second, 8, 8)) + " stencil:" +
                   RenderTexture.SupportsStencil(depth);
        }

        static RenderTexture Target()
        {
            RenderTexture target = Keep(new RenderTexture(16, 16, 16));
            target.filterMode = FilterMode.Point;
            target.Create();
            return target;
        }

        static void Fill(RenderTexture target, Color color)
        {
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = target;
            GL.Clear(true, true, color);
            RenderTexture.active = previous;
        }

        // Two texels: red on the left, blue on the right.
        static Texture2D TwoTexels()
        {
            Texture2D texture = Keep(new Texture2D(2, 1, TextureFormat.ARGB32, false));
            texture.filterMode = FilterMode.Point;
            texture.wrapMode = TextureWrapMode.Clamp;
            texture.SetPixel(0, 0, Color.red);
            texture.SetPixel(1, 0, Color.blue);
            texture.Apply();
            return texture;
        }

        static string Pixels(RenderTexture target, params int[] xy)
        {
            List<string> names = new List<string>();
            for (int i = 0; i + 1 < xy.Length; i += 2)
                names.Add(Name(Read(target, xy[i], xy[i + 1])));
            return string.Join(",", names.ToArray());
        }

        static Mesh Quad(float size, Color color)
        {
            Mesh mesh = Keep(new Mesh());
            mesh.vertices = new Vector3[] {Vector3.zero, new Vector3(0, size, 0), new Vector3(size, size, 0), new Vector3(size, 0, 0)};
            mesh.colors = new Color[] {color, color, color, color};
            mesh.triangles = new int[] {0, 1, 2, 2, 3, 0};
            return mesh;
        }

        // The immediate-mode rows: a triangle pair of the vertex colour kept
        // to the left half by the viewport, a quad in pixels, a line, and a
        // texture's texels picked by the texture coordinates.
        public static string Immediate(string materials)
        {
            Material colored;
            Material textured;
            if (!FindMaterials(materials, out colored, out textured))
                return "no materials " + materials;
            RenderTexture target = Target();
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = target;
            GL.Clear(true, true, Color.black);
            GL.PushMatrix();
            GL.Viewport(new Rect(0, 0, 8, 16));
            GL.LoadOrtho();
            colored.SetPass(0);
            GL.Begin(GL.TRIANGLES);
            GL.Color(Color.red);
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(0, 1, 0);
            GL.Vertex3(1, 1, 0);
            GL.Vertex(new Vector3(1, 1, 0));
            GL.Vertex3(1, 0, 0);
            GL.Vertex3(0, 0, 0);
            GL.End();
            string viewport = Pixels(target, 4, 8, 12, 8);
            GL.Viewport(new Rect(0, 0, 16, 16));
            GL.LoadPixelMatrix(0, 16, 0, 16);
            colored.SetPass(0);
            GL.Begin(GL.QUADS);
            GL.Color(Color.green);
            GL.Vertex3(8, 8, 0);
            GL.Vertex3(8, 16, 0);
            GL.Vertex3(16, 16, 0);
            GL.Vertex3(16, 8, 0);
            GL.End();
            GL.Begin(GL.LINES);
            GL.Color(Color.green);
            GL.Vertex3(0, 2.5f, 0);
            GL.Vertex3(16, 2.5f, 0);
            GL.End();
            string pixels = Pixels(target, 12, 12, 12, 2);
            textured.mainTexture = TwoTexels();
            textured.SetPass(0);
            GL.Begin(GL.QUADS);
            GL.TexCoord2(0.25f, 0.5f);
            GL.Vertex3(0, 8, 0);
            GL.Vertex3(0, 12, 0);
            GL.Vertex3(4, 12, 0);
            GL.Vertex3(4, 8, 0);
            GL.MultiTexCoord2(0, 0.75f, 0.5f);
            GL.Vertex3(4, 8, 0);
            GL.Vertex3(4, 12, 0);
            GL.MultiTexCoord3(0, 0.75f, 0.5f, 0);
            GL.Vertex3(8, 12, 0);
            GL.TexCoord(new Vector3(0.75f, 0.5f, 0));
            GL.Vertex3(8, 8, 0);
            GL.End();
            string texels = Pixels(target, 2, 10, 6, 10);
            GL.PopMatrix();
            bool inverted = GL.invertCulling;
            GL.invertCulling = !inverted;
            bool flipped = GL.invertCulling != inverted;
            GL.invertCulling = inverted;
            GL.IssuePluginEvent(0);
            RenderTexture.active = previous;

            // In a camera's render the pixel matrix is the camera's; outside
            // one it leaves the matrices as they were.
            GameObject eye = Keep(new GameObject("RowsPostRenderCamera"));
            eye.transform.position = new Vector3(3000, 200, -10);
            Camera camera = eye.AddComponent<Camera>();
            camera.enabled = false;
            camera.cullingMask = 1 << kLayer;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.targetTexture = Target();
            RowsPixelQuad.material = colored;
            eye.AddComponent<RowsPixelQuad>();
            camera.Render();
            string postRender = Pixels(camera.targetTexture, 12, 12, 4, 4);
            return "viewport:" + viewport + " pixels:" + pixels + " texcoords:" + texels + " invertCulling:" + flipped + " OnPostRender:" +
                   postRender;
        }

        // A GL core picture is the right way up in a texture: the device
        // projection is the camera's.
        public static string GpuProjection()
        {
            Matrix4x4 projection = Matrix4x4.Perspective(60, 1, 0.3f, 100);
            Matrix4x4 gpu = GL.GetGPUProjectionMatrix(projection, true);
            return "same:" + (gpu == projection);
        }

        // The copies: Blit with and without a material, a multi-tap blit,
        // a texture drawn in pixels, meshes drawn now and queued for a
        // camera.
        public static string Copies(string materials)
        {
            Material colored;
            Material textured;
            if (!FindMaterials(materials, out colored, out textured))
                return "no materials " + materials;
            RenderTexture previous = RenderTexture.active;
            Texture2D texels = TwoTexels();
            RenderTexture blit = Target();
            Fill(blit, Color.black);
            Graphics.Blit(texels, blit);
            string plain = Pixels(blit, 2, 8, 13, 8);
            RenderTexture withMaterial = Target();
            Fill(withMaterial, Color.black);
            Graphics.Blit(texels, withMaterial, textured);
            string material = Pixels(withMaterial, 2, 8, 13, 8);
            RenderTexture multiTap = Target();
            Fill(multiTap, Color.black);
            // One tap a texel to the right: every pixel reads the blue texel
            // or clamps to it.
            Graphics.BlitMultiTap(texels, multiTap, textured, new Vector2(1, 0));
            string tapped = Pixels(multiTap, 2, 8, 13, 8);

            RenderTexture drawn = Target();
            Fill(drawn, Color.black);
            RenderTexture.active = drawn;
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, 16, 16, 0);
            Graphics.DrawTexture(new Rect(0, 0, 8, 8), texels, textured);
            GL.PopMatrix();
            string texture = Pixels(drawn, 1, 12, 6, 12, 12, 4);

            RenderTexture now = Target();
            RenderTexture.active = now;
            GL.Clear(true, true, Color.black);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, 16, 0, 16);
            colored.SetPass(0);
            Graphics.DrawMeshNow(Quad(8, Color.green), new Vector3(8, 0, 0), Quaternion.identity);
            Graphics.DrawMeshNow(Quad(8, Color.red), Matrix4x4.TRS(new Vector3(0, 8, 0), Quaternion.identity, Vector3.one));
            GL.PopMatrix();
            RenderTexture.active = previous;
            string meshes = Pixels(now, 12, 4, 4, 12, 4, 4);

            GameObject eye = Keep(new GameObject("RowsDrawMeshCamera"));
            eye.transform.position = new Vector3(3000, 0, -10);
            Camera camera = eye.AddComponent<Camera>();
            camera.enabled = false;
            camera.orthographic = true;
            camera.orthographicSize = 8;
            camera.cullingMask = 1 << kLayer;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.targetTexture = Target();
            Graphics.DrawMesh(Quad(8, Color.green), new Vector3(3000, 0, 0), Quaternion.identity, colored, kLayer, camera);
            camera.Render();
            string queued = Pixels(camera.targetTexture, 12, 12, 4, 4);
            camera.Render();
            string once = Pixels(camera.targetTexture, 12, 12);
            return "Blit:" + plain + " material:" + material + " multiTap:" + tapped + " DrawTexture:" + texture + " DrawMeshNow:" + meshes +
                   " DrawMesh:" + queued + " next frame:" + once;
        }

        // The render-target rows: one target with its buffers, the screen
        // again, and a command buffer that clears, blits and draws.
        public static string Targets(string materials)
        {
            Material colored;
            Material textured;
            if (!FindMaterials(materials, out colored, out textured))
                return "no materials " + materials;
            RenderTexture previous = RenderTexture.active;
            RenderTexture single = Target();
            Graphics.SetRenderTarget(single.colorBuffer, single.depthBuffer);
            bool set = RenderTexture.active == single && Graphics.activeColorBuffer.Equals(single.colorBuffer) &&
                       Graphics.activeDepthBuffer.Equals(single.depthBuffer);
            RenderTexture.active = previous;

            RenderTexture target = Target();
            Fill(target, Color.black);
            CommandBuffer commands = new CommandBuffer();
            commands.name = "RowsCommands";
            commands.SetRenderTarget(target);
            commands.ClearRenderTarget(true, true, Color.red);
            commands.DrawMesh(Quad(8, Color.green), Matrix4x4.identity, colored);
            string named = commands.name + ":" + (commands.sizeInBytes > 0);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, 16, 0, 16);
            Graphics.ExecuteCommandBuffer(commands);
            GL.PopMatrix();
            RenderTexture.active = previous;
            string executed = Pixels(target, 4, 4, 12, 12);
            RenderTexture copy = Target();
            Fill(copy, Color.black);
            commands.Clear();
            commands.Blit(TwoTexels(), copy, textured);
            Graphics.ExecuteCommandBuffer(commands);
            RenderTexture.active = previous;
            string blitted = Pixels(copy, 2, 8, 13, 8);

            GameObject eye = Keep(new GameObject("RowsCommandCamera"));
            eye.transform.position = new Vector3(3000, 100, -10);
            Camera camera = eye.AddComponent<Camera>();
            camera.enabled = false;
            camera.cullingMask = 1 << kLayer;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.targetTexture = Target();
            CommandBuffer after = new CommandBuffer();
            after.ClearRenderTarget(false, true, Color.green);
            const int afterEverything = 20;
            camera.AddCommandBuffer(afterEverything, after);
            int count = camera.commandBufferCount;
            camera.Render();
            string drawnAfter = Pixels(camera.targetTexture, 8, 8);
            camera.RemoveCommandBuffer(afterEverything, after);
            camera.Render();
            string removed = Pixels(camera.targetTexture, 8, 8);
            after.Release();
            commands.Dispose();
            return "SetRenderTarget:" + set + " commands:" + named + " executed:" + executed + " Blit:" + blitted +
                   " camera:" + count + ":" + drawnAfter + " removed:" + removed;
        }

        // Data into a compute buffer and back, and the count of an append
        // buffer copied into another.
        public static string ComputeBuffers()
        {
            if (!SystemInfo.supportsComputeShaders)
                return "no compute on this device";
            ComputeBuffer numbers = new ComputeBuffer(4, 4);
            numbers.SetData(new int[] {1, 2, 3, 4});
            int[] back = new int[4];
            numbers.GetData(back);
            const int append = 2;
            ComputeBuffer appended = new ComputeBuffer(8, 4, append);
            ComputeBuffer counted = new ComputeBuffer(1, 4);
            counted.SetData(new int[] {99});
            ComputeBuffer.CopyCount(appended, counted, 0);
            int[] count = new int[1];
            counted.GetData(count);
            string result = "data:" + string.Join(",", Array.ConvertAll(back, n => n.ToString())) + " size:" + numbers.count + "x" + numbers.stride +
                            " appended:" + count[0];
            numbers.Release();
            appended.Release();
            counted.Release();
            return result;
        }

        // More of a command buffer: a temporary target cleared and blitted
        // from, two targets cleared at once, a colour target with a depth
        // target, a renderer drawn, and globals set; a mesh queued by its
        // matrix, a random-write target set and cleared.
        public static string MoreCommands(string materials)
        {
            Material colored;
            Material textured;
            if (!FindMaterials(materials, out colored, out textured))
                return "no materials " + materials;
            RenderTexture previous = RenderTexture.active;
            RenderTexture copy = Target();
            RenderTexture first = Target();
            RenderTexture second = Target();
            RenderTexture drawn = Target();
            Fill(copy, Color.black);
            Fill(drawn, Color.black);
            int temporary = Shader.PropertyToID("_RowsTemporary");
            CommandBuffer commands = new CommandBuffer();
            commands.GetTemporaryRT(temporary, 16, 16);
            commands.SetRenderTarget(temporary);
            commands.ClearRenderTarget(false, true, Color.blue);
            commands.Blit(temporary, copy, textured);
            commands.ReleaseTemporaryRT(temporary);
            commands.SetRenderTarget(new RenderTargetIdentifier[] {first, second}, first);
            commands.ClearRenderTarget(true, true, Color.red);
            commands.SetRenderTarget(drawn, drawn);
            GameObject quad = Keep(new GameObject("RowsCommandQuad"));
            quad.AddComponent<MeshFilter>().sharedMesh = Quad(8, Color.green);
            quad.AddComponent<MeshRenderer>().sharedMaterial = colored;
            commands.DrawRenderer(quad.GetComponent<Renderer>(), colored);
            commands.SetGlobalFloat("_RowsFloat", 1);
            commands.SetGlobalVector("_RowsVector", Vector4.one);
            commands.SetGlobalColor("_RowsColor", Color.white);
            commands.SetGlobalMatrix("_RowsMatrix", Matrix4x4.identity);
            commands.SetGlobalTexture("_RowsTexture", copy);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, 16, 0, 16);
            Graphics.ExecuteCommandBuffer(commands);
            GL.PopMatrix();
            RenderTexture.active = previous;
            commands.Release();
            string result = "blit:" + Pixels(copy, 8, 8) + " both:" + Pixels(first, 8, 8) + "," + Pixels(second, 8, 8) + " renderer:" + Pixels(drawn, 4, 4, 12, 12);

            GameObject eye = Keep(new GameObject("RowsMatrixCamera"));
            eye.transform.position = new Vector3(3000, 300, -10);
            Camera camera = eye.AddComponent<Camera>();
            camera.enabled = false;
            camera.orthographic = true;
            camera.orthographicSize = 8;
            camera.cullingMask = 1 << kLayer;
            camera.clearFlags = CameraClearFlags.SolidColor;
            camera.backgroundColor = Color.black;
            camera.targetTexture = Target();
            Graphics.DrawMesh(Quad(8, Color.green), Matrix4x4.TRS(new Vector3(3000, 300, 0), Quaternion.identity, Vector3.one), colored, kLayer, camera);
            camera.Render();
            result += " DrawMesh(matrix):" + Pixels(camera.targetTexture, 12, 12, 4, 4);
            RenderTexture writable = Keep(new RenderTexture(4, 4, 0));
            writable.enableRandomWrite = true;
            writable.Create();
            Graphics.SetRandomWriteTarget(1, writable);
            Graphics.ClearRandomWriteTargets();
            RenderTexture.active = camera.targetTexture;
            GL.ClearWithSkybox(false, camera);
            RenderTexture.active = previous;
            // A camera without a sky material clears nothing.
            result += " skyless clear:" + Pixels(camera.targetTexture, 12, 12);
            return result;
        }

        static string s_Screenshot;

        public static string Screenshot(string path)
        {
            s_Screenshot = path;
            Application.CaptureScreenshot(path);
            return "asked:" + !System.IO.File.Exists(path);
        }

        // The frame after the request wrote the picture of the screen.
        public static string Shot()
        {
            if (!System.IO.File.Exists(s_Screenshot))
                return "no file";
            Texture2D read = new Texture2D(2, 2);
            bool loaded = read.LoadImage(System.IO.File.ReadAllBytes(s_Screenshot));
            string result = "png:" + loaded + " size:" + (read.width == Screen.width && read.height == Screen.height);
            Object.DestroyImmediate(read);
            return result;
        }

        static GameObject Make(PrimitiveType type, Vector3 position, Vector3 scale, Material material)
        {
            GameObject made = Keep(GameObject.CreatePrimitive(type));
            made.layer = kLayer;
            made.transform.position = position;
            made.transform.localScale = scale;
            made.GetComponent<Renderer>().sharedMaterial = material;
            Collider collider = made.GetComponent<Collider>();
            if (collider != null)
                Object.DestroyImmediate(collider);
            return made;
        }

        // Far from the game's own objects: a floor, two small boxes above it
        // beside a point light over the floor's middle (one towards +X, one
        // towards -Z), and a camera looking straight down at it all (+X to
        // the right, +Z up), drawn into a texture.
        public static string BuildPointShadowScene(string materialName)
        {
            Material material = FindMaterial(materialName);
            if (material == null)
                return "no material " + materialName;
            s_SavedQuality = QualitySettings.GetQualityLevel();
            string[] names = QualitySettings.names;
            for (int i = 0; i < names.Length; ++i)
                if (names[i] == "Good")
                    QualitySettings.SetQualityLevel(i, false);
            Vector3 origin = new Vector3(2000, 0, 0);
            Make(PrimitiveType.Plane, origin, Vector3.one, material);
            Make(PrimitiveType.Cube, origin + new Vector3(1, 1.5f, 0), new Vector3(0.5f, 0.5f, 0.5f), material);
            Make(PrimitiveType.Cube, origin + new Vector3(0, 1.5f, -1), new Vector3(0.5f, 0.5f, 0.5f), material);
            GameObject lamp = Keep(new GameObject("RowsPointLight"));
            lamp.transform.position = origin + new Vector3(0, 3, 0);
            s_Light = lamp.AddComponent<Light>();
            s_Light.type = LightType.Point;
            s_Light.range = 10;
            s_Light.intensity = 1;
            s_Light.color = Color.white;
            s_Light.renderMode = LightRenderMode.ForcePixel;
            s_Light.shadows = LightShadows.Hard;
            s_Light.shadowStrength = 1;
            s_Light.cullingMask = 1 << kLayer;
            GameObject eye = Keep(new GameObject("RowsShadowCamera"));
            eye.transform.position = origin + new Vector3(0, 10, 0);
            eye.transform.rotation = Quaternion.Euler(90, 0, 0);
            s_Camera = eye.AddComponent<Camera>();
            s_Camera.enabled = false;
            s_Camera.cullingMask = 1 << kLayer;
            s_Camera.fieldOfView = 60;
            s_Camera.nearClipPlane = 0.3f;
            s_Camera.farClipPlane = 50;
            s_Camera.renderingPath = RenderingPath.Forward;
            s_Camera.clearFlags = CameraClearFlags.SolidColor;
            s_Camera.backgroundColor = Color.black;
            s_Camera.targetTexture = Keep(new RenderTexture(64, 64, 24));
            return "ok";
        }

        static string Judge(RenderTexture target, int x, int y, float lit)
        {
            float seen = Read(target, x, y).r;
            return seen < lit * 0.3f ? "shadowed" : seen > lit * 0.8f ? "lit" : "half:" + Text.Of(seen);
        }

        // The floor 2.5 units from the light's foot towards +X, -X, -Z and
        // +Z: each box's shadow falls on its own side only.
        public static string RenderPointShadow(string shadows)
        {
            s_Light.shadows = shadows == "hard" ? LightShadows.Hard : LightShadows.None;
            s_Camera.Render();
            RenderTexture target = s_Camera.targetTexture;
            float lit = Read(target, 18, 32).r;
            if (lit < 0.2f)
                return "the -X side is dark: " + Text.Of(lit);
            return "+X:" + Judge(target, 46, 32, lit) + " -X:" + Judge(target, 18, 32, lit) + " -Z:" + Judge(target, 32, 18, lit) + " +Z:" +
                   Judge(target, 32, 46, lit);
        }
    }

    // A quad over the upper-right quarter of its camera's picture, drawn in
    // the camera's pixels after it renders.
    public class RowsPixelQuad : MonoBehaviour
    {
        public static Material material;

        void OnPostRender()
        {
            GL.PushMatrix();
            GL.LoadPixelMatrix();
            material.SetPass(0);
            Camera camera = GetComponent<Camera>();
            float w = camera.pixelWidth, h = camera.pixelHeight;
            GL.Begin(GL.QUADS);
            GL.Color(Color.green);
            GL.Vertex3(w / 2, h / 2, 0);
            GL.Vertex3(w / 2, h, 0);
            GL.Vertex3(w, h, 0);
            GL.Vertex3(w, h / 2, 0);
            GL.End();
            GL.PopMatrix();
        }
    }
}
