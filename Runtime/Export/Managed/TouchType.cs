namespace NorvoEngine
{
    // What touched the screen.
    public enum TouchType
    {
        Direct = 0,
        Indirect = 1,
        Stylus = 2,
    }
}
