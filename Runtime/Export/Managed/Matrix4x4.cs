using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Laid out as the engine's Matrix4x4f: sixteen floats, column by column.
    [StructLayout(LayoutKind.Sequential)]
    public struct Matrix4x4
    {
        public float m00, m10, m20, m30;
        public float m01, m11, m21, m31;
        public float m02, m12, m22, m32;
        public float m03, m13, m23, m33;
    }
}
