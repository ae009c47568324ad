using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // One glyph of a font: 52 bytes, read and written by the engine as raw memory.
    [StructLayout(LayoutKind.Sequential)]
    public struct CharacterInfo
    {
        public int index;
        public Rect uv;
        public Rect vert;
        public float width;
        public int size;
        public FontStyle style;
        public bool flipped;
    }
}
