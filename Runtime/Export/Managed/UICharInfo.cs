using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // A character's pen position and advance; 12 bytes.
    [StructLayout(LayoutKind.Sequential)]
    public struct UICharInfo
    {
        public Vector2 cursorPos;
        public float charWidth;
    }
}
