using System.Runtime.InteropServices;

namespace NorvoEngine.Rendering
{
    // Filled by the renderer's closest-probe query: the probe, then its weight.
    [StructLayout(LayoutKind.Sequential)]
    public struct ReflectionProbeBlendInfo
    {
        public ReflectionProbe probe;
        public float weight;
    }
}
