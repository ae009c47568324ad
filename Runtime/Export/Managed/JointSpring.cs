using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // A hinge's spring: stiffness, damping and the target angle in degrees.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }
}
