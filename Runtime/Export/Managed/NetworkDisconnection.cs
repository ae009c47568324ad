namespace NorvoEngine
{
    // Why a connection ended.
    public enum NetworkDisconnection
    {
        LostConnection = 20,
        Disconnected = 19,
    }
}
