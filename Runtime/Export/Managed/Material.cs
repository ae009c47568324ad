namespace NorvoEngine
{
    public class Material : Object
    {
    }
}
