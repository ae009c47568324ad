namespace NorvoEngine
{
    // What this peer is to the legacy network.
    public enum NetworkPeerType
    {
        Disconnected = 0,
        Server = 1,
        Client = 2,
        Connecting = 3,
    }
}
