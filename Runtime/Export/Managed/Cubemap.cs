namespace NorvoEngine
{
    public sealed class Cubemap : Texture
    {
    }
}
