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
    }
}
