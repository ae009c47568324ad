using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.CompilerServices;
using System.Runtime.Serialization;
using System.Threading;
using NorvoEngine;
using NorvoEngine.Rendering;
using static ProbeCall;

// Scenarios over renderers, the components beside them, static batching and
// property blocks; each returns what it saw, an exception as "Type: message".
public static class RendererBindingProbe
{
    static string Milli(float value)
    {
        return ((long)Math.Round((double)value * 1000.0)).ToString();
    }

    static string Names(Material[] materials)
    {
        string text = materials.Length.ToString();
        foreach (Material material in materials)
            text += ":" + (ReferenceEquals(material, null) ? "null" : material.name);
        return text;
    }

    static object Internal(object target, Type type, string name, params object[] arguments)
    {
        BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Public | (target == null ? BindingFlags.Static : BindingFlags.Instance);
        return type.GetMethod(name, flags).Invoke(target, arguments);
    }

    // Shared names, then own copies twice (the same copies), then shared names again.
    public static string Materials(Renderer renderer)
    {
        string shared = Names(renderer.sharedMaterials);
        Material[] first = renderer.materials;
        Material[] second = renderer.materials;
        bool same = first.Length == second.Length;
        for (int i = 0; same && i < first.Length; ++i)
            same = ReferenceEquals(first[i], second[i]);
        Material[] after = renderer.sharedMaterials;
        bool sharedAreCopies = after.Length == first.Length;
        for (int i = 0; sharedAreCopies && i < first.Length; ++i)
            sharedAreCopies = ReferenceEquals(after[i], first[i]);
        return shared + " " + Names(first) + " " + same + " " + sharedAreCopies;
    }

    // 0: sharedMaterial, 1: material, 2: materials = {m}, 3: sharedMaterials = {m, null}.
    public static string SetMaterial(Renderer renderer, int how, Material material)
    {
        return Try(() =>
        {
            switch (how)
            {
                case 0: renderer.sharedMaterial = material; break;
                case 1: renderer.material = material; break;
                case 2: renderer.materials = new Material[] { material }; break;
                default: renderer.sharedMaterials = new Material[] { material, null }; break;
            }
            return renderer.sharedMaterials.Length.ToString();
        });
    }

    public static string SharedMaterial(Renderer renderer)
    {
        Material material = renderer.sharedMaterial;
        return (ReferenceEquals(material, null) ? "null" : material.name) + " " + renderer.sharedMaterials.Length;
    }

    public static string NullMaterials(Renderer renderer, bool shared)
    {
        return Try(() =>
        {
            if (shared)
                renderer.sharedMaterials = null;
            else
                renderer.materials = null;
            return "set";
        });
    }

    public static string Sorting(Renderer renderer, int order)
    {
        renderer.sortingOrder = order;
        return renderer.sortingOrder.ToString();
    }

    public static string Shadows(Renderer renderer, int mode)
    {
        renderer.shadowCastingMode = (ShadowCastingMode)mode;
        return ((int)renderer.shadowCastingMode) + " " + renderer.castShadows;
    }

    public static string Flags(Renderer renderer)
    {
        renderer.receiveShadows = false;
        renderer.useLightProbes = true;
        renderer.castShadows = false;
        renderer.reflectionProbeUsage = (ReflectionProbeUsage)7;
        return renderer.receiveShadows + " " + renderer.useLightProbes + " " + renderer.castShadows + " " + (int)renderer.reflectionProbeUsage +
               " " + renderer.isPartOfStaticBatch;
    }

    public static string SubsetIndex(Renderer renderer, int index, int subset)
    {
        return Try(() =>
        {
            Internal(renderer, typeof(Renderer), "SetSubsetIndex", index, subset);
            return renderer.sharedMaterials.Length.ToString();
        });
    }

    // The block's float after a round trip through the renderer, then whether
    // a null block left the renderer without properties.
    public static string PropertyBlockRoundTrip(Renderer renderer, int nameID, float value)
    {
        return Try(() =>
        {
            MaterialPropertyBlock block = new MaterialPropertyBlock();
            block.SetFloat(nameID, value);
            renderer.SetPropertyBlock(block);
            MaterialPropertyBlock dest = new MaterialPropertyBlock();
            dest.SetFloat(nameID + 1, 5);
            renderer.GetPropertyBlock(dest);
            string text = Milli(dest.GetFloat(nameID)) + " " + Milli(dest.GetFloat(nameID + 1));
            renderer.SetPropertyBlock(null);
            renderer.GetPropertyBlock(dest);
            return text + " " + dest.isEmpty;
        });
    }

    public static string GetPropertyBlockInto(Renderer renderer, bool initialised)
    {
        return Try(() =>
        {
            MaterialPropertyBlock dest = initialised ? null : (MaterialPropertyBlock)FormatterServices.GetUninitializedObject(typeof(MaterialPropertyBlock));
            renderer.GetPropertyBlock(dest);
            return "got";
        });
    }

    static List<ReflectionProbeBlendInfo> s_Probes;

    static int Version(List<ReflectionProbeBlendInfo> list)
    {
        return (int)typeof(List<ReflectionProbeBlendInfo>).GetField("_version", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(list);
    }

    // fresh: a new empty list, else the one from before. Count, backing
    // length, version step, then whether each result has its probe.
    public static string ClosestProbes(Renderer renderer, int usage, bool fresh)
    {
        return Try(() =>
        {
            if (fresh || s_Probes == null)
                s_Probes = new List<ReflectionProbeBlendInfo>();
            renderer.reflectionProbeUsage = (ReflectionProbeUsage)usage;
            int before = Version(s_Probes);
            renderer.GetClosestReflectionProbes(s_Probes);
            string text = s_Probes.Count + " " + s_Probes.Capacity + " " + (Version(s_Probes) - before);
            foreach (ReflectionProbeBlendInfo info in s_Probes)
                text += ReferenceEquals(info.probe, null) ? " null" : " probe";
            return text;
        });
    }

    public static string Line(LineRenderer line, int which)
    {
        return Try(() =>
        {
            switch (which)
            {
                case 0: line.SetPositions(null); break;
                case 1: line.SetColors(new Color(1.5F, -0.2F, 0.5F, 1), new Color(0, 1, 0.25F, 0.75F)); break;
                case 2: line.SetVertexCount(3); line.SetPositions(new Vector3[] { new Vector3(1, 0, 0), new Vector3(2, 0, 0) }); break;
                case 3: line.SetWidth(0.5F, 2); line.useWorldSpace = false; break;
                default: line.SetPosition(2, new Vector3(0, 0, 9)); break;
            }
            return "ok " + line.useWorldSpace;
        });
    }

    public static string Trail(TrailRenderer trail)
    {
        trail.time = 2.5F;
        trail.startWidth = 3;
        trail.endWidth = 0.25F;
        trail.autodestruct = true;
        trail.Clear();
        return Milli(trail.time) + " " + Milli(trail.startWidth) + " " + Milli(trail.endWidth) + " " + trail.autodestruct;
    }

    public static string Projector(Projector projector, Material material)
    {
        projector.nearClipPlane = 0.5F;
        projector.farClipPlane = 50;
        projector.fieldOfView = 30;
        projector.aspectRatio = 2;
        projector.orthographic = true;
        projector.orthographicSize = 4;
        projector.ignoreLayers = -1;
        projector.material = material;
        Material read = projector.material;
        return Milli(projector.nearClipPlane) + " " + Milli(projector.farClipPlane) + " " + Milli(projector.fieldOfView) + " " +
               Milli(projector.aspectRatio) + " " + projector.orthographic + " " + Milli(projector.orthographicSize) + " " + projector.ignoreLayers + " " +
               (ReferenceEquals(read, null) ? "null" : read.name);
    }

    public static string Skybox(Skybox skybox, Material material)
    {
        skybox.material = material;
        Material read = skybox.material;
        return ReferenceEquals(read, null) ? "null" : read.name;
    }

    public static string CombineIndices(Mesh target)
    {
        return Try(() =>
        {
            Type element = typeof(StaticBatchingUtility).GetNestedType("SubMeshCombineInstance", BindingFlags.NonPublic);
            Array elements = Array.CreateInstance(element, 0);
            Internal(null, typeof(StaticBatchingUtility), "InternalCombineIndices", elements, target);
            return "combined";
        });
    }

    public static string CombineVertices(string name)
    {
        return Try(() =>
        {
            Mesh mesh = (Mesh)Internal(null, typeof(StaticBatchingUtility), "InternalCombineVertices", null, name);
            if (ReferenceEquals(mesh, null))
                return "null";
            string text = mesh.name;
            NorvoEngine.Object.DestroyImmediate(mesh);
            return text;
        });
    }

    // What an engine assembly that does not split a group does: the vertex
    // combine of every mesh renderer below the root as one group, then the
    // index combine and the renderers handed the mesh. Answers the combined
    // mesh's vertex count (or "null" and what the index combine raised), then
    // per mesh filter its mesh's vertex count and whether its renderer joined
    // a batch.
    public static string CombineAsOneGroup(GameObject root)
    {
        return Try(() =>
        {
            Component[] filters = root.GetComponentsInChildren(typeof(MeshFilter), false);
            Type vertexElement = typeof(StaticBatchingUtility).GetNestedType("MeshSubsetCombineInstance", BindingFlags.NonPublic);
            Type indexElement = typeof(StaticBatchingUtility).GetNestedType("SubMeshCombineInstance", BindingFlags.NonPublic);
            Array meshes = Array.CreateInstance(vertexElement, filters.Length);
            Array submeshes = Array.CreateInstance(indexElement, filters.Length);
            Matrix4x4 identity = new Matrix4x4();
            identity.m00 = identity.m11 = identity.m22 = identity.m33 = 1;
            int vertexOffset = 0;
            for (int i = 0; i < filters.Length; ++i)
            {
                Mesh mesh = ((MeshFilter)filters[i]).sharedMesh;
                object element = Activator.CreateInstance(vertexElement);
                vertexElement.GetField("meshInstanceID").SetValue(element, mesh.GetInstanceID());
                vertexElement.GetField("transform").SetValue(element, identity);
                vertexElement.GetField("lightmapScaleOffset").SetValue(element, new Vector4(1, 1, 0, 0));
                vertexElement.GetField("realtimeLightmapScaleOffset").SetValue(element, new Vector4(1, 1, 0, 0));
                meshes.SetValue(element, i);
                object submesh = Activator.CreateInstance(indexElement);
                indexElement.GetField("meshInstanceID").SetValue(submesh, mesh.GetInstanceID());
                indexElement.GetField("vertexOffset").SetValue(submesh, vertexOffset);
                indexElement.GetField("transform").SetValue(submesh, identity);
                submeshes.SetValue(submesh, i);
                vertexOffset += mesh.vertexCount;
            }
            Mesh combined = (Mesh)Internal(null, typeof(StaticBatchingUtility), "InternalCombineVertices", meshes, "Combined Mesh (root: Root)");
            string text = ReferenceEquals(combined, null) ? "null" : combined.vertexCount.ToString();
            try
            {
                Internal(null, typeof(StaticBatchingUtility), "InternalCombineIndices", submeshes, combined);
                for (int i = 0; i < filters.Length; ++i)
                {
                    Renderer renderer = (Renderer)filters[i].GetComponent(typeof(MeshRenderer));
                    ((MeshFilter)filters[i]).sharedMesh = combined;
                    Internal(renderer, typeof(Renderer), "SetSubsetIndex", 0, i);
                }
            }
            catch (TargetInvocationException e)
            {
                text += " " + e.InnerException.GetType().Name;
            }
            foreach (Component filter in filters)
            {
                Renderer renderer = (Renderer)filter.GetComponent(typeof(MeshRenderer));
                text += " " + ((MeshFilter)filter).sharedMesh.vertexCount + ":" + renderer.isPartOfStaticBatch;
            }
            if (!ReferenceEquals(combined, null))
                NorvoEngine.Object.DestroyImmediate(combined, false);
            return text;
        });
    }

    // Static batching below the root: per mesh filter, which combined mesh it
    // took (numbered as met), that mesh's vertex count and whether its
    // renderer joined the batch.
    public static string CombineUnderRoot(GameObject root)
    {
        return Try(() =>
        {
            StaticBatchingUtility.Combine(root);
            List<Mesh> combined = new List<Mesh>();
            string text = "";
            foreach (Component component in root.GetComponentsInChildren(typeof(MeshFilter), false))
            {
                Mesh mesh = ((MeshFilter)component).sharedMesh;
                if (!combined.Contains(mesh))
                    combined.Add(mesh);
                Renderer renderer = (Renderer)component.GetComponent(typeof(MeshRenderer));
                text += (text.Length > 0 ? " " : "") + combined.IndexOf(mesh) + ":" + mesh.vertexCount + ":" + renderer.isPartOfStaticBatch;
            }
            foreach (Mesh mesh in combined)
                NorvoEngine.Object.DestroyImmediate(mesh, false);
            return text;
        });
    }

    public static string OnWorker(int which, Renderer renderer)
    {
        string seen = "not run";
        Thread worker = new Thread(() => seen = Try(() =>
        {
            switch (which)
            {
                case 0: return renderer.enabled.ToString();
                case 1: return renderer.sortingOrder.ToString();
                default: return new MaterialPropertyBlock().isEmpty.ToString();
            }
        }));
        worker.Start();
        worker.Join();
        return seen;
    }

    // Property blocks -----------------------------------------------------

    public static string BlockEmpty(int nameID)
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        string text = block.isEmpty.ToString();
        block.SetFloat(nameID, 2);
        text += " " + block.isEmpty;
        block.Clear();
        return text + " " + block.isEmpty + " " + Milli(block.GetFloat(nameID));
    }

    static string Describe(Vector4 v)
    {
        return Milli(v.x) + "," + Milli(v.y) + "," + Milli(v.z) + "," + Milli(v.w);
    }

    // Each type keeps its own range; absent values are 0, zero vectors, the identity.
    public static string BlockValues(int a, int b)
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        block.SetVector(a, new Vector4(1, 2, 3, 4));
        block.SetFloat(b, 7);
        block.SetFloat(b, 8);
        Matrix4x4 m = new Matrix4x4();
        m.m03 = 5;
        block.SetMatrix(b, m);
        Matrix4x4 missing = block.GetMatrix(a);
        Matrix4x4 stored = block.GetMatrix(b);
        return Milli(block.GetFloat(a)) + " " + Milli(block.GetFloat(b)) + " " + Describe(block.GetVector(a)) + " " + Describe(block.GetVector(b)) +
               " " + Milli(missing.m00) + Milli(missing.m11) + Milli(missing.m22) + Milli(missing.m33) + Milli(missing.m03) + " " + Milli(stored.m03);
    }

    public static string BlockColor(int nameID)
    {
        MaterialPropertyBlock block = new MaterialPropertyBlock();
        block.SetColor(nameID, new Color(0.25F, 0.5F, 1, 0.5F));
        return Describe(block.GetVector(nameID));
    }

    static MaterialPropertyBlock s_Block;

    // 0: null texture, 1: null texture on a block without sheet, 2: a texture
    // on a block without sheet, 3: set on the held block, 4: read back.
    public static string BlockTexture(int how, int nameID, Texture texture)
    {
        return Try(() =>
        {
            MaterialPropertyBlock unset = (MaterialPropertyBlock)FormatterServices.GetUninitializedObject(typeof(MaterialPropertyBlock));
            if (s_Block == null)
                s_Block = new MaterialPropertyBlock();
            switch (how)
            {
                case 0: s_Block.SetTexture(nameID, null); break;
                case 1: unset.SetTexture(nameID, null); break;
                case 2: unset.SetTexture(nameID, texture); break;
                case 3: s_Block.SetTexture(nameID, texture); break;
                default:
                    Texture read = s_Block.GetTexture(nameID);
                    return ReferenceEquals(read, null) ? "null" : ReferenceEquals(read, texture).ToString();
            }
            return "set " + s_Block.isEmpty;
        });
    }

    public static string UnsetBlock(int which)
    {
        return Try(() =>
        {
            MaterialPropertyBlock unset = (MaterialPropertyBlock)FormatterServices.GetUninitializedObject(typeof(MaterialPropertyBlock));
            Internal(unset, typeof(MaterialPropertyBlock), "DestroyBlock");
            if (which == 0)
                return unset.isEmpty.ToString();
            return Milli(unset.GetFloat(1));
        });
    }

    static IntPtr PointerOf(MaterialPropertyBlock block)
    {
        return (IntPtr)typeof(MaterialPropertyBlock).GetField("m_Ptr", BindingFlags.NonPublic | BindingFlags.Instance).GetValue(block);
    }

    static MaterialPropertyBlock s_Held;

    public static string HeldBlockPointer()
    {
        s_Held = new MaterialPropertyBlock();
        return PointerOf(s_Held).ToInt64().ToString();
    }

    // Dispose, then the finalizer: the same release call twice.
    public static string DestroyHeldBlockTwice()
    {
        Internal(s_Held, typeof(MaterialPropertyBlock), "DestroyBlock");
        Internal(s_Held, typeof(MaterialPropertyBlock), "DestroyBlock");
        string text = PointerOf(s_Held).ToInt64().ToString();
        s_Held = null;
        return text;
    }

    [MethodImpl(MethodImplOptions.NoInlining)]
    public static string LooseBlockPointer()
    {
        return PointerOf(new MaterialPropertyBlock()).ToInt64().ToString();
    }

    public static string Collect()
    {
        for (int i = 0; i < 3; ++i)
        {
            GC.Collect();
            GC.WaitForPendingFinalizers();
        }
        return "collected";
    }
}
