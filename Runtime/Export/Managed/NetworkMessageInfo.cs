using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace NorvoEngine
{
    [StructLayout(LayoutKind.Sequential)]
    public struct NetworkMessageInfo
    {
#pragma warning disable 0169, 0649
        double m_TimeStamp;
        int m_Sender;
        NetworkViewID m_ViewID;
#pragma warning restore 0169, 0649

        public double timestamp { get { return m_TimeStamp; } }

        public NetworkPlayer sender
        {
            get
            {
                NetworkPlayer player;
                player.index = m_Sender;
                return player;
            }
        }

        // Null when the message names no view (as while a network
        // instantiation runs) or its view is gone.
        public NetworkView networkView
        {
            get
            {
                if (m_ViewID == NetworkViewID.unassigned)
                    return NullNetworkView();
                return NetworkView.Find(m_ViewID);
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern NetworkView NullNetworkView();
    }
}
