namespace NorvoEngine
{
    public sealed class Flare : Object
    {
    }
}
