namespace NorvoEngine.Rendering
{
    public enum ReflectionProbeType
    {
        Cube = 0,
        Card = 1
    }
}
