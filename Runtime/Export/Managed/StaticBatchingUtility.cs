using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Combines meshes for static batching: the vertices of every element into
    // one new mesh, then the chosen submeshes' indices into a target mesh.
    public sealed class StaticBatchingUtility
    {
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

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern Mesh InternalCombineVertices(MeshSubsetCombineInstance[] meshes, string meshName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void InternalCombineIndices(SubMeshCombineInstance[] submeshes, Mesh combinedMesh);
    }
}
