namespace NorvoEngine
{
    public enum VerticalWrapMode
    {
        Truncate = 0,
        Overflow = 1,
    }
}
