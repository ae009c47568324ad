namespace NorvoEngine
{
    public class ScriptableObject : Object
    {
    }
}
