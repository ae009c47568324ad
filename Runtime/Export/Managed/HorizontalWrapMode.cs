namespace NorvoEngine
{
    public enum HorizontalWrapMode
    {
        Wrap = 0,
        Overflow = 1,
    }
}
