namespace NorvoEngine
{
    public sealed class WaitForEndOfFrame : YieldInstruction
    {
    }
}
