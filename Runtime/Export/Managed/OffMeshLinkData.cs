using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // The off-mesh link an agent is on or heads for, laid out as the engine
    // fills it.
    [StructLayout(LayoutKind.Sequential)]
    public struct OffMeshLinkData
    {
        // Written only by the engine.
#pragma warning disable 649
        private int m_Valid;
        private int m_Activated;
        private int m_InstanceID;
        private OffMeshLinkType m_LinkType;
        private Vector3 m_StartPos;
        private Vector3 m_EndPos;
#pragma warning restore 649

        public bool valid { get { return m_Valid != 0; } }
        public bool activated { get { return m_Activated != 0; } }
        public OffMeshLinkType linkType { get { return m_LinkType; } }
        public Vector3 startPos { get { return m_StartPos; } }
        public Vector3 endPos { get { return m_EndPos; } }
        // The component that placed the link; null for baked links.
        public OffMeshLink offMeshLink { get { return GetOffMeshLinkInternal(m_InstanceID); } }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern OffMeshLink GetOffMeshLinkInternal(int instanceID);
    }
}
