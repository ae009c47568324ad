namespace NorvoEngine
{
    public sealed class Texture2D : Texture
    {
    }
}
