using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // A hinge's motor: target speed in degrees per second, its force, free spin.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor
    {
        public float targetVelocity;
        public float force;
        int m_FreeSpin;

        public bool freeSpin { get { return m_FreeSpin != 0; } set { m_FreeSpin = value ? 1 : 0; } }
    }
}
