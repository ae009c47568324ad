namespace NorvoEngine
{
    // How much the legacy network writes to the log.
    public enum NetworkLogLevel
    {
        Off = 0,
        Informational = 1,
        Full = 3,
    }
}
