using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // A drive towards a joint target: its spring, damper and largest force.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointDrive
    {
        public float positionSpring;
        public float positionDamper;
        public float maximumForce;
    }
}
