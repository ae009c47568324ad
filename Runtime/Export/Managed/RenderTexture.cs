namespace NorvoEngine
{
    public class RenderTexture : Texture
    {
    }
}
