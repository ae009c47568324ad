namespace NorvoEngine
{
    public sealed class Shader : Object
    {
    }
}
