namespace NorvoEngine
{
    // The axes a transform moves or turns along: the world's, or its own.
    public enum Space
    {
        World = 0,
        Self = 1
    }
}
