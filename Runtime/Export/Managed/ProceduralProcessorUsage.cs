namespace NorvoEngine
{
    public enum ProceduralProcessorUsage
    {
        One = 1,
        Half = 2,
        All = 3
    }
}
