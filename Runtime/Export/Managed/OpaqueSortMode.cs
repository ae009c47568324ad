namespace NorvoEngine.Rendering
{
    // How a camera orders opaque objects.
    public enum OpaqueSortMode
    {
        Default = 0,
        FrontToBack = 1,
        NoDistanceSort = 2,
    }
}
