namespace NorvoEngine
{
    // Who receives a remote call; the buffered modes are kept for players that join later.
    public enum RPCMode
    {
        Server = 0,
        Others = 1,
        All = 2,
        OthersBuffered = 5,
        AllBuffered = 6,
    }
}
