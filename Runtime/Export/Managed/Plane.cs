using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Laid out as the engine's Plane: the normal, then the distance.
    [StructLayout(LayoutKind.Sequential)]
    public struct Plane
    {
        Vector3 m_Normal;
        float m_Distance;

        public Plane(Vector3 inNormal, float d)
        {
            float length = (float)System.Math.Sqrt(inNormal.x * inNormal.x + inNormal.y * inNormal.y + inNormal.z * inNormal.z);
            m_Normal = length > 0.00001F ? new Vector3(inNormal.x / length, inNormal.y / length, inNormal.z / length) : Vector3.zero;
            m_Distance = d;
        }

        public Vector3 normal { get { return m_Normal; } set { m_Normal = value; } }
        public float distance { get { return m_Distance; } set { m_Distance = value; } }

        public float GetDistanceToPoint(Vector3 inPt)
        {
            return m_Normal.x * inPt.x + m_Normal.y * inPt.y + m_Normal.z * inPt.z + m_Distance;
        }
    }
}
