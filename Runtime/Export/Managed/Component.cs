namespace NorvoEngine
{
    public class Component : Object
    {
    }
}
