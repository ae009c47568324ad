namespace NorvoEngine
{
    public sealed class GameObject : Object
    {
    }
}
