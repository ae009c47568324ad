using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // 8 bytes across the native boundary: alpha, then time.
    [StructLayout(LayoutKind.Sequential)]
    public struct GradientAlphaKey
    {
        public float alpha;
        public float time;

        public GradientAlphaKey(float alpha, float time)
        {
            this.alpha = alpha;
            this.time = time;
        }
    }
}
