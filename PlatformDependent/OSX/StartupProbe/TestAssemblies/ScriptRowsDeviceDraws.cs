using System;
using NorvoEngine;
using NorvoEngine.Rendering;
using Object = NorvoEngine.Object;

namespace ScriptRows
{
    // More rows that need a device that draws: a compute kernel's values
    // read back from what it wrote, draws without a mesh, a shadow map
    // sampled raw inside a command buffer, a texture coordinate of a unit,
    // and reflection cubes rendered and blended, read along their axes.
    public static partial class DeviceRows
    {
        const int kIndirectArguments = 256;
        const int kRawDepth = 1;
        static ReflectionProbe s_Probe;
        static RenderTexture s_ProbeCube;
        static int s_ProbeRender;
        static int s_SavedRealtimeProbes = -1;

        static void RestoreRealtimeProbes()
        {
            if (s_SavedRealtimeProbes >= 0)
                QualitySettings.realtimeReflectionProbes = s_SavedRealtimeProbes == 1;
            s_SavedRealtimeProbes = -1;
        }

        static ComputeShader FindComputeShader(string name)
        {
            foreach (Object found in Resources.FindObjectsOfTypeAll(typeof(ComputeShader)))
                if (found.name == name)
                    return (ComputeShader)found;
            return null;
        }

        // The kernel copies each value it was given into its results (a
        // block's array of rows last), and the blue texel of the texture as
        // its blue less its red.
        public static string ComputeValues(string shaderName)
        {
            if (!SystemInfo.supportsComputeShaders)
                return "no compute on this device";
            ComputeShader shader = FindComputeShader(shaderName);
            if (shader == null)
                return "no compute shader " + shaderName;
            int kernel = shader.FindKernel("Gather");
            ComputeBuffer results = new ComputeBuffer(20, 4);
            results.SetData(new float[20]);
            shader.SetFloat("_Scale", 2.5f);
            shader.SetFloats("_Weights", 0.25f, 0.5f, 0.75f);
            shader.SetInt("_Offset", -7);
            shader.SetInts("_Pair", 3, 11);
            shader.SetVector("_Tint", new Vector4(1, 2, 3, 4));
            shader.SetFloats("_Rows", 1, 2, 3, 4, 5, 6, 7, 8);
            shader.SetTexture(kernel, "_Source", TwoTexels());
            shader.SetBuffer(kernel, "Results", results);
            shader.Dispatch(kernel, 1, 1, 1);
            float[] seen = new float[20];
            results.GetData(seen);
            results.Release();
            RowTable table = new RowTable();
            table.Expect("SetFloat", seen[0], 2.5f);
            table.Expect("SetFloats", new float[] {seen[1], seen[2], seen[3]}, new float[] {0.25f, 0.5f, 0.75f});
            table.Expect("SetInt", seen[4], -7f);
            table.Expect("SetInts", new float[] {seen[5], seen[6]}, new float[] {3f, 11f});
            table.Expect("SetVector", new Vector4(seen[7], seen[8], seen[9], seen[10]), new Vector4(1, 2, 3, 4));
            table.Expect("SetTexture", seen[11], 1f);
            float[] rows = new float[8];
            Array.Copy(seen, 12, rows, 0, 8);
            table.Expect("SetFloats into a block", rows, new float[] {1, 2, 3, 4, 5, 6, 7, 8});
            return table.Result();
        }

        // The pixels of a fresh target after one draw made now with the
        // material's pass, in the target's pixel space.
        static string DrawnNow(Material material, Action draw)
        {
            RenderTexture target = Target();
            RenderTexture.active = target;
            GL.Clear(true, true, Color.black);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, 16, 0, 16);
            material.SetPass(0);
            draw();
            GL.PopMatrix();
            return Pixels(target, 4, 8, 12, 8);
        }

        // The material's vertex stage places a quad over the left half of a
        // 16-pixel target by the vertex index, the next instance's over the
        // right half: one instance fills the left half, two the whole.
        public static string Procedural(string materialName)
        {
            Material material = FindMaterial(materialName);
            if (material == null)
                return "no material " + materialName;
            RenderTexture previous = RenderTexture.active;
            ComputeBuffer arguments = new ComputeBuffer(4, 4, kIndirectArguments);
            arguments.SetData(new int[] {6, 2, 0, 0});

            string single = DrawnNow(material, () => Graphics.DrawProcedural(MeshTopology.Triangles, 6));
            string instanced = DrawnNow(material, () => Graphics.DrawProcedural(MeshTopology.Triangles, 6, 2));
            string fromBuffer = DrawnNow(material, () => Graphics.DrawProceduralIndirect(MeshTopology.Triangles, arguments));

            // The same draws queued in a command buffer, with a matrix that
            // moves them half a target up.
            RenderTexture queued = Target();
            RenderTexture queuedIndirect = Target();
            Matrix4x4 up = Matrix4x4.TRS(new Vector3(0, 8, 0), Quaternion.identity, Vector3.one);
            CommandBuffer commands = new CommandBuffer();
            commands.SetRenderTarget(queued);
            commands.ClearRenderTarget(true, true, Color.black);
            commands.DrawProcedural(up, material, 0, MeshTopology.Triangles, 6, 1, null);
            commands.SetRenderTarget(queuedIndirect);
            commands.ClearRenderTarget(true, true, Color.black);
            commands.DrawProceduralIndirect(up, material, 0, MeshTopology.Triangles, arguments, 0, null);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, 16, 0, 16);
            Graphics.ExecuteCommandBuffer(commands);
            GL.PopMatrix();
            RenderTexture.active = previous;
            commands.Release();
            arguments.Release();
            return "DrawProcedural:" + single + " instances:" + instanced + " indirect:" + fromBuffer + " commands:" +
                   Pixels(queued, 4, 12, 12, 12, 4, 4) + " commands indirect:" + Pixels(queuedIndirect, 4, 12, 12, 12, 4, 4);
        }

        // A shadow map cleared to depth 0.5, copied by a material that
        // shows its first sample's value as red: raw inside the command
        // buffer that asks for it, its filter mode as it was afterwards.
        public static string ShadowSampling(string materialName)
        {
            Material material = FindMaterial(materialName);
            if (material == null)
                return "no material " + materialName;
            RenderTexture previous = RenderTexture.active;
            RenderTexture shadowMap = Keep(new RenderTexture(16, 16, 16, RenderTextureFormat.Shadowmap));
            shadowMap.filterMode = FilterMode.Bilinear;
            shadowMap.Create();
            RenderTexture.active = shadowMap;
            GL.Clear(true, false, Color.black, 0.5f);
            RenderTexture copy = Target();
            Fill(copy, Color.black);
            CommandBuffer commands = new CommandBuffer();
            commands.SetShadowSamplingMode(shadowMap, kRawDepth);
            commands.Blit(shadowMap, copy, material);
            Graphics.ExecuteCommandBuffer(commands);
            RenderTexture.active = previous;
            commands.Release();
            return "raw:" + Text.Number(Round(Read(copy, 8, 8).r)) + " filter after:" + shadowMap.filterMode;
        }

        // The first unit's coordinates set by GL.MultiTexCoord pick the
        // right texel, as TexCoord's do.
        public static string MultiTexCoord(string materialName)
        {
            Material material = FindMaterial(materialName);
            if (material == null)
                return "no material " + materialName;
            RenderTexture previous = RenderTexture.active;
            RenderTexture target = Target();
            RenderTexture.active = target;
            GL.Clear(true, true, Color.black);
            GL.PushMatrix();
            GL.LoadPixelMatrix(0, 16, 0, 16);
            material.mainTexture = TwoTexels();
            material.SetPass(0);
            GL.Begin(GL.QUADS);
            GL.MultiTexCoord(0, new Vector3(0.75f, 0.5f, 0));
            GL.Vertex3(0, 0, 0);
            GL.Vertex3(0, 8, 0);
            GL.Vertex3(8, 8, 0);
            GL.Vertex3(8, 0, 0);
            GL.MultiTexCoord(0, new Vector3(0.25f, 0.5f, 0));
            GL.Vertex3(8, 0, 0);
            GL.Vertex3(8, 8, 0);
            GL.Vertex3(16, 8, 0);
            GL.Vertex3(16, 0, 0);
            GL.End();
            GL.PopMatrix();
            RenderTexture.active = previous;
            return "MultiTexCoord:" + Pixels(target, 4, 4, 12, 4);
        }

        static RenderTexture Cube(int depth)
        {
            RenderTexture cube = Keep(new RenderTexture(16, 16, depth));
            cube.isCubemap = true;
            cube.Create();
            return cube;
        }

        // What a cube shows along +X, -X and -Y, drawn by the lookup
        // material into a target.
        static string Along(RenderTexture cube, Material lookup)
        {
            string seen = "";
            RenderTexture previous = RenderTexture.active;
            Vector4[] axes = {new Vector4(1, 0, 0, 0), new Vector4(-1, 0, 0, 0), new Vector4(0, -1, 0, 0)};
            foreach (Vector4 axis in axes)
            {
                RenderTexture shown = Target();
                Fill(shown, Color.black);
                lookup.SetVector("_Direction", axis);
                Graphics.Blit(cube, shown, lookup);
                Color c = Read(shown, 8, 8);
                seen += (seen == "" ? "" : ",") + Name(new Color(Round(c.r), Round(c.g), Round(c.b), 1));
            }
            RenderTexture.active = previous;
            return seen;
        }

        // A red and a blue cube blended with a quarter of the first: mostly
        // blue on every face.
        public static string BlendCubes(string lookupName)
        {
            Material lookup = FindMaterial(lookupName);
            if (lookup == null)
                return "no material " + lookupName;
            Cubemap red = Keep(new Cubemap(4, TextureFormat.ARGB32, false));
            Cubemap blue = Keep(new Cubemap(4, TextureFormat.ARGB32, false));
            for (int face = 0; face < 6; ++face)
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                    {
                        red.SetPixel((CubemapFace)face, x, y, Color.red);
                        blue.SetPixel((CubemapFace)face, x, y, Color.blue);
                    }
            red.Apply(false, false);
            blue.Apply(false, false);
            RenderTexture blended = Cube(0);
            bool done = ReflectionProbe.BlendCubemap(red, blue, 0.25f, blended);
            bool noTarget = ReflectionProbe.BlendCubemap(red, blue, 0.25f, null);
            return "blended:" + done + " cube:" + Along(blended, lookup) + " without a target:" + noTarget;
        }

        static float Round(float value) { return (float)Math.Round(value * 4) / 4; }

        // A probe on its own layer far from the game's objects, cleared to
        // red, with a green box towards +X.
        public static string BuildProbe(string materialName)
        {
            Material green = FindMaterial(materialName);
            if (green == null)
                return "no material " + materialName;
            Vector3 origin = new Vector3(-3000, 0, 0);
            Make(PrimitiveType.Cube, origin + new Vector3(3, 0, 0), new Vector3(1, 4, 4), green);
            GameObject holder = Keep(new GameObject("RowsReflectionProbe"));
            holder.transform.position = origin;
            s_Probe = holder.AddComponent<ReflectionProbe>();
            s_Probe.mode = ReflectionProbeMode.Realtime;
            s_Probe.refreshMode = ReflectionProbeRefreshMode.ViaScripting;
            s_Probe.timeSlicingMode = ReflectionProbeTimeSlicingMode.NoTimeSlicing;
            s_Probe.clearFlags = ReflectionProbeClearFlags.SolidColor;
            s_Probe.backgroundColor = Color.red;
            s_Probe.cullingMask = 1 << kLayer;
            s_Probe.resolution = 16;
            s_Probe.nearClipPlane = 0.3f;
            s_Probe.farClipPlane = 20;
            // Realtime probes render only where the quality level lets them.
            s_SavedRealtimeProbes = QualitySettings.realtimeReflectionProbes ? 1 : 0;
            QualitySettings.realtimeReflectionProbes = true;
            return "ok";
        }

        // Into a cube of the script's, the next frames.
        public static string RenderProbeInto()
        {
            s_ProbeCube = Cube(0);
            s_ProbeRender = s_Probe.RenderProbe(s_ProbeCube);
            return "asked:" + !s_Probe.IsFinishedRendering(s_ProbeRender);
        }

        // After the frames: finished, the box green along +X, the clear red
        // along -X and -Y.
        public static string ProbeRendered(string lookupName)
        {
            Material lookup = FindMaterial(lookupName);
            if (lookup == null)
                return "no material " + lookupName;
            return "finished:" + s_Probe.IsFinishedRendering(s_ProbeRender) + " cube:" + Along(s_ProbeCube, lookup);
        }
    }
}
