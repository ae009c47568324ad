using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The spring that softens a limit or a pair of limits.
    [StructLayout(LayoutKind.Sequential)]
    public struct SoftJointLimitSpring
    {
        public float spring;
        public float damper;
    }
}
