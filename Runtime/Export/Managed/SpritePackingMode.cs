namespace NorvoEngine
{
    public enum SpritePackingMode
    {
        Tight = 0,
        Rectangle = 1
    }
}
