using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // A 2D joint's motor: speed (degrees or units per second) and the most
    // torque or force it may use.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor2D
    {
        float m_MotorSpeed;
        float m_MaximumMotorForce;

        public float motorSpeed { get { return m_MotorSpeed; } set { m_MotorSpeed = value; } }
        public float maxMotorTorque { get { return m_MaximumMotorForce; } set { m_MaximumMotorForce = value; } }
    }
}
