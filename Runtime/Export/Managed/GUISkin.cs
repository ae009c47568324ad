namespace NorvoEngine
{
    // A set of GUI styles; the built-in game skin is one.
    public sealed class GUISkin : ScriptableObject
    {
    }
}
