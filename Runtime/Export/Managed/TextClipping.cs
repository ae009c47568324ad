namespace NorvoEngine
{
    // Whether a style's content may draw beyond its content rectangle.
    public enum TextClipping
    {
        Overflow = 0,
        Clip = 1,
    }
}
