using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The loaded navigation mesh as triangles: three indices a triangle and
    // one area a triangle. The engine fills the fields in this order.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class NavMeshTriangulation
    {
        public Vector3[] vertices;
        public int[] indices;
        public int[] areas;

        [System.Obsolete("Use areas instead.")]
        public int[] layers { get { return areas; } }
    }
}
