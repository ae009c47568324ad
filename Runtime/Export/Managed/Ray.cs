using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // Laid out as the engine's Ray: origin, then direction.
    [StructLayout(LayoutKind.Sequential)]
    public struct Ray
    {
        private Vector3 m_Origin;
        private Vector3 m_Direction;

        // The direction is stored as given.
        public Ray(Vector3 origin, Vector3 direction) { m_Origin = origin; m_Direction = direction; }

        public Vector3 origin { get { return m_Origin; } set { m_Origin = value; } }
        public Vector3 direction { get { return m_Direction; } set { m_Direction = value; } }
    }
}
