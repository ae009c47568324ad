namespace NorvoEngine
{
    public class Texture : Object
    {
    }
}
