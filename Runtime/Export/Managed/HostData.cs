using System.Runtime.InteropServices;

namespace NorvoEngine
{
    // One host of the master server's list, filled by the engine.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class HostData
    {
#pragma warning disable 0169, 0649
        int m_Nat;
        string m_GameType;
        string m_GameName;
        int m_ConnectedPlayers;
        int m_PlayerLimit;
        string[] m_IP;
        int m_Port;
        int m_PasswordProtected;
        string m_Comment;
        string m_GUID;
#pragma warning restore 0169, 0649
    }
}
