using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Native code reads and writes the two references in this order.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class LightmapData
    {
        internal Texture2D m_Lightmap;
        internal Texture2D m_IndirectLightmap;

        public Texture2D lightmapLight { get { return m_Lightmap; } set { m_Lightmap = value; } }
        public Texture2D lightmapDir { get { return m_IndirectLightmap; } set { m_IndirectLightmap = value; } }
    }
}
