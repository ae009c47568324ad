namespace NorvoEngine
{
    // How far textures whose sides are not powers of two are supported.
    public enum NPOTSupport
    {
        None = 0,
        Restricted = 1,
        Full = 2
    }
}
