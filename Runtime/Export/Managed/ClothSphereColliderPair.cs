using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // One sphere (second null or the same) or two joined by a tapered capsule.
    [StructLayout(LayoutKind.Sequential)]
    public struct ClothSphereColliderPair
    {
        private SphereCollider m_First;
        private SphereCollider m_Second;

        public ClothSphereColliderPair(SphereCollider a) { m_First = a; m_Second = null; }
        public ClothSphereColliderPair(SphereCollider a, SphereCollider b) { m_First = a; m_Second = b; }

        public SphereCollider first { get { return m_First; } set { m_First = value; } }
        public SphereCollider second { get { return m_Second; } set { m_Second = value; } }
    }
}
