using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // 20 bytes across the native boundary: colour, then time.
    [StructLayout(LayoutKind.Sequential)]
    public struct GradientColorKey
    {
        public Color color;
        public float time;

        public GradientColorKey(Color col, float time)
        {
            color = col;
            this.time = time;
        }
    }
}
