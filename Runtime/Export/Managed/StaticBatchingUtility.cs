using System.Collections.Generic;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Combines meshes for static batching: the vertices of every element into
    // one new mesh, then the chosen submeshes' indices into a target mesh.
    public sealed class StaticBatchingUtility
    {
        // What one combined mesh can address with 16-bit indices.
        const int kMaxBatchVertices = 65535;

        // 108 bytes, as the vertex combine reads it.
        [StructLayout(LayoutKind.Sequential)]
        internal struct MeshSubsetCombineInstance
        {
            public int meshInstanceID;
            public int rendererInstanceID;
            public int additionalVertexStreamsMeshInstanceID;
            public Matrix4x4 transform;
            public Vector4 lightmapScaleOffset;
            public Vector4 realtimeLightmapScaleOffset;
        }

        // 80 bytes, as the index combine reads it.
        [StructLayout(LayoutKind.Sequential)]
        internal struct SubMeshCombineInstance
        {
            public int meshInstanceID;
            public int vertexOffset;
            public int gameObjectInstanceID;
            public int subMeshIndex;
            public Matrix4x4 transform;
        }

        // One mesh renderer taken into a batch.
        struct Batched
        {
            public MeshFilter filter;
            public Renderer renderer;
            public Mesh mesh;
            public Matrix4x4 transform;
            public int firstSubMesh;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Mesh InternalCombineVertices(MeshSubsetCombineInstance[] meshes, string meshName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalCombineIndices(SubMeshCombineInstance[] submeshes, Mesh combinedMesh);

        // Every mesh renderer below the root (itself included).
        public static void Combine(GameObject staticBatchRoot)
        {
            if (staticBatchRoot == null)
                return;
            Component[] filters = staticBatchRoot.GetComponentsInChildren(typeof(MeshFilter), false);
            GameObject[] gos = new GameObject[filters.Length];
            for (int i = 0; i < filters.Length; ++i)
                gos[i] = filters[i].gameObject;
            Combine(gos, staticBatchRoot);
        }

        // The mesh renderers of the game objects, in the root's space (world
        // space without a root). A group that would pass what 16-bit indices
        // address is split: each combined mesh holds at most 65,535 vertices.
        public static void Combine(GameObject[] gos, GameObject staticBatchRoot)
        {
            if (gos == null)
                return;
            Transform root = staticBatchRoot != null ? staticBatchRoot.transform : null;
            string meshName = "Combined Mesh (root: " + (staticBatchRoot != null ? staticBatchRoot.name : "scene") + ")";
            List<Batched> group = new List<Batched>();
            int groupVertices = 0;
            foreach (GameObject go in gos)
            {
                Batched item;
                if (!TryTake(go, root, out item))
                    continue;
                int vertices = item.mesh.vertexCount;
                if (group.Count > 0 && groupVertices + vertices > kMaxBatchVertices)
                {
                    CombineGroup(group, meshName, root);
                    group.Clear();
                    groupVertices = 0;
                }
                group.Add(item);
                groupVertices += vertices;
            }
            if (group.Count > 0)
                CombineGroup(group, meshName, root);
        }

        static bool TryTake(GameObject go, Transform root, out Batched item)
        {
            item = new Batched();
            if (go == null)
                return false;
            item.filter = go.GetComponent<MeshFilter>();
            item.renderer = go.GetComponent<MeshRenderer>();
            if (item.filter == null || item.renderer == null || item.renderer.isPartOfStaticBatch)
                return false;
            item.mesh = item.filter.sharedMesh;
            if (item.mesh == null || item.mesh.vertexCount == 0)
                return false;
            Matrix4x4 world = go.transform.localToWorldMatrix;
            item.transform = root != null ? Multiply(root.worldToLocalMatrix, world) : world;
            return true;
        }

        static void CombineGroup(List<Batched> group, string meshName, Transform root)
        {
            MeshSubsetCombineInstance[] meshes = new MeshSubsetCombineInstance[group.Count];
            List<SubMeshCombineInstance> submeshes = new List<SubMeshCombineInstance>();
            int vertexOffset = 0;
            for (int i = 0; i < group.Count; ++i)
            {
                Batched item = group[i];
                meshes[i].meshInstanceID = item.mesh.GetInstanceID();
                meshes[i].rendererInstanceID = item.renderer.GetInstanceID();
                meshes[i].transform = item.transform;
                meshes[i].lightmapScaleOffset = item.renderer.lightmapScaleOffset;
                meshes[i].realtimeLightmapScaleOffset = item.renderer.realtimeLightmapScaleOffset;
                item.firstSubMesh = submeshes.Count;
                for (int s = 0; s < item.mesh.subMeshCount; ++s)
                {
                    SubMeshCombineInstance submesh = new SubMeshCombineInstance();
                    submesh.meshInstanceID = meshes[i].meshInstanceID;
                    submesh.vertexOffset = vertexOffset;
                    submesh.gameObjectInstanceID = item.renderer.gameObject.GetInstanceID();
                    submesh.subMeshIndex = s;
                    submesh.transform = item.transform;
                    submeshes.Add(submesh);
                }
                vertexOffset += item.mesh.vertexCount;
                group[i] = item;
            }
            Mesh combined = InternalCombineVertices(meshes, meshName);
            InternalCombineIndices(submeshes.ToArray(), combined);
            foreach (Batched item in group)
            {
                // The filter's new mesh first: taking it clears the renderer's subsets.
                item.filter.sharedMesh = combined;
                int subMeshes = item.mesh.subMeshCount;
                int slots = System.Math.Max(1, item.renderer.sharedMaterials.Length);
                for (int m = 0; m < slots; ++m)
                    item.renderer.SetSubsetIndex(m, item.firstSubMesh + System.Math.Min(m, subMeshes - 1));
                item.renderer.staticBatchRootTransform = root;
            }
        }

        static Matrix4x4 Multiply(Matrix4x4 a, Matrix4x4 b)
        {
            Matrix4x4 r;
            r.m00 = a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20 + a.m03 * b.m30;
            r.m01 = a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21 + a.m03 * b.m31;
            r.m02 = a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22 + a.m03 * b.m32;
            r.m03 = a.m00 * b.m03 + a.m01 * b.m13 + a.m02 * b.m23 + a.m03 * b.m33;
            r.m10 = a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20 + a.m13 * b.m30;
            r.m11 = a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21 + a.m13 * b.m31;
            r.m12 = a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22 + a.m13 * b.m32;
            r.m13 = a.m10 * b.m03 + a.m11 * b.m13 + a.m12 * b.m23 + a.m13 * b.m33;
            r.m20 = a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20 + a.m23 * b.m30;
            r.m21 = a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21 + a.m23 * b.m31;
            r.m22 = a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22 + a.m23 * b.m32;
            r.m23 = a.m20 * b.m03 + a.m21 * b.m13 + a.m22 * b.m23 + a.m23 * b.m33;
            r.m30 = a.m30 * b.m00 + a.m31 * b.m10 + a.m32 * b.m20 + a.m33 * b.m30;
            r.m31 = a.m30 * b.m01 + a.m31 * b.m11 + a.m32 * b.m21 + a.m33 * b.m31;
            r.m32 = a.m30 * b.m02 + a.m31 * b.m12 + a.m32 * b.m22 + a.m33 * b.m32;
            r.m33 = a.m30 * b.m03 + a.m31 * b.m13 + a.m32 * b.m23 + a.m33 * b.m33;
            return r;
        }
    }
}
