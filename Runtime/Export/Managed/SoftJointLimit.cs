using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // One limit of a character or configurable joint.
    [StructLayout(LayoutKind.Sequential)]
    public struct SoftJointLimit
    {
        public float limit;
        public float bounciness;
        public float contactDistance;
    }
}
