namespace NorvoEngine
{
    public sealed class ReflectionProbe : Behaviour
    {
    }
}
