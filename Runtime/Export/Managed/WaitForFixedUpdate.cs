namespace NorvoEngine
{
    public sealed class WaitForFixedUpdate : YieldInstruction
    {
    }
}
