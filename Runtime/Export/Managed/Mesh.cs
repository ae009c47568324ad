namespace NorvoEngine
{
    public sealed class Mesh : Object
    {
    }
}
