namespace NorvoEngine
{
    public enum SpriteMeshType
    {
        FullRect = 0,
        Tight = 1
    }
}
