using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // A line's first character, height and top edge; 12 bytes.
    [StructLayout(LayoutKind.Sequential)]
    public struct UILineInfo
    {
        public int startCharIdx;
        public int height;
        public float topY;
    }
}
