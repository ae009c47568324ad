using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // A hinge's angle range in degrees and how it bounces.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointLimits
    {
        public float min;
        public float max;
        public float bounciness;
        public float bounceMinVelocity;
        public float contactDistance;
    }
}
