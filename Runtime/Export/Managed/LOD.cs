using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Crosses to native code by value in arrays: two floats, then the
    // renderer array reference (16 bytes on 64-bit).
    [StructLayout(LayoutKind.Sequential)]
    public struct LOD
    {
        public float screenRelativeTransitionHeight;
        public float fadeTransitionWidth;
        public Renderer[] renderers;

        public LOD(float screenRelativeTransitionHeight, Renderer[] renderers)
        {
            this.screenRelativeTransitionHeight = screenRelativeTransitionHeight;
            this.fadeTransitionWidth = 0.0F;
            this.renderers = renderers;
        }
    }
}
